// Full certificate layouts through the text renderer: an exact page, the paging of every member
// and branch, the observation area, the data-block rules and the stamp of the entry batches.
#include "cert_fixture.h"

#include <certificates/CertificadoCompleto.h>

#include <functional>

using namespace certtest;

namespace {

// The fill line for unused rows of the item area. Observation lines are cut at the same 120
// characters.
const QString xs = QString(120, QLatin1Char('x'));

// All layouts tested here print on RDprint1, so the inherited row() and pagina() need no printer
// argument. A test that prints more than once calls Abrir() in between to get back to one empty
// page; the form's fields keep their values.
class FullTest : public CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        // The host sets the printer up wide enough for the cells these layouts write.
        form->RDprint1->TamanhoQteColunas = 160;
    }
    // Counts a text over all pages of the current job, row by row. A text broken across two rows
    // is not found, so callers look for a piece that lies within one line.
    int ocorrencias(const QString &texto)
    {
        int n = 0;
        for (int p = 1; p <= form->RDprint1->QuantidadePaginas(); ++p)
            for (const QString &r : pagina(p))
                n += int(r.count(texto));
        return n;
    }
};

// Items start on row 16 and the observation is set against the bottom of the area, on row 33. The
// rows between are filled: 2 items + 15 fill lines + 1 observation line = 18 rows. The memo's
// outer blanks are trimmed.
TEST_F(FullTest, QuenariEdiblePageIsExact)
{
    form->Memo1->SetText("  CARGA RESFRIADA ");
    abreRelatorio(linhas(2));
    ImprimeCertificadoSanitarioQuenari(form);

    QStringList esperado;
    for (int r = 1; r <= 50; ++r)
        esperado << QString();
    auto put = [&](int r, std::initializer_list<std::pair<int, QString>> c) { esperado[r - 1] = linha(c); };
    put(16, {{8, "ITEM 1"}, {80, "      1.234,500"}, {103, "     10,00"}, {122, "CAIXAS"}});
    put(17, {{8, "ITEM 2"}, {80, "      1.234,500"}, {103, "     10,00"}, {122, "CAIXAS"}});
    for (int r = 18; r <= 32; ++r)
        put(r, {{8, xs}});
    put(33, {{8, "CARGA RESFRIADA"}});
    put(35, {{30, "1001 a 1003"}, {60, "1"}, {80, "      2.469,000"}, {103, "     20,00"}});
    put(37, {{37, "CAMPO GRANDE"}, {106, "FRIGORIFICO QUENARI"}});
    put(39, {{37, "QUENARI"}, {106, "SUPERMERCADO ALFA LTDA"}});
    put(41, {{49, "SIF - 1234"}, {106, "TRANSPORTES RIO"}});
    put(43, {{36, "ROD: ABC1234/XYZ9876"}, {106, "DOURADOS - MS"}});
    put(45, {{49, "14:30:00"}, {106, "L-778"}});
    put(47, {{99, "03"}});
    put(50, {{64, "             CAMPO GRANDE - MS"}, {101, "10"}, {115, "Fevereiro"}, {150, "2026"}});

    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1);
    EXPECT_EQ(pagina(1), esperado);
    for (const TRDCelula &c : form->RDprint1->Pagina(1).Celulas)
        EXPECT_EQ(c.Fonte, TFonte(comp17)) << c.Linha << "/" << c.Coluna;

    // Both rows of order 101 stamped its own plant's batch; the other plant's stays as it was.
    EXPECT_EQ(carimbo(3001), "C/77");
    EXPECT_EQ(carimbo(3002), "/");
}

// Each layout is printed once with exactly a full page and once with one item more. This pins down
// the first item row, the page capacity and the totals, which restart on each page.
TEST_F(FullTest, PagingOfEveryMemberAndBranch)
{
    using Proc = void (*)(TF_CertificadoInspecao *&);
    struct Case {
        const char *nome;
        Proc proc;
        // The order chooses the branch: 101 has edible products, 103 inedible ones.
        int pedido;
        // P is the first item row, N the number of items a page holds and M a shift to the right
        // added to the columns. The last item row is P + N - 1, for instance 16 + 18 - 1 = 33 for
        // Quenari edible.
        int P, N, M;
        int pesoCol;     // item weight column before M
        int totLinha, totCol;   // D3 before M
    };
    const Case cases[] = {
        {"Quenari edible", ImprimeCertificadoSanitarioQuenari, 101, 16, 18, 0, 80, 35, 80},
        {"Quenari inedible", ImprimeCertificadoSanitarioQuenari, 103, 19, 14, 0, 78, 34, 78},
        {"QuenariOstreva", ImprimeCertificadoSanitarioQuenariOstreva, 103, 17, 12, 0, 85, 29, 85},
        {"QuenariBalquim", ImprimeCertificadoSanitarioQuenariBalquim, 101, 20, 16, 0, 77, 38, 77},
        {"QuenariCaldeo inedible", ImprimeCertificadoSanitarioQuenariCaldeo, 103, 16, 18, 0, 80, 35, 80},
        {"Sirmeta edible", ImprimeCertificadoSanitarioSirmeta, 101, 18, 16, 4, 80, 35, 80},
        {"Sirmeta inedible", ImprimeCertificadoSanitarioSirmeta, 103, 18, 14, 4, 78, 34, 78},
        {"Olvenca edible", ImprimeCertificadoSanitarioOlvenca, 101, 20, 16, 0, 80, 37, 80},
        {"Olvenca inedible", ImprimeCertificadoSanitarioOlvenca, 103, 24, 11, 0, 78, 36, 78},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        Linha modelo;
        modelo.pedido = c.pedido;
        for (int extra : {0, 1}) {
            // Set again for each print because a layout may change it: Olvenca leaves the printer
            // 155 columns wide.
            form->RDprint1->TamanhoQteColunas = 160;
            form->RDprint1->Abrir();
            abreRelatorio(linhas(c.N + extra, modelo));
            c.proc(form);
            ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 1 + extra);
            const QString ultimo = QStringLiteral("ITEM %1").arg(c.N);
            EXPECT_TRUE(row(1, c.P + c.N - 1).startsWith(linha({{8 + c.M, ultimo}})));
            EXPECT_FALSE(row(1, c.P + c.N - 1).contains('x'));   // no fill line when full
            EXPECT_EQ(row(1, c.P - 1), QString());
            // The first page's totals are those of its N items.
            EXPECT_EQ(row(1, c.totLinha).mid(c.totCol + c.M - 1, 15).trimmed(),
                      QLocale(QLocale::Portuguese, QLocale::Brazil).toString(1234.5 * c.N, 'f', 3));
            if (extra) {
                EXPECT_TRUE(row(2, c.P).startsWith(linha({{8 + c.M, QStringLiteral("ITEM %1").arg(c.N + 1)}})));
                EXPECT_EQ(row(2, c.totLinha).mid(c.totCol + c.M - 1, 15), QString("      1.234,500"));
                // The rest of the last page's item area is filled.
                EXPECT_EQ(row(2, c.P + 1), linha({{8 + c.M, xs}}));
            }
        }
    }
}

// The observation needs b rows, one per 120 characters, and they are reserved at the bottom of the
// first page. That leaves N - b rows for items there, so a long text can push items to a second
// page that would otherwise fit on one.
TEST_F(FullTest, ObservationArea)
{
    // Cut at 120, this gives a line of 'A' and the line "AAAAABBBBB". The five 'B' stay together
    // on the second line, so counting them counts how often the text was printed.
    const QString obs130 = QString(125, QLatin1Char('A')) + "BBBBB";
    struct Case {
        const char *nome;
        int itens;
        QString memo;
        QString obsPedido;
        std::function<void(FullTest &)> verifica;
    };
    // Quenari edible: P 16, N 18, item area rows 16 to 33.
    const Case cases[] = {
        {"N - b items: the observation follows the last item", 16, "", obs130,
         [&](FullTest &) {
             EXPECT_EQ(form->RDprint1->QuantidadePaginas(), 1);
             EXPECT_EQ(row(1, 32), linha({{8, QString(120, 'A')}}));
             EXPECT_EQ(row(1, 33), linha({{8, "AAAAABBBBB"}}));
             EXPECT_EQ(ocorrencias(xs), 0);
         }},
        {"more items: the observation is printed once, on the first page", 17, "", obs130,
         [&](FullTest &) {
             ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
             EXPECT_EQ(row(1, 32), linha({{8, QString(120, 'A')}}));
             EXPECT_TRUE(row(2, 16).startsWith(linha({{8, "ITEM 17"}})));
             EXPECT_EQ(row(2, 31), linha({{8, xs}}));
             EXPECT_EQ(row(2, 32), QString());
             EXPECT_EQ(ocorrencias("BBBBB"), 1);
         }},
        {"memo and order observation joined with one blank, line breaks printed as blanks", 1,
         "PRIMEIRA\r\nSEGUNDA  ", "DO PEDIDO",
         [&](FullTest &) { EXPECT_EQ(row(1, 33), linha({{8, "PRIMEIRA  SEGUNDA DO PEDIDO"}})); }},
        {"over 960 characters: no reserved rows, printed from below the items on", 1, "",
         QString(960, 'C') + "D",
         [&](FullTest &) {
             EXPECT_EQ(form->RDprint1->QuantidadePaginas(), 1);
             EXPECT_EQ(row(1, 17), linha({{8, QString(120, 'C')}}));
             EXPECT_EQ(row(1, 25), linha({{8, "D"}}));
             EXPECT_EQ(ocorrencias(xs), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        form->RDprint1->Abrir();
        form->Memo1->SetText(c.memo);
        Linha modelo;
        modelo.observacao = c.obsPedido;
        abreRelatorio(linhas(c.itens, modelo));
        ImprimeCertificadoSanitarioQuenari(form);
        c.verifica(*this);
    }
}

// Sets each edit that can replace a value of the data block and checks which of them win when
// blank. The two report rows differ in consignee and destination, which makes the destination read
// "DIVERSOS".
TEST_F(FullTest, DataBlockOverridesAndDiversos)
{
    Linha a;
    Linha b = a;
    b.consignatario = "ATACADO BETA";
    b.destino = "CORUMBA - MS";
    form->QuantidadeRegistros = 2;   // the baseline is empty: the second row differs
    form->edit_consignatario->SetText("   ");   // blanks: printed as typed
    form->edit_notas->SetText("NF 9");
    form->edit_remetente->SetText("  ");      // blank: the row's sender
    // Printed as typed, so its blanks reappear in "SIF -  4321 ".
    form->EdtSIF->SetText(" 4321 ");
    form->edGrau1->SetText("-18");
    // A zero and the empty time below leave their cells out: row 47 is empty and row 45 has
    // nothing at column 49.
    form->edVias->SetValue(0);
    form->AdrockDateTimeEdit3->SetText("");
    form->edit_data_emissao->SetDate(QDate(2026, 1, 20));
    abreRelatorio({a, b});
    ImprimeCertificadoSanitarioQuenari(form);

    EXPECT_EQ(row(1, 35), linha({{30, "NF 9"}, {60, "1"}, {80, "      2.469,000"}, {103, "     20,00"}, {122, "-18 GRAUS"}}));
    EXPECT_EQ(row(1, 37), linha({{37, "CAMPO GRANDE"}, {106, "FRIGORIFICO QUENARI"}}));
    // The consignee cell is blank and not "DIVERSOS", because the typed blanks win over the
    // comparison of the rows.
    EXPECT_EQ(row(1, 39), linha({{37, "QUENARI"}}));
    EXPECT_EQ(row(1, 41), linha({{49, "SIF -  4321 "}, {106, "TRANSPORTES RIO"}}));
    EXPECT_EQ(row(1, 43), linha({{36, "ROD: ABC1234/XYZ9876"}, {106, "DIVERSOS"}}));
    EXPECT_EQ(row(1, 45), linha({{106, "L-778"}}));
    EXPECT_EQ(row(1, 47), QString());
    EXPECT_EQ(row(1, 50), linha({{64, "             CAMPO GRANDE - MS"}, {101, "20"}, {115, "Janeiro"}, {150, "2026"}}));

    // The transfer split replaces the five cells, empty ones included.
    form->RDprint1->Abrir();
    form->CheckBox2->SetChecked(true);
    form->edtPontoEmbarque->SetText("PORTO SECO");
    form->edtEmbarcador->SetText("LOGISTICA SUL");
    form->edit_consignatario->SetText("");
    // Cleared so that the comparison starts afresh; otherwise the "DIVERSOS" decided for the first
    // job could carry over to this one.
    form->DiversosVerificado = false;
    form->QuantidadeRegistros = 1;
    Linha c = a;
    c.estabelecimentoOrigem = "ESTAB 7";
    abreRelatorio({c});
    ImprimeCertificadoSanitarioQuenari(form);
    // The sender's edit for the split was not filled, so column 106 stays empty: there is no
    // return to the row's sender, nor does the establishment of origin appear. Row 39 loses its
    // left cell in the same way.
    EXPECT_EQ(row(1, 37), linha({{37, "PORTO SECO"}}));
    EXPECT_EQ(row(1, 39), linha({{106, "SUPERMERCADO ALFA LTDA"}}));
    EXPECT_EQ(row(1, 41), linha({{106, "LOGISTICA SUL"}}));
}

TEST_F(FullTest, NoProductsAbortsBeforeAnyCellOrStamp)
{
    // Two ways to have nothing to print: order 104 has a report row but yields no product, and 0
    // stands for a report without rows.
    for (int pedido : {104, 0}) {
        form->RDprint1->Abrir();
        Linha l;
        l.pedido = pedido;
        abreRelatorio(pedido ? std::vector<Linha>{l} : std::vector<Linha>{});
        EXPECT_THROW(ImprimeCertificadoSanitarioQuenariCaldeo(form), EAbort);
        EXPECT_EQ(form->RDprint1->QuantidadePaginas(), 1);
        EXPECT_TRUE(form->RDprint1->Pagina(1).Celulas.empty());
    }
    EXPECT_EQ(ui->messages.Texts(), QStringList({"Não há produtos para imprimir!", "Não há produtos para imprimir!"}));
    // Counts over the whole table, so a batch stamped before the abort would show up whatever its
    // number.
    EXPECT_EQ(scalar("select count(*) from mirvo_pcp.lote_entrada where tipo_documento is not null"), "0");
}

// While it prints, the layout has its own error handler in place of the host's. A refused cell
// becomes an exception, and the stamping done up to that point is undone.
TEST_F(FullTest, ACellOutsideThePageEndsThePrintWithItsMessage)
{
    // On the form's design width (136 columns) the year at column 150 does not fit: the print
    // ends with the refusal's message instead of a page with a hole, and the host's own handler
    // is back afterwards.
    form->RDprint1->TamanhoQteColunas = 136;
    QStringList erros;
    form->RDprint1->OnErro = [&](TRDprint *, const QString &m, int, int) { erros << m; };
    abreRelatorio(linhas(1));
    try {
        ImprimeCertificadoSanitarioQuenari(form);
        ADD_FAILURE() << "the print went on";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.contains(MensagemPosicaoInvalida(50, 150))) << e.Message.toStdString();
    }
    EXPECT_EQ(carimbo(3001), "/");   // and what it stamped is rolled back
    ASSERT_TRUE(form->RDprint1->OnErro);
    // Column 137 is one past the page width, so the refusal must reach the host's handler. The
    // list holds this message alone, which also shows that the refusal during the print was not
    // reported there.
    form->RDprint1->ImpF(1, 137, "X", comp17);
    EXPECT_EQ(erros, QStringList({MensagemPosicaoInvalida(1, 137)}));
}

// Balquim's blocks differ in the columns of their right-hand cells, depending on the branch and on
// whether the block closes a page in the item loop or ends the document.
TEST_F(FullTest, BalquimChoices)
{
    Linha l;
    l.consignatario = "DISTRIBUIDORA DE ALIMENTOS GAMA E FILHOS";   // 40 characters
    // With no time given, Balquim prints "XXXXXX" at column 49, where Quenari leaves the cell out.
    form->AdrockDateTimeEdit3->SetText("");
    abreRelatorio({l});
    ImprimeCertificadoSanitarioQuenariBalquim(form);
    // Edible end block: D13 and D15 move to column 115; D9 is cut to 36.
    EXPECT_EQ(row(1, 42), linha({{37, "QUENARI"}, {112, "DISTRIBUIDORA DE ALIMENTOS GAMA E FI"}}));
    EXPECT_EQ(row(1, 46), linha({{34, "ROD: ABC1234/XYZ9876"}, {115, "DOURADOS - MS"}}));
    EXPECT_EQ(row(1, 48), linha({{49, "XXXXXX"}, {115, "L-778"}}));
    // Balquim prints today's date here, with a two-digit year.
    EXPECT_EQ(row(1, 53), linha({{64, "             CAMPO GRANDE - MS"}, {101, "05"}, {117, "Março"}, {150, "26"}}));

    // Inedible: the page-closing block of the item loop has D15 at 115, the end block D9.
    form->RDprint1->Abrir();
    l.pedido = 103;
    abreRelatorio(linhas(17, l));
    ImprimeCertificadoSanitarioQuenariBalquim(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(1, 48), linha({{49, "XXXXXX"}, {115, "L-778"}}));
    EXPECT_EQ(row(1, 42), linha({{37, "QUENARI"}, {112, "DISTRIBUIDORA DE ALIMENTOS GAMA E FI"}}));
    EXPECT_EQ(row(2, 42), linha({{37, "QUENARI"}, {115, "DISTRIBUIDORA DE ALIMENTOS GAMA E FI"}}));
    EXPECT_EQ(row(2, 48), linha({{49, "XXXXXX"}, {112, "L-778"}}));
    EXPECT_FALSE(row(2, 38).contains("GRAUS"));   // edGrau1 "0": no temperature
}

// In the inedible branch companies 2 and 6 have a fixed shipper name that wins over the typed one,
// and other companies use the edit. The transfer split comes before both, as the last case shows
// with company 2.
TEST_F(FullTest, SirmetaShipperAndDates)
{
    struct Case {
        int empresa;
        bool desdobramento;
        QString esperado;
    };
    form->edit_embarcador->SetText("EMBARCADOR DIGITADO");
    for (const Case &c : {Case{2, false, "FRIGORIFICO GORVIEL S/A"}, Case{6, false, "IND. COM. ALIM. NOVA ZIMBRATO LTDA"},
                          Case{3, false, "EMBARCADOR DIGITADO"}, Case{2, true, "LOGISTICA SUL"}}) {
        form->RDprint1->Abrir();
        form->CheckBox2->SetChecked(c.desdobramento);
        form->edtEmbarcador->SetText("LOGISTICA SUL");
        Linha l;
        l.pedido = 103;
        l.empresa = c.empresa;
        abreRelatorio({l});
        ImprimeCertificadoSanitarioSirmeta(form);
        // Column 106 plus Sirmeta's shift of 4, less 1 because mid() counts from 0.
        EXPECT_EQ(row(1, 40).mid(106 + 4 - 1), c.esperado) << c.empresa;
    }
    // Edible: the shipper rule does not apply.
    form->RDprint1->Abrir();
    form->CheckBox2->SetChecked(false);
    Linha l;
    l.empresa = 2;
    abreRelatorio({l});
    form->edit_data_emissao->SetDate(QDate(2026, 1, 20));
    // The parameter decides which date is printed: with 0 the issue date of 20 January is ignored
    // in favour of today, with 1 it is used.
    abreParametros(0);
    ImprimeCertificadoSanitarioSirmeta(form);
    EXPECT_EQ(row(1, 41).mid(106 + 4 - 1), QString("EMBARCADOR DIGITADO"));
    // Today's date when the company does not print the certificate data.
    EXPECT_EQ(row(1, 49), linha({{57, "             CAMPO GRANDE - MS"}, {96, "05"}, {112, "Março"}, {146, "2026"}}));
    form->RDprint1->Abrir();
    abreParametros(1);
    ImprimeCertificadoSanitarioSirmeta(form);
    EXPECT_EQ(row(1, 49), linha({{57, "             CAMPO GRANDE - MS"}, {96, "20"}, {112, "Janeiro"}, {146, "2026"}}));
}

// Olvenca sets its own page geometry and takes sender and inspection number from its own sources:
// the values typed in the two edits must not appear on rows 40 and 43.
TEST_F(FullTest, OlvencaGeometryAndCells)
{
    form->EdtSIF->SetText("9999");
    form->edit_remetente->SetText("NAO USADO");
    abreParametros(0);
    // One item more than the 16 of an edible Olvenca page, to get both a block that closes a page
    // and the final one.
    abreRelatorio(linhas(17));
    ImprimeCertificadoSanitarioOlvenca(form);
    EXPECT_EQ(form->RDprint1->TamanhoQteLinhas, 57);
    EXPECT_EQ(form->RDprint1->TamanhoQteColunas, 155);
    EXPECT_EQ(form->RDprint1->TamanhoQteLPP, Oito);
    EXPECT_EQ(form->RDprint1->FonteTamanhoPadrao, S20cpp);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(1, 40), linha({{37, "CAMPO GRANDE"}, {106, "FRIGORIFICO OLVENCA LTDA"}}));
    EXPECT_EQ(row(1, 43), linha({{49, "SIF - 1234"}, {110, "TRANSPORTES RIO"}}));
    // One plate is printed here, not the pair. "ROD: ABC1234" ends at column 47; with the second
    // plate it would reach column 55 and run into the time at 49.
    EXPECT_EQ(row(1, 44), linha({{36, "ROD: ABC1234"}, {49, "14:30:00"}, {106, "DOURADOS - MS"}}));
    // The page closed before a new one shows today's date, the last page the issue date.
    EXPECT_EQ(row(1, 53).mid(100, 2), QString("05"));
    EXPECT_EQ(row(2, 53).mid(100, 2), QString("10"));
}

// Sirmeta keeps the memo's two trailing blanks and adds the joining one, which makes three before
// "PEDIDO". Quenari, printed from the same memo and report, trims first and leaves one. Both texts
// stand on row 33, the last of either item area.
TEST_F(FullTest, ObservationOfMemoIsNotTrimmedInSirmeta)
{
    form->Memo1->SetText("FRIO  ");
    Linha l;
    l.observacao = "PEDIDO";
    abreRelatorio({l});
    ImprimeCertificadoSanitarioSirmeta(form);
    EXPECT_EQ(row(1, 33), linha({{12, "FRIO   PEDIDO"}}));
    form->RDprint1->Abrir();
    ImprimeCertificadoSanitarioQuenari(form);
    EXPECT_EQ(row(1, 33), linha({{8, "FRIO PEDIDO"}}));
}

}  // namespace
