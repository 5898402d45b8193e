// The discount-range decision as a table, and the reference price of a release read from the
// price-table view, one case per row.
#include "support/erp_test_db.h"

#include <FaixaLiberacaoPreco.h>
#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using R = TResultadoFaixa;

// P and R are the two prices handed to DecideFaixaLiberacaoPreco; the discount judged is P minus
// R, as a percentage of P or as an amount.
struct Caso {
    const char *nome;
    double P, R;
    std::vector<TFaixaLiberacao> faixas;
    bool direito;
    // R names the double member inside this struct, so the type is spelled out here.
    TResultadoFaixa esperado;
    const char *mensagem;
    // Zero shows the decision was reached without asking for the right.
    int leiturasDireito;   // how often the right may be read
};

TFaixaLiberacao Pct(double a, double b) { return {a, b, QStringLiteral("P")}; }
// A "V" range is compared with the discount in money: 10 to 8,50 is 1,50, inside 0 to 2, although
// as 15% it lies outside a range of 0 to 3%.
TFaixaLiberacao Val(double a, double b) { return {a, b, QStringLiteral("V")}; }

TEST(FaixaLiberacaoPreco, DecisaoPorFaixa)
{
    ResetFormatSettings();
    // Both bounds belong to the range. 100000 to 89996 is 10,004%, which counts as 10 and still
    // fits. 100 to 93 is 7%, between the two ranges, so the right decides. One matching range is
    // enough; when none matches, the last one shapes the message: a percentage such as 15,5% (31
    // of 200), or the released price for a range by amount.
    const std::vector<Caso> casos = {
        {"sem desconto", 10, 10, {Pct(0, 10)}, false, R::NaoAplicavel, "", 0},
        {"preco acima", 10, 11, {}, false, R::NaoAplicavel, "", 0},
        {"no limite superior", 100, 90, {Pct(0, 10)}, false, R::DentroFaixa, "", 0},
        {"no limite inferior", 100, 95, {Pct(5, 10)}, false, R::DentroFaixa, "", 0},
        {"10,004% arredonda para 10", 100000, 89996, {Pct(0, 10)}, false, R::DentroFaixa, "", 0},
        {"entre duas faixas, sem direito", 100, 93, {Pct(0, 5), Pct(10, 15)}, false, R::ForaRecusado,
         "Usuário não tem permissão de liberação de preço de 7%", 1},
        {"entre duas faixas, com direito", 100, 93, {Pct(0, 5), Pct(10, 15)}, true, R::ForaPermitido, "", 1},
        {"percentual com decimais", 200, 169, {Pct(0, 5)}, false, R::ForaRecusado,
         "Usuário não tem permissão de liberação de preço de 15,5%", 1},
        {"faixa por valor contém", 10, 8.5, {Val(0, 2), Pct(0, 3)}, false, R::DentroFaixa, "", 0},
        {"última faixa por valor dá a mensagem", 10, 8.5, {Pct(0, 3), Val(5, 6)}, false, R::ForaRecusado,
         "Usuário não tem permissão de liberação de preço de R$ 8,5000", 1},
        {"sem faixas, sem direito", 10, 9, {}, false, R::SemFaixaRecusado,
         "Usuário não tem permissão para liberação de preço.", 1},
        {"sem faixas, com direito", 10, 9, {}, true, R::SemFaixaPermitido, "", 1},
    };
    for (const Caso &c : casos) {
        int leituras = 0;
        // The right is passed as a function, so the counter can tell whether and how often the
        // decision asked for it.
        const TDecisaoFaixa d = DecideFaixaLiberacaoPreco(c.P, c.R, c.faixas, [&] {
            ++leituras;
            return c.direito;
        });
        EXPECT_EQ(d.Resultado, c.esperado) << c.nome;
        EXPECT_EQ(d.Mensagem.toStdString(), std::string(c.mensagem)) << c.nome;
        EXPECT_EQ(leituras, c.leiturasDireito) << c.nome;
        // The mark belongs to releases that went through thanks to the right; a refusal does not
        // carry it.
        EXPECT_EQ(d.MarcaForaAlcada(), c.esperado == R::ForaPermitido || c.esperado == R::SemFaixaPermitido) << c.nome;
    }
}

TEST(FaixaLiberacaoPreco, PercentualNaFormaMaisCurta)
{
    ResetFormatSettings();
    EXPECT_EQ(TextoPercentual(7).toStdString(), "7%");
    EXPECT_EQ(TextoPercentual(15.5).toStdString(), "15,5%");
    EXPECT_EQ(TextoPercentual(12.25).toStdString(), "12,25%");
}

class PrecoAnteriorTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        // The base runs first because conn, adopted below, comes from it.
        DbTest::SetUp();
        ui = std::make_unique<ui::testing::Environment>();
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName(QStringLiteral("Data_Base"));
        database->AdoptHandle(conn);
        // 60 varies by quantity (bands 10 / 20 / open); 61 is flat with a permitted 10% discount;
        // 62 and 63 vary with one open band, with and without the permitted discount; 64 is flat
        // at 10,05.
        exec(R"SQL(
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, variacao_unidade_vendida,
              permite_desconto, desconto, tipo_preco)
            VALUES (60, 60, 1, 0, 0, 'CA'), (61, 61, 0, 1, 10, 'CA'), (62, 62, 1, 1, 10, 'CA'),
                   (63, 63, 1, 0, 10, 'CA'), (64, 64, 0, 0, 0, 'CA');
          INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor, preco_custo,
              venda_liberada, faixa1, faixa2, faixa3, vlr_desconto_faixa, vlr_desconto_faixa2, vlr_desconto_faixa3)
            VALUES (60, 7, 10, 6, 1, 10, 20, NULL, -1, -2, -3),
                   (61, 7, 10, 6, 0, NULL, NULL, NULL, NULL, NULL, NULL),
                   (62, 7, 10, 6, 0, 100, NULL, NULL, 0.5, NULL, NULL),
                   (63, 7, 10, 6, 0, 100, NULL, NULL, 0.5, NULL, NULL),
                   (64, 7, 10.05, 6, 0, NULL, NULL, NULL, NULL, NULL, NULL);
          INSERT INTO mirvo_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento,
              acrescimo, precisao, limite_desconto)
            VALUES (61, 30, 3.333, 2, 0), (64, 31, 50, 2, 10);
        )SQL");
    }
    void TearDown() override
    {
        ui.reset();
        database.reset();
        DbTest::TearDown();
    }
    // Both objects are reset in TearDown before the base's part; left to the destructor, they
    // would outlive the base's teardown while database still holds conn.
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
};

// Table 60 takes the band of the quantity: 5 gives 10 - 1 = 9 and 15 gives 10 - 2 = 8. Table 62
// adds its band's 0,50 and takes off 10% of the base 10, not of 10,50, hence 9,50. Condition 30
// adds 3,333% of 10, rounded to 0,33. For table 64, 50% of 10,05 is 5,025, rounded to 5,03, and
// the 10% limit is 1,005, rounded to 1,01.
TEST_F(PrecoAnteriorTest, UmaLinhaDaVisaoPorCaso)
{
    struct C { const char *nome; int tabela, produto, condicao; double unidade, preco; };
    const C casos[] = {
        {"faixa 1", 60, 7, 0, 5, 9},
        {"faixa 2", 60, 7, 0, 15, 8},
        {"limite seguinte nulo: fica na faixa 2", 60, 7, 0, 25, 8},
        {"plana usa o preço original, sem o desconto da tabela", 61, 7, 0, 0, 10},
        {"desconto da tabela quando permitido", 62, 7, 0, 5, 9.5},
        {"sem desconto quando não permitido", 63, 7, 0, 5, 10.5},
        {"acréscimo da condição na precisão", 61, 7, 30, 0, 10.33},
        {"condição sem linha da tabela", 61, 7, 99, 0, 10},
        {"acréscimo e limite arredondados para longe do zero", 64, 7, 31, 0, 10.05 + 5.03 - 1.01},
    };
    for (const C &c : casos) {
        // A condition of 0 in the table of cases stands for none and is passed as a null QVariant.
        auto p = BuscaPrecoAnteriorLiberacao(c.tabela, c.produto, c.condicao == 0 ? QVariant() : QVariant(c.condicao),
                                             c.unidade);
        ASSERT_TRUE(p.has_value()) << c.nome;
        // The tolerance absorbs binary rounding in sums such as 10.05 + 5.03 - 1.01.
        EXPECT_NEAR(p->Preco, c.preco, 1e-9) << c.nome;
        EXPECT_DOUBLE_EQ(p->PrecoCusto, 6) << c.nome;
    }
    // A product without a price in the table gives an empty result, not a price of zero.
    EXPECT_FALSE(BuscaPrecoAnteriorLiberacao(61, 8, QVariant(), 0).has_value()) << "produto fora da tabela";
}

}   // namespace
