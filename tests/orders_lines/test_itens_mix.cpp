// The negotiated-mix box of the items tab: the remaining quantity on leaving the forecast, the
// first line of a new order, and "&Calcular" (forecast lowered, every line at its own minimum).
#include "itens_fixture.h"

using namespace ui::testing;

namespace {

// Tests the mix rules on the fixture's order, whose id is p. mix() turns the feature on and puts a
// forecast in the open header, leaving that field or calling its exit handler works out the
// remaining quantity, and the calculate button then uses it. Header values set this way are
// unsaved until posted, while naLinha() and noPedido() are used to check what was stored.
class ItensMix : public ItensTest {
protected:
    // Price bands of product 7 on table 50 (minimum by the forecast quantity) and a second
    // table 51 of the customer with its own minimum.
    void precos()
    {
        // The forecast picks the band: on table 50, 9 falls in 0 to 9.999 with minimum 11, while
        // 15 falls in the open-ended band from 10 with minimum 9. Table 51 has one band for any
        // forecast. Product 8 has minimum 0, for the line that must keep its price. Table 51
        // itself is inserted only if absent.
        exec("INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto,"
             " quantidade_de, quantidade_ate, preco_tabela, preco_minimo, preco_minimo_tabela, peso_minimo_negociado)"
             " VALUES (50, 7, 0, 9.999, 12, 11, 10.5, 0), (50, 7, 10, NULL, 12, 9, 8.5, 10),"
             "        (51, 7, 0, NULL, 7, 6, 5.5, 3), (50, 8, 0, NULL, 20, 0, 0, 0);"
             "INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao)"
             " SELECT 51, 51, 'TABELA 51' WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.tabela_preco"
             "  WHERE sequencial_tabela_preco = 51)");
    }
    void mix(TF_DigitacaoPedidoDetalhe &e, double prevista)
    {
        // A global flag, not a property of this editor, so it is set before the box is enabled and
        // set again by each test that depends on it.
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = true;
        TItensPedido::De(e)->HabilitaQtdeNegociadaMixProduto();
        e.MainTable->FieldByName("QUANTIDADE_PREVISTA")->SetValue(prevista);
    }
    double restante(TF_DigitacaoPedidoDetalhe &e) { return e.MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(); }
};

TEST_F(ItensMix, LeavingTheForecastKeepsTheRemainingQuantity)
{
    const std::string a = item(1, 100, 10, "U");
    struct Caso {
        double pedida, restante;
    };
    // Against a forecast of 100, the first case is over it and gives 0, not -20.5. The others
    // leave 0.5 and 1.5 and expect 0 and 2: halves go to the even number. Truncating would give 1
    // for the last, and rounding halves up would give 1 for the second.
    for (const Caso c : {Caso{120.5, 0}, Caso{99.5, 0}, Caso{98.5, 2}}) {
        exec("UPDATE mirvo_ven.item_pedido SET quantidade = " + std::to_string(c.pedida)
             + " WHERE sequencial_item_pedido = " + a);
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            mix(e, 100);
            Type(e.edtQuantidadePrevista, "100");
            // Moving to the grid is what fires the exit of the forecast field.
            Focus(e.cxGridItens);
            EXPECT_DOUBLE_EQ(restante(e), c.restante) << c.pedida;
            EXPECT_TRUE(e.QuantidadePrevista_OK);
            Type(e.edtQuantidadePrevista, "0");
            Focus(e.cxGridItens);
            EXPECT_FALSE(e.QuantidadePrevista_OK);
            // Cancel drops the typed forecast and the remaining quantity from the header; Edit
            // puts the dataset back in edit state before sai() leaves.
            e.MainTable->Cancel();
            e.MainTable->Edit();
            sai(e);
        });
    }
    // Without the mix the exit leaves the header alone.
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = false;
        // 55 is a marker no calculation here would give. With the forecast at 0, which cleared the
        // flag in the loop above, both the 55 and the true flag survive only if the handler leaves
        // early.
        e.MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->SetValue(55);
        e.QuantidadePrevista_OK = true;
        e.MainTable->FieldByName("QUANTIDADE_PREVISTA")->SetValue(0);
        TItensPedido::De(e)->edtQuantidadePrevistaExit();
        EXPECT_DOUBLE_EQ(restante(e), 55);
        EXPECT_TRUE(e.QuantidadePrevista_OK);
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

TEST_F(ItensMix, PositiveForecastOnACompleteNewOrderOpensTheFirstLine)
{
    // Zero runs first and must open nothing; 40 must open one line editor.
    for (const double prevista : {0.0, 40.0}) {
        int editores = 0;
        abreLista();
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
            ASSERT_EQ(e.MainTable->State(), dsInsert);
            poe("CODIGO_CLIENTE", 100);
            poe("CODIGO_ENTIDADE_CLIENTE", 100);
            poe("SEQUENCIAL_SITUACAO_CLIENTE", 1);
            poe("CODIGO_REGIAO_UF", 35);
            poe("RAZAO_SOCIAL_CLIENTE", QStringLiteral("CLIENTE UM LTDA"));
            poe("CODIGO_REPRESENTANTE", 200);
            poe("CODIGO_ENTIDADE_REPRESENTANTE", 200);
            poe("SEQUENCIAL_CATEGORIA_PEDIDO", 1);
            poe("NUMERO_TABELA", 5);
            poe("CODIGO_CONDICAO_PAGAMENTO", QStringLiteral("30D"));
            poe("ID_ESPECIE_COBRANCA", 40);
            poe("TIPO_ESPECIE_COBRANCA", QStringLiteral("CO"));
            poe("DATA_ENTREGA", QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)));
            // The values above went straight into the fields, so the flags that mark each one as
            // checked are set by hand; the header has to count as complete for the first line to
            // open.
            e.Agente_OK = e.Cliente_OK = e.Categoria_OK = e.DataEntrega_OK = e.TabelaPreco_OK = e.CondicaoPagamento_OK =
                e.EspeciePagamento_OK = e.NotaDevolucao_Ok = true;
            F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = true;
            poe("QUANTIDADE_PREVISTA", prevista);
            // Queued only for a positive forecast. The pending count below then shows that the
            // editor did open, and the counter after the loop body shows how often.
            if (prevista > 0)
                ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
                    ++editores;
                    EXPECT_EQ(i.MainTable->State(), dsInsert);
                    Click(i.B_Sair);
                });
            TItensPedido::De(e)->edtQuantidadePrevistaExit();
            EXPECT_EQ(ui->modals.PendingScripts(), 0);
            e.MainTable->Cancel();
            Click(e.B_Sair);
        });
        Click(lista->B_Novo);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(editores, prevista > 0 ? 1 : 0) << prevista;
        // The header was saved before the line's editor opened.
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where quantidade_prevista = 40"),
                  prevista > 0 ? "1" : "0");
    }
}

TEST_F(ItensMix, CalcularLowersTheForecastAndRepricesEachLineAtItsOwnMinimum)
{
    precos();
    const std::string a = item(1, 6, 15, "U");   // above the minimum: lowered
    // The quantities 6, 6 and 3 add up to 15, five short of the forecast of 20. This line moves to
    // table 51 below, so one calculation has to price two tables.
    const std::string b = item(2, 6, 10, "U");
    const std::string c = item(3, 3, 30, "U", 8);   // no positive minimum: kept
    exec("UPDATE mirvo_ven.item_pedido SET sequencial_tabela_preco = 51 WHERE sequencial_item_pedido = " + b + ";"
         "UPDATE mirvo_ven.pedido SET quantidade_prevista = 20 WHERE sequencial_pedido = " + p);
    // No: nothing changes.
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mix(e, 20);
        // Works out the remaining quantity that the button's question depends on.
        TItensPedido::De(e)->edtQuantidadePrevistaExit();
        EXPECT_DOUBLE_EQ(restante(e), 5);   // 20 - 15
        ui->messages.Answer(mrNo, "Quantidade Prevista Negociada não foi atingida");
        Click(e.btnCalcular);
        EXPECT_EQ(naLinha("valor_unitario", a), "15.000000");
        EXPECT_EQ(noPedido("quantidade_prevista"), "20");
        sai(e);
    });
    // Yes: the forecast becomes 15 and each line takes its own table's minimum at 15.
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mix(e, 20);
        TItensPedido::De(e)->edtQuantidadePrevistaExit();
        // Cleared so that the count of 1 below covers just the question, with no other message
        // after it.
        ui->messages.Clear();
        ui->messages.Answer(mrYes, "Quantidade Prevista Negociada não foi atingida");
        Click(e.btnCalcular);
        EXPECT_EQ(ui->messages.Count(), 1) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(noPedido("quantidade_prevista"), "15");
        EXPECT_DOUBLE_EQ(restante(e), 0);
        // All four values come from table 50's band from 10 up: minimum 9, which also becomes the
        // price, table minimum 8.5 and negotiated weight 10.
        EXPECT_EQ(naLinha("valor_unitario || '/' || valor_unitario_minimo || '/' || valor_unitario_tabela || '/' ||"
                          " peso_minimo_negociado", a), "9/9/8.5/10");
        // Priced from table 51 instead: 10 falls to 6, with 5.5 and 3 from the same row.
        EXPECT_EQ(naLinha("valor_unitario || '/' || valor_unitario_tabela || '/' || peso_minimo_negociado", b),
                  "6/5.5/3");
        EXPECT_EQ(naLinha("valor_unitario", c), "30.000000");
        // The grid shows the new prices.
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(a)));
        EXPECT_DOUBLE_EQ(e.Q_Item_Pedido->FieldByName("VALOR_UNITARIO")->AsFloat(), 9);
        sai(e);
    });
}

TEST_F(ItensMix, CalcularRefusesAnOrderThatMayNoLongerChange)
{
    precos();
    const std::string a = item(1, 12, 15, "U");
    exec("UPDATE mirvo_ven.pedido SET quantidade_prevista = 12 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mix(e, 12);
        // Sealed on a load list.
        e.MainTable->FieldByName("NUMERO_LACRE")->SetValue(QStringLiteral("L-1"));
        // Enabled by hand so the click reaches the handler, whose own refusal is being tested,
        // whatever state the seal would give the button.
        e.btnCalcular->SetEnabled(true);
        ui->messages.Clear();
        Click(e.btnCalcular);
        // Comparing the whole list shows that the refusal is the only message and no question was
        // asked.
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"Operação não permitida! Este pedido não pode mais ser alterado."});
        EXPECT_EQ(naLinha("valor_unitario", a), "15.000000");
        sai(e);
    });
}

TEST_F(ItensMix, CalcularTakesTheSameRoundTripsWhateverTheNumberOfLines)
{
    precos();
    exec("UPDATE mirvo_ven.pedido SET quantidade_prevista = 2 WHERE sequencial_pedido = " + p);
    // Rebuilds the order with the given number of one-unit lines and returns the cost of one
    // calculation. The forecast equals the number of lines, so nothing remains to negotiate and no
    // answer is queued.
    auto idas = [&](int linhas) {
        exec("DELETE FROM mirvo_ven.item_pedido WHERE sequencial_pedido = " + p);
        for (int n = 1; n <= linhas; ++n)
            item(n, 1, 15, "U");
        long long r = -1;
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            mix(e, linhas);
            e.MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->SetValue(0);
            e.MainTable->Post();   // the header saved: only the repricing and the reopen count
            TItensPedido *itens = TItensPedido::De(e);
            database->ResetRoundTrips();
            itens->btnCalcularClick();
            r = database->RoundTrips();
            // The reopen is measured on its own, so the repricing is what is left: exactly one
            // more round trip.
            database->ResetRoundTrips();
            itens->ReabreItens();
            const long long reabre = database->RoundTrips();
            EXPECT_EQ(r, reabre + 1) << "one statement reprices every line";
            // Both 2 and 9 lie below 10, so every line drops from 15 to 11; a count below the
            // number of lines would mean some were missed.
            EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where valor_unitario = 11 and sequencial_pedido = "
                             + p),
                      std::to_string(linhas));
            sai(e);
        });
        return r;
    };
    const long long duas = idas(2);
    // A statement per line would make nine lines cost seven more round trips than two.
    EXPECT_EQ(idas(9), duas);
}

}   // namespace
