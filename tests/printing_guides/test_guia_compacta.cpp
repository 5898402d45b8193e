// Compact transit guides on printer B: Nimbrel, NimbrelNorte and SolvaroBeef (own item query,
// memo fill) and Telmuro, Dorvani, DorvaniPara and Ulvedra (temperature label, merged memo).
#include "guide_fixture.h"

#include <guides/GuiaCompacta.h>

using namespace certtest;
using namespace guidetest;

namespace {

// Prints the compact transit guides on printer B and checks single cells, whole rows, paging and
// the state left on the form. Telmuro, Dorvani, DorvaniPara, Ulvedra and NimbrelNorte read the
// rows that abreGuia has opened in Q_Relatorio. Nimbrel and SolvaroBeef run their own item query
// over the data of notasComposicao: Nimbrel for the orders under key 0 of clausula_in, SolvaroBeef
// for the rows selected in DBGrid2, whose orders it writes under that key itself. The helpers read
// RDprint2, since these guides leave RDprint1 empty, and a second print in a test needs Abrir
// first.
class CompactGuideTest : public GuideTest {
protected:
    void SetUp() override
    {
        GuideTest::SetUp();
        abrePedidos();
    }
    QString row2(int p, int r) { return row(p, r, form->RDprint2); }
    QString cel2(int p, int r, int c) { return celula(p, r, c, form->RDprint2); }
    int paginas2() { return form->RDprint2->QuantidadePaginas(); }
};

TEST_F(CompactGuideTest, TelmuroPageIsExact)
{
    form->Memo1->SetText("LINHA UM");
    form->edVias->SetText("3 VIAS");
    // A typed consignee must have no effect on Telmuro: row 28 still shows the customer of the
    // rows.
    form->edit_consignatario->SetText("IGNORADO");
    // This row only acts as a switch. Its own date, 1 March, is not printed; its presence makes
    // Telmuro print the issue date of 10 February.
    exec("insert into mirvo_ven.data_faturamento_empresa values (1, '2026-03-01')");
    abreGuia(linhas(2));
    ImprimeGuiaTransitoTelmuro(form);

    QStringList esperado;
    // Every row starts out blank, so a cell printed where the layout has none fails the comparison
    // too.
    for (int r = 1; r <= 35; ++r)
        esperado << QString();
    auto put = [&](int r, std::initializer_list<std::pair<int, QString>> c) { esperado[r - 1] = linha(c); };
    put(14, {{6, "ITEM 1"}, {70, "      1.234,500"}, {90, "    10,00"}, {110, "CAIXAS"}});
    put(15, {{6, "ITEM 2"}, {70, "      1.234,500"}, {90, "    10,00"}, {110, "CAIXAS"}});
    put(16, {{6, QString(74, QLatin1Char('*'))}});
    put(17, {{6, "OBS:"}, {13, "LINHA UM"}});
    put(24, {{25, "1001 a 1003"}, {52, "1"}, {70, "      2.469,000"}, {90, "    20,00"}, {110, "Temp.: -1 C"}});
    put(27, {{31, "CAMPO GRANDE"}, {90, "FRIGORIFICO QUENARI"}});
    put(28, {{25, "TELMURO - S.I.F.: 2146"}, {90, "SUPERMERCADO ALFA LTDA"}});
    put(29, {{90, "TRANSPORTES RIO"}});
    put(30, {{50, "ABC1234"}, {90, "DOURADOS - MS"}});
    put(31, {{39, "14:30:00"}, {90, "L-778 / S.I.F 1234"}});
    put(32, {{80, "3 VIAS"}});
    // The billing date exists, so the invoice's issue date is printed.
    put(35, {{33, "             CAMPO GRANDE - MS"}, {88, "10"}, {99, "Fevereiro"}, {126, "26"}});

    ASSERT_EQ(paginas2(), 1);
    const QStringList p = pagina(1, form->RDprint2);
    // The loop runs to the longer of the two lists. value gives an empty string past the end, so
    // surplus printed rows and missing ones both show up as differences.
    for (int r = 0; r < std::max(p.size(), esperado.size()); ++r)
        EXPECT_EQ(p.value(r), esperado.value(r)) << "row " << r + 1;
    EXPECT_EQ(form->RDprint2->FonteTamanhoPadrao, S17cpp);
    EXPECT_EQ(fonte(1, 16, 6, form->RDprint2), TFonte(normal));
    EXPECT_EQ(fonte(1, 17, 6, form->RDprint2), TFonte(comp17));
    EXPECT_EQ(form->RDprint1->Pagina(1).Celulas.size(), 0u);
    EXPECT_EQ(carimbo(3001), "/");   // compact guides stamp nothing
}

TEST_F(CompactGuideTest, ObservationPagingOfTheTemperatureLayouts)
{
    struct Case {
        const char *nome;
        void (*proc)(TF_CertificadoInspecao *&);
        // P is the row of the first item and N the number of items on a page. The last item is
        // thus on row P + N - 1, for Telmuro 14 + 10 - 1 = 23, just above its footer on row 24.
        int P, N, colObs, colTexto, notasLinha;
        // The memo expected after the print: the same text in all four cases, line break and outer
        // blanks included, although the layouts merge other text into what they print.
        QString memoDepois;
    };
    const Case cases[] = {
        {"Telmuro", ImprimeGuiaTransitoTelmuro, 14, 10, 6, 12, 24, "  A\r\nB "},
        {"Dorvani", ImprimeGuiaTransitoDorvani, 15, 10, 6, 12, 25, "  A\r\nB "},
        {"DorvaniPara", ImprimeGuiaTransitoDorvaniPara, 15, 14, 4, 10, 30, "  A\r\nB "},
        {"Ulvedra", ImprimeGuiaTransitoUlvedra, 19, 19, 4, 8, 39, "  A\r\nB "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        form->RDprint2->Abrir();
        form->Memo1->SetText("  A\r\nB ");
        Linha modelo;
        modelo.observacao = "CERT";
        abreGuia(linhas(c.N, modelo));   // exactly a page of items: the memo opens page 2
        c.proc(form);
        ASSERT_EQ(paginas2(), 2);
        EXPECT_TRUE(row2(1, c.P + c.N - 1).contains(item(c.N)));
        EXPECT_EQ(cel2(2, c.P, c.colObs), "OBS:");
        // The memo's second line and the order's observation share one printed line. simplified
        // collapses the blanks, so the number of blanks between them is not fixed by this test.
        EXPECT_EQ(row2(2, c.P + 1).simplified(), "B CERT");
        // The label belongs to the first observation line only.
        EXPECT_EQ(cel2(2, c.P + 1, c.colObs), "<none>");
        EXPECT_EQ(row2(2, c.notasLinha).trimmed().left(11), "1001 a 1003");
        EXPECT_EQ(form->Memo1->Text(), c.memoDepois);
    }
}

TEST_F(CompactGuideTest, UlvedraDiversosBillingDateAndFlagsCleared)
{
    exec("insert into mirvo_ven.data_faturamento_empresa values (1, '2026-03-02')");
    // Both conditions for DIVERSOS are set up: more than one record, and rows that differ in
    // consignee as well as destination.
    form->QuantidadeRegistros = 2;
    Linha modelo;
    modelo.lacre = "";
    std::vector<Linha> rows = linhas(2, modelo);
    rows[1].consignatario = "A";
    rows[1].destino = "B";
    abreGuia(rows);
    ImprimeGuiaTransitoUlvedra(form);
    EXPECT_EQ(form->RDprint2->TamanhoQteLPP, Oito);
    EXPECT_EQ(form->RDprint2->TamanhoQteLinhas, 68);
    EXPECT_EQ(cel2(1, 44, 88), "DIVERSOS");
    EXPECT_EQ(cel2(1, 48, 84), "DIVERSOS");
    EXPECT_EQ(fonte(1, 48, 84, form->RDprint2), TFonte(comp20));
    EXPECT_EQ(cel2(1, 50, 84), "<none>");
    EXPECT_EQ(cel2(1, 46, 33), "S.I.F.: 3381");
    // Ulvedra prints the billing date itself, 2 March, whereas Telmuro uses its presence to choose
    // the issue date.
    EXPECT_EQ(cel2(1, 54, 97), "02");
    EXPECT_EQ(cel2(1, 54, 107), "Março");
    EXPECT_EQ(cel2(1, 54, 127), "2026");
    // The layout clears both flags when it ends, so this decision cannot reach the next document.
    EXPECT_FALSE(form->ConsignatarioDestinoDiversos);
    EXPECT_FALSE(form->DiversosVerificado);

    // A company without a billing date prints today.
    form->RDprint2->Abrir();
    // Company 2 has no row in data_faturamento_empresa, so the day comes from the module's clock,
    // 5 March 2026.
    modelo.empresa = 2;
    abreGuia(linhas(1, modelo));
    ImprimeGuiaTransitoUlvedra(form);
    EXPECT_EQ(cel2(1, 54, 97), "05");
}

TEST_F(CompactGuideTest, NimbrelItemQueryFooterAndFill)
{
    notasComposicao();
    // Nimbrel selects its items through key 0, so the orders must be there before the call; no
    // abreGuia is needed, as the layout replaces the query of Q_Relatorio.
    exec("delete from mirvo.clausula_in where chave = 0;"
         "insert into mirvo.clausula_in (chave, numero) values (0, 101), (0, 102)");
    form->Memo1->SetText("AB");
    form->edit_remetente->SetText("REMETENTE EDITADO");
    ImprimeGuiaTransitoNimbrel(form);

    ASSERT_EQ(paginas2(), 1);
    EXPECT_TRUE(form->Q_Relatorio->SQLText().contains("NOTA_INI"));
    // Product 11 once per order.
    EXPECT_EQ(row2(1, 12), linha({{5, "PRODUTO 11"}, {76, "        100,000"}, {96, "     5,00"}, {115, "CX"}}));
    EXPECT_EQ(cel2(1, 13, 5), "PRODUTO 11");
    EXPECT_EQ(cel2(1, 14, 5), QString(126, QLatin1Char('*')));
    // Label and memo take 6 characters and 120 "X" complete the line of 126. Further lines of "X"
    // follow down to row 26, directly above the footer, leaving no free space under the
    // observation.
    EXPECT_EQ(cel2(1, 15, 5), "Obs:AB" + QString(120, QLatin1Char('X')));
    EXPECT_EQ(cel2(1, 16, 5), QString(126, QLatin1Char('X')));
    EXPECT_EQ(cel2(1, 26, 5), QString(126, QLatin1Char('X')));
    EXPECT_EQ(cel2(1, 27, 18), "7001 a 7002");
    EXPECT_EQ(cel2(1, 29, 84), "REMETENTE EDITADO");
    EXPECT_EQ(cel2(1, 31, 28), "CARIMBO OFICIAL");
    EXPECT_EQ(cel2(1, 32, 35), "SIF 1234");
    EXPECT_EQ(cel2(1, 34, 33), "TRUCK BAU REFRIGERADO PLACA: DEF5678");
    EXPECT_EQ(cel2(1, 35, 84), "L-900 / S.I.F 1234");
    EXPECT_EQ(cel2(1, 39, 72), "CAMPO GRANDE");
    EXPECT_EQ(cel2(1, 39, 98), "05");
}

// With company 1 named MORVELU, the sender becomes the name of company 3, and this choice outranks
// even the sender typed on the form.
TEST_F(CompactGuideTest, NimbrelMorveluShipsForCompanyThree)
{
    // The upsert gives company 3 a known name whether or not the row already exists.
    exec("insert into mirvo_fis.empresa (codigo_empresa, razao_social) values (3, 'EMPRESA TRES LTDA')"
         " on conflict (codigo_empresa) do update set razao_social = excluded.razao_social");
    notasComposicao();
    exec("update mirvo_fis.empresa set razao_social = 'MORVELU' where codigo_empresa = 1;"
         "delete from mirvo.clausula_in where chave = 0;"
         "insert into mirvo.clausula_in (chave, numero) values (0, 101)");
    form->edit_remetente->SetText("IGNORADO");
    ImprimeGuiaTransitoNimbrel(form);
    EXPECT_EQ(cel2(1, 29, 84), "EMPRESA TRES LTDA");
    EXPECT_EQ(cel2(1, 32, 86), "FRIGORIFICO NIMBREL LTDA");
    // Empty memo: the '*' line closes the items, no fill.
    EXPECT_EQ(cel2(1, 13, 5), QString(74, QLatin1Char('*')));
    EXPECT_EQ(cel2(1, 14, 5), "<none>");
}

TEST_F(CompactGuideTest, NimbrelNorteTwelveItemsAndTheFilledMemo)
{
    // Twelve items fill rows 11 to 22, so the thirteenth goes to page 2 together with the
    // observation.
    abreGuia(linhas(13));
    ImprimeGuiaTransitoNimbrelNorte(form);
    ASSERT_EQ(paginas2(), 2);
    EXPECT_EQ(cel2(1, 22, 9), item(12));
    EXPECT_EQ(cel2(1, 28, 24), "<none>");   // ESTABELECIMENTO_ORIGEM is empty
    EXPECT_EQ(cel2(2, 11, 9), item(13));
    EXPECT_EQ(cel2(2, 12, 9), QString(74, QLatin1Char('*')));
    QStringList rotulos;
    // All cells of the page are searched because cel2 looks at one position only and would miss a
    // label repeated elsewhere.
    for (const TRDCelula &c : form->RDprint2->Pagina(2).Celulas)
        if (c.Texto == "OBS:")
            rotulos << QStringLiteral("%1/%2").arg(c.Linha).arg(c.Coluna);
    EXPECT_EQ(rotulos, QStringList{"13/9"});
    // The " X" fill is printed, never left in the user's memo.
    EXPECT_EQ(form->Memo1->Text(), QString());
    EXPECT_EQ(cel2(2, 24, 96), "     10,00");
    EXPECT_EQ(cel2(2, 31, 61), "03");
    EXPECT_EQ(cel2(2, 34, 128), "26");
}

TEST_F(CompactGuideTest, SolvaroBeefNewPageAtEveryInvoice)
{
    notasComposicao();
    // The grid selection decides what is printed; the query below confirms that both selected
    // orders were written under key 0.
    form->DBGrid2->SelectRow(0);
    form->DBGrid2->SelectRow(1);
    ImprimeGuiaTransitoSolvaroBeef(form);
    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from mirvo.clausula_in where chave = 0"),
              "101,102");
    ASSERT_EQ(paginas2(), 2);
    EXPECT_EQ(cel2(1, 12, 5), "PRODUTO 11");
    // A block closed by a change of invoice has its footer on row 24, while the last block has it
    // on row 27 with other columns. Hence the different positions for 7001 and 7002.
    EXPECT_EQ(cel2(1, 24, 22), "7001");
    EXPECT_EQ(cel2(1, 24, 76), "        100,000");
    EXPECT_EQ(cel2(1, 30, 86), "L-900");
    // The asterisk line closes only the last block; the first one ends without it.
    EXPECT_EQ(cel2(1, 13, 5), "<none>");
    EXPECT_EQ(cel2(2, 12, 5), "PRODUTO 11");
    EXPECT_EQ(cel2(2, 13, 5), QString(74, QLatin1Char('*')));
    EXPECT_EQ(cel2(2, 27, 18), "7002");
    EXPECT_EQ(cel2(2, 27, 76), "        100,000");
    EXPECT_EQ(cel2(2, 37, 74), "03");
    EXPECT_EQ(cel2(2, 39, 72), "<none>");
    EXPECT_EQ(form->Memo1->Text(), QString());
}

}  // namespace

namespace {

TEST_F(CompactGuideTest, NimbrelObservationAtTheFootOfEveryFullPage)
{
    notasComposicao(15);   // 17 lines: products 11, 21 to 35 of order 101 and 11 of order 102
    exec("delete from mirvo.clausula_in where chave = 0;"
         "insert into mirvo.clausula_in (chave, numero) values (0, 101), (0, 102)");
    form->Memo1->SetText("AB");   // two observation lines: 15 - 2 items a full page
    // The asterisk line and the text line take two of the 15 rows, leaving 13 items on rows 12 to
    // 24: product 11 twice, then 21 to 31. The weight of page 1 is 2 * 100 + 11 * 10 = 310.
    ImprimeGuiaTransitoNimbrel(form);
    ASSERT_EQ(paginas2(), 2);
    EXPECT_EQ(cel2(1, 24, 5), "PRODUTO 31");
    EXPECT_EQ(cel2(1, 25, 5), QString(126, QLatin1Char('*')));
    EXPECT_EQ(cel2(1, 26, 5), "Obs:AB" + QString(120, QLatin1Char('X')));
    EXPECT_EQ(cel2(1, 27, 76), "        310,000");   // 11 of both orders and 21 to 31
    EXPECT_EQ(cel2(2, 12, 5), "PRODUTO 32");
    EXPECT_EQ(cel2(2, 15, 5), "PRODUTO 35");
    EXPECT_EQ(cel2(2, 16, 5), QString(126, QLatin1Char('*')));
    EXPECT_EQ(cel2(2, 17, 5), "Obs:AB" + QString(120, QLatin1Char('X')));
    EXPECT_EQ(cel2(2, 26, 5), QString(126, QLatin1Char('X')));
    // Four items of 10 are left for page 2, so its total excludes what page 1 has already shown.
    EXPECT_EQ(cel2(2, 27, 76), "         40,000");
}

TEST_F(CompactGuideTest, TransferEditsAndTheDesignedWidth)
{
    // Telmuro takes a ticked transfer edit only when it holds text; Dorvani whenever ticked.
    form->CheckBox2->SetChecked(true);
    // Only the sender is filled in; the other transfer edits stay empty, which is where the two
    // layouts part.
    form->edtRemetente->SetText("REMETENTE TRANSF");
    abreGuia(linhas(1));
    ImprimeGuiaTransitoTelmuro(form);
    EXPECT_EQ(cel2(1, 28, 25), "TELMURO - S.I.F.: 2146");
    EXPECT_EQ(cel2(1, 27, 90), "REMETENTE TRANSF");
    EXPECT_EQ(cel2(1, 27, 31), "CAMPO GRANDE");

    form->RDprint2->Abrir();
    abreGuia(linhas(1));
    ImprimeGuiaTransitoDorvani(form);
    EXPECT_EQ(cel2(1, 28, 25), "");
    EXPECT_EQ(cel2(1, 29, 35), "");
    EXPECT_EQ(cel2(1, 35, 54), "");
    EXPECT_EQ(cel2(1, 27, 90), "REMETENTE TRANSF");

    // With printer B as the form designs it (92 columns) the first cell beyond ends the print
    // with its message.
    form->CheckBox2->SetChecked(false);
    // The unit column of the first item row, 110 on row 15, is the first to exceed 92 columns,
    // hence the position in the message.
    form->RDprint2->TamanhoQteColunas = 92;
    form->RDprint2->Abrir();
    abreGuia(linhas(1));
    try {
        ImprimeGuiaTransitoDorvani(form);
        ADD_FAILURE() << "the print went on";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message, QStringLiteral("A impressão não cabe na página: Erro #09 - (POSIÇÃO INVÁLIDA) Linha 15, Coluna 110"));
    }
    // The error handler must be gone from the printer even though the print ended with an
    // exception.
    EXPECT_FALSE(form->RDprint2->OnErro);
}

}  // namespace

namespace {

TEST_F(CompactGuideTest, SolvaroBeefEachInvoiceBlockHasItsOwnConsigneeAndDestination)
{
    notasComposicao();
    // Invoice 502, number 7002, gets a customer of its own. With one customer for both invoices, a
    // block that read the wrong row would still print the right names.
    exec("insert into mirvo_fin.cliente (codigo_cliente, razao_social, cidade, uf) values (2, 'ATACADO BETA', 'CUIABA', 'MT');"
         "update mirvo_mat.nota_saida set codigo_cliente = 2 where sequencial_nota_saida = 502");
    form->DBGrid2->SelectRow(0);
    form->DBGrid2->SelectRow(1);
    // The first block is written when the cursor already stands on invoice 7002, so its consignee
    // and destination must be kept from the earlier rows and not read from the current one.
    ImprimeGuiaTransitoSolvaroBeef(form);
    ASSERT_EQ(paginas2(), 2);
    // The block of invoice 7001, printed when the rows reach invoice 7002.
    EXPECT_EQ(cel2(1, 24, 22), "7001");
    EXPECT_EQ(cel2(1, 27, 86), "SUPERMERCADO ALFA LTDA");
    EXPECT_EQ(cel2(1, 29, 86), "DOURADOS - MS");
    // The last block: invoice 7002's customer.
    EXPECT_EQ(cel2(2, 27, 18), "7002");
    EXPECT_EQ(cel2(2, 31, 84), "ATACADO BETA");
    EXPECT_EQ(cel2(2, 34, 84), "CUIABA - MT");
}

TEST_F(CompactGuideTest, SolvaroBeefObservationNeverRunsIntoTheFooter)
{
    // Product 11 and products 21 to 33 occupy rows 12 to 25, which leaves no row for the
    // observation on this page; it has to open page 2.
    notasComposicao(13);   // invoice 7001: fourteen rows, down to row 25
    // Key 0 is emptied so that the selected grid row alone determines the orders.
    exec("delete from mirvo.clausula_in where chave = 0");
    form->DBGrid2->SelectRow(0);
    form->Memo1->SetText("ATENCAO");
    ImprimeGuiaTransitoSolvaroBeef(form);
    ASSERT_EQ(paginas2(), 2);
    EXPECT_EQ(cel2(1, 25, 5), "PRODUTO 33");
    for (int r = 26; r <= 40; ++r)
        for (const TRDCelula &c : form->RDprint2->Pagina(1).Celulas)
            if (c.Linha == r) {
                EXPECT_FALSE(c.Texto.contains("OBS") || c.Texto.contains("ATENCAO")) << r << "/" << c.Coluna;
            }
    EXPECT_EQ(cel2(2, 12, 5), "OBS:");
    EXPECT_TRUE(cel2(2, 12, 9).startsWith("ATENCAO"));
    EXPECT_EQ(cel2(2, 27, 76), "          0,000");   // the observation page's own totals
    EXPECT_EQ(form->Memo1->Text(), "ATENCAO");
}

TEST_F(CompactGuideTest, TelmuroGivesTheMemoBackAfterAFailure)
{
    form->Memo1->SetText("  A\r\nB ");
    const QString memo = form->Memo1->Text();
    Linha modelo;
    // An order observation gives the layout something to merge with the memo, so a memo left
    // changed by the failed print would differ from the saved text.
    modelo.observacao = "CERT";
    abreGuia(linhas(1, modelo));
    TQuery *q = form->Q_Relatorio;
    const QString sql = q->SQLText();
    q->Close();
    q->SetSQLText("select x.consignatario, x.destino, x.observacao_certificado, x.codigo_empresa, x.data_emissao,"
                  " x.descricao from (" + sql + ") x");   // no PESO: the item row fails
    q->Open();
    EXPECT_ANY_THROW(ImprimeGuiaTransitoTelmuro(form));
    EXPECT_EQ(form->Memo1->Text(), memo);
}

}  // namespace
