// Compact certificate layouts through the text renderer: Nimbrel, NimbrelNorte and Solvaro on
// RDprint2 (the last two on the composition of each invoice), Dorvani, DorvaniPara and Trelbo.
#include "cert_fixture.h"

#include <certificates/CertificadoCompacto.h>

using namespace certtest;

namespace {

// Layouts here write to one of two printers: Dorvani and Trelbo to RDprint1, the others to
// RDprint2. The inherited row() and pagina() read RDprint1 unless told otherwise, so a test of an
// RDprint2 layout has to go through row2() and paginas2(), or it would look at an untouched page.
class CompactTest : public CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        // The host gives the printer objects the columns these layouts write.
        form->RDprint2->TamanhoQteColunas = 136;
        form->RDprint1->TamanhoQteColunas = 136;
        // Opens the orders without an observation text. A test that needs one calls abrePedidos
        // again with the text before it prints.
        abrePedidos();
    }
    QString row2(int pagina, int linha) { return row(pagina, linha, form->RDprint2); }
    int paginas2() { return form->RDprint2->QuantidadePaginas(); }
    // Both printers start over with one empty page, so page counts and cells of the previous print
    // don't leak into the next. Memo1, the edits and CheckBox2 keep their values; a test that
    // prints twice has to reset those itself.
    void novoJob()
    {
        form->RDprint1->Abrir();
        form->RDprint2->Abrir();
    }
};

// The separator between the items and the observation. Nimbrel puts it at column 9, Dorvani at 6
// and DorvaniPara at 4; Solvaro and Trelbo use lines of other lengths.
const QString estrelas73 = QString(73, QLatin1Char('*'));

// Compares the whole page, not chosen rows, so a stray cell anywhere fails the test. The totals
// follow from two equal items: 2 x 1.234,500 = 2.469,000 and 2 x 10,00 = 20,00.
TEST_F(CompactTest, NimbrelPageIsExact)
{
    form->Memo1->SetText("MANTER REFRIGERADO");
    abreRelatorio(linhas(2));
    ImprimeCertificadoSanitarioNimbrel(form);

    QStringList esperado;
    for (int r = 1; r <= 50; ++r)
        esperado << QString();
    // Rows and columns are counted from 1 as on the printer, while the list counts from 0, hence r
    // - 1. A row that is never put stays an empty string and must be empty in print.
    auto put = [&](int r, std::initializer_list<std::pair<int, QString>> c) { esperado[r - 1] = linha(c); };
    put(11, {{9, "ITEM 1"}, {76, "      1.234,500"}, {97, "     10,00"}, {110, "CAIXAS"}});
    put(12, {{9, "ITEM 2"}, {76, "      1.234,500"}, {97, "     10,00"}, {110, "CAIXAS"}});
    put(13, {{9, estrelas73}});
    put(14, {{9, "MANTER REFRIGERADO"}});
    put(24, {{22, "1001 a 1003"}, {52, "1"}, {76, "      2.469,000"}, {97, "     20,00"}, {116, "0 GRAUS"}});
    put(26, {{86, "FRIGORIFICO QUENARI"}});
    put(27, {{86, "SUPERMERCADO ALFA LTDA"}});
    put(28, {{86, "TRANSPORTES RIO"}});
    put(29, {{29, "CARRETA PLACA: ABC1234"}, {86, "DOURADOS - MS"}});
    put(30, {{30, "14:30:00"}, {86, "L-778"}});
    put(31, {{61, "03"}});
    // The date is the test clock's today, 5 March, and not the issue date of 10 February that
    // Dorvani prints.
    put(34, {{76, "05"}, {86, "Março"}, {126, "26"}});
    ASSERT_EQ(paginas2(), 1);
    EXPECT_EQ(pagina(1, form->RDprint2), esperado);
    for (const TRDCelula &c : form->RDprint2->Pagina(1).Celulas) {
        // The '*' line and the date row are the two rows in the normal font; a cell in another row
        // must be comp17.
        const bool normalCell = c.Linha == 34 || c.Linha == 13;
        EXPECT_EQ(c.Fonte, normalCell ? TFonte(normal) : TFonte(comp17)) << c.Linha << "/" << c.Coluna;
    }
    EXPECT_TRUE(form->RDprint1->Pagina(1).Celulas.empty());
}

// The item area is rows 11 to 22, so 12 items fill a page. An observation that finds no room moves
// to row 11 of a new page, and the '*' line is dropped when the last item already stands on row
// 22. With 11 items the '*' line still fits on row 22 and the text alone moves on.
TEST_F(CompactTest, NimbrelPaging)
{
    struct Case {
        const char *nome;
        int itens;
        QString memo;
        int paginas;
        int continua;          // row of "CONTINUA..." on page 1, 0 = none
        int estrelas;          // page and row of the '*' line, 0 = none
        // Row and page stand in the opposite order to obsPagina and obsLinha: the 12, 2 of the
        // 13-item case means row 12 of page 2.
        int estrelasPagina;
        int obsPagina, obsLinha;   // where the first observation line stands, 0 = none
    };
    // The letters change at the slice width of 126, so the first observation line must be pure 'A'
    // and a wrong cut would show a 'B' or a missing 'A'.
    const QString memo200 = QString(126, 'A') + QString(74, 'B');
    // The last case shows that a memo of one blank still counts as text when the page break is
    // decided: a second page comes out although no observation line is printed on it.
    const Case cases[] = {
        {"12 items, no memo", 12, "", 1, 0, 0, 0, 0, 0},
        {"12 items, one-line memo", 12, "VER NOTA", 2, 22, 0, 0, 2, 11},
        {"13 items", 13, "", 2, 22, 12, 2, 0, 0},
        {"11 items, 200-character memo", 11, memo200, 2, 21, 22, 1, 2, 11},
        {"12 items, a blank memo line", 12, " ", 2, 22, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        novoJob();
        form->Memo1->SetText(c.memo);
        abreRelatorio(linhas(c.itens));
        ImprimeCertificadoSanitarioNimbrel(form);
        ASSERT_EQ(paginas2(), c.paginas);
        for (int p = 1; p <= c.paginas; ++p) {
            for (int r = 11; r <= 23; ++r) {
                const bool continua = p == 1 && r == c.continua;
                // Comparing two booleans checks both ways: the marker must stand on its row and
                // must be absent from the other rows of the range. The same holds for the '*' line
                // below.
                EXPECT_EQ(row2(p, r).mid(123) == "CONTINUA...", continua) << p << "/" << r;
                const bool estrela = p == c.estrelasPagina && r == c.estrelas;
                EXPECT_EQ(row2(p, r) == linha({{9, estrelas73}}), estrela) << p << "/" << r;
            }
            EXPECT_FALSE(row2(p, 24).isEmpty());   // every page closes with its block
        }
        if (c.obsPagina) {
            EXPECT_EQ(row2(c.obsPagina, c.obsLinha), linha({{9, c.memo.trimmed().left(126)}}));
        }
    }
    // The 13-item case: page 2's totals are those of its one item.
    novoJob();
    // The last case of the table left a blank in the memo, which would count as text here.
    form->Memo1->SetText("");
    abreRelatorio(linhas(13));
    ImprimeCertificadoSanitarioNimbrel(form);
    // Page 1 sums its own 12 items, 12 x 1.234,500 = 14.814,000. The 15 characters from index 75
    // are columns 76 to 90.
    EXPECT_EQ(row2(1, 24).mid(75, 15), QString("     14.814,000"));
    EXPECT_EQ(row2(2, 24).mid(75, 15), QString("      1.234,500"));
}

// The observation is cut into slices of 126 characters, at most three in these cases. A text of a
// single character is not printed at all, yet a single character left over for the third slice is:
// 253 = 126 + 126 + 1 gives three lines.
TEST_F(CompactTest, ThreeSliceObservation)
{
    struct Case {
        QString memo;
        QStringList linhas;
    };
    const QString a126 = QString(126, 'a');
    const Case cases[] = {
        {"x", {}},
        {QString(126, 'a'), {a126}},
        {a126 + "b", {a126, "b"}},
        {a126 + a126 + "c", {a126, a126, "c"}},          // 253: printed whole
        {a126 + a126 + "cd", {a126, a126, "cd"}},
        {"  " + QString(127, 'a'), {QString(124, 'a'), "aaa"}},   // slices count the blanks
    };
    for (const Case &c : cases) {
        novoJob();
        form->Memo1->SetText(c.memo);
        abreRelatorio(linhas(1));
        ImprimeCertificadoSanitarioNimbrel(form);
        QStringList impressas;
        // One item on row 11 and the '*' line on row 12 leave rows 13 to 15 for the three slices.
        // mid(8) drops the margin before column 9.
        for (int r = 13; r <= 15; ++r)
            if (!row2(1, r).isEmpty())
                impressas << row2(1, r).mid(8);
        EXPECT_EQ(impressas, c.linhas) << c.memo.size();
    }
}

// A sender that is exactly "MORVELU" is replaced by the registered name of company 3, and the
// shipper on row 28 changes with it. Other capitals or a trailing blank break the match. The
// transfer split of CheckBox2 wins over this rule and takes both names from the edits.
TEST_F(CompactTest, NimbrelSenderRules)
{
    exec("update mirvo_fis.empresa set razao_social = 'MORVELU ALIMENTOS S/A' where codigo_empresa = 3");
    struct Case {
        QString remetente;
        bool desdobramento;
        QString linha26, linha28;
    };
    const Case cases[] = {
        {"MORVELU", false, "MORVELU ALIMENTOS S/A", "FRIGORIFICO NIMBREL LTDA"},
        {"Morvelu", false, "Morvelu", "TRANSPORTES RIO"},
        {"MORVELU ", false, "MORVELU", "TRANSPORTES RIO"},
        {"MORVELU", true, "REM DESDOBRADO", "EMB DESDOBRADO"},
    };
    // Filled for every case, so the first three also prove that the edits are ignored while
    // CheckBox2 is off.
    form->edtRemetente->SetText("REM DESDOBRADO");
    form->edtEmbarcador->SetText("EMB DESDOBRADO");
    for (const Case &c : cases) {
        novoJob();
        form->CheckBox2->SetChecked(c.desdobramento);
        Linha l;
        l.remetente = c.remetente;
        abreRelatorio({l});
        ImprimeCertificadoSanitarioNimbrel(form);
        EXPECT_EQ(row2(1, 26), linha({{86, c.linha26}})) << c.remetente.toStdString();
        EXPECT_EQ(row2(1, 28), linha({{86, c.linha28}})) << c.remetente.toStdString();
    }
    // No company 3: the sender is empty.
    exec("delete from mirvo_fis.empresa where codigo_empresa = 3");
    novoJob();
    // The last case left the split on; row 26 would then show the edit's text instead of the
    // result of the missing company.
    form->CheckBox2->SetChecked(false);
    Linha l;
    l.remetente = "MORVELU";
    abreRelatorio({l});
    ImprimeCertificadoSanitarioNimbrel(form);
    EXPECT_EQ(row2(1, 26), QString());
}

// Norte works from the rows selected in DBGrid2: it writes their order numbers to clausula_in
// under key 0, then prints a certificate for each invoice found. The test checks the list, the
// restored cursor, the split by composition and the separate totals.
TEST_F(CompactTest, NimbrelNorteListsTheSelectedOrdersAndPrintsOneCertificatePerInvoice)
{
    notasComposicao();
    exec("insert into mirvo.clausula_in (chave, numero) values (0, 104)");   // replaced by the selection
    // The last two values are the quantity factor and the weight percentage. With a weight of 100
    // and a quantity of 5, DIANTEIRO gets 60,000 and keeps 5,00 because its factor is 0, while
    // TRASEIRO gets 40,000 and 5 x 2 = 10,00.
    exec("insert into mirvo_ven.composicao_certificado values (11, 'DIANTEIRO', 0, 60), (11, 'TRASEIRO', 2, 40)");
    form->DBGrid2->SelectRow(0);
    form->DBGrid2->SelectRow(1);
    // The cursor is parked on a row outside the selection, so the check further down shows that
    // the print puts it back after walking the orders.
    form->Q_Pedidos->SetRecNo(3);
    ImprimeCertificadoSanitarioNimbrelNorte(form);

    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from mirvo.clausula_in where chave = 0"),
              "101,102");
    EXPECT_EQ(form->Q_Pedidos->RecNo(), 3);
    ASSERT_EQ(paginas2(), 2);
    // Invoice 7001: the product split into its two components (weight share, quantity factor).
    EXPECT_EQ(row2(1, 11), linha({{9, "DIANTEIRO"}, {76, "         60,000"}, {97, "      5,00"}, {110, "CX"}}));
    EXPECT_EQ(row2(1, 12), linha({{9, "TRASEIRO"}, {76, "         40,000"}, {97, "     10,00"}, {110, "CX"}}));
    EXPECT_EQ(row2(1, 13), QString());   // the '*' line ends the document only
    EXPECT_EQ(row2(2, 13), linha({{9, estrelas73}}));
    // The totals are those of the two components, 60 + 40 and 5 + 10. The quantity total starts at
    // column 96, one to the left of the item quantities.
    EXPECT_EQ(row2(1, 24), linha({{22, "7001"}, {52, "1"}, {76, "        100,000"}, {96, "     15,00"}, {116, "0 GRAUS"}}));
    EXPECT_EQ(row2(1, 26), linha({{86, "FRIGORIFICO BOM CORTE LTDA"}}));
    EXPECT_EQ(row2(1, 28), linha({{86, "FRIGORIFICO QUENARI S/A"}}));
    EXPECT_EQ(row2(1, 29), linha({{29, "TRUCK BAU REFRIGERADO PLACA: DEF5678"}, {86, "DOURADOS - MS"}}));
    // Row 12 is the last item row of the first page. A new page for the next invoice starts a new
    // certificate, so it must not be announced as a continuation.
    EXPECT_FALSE(row2(1, 12).contains("CONTINUA"));
    // Invoice 7002 on its own page with its own totals.
    EXPECT_EQ(row2(2, 24).left(25), linha({{22, "7002"}}));
    EXPECT_EQ(row2(2, 24).mid(75, 15), QString("        100,000"));

    // No order selected: no product row, so the message and nothing printed (a closing block
    // alone would be a blank certificate reported as printed).
    novoJob();
    form->DBGrid2->ClearSelection();
    EXPECT_THROW(ImprimeCertificadoSanitarioNimbrelNorte(form), EAbort);
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Não há produtos para imprimir!"});
    ASSERT_EQ(paginas2(), 1);
    EXPECT_TRUE(form->RDprint2->Pagina(1).Celulas.empty());
}

// When a page breaks, Solvaro repeats the whole observation at its foot. Three lines on rows 20 to
// 22 leave rows 11 to 19 for items, so 20 items spread as 9 + 9 + 2. On the last page the text
// follows the items and lines of 'X' fill the area down to row 22.
TEST_F(CompactTest, SolvaroObservationBlocks)
{
    notasComposicao(19);   // invoice 7001: 20 items
    // Solvaro prints the orders that clausula_in holds under key 0, so the list is emptied first
    // and order 101 alone gives a single certificate.
    exec("delete from mirvo.clausula_in where chave = 0; insert into mirvo.clausula_in (chave, numero) values (0, 101)");
    exec("update mirvo_ven.pedido set observacao_certificado = 'LOTE 55' where sequencial_pedido = 101");
    form->Memo1->SetText(QString(200, 'M'));   // with "Obs:" and the order's text: 3 lines
    form->edit_data_emissao->SetDate(QDate(2026, 2, 20));
    ImprimeCertificadoSanitarioSolvaro(form);

    // The text opens with a full line of '*', so the slices are 126 '*', then "Obs:" with 122 'M',
    // then the rest. The total is 126 + 4 + 200 + 8 = 338 characters; 338 - 252 = 86 remain for
    // the third line, which is padded with 40 'X'.
    const QString obs = QString(126, '*') + "Obs:" + QString(200, 'M') + " LOTE 55";
    const QString linha3 = obs.mid(252) + QString(126 - obs.mid(252).size(), 'X');
    ASSERT_EQ(paginas2(), 3);
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(row2(p, 19).startsWith(linha({{9, "PRODUTO"}})));
        EXPECT_EQ(row2(p, 20), linha({{9, obs.left(126)}}));
        EXPECT_EQ(row2(p, 21), linha({{9, obs.mid(126, 126)}}));
        EXPECT_EQ(row2(p, 22), linha({{9, linha3}}));
        EXPECT_EQ(row2(p, 23), linha({{124, "CONTINUA..."}}));
    }
    EXPECT_TRUE(row2(3, 12).startsWith(linha({{9, "PRODUTO"}})));
    EXPECT_EQ(row2(3, 13), linha({{9, obs.left(126)}}));
    EXPECT_EQ(row2(3, 16), linha({{9, QString(126, 'X')}}));
    EXPECT_EQ(row2(3, 22), linha({{9, QString(126, 'X')}}));
    EXPECT_EQ(row2(3, 23), QString());
    EXPECT_EQ(row2(3, 34), linha({{76, "20"}, {86, "Fevereiro"}, {126, "26"}}));
    // The issue date left empty: the server's date.
    novoJob();
    form->edit_data_emissao->Clear();
    form->Memo1->SetText("");
    exec("update mirvo_ven.pedido set observacao_certificado = null");
    exec("set mirvo.clock_offset = '-40 days'");
    ImprimeCertificadoSanitarioSolvaro(form);
    // The expected day is read back from the database's sysdate() instead of being written out, so
    // the check doesn't depend on the offset chosen above.
    const QDate servidor = QDate::fromString(QString::fromStdString(scalar("select to_char(sysdate(), 'YYYY-MM-DD')")), "yyyy-MM-dd");
    // Two pages are enough now: without an observation a page takes 12 items, which leaves 8 for
    // rows 11 to 18 of page 2.
    EXPECT_EQ(row2(2, 34).mid(75, 2), servidor.toString("dd"));
    // No observation: a line of 126 '*' after the last item of a page that is not full.
    EXPECT_EQ(row2(2, 19), linha({{9, QString(126, '*')}}));
}

// A typed consignee wins over the invoice's customer; with the edit empty each certificate names
// its own.
TEST_F(CompactTest, SolvaroConsigneeEditAndOneCertificatePerCustomer)
{
    notasComposicao();
    exec("delete from mirvo.clausula_in where chave = 0; insert into mirvo.clausula_in (chave, numero) values (0, 101)");
    form->edit_consignatario->SetText("CONSIGNATARIO DIGITADO");
    ImprimeCertificadoSanitarioSolvaro(form);
    EXPECT_EQ(row2(1, 27), linha({{86, "CONSIGNATARIO DIGITADO"}}));

    // Two invoices to two customers in two cities: each certificate is one invoice's, with its
    // own consignee and destination, never "DIVERSOS" (nor what an earlier print decided).
    exec("insert into mirvo_fin.cliente (codigo_cliente, razao_social, cidade, uf) values (2, 'ATACADO BETA', 'CUIABA', 'MT');"
         "update mirvo_mat.nota_saida set codigo_cliente = 2 where sequencial_nota_saida = 502;"
         "insert into mirvo.clausula_in (chave, numero) values (0, 102)");
    novoJob();
    form->edit_consignatario->SetText("");
    // These three fields are left as if an earlier print had found differing rows. Solvaro has to
    // ignore them, or both certificates would read "DIVERSOS".
    form->QuantidadeRegistros = 2;
    form->DiversosVerificado = true;
    form->ConsignatarioDestinoDiversos = true;
    ImprimeCertificadoSanitarioSolvaro(form);
    ASSERT_EQ(form->RDprint2->QuantidadePaginas(), 2);
    EXPECT_EQ(row2(1, 27), linha({{86, "SUPERMERCADO ALFA LTDA"}}));
    EXPECT_EQ(row2(1, 29), linha({{29, "TRUCK BAU REFRIGERADO PLACA: DEF5678"}, {86, "DOURADOS - MS"}}));
    EXPECT_EQ(row2(2, 27), linha({{86, "ATACADO BETA"}}));
    EXPECT_EQ(row2(2, 29), linha({{29, "TRUCK BAU REFRIGERADO PLACA: DEF5678"}, {86, "CUIABA - MT"}}));
}

// A Dorvani page holds 10 items, on rows 15 to 24. The observation is 116 + 1 + 10 = 127
// characters, one more than a line takes, so its last letter stands alone on the next row.
TEST_F(CompactTest, DorvaniPagingTotalsAndObservation)
{
    abrePedidos("PEDIDO OBS");
    form->Memo1->SetText(QString(116, 'D'));   // with the blank and the order's text: 127
    abreRelatorio(linhas(12));
    ImprimeCertificadoSanitarioDorvani(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    // First page: the block without totals, "CONTINUA..." on the last item row.
    EXPECT_EQ(row(1, 24), linha({{6, "ITEM 10"}, {68, "      1.234,500"}, {92, "     10,00"}, {110, "CAIXAS"}, {124, "CONTINUA..."}}));
    EXPECT_EQ(row(1, 25), linha({{22, "1001 a 1003"}, {52, "1"}}));
    EXPECT_EQ(row(1, 27), linha({{90, "1234 - FRIGORIFICO QUENARI"}}));
    EXPECT_EQ(row(1, 28), linha({{28, "QUENARI - S.I.F.: 1234"}, {90, "SUPERMERCADO ALFA LTDA"}}));
    EXPECT_EQ(row(1, 29), linha({{90, "1234 - FRIGORIFICO QUENARI"}}));
    EXPECT_EQ(row(1, 30), linha({{52, "ABC1234"}, {90, "DOURADOS - MS"}}));
    EXPECT_EQ(row(1, 31), linha({{35, "14:30:00"}, {90, "L-778"}}));
    EXPECT_EQ(row(1, 33), linha({{71, "03"}}));
    EXPECT_EQ(row(1, 35), linha({{54, "CAMPO GRANDE"}, {92, "10"}, {102, "Fevereiro"}, {132, "26"}}));
    // Last page: items 11 and 12, the '*' line, two observation lines, the temperature line.
    EXPECT_EQ(row(2, 17), linha({{6, estrelas73}}));
    EXPECT_EQ(row(2, 18), linha({{6, QString(116, 'D') + " PEDIDO OB"}}));
    EXPECT_EQ(row(2, 19), linha({{6, "S"}}));
    EXPECT_EQ(row(2, 20), linha({{6, "Temp.: 0 GRAUS"}}));
    // The totals here are those of items 11 and 12, 2 x 1.234,500, not of the twelve.
    EXPECT_EQ(row(2, 25), linha({{22, "1001 a 1003"}, {52, "1"}, {68, "      2.469,000"}, {92, "     20,00"}}));
}

// The length that counts is that of the joined text. "A" alone is one character and is skipped, so
// the temperature line moves up to row 17; "A B" has three and is printed there.
TEST_F(CompactTest, DorvaniOneLetterObservations)
{
    struct Case {
        QString memo, pedido, linha;
    };
    for (const Case &c : {Case{"A", "", ""}, Case{"A", "B", "A B"}}) {
        novoJob();
        abrePedidos(c.pedido);
        form->Memo1->SetText(c.memo);
        abreRelatorio(linhas(1));
        ImprimeCertificadoSanitarioDorvani(form);
        EXPECT_EQ(row(1, 16), linha({{6, estrelas73}}));
        EXPECT_EQ(row(1, 17), c.linha.isEmpty() ? linha({{6, "Temp.: 0 GRAUS"}}) : linha({{6, c.linha}}));
    }
}

TEST_F(CompactTest, DorvaniParaThreeLinesAndTotalsOnEveryPage)
{
    // A font size other than the layout's own, so that S17cpp after the print proves the layout
    // sets it.
    form->RDprint2->FonteTamanhoPadrao = S10cpp;
    abrePedidos();
    form->Memo1->SetText(QString(254, 'P'));
    form->CheckBox2->SetChecked(false);
    // A DorvaniPara page holds 14 items, on rows 15 to 28, so 16 items leave two for page 2. The
    // totals are 14 x 1.234,500 = 17.283,000 and 2 x 1.234,500 = 2.469,000.
    abreRelatorio(linhas(16));
    ImprimeCertificadoSanitarioDorvaniPara(form);
    EXPECT_EQ(form->RDprint2->FonteTamanhoPadrao, S17cpp);
    ASSERT_EQ(paginas2(), 2);
    EXPECT_EQ(row2(1, 28).mid(121), QString("CONTINUA..."));
    EXPECT_EQ(row2(1, 30).mid(65, 15), QString("     17.283,000"));
    EXPECT_EQ(row2(2, 30).mid(65, 15), QString("      2.469,000"));
    EXPECT_EQ(row2(2, 17), linha({{4, estrelas73}}));
    // The 254 characters make slices of 126, 126 and 2, on rows 18 to 20 below the '*' line.
    EXPECT_EQ(row2(2, 20), linha({{4, "PP"}}));
    EXPECT_EQ(row2(2, 21), linha({{4, "0 GRAUS"}}));
    EXPECT_EQ(row2(2, 22), linha({{4, "Temp.: 0 GRAUS"}}));
    EXPECT_EQ(row2(2, 40), linha({{75, "10"}, {98, "Fevereiro"}, {125, "2026"}}));
}

TEST_F(CompactTest, BlockDeviationsOfDorvaniAndDorvaniPara)
{
    // DorvaniPara: a page break right before the third observation line prints the firm's
    // inspection number and the company's name as the shipper.
    abrePedidos();
    form->Memo1->SetText(QString(300, 'P'));
    // Eleven items end on row 25, the '*' line takes row 26 and two slices take rows 27 and 28.
    // The page is full there, so the third slice, 300 - 252 = 48 characters, opens page 2.
    abreRelatorio(linhas(11));
    ImprimeCertificadoSanitarioDorvaniPara(form);
    ASSERT_EQ(paginas2(), 2);
    EXPECT_EQ(row2(1, 26), linha({{4, estrelas73}}));
    EXPECT_EQ(row2(1, 28), linha({{4, QString(126, 'P')}}));
    EXPECT_EQ(row2(1, 25).mid(121), QString("CONTINUA..."));   // on the last item row
    EXPECT_EQ(row2(1, 34).mid(87), QString("1234 - FRIGORIFICO QUENARI S/A"));
    EXPECT_EQ(row2(2, 15), linha({{4, QString(48, 'P')}}));
    EXPECT_EQ(row2(2, 34).mid(87), QString("1234 - FRIGORIFICO QUENARI"));

    // Dorvani with the transfer split: only the block of a page break in the item loop takes the
    // boarding point from its edit.
    novoJob();
    form->Memo1->SetText("");
    form->CheckBox2->SetChecked(true);
    form->edtPontoEmbarque->SetText("PORTO SECO DE CORUMBA DO SUL");
    form->edtMarca->SetText("MARCA D");
    // One item more than a Dorvani page holds, so the break falls inside the item loop. With the
    // memo empty, no observation can cause it.
    abreRelatorio(linhas(11));
    ImprimeCertificadoSanitarioDorvani(form);
    ASSERT_EQ(form->RDprint1->QuantidadePaginas(), 2);
    EXPECT_EQ(row(1, 35).mid(53, 21), QString("PORTO SECO DE CORUMBA"));
    EXPECT_EQ(row(2, 35).mid(53, 12), QString("CAMPO GRANDE"));
    EXPECT_EQ(row(2, 28), linha({{28, "MARCA D"}, {90, "SUPERMERCADO ALFA LTDA"}}));
}

// Trelbo sets its own page size and font, so the widths set up by the fixture don't matter. The
// order's 174 characters are cut at 86 here: 86 + 86 + 2, on rows 14 to 16.
TEST_F(CompactTest, TrelboGeometryCellsAndBillingDate)
{
    exec("insert into mirvo_ven.data_faturamento_empresa values (1, '2026-01-31')");
    form->edVias->SetValue(2);
    abrePedidos(QString(174, 'T'));
    abreRelatorio(linhas(1));
    ImprimeCertificadoSanitarioTrelbo(form);
    EXPECT_EQ(form->RDprint1->TamanhoQteLinhas, 44);
    EXPECT_EQ(form->RDprint1->TamanhoQteColunas, 94);
    EXPECT_EQ(form->RDprint1->FonteTamanhoPadrao, S10cpp);
    EXPECT_EQ(row(1, 12), linha({{4, "ITEM 1"}, {55, " 1.234,500"}, {66, "  10,00"}, {78, "CAIXAS"}}));
    EXPECT_EQ(row(1, 13), linha({{3, QString(90, '*')}}));
    EXPECT_EQ(row(1, 14), linha({{4, QString(86, 'T')}}));
    EXPECT_EQ(row(1, 16), linha({{4, "TT"}}));
    EXPECT_EQ(row(1, 24), linha({{12, "1001 a 1003"}, {45, "1"}, {75, "0 GRAUS"}}));
    EXPECT_EQ(row(1, 27), linha({{17, "TRELBO - SIF 1234"}}));
    EXPECT_EQ(row(1, 28), linha({{23, "TRELBO"}, {56, "FRIGORIFICO QUENARI S/A"}}));
    // The 2 put in edVias is printed as a number with two decimals.
    EXPECT_EQ(row(1, 32), linha({{55, "2,00"}}));
    // The billing date of the company, 31 January, is used instead of the issue date.
    EXPECT_EQ(row(1, 34), linha({{47, "CAMPO GRANDE"}, {66, "31"}, {71, "Janeiro"}, {89, "26"}}));
    // No billing date for the company: today.
    novoJob();
    exec("delete from mirvo_ven.data_faturamento_empresa");
    ImprimeCertificadoSanitarioTrelbo(form);
    EXPECT_EQ(row(1, 34), linha({{47, "CAMPO GRANDE"}, {66, "05"}, {71, "Março"}, {89, "26"}}));
}

// The orders carry an observation, yet text without an item row is not enough to print: the
// message appears and the print aborts before the first cell is written.
TEST_F(CompactTest, NoItemRowsShowTheMessageAndPrintNothing)
{
    abrePedidos("SEM ITENS");
    abreRelatorio({});
    EXPECT_THROW(ImprimeCertificadoSanitarioDorvaniPara(form), EAbort);
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Não há produtos para imprimir!"});
    EXPECT_TRUE(form->RDprint2->Pagina(1).Celulas.empty());
}

}  // namespace
