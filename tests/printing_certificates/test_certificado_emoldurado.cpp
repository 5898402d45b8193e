// Framed certificate layouts through the text renderer: body and page frame, the document-form
// edible check and stamp, the sliced observation and its fill, the Fenzolo frame in both modes.
#include "cert_fixture.h"

#include <certificates/CertificadoEmoldurado.h>

using namespace certtest;

namespace {

// Runs the framed certificate procedures against test data and compares the printed text row by
// row. A test fills form fields and the rows of Q_Relatorio, calls one layout procedure, then
// reads the pages of RDprint1 as text rows and the batch stamps from the database. The set-up
// supplies what the layouts share: a wide page, the orders with the text "DATAS" and two SIF
// numbers. Pages gather on the printer, so a test that prints more than once calls Abrir before
// each further print and sets its rows again.
class FramedTest : public CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        form->RDprint1->TamanhoQteColunas = 160;
        abrePedidos("DATAS");
        form->Q_SIF->SetSQLText("select 1234 as sif union select 5678 order by 1");
    }
};

// Kelbrin's observation lines are 132 characters wide, starting at column 4; a fill row without
// text is this whole string.
const QString estrelas132 = QString(132, QLatin1Char('*'));

TEST_F(FramedTest, KelbrinEdibleTwoPages)
{
    form->edObsGeral->SetText("GERAL");
    form->Memo1->SetText(" CORPO ");
    // Ten items fill rows 15 to 24 of an edible page, so the eleventh forces a second page.
    abreRelatorio(linhas(11));
    ImprimeCertificadoSanitarioKelbrin(form);

    EXPECT_EQ(carimbo(3001), "C/77");   // stamped once for the orders under key 0
    EXPECT_EQ(carimbo(3003), "/");
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(1, 15), linha({{4, "ITEM 1"}, {72, "      1.234,500"}, {92, "    10,00"}, {109, "CAIXAS"}}));
    EXPECT_TRUE(row(1, 24).startsWith(linha({{4, "ITEM 10"}})));
    // The frame carries the page's totals, not the document's: ten rows of 1.234,5 give 12.345,000
    // and ten quantities of 10 give 100,000. "CONTINUA..." stands here because another page
    // follows.
    EXPECT_EQ(row(1, 25), linha({{22, "1001 a 1003"}, {55, "1"}, {72, "     12.345,000"}, {92, "  100,000"},
                                 {109, "0 GRAUS"}, {124, "CONTINUA..."}}));
    EXPECT_EQ(row(1, 27), linha({{33, "CAMPO GRANDE"}, {89, "FRIGORIFICO QUENARI"}}));
    EXPECT_EQ(row(1, 28), linha({{33, "QUENARI"}, {89, "SUPERMERCADO ALFA LTDA"}}));
    EXPECT_EQ(row(1, 29), linha({{33, "QUENARI - S.I.F 1234"}, {89, "TRANSPORTES RIO"}}));
    EXPECT_EQ(row(1, 30), linha({{33, "RODOVIARIO - ABC1234"}, {89, "DOURADOS - MS"}}));
    EXPECT_EQ(row(1, 31), linha({{33, "14:30:00"}, {89, "L-778"}}));
    EXPECT_EQ(row(1, 33), linha({{71, "03"}}));
    EXPECT_EQ(row(1, 35), linha({{62, "            CAMPO GRANDE - MS,"}, {94, "05"}, {107, "Março"}, {130, "26"}}));

    EXPECT_TRUE(row(2, 15).startsWith(linha({{4, "ITEM 11"}})));
    const QString obs = "OBS: GERALCORPODATAS";
    // General observation, trimmed memo and "DATAS" are joined with no separator. The text has 20
    // characters, so 112 asterisks complete the 132.
    EXPECT_EQ(row(2, 16), linha({{4, obs + QString(132 - obs.size(), '*')}}));
    EXPECT_EQ(row(2, 17), linha({{4, estrelas132}}));
    EXPECT_EQ(row(2, 24), linha({{4, estrelas132}}));
    // The totals restart on each page: page 2 holds one item and shows only its weight. mid counts
    // from 0, so 71 is column 72.
    EXPECT_EQ(row(2, 25).mid(71, 15), QString("      1.234,500"));
    // Consignee, destination and totals handed over to the form after every row.
    EXPECT_EQ(form->UltimoConsignatario, QString("SUPERMERCADO ALFA LTDA"));
    EXPECT_EQ(form->TotalPeso, 1234.5);
}

// The inedible form differs in position as well as content: items start on row 12 instead of 15,
// and the weight, quantity and unit columns lie four further right (76, 96 and 113 instead of 72,
// 92 and 109).
TEST_F(FramedTest, KelbrinInedibleMovesTheFrameOneRowDown)
{
    Linha l;
    l.pedido = 103;
    form->edVias->SetValue(0);
    abreRelatorio({l});
    ImprimeCertificadoSanitarioKelbrin(form);
    EXPECT_EQ(row(1, 12), linha({{4, "CARNE BOVINA DESOSSADA"}, {76, "      1.234,500"}, {96, "    10,00"}, {113, "CAIXAS"}}));
    EXPECT_EQ(row(1, 13), linha({{4, "OBS: DATAS" + QString(122, '*')}}));
    // The fill ends on row 23 and row 24 stays blank, which keeps the totals on row 25 as in the
    // edible form.
    EXPECT_EQ(row(1, 23), linha({{4, estrelas132}}));
    EXPECT_EQ(row(1, 24), QString());
    EXPECT_EQ(row(1, 25), linha({{22, "1001 a 1003"}, {55, "1"}, {76, "      1.234,500"}, {96, "   10,000"}, {113, "0 GRAUS"}}));
    EXPECT_EQ(row(1, 27), linha({{89, "FRIGORIFICO QUENARI"}}));   // no left-hand block
    EXPECT_EQ(row(1, 33), QString());                              // no copies
    EXPECT_EQ(row(1, 35), linha({{75, "05"}, {103, "Março"}, {121, "26"}}));
    EXPECT_EQ(carimbo(3004), "C/77");
}

TEST_F(FramedTest, NoInvoicedProductsStopsEveryFramedLayout)
{
    Linha l;
    // Order 104 has no invoice items, so the edible check shows its message and raises EAbort. The
    // empty first page below proves that this happens before any cell is written.
    l.pedido = 104;
    using Proc = void (*)(TF_CertificadoInspecao *&);
    for (Proc p : {ImprimeCertificadoSanitarioKelbrin, ImprimeCertificadoSanitarioOrquim,
                   ImprimeCertificadoSanitarioXovraAlimentos}) {
        form->RDprint1->Abrir();
        abreRelatorio({l});
        EXPECT_THROW(p(form), EAbort);
        EXPECT_TRUE(form->RDprint1->Pagina(1).Celulas.empty());
    }
    EXPECT_EQ(ui->messages.Count(), 3);
    // Marobi and Fenzolo have no edible check, but an empty item list is no certificate either:
    // the same message, no frame, no stamp.
    for (Proc p : {ImprimeCertificadoSanitarioMarobi, ImprimeCertificadoSanitarioFenzolo}) {
        form->RDprint1->Abrir();
        abreRelatorio({});
        // The memo has text on purpose: an observation alone must not produce a page when there
        // are no items.
        form->Memo1->SetText("SEM ITENS");
        EXPECT_THROW(p(form), EAbort);
        EXPECT_TRUE(form->RDprint1->Pagina(1).Celulas.empty());
    }
    // The messages add up over both loops: three from the layouts with the edible check and two
    // from the others.
    EXPECT_EQ(ui->messages.Count(), 5);
    EXPECT_EQ(ui->messages.Last().Text, QString("Não há produtos para imprimir!"));
    EXPECT_EQ(scalar("select count(*) from mirvo_pcp.lote_entrada where tipo_documento is not null"), "0");
}

// Every item takes two rows here, its own and its validity line. Eleven items therefore fill rows
// 15 to 36, item 11 standing on row 15 + 2 * 10 = 35, and the twelfth opens page 2.
TEST_F(FramedTest, MarobiValidityLinesAndPaging)
{
    form->CheckBox1->SetChecked(true);
    Linha l;
    // The blanks at both ends must not be printed: the trimmed text has 19 characters and 131
    // asterisks bring it to the 150 of the line.
    l.validade = " VALIDADE 10/05/2026 ";
    abreRelatorio(linhas(12, l));
    ImprimeCertificadoSanitarioMarobi(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_TRUE(row(1, 15).startsWith(linha({{7, "ITEM 1"}})));
    EXPECT_EQ(row(1, 16), linha({{7, "VALIDADE 10/05/2026" + QString(150 - 19, '*')}}));
    EXPECT_TRUE(row(1, 35).startsWith(linha({{7, "ITEM 11"}})));
    EXPECT_EQ(row(1, 36).mid(134, 11), QString("CONTINUA..."));
    EXPECT_EQ(row(1, 38), linha({{20, "1001 a 1003"}, {78, "1"}, {93, "     13.579,500"}, {130, "0 GRAUS"}}));
    EXPECT_EQ(row(1, 51), linha({{67, "            CAMPO GRANDE"}, {115, "05"}, {124, "Março"}, {152, "2026"}}));
    EXPECT_TRUE(row(2, 15).startsWith(linha({{7, "ITEM 12"}})));
    EXPECT_EQ(row(2, 17), linha({{7, QString(150, '*')}}));   // fill after the validity line
}

TEST_F(FramedTest, FenzoloFrameInBothModes)
{
    form->MargemColuna = 2;
    abreParametros(0);
    // Ten items fill rows 12 to 21 exactly. This is the boundary case: no second page may open,
    // and the last item row must say "FINALIZADO" instead of "CONTINUA...".
    abreRelatorio(linhas(10));
    ImprimeCertificadoSanitarioFenzolo(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    EXPECT_EQ(row(1, 12), linha({{20, "ITEM 1"}, {98, "      1.234,500"}, {117, "       10,00"}, {137, "CAIXAS"}}));
    EXPECT_EQ(row(1, 21).mid(139), QString("FINALIZADO"));
    EXPECT_FALSE(pagina(1).join("\n").contains("CONTINUA"));
    // Mode N: the page's totals too, frame columns from MargemColuna.
    EXPECT_EQ(row(1, 23), linha({{32, "1001 a 1003"}, {62, "1"}, {79, "     12.345,000"}, {99, "    100,00"}, {115, "0 GRAUS"}}));
    EXPECT_EQ(row(1, 27), linha({{35, "QUENARI"}, {105, "SUPERMERCADO ALFA LTDA"}}));
    EXPECT_EQ(row(1, 28), linha({{54, " 1234 5678"}}));
    // The layout reads MargemColuna for its frame but must leave the value as it was.
    EXPECT_EQ(form->MargemColuna, 2);
    EXPECT_EQ(row(1, 29), linha({{37, "CARRETA PLACA: ABC1234"}, {98, "DOURADOS - MS"}}));
    // Fenzolo's date comes from the data opened for the print: 10 Fevereiro, not the clock's 05
    // Março that Kelbrin prints.
    EXPECT_EQ(row(1, 34), linha({{57, "CAMPO GRANDE - MS"}, {96, "10"}, {108, "Fevereiro"}, {137, "2026"}}));

    // Mode C: items 10 columns to the left, "Totais" with the page totals, the brand "FENZOLO".
    exec("update mirvo.config_mirvo set calculo_faturamento = 'METODO_C'");
    form->RDprint1->Abrir();
    form->MargemColuna = 0;
    abreParametros(0);
    // One item more than a page holds, so that both the "CONTINUA..." row and the totals of a
    // first page appear.
    abreRelatorio(linhas(11));
    ImprimeCertificadoSanitarioFenzolo(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_TRUE(row(1, 12).startsWith(linha({{10, "ITEM 1"}})));
    EXPECT_EQ(row(1, 21).mid(129), QString("CONTINUA..."));
    EXPECT_EQ(row(1, 22), linha({{80, "Totais"}, {88, "     12.345,000"}, {107, "      100,00"}}));
    EXPECT_EQ(row(1, 26), linha({{27, "FENZOLO"}, {96, "SUPERMERCADO ALFA LTDA"}}));
    EXPECT_EQ(row(1, 27), linha({{52, "S.I.F."}, {58, " 1234 5678"}, {93, "TRANSPORTES RIO"}}));
    EXPECT_EQ(row(1, 33), linha({{71, "CAMPO GRANDE - MS"}, {109, "10"}, {121, "Fevereiro"}, {150, "2026"}}));
    EXPECT_EQ(form->TotalPesoAnterior, 1234.5);   // the last frame copied the last page's totals
    EXPECT_EQ(row(2, 12).mid(129), QString("FINALIZADO"));
    EXPECT_EQ(row(2, 13), linha({{5, QString(89, '*')}}));
}

TEST_F(FramedTest, OrquimAndXovraFrames)
{
    form->edit_consignatario->SetText("DISTRIBUIDORA DE ALIMENTOS GAMA E FILHOS");
    abreRelatorio(linhas(1));
    ImprimeCertificadoSanitarioXovraAlimentos(form);
    EXPECT_EQ(row(1, 12), linha({{7, "ITEM 1"}, {75, "      1.234,500"}, {95, "    10,00"}, {120, "CAIXAS"}}));
    EXPECT_EQ(row(1, 13), linha({{7, "OBS: DATAS" + QString(130 - 10, '*')}}));
    EXPECT_EQ(row(1, 24), linha({{25, "1001 a 1003"}, {55, "1"}, {75, "      1.234,500"}, {95, "   10,000"}, {120, "0 GRAUS"}}));
    // A typed consignee replaces the one in the rows, and the layout cuts it to its field: "
    // FILHOS" is lost.
    EXPECT_EQ(row(1, 27), linha({{23, "QUENARI"}, {89, "DISTRIBUIDORA DE ALIMENTOS GAMA E"}}));
    EXPECT_EQ(row(1, 31), linha({{64, "03"}}));
    EXPECT_EQ(row(1, 34), linha({{87, "05"}, {95, "Março"}, {132, "26"}}));

    form->RDprint1->Abrir();
    // With the typed consignee cleared, the names come from the rows again, which the DIVERSOS
    // decision needs to be visible.
    form->edit_consignatario->SetText("");
    // More than one record is a condition for DIVERSOS; the second row below then differs in both
    // consignee and destination, the other condition.
    form->QuantidadeRegistros = 2;
    form->DiversosVerificado = false;
    Linha b;
    b.consignatario = "ATACADO BETA";
    b.destino = "CORUMBA - MS";
    abreRelatorio({Linha{}, b});
    ImprimeCertificadoSanitarioOrquim(form);
    // Both rows are summed even though their customers differ: 2 * 1.234,5 = 2.469,000 and 2 * 10
    // = 20,000.
    EXPECT_EQ(row(1, 24), linha({{20, "1001 a 1003"}, {54, "1"}, {78, "      2.469,000"}, {95, "   20,000"}, {111, "0 GRAUS"}}));
    EXPECT_EQ(row(1, 25).mid(124), QString());   // one page: no "CONTINUA..."
    EXPECT_EQ(row(1, 27), linha({{24, "QUENARI"}, {94, "DIVERSOS"}}));
    EXPECT_EQ(row(1, 28), linha({{28, "QUENARI - S.I.F 1234"}, {93, "TRANSPORTES RIO"}}));
    EXPECT_EQ(row(1, 29), linha({{25, "RODOVIARIO - ABC1234"}, {92, "DIVERSOS"}}));
    EXPECT_EQ(row(1, 33), linha({{95, "05"}, {105, "Março"}, {134, "26"}}));
}

}  // namespace
