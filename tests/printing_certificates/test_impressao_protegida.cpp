// What every print sets up and gives back: one unit of work for its stamps, a refused cell that
// ends the print, the user's memo, a fresh "DIVERSOS" decision, the printer geometry an earlier
// layout left, and a statement count that does not grow with the rows.
#include "cert_fixture.h"

#include <certificates/CertificadoComum.h>
#include <certificates/CertificadoCompacto.h>
#include <certificates/CertificadoCompleto.h>
#include <certificates/CertificadoEmoldurado.h>
#include <core/exceptions.h>

using namespace certtest;
using namespace certificado;

namespace {

class ProtectedPrintTest : public CertTest {
protected:
    void SetUp() override
    {
        CertTest::SetUp();
        form->RDprint1->TamanhoQteColunas = 160;
        form->RDprint2->TamanhoQteColunas = 160;
        form->Q_SIF->SetSQLText("select 1234 as sif");
        abrePedidos();
    }
    // Q_Relatorio on the rows, without the column NATUREZA_VOLUME: the item row fails.
    void abreSemNatureza(const std::vector<Linha> &rows)
    {
        abreRelatorio(rows);
        TQuery *q = form->Q_Relatorio;
        const QString sql = q->SQLText();
        q->Close();
        q->SetSQLText("select x.sequencial_pedido, x.sequencial_produto, x.descricao, x.peso, x.quantidade,"
                      " x.consignatario, x.destino, x.notas from (" + sql + ") x");
        q->Open();
    }
    bool algumaCelula(TRDprint *printer, const QString &texto)
    {
        for (const TRDPagina &p : printer->Paginas())
            for (const TRDCelula &c : p.Celulas)
                if (c.Texto == texto)
                    return true;
        return false;
    }
};

TEST_F(ProtectedPrintTest, AFailedPrintLeavesNoStamp)
{
    // The framed layout stamps the document's batches before its item rows; the row then fails.
    abreSemNatureza(linhas(1));
    EXPECT_ANY_THROW(ImprimeCertificadoSanitarioKelbrin(form));
    EXPECT_EQ(carimbo(3001), "/");

    // Inside the host's own transaction only the print's work goes: the transaction and what
    // the host wrote before stay.
    database->StartTransaction();
    exec("update mirvo_pcp.lote_entrada set tipo_documento = 'H' where id_lote_entrada = 3004");
    EXPECT_ANY_THROW(ImprimeCertificadoSanitarioKelbrin(form));
    EXPECT_TRUE(database->InTransaction());
    EXPECT_EQ(carimbo(3001), "/");
    EXPECT_EQ(carimbo(3004), "H/");
    // A print that ends well keeps its stamps in the host's transaction.
    abreRelatorio(linhas(1));
    ImprimeCertificadoSanitarioKelbrin(form);
    EXPECT_EQ(carimbo(3001), "C/77");
    database->Rollback();
    EXPECT_EQ(carimbo(3001), "/");
}

TEST_F(ProtectedPrintTest, TheMemoIsGivenBackAsTypedAlsoAfterAFailure)
{
    form->Memo1->SetText("  PRIMEIRA\r\nSEGUNDA ");
    const QString memo = form->Memo1->Text();
    Linha modelo;
    modelo.observacao = "DO PEDIDO";
    abreSemNatureza(linhas(1, modelo));
    EXPECT_ANY_THROW(ImprimeCertificadoSanitarioKelbrin(form));
    EXPECT_EQ(form->Memo1->Text(), memo);
}

TEST_F(ProtectedPrintTest, AnObservationOf253CharactersPrintsWhole)
{
    // Each layout slices the text in fixed widths; the last character must reach the page.
    struct Case {
        const char *nome;
        void (*proc)(TF_CertificadoInspecao *&);
        int largura;   // slice width: the text is two slices and one character
        TRDprint *TF_CertificadoInspecao::*impressora;
    };
    const Case cases[] = {
        {"Nimbrel", ImprimeCertificadoSanitarioNimbrel, 126, &TF_CertificadoInspecao::RDprint2},
        {"DorvaniPara", ImprimeCertificadoSanitarioDorvaniPara, 126, &TF_CertificadoInspecao::RDprint2},
        {"Trelbo", ImprimeCertificadoSanitarioTrelbo, 86, &TF_CertificadoInspecao::RDprint1},
        {"Fenzolo", ImprimeCertificadoSanitarioFenzolo, 126, &TF_CertificadoInspecao::RDprint1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        form->RDprint1->Abrir();
        form->RDprint2->Abrir();
        form->RDprint1->TamanhoQteColunas = 160;
        form->Memo1->SetText(QString(2 * c.largura, QLatin1Char('a')) + "Z");
        abreRelatorio(linhas(1));
        c.proc(form);
        EXPECT_TRUE(algumaCelula(form->*c.impressora, "Z"));
    }
}

TEST_F(ProtectedPrintTest, EveryPrintStartsFromTheHostsGeometryAndAFreshDiversos)
{
    // Olvenca leaves its own geometry on the printer object (its last page needs it until the
    // host closes the job); the next print gets the host's back, though this host resets nothing.
    abreRelatorio(linhas(1));
    ImprimeCertificadoSanitarioOlvenca(form);
    EXPECT_EQ(form->RDprint1->TamanhoQteLinhas, 57);
    EXPECT_EQ(form->RDprint1->Pagina(1).Geometria.FontePadrao, S20cpp);

    // An earlier print also left "DIVERSOS" decided; these rows have one customer.
    form->DiversosVerificado = true;
    form->ConsignatarioDestinoDiversos = true;
    form->QuantidadeRegistros = 2;
    form->RDprint1->Abrir();
    abreRelatorio(linhas(2));
    ImprimeCertificadoSanitarioQuenari(form);
    const TRDGeometria g = form->RDprint1->Pagina(1).Geometria;
    EXPECT_EQ(g.Linhas, 44);
    EXPECT_EQ(g.Colunas, 160);
    EXPECT_EQ(g.LPP, Seis);
    EXPECT_EQ(g.FontePadrao, S17cpp);
    EXPECT_EQ(row(1, 39).mid(105), "SUPERMERCADO ALFA LTDA");
    EXPECT_EQ(row(1, 43).mid(105), "DOURADOS - MS");

    // A geometry the host itself changed in between is the host's: it stays.
    ImprimeCertificadoSanitarioOlvenca(form);
    form->RDprint1->TamanhoQteLinhas = 60;
    form->RDprint1->Abrir();
    ImprimeCertificadoSanitarioQuenari(form);
    EXPECT_EQ(form->RDprint1->Pagina(1).Geometria.Linhas, 60);
}

TEST_F(ProtectedPrintTest, MixedEdibleProductsTakeTheEdibleGeometry)
{
    // Order 104: one edible and one inedible product on its invoice.
    exec("insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values (504, 104, 'G');"
         "insert into mirvo_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto) values"
         "  (504, 13), (504, 12), (504, 11)");
    EXPECT_TRUE(VerificaProdutoComestivelPedido(104));
    exec("delete from mirvo.clausula_in where chave = 0; insert into mirvo.clausula_in (chave, numero) values (0, 104)");
    EXPECT_EQ(ComestivelDocumento(QString()), 1);
    // The composition rows have a full order: invoice, product, then a tie-break.
    EXPECT_TRUE(SqlComposicaoCertificado(false).endsWith(" ORDER BY NOTAS, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PEDIDO, QUANTIDADE, PESO"));
}

TEST_F(ProtectedPrintTest, TheStatementsOfAPrintDoNotGrowWithItsRows)
{
    // The full certificate stamps its rows in one statement and reads the billing method once.
    auto idas = [&](int itens) {
        form->RDprint1->Abrir();
        std::vector<Linha> rows = linhas(itens);
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k].pedido = k % 2 ? 102 : 101;
        abreRelatorio(rows);
        form->QuantidadeRegistros = itens;
        database->ResetRoundTrips();
        ImprimeCertificadoSanitarioQuenari(form);
        return database->RoundTrips();
    };
    const long long poucos = idas(3);
    const long long muitos = idas(60);
    EXPECT_EQ(poucos, muitos);
    EXPECT_LE(poucos, 8);
    EXPECT_EQ(carimbo(3001), "C/77");
    EXPECT_EQ(carimbo(3003), "C/77");
    EXPECT_EQ(carimbo(3002), "/");
}

}  // namespace
