// Full transit-guide layouts through the text renderer: an exact page, the paging with the
// observation on the first and the last page, the footer rules and the stamp of the batches.
#include "cert_fixture.h"

#include <guides/GuiaCompleta.h>

#include <core/exceptions.h>

using namespace certtest;

namespace {

// Filler that the layout prints from column 8 in item rows left unused. The expected pages compare
// whole rows with it, so its length of 120 is part of the check.
const QString xs = QString(120, QLatin1Char('x'));

class FullGuideTest : public CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        // The host widens printer A for the year cell at column 150.
        form->RDprint1->TamanhoQteColunas = 160;
    }
    QString item(int k) const { return QStringLiteral("ITEM %1").arg(k); }
    // The text of the cell written at (row, column) of a page; "<none>" when there is none.
    QString celula(int p, int r, int c)
    {
        for (const TRDCelula &x : form->RDprint1->Pagina(p).Celulas)
            if (x.Linha == r && x.Coluna == c)
                return x.Texto;
        // A marker instead of an empty string keeps a cell that was never written apart from one
        // written with blank text, which FooterOverridesAndDiversos relies on.
        return QStringLiteral("<none>");
    }
};

TEST_F(FullGuideTest, QuenariEdiblePageIsExact)
{
    form->Memo1->SetText("  CARGA RESFRIADA ");
    form->AdrockRadioGroup1->SetItemIndex(0);
    form->edGrau1->SetText("-1");
    form->edGrau2->SetText("C");
    abreRelatorio(linhas(2));
    ImprimeGuiaTransitoQuenari(form);

    QStringList esperado;
    for (int r = 1; r <= 51; ++r)
        esperado << QString();
    // Rows are 1-based here and 0-based in the list. A call replaces the whole row, so the cells
    // of one row must go in one call.
    auto put = [&](int r, std::initializer_list<std::pair<int, QString>> c) { esperado[r - 1] = linha(c); };
    put(17, {{8, "ITEM 1"}, {80, "      1.234,500"}, {103, "     10,00"}, {122, "CAIXAS"}});
    put(18, {{8, "ITEM 2"}, {80, "      1.234,500"}, {103, "     10,00"}, {122, "CAIXAS"}});
    // Items take rows 17 and 18, the filler takes the other fifteen up to row 33, and the one-line
    // observation gets row 34, trimmed of the blanks typed around it.
    for (int r = 19; r <= 33; ++r)
        put(r, {{8, xs}});
    put(34, {{8, "CARGA RESFRIADA"}});
    put(36, {{30, "1001 a 1003"}, {60, "1"}, {80, "      2.469,000"}, {103, "     20,00"}, {122, "-1 C"}});
    put(38, {{37, "CAMPO GRANDE"}, {107, "FRIGORIFICO QUENARI"}});
    put(40, {{37, "QUENARI"}, {107, "SUPERMERCADO ALFA LTDA"}});
    put(42, {{49, "SIF - 1234"}, {107, "TRANSPORTES RIO"}});
    put(44, {{37, "ROD: ABC1234/XYZ9876"}, {107, "DOURADOS - MS"}});
    put(47, {{49, "14:30:00"}, {107, "L-778"}});
    put(49, {{104, "03"}});
    // Today (the fixture's clock), year at 148: edible final footer with IMPRIME_DADOS_CERTIFICADO 1.
    put(51, {{64, "             CAMPO GRANDE - MS"}, {101, "05"}, {115, "Março"}, {148, "2026"}});

    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    QStringList p = pagina(1);
    // The loop runs to the longer list, and value() yields an empty string past the end, so a
    // missing row and an extra printed row both fail without reading out of range.
    for (int r = 0; r < std::max(p.size(), esperado.size()); ++r)
        EXPECT_EQ(p.value(r), esperado.value(r)) << "row " << r + 1;
    for (const TRDCelula &c : form->RDprint1->Pagina(1).Celulas)
        EXPECT_EQ(c.Fonte, TFonte(comp17)) << c.Linha << "/" << c.Coluna;

    // Only the first row's order and product are stamped, with the guide letter.
    EXPECT_EQ(carimbo(3001), "G/77");
    EXPECT_EQ(carimbo(3002), "/");
    EXPECT_EQ(carimbo(3003), "/");
}

TEST_F(FullGuideTest, ObservationOnFirstAndLastPage)
{
    // 130 characters: two lines; 20 edible items: 16 on page 1, 4 on page 2.
    Linha modelo;
    modelo.observacao = QString(130, QLatin1Char('A'));
    abreRelatorio(linhas(20, modelo));
    ImprimeGuiaTransitoQuenari(form);

    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(1, 32), linha({{8, "ITEM 16"}, {80, "      1.234,500"}, {103, "     10,00"}, {122, "CAIXAS"}}));
    EXPECT_EQ(row(1, 33), linha({{8, QString(120, QLatin1Char('A'))}}));
    EXPECT_EQ(row(1, 34), linha({{8, QString(10, QLatin1Char('A'))}}));
    // The totals are per page: 16 x 1.234,500 = 19.752,000 here and 4 x 1.234,500 = 4.938,000 on
    // page 2, where a running total would show 24.690,000.
    EXPECT_TRUE(row(1, 36).contains("     19.752,000")) << row(1, 36).toStdString();
    EXPECT_EQ(row(1, 51).mid(149), "2026");   // only the last footer moves the year
    EXPECT_EQ(row(2, 20).left(14), linha({{8, "ITEM 20"}}));
    EXPECT_EQ(row(2, 21), linha({{8, xs}}));
    EXPECT_EQ(row(2, 32), linha({{8, xs}}));
    // Printed once, below item 16: the last page keeps its observation rows empty.
    EXPECT_EQ(row(2, 33), QString());
    EXPECT_EQ(row(2, 34), QString());
    int vezes = 0;
    // count() also finds overlapping matches, so a row of exactly 120 letters gives 1 and a row of
    // 121 would give 2. The ten letters of the second line add nothing, because join puts a line
    // break between the rows.
    for (int p = 1; p <= 2; ++p)
        vezes += pagina(p).join("\n").count(QString(120, QLatin1Char('A')));
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(row(2, 36).contains("      4.938,000             40,00")) << row(2, 36).toStdString();
}

TEST_F(FullGuideTest, OneLineObservationWith35ItemsIsPrintedOnce)
{
    form->Memo1->SetText("OBS");
    // 35 items fill both pages exactly: 17 and the observation on rows 17 to 34, then 18 on the
    // same rows of page 2.
    abreRelatorio(linhas(35));
    ImprimeGuiaTransitoQuenari(form);
    // The observation follows item 17 on the first page; no page of its own repeats it.
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(1, 34), linha({{8, "OBS"}}));
    EXPECT_EQ(row(2, 34).left(15), "       ITEM 35 ");
    EXPECT_FALSE(pagina(2).join("\n").contains("OBS"));
}

TEST_F(FullGuideTest, InedibleGeometryAndVariants)
{
    // The procedure and the order number select the variant. primeira is the row of the first item
    // and n the number of items on page 1; the columns are 1-based, hence the - 1 in the mid()
    // calls below.
    struct Case {
        const char *nome;
        void (*proc)(TF_CertificadoInspecao *&);
        int pedido;
        int primeira, n, totLinha, pesoCol, veiculoLinha, veiculoCol;
        QString veiculo;
    };
    const Case cases[] = {
        {"Quenari inedible", ImprimeGuiaTransitoQuenari, 103, 17, 17, 35, 80, 44, 36, "ROD: ABC1234/XYZ9876"},
        {"Ostreva inedible", ImprimeGuiaTransitoQuenariOstreva, 103, 17, 12, 29, 85, 39, 37, "ROD: ABC1234"},
        {"Ostreva edible", ImprimeGuiaTransitoQuenariOstreva, 101, 17, 12, 29, 85, 39, 34, "ROD: ABC1234"},
        {"Caldeo edible", ImprimeGuiaTransitoQuenariCaldeo, 101, 16, 18, 35, 80, 43, 36, "ROD: ABC1234/XYZ9876"},
        {"Pelgato", ImprimeGuiaTransitoPelgato, 101, 17, 14, 33, 75, 42, 32, "ROD: ABC1234/XYZ9876"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // Opened anew in each round, since the page count and the rows checked below must come
        // from this case alone.
        form->RDprint1->Abrir();
        Linha modelo;
        modelo.pedido = c.pedido;
        // One item more than page 1 holds, so page 2 gets a single item and its weight total must
        // be 1.234,500, not the sum of both pages.
        abreRelatorio(linhas(c.n + 1, modelo));
        c.proc(form);
        ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
        EXPECT_EQ(row(1, c.primeira).left(13), "       ITEM 1");
        EXPECT_TRUE(row(1, c.primeira + c.n - 1).contains(item(c.n)));
        EXPECT_TRUE(row(2, c.primeira).contains(item(c.n + 1)));
        EXPECT_EQ(row(2, c.totLinha).mid(c.pesoCol - 1, 15), "      1.234,500");
        EXPECT_EQ(row(2, c.veiculoLinha).mid(c.veiculoCol - 1, c.veiculo.size()), c.veiculo);
    }
}

TEST_F(FullGuideTest, PelgatoSetsThePageAndTakesTheRowsIssueDate)
{
    form->RDprint1->TamanhoQteColunas = 80;
    Linha modelo;
    modelo.observacao = QString(132, QLatin1Char('B'));
    abreRelatorio(linhas(12, modelo));   // exactly 14 - 2 items: the observation once, below them
    ImprimeGuiaTransitoPelgato(form);
    EXPECT_EQ(form->RDprint1->TamanhoQteLinhas, 48);
    EXPECT_EQ(form->RDprint1->TamanhoQteColunas, 136);
    EXPECT_EQ(form->RDprint1->TamanhoQteLPP, Oito);
    EXPECT_EQ(form->RDprint1->FonteTamanhoPadrao, S17cpp);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    // This layout cuts the observation at 131 characters, against 120 in the Quenari one, so 132
    // letters leave just one for the second line.
    EXPECT_EQ(row(1, 29), linha({{8, QString(131, QLatin1Char('B'))}}));
    EXPECT_EQ(row(1, 30), linha({{8, "B"}}));
    // The date comes from the row; a footer dated by the fixture's clock would show 05 Março, as
    // in QuenariEdiblePageIsExact.
    EXPECT_EQ(row(1, 49), linha({{40, "             CAMPO GRANDE - MS"}, {80, "10"}, {90, "Fevereiro"}, {130, "2026"}}));
}

TEST_F(FullGuideTest, FooterOverridesAndDiversos)
{
    // Blank text in an edit still counts as an override: these three blanks are printed on row 40,
    // and those of edit_notas replace the number range on row 36.
    form->edit_consignatario->SetText("   ");
    form->edit_remetente->SetText("REMETENTE X");
    form->edit_notas->SetText("  ");
    form->edGrau1->SetText("0");
    form->edVias->SetValue(0);
    form->AdrockDateTimeEdit3->SetText("");
    form->EdtSIF->SetText("9999");
    form->AdrockRadioGroup1->SetItemIndex(1);
    form->QuantidadeRegistros = 2;
    Linha outro;
    outro.consignatario = "OUTRO";
    outro.destino = "OUTRA";
    abreRelatorio({Linha(), outro});
    ImprimeGuiaTransitoQuenari(form);

    EXPECT_EQ(row(1, 36).left(31), QString(31, QLatin1Char(' ')));   // edit_notas blanks win
    EXPECT_FALSE(row(1, 36).contains(" GRAUS"));
    EXPECT_EQ(row(1, 38).mid(106), "REMETENTE X");
    EXPECT_EQ(celula(1, 40, 107), "   ");   // the blanks of the footer cell are printed
    EXPECT_EQ(row(1, 42), linha({{49, "SIF - 9999"}, {107, "TRANSPORTES RIO"}}));
    EXPECT_EQ(row(1, 44).mid(106), "DIVERSOS");
    EXPECT_EQ(row(1, 47), linha({{107, "L-778"}}));
    EXPECT_EQ(row(1, 49), QString());
    EXPECT_TRUE(row(1, 51).contains("2026"));
    EXPECT_EQ(carimbo(3001), "C/77");
}

TEST_F(FullGuideTest, NoInvoicedProductAbortsBeforeAnyCell)
{
    Linha modelo;
    modelo.pedido = 104;
    abreRelatorio(linhas(2, modelo));
    // The exception must leave the procedure before it writes or stamps: page 1 exists but holds
    // no cell, the message appears exactly once, and batch 3001 keeps its empty stamp.
    EXPECT_THROW(ImprimeGuiaTransitoQuenariCaldeo(form), EAbort);
    EXPECT_EQ(form->RDprint1->Pagina(1).Celulas.size(), 0u);
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Não há produtos para imprimir!"});
    EXPECT_EQ(carimbo(3001), "/");
}

}  // namespace

namespace {

TEST_F(FullGuideTest, EveryPrintedProductIsStamped)
{
    std::vector<Linha> rows = linhas(3);
    rows[1].pedido = 102;   // batch 3003
    // Order and product together lead to the batch: order 102 to 3003, and order 103 with product
    // 12 to 3004. Three different batches show that stamping does not stop at the first row.
    rows[2].pedido = 103;
    rows[2].produto = 12;   // batch 3004
    form->AdrockRadioGroup1->SetItemIndex(0);
    abreRelatorio(rows);
    ImprimeGuiaTransitoQuenari(form);
    EXPECT_EQ(carimbo(3001), "G/77");
    EXPECT_EQ(carimbo(3003), "G/77");
    EXPECT_EQ(carimbo(3004), "G/77");
    EXPECT_EQ(carimbo(3002), "/");   // another plant's batch
}

}  // namespace
