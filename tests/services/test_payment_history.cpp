// The payment transaction history screen, headless, on the order's real history rows.
#include "services_fixture.h"

#include <U_HistoricoTransacaoPagamento.h>

#include <db/query.h>
#include <ui/testing.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

using servicestest::ServicesTest;
using namespace ui::testing;

namespace {

class PaymentHistory : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        shared->AdoptHandle(conn);   // the screen reads through the host's session
    }
    void TearDown() override
    {
        if (shared)
            shared->Close();
        ServicesTest::TearDown();
    }
    void history(const std::string &operacao, const std::string &data, const std::string &evento,
                 const std::string &valor, const std::string &status, const std::string &motivo)
    {
        exec("INSERT INTO mirvo_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
             " sequencial_pedido, operacao, data, data_evento, vigencia_autorizacao, valor, status,"
             " motivo) VALUES (nextval('mirvo_ven.sq_historico_transacao_cartao'), 500, " + operacao
             + ", " + data + ", " + evento + ", '2026-12-31 18:00', " + valor + ", " + status + ", "
             + motivo + ")");
    }

    // Every cell as the grid shows it, a row per line, cells separated by "|".
    static QStringList gridText(TF_HistoricoTransacaoPagamento &f)
    {
        QStringList lines;
        TcxGrid *grid = f.cxGridTransacao;
        for (int row = 0; row < grid->RowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < f.cxGridTransacaoDBTV->ColumnCount(); ++c)
                cells << f.cxGridTransacaoDBTV->Columns(c)->Column()->DisplayText(row);
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }
};

TEST_F(PaymentHistory, ListsTheOrdersRowsOldestFirstWithTheirNames)
{
    exec("INSERT INTO mirvo_ven.motivo_autorizacao_pagamento VALUES ('05', 'Não autorizada'),"
         " ('57', 'Cartão expirado')");
    // Inserted out of order; two share DATA and are ordered by DATA_EVENTO.
    history("'C'", "'2026-12-10 09:00'", "'2026-12-10 09:00'", "1234.5", "5", "'57'");
    history("'A'", "'2026-12-01 08:00'", "'2026-12-01 08:30'", "1234.5", "1", "NULL");
    history("'P'", "'2026-12-01 08:00'", "'2026-12-01 08:10'", "1234.5", "2", "'05'");
    history("'F'", "'2026-12-11 10:00'", "'2026-12-11 10:00'", "0", "8", "'99'");
    history("'V'", "'2026-12-12 10:00'", "'2026-12-12 10:00'", "10", "0", "NULL");
    history("'X'", "'2026-12-13 10:00'", "'2026-12-13 10:00'", "NULL", "NULL", "NULL");
    // Another order's row is not listed.
    exec("INSERT INTO mirvo_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
         " sequencial_pedido, operacao, data, status) VALUES (999, 501, 'A', sysdate(), 1)");

    Environment ui;
    auto *f = TComponent::Create<TF_HistoricoTransacaoPagamento>(&ui.app());
    f->SetSequencialPedido(500);
    bool shown = false;
    ui.modals.Expect<TF_HistoricoTransacaoPagamento>([&](TF_HistoricoTransacaoPagamento &d) {
        shown = true;
        EXPECT_EQ(d.Caption(), QStringLiteral("Histórico Transação Pagamento"));
        EXPECT_EQ(d.ClientWidth(), 886);
        EXPECT_EQ(d.ClientHeight(), 314);
        QStringList captions;
        for (int c = 0; c < d.cxGridTransacaoDBTV->ColumnCount(); ++c)
            captions << d.cxGridTransacaoDBTV->Columns(c)->Caption();
        EXPECT_EQ(captions.join(QLatin1Char(',')),
                  QStringLiteral("Operação,Data,Data Evento,Vigência,Valor,Status,Motivo"));
        EXPECT_FALSE(d.cxGridTransacaoDBTV->Editing());
        EXPECT_EQ(d.cxGridTransacaoDBTVSTATUS->Column()->TitleAlignment(), taCenter);
        EXPECT_EQ(gridText(d).join(QLatin1Char('\n')).toStdString(),
                  QStringList({
                      "Consulta Pré-Autorização|01/12/2026 08:00:00|01/12/2026 08:10:00|31/12/2026 18:00:00|1.234,50|Pago|Não autorizada",
                      "Pré-Autorização Crédito|01/12/2026 08:00:00|01/12/2026 08:30:00|31/12/2026 18:00:00|1.234,50|Pendente|",
                      "Cancelamento|10/12/2026 09:00:00|10/12/2026 09:00:00|31/12/2026 18:00:00|1.234,50|Cancelado|Cartão expirado",
                      "Consulta Faturamento|11/12/2026 10:00:00|11/12/2026 10:00:00|31/12/2026 18:00:00|0,00|Chargeback|",
                      "Captura de Valor|12/12/2026 10:00:00|12/12/2026 10:00:00|31/12/2026 18:00:00|10,00|Chargeback|",
                      "|13/12/2026 10:00:00|13/12/2026 10:00:00|31/12/2026 18:00:00||Chargeback|"})
                      .join(QLatin1Char('\n'))
                      .toStdString());
        // The columns fill the grid's width.
        int total = 0;
        for (int c = 0; c < d.cxGridTransacaoDBTV->ColumnCount(); ++c)
            total += d.cxGridTransacaoDBTV->Columns(c)->Width();
        EXPECT_GT(total, d.cxGridTransacao->ClientWidth() - 40);
        EXPECT_LE(total, d.cxGridTransacao->ClientWidth());
        // No title, date, amount or spelled-out word is cut short (the time of a date was).
        const QFontMetrics texto(d.cxGridTransacao->TCustomDBGrid::View()->font());
        const QFontMetrics titulo(d.cxGridTransacao->TCustomDBGrid::View()->horizontalHeader()->font());
        for (int c = 0; c < d.cxGridTransacaoDBTV->ColumnCount(); ++c) {
            TcxGridDBColumn *coluna = d.cxGridTransacaoDBTV->Columns(c);
            EXPECT_LE(titulo.horizontalAdvance(coluna->Caption()) + 12, coluna->Width())
                << coluna->Caption().toStdString();
            if (coluna == d.cxGridTransacaoDBTVMOTIVO)
                continue;
            for (int row = 0; row < d.cxGridTransacao->RowCount(); ++row) {
                const QString cell = coluna->Column()->DisplayText(row);
                EXPECT_LE(texto.horizontalAdvance(cell) + 8, coluna->Width()) << cell.toStdString();
            }
        }
        EXPECT_GE(d.cxGridTransacaoDBTVMOTIVO->Width(), 100);
        SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()),
                       QStringLiteral("services_historico_transacao_pagamento"));
        PressKey(&d, VK_ESCAPE);
    });
    f->ShowModal();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui.modals.PendingScripts(), 0);
    f->Free();
}

TEST_F(PaymentHistory, AnOrderWithoutHistoryShowsAnEmptyGrid)
{
    Environment ui;
    auto *f = TComponent::Create<TF_HistoricoTransacaoPagamento>(&ui.app());
    f->SetSequencialPedido(500);
    ui.modals.Expect<TF_HistoricoTransacaoPagamento>([&](TF_HistoricoTransacaoPagamento &d) {
        EXPECT_TRUE(d.Q_HistoricoTransacaoPagamento->Active());
        EXPECT_EQ(d.cxGridTransacao->RowCount(), 0);
        Click(d.B_Sair);
    });
    f->ShowModal();
    f->Free();
}

}  // namespace
