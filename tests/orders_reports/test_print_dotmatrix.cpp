// "Venda (Matricial)": the block of lines of an order, one or two blocks a page, the
// continuation of a long order, preview and printer, and the printed mark.
#include "relatorios_fixture.h"

using namespace relatoriostest;
using namespace ui::testing;

namespace {

// The rows of a text page, 1-based (row 0 unused), padded to the page's height.
QStringList linhas(const TRDPagina &p)
{
    QStringList l = rdTextPage(p);
    l.prepend(QString());
    return l;
}

}  // namespace

TEST_F(RelatoriosTest, DotMatrixBlockOfAnOrder)
{
    ImpressoraMatricial impressora;
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        SelectItem(d.RadioGroup1, 1);
        SelectItem(d.RadioGroup2, 1);
        Click(d.B_Imprime);
        ASSERT_EQ(impressora.impressos.size(), 1u);
        const auto &pags = d.RDprint1->Paginas();
        ASSERT_EQ(pags.size(), 3u) << "one order a page, no blank page after the last";
        EXPECT_EQ(pags[0].Geometria.Linhas, 33);
        const QStringList l = linhas(pags[0]);
        const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
        EXPECT_EQ(l[2], QStringLiteral(" PEDIDO 1") + QString(80 - 9 - 15, ' ') + "DATA " + hoje);
        EXPECT_EQ(l[3], QString(80, '-'));
        EXPECT_EQ(l[4].left(49).trimmed(), "CLIENTE    100 - CLIENTE UM");
        EXPECT_EQ(l[4].mid(49), "VENDEDOR AGENTE UM");
        EXPECT_EQ(l[5], " ENDERECO   RUA DAS FLORES, 100" + QString(49 - 31, ' ') + "BAIRRO   CENTRO");
        EXPECT_EQ(l[6].left(22), " CIDADE     SAO PAULO-");
        EXPECT_EQ(l[6].mid(49), "FONE     (11) 3333-4444");
        EXPECT_EQ(l[7], " COND PAGTO 30D - 30 DIAS - BOLETO");
        EXPECT_EQ(l[9], " PRODUTO DESCRIÇÃO" + QString(51 - 18, ' ') + "UNID.   QTDE" + QString(80 - 63 - 8, ' ') + "UNITÁRIO");
        EXPECT_EQ(l[11], " 11      PICANHA BOVINA" + QString(51 - 23, ' ') + "KG      10,00" + QString(80 - 64 - 5, ' ') + "25,50");
        EXPECT_EQ(l[12].right(5), "30,00");
        EXPECT_EQ(l[29], "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
        EXPECT_EQ(l[30], "  NAO ACEITAREMOS RECLAMACOES POSTERIORES");
        // Order 2 has a price with three decimals: four decimals for its prices.
        const QStringList l2 = linhas(pags[1]);
        EXPECT_EQ(l2[11].right(7), "25,1250");
        EXPECT_EQ(l2[12].right(7), "30,0000");
        EXPECT_EQ(l2[11].mid(59, 5), "5,00 ");
    });
    EXPECT_EQ(impressos(), "1:1,2:1,3:1") << "sent to the printer: printed";
}

TEST_F(RelatoriosTest, DotMatrixTwoAPageAndContinuation)
{
    // Order 2 has 19 items: the 19th goes to the next page after the continuation mark; order
    // 3 has 18, which fill its block exactly.
    exec("delete from mirvo_ven.item_pedido where sequencial_pedido in (2, 3);"
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, tipo_unidade_medida, valor_unitario, expedido)"
         " select 200 + g, 2, 1, g, 'P', 10, 0 from generate_series(1, 19) g"
         " union all select 300 + g, 3, 2, g, 'P', 10, 0 from generate_series(1, 18) g");
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        SelectItem(d.RadioGroup1, 1);
        EXPECT_EQ(d.RadioGroup2->ItemIndex(), 2);
        TReportDocument doc;
        ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
            EXPECT_EQ(p.Caption(), "Impressão de Pedidos");
            doc = p.ppViewer1->document();
            p.Close();
        });
        Click(d.B_Visualiza);
        const auto &pags = d.RDprint1->Paginas();
        ASSERT_EQ(pags.size(), 3u);
        EXPECT_EQ(doc.pageCount(), 3) << "the preview shows the job's pages";
        EXPECT_EQ(pags[0].Geometria.Linhas, 66);
        const QStringList p1 = linhas(pags[0]);
        EXPECT_TRUE(p1[2].startsWith(" PEDIDO 1"));
        EXPECT_TRUE(p1[36].startsWith(" PEDIDO 2")) << "the second block starts on line 35";
        // 18 items on lines 45 to 62, the mark on 63 alone, nothing of the closing lines here.
        EXPECT_TRUE(p1[45].startsWith(" 11      PICANHA BOVINA"));
        EXPECT_TRUE(p1[62].contains("18,00"));
        EXPECT_EQ(p1[63], QString(68, ' ') + "**Continua**");
        EXPECT_EQ(p1[64], "");
        // The first block kept its own lines.
        EXPECT_EQ(p1[29], "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
        const QStringList p2 = linhas(pags[1]);
        EXPECT_TRUE(p2[46].contains("19,00")) << "items go on from line s+11";
        EXPECT_EQ(p2[63], "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
        EXPECT_EQ(p2[64], "  NAO ACEITAREMOS RECLAMACOES POSTERIORES");
        // The page held two blocks: order 3 starts the next one; its 18 items end on line 28,
        // the closing lines follow on 29 and 30, and no continuation mark is written.
        const QStringList p3 = linhas(pags[2]);
        EXPECT_TRUE(p3[2].startsWith(" PEDIDO 3"));
        EXPECT_TRUE(p3[28].contains("18,00"));
        EXPECT_EQ(p3[29], "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
        EXPECT_EQ(rdText({pags[2]}).indexOf("**Continua**"), -1);
        rdWritePdf(rdReportDocument(pags, "matricial"), saida("pedido_matricial.pdf"));
        rdSavePageImage(doc.pages[0], saida("pedido_matricial.png"), 90);
    });
    EXPECT_EQ(impressos(), "1:0,2:0,3:0") << "a preview alone is no print";
}

TEST_F(RelatoriosTest, DotMatrixPrintFromThePreviewCounts)
{
    ImpressoraMatricial impressora;
    TPrintDialogScript dialogo;
    const QString pdf = saida("pedido_matricial_preview.pdf");
    dialogo.Answer(pdf);
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        SelectItem(d.RadioGroup1, 1);
        ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
            Click(p.B_Imprime);
            p.Close();
        });
        Click(d.B_Visualiza);
    });
    EXPECT_EQ(impressora.previews, 0) << "the module's preview window shows the job";
    EXPECT_TRUE(impressora.impressos.empty());
    EXPECT_EQ(impressos(), "1:1,2:1,3:1");
    EXPECT_NE(erptest::pdfText(pdf).indexOf("PEDIDO 1"), -1);
}
