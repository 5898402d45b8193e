// The order list with its report, balance, move and cancel dialogs registered, over the order
// fixture's master data, with three priced orders of company 1 (numbers 1 to 3).
#pragma once

#include "orders/pedido_fixture.h"
#include "support/erp_test_pdf.h"
#include "support/erp_test_qstring.h"

#include <C_PrintDialog.h>
#include <RelatoriosPedido.h>
#include <U_DigitacaoPedidoParametroRelatorio.h>
#include <U_Preview.h>

#include <print/rdprint.h>
#include <print/rdprint_render.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace relatoriostest {

// A PNG image as hex text, for a logo stored in the database.
inline std::string pngHex(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toHex().toStdString();
}

inline QString saida(const QString &nome)
{
    const QString dir = QString::fromStdString(erptest::outputDir());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + nome;
}

// Records the dot-matrix jobs sent to the printer in place of the printer.
class ImpressoraMatricial : public IRDprintOutput {
public:
    ImpressoraMatricial() { SetRDprintOutput(this); }
    ~ImpressoraMatricial() override { SetRDprintOutput(nullptr); }
    void Preview(const TRDprint &) override { ++previews; }
    void Print(const TRDprint &job) override { impressos.push_back(rdText(job.Paginas())); }
    std::vector<QString> impressos;
    int previews = 0;
};

class RelatoriosTest : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        RegistraRelatoriosPedido();
        exec(R"SQL(
          UPDATE mirvo_fin.cliente SET endereco = 'RUA DAS FLORES', numero = '100', bairro = 'CENTRO',
                 cidade = 'SAO PAULO', fone = '(11) 3333-4444' WHERE codigo_cliente = 100;
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, nome, peso_liquido, peso_bruto,
                 codigo_unidade_peso, codigo_grupo_icms, codigo_classificacao_fiscal) VALUES
            (1, 11, 'PICANHA BOVINA', 1, 1.1, 'KG', 1, 'A'), (2, 12, 'ALCATRA BOVINA', 2, 2.2, 'KG', 1, 'A'),
            (3, 13, 'CUPIM SEM GRUPO', 1, 1, 'KG', NULL, 'A');
          INSERT INTO mirvo_fis.classificacao_fiscal VALUES ('A', 'CARNE', 10);
          INSERT INTO mirvo_ven.item_grupo_icms (codigo_grupo_icms, destino, sequencial_categoria_pedido, aliquota)
            VALUES (1, 35, 1, 12);
          INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                 codigo_representante, sequencial_categoria_pedido, sequencial_condicao_pagamento,
                 id_especie_cobranca, situacao, fechado, sequencial_regiao_venda, data_emissao, data_entrega,
                 usuario_digitacao, observacao_pedido, tipo_frete, valor_frete)
          SELECT n, n, 1, 100, 200, 1, 30, 40, 'A', 1, 7, trunc(sysdate()), trunc(sysdate()) + 2, 'ADMIN',
                 'OBSERVACAO DO PEDIDO ' || n, 'F', 0
            FROM generate_series(1, 3) n;
          INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                 quantidade, tipo_unidade_medida, valor_unitario, expedido) VALUES
            (11, 1, 1, 10, 'P', 25.5, 0), (12, 1, 2, 4, 'P', 30, 0),
            (21, 2, 1, 5, 'P', 25.125, 0), (22, 2, 2, 2, 'P', 30, 0),
            (31, 3, 2, 3, 'P', 31, 0);
        )SQL");
        abreLista();
    }
    void TearDown() override
    {
        CriaDialogoImpressaoPedidos = nullptr;
        CriaConsultaSaldo = nullptr;
        PedidoTest::TearDown();
    }

    // Opens the print dialog from the list (every listed order marked, or the current one) and
    // runs the script on it; the dialog is closed afterwards.
    void imprime(std::function<void(TF_DigitacaoPedidoParametroRelatorio &)> script, bool todos = true)
    {
        if (todos)
            lista->b_SelecionarTodos->Click();
        bool rodou = false;
        ui->modals.Expect<TF_DigitacaoPedidoParametroRelatorio>([&](TF_DigitacaoPedidoParametroRelatorio &d) {
            rodou = true;
            script(d);
            d.Close();
        });
        fechaListagemDaGrade();
        lista->B_PrintClick(lista->B_Print);
        // What the message loop does next: the released dialog goes.
        ui::testing::Idle();
        EXPECT_TRUE(rodou);
    }

    // Previews the dialog's current choice and returns the pages shown (the preview is closed
    // without printing).
    TReportDocument visualiza(TF_DigitacaoPedidoParametroRelatorio &d)
    {
        TReportDocument doc;
        ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
            doc = p.ppViewer1->document();
            p.Close();
        });
        ui::testing::Click(d.B_Visualiza);
        return doc;
    }

    std::string impressos()
    {
        return scalar("select coalesce(string_agg(numero_pedido::text || ':' || coalesce(impresso, 0)::text, ','"
                      " order by numero_pedido), '') from mirvo_ven.pedido");
    }
};

// The texts of a page, joined by "|".
inline QString textos(const TReportPage &p)
{
    return p.texts().join(QLatin1Char('|'));
}

}  // namespace relatoriostest
