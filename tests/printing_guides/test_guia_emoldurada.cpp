// Framed transit guides: the bodies with the form's page frames (Varusi, Fenzolo, Caldeo) and
// those with their own frame (Kelbrin, VarusiTorvena, Marobi, Orquim, Xovra).
#include "guide_fixture.h"

#include <guides/GuiaEmoldurada.h>

#include <RotinasTexto.h>
#include <core/exceptions.h>

using namespace certtest;
using namespace guidetest;

namespace {

class FramedGuideTest : public GuideTest {};

TEST_F(FramedGuideTest, VarusiPageIsExact)
{
    abreParametros(0);   // the layout's own frame
    form->Memo1->SetText("CARGA RESFRIADA");
    form->ConsignatarioAnterior = "CLIENTE ANTERIOR";
    abreGuia(linhas(2));
    ImprimeGuiaTransitoVarusi(form);

    QStringList esperado;
    for (int r = 1; r <= 34; ++r)
        esperado << QString();
    auto put = [&](int r, std::initializer_list<std::pair<int, QString>> c) { esperado[r - 1] = linha(c); };
    put(11, {{10, "ITEM 1"}, {68, "      1.234,500"}, {92, "    10,00"}, {108, "CAIXAS"}});
    put(12, {{10, "ITEM 2"}, {68, "      1.234,500"}, {92, "    10,00"}, {108, "CAIXAS"}});
    // The run of asterisks goes on the row right after the last item, so two items from row 11 put
    // it on row 13 and the observation on row 14.
    put(13, {{8, run('*', 73)}});
    put(14, {{6, "OBS :"}, {12, "CARGA RESFRIADA"}});
    // Outside METODO_C too the frame prints its page's totals, and the consignee of the print's
    // first row whatever the host left in the form.
    put(23, {{25, "1001 a 1003"}, {55, "1"}, {71, "      2.469,000"}, {92, "    20,00"}, {107, "-1 C"}});
    put(24, {{31, "CAMPO GRANDE"}, {95, "FRIGORIFICO QUENARI"}});
    put(25, {{28, "QUENARI"}, {98, "SUPERMERCADO ALFA LTDA"}});
    put(26, {{45, "S.I.F."}, {51, "1234"}, {56, "5678"}, {97, "TRANSPORTES RIO"}});
    put(27, {{30, "CARRETA PLACA: ABC1234"}, {92, "DOURADOS - MS"}});
    put(28, {{40, "14:30:00"}, {96, "L-778"}});
    put(29, {{75, "03"}});
    put(33, {{45, "            CAMPO GRANDE"}, {86, "05"}, {96, "Março"}});
    put(34, {{125, "2026"}});

    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    const QStringList p = pagina(1);
    for (int r = 0; r < std::max(p.size(), esperado.size()); ++r)
        EXPECT_EQ(p.value(r), esperado.value(r)) << "row " << r + 1;
    // The row texts compared above cannot show fonts: the item cells are condensed, while the
    // closing run and the date use the normal font.
    EXPECT_EQ(fonte(1, 11, 10), TFonte(comp17));
    EXPECT_EQ(fonte(1, 13, 8), TFonte(normal));
    EXPECT_EQ(fonte(1, 33, 86), TFonte(normal));
    EXPECT_EQ(form->UltimoConsignatario, "SUPERMERCADO ALFA LTDA");
    EXPECT_EQ(form->TotalPeso, 2469.0);
    // Every order under key 0 is stamped; order 102 is not on the guide.
    EXPECT_EQ(carimbo(3001), "G/77");
    EXPECT_EQ(carimbo(3002), "/");
    EXPECT_EQ(carimbo(3003), "/");
}

TEST_F(FramedGuideTest, VarusiMetodoCTwelveItemsAndALine)
{
    metodoC();
    abreParametros(0);
    // A margin of 2 moves the cells of the frame but not the body: the order's observation goes
    // from column 15, as in the next test, to 17, while the OBS line stays at columns 6 and 12.
    form->MargemColuna = 2;
    form->Memo1->SetText("LINHA UNICA");
    Linha modelo;
    modelo.observacao = QString(90, QLatin1Char('O'));
    // Twelve items fill rows 11 to 22, directly above the totals on row 23, so the memo line has
    // to open page 2. Page 1 then totals 12 x 1.234,500 = 14.814,000.
    abreGuia(linhas(12, modelo));
    ImprimeGuiaTransitoVarusi(form);

    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(2, 11), linha({{6, "OBS :"}, {12, "LINHA UNICA"}}));
    // Both frames show the totals the form held after the twelfth item.
    EXPECT_EQ(celula(1, 23, 73), "     14.814,000");
    EXPECT_EQ(celula(2, 23, 73), "          0,000");   // a page of observation lines only
    EXPECT_EQ(celula(1, 26, 41), "QUENARI - S.I.F 1234");
    EXPECT_EQ(celula(1, 26, 54), ",1234");
    EXPECT_EQ(celula(1, 26, 59), ",5678");
    EXPECT_EQ(form->MargemColuna, 2);
    EXPECT_EQ(celula(1, 29, 82), "03");
    EXPECT_EQ(celula(1, 30, 17), QString(82, QLatin1Char('O')));
    EXPECT_EQ(celula(1, 31, 17), QString(8, QLatin1Char('O')));
    EXPECT_EQ(celula(1, 32, 27), "            CAMPO GRANDE");
    EXPECT_EQ(celula(1, 32, 128), "2026");
    // Under METODO_C the previous consignee follows the guide's own.
    EXPECT_EQ(celula(2, 25, 100), "SUPERMERCADO ALFA LTDA");
}

// The order's observation in the METODO_C frame: characters 1 to 82 and 83 to 164, each slice
// trimmed on its own; blanks at the cut do not pull later characters into the second line.
TEST_F(FramedGuideTest, VarusiMetodoCObservationSecondSliceIsTheNext82Characters)
{
    metodoC();
    abreParametros(0);
    Linha modelo;
    // 82 + 3 + 82 = 167 characters. The second slice, characters 83 to 164, holds the three blanks
    // and 79 letters B; trimming leaves the 79, and the last three B are not printed.
    modelo.observacao = QString(82, QLatin1Char('A')) + QStringLiteral("   ") + QString(82, QLatin1Char('B'));
    abreGuia(linhas(1, modelo));
    ImprimeGuiaTransitoVarusi(form);
    EXPECT_EQ(celula(1, 30, 15), QString(82, QLatin1Char('A')));
    EXPECT_EQ(celula(1, 31, 15), QString(79, QLatin1Char('B')));
}

TEST_F(FramedGuideTest, VarusiWithCertificateDataFrame)
{
    abreParametros(1);
    form->ConsignatarioAnterior = "CLIENTE ANTERIOR";
    abreGuia(linhas(1));
    ImprimeGuiaTransitoVarusi(form);
    EXPECT_EQ(celula(1, 26, 31), "FENZOLO");
    EXPECT_EQ(celula(1, 26, 95), "SUPERMERCADO ALFA LTDA");   // the print's first row, not the form's leftover
    EXPECT_EQ(celula(1, 28, 31), "FENZOLO - S.I.F 1234");
    // This frame prints 06:15 as the time and a two-digit year, where the layout's own frame
    // prints 14:30:00 and 2026.
    EXPECT_EQ(celula(1, 30, 40), "06:15");
    EXPECT_EQ(celula(1, 31, 96), "L-778 / S.I.F 1234");
    EXPECT_EQ(celula(1, 36, 134), "26");
    EXPECT_EQ(celula(1, 26, 45), "<none>");   // no SIF list
}

TEST_F(FramedGuideTest, FenzoloTenItemsBreakAfterNine)
{
    abreParametros(0);
    form->Memo1->SetText("X");
    // Rows 13 to 21 hold nine items. The tenth starts again at row 13 of page 2, and the closing
    // run and the observation follow directly below it.
    abreGuia(linhas(10));
    ImprimeGuiaTransitoFenzolo(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_TRUE(row(1, 21).contains("ITEM 9"));
    EXPECT_TRUE(row(2, 13).contains("ITEM 10"));
    EXPECT_EQ(row(2, 14), linha({{8, run('*', 73)}}));
    EXPECT_EQ(row(2, 15), linha({{6, "OBS :"}, {12, "X"}}));
    EXPECT_EQ(celula(1, 28, 52), "S.I.F.");
    EXPECT_EQ(celula(1, 28, 58), " 1234");
}

TEST_F(FramedGuideTest, CaldeoBreaksItsPagesRepeatsTheFrameAndGivesTheMemoBack)
{
    form->Memo1->SetText("PRIMEIRA\r\nSEGUNDA");
    // Read back from the control instead of reusing the literal, so the final comparison does not
    // depend on how the control stores line breaks.
    const QString memo = form->Memo1->Text();
    form->TotalPesoAnterior = 1.5;   // a stale total the frame must not print
    Linha modelo;
    // The observation is joined to the last memo line, giving SEGUNDA CERTIFICADO, yet the memo
    // itself must end up without that addition.
    modelo.observacao = "CERTIFICADO";
    abreGuia(linhas(20, modelo));
    ImprimeGuiaTransitoCaldeo(form);
    // Nine items a page from row 15, each page with its frame and its own totals.
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 3);
    // Integer division turns the item number into a page and a row: item 10 gives page 1 + 9 / 9 =
    // 2 and row 15 + 9 % 9 = 15, and item 20 gives page 3, row 16.
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(celula(1 + (k - 1) / 9, 15 + (k - 1) % 9, 7), item(k)) << k;
    // Nine items weigh 9 x 1.234,500 = 11.110,500 on each full page; the two left for page 3 weigh
    // 2.469,000.
    EXPECT_EQ(celula(1, 27, 80), "     11.110,500");
    EXPECT_EQ(celula(2, 27, 80), "     11.110,500");
    EXPECT_EQ(celula(3, 27, 80), "      2.469,000");
    EXPECT_EQ(celula(3, 27, 101), "    20,00");
    EXPECT_EQ(celula(1, 40, 143), "26");
    EXPECT_EQ(celula(3, 40, 143), "26");
    EXPECT_EQ(celula(3, 17, 6), run('*', 73));
    EXPECT_EQ(row(3, 18), linha({{6, "OBS :"}, {12, "PRIMEIRA"}}));
    EXPECT_EQ(row(3, 19), linha({{12, "SEGUNDA CERTIFICADO"}}));
    EXPECT_EQ(form->Memo1->Text(), memo);   // as the user typed it, line break included
}

TEST_F(FramedGuideTest, EmptyItemsShowTheMessageAndPrintAndStampNothing)
{
    abreParametros(0);
    abreGuia({});
    EXPECT_THROW(ImprimeGuiaTransitoVarusi(form), EAbort);
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Não há produtos para imprimir!"});
    EXPECT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    EXPECT_TRUE(form->RDprint1->Pagina(1).Celulas.empty());
    EXPECT_EQ(carimbo(3001), "/");
}

TEST_F(FramedGuideTest, KelbrinElevenItems)
{
    Linha modelo;
    modelo.observacao = "IGNORADA";
    form->edObsGeral->SetText("GERAL ");
    form->Memo1->SetText(QString(123, QLatin1Char('M')));   // "OBS: GERAL" + 123 = 133 characters
    abreGuia(linhas(11, modelo));
    ImprimeGuiaTransitoKelbrin(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    // Ten items take rows 15 to 24, so page 1 totals 10 x 1.234,500 = 12.345,000 and 10 x 10 =
    // 100,000. It is marked CONTINUA... because another page follows, and the last page has no
    // such cell.
    EXPECT_EQ(celula(1, 24, 5), item(10));
    EXPECT_EQ(celula(1, 26, 125), "CONTINUA...");
    EXPECT_EQ(celula(1, 26, 77), "     12.345,000");
    EXPECT_EQ(celula(1, 26, 97), "  100,000");
    EXPECT_EQ(celula(2, 15, 5), item(11));
    // Lines are 132 characters wide: "OBS: GERAL" takes 10 and the memo 122 of its 123 letters.
    // The last M moves to the next line, padded with 131 asterisks. The blank typed after GERAL is
    // dropped.
    EXPECT_EQ(celula(2, 16, 5), "OBS: GERAL" + QString(122, QLatin1Char('M')));
    EXPECT_EQ(celula(2, 17, 5), "M" + run('*', 131));
    EXPECT_EQ(celula(2, 18, 5), run('*', 132));
    EXPECT_EQ(celula(2, 24, 5), run('*', 132));
    EXPECT_EQ(celula(2, 26, 77), "      1.234,500");
    EXPECT_EQ(celula(2, 26, 125), "<none>");
    EXPECT_EQ(celula(2, 31, 34), "RODOVIARIO - ABC1234");
    EXPECT_EQ(celula(2, 34, 70), "03");
    EXPECT_EQ(celula(2, 36, 131), "26");
    EXPECT_EQ(fonte(2, 36, 131), TFonte(normal));
    EXPECT_EQ(fonte(2, 26, 77), TFonte(comp17));
    EXPECT_EQ(carimbo(3001), "G/77");
}

TEST_F(FramedGuideTest, KelbrinWithoutInvoicedProductAborts)
{
    Linha modelo;
    // Rows exist here, unlike in EmptyItemsShowTheMessageAndPrintAndStampNothing, but none of them
    // yields a product to print, so the procedure ends with the same message and exception.
    modelo.pedido = 104;
    abreGuia(linhas(2, modelo));
    EXPECT_THROW(ImprimeGuiaTransitoKelbrin(form), EAbort);
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Não há produtos para imprimir!"});
    EXPECT_EQ(form->RDprint1->Pagina(1).Celulas.size(), 0u);
}

TEST_F(FramedGuideTest, OrquimAlternativeGeometry)
{
    form->LayoutAlternativo = 1;
    // Thirteen is one more than a page of this geometry holds: items 1 to 12 take rows 16 to 27
    // and total 14.814,000, and item 13 stands alone on page 2.
    abreGuia(linhas(13));
    ImprimeGuiaTransitoOrquim(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(celula(1, 16, 8), item(1));
    EXPECT_EQ(celula(1, 27, 114), "CAIXAS");
    EXPECT_EQ(celula(1, 29, 70), "     14.814,000");
    EXPECT_EQ(celula(1, 30, 125), "CONTINUA...");
    EXPECT_EQ(celula(2, 16, 8), item(13));
    EXPECT_EQ(celula(2, 17, 8), run('*', 128));
    EXPECT_EQ(celula(2, 49, 50), "           CAMPO GRANDE,");
}

TEST_F(FramedGuideTest, XovraPlainAndAlternativeAreTheSame)
{
    form->edit_consignatario->SetText(QString(40, QLatin1Char('C')));
    abreGuia(linhas(3));
    ImprimeGuiaTransitoXovraAlimentos(form);
    // Kept as text before the printer is opened again, because the second run is compared with it.
    const QString primeira = rdText({form->RDprint1->Pagina(1)});
    EXPECT_EQ(celula(1, 26, 104), QString(34, QLatin1Char('C')));
    EXPECT_EQ(celula(1, 24, 95), "   30,000");

    form->RDprint1->Abrir();
    // The flag is the only setting changed between the two runs, so equal text shows that it does
    // not alter page 1 of this layout.
    form->LayoutAlternativo = 1;
    abreGuia(linhas(3));
    ImprimeGuiaTransitoXovraAlimentos(form);
    EXPECT_EQ(rdText({form->RDprint1->Pagina(1)}), primeira);
}

TEST_F(FramedGuideTest, MarobiValidityLineClosesThePage)
{
    form->CheckBox1->SetChecked(true);
    std::vector<Linha> rows = linhas(22);
    // Index 20 is item 21, and items start on row 15, so it stands on row 15 + 20 = 35. Its
    // validity line takes row 36, the last row of the body, which pushes item 22 to page 2.
    rows[20].validade = "VALIDADE 10/10/2026";   // item 21 on row 35
    abreGuia(rows);
    ImprimeGuiaTransitoMarobi(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(celula(1, 35, 7), item(21));
    // The 19 characters of text and 131 asterisks make up 150, the same width as the full runs on
    // page 2.
    EXPECT_EQ(celula(1, 36, 7), "VALIDADE 10/10/2026" + run('*', 131));
    EXPECT_EQ(celula(1, 37, 135), "CONTINUA...");
    EXPECT_EQ(celula(2, 15, 7), item(22));
    EXPECT_EQ(celula(2, 16, 7), run('*', 150));
    EXPECT_EQ(celula(2, 36, 7), run('*', 150));
    EXPECT_EQ(celula(2, 38, 93), "      1.234,500");
}

TEST_F(FramedGuideTest, VarusiTorvenaClosingRunAndSifLabel)
{
    form->Memo1->SetText("UM");
    // Blanks count as no entry in this layout: row 26 still prints FRIGORIFICO QUENARI.
    form->edit_remetente->SetText("  ");
    abreGuia(linhas(2));
    ImprimeGuiaTransitoVarusiTorvena(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    EXPECT_EQ(celula(1, 11, 2), item(1));
    EXPECT_EQ(celula(1, 13, 2), run('*', 76));
    EXPECT_EQ(row(1, 14), linha({{6, "OBS :"}, {12, "UM"}}));
    EXPECT_EQ(celula(1, 24, 91), "    20,00");
    EXPECT_EQ(celula(1, 26, 84), "FRIGORIFICO QUENARI");
    EXPECT_EQ(celula(1, 28, 28), "S.I.F.");
    EXPECT_EQ(celula(1, 28, 38), " 5678");
    EXPECT_EQ(celula(1, 28, 22), "<none>");
    EXPECT_EQ(celula(1, 36, 120), "2026");
}

}  // namespace

namespace {

TEST_F(FramedGuideTest, TransferSplitWithEmptyEditsPrintsEmptyCells)
{
    abreParametros(0);
    form->CheckBox2->SetChecked(true);
    form->QuantidadeRegistros = 2;
    Linha outro;
    outro.consignatario = "OUTRO";
    outro.destino = "OUTRA";
    abreGuia({Linha(), outro});
    ImprimeGuiaTransitoVarusi(form);
    EXPECT_EQ(celula(1, 24, 31), "");
    EXPECT_EQ(celula(1, 24, 95), "");
    EXPECT_EQ(celula(1, 25, 28), "");
    EXPECT_EQ(celula(1, 26, 39), "");
    EXPECT_EQ(celula(1, 26, 97), "");
    // The form's decision: both consignee and destination vary over the rows.
    EXPECT_EQ(celula(1, 25, 98), "DIVERSOS");
    EXPECT_EQ(celula(1, 27, 92), "DIVERSOS");
}

}  // namespace

// A document's SIF list is read once, by its first frame, whatever the pages and layout; the
// next document reads it again (its orders may differ).
TEST_F(FramedGuideTest, TheSifListIsReadOncePerDocument)
{
    int leituras = 0;
    // Counts each opening of the query. The lambda holds leituras by reference, so the counter
    // must outlive the prints that follow.
    form->Q_SIF->AfterOpen = [&](TDataSet *) { ++leituras; };
    struct Caso {
        const char *nome;
        void (*imprime)(TF_CertificadoInspecao *&);
    } casos[] = {{"Fenzolo", ImprimeGuiaTransitoFenzolo}, {"VarusiTorvena", ImprimeGuiaTransitoVarusiTorvena}};
    abreParametros(0);
    for (const Caso &c : casos) {
        for (int documento = 1; documento <= 2; ++documento) {
            leituras = 0;
            // At nine items a page, thirty give Fenzolo four pages, enough to expose a frame that
            // reads the list again on each page.
            abreGuia(linhas(30));
            c.imprime(form);
            EXPECT_GT(form->RDprint1->QuantidadePaginas(), 2) << c.nome;
            // Zero would mean that the second document kept the list of the first; more than one
            // would mean repeated reads within a document.
            EXPECT_EQ(leituras, 1) << c.nome << " document " << documento;
        }
    }
}
