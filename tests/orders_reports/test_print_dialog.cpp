// The order print dialog: layout and format rules, the "Venda", "Distribuição" and model 'B'
// reports on the page model, marking printed orders, and the round trips of a run.
#include "relatorios_fixture.h"

#include <report/report_render.h>

#include <QRegularExpression>

using namespace relatoriostest;
using namespace ui::testing;

namespace {

// Order numbers whose header starts on each page ("1,2|3").
QString pedidosPorPagina(const TReportDocument &doc)
{
    // Collects the order number items page by page, with commas inside a page and a bar between
    // pages. A page without such an item adds an empty entry, so "1||2" would mean a middle page
    // where no order number is printed.
    QStringList paginas;
    for (const TReportPage &p : doc.pages) {
        QStringList nums;
        for (const TPageItem *it : p.itemsNamed(QStringLiteral("dbNUMERO_PEDIDO")))
            nums << it->text;
        paginas << nums.join(QLatin1Char(','));
    }
    return paginas.join(QLatin1Char('|'));
}

// Texts of the items named `nome` on every page, in order.
QStringList textosDe(const TReportDocument &doc, const QString &nome)
{
    // Page breaks are lost here on purpose of the comparison: the values run on from order to
    // order, so a test can expect the same list whatever the page format.
    QStringList r;
    for (const TReportPage &p : doc.pages)
        for (const TPageItem *it : p.itemsNamed(nome))
            r << it->text;
    return r;
}

}  // namespace

// The layout group (sales, dot-matrix, distribution) limits what the format group and the check
// box accept. Index 0 of the format is continuous, 1 is one order a page and 2 is two a page.
TEST_F(RelatoriosTest, LayoutAndFormatStayConsistent)
{
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        EXPECT_EQ(d.Caption(), "Impressão de Pedidos");
        EXPECT_EQ(d.Label2->Caption(), lista->Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString());
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
        EXPECT_EQ(d.RadioGroup2->ItemIndex(), 0);
        EXPECT_FALSE(d.CheckBox2->Enabled());
        EXPECT_TRUE(d.RadioGroup1->Enabled());
        SaveScreenshot(&d, saida(QString()), "impressao_pedidos");

        // The check box for orders not yet printed belongs to the distribution layout, so it must
        // switch on here and off again when the layout changes.
        SelectItem(d.RadioGroup1, 2);
        EXPECT_TRUE(d.CheckBox2->Enabled());
        SelectItem(d.RadioGroup1, 1);
        EXPECT_FALSE(d.CheckBox2->Enabled());
        EXPECT_EQ(d.RadioGroup2->ItemIndex(), 2) << "the dot-matrix layout prints two a page";
        // The dot-matrix layout refuses the continuous format. The choice must fall back to 2, so
        // that the group doesn't show a format the print won't use.
        SelectItem(d.RadioGroup2, 0);
        EXPECT_EQ(ultimaMensagem(), "Opção não permitida para \"Venda (Matricial)\"");
        EXPECT_EQ(ui->messages.Last().Type, mtInformation);
        EXPECT_EQ(d.RadioGroup2->ItemIndex(), 2);
        SelectItem(d.RadioGroup2, 1);
        EXPECT_EQ(d.RadioGroup2->ItemIndex(), 1);
    });
}

TEST_F(RelatoriosTest, PageFormatsOfTheSalesReport)
{
    // All three formats are previewed in one dialog, so each preview must be built anew from the
    // current choice. The dialog opens on continuous, hence the start with another format.
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        SelectItem(d.RadioGroup2, 2);
        EXPECT_EQ(pedidosPorPagina(visualiza(d)), "1,2|3") << "Dois por Página";
        SelectItem(d.RadioGroup2, 1);
        EXPECT_EQ(pedidosPorPagina(visualiza(d)), "1|2|3") << "Um por Página";
        SelectItem(d.RadioGroup2, 0);
        EXPECT_EQ(pedidosPorPagina(visualiza(d)), "1,2,3") << "Contínuo";
    });
}

TEST_F(RelatoriosTest, ContinuousKeepsEachOrderWholeOnAPage)
{
    // Order 2 gets enough items to pass the end of the first page when it follows order 1.
    exec("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, tipo_unidade_medida, valor_unitario, expedido)"
         " select 100 + g, 2, 1, g, 'P', 10, 0 from generate_series(1, 35) g");
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        const TReportDocument doc = visualiza(d);
        // The three pages must be confirmed before pages[1] is read. Order 3 starts a page of its
        // own, as it doesn't fit below order 2 either.
        ASSERT_EQ(pedidosPorPagina(doc), "1|2|3");
        // Order 2's 37 items and its footer all sit on page 2.
        EXPECT_EQ(doc.pages[1].itemsNamed("dbCODIGO_PRODUTO").size(), 37u);
        EXPECT_NE(textos(doc.pages[1]).indexOf("OBSERVACAO DO PEDIDO 2"), -1);
    });
}

TEST_F(RelatoriosTest, SalesReportContents)
{
    // Stores the tax numbers as bare digits so the masks can be seen in print. Order 3 gains 2
    // units at -7.50 of product 3, which has no ICMS group.
    exec("update mirvo_fin.cliente set cgc = '11222333000181' where codigo_cliente = 100;"
         " update mirvo_fis.empresa set cgc = '44555666000199' where codigo_empresa = 1;"
         // order 3: a return line with a negative value, and a product without an ICMS rule
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         "   quantidade, tipo_unidade_medida, valor_unitario, expedido) values (32, 3, 3, 2, 'P', -7.5, 0)");
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        const TReportDocument doc = visualiza(d);
        ASSERT_GE(doc.pageCount(), 1);
        const TReportPage &p = doc.pages[0];
        saveReportPage(p, saida("pedido_venda.png"), 100);
        // Order 1 prices with at most two decimals print two; order 2 has 25.125: all four.
        EXPECT_EQ(textosDe(doc, "dbVALOR_UNITARIO"),
                  (QStringList{"25,50", "30,00", "25,1250", "30,0000", "31,00", "(7,50)"}));
        // The 125,65 fits 5 times 25.13, the price rounded to two decimals before multiplying; 5
        // times 25.125 would be 125.625. The return line gives 2 times -7.50, so -15.
        EXPECT_EQ(textosDe(doc, "dbVALOR_TOTAL"),
                  (QStringList{"255,00", "120,00", "125,65", "60,00", "93,00", "(15,00)"}));
        // Order 2 adds the printed line values, 125.65 plus 60.00, and order 3 takes the return
        // off: 93 less 15 is 78.
        EXPECT_EQ(textosDe(doc, "somaVALOR_TOTAL"), (QStringList{"375,00", "185,65", "78,00"}));
        // The other five lines have an empty mark, so joining them leaves a single asterisk.
        EXPECT_EQ(textosDe(doc, "dbPROBLEMA_CADASTRAL").join(""), "*") << "only the product without a rule";
        // Tax numbers masked, the header's texts, the footer's date, time and page count.
        EXPECT_EQ(p.itemNamed("dbCGC_CLIENTE")->text, "11.222.333/0001-81");
        EXPECT_EQ(p.itemNamed("dbCNPJ_EMPRESA")->text, "44.555.666/0001-99");
        EXPECT_EQ(p.itemNamed("dbRAZAO_SOCIAL_REPRESENTANTE")->text, "200 - AGENTE UM");
        EXPECT_EQ(p.itemNamed("dbDESCRICAO_CONDICAO_PAGAMENTO")->text, "30D - 30 DIAS");
        EXPECT_EQ(p.itemNamed("dbSITUACAO_PED")->text, "Aprovado");
        EXPECT_NE(p.findText("Pedidos de Venda"), nullptr);
        EXPECT_NE(p.findText("TERVALIO Software"), nullptr);
        // The clock can't be predicted, so only the shape of date and time is checked.
        EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                        .match(p.itemNamed("ppDataHora")->text).hasMatch());
        EXPECT_EQ(p.itemNamed("ppPagina")->text, QStringLiteral("Página 1 de %1").arg(doc.pageCount()));
        // No logo stored: the image stays empty.
        const TPageItem *logo = p.itemNamed("ppImage1");
        // Either no image item or one without a picture is accepted, since both print nothing.
        EXPECT_TRUE(!logo || logo->image.isNull());
        // The first order has no divergence: no note anywhere, although order 3 has one.
        EXPECT_FALSE(d.DivergenciaVisivel());
        for (const TReportPage &pg : doc.pages)
            EXPECT_EQ(textos(pg).indexOf("Divergência"), -1);
        EXPECT_EQ(p.itemNamed("dbOBSERVACOES_CONCATENADAS")->text, "PEDIDO: OBSERVACAO DO PEDIDO 1");
    });
}

TEST_F(RelatoriosTest, DivergenceNoteFollowsTheFirstOrder)
{
    // Puts the product without an ICMS group on order 1, where the sales contents test had it on
    // order 3. Orders 2 and 3 have no such product here, yet the note must appear on them too.
    exec("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, tipo_unidade_medida, valor_unitario, expedido) values (13, 1, 3, 1, 'P', 5, 0)");
    // The logo is stored as binary, so the PNG travels as hex text inside the SQL and is decoded
    // by the database.
    exec("update mirvo_fis.empresa set logotipo = decode('" + pngHex(120, 40) + "', 'hex') where codigo_empresa = 1");
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        const TReportDocument doc = visualiza(d);
        EXPECT_TRUE(d.DivergenciaVisivel());
        int notas = 0;
        for (const TReportPage &pg : doc.pages)
            notas += int(pg.itemsNamed("lbDivergencia").size());
        EXPECT_EQ(notas, 3) << "every order of the run shows it";
        // Guards the next line, which reads through the pointer; a failure leaves the script and
        // imprime still closes the dialog.
        ASSERT_NE(doc.pages[0].itemNamed("ppImage1"), nullptr);
        EXPECT_FALSE(doc.pages[0].itemNamed("ppImage1")->image.isNull()) << "the company's logo";
    });
}

TEST_F(RelatoriosTest, ModelBPrintsTaxesOneOrderAPage)
{
    // Switches company 1 to model B and turns on IPI in both the general and the company settings.
    // Order 1 gets a freight of 50 to be shared among its items.
    exec("update mirvo_ven.parametros set modelo_impressao_pedido = 'B' where codigo_empresa = 1;"
         " update mirvo.config_mirvo set recupera_ipi = 1; update mirvo_fis.empresa set incide_ipi = 1;"
         " update mirvo_ven.pedido set tipo_frete = 'C', valor_frete = 50 where sequencial_pedido = 1");
    // SetUp opened the list before these settings changed, so it is opened again to work with the
    // new ones.
    abreLista();
    QString pdf = saida("pedido_modelo_b.pdf");
    // A file left by an earlier run would let the existence check at the end pass without any
    // printing.
    QFile::remove(pdf);
    TPrintDialogScript dialogo;
    dialogo.Answer(pdf);
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        EXPECT_EQ(d.ModeloImpressao, "B");
        // Model B fixes both choices: the sales layout with one order a page, and the user can't
        // change them.
        EXPECT_FALSE(d.RadioGroup1->Enabled());
        EXPECT_FALSE(d.RadioGroup2->Enabled());
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
        EXPECT_EQ(d.RadioGroup2->ItemIndex(), 1);
        Click(d.B_Imprime);
        // Printing goes without a preview here, so the pages are taken from the dialog's last
        // document, which exists once the click has returned.
        const TReportDocument &doc = d.UltimoDocumento();
        EXPECT_EQ(pedidosPorPagina(doc), "1|2|3");
        saveReportPage(doc.pages[0], saida("pedido_modelo_b.png"), 100);
        const TReportPage &p = doc.pages[0];
        for (const char *t : {"Item", "IPI (%)", "ICMS (%)", "Valor IPI", "Total Item", "Peso Bruto", "Peso Líquido",
                              "Emissão:", "Ordem Entrega:", "Tabela de Preço:"})
            EXPECT_NE(p.findText(QString::fromUtf8(t)), nullptr) << t;
        EXPECT_EQ(textosDe(doc, "ppItem").mid(0, 2), (QStringList{"01", "02"}));
        // The 12 comes from ICMS group 1 and the 10 from fiscal class A, both set up with the
        // fixture's products.
        EXPECT_EQ(p.itemNamed("dbALIQ_ICMS")->text, "12,00");
        EXPECT_EQ(p.itemNamed("dbALIQ_IPI")->text, "10,00");
        // Order 1: 255 + 120 = 375, freight 50 shared 34/16, IPI 10% of value and freight.
        EXPECT_EQ(textosDe(doc, "dbVALOR_IPI").mid(0, 2), (QStringList{"28,90", "13,60"}));
        // Value, freight and IPI together: 255 + 34 + 28.90 is 317.90 and 120 + 16 + 13.60 is
        // 149.60, which sum to 467.50.
        EXPECT_EQ(textosDe(doc, "dbTOTAL_ITEM").mid(0, 2), (QStringList{"317,90", "149,60"}));
        EXPECT_EQ(textosDe(doc, "somaTOTAL_ITEM").first(), "467,50");
        EXPECT_NE(textos(p).indexOf("Usuário: ADMIN"), -1);
    });
    // The three orders are one print job, so the print dialog must come up once and not once an
    // order.
    EXPECT_EQ(dialogo.Count(), 1);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_NE(erptest::pdfText(pdf).indexOf("Total Produto"), -1);
}

TEST_F(RelatoriosTest, PrintingMarksTheRunsOrdersAndTheNotPrintedFilterHoldsForOneRun)
{
    const QString pdf = saida("pedido_venda.pdf");
    // Stands in for the system's print dialog through the whole test. An answer is queued just
    // before each print: a path prints to that PDF, an empty one cancels.
    TPrintDialogScript dialogo;
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        // A preview alone marks nothing.
        visualiza(d);
        EXPECT_EQ(impressos(), "1:0,2:0,3:0");
        // A cancelled print dialog neither.
        dialogo.Answer(QString());
        Click(d.B_Imprime);
        EXPECT_EQ(impressos(), "1:0,2:0,3:0");
    });
    // Printing orders 1 and 2 ("&Imprime") marks those two only.
    exec("update mirvo_ven.pedido set impresso = null where sequencial_pedido = 3");
    // Marks all three orders and then takes the mark off order 3, leaving 1 and 2. The toggle acts
    // on the focused row, so the Locate has to come before it.
    lista->b_SelecionarTodos->Click();
    lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 3);
    lista->grd_Pedido->UserToggleCheck(lista->grd_Pedido->FocusedRow(),
                                       lista->view_Pedido->ColumnByFieldName("SELECIONA")->Column()->Index());
    Idle();
    dialogo.Answer(pdf);
    // Passing false keeps imprime from marking every order again, which would undo the choice just
    // made.
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) { Click(d.B_Imprime); }, false);
    // Order 3's flag was set to null above, and impressos shows null as 0.
    EXPECT_EQ(impressos(), "1:1,2:1,3:0");
    EXPECT_NE(erptest::pdfText(pdf).indexOf("Pedidos de Venda"), -1);

    // Printing from the preview counts as well; the distribution run leaves printed orders out,
    // and a later sales run of the same dialog prints every order again.
    const QString pdf2 = saida("pedido_distribuicao.pdf");
    // Marks all orders again, so it is the filter and not the selection that must leave out 1 and
    // 2.
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        SelectItem(d.RadioGroup1, 2);
        // The layout has to be chosen first, because the check box is disabled in the others.
        Click(d.CheckBox2);
        EXPECT_TRUE(d.CheckBox2->Checked());
        TReportDocument doc;
        // visualiza would close the preview without printing, so this test handles the preview
        // itself and prints from it. The pages are copied first, while the viewer exists.
        ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
            doc = p.ppViewer1->document();
            dialogo.Answer(pdf2);
            Click(p.B_Imprime);
            p.Close();
        });
        Click(d.B_Visualiza);
        // Order 3 is left because its null flag counts as not printed.
        EXPECT_EQ(pedidosPorPagina(doc), "3");
        saveReportPage(doc.pages[0], saida("pedido_distribuicao.png"), 100);
        EXPECT_NE(textos(doc.pages[0]).indexOf("Qtde. Solicitada"), -1);
        EXPECT_NE(textos(doc.pages[0]).indexOf("Data Embarque:"), -1);
        EXPECT_EQ(textos(doc.pages[0]).indexOf("Val.Unitário"), -1) << "no prices on a picking list";
        // The mark on order 3 comes from the print inside the preview, as the dialog's own print
        // button wasn't used in this run.
        EXPECT_EQ(impressos(), "1:1,2:1,3:1");

        // All three are marked as printed by now, so a filter carried over from the distribution
        // run would leave this report empty.
        SelectItem(d.RadioGroup1, 0);
        EXPECT_EQ(pedidosPorPagina(visualiza(d)), "1,2,3");
    });
    EXPECT_NE(erptest::pdfText(pdf2).indexOf("Qtde. Solicitada"), -1);
}

TEST_F(RelatoriosTest, RoundTripsOfARunDoNotGrowWithTheOrders)
{
    // Counts the database round trips of one preview. The counter is reset inside the dialog,
    // right before the click, so loading the list and opening the dialog stay out of the figure.
    auto idas = [&]() {
        long long n = 0;
        imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
            ui->modals.Expect<TF_Preview>([&](TF_Preview &p) { p.Close(); });
            database->ResetRoundTrips();
            Click(d.B_Visualiza);
            n = database->RoundTrips();
        });
        return n;
    };
    const long long tres = idas();
    // Adds orders 4 to 40 with five items each. Item numbers run from 1041 to 1405 and can't
    // clash, since each order has a block of ten and uses five of it.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         " situacao, fechado, sequencial_regiao_venda, data_emissao)"
         " select n, n, 1, 100, 'A', 1, 7, trunc(sysdate()) from generate_series(4, 40) n;"
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, tipo_unidade_medida, valor_unitario, expedido)"
         " select 1000 + n * 10 + i, n, 1 + i % 2, i, 'P', 10, 0 from generate_series(4, 40) n, generate_series(1, 5) i");
    abreLista();
    // Makes sure the second measurement really covers 40 orders; with a shorter list the equal
    // counts would prove nothing.
    EXPECT_EQ(lista->MainTable->RecordCount(), 40);
    // An equal count means that data is fetched for the run as a whole; one query per order would
    // add at least 37 trips.
    EXPECT_EQ(idas(), tres);
    // Equality alone would also hold for two equally high counts, so the figure gets a ceiling as
    // well.
    EXPECT_LE(tres, 6);
}

TEST_F(RelatoriosTest, StatusPrintedIsTheListsStatus)
{
    // The print's order query derives the status as the list does: both must agree.
    exec("update mirvo_ven.pedido set fechado = 0 where sequencial_pedido = 2;"
         " update mirvo_ven.pedido set situacao = 'C' where sequencial_pedido = 3;"
         " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         "   situacao, fechado, sequencial_regiao_venda, data_emissao) values"
         "   (4, 4, 1, 100, 'E', 1, 7, trunc(sysdate())), (5, 5, 1, 100, 'F', 1, 7, trunc(sysdate()));"
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         "   quantidade, tipo_unidade_medida, valor_unitario, expedido, quantidade_expedido) values"
         "   (41, 4, 1, 1, 'P', 10, 0, 0), (51, 5, 1, 1, 'P', 10, 1, 1)");
    // The list is reopened to hold the changed orders and the two new ones, 4 and 5.
    abreLista();
    QStringList daLista;
    // Reads the list's status in order number sequence, the same sequence in which the report
    // prints its headers.
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", n));
        daLista << campo("SITUACAO_PED")->AsString();
    }
    imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        EXPECT_EQ(textosDe(visualiza(d), "dbSITUACAO_PED"), daLista);
    });
    // Comparing list and print would pass if both were wrong in the same way, so the texts are
    // fixed here. Order 2 is active but not closed, hence "Incompleto"; order 1 differs from it in
    // being closed.
    EXPECT_EQ(daLista, (QStringList{"Aprovado", "Incompleto", "Cancelado", "Pendente", "Faturado"}));
}

TEST_F(RelatoriosTest, PriceTableTextWithAndWithoutAnIndex)
{
    // Order 1 on a table without an index, order 2 on one with an index, order 3 on none.
    exec("insert into mirvo_fin.indice (codigo_indice, descricao) values (3, 'DOLAR');"
         " insert into mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,"
         "   tipo_preco, codigo_indice) values (51, 6, 'TABELA SEIS', 1, 'UN', 3);"
         " update mirvo_ven.pedido set sequencial_tabela_preco = 50 where sequencial_pedido = 1;"
         " update mirvo_ven.pedido set sequencial_tabela_preco = 51 where sequencial_pedido = 2");
    // Pairs a country setting with the price table texts expected for orders 1, 2 and 3 in turn;
    // order 3 has no table and stays empty.
    struct Caso {
        int pais;
        QStringList textos;
    };
    // Where the index is named, a table without one still prints its number and description.
    const Caso casos[] = {
        {1058, {"5 - TABELA CINCO", "6 - TABELA SEIS", ""}},
        {5860, {"5 - TABELA CINCO - ", "6 - TABELA SEIS - DOLAR", ""}},
    };
    for (const Caso &c : casos) {
        // The setting changes between two runs on the same open list, so it must be read when the
        // dialog or its report is built.
        exec("update mirvo.config_mirvo set codigo_pais_empresa = " + std::to_string(c.pais));
        imprime([&](TF_DigitacaoPedidoParametroRelatorio &d) {
            // In the second case order 1's text ends in " - " because the separator is printed
            // even though its table has no index to name.
            EXPECT_EQ(textosDe(visualiza(d), "dbDESCRICAO_TABELA_PRECO"), c.textos) << c.pais;
        });
    }
}
