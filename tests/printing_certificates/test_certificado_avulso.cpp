// Standalone certificate and guide from the typed items and header edits of the standalone form.
#include "cert_fixture.h"

#include <certificates/CertificadoAvulso.h>

using namespace certtest;

namespace {

// Adds a second form with its own printer to the base fixture. A test calls itens first, then sets
// the observation if it needs one, prints, and reads the result through r and paginas, which look
// at this form's printer and not at the base form's.
class StandaloneTest : public CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        avulso = new TF_CertificadoInspecaoAvulsa(nullptr);
        // The widest rows checked here end at column 134: 126 characters starting at column 9.
        avulso->RDprint1->TamanhoQteColunas = 140;
        avulso->Edit2->SetText("SUPERMERCADO ALFA");
        avulso->Edit3->SetText("PLACA: ABC1234");
        avulso->Edit4->SetText("DOURADOS - MS");
        avulso->Edit6->SetText("L-12");
        avulso->Edit8->SetText("5001");
        avulso->Edit12->SetText("CAMPO GRANDE");
        avulso->Edit13->SetText("FRIGORIFICO SOLVARO");
        avulso->Edit14->SetText("SIF 4321");
        avulso->Edit15->SetText("TRANSPORTES RIO");
        avulso->Q_Empresa->SetSQLText("select 'CAMPO GRANDE - MS'::varchar as descricao_cidade");
        avulso->Q_Empresa->Open();
        // Only sets the text; itens opens the query once the rows are in the table.
        avulso->Q_Certificado_Avulsa->SetSQLText(
            "select descricao, peso, volume, natureza from mirvo_ven.temp_certificado_avulsa order by descricao");
        avulso->RDprint1->Abrir();
    }
    void TearDown() override
    {
        // Deleted before the base teardown, which releases the database and the connection.
        delete avulso;
        CertTest::TearDown();
    }
    // Replaces the rows, reopens the query to read them and opens the printer again, so a second
    // print in the same test is counted from page 1. The zero-padded number keeps text order equal
    // to numeric order; n must stay below 100, as lpad cuts longer numbers to two digits.
    void itens(int n)
    {
        exec("delete from mirvo_ven.temp_certificado_avulsa;"
             "insert into mirvo_ven.temp_certificado_avulsa select 'ITEM ' || lpad(g::text, 2, '0'), 100.5, 2, 'CX'"
             " from generate_series(1, " + std::to_string(n) + ") g");
        avulso->Q_Certificado_Avulsa->Close();
        avulso->Q_Certificado_Avulsa->Open();
        avulso->RDprint1->Abrir();
    }
    QString r(int pagina, int linha) { return row(pagina, linha, avulso->RDprint1); }
    int paginas() { return avulso->RDprint1->QuantidadePaginas(); }

    TF_CertificadoInspecaoAvulsa *avulso = nullptr;
};

const QString xs126 = QString(126, QLatin1Char('X'));

// Certificate items occupy rows 11 to 22, twelve per page, so 13 items need a second page.
// "CONTINUA..." stands on the last item row of a page that has a successor.
TEST_F(StandaloneTest, CertificatePagesAndHeader)
{
    itens(13);
    ImprimeCertificadoSanitarioAvulsoSolvaro(avulso);
    ASSERT_EQ(paginas(), 2);
    EXPECT_EQ(r(1, 11), linha({{9, "ITEM 01"}, {76, "        100,500"}, {97, "      2,00"}, {110, "CX"}}));
    EXPECT_EQ(r(1, 22), linha({{9, "ITEM 12"}, {76, "        100,500"}, {97, "      2,00"}, {110, "CX"}, {124, "CONTINUA..."}}));
    // Totals are per page: 12 x 100,5 = 1.206,000 and 12 x 2 = 24,00. Page 2 therefore shows only
    // the 100,500 of its single item.
    EXPECT_EQ(r(1, 24), linha({{22, "5001"}, {52, "1"}, {76, "      1.206,000"}, {97, "     24,00"}, {116, "0 GRAUS"}}));
    EXPECT_EQ(r(1, 26), linha({{86, "FRIGORIFICO SOLVARO"}}));
    EXPECT_EQ(r(1, 27), linha({{86, "SUPERMERCADO ALFA"}}));
    EXPECT_EQ(r(1, 28), linha({{36, "SIF 4321"}, {86, "TRANSPORTES RIO"}}));
    EXPECT_EQ(r(1, 29), linha({{29, "PLACA: ABC1234"}, {86, "DOURADOS - MS"}}));
    EXPECT_EQ(r(1, 30), linha({{30, "00:00:00"}, {86, "L-12 / SIF 4321"}}));
    EXPECT_EQ(r(1, 31), linha({{61, "03"}}));
    EXPECT_EQ(r(1, 34), linha({{76, "05"}, {86, "Março"}, {126, "26"}}));
    EXPECT_TRUE(r(2, 11).startsWith(linha({{9, "ITEM 13"}})));
    // After the last item comes a line of 73 asterisks; with no observation, the body rows left
    // down to 22 are filled with 'X'.
    EXPECT_EQ(r(2, 12), linha({{9, QString(73, '*')}}));
    EXPECT_EQ(r(2, 13), linha({{9, xs126}}));
    EXPECT_EQ(r(2, 22), linha({{9, xs126}}));
    EXPECT_EQ(r(2, 24).mid(75, 15), QString("        100,500"));

    // 5 items and 300 characters with a line break: three lines, then 'X' lines.
    itens(5);
    // The text is cut every 126 characters and the line break counts as two blanks: 100 + 2 + 24
    // fill row 17, 126 'b' fill row 18, and the last 48 leave 78 places for 'X' on row 19.
    avulso->Memo1->SetText(QString(100, 'a') + "\r\n" + QString(198, 'b'));
    ImprimeCertificadoSanitarioAvulsoSolvaro(avulso);
    ASSERT_EQ(paginas(), 1);
    EXPECT_EQ(r(1, 16), linha({{9, QString(73, '*')}}));
    EXPECT_EQ(r(1, 17), linha({{9, QString(100, 'a') + "  " + QString(24, 'b')}}));
    EXPECT_EQ(r(1, 19), linha({{9, QString(48, 'b') + QString(78, 'X')}}));
    EXPECT_EQ(r(1, 20), linha({{9, xs126}}));
    EXPECT_EQ(r(1, 22), linha({{9, xs126}}));
}

TEST_F(StandaloneTest, CertificateObservationIsNotLostWhenTheLastPageIsFull)
{
    itens(11);   // 11 items and the separator fill the page
    avulso->Memo1->SetText("MANTER CONGELADO");
    ImprimeCertificadoSanitarioAvulsoSolvaro(avulso);
    ASSERT_EQ(paginas(), 2);
    // Eleven items use rows 11 to 21 and the separator takes row 22, the last of the body. The
    // observation then opens page 2 at row 11 without a second separator, and the continuation
    // mark sits on the last item, row 21.
    EXPECT_EQ(r(1, 22), linha({{9, QString(73, '*')}}));
    EXPECT_EQ(r(1, 21).mid(123), QString("CONTINUA..."));
    EXPECT_EQ(r(2, 11), linha({{9, "MANTER CONGELADO" + QString(110, 'X')}}));
    EXPECT_EQ(r(2, 22), linha({{9, xs126}}));
}

// The guide holds 15 items on rows 12 to 26, so 15 items leave no row for the observation and it
// moves to a page of its own. No continuation mark is expected, unlike on the certificate.
TEST_F(StandaloneTest, GuidePagesAndHeader)
{
    itens(15);
    avulso->Memo1->SetText("ABC");
    ImprimeGuiaTransitoAvulsoSolvaro(avulso);
    ASSERT_EQ(paginas(), 2);
    EXPECT_EQ(r(1, 12), linha({{5, "ITEM 01"}, {76, "        100,500"}, {96, "     2,00"}, {115, "CX"}}));
    EXPECT_TRUE(r(1, 26).startsWith(linha({{5, "ITEM 15"}})));
    EXPECT_FALSE(pagina(1, avulso->RDprint1).join("\n").contains("CONTINUA"));
    // 15 x 100,5 = 1.507,500 and 15 x 2 = 30,00.
    EXPECT_EQ(r(1, 27), linha({{18, "5001"}, {58, "1"}, {76, "      1.507,500"}, {96, "    30,00"}, {122, "0 GRAUS"}}));
    EXPECT_EQ(r(1, 29), linha({{28, "CAMPO GRANDE"}, {84, "FRIGORIFICO SOLVARO"}}));
    EXPECT_EQ(r(1, 31), linha({{28, "CARIMBO OFICIAL"}, {84, "SUPERMERCADO ALFA"}}));
    EXPECT_EQ(r(1, 32), linha({{35, "SIF 4321"}, {86, "TRANSPORTES RIO"}}));
    EXPECT_EQ(r(1, 34), linha({{33, "PLACA: ABC1234"}, {84, "DOURADOS - MS"}}));
    EXPECT_EQ(r(1, 35), linha({{35, "00:00:00"}, {84, "L-12 / SIF 4321"}}));
    EXPECT_EQ(r(1, 37), linha({{74, "03"}}));
    EXPECT_EQ(r(1, 39), linha({{72, "CAMPO GRANDE - MS"}, {98, "05"}, {110, "Março"}, {128, "2026"}}));
    // The observation on the new page from row 12: "OBS:" and the text padded with 'X'.
    EXPECT_EQ(r(2, 12), linha({{5, "OBS:ABC" + QString(119, 'X')}}));
    EXPECT_EQ(r(2, 25), linha({{5, xs126}}));
    EXPECT_EQ(r(2, 26), QString());
    EXPECT_EQ(r(2, 27).mid(75, 15), QString("          0,000"));
}

}  // namespace
