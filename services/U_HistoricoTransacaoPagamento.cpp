/*
 * Reads the card transactions of one order and shows them in a grid that cannot be edited. The
 * constructor builds the query, the data source and the grid but opens nothing. The order number
 * is stored by SetSequencialPedido and bound by FormShow, which then opens the query and fits the
 * columns. That order matters: the fitting measures the texts of the loaded rows, with the number
 * format the after-open handler has set.
 */
#include "U_HistoricoTransacaoPagamento.h"

#include <C_TabelaColunas.h>

#include <db/datasource.h>
#include <db/query.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <vector>

// Cleared by the destructor when it points at the form being destroyed; the constructor does not
// set it.
TF_HistoricoTransacaoPagamento *F_HistoricoTransacaoPagamento = nullptr;

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(TComponent *AOwner)
    : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_HistoricoTransacaoPagamento"));
    SetCaption(QStringLiteral("Histórico Transação Pagamento"));
    SetClientWidth(886);
    SetClientHeight(314);

    // Created without an owner, as is the data source below, so the destructor has to delete both.
    Q_HistoricoTransacaoPagamento = new TQuery(nullptr);
    Q_HistoricoTransacaoPagamento->setObjectName(QStringLiteral("Q_HistoricoTransacaoPagamento"));
    Q_HistoricoTransacaoPagamento->SetDatabaseName(QStringLiteral("Data_Base"));
    // Operation and status become text in the SQL, so the grid needs no lookup of its own. The
    // left join keeps a transaction whose reason code has no match; its reason is then NULL.
    // DATA_EVENTO orders rows that share the same DATA.
    Q_HistoricoTransacaoPagamento->SetSQLText(QStringLiteral(
        "SELECT CASE H.OPERACAO\n"
        "         WHEN 'A' THEN 'Pré-Autorização Crédito'\n"
        "         WHEN 'C' THEN 'Cancelamento'\n"
        "         WHEN 'P' THEN 'Consulta Pré-Autorização'\n"
        "         WHEN 'F' THEN 'Consulta Faturamento'\n"
        "         WHEN 'V' THEN 'Captura de Valor'\n"
        "       END OPERACAO,\n"
        "       H.DATA,\n"
        "       H.DATA_EVENTO,\n"
        "       H.VIGENCIA_AUTORIZACAO,\n"
        "       H.VALOR,\n"
        "       CASE H.STATUS\n"
        "         WHEN 1 THEN 'Pendente'\n"
        "         WHEN 2 THEN 'Pago'\n"
        "         WHEN 3 THEN 'Negado'\n"
        "         WHEN 4 THEN 'Expirado'\n"
        "         WHEN 5 THEN 'Cancelado'\n"
        "         WHEN 6 THEN 'Não Finalizado'\n"
        "         WHEN 7 THEN 'Autorizado'\n"
        "         ELSE 'Chargeback'\n"
        "       END STATUS,\n"
        "       M.SIGNIFICADO MOTIVO\n"
        "  FROM MIRVO_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
        "  LEFT JOIN MIRVO_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M\n"
        "         ON M.CODIGO_RESPOSTA = H.MOTIVO\n"
        " WHERE H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        " ORDER BY H.DATA, H.DATA_EVENTO"));
    // Goes through the virtual method, so a derived form can override the step.
    Q_HistoricoTransacaoPagamento->AfterOpen = [this](TDataSet *d) {
        Q_HistoricoTransacaoPagamentoAfterOpen(d);
    };
    DS_HistoricoTransacaoPagamento = new TDataSource(nullptr);
    DS_HistoricoTransacaoPagamento->SetDataSet(Q_HistoricoTransacaoPagamento);

    cxGridTransacao = Cria<TcxGrid>(this, this, QStringLiteral("cxGridTransacao"));
    cxGridTransacao->SetAlign(alClient);
    cxGridTransacaoDBTV = new TcxGridDBTableView(this, cxGridTransacao);
    cxGridTransacaoDBTV->SetName(QStringLiteral("cxGridTransacaoDBTV"));
    cxGridTransacaoDBTV->SetDataSource(DS_HistoricoTransacaoPagamento);
    cxGridTransacaoDBTV->SetEditing(false);
    const std::vector<TcxGridDBColumn *> colunas = CriaColunas(cxGridTransacaoDBTV, {
        {"cxGridTransacaoDBTVOPERACAO", "OPERACAO", "Operação", 170},
        {"cxGridTransacaoDBTVDATA", "DATA", "Data", 140},
        {"cxGridTransacaoDBTVDATA_EVENTO", "DATA_EVENTO", "Data Evento", 140},
        {"cxGridTransacaoDBTVVIGENCIA_AUTORIZACAO", "VIGENCIA_AUTORIZACAO", "Vigência", 140},
        {"cxGridTransacaoDBTVVALOR", "VALOR", "Valor", 75},
        {"cxGridTransacaoDBTVSTATUS", "STATUS", "Status", 85},
        {"cxGridTransacaoDBTVMOTIVO", "MOTIVO", "Motivo", 190},
    }, TColunasSomenteLeitura::Sim);
    // Must follow the order of the column list above and hold as many entries: the loop pairs them
    // by index and runs to the list's size, so a column added only there would write past this
    // array.
    TcxGridDBColumn **membros[] = {&cxGridTransacaoDBTVOPERACAO, &cxGridTransacaoDBTVDATA, &cxGridTransacaoDBTVDATA_EVENTO,
                                   &cxGridTransacaoDBTVVIGENCIA_AUTORIZACAO, &cxGridTransacaoDBTVVALOR,
                                   &cxGridTransacaoDBTVSTATUS, &cxGridTransacaoDBTVMOTIVO};
    for (size_t i = 0; i < colunas.size(); ++i) {
        *membros[i] = colunas[i];
        colunas[i]->Column()->SetTitleAlignment(taCenter);
    }
}

TF_HistoricoTransacaoPagamento::~TF_HistoricoTransacaoPagamento()
{
    if (F_HistoricoTransacaoPagamento == this)
        F_HistoricoTransacaoPagamento = nullptr;
    // The data source goes first because it still points at the query.
    delete DS_HistoricoTransacaoPagamento;
    delete Q_HistoricoTransacaoPagamento;
}

// Only stores the number; the grid changes at the next FormShow. Without this call the query runs
// with 0.
void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido)
{
    VSequencialPedido = ASequencialPedido;
}

void TF_HistoricoTransacaoPagamento::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Closed first so that every showing runs the query again with the order set last.
    Q_HistoricoTransacaoPagamento->Close();
    Q_HistoricoTransacaoPagamento->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        ->SetAsFloat(VSequencialPedido);
    Q_HistoricoTransacaoPagamento->Open();
    AjustaLarguraColunas();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(TDataSet *DataSet)
{
    // Thousands separator and two decimals. Set on the field, so it has to be there before the
    // column widths are measured.
    DataSet->FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral(",0.00"));
}

void TF_HistoricoTransacaoPagamento::AjustaLarguraColunas()
{
    const int disponivel = cxGridTransacao->ClientWidth() - 24;   // row indicator and scroll bar
    const int n = cxGridTransacaoDBTV->ColumnCount();
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += cxGridTransacaoDBTV->Columns(i)->Width();
    // Leaves the widths alone when there is no room, and keeps total from being a zero divisor
    // below.
    if (disponivel <= 0 || total <= 0)
        return;
    // Proportional share, rounded down. With the initial widths (sum 940) and 862 pixels
    // available, the operation column gets 170 * 862 / 940 = 155 and the status column 85 * 862 /
    // 940 = 77.
    std::vector<int> larguras(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        larguras[size_t(i)] = cxGridTransacaoDBTV->Columns(i)->Width() * disponivel / total;

    // A column narrower than its title or one of its texts (a date with its time, a spelled-out
    // status) takes the room it needs from the reason, the one column of free text.
    const QFontMetrics texto(cxGridTransacao->TCustomDBGrid::View()->font());
    const QFontMetrics titulo(cxGridTransacao->TCustomDBGrid::View()->horizontalHeader()->font());
    int motivo = -1;
    int outras = 0;
    // Raises each share to what the title and the loaded texts need. A status text 90 pixels wide
    // needs 102, so its 77 becomes 102 and the reason column loses 25. The reason is skipped
    // before its texts are measured and stays out of outras, since its width is the remainder.
    for (int i = 0; i < n; ++i) {
        TcxGridDBColumn *c = cxGridTransacaoDBTV->Columns(i);
        int precisa = titulo.horizontalAdvance(c->Caption()) + 24;
        if (c == cxGridTransacaoDBTVMOTIVO) {
            motivo = i;
            continue;
        }
        for (int row = 0; row < cxGridTransacao->RowCount(); ++row)
            precisa = std::max(precisa, texto.horizontalAdvance(c->Column()->DisplayText(row)) + 12);
        larguras[size_t(i)] = std::max(larguras[size_t(i)], precisa);
        outras += larguras[size_t(i)];
    }
    // Also absorbs the pixels lost to rounding: shares of 155, 3 * 128, 68 and 77 add up to 684,
    // leaving 862 - 684 = 178. Below 100 the minimum wins, and the columns together become wider
    // than the grid.
    if (motivo >= 0)
        larguras[size_t(motivo)] = std::max(disponivel - outras, 100);
    for (int i = 0; i < n; ++i)
        cxGridTransacaoDBTV->Columns(i)->SetWidth(larguras[size_t(i)]);
}
