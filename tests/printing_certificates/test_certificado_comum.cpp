// Rules every certificate layout shares, on the real server: cells, override tests, the
// DIVERSOS decision, the edible check and the entry-batch stamp.
#include "cert_fixture.h"

#include <certificates/CertificadoCompleto.h>

#include <certificates/CertificadoComum.h>

using namespace certtest;
using namespace certificado;

namespace {

TEST_F(CertTest, TextAndNumberCells)
{
    EXPECT_EQ(form->RemoveQuebrasLinha("A\r\nB\nC\rD"), QString("A  B C D"));
    EXPECT_EQ(Trim(QString("\t  abc \r\n")), QString("abc"));

    // Blanks pass the filled test but not the non-blank one.
    form->edit_consignatario->SetText("   ");
    EXPECT_TRUE(Preenchido(form->edit_consignatario));
    EXPECT_FALSE(NaoBranco(form->edit_consignatario));
    form->edit_consignatario->SetText("");
    EXPECT_FALSE(Preenchido(form->edit_consignatario));

    EXPECT_EQ(CelulaPeso(1234.5, 15), QString("      1.234,500"));
    EXPECT_EQ(CelulaQuantidade(1234567.891, 10), QString("1.234.567,89"));   // never cut
    EXPECT_EQ(CelulaQuantidade(0, 7), QString("   0,00"));

    struct Vias {
        double valor;
        bool sempre;
        QString texto;
    };
    for (const Vias &v : {Vias{0, false, ""}, Vias{0, true, "00"}, Vias{2.6, false, "03"}, Vias{3, true, "03"}}) {
        form->edVias->SetValue(v.valor);
        EXPECT_EQ(CelulaVias(*form, v.sempre), v.texto) << v.valor;
    }

    form->edGrau1->SetText("");
    EXPECT_EQ(CelulaTemperatura(*form), QString(" GRAUS"));
    form->AdrockDateTimeEdit3->SetText("");
    EXPECT_EQ(CelulaHoraLacre(*form), QString());
    form->AdrockDateTimeEdit3->SetText("07:05:09");
    EXPECT_EQ(CelulaHoraLacre(*form), QString("07:05:09"));

    const CelulasData d = DataEmCelulas(QDateTime(QDate(2026, 3, 5), QTime()), true);
    EXPECT_EQ(d.Dia, QString("05"));
    EXPECT_EQ(d.Mes, QString("Março"));
    EXPECT_EQ(d.Ano, QString("26"));
    EXPECT_EQ(Hoje().date(), QDate(2026, 3, 5));   // the module's clock
}

TEST_F(CertTest, DiversosIsDecidedOnceOverEveryRow)
{
    Linha a;
    Linha b;
    b.consignatario = "ATACADO BETA";
    b.destino = "CORUMBA - MS";
    Linha c = a;
    c.destino = "CORUMBA - MS";   // same customer, another city: only the destination varies
    struct Case {
        const char *metodo;
        int registros;
        std::vector<Linha> rows;
        bool diversos;
    };
    const Case cases[] = {
        {"METODO_A", 2, {a, b}, true},
        {"METODO_C", 2, {a, b}, true},
        {"METODO_A", 1, {a, b}, false},       // one record never varies
        {"METODO_A", 3, {a, a, b}, true},     // the second row equals the first: still decided over all
        {"METODO_A", 2, {a, c}, false},       // both must vary
        {"METODO_A", 2, {a, a}, false},
    };
    for (const Case &k : cases) {
        exec(std::string("update mirvo.config_mirvo set calculo_faturamento = '") + k.metodo + "'");
        abreRelatorio(k.rows);
        form->DiversosVerificado = false;
        form->QuantidadeRegistros = k.registros;
        form->ConsignatarioAnterior = "LEFT BY THE HOST";   // no longer a baseline
        form->Q_Relatorio->Next();
        form->VerificaConsignatarioDestinoDiversos();
        EXPECT_EQ(form->ConsignatarioDestinoDiversos, k.diversos) << k.metodo << k.registros << k.rows.size();
        EXPECT_TRUE(form->DiversosVerificado);
        EXPECT_EQ(form->Q_Relatorio->RecNo(), 2);   // the cursor stays on its row
        EXPECT_EQ(form->ConsignatarioAtual, k.rows[1].consignatario);
        // Later calls follow the row but keep the decision, also at the end of the rows.
        while (!form->Q_Relatorio->Eof())
            form->Q_Relatorio->Next();
        form->VerificaConsignatarioDestinoDiversos();
        EXPECT_TRUE(form->Q_Relatorio->Eof());
        EXPECT_EQ(form->ConsignatarioAtual, k.rows.back().consignatario);
        EXPECT_EQ(form->ConsignatarioDestinoDiversos, k.diversos);
    }
}

TEST_F(CertTest, AThreeCustomerListNeverMixesOneCustomersConsigneeWithAnothersDestination)
{
    // Rows 1 and 2 share a customer: the old decision on the second row printed the first
    // customer's consignee with the last one's destination.
    Linha a;
    Linha b;
    b.consignatario = "ATACADO BETA";
    b.destino = "CORUMBA - MS";
    Linha c;
    c.consignatario = "MERCEARIA GAMA";
    c.destino = "CUIABA - MT";
    form->RDprint1->TamanhoQteColunas = 160;
    form->QuantidadeRegistros = 3;
    // The host's baseline: the first row.
    form->DiversosVerificado = false;
    form->ConsignatarioAnterior = a.consignatario;
    form->DestinoAnterior = a.destino;
    abreRelatorio({a, a, b, c});
    ImprimeCertificadoSanitarioQuenari(form);
    EXPECT_EQ(row(1, 39).mid(105), "DIVERSOS");
    EXPECT_EQ(row(1, 43).mid(105), "DIVERSOS");
}

TEST_F(CertTest, EdibleCheckAndNoProducts)
{
    EXPECT_TRUE(VerificaProdutoComestivelPedido(101));
    EXPECT_FALSE(VerificaProdutoComestivelPedido(103));   // null and 0: inedible
    EXPECT_THROW(VerificaProdutoComestivelPedido(104), EAbort);   // order without invoice items
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, QString("Não há produtos para imprimir!"));
    EXPECT_EQ(ui->messages.Last().Type, mtError);

    exec("insert into mirvo.clausula_in (chave, numero) values (0, 103)");
    EXPECT_FALSE(VerificaProdutoComestivelDocumento("/*PRG#8641*/"));
    EXPECT_TRUE(SqlProdutoComestivelDocumento("/*PRG#8641*/").startsWith("SELECT DISTINCT /*PRG#8641*/ NVL("));
}

TEST_F(CertTest, StampMarksOnlyTheOrderCompanysPlantBatches)
{
    AtualizaLoteEntradaDocumentoLinha("C", 77, 101, 11, "/*PRG# 6111*/");
    EXPECT_EQ(carimbo(3001), "C/77");
    EXPECT_EQ(carimbo(3002), "/");   // another company's plant
    EXPECT_EQ(carimbo(3003), "/");   // another order

    exec("insert into mirvo.clausula_in (chave, numero) values (0, 102), (0, 103)");
    AtualizaLoteEntradaDocumento("G", 5, QString());
    EXPECT_EQ(carimbo(3001), "C/77");
    EXPECT_EQ(carimbo(3003), "G/5");
    EXPECT_EQ(carimbo(3004), "G/5");

    EXPECT_TRUE(SqlLoteEntradaLinha("/*PRG# 8274*/", "/*PRG# 8274*/")
                    .contains("FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA"));
    EXPECT_TRUE(SqlLoteEntradaLinha("/*PRG# 8274*/", "/*PRG# 8274*/")
                    .contains("\n   UPDATE /*PRG# 8274*/ MIRVO_PCP.LOTE_ENTRADA\n"));

    // Document kind from the radio group: only the transit guide is "G".
    for (int item : {0, 1, 2}) {
        form->AdrockRadioGroup1->SetItemIndex(item);
        EXPECT_EQ(form->TipoDocumento(), QString(item == 0 ? "G" : "C"));
    }
}

}  // namespace
