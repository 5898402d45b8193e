// The save checks of a line and the price checks, as tables of (set-up, line) -> refusal or
// stored row, posted straight into the real header editor's item dataset.
#include "itens_fixture.h"

using namespace ui::testing;

namespace {

// One case of a save-check table: its set-up, the line's fields and the refusal ("" when stored).
struct CasoSalva {
    const char *nome;
    // Runs just before the case's line is posted. What it changes is not undone afterwards, so it
    // also applies to the cases that follow in the table.
    std::function<void()> prepara;
    // Holds just the fields the case sets. For a change, the fields not listed keep the values of
    // the current row.
    std::map<QString, QVariant> campos;
    QString mensagem;
};

// Drives the item dataset without the item editor, so the checks made on saving are tested by
// themselves. After a stored line, and after a refusal, salva leaves no edit open, which is why
// calls can follow one another on the same editor.
class ItensRegras : public ItensTest {
protected:
    // Posts a line (a new one, or the current one changed) with the fields set; the refusal's
    // message, or "" when the line was stored.
    QString salva(TF_DigitacaoPedidoDetalhe &e, const std::map<QString, QVariant> &campos, bool novo = true)
    {
        TQuery *q = e.Q_Item_Pedido;
        // Empties the message log, so a refusal text read later belongs to this save and not to an
        // earlier one.
        ui->messages.Clear();
        if (novo)
            q->Insert();
        else
            q->Edit();
        // A std::map is walked in key order, not in the order the fields were written:
        // CODIGO_PRODUTO comes before QUANTIDADE, and VALOR_UNITARIO comes last. Anything that
        // reacts to a field being set sees them in this sequence.
        for (const auto &[nome, valor] : campos)
            q->FieldByName(nome)->SetValue(valor);
        try {
            // Both steps belong inside the try: a refusal may come from the post, and a database
            // error may come when the cached line is written.
            q->Post();
            q->CommitUpdates();
            return QString();
        } catch (const EAbort &) {
            // With EAbort the user has already been shown the reason, so the text is taken from
            // the message log. Cancel drops the open edit and CancelUpdates the cached changes; a
            // refused line left in the cache could go out with the next commit.
            q->Cancel();
            q->CancelUpdates();
            return ultimaMensagem();
        } catch (const Exception &ex) {
            // Other exceptions bring their own text. Returning it makes an unexpected error appear
            // as a wrong message for the named case instead of ending the test.
            q->Cancel();
            q->CancelUpdates();
            return ex.Message;
        }
    }
    // By default a line of 4 at 10, total 40. The unit is given as KG, the form the query shows;
    // the stored form is P.
    static std::map<QString, QVariant> linha(double qtd = 4, double preco = 10, int produto = 1007)
    {
        // The item editor computes the line's total before the post.
        return {{"CODIGO_PRODUTO", produto}, {"QUANTIDADE", qtd}, {"VALOR_UNITARIO", preco},
                {"VALOR_TOTAL", qtd * preco}, {"TIPO_UNIDADE_MEDIDA", QStringLiteral("KG")}};
    }
    // Counts in the database and not in the dataset, so a line that exists on screen alone is not
    // counted.
    std::string linhas() { return scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p); }
};

TEST_F(ItensRegras, RulesAreNamedAndOrdered)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The number of rules is pinned, so adding or removing one has to be reflected here. Of
        // the order, three things are fixed: the first rule, the last one, and the credit rule
        // coming before the header total.
        const QStringList nomes = NomesRegras(TItensPedido::De(e)->RegrasGravacao());
        EXPECT_EQ(nomes.size(), 36);
        EXPECT_EQ(nomes.first(), "TabelaPrecoDaLinha");
        EXPECT_LT(nomes.indexOf("CreditoDoCliente"), nomes.indexOf("TotalDoCabecalho"));
        EXPECT_EQ(nomes.last(), "UnidadeArmazenada");
        sai(e);
    });
}

TEST_F(ItensRegras, RefusalsOfTheSaveChecks)
{
    // Product 1008 loses its net weight for one of the cases. Product 1007 gets a price row with
    // two different minimums, 10 and 9; the refusal of 9.5 further down quotes 10, so preco_minimo
    // is the one that counts there.
    exec("UPDATE mirvo_ven.produto SET peso_liquido = 0 WHERE sequencial_produto = 8;"
         "INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, venda_liberada,"
         " preco_tabela, preco_minimo, preco_minimo_tabela) VALUES (50, 7, 1, 10, 10, 9)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The cases share one order and build on each other. The release is switched off for one
        // case and has to be switched on again by the next, or the price would not be reached. The
        // invoiced state is not taken back, so a case added after it would run on an invoiced
        // order.
        CasoSalva casos[] = {
            {"quantity 0", [] {}, linha(0), "Valor inválido para o campo quantidade.\rValor informado: 0"},
            {"product outside the agent's lines", [] {}, linha(4, 10, 1009),
             "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
             "cadastro do agente."},
            {"product without net weight", [] {}, linha(4, 20, 1008), "Produto sem Peso Líquido Cadastrado!"},
            {"sale not released", [&] { exec("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET venda_liberada = 0"); },
             linha(), "Este produto não está liberado na tabela de preço ! "},
            {"below the minimum", [&] { exec("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET venda_liberada = 1"); },
             linha(4, 9.5), "Valor unitário não pode ser menor que 10,0000 !"},
            {"invoiced order", [&] { exec("UPDATE mirvo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = " + p); },
             linha(), "Alteração não permitida! O Pedido já foi faturado!"},
        };
        for (CasoSalva &c : casos) {
            c.prepara();
            EXPECT_EQ(salva(e, c.campos), c.mensagem) << c.nome;
            // Checked after each case, because a refusal message alone would not show that nothing
            // was written.
            EXPECT_EQ(linhas(), "0") << c.nome;
        }
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 0) << "refusals after the credit step give the total back";
        sai(e);
    });
}

TEST_F(ItensRegras, LineLimitCountsSavedLinesAndLetsChangesPass)
{
    // The order is filled exactly to its limit: a fourth line is refused, while a change adds no
    // line and passes.
    exec("UPDATE mirvo.config_mirvo SET limite_itens_pedido = 3");
    item(1, 1, 10);
    item(2, 1, 10);
    item(3, 1, 10);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(salva(e, linha()), "Quantidade de itens maior que a quantidade permitida.");
        e.Q_Item_Pedido->First();
        EXPECT_EQ(salva(e, {{"QUANTIDADE", 2}}, false), "");
        // The limit is taken from this member of the open editor, and 0 means no limit: the line
        // refused a moment ago is now stored as the fourth.
        e.limite_itens_pedido = 0;
        EXPECT_EQ(salva(e, linha()), "");
        EXPECT_EQ(linhas(), "4");
        sai(e);
    });
}

// Where an invoice holds a limited number of lines, an order with that many lines accepts changes
// to each of them but no further line.
TEST_F(ItensRegras, LinesPerInvoiceCountTheOtherLinesPlusThisOne)
{
    // Besides the limit of 3 in total_itens_nota, the country and currency settings are set so
    // that the rule applies.
    exec("UPDATE mirvo.config_mirvo SET codigo_pais_empresa = 5860, moeda_estrangeira1 = 0, total_itens_nota = 3");
    item(1, 1, 10);
    item(2, 1, 10);
    item(3, 1, 10);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        for (int i = 0; i < 3; ++i) {
            // Goes back to the first line and steps from there, so the loop does not depend on
            // where the previous save left the cursor.
            e.Q_Item_Pedido->First();
            e.Q_Item_Pedido->MoveBy(i);
            // Changing a line counts the 2 others plus itself, 3 in total, which still fits. A new
            // line would make 3 + 1 = 4 and is refused below.
            EXPECT_EQ(salva(e, {{"QUANTIDADE", 2}, {"VALOR_TOTAL", 20}}, false), "") << "line " << i + 1;
        }
        EXPECT_EQ(salva(e, linha()), "Este pedido excedeu o total de 3 itens! Por favor, gere um novo pedido! ");
        EXPECT_EQ(linhas(), "3");
        // Shows that three different lines were changed, and not one of them three times.
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where quantidade = 2"), "3");
        sai(e);
    });
}

TEST_F(ItensRegras, StoredRowUnitTableAndHeaderTotal)
{
    exec("UPDATE mirvo_ven.parametros SET item_pedido_abaixo_tabela = 1");   // no price floors
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The parameters were read before the editor opened, so the query has to be closed and
        // opened again. Without that the price floors would still be in force.
        F_DigitacaoPedido->Q_Parametros->Close();
        F_DigitacaoPedido->Q_Parametros->Open();
        auto campos = linha(3, 10);
        // A line that uses the same price table as its order is stored without one: the row below
        // has null there, shown as 'vazia'.
        campos["SEQUENCIAL_TABELA_PRECO"] = 50;   // the order's own table
        ASSERT_EQ(salva(e, campos), "");
        // Keys grow with each insert, so the highest one is the line just stored.
        const std::string k = scalar("select max(sequencial_item_pedido) from mirvo_ven.item_pedido");
        // Shows what saving makes of the posted fields: KG becomes P, product code 1007 becomes
        // key 7, and the shipping mode and the production flag are filled in although the line did
        // not set them.
        EXPECT_EQ(naLinha("tipo_unidade_medida || '/' || coalesce(sequencial_tabela_preco::text, 'vazia') || '/' ||"
                          " sequencial_produto || '/' || modo_embarque || '/' || permite_carregar_producao_dia",
                          k),
                  "P/vazia/7/L/0");
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 30);
        // A refusal after the credit step leaves the total; the retry adds the difference once.
        e.Q_Item_Pedido->First();
        // The zero price is refused at a point where the header total has already been worked on,
        // so the old 30 has to be restored.
        EXPECT_EQ(salva(e, {{"QUANTIDADE", 5}, {"VALOR_UNITARIO", 0}, {"VALOR_TOTAL", 0}}, false),
                  "O item está com o valor unitário zerado. Verifique!");
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 30);
        e.Q_Item_Pedido->First();
        // The price of 10 is back after the cancelled edit, so 5 x 10 = 50. The header gains the
        // difference of 20 on its 30; a difference left over from the refused attempt would give
        // another total.
        EXPECT_EQ(salva(e, {{"QUANTIDADE", 5}, {"VALOR_TOTAL", 50}}, false), "");
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 50);
        sai(e);
    });
}

// Under the platform configuration a change of what is billed is refused once the order was
// grouped with a live invoice, or when the order is itself a grouping; a change of the unit price
// alone (billing page off) is not checked.
TEST_F(ItensRegras, GroupedOrdersRefuseChangesOfWhatIsBilled)
{
    const std::string k = item(1, 4, 10);
    exec("UPDATE mirvo.config_mirvo SET utiliza_pedido_plataforma = '1'");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        const QString agrupado = "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!";
        const QString gerado = "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário "
                               "Desfazer o Agrupamento para efetuar a alteração!";
        // Sets the flag in the open header without posting it. The header must be in an edit state
        // to accept a value, hence the check for dsBrowse.
        auto plataforma = [&](QVariant v) {
            if (e.MainTable->State() == dsBrowse)
                e.MainTable->Edit();
            e.MainTable->FieldByName("PEDIDO_PLATAFORMA")->SetValue(v);
        };
        // The cases run on one line and carry its values forward: quantity 5 at 10, then price 11
        // with total 5 x 11 = 55, then quantity 6 with 6 x 11 = 66. The refused cases in between
        // leave the stored line as it was.
        CasoSalva casos[] = {
            {"no grouping", [] {}, {{"QUANTIDADE", 5}, {"VALOR_TOTAL", 50}}, ""},
            {"the order is a grouping",
             [&] { exec("INSERT INTO mirvo_ven.distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) VALUES (1, " + p + ")"); },
             {{"QUANTIDADE", 6}, {"VALOR_TOTAL", 60}}, gerado},
            {"only the unit price", [] {}, {{"VALOR_UNITARIO", 11}, {"VALOR_TOTAL", 55}}, ""},
            {"platform order grouped, one live invoice",
             [&] {
                 // From here on the order counts as a platform order. The grouping row of the
                 // second case is still there, yet the message changes, and the last case even
                 // passes: for a platform order the other check decides.
                 plataforma(1);
                 // Order 990 is the grouping and this order is one of its members. Of its two
                 // invoices the one marked 'C' does not count as live, which leaves one and leads
                 // to the refusal.
                 exec("INSERT INTO mirvo_ven.distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) VALUES (2, 990);"
                      "INSERT INTO mirvo_ven.item_distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) VALUES (2, " + p + ");"
                      "INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) VALUES (71, 990, 'I'),"
                      " (72, 990, 'C')");
             },
             {{"QUANTIDADE", 6}, {"VALOR_TOTAL", 66}}, agrupado},
            {"platform order grouped, two live invoices",
             [&] { exec("INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) VALUES (73, 990, NULL)"); },
             {{"QUANTIDADE", 6}, {"VALOR_TOTAL", 66}}, ""},
        };
        for (CasoSalva &c : casos) {
            c.prepara();
            e.Q_Item_Pedido->First();
            EXPECT_EQ(salva(e, c.campos, false), c.mensagem) << c.nome;
        }
        // Quantity 6 comes from the last case and price 11 from the price-only one, so both
        // accepted changes were stored.
        EXPECT_EQ(naLinha("quantidade::float || '/' || valor_unitario::float", k), "6/11");
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

TEST_F(ItensRegras, NewLineDefaultsAndTheSefazBlock)
{
    // Set before the editor opens. With this method a new line starts with the production flag at
    // 1, whereas the stored row checked in the test before shows 0.
    exec("UPDATE mirvo.config_mirvo SET calculo_faturamento = 'METODO_J'");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        e.Q_Item_Pedido->Insert();
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("MODO_EMBARQUE")->AsString(), "L");
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")->AsInteger(), 1);
        // The inserted line is needed for its defaults alone and is dropped before the next
        // insert.
        e.Q_Item_Pedido->Cancel();
        // The default shipping mode depends on whether this panel is showing: B with it, L
        // without. It is hidden again so that the next step starts from the usual state.
        e.pnlNotaDevolucao->Show();
        e.Q_Item_Pedido->Insert();
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("MODO_EMBARQUE")->AsString(), "B");
        e.Q_Item_Pedido->Cancel();
        e.pnlNotaDevolucao->Hide();
        e.MainTable->FieldByName("SITUACAO_SINTEGRA")->SetValue(QStringLiteral("B"));
        // The block acts on the insert itself, before any field can be filled, so no line is left
        // to cancel.
        EXPECT_THROW(e.Q_Item_Pedido->Insert(), EAbort);
        EXPECT_EQ(ultimaMensagem(), "Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz");
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

TEST_F(ItensRegras, PriceChecks)
{
    // Two price rows for the same table and product. The plain one has a maximum of 10 and a
    // released price of 12; the campaign one has a FIFO price of 10.5 while its other prices stand
    // at 20.
    exec("INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, venda_liberada,"
         " preco_tabela, preco_minimo, preco_minimo_tabela, preco_maximo, preco_liberado)"
         " VALUES (50, 7, 1, 10, 5, 9, 10, 12);"
         "INSERT INTO mirvo_ven.campanha_fifo VALUES (5, 'CAMPANHA');"
         "INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, id_campanha_fifo,"
         " venda_liberada, preco_tabela, preco_minimo, preco_minimo_tabela, preco_maximo, preco_fifo)"
         " VALUES (50, 7, 5, 1, 20, 20, 20, 20, 10.5)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // 11 is over the maximum of 10 but passes, because the higher released price of 12 sets
        // the limit. 13 is over both and is refused with 12 in the message.
        EXPECT_EQ(salva(e, linha(1, 11)), "");
        EXPECT_EQ(salva(e, linha(1, 13)), "O valor máximo permitido é de R$ 12,0000");
        EXPECT_FALSE(e.necessitaAprovacao);
        // The first accepted line recorded the table's minimum 9 as its table price and
        // preco_minimo 5 as its minimum; the refused one left no row.
        EXPECT_EQ(naLinha("valor_unitario_tabela::float || '/' || valor_unitario_minimo::float",
                          scalar("select max(sequencial_item_pedido) from mirvo_ven.item_pedido")),
                  "9/5");

        exec("UPDATE mirvo_ven.categoria_pedido SET necessita_aprovacao = 'S';"
             "UPDATE mirvo.config_mirvo SET calculo_faturamento = 'METODO_O'");
        // The same price of 13 is now stored, with a message in place of a refusal. salva returns
        // an empty string because nothing was thrown, so the text is read separately.
        EXPECT_EQ(salva(e, linha(1, 13)), "");
        EXPECT_EQ(ultimaMensagem(), "O valor máximo permitido é de R$ 12,0000. O Pedido será enviado para Aprovação!");
        EXPECT_TRUE(e.necessitaAprovacao) << "the header editor knows the order needs approval";

        // A FIFO line: below the campaign price it is refused and must be typed again; the
        // table floors do not apply to it.
        auto fifo = linha(1, 10);
        fifo["ID_CAMPANHA_FIFO"] = 5;
        // Posted by hand and not through salva, which would cancel the line at once. The cleared
        // fields can be seen only while the refused line is still open.
        e.Q_Item_Pedido->Insert();
        for (const auto &[nome, valor] : fifo)
            e.Q_Item_Pedido->FieldByName(nome)->SetValue(valor);
        EXPECT_THROW(e.Q_Item_Pedido->Post(), EAbort);
        EXPECT_EQ(ultimaMensagem(),
                  "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 10,5000 ) !");
        EXPECT_TRUE(e.Q_Item_Pedido->FieldByName("QUANTIDADE")->IsNull());
        EXPECT_TRUE(e.Q_Item_Pedido->FieldByName("VALOR_UNITARIO")->IsNull());
        e.Q_Item_Pedido->Cancel();
        // 11 is above the campaign's 10.5 and is accepted although the row's minimum is 20.
        fifo["VALOR_UNITARIO"] = 11;
        EXPECT_EQ(salva(e, fifo), "");

        // Below-table prices allowed: any positive price, the table's minimum recorded.
        exec("UPDATE mirvo_ven.parametros SET item_pedido_abaixo_tabela = 1");
        // The changed parameter takes effect once the open query has been read again.
        F_DigitacaoPedido->Q_Parametros->Close();
        F_DigitacaoPedido->Q_Parametros->Open();
        EXPECT_EQ(salva(e, linha(1, 0.5)), "");
        // The price of 0.5 is stored as typed, with the table's minimum of 9 recorded beside it.
        EXPECT_EQ(naLinha("valor_unitario::float || '/' || valor_unitario_tabela::float",
                          scalar("select max(sequencial_item_pedido) from mirvo_ven.item_pedido")),
                  "0.5/9");
        sai(e);
    });
}

// The floor of each price path, as a table of (price row, header's discount condition, unit
// price) -> refusal: agreed and released prices under the discount condition, the base table
// with its promotion and table price, the order's own minimum.
TEST_F(ItensRegras, FloorOfEachPricePath)
{
    exec("INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela,"
         " preco_minimo, preco_minimo_tabela, peso_minimo_negociado) VALUES (50, 7, 12, 10, 9, 7)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // preco is a piece of SQL appended to an UPDATE, condicao goes into the header. With a
        // base table, 9 fails against the promotion of 10, 11 passes that but fails against the
        // table price of 12, and 12 passes although the base price is 15. A released price of 13
        // raises the floor, so 12.5 is refused.
        struct Caso {
            const char *nome, *preco;
            int condicao;
            double unitario;
            QString mensagem;
        } casos[] = {
            {"discount condition, released price", "preco_liberado = 12", 1, 11.5, "Valor unitário não pode ser menor que 12,0000 !"},
            {"discount condition, at the released price", "preco_liberado = 12", 1, 12, ""},
            {"discount condition, agreed price", "preco_acordo = 9", 1, 8.5, "Valor unitário não pode ser menor que 9,0000 !"},
            {"discount condition, the order's minimum does not count", "preco_acordo = 0", 1, 5, ""},
            {"product missing on the base table", "tabela_preco_base = 60, numero_tabela_base = 61", 0, 20,
             "O Produto 1007 não está informado na Tabela Base 61 .Verifique!"},
            {"below the promotion", "tabela_preco_base = 60, sequencial_produto_base = 7, preco_base = 15, preco_promocao = 10",
             0, 9, "Valor unitário não pode ser menor que 10,0000 !"},
            {"above the promotion, below the table price",
             "tabela_preco_base = 60, sequencial_produto_base = 7, preco_base = 15, preco_promocao = 10", 0, 11,
             "Valor unitário não pode ser menor que 12,0000 !"},
            {"below the base, at the table price",
             "tabela_preco_base = 60, sequencial_produto_base = 7, preco_base = 15, preco_promocao = 10", 0, 12, ""},
            {"below the base, under a released price", "tabela_preco_base = 60, sequencial_produto_base = 7, preco_base = 15,"
             " preco_liberado = 13", 0, 12.5, "Valor unitário não pode ser menor que 13,0000 !"},
            {"no base table, below the minimum", "preco_minimo = 10", 0, 9.99, "Valor unitário não pode ser menor que 10,0000 !"},
        };
        for (const Caso &c : casos) {
            // The prices a case may set are first put back to 0 or null, so no case inherits them.
            // preco_minimo is not among them and stays at 10, as set up.
            exec(std::string("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET preco_liberado = 0, preco_acordo = 0,"
                             " preco_promocao = 0, tabela_preco_base = 0, sequencial_produto_base = NULL,"
                             " numero_tabela_base = NULL, preco_base = NULL;"
                             "UPDATE mirvo_ven.ppl_tabela_preco_fixture SET ") + c.preco);
            if (e.MainTable->State() == dsBrowse)
                e.MainTable->Edit();
            e.MainTable->FieldByName("CONDICAO_DESCONTO_ACRESCER")->SetValue(c.condicao);
            EXPECT_EQ(salva(e, linha(1, c.unitario)), c.mensagem) << c.nome;
            if (c.mensagem.isEmpty()) {
                // An accepted line records the negotiated minimum weight of 7, except under the
                // discount condition without a released price. There the column is empty, as in
                // the accepted case priced at 5.
                EXPECT_EQ(naLinha("peso_minimo_negociado::float", scalar("select max(sequencial_item_pedido) from mirvo_ven.item_pedido")),
                          c.condicao == 1 && std::string(c.preco).find("liberado") == std::string::npos ? "" : "7")
                    << c.nome;
            }
        }
        // A representative paid on the table records the table price the package gives ("T") or
        // the table's minimum.
        exec("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET preco_minimo = 10, preco_acordo = 0;"
             "INSERT INTO mirvo_fin.tipo_comissao (id_tipo_comissao, composicao) VALUES (3, 'O');"
             "UPDATE mirvo_fin.representante SET id_tipo_comissao = 3 WHERE codigo_representante = 200");
        e.MainTable->FieldByName("CONDICAO_DESCONTO_ACRESCER")->SetValue(0);
        // "T" records preco_tabela, 12, and "M" records preco_minimo_tabela, 9. The line's price
        // of 10 just meets the minimum, with neither a base table nor a released price left over
        // from the cases. The setting is changed while the editor is open and applies to the next
        // save.
        for (const auto &[configuracao, tabela] : {std::pair{"T", "12"}, std::pair{"M", "9"}}) {
            exec(std::string("UPDATE mirvo.config_mirvo SET valor_unitario_tabela_preco = '") + configuracao + "'");
            EXPECT_EQ(salva(e, linha(1, 10)), "");
            EXPECT_EQ(naLinha("valor_unitario_tabela::float", scalar("select max(sequencial_item_pedido) from mirvo_ven.item_pedido")),
                      tabela)
                << configuracao;
        }
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

}   // namespace

namespace {

// Keeps the credit checks apart, since they need a customer with limits and a category that blocks
// on them.
class ItensCredito : public ItensTest {};

TEST_F(ItensCredito, CreditRefusalsAndTheRecordedLimit)
{
    // The customer has a general limit of 1000. The limit per order is 0 and refuses nothing until
    // it is set to 150 further down.
    exec("UPDATE mirvo_fin.cliente SET limite_credito = 1000, bloqueio_limite = 1, limite_pedido = 0"
         " WHERE codigo_cliente = 100;"
         "UPDATE mirvo_ven.categoria_pedido SET bloqueio_por_limite = 1 WHERE sequencial_categoria_pedido = 1");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TQuery *q = e.Q_Item_Pedido;
        // Returns whether the line was stored. Only a refusal by EAbort counts as false; another
        // exception would end the test.
        auto salva = [&](double qtd) {
            ui->messages.Clear();
            q->Insert();
            q->FieldByName("CODIGO_PRODUTO")->SetValue(1007);
            q->FieldByName("QUANTIDADE")->SetValue(qtd);
            q->FieldByName("VALOR_UNITARIO")->SetValue(10);
            q->FieldByName("VALOR_TOTAL")->SetValue(qtd * 10);
            q->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("KG"));
            try {
                q->Post();
                q->CommitUpdates();
                return true;
            } catch (const EAbort &) {
                q->Cancel();
                q->CancelUpdates();
                return false;
            }
        };
        // The refusal has to come as a single warning and leave the header total at 0, so the 2000
        // tried here must not count against the next line.
        EXPECT_FALSE(salva(200));   // 2000 over a limit of 1000
        ASSERT_EQ(ui->messages.Count(), 1);
        EXPECT_EQ(ui->messages.Last().Caption, ".:: Advertência ::.");
        EXPECT_EQ(ultimaMensagem(), "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 0);

        EXPECT_TRUE(salva(10)) << ultimaMensagem().toStdString();
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 100);
        // The limit in force is recorded on the stored line. Its amount is not compared, just that
        // the column is filled.
        EXPECT_NE(scalar("select coalesce(limite_credito_cliente::text, 'vazio') from mirvo_ven.item_pedido"
                         " where sequencial_pedido = " + p),
                  "vazio");

        // The new limit is picked up by the next save without reopening the editor. The order
        // would reach 100 + 100 = 200, well under the general 1000, so the refusal can come from
        // the limit per order alone.
        exec("UPDATE mirvo_fin.cliente SET limite_pedido = 150, tipo_limite_pedido = 'P' WHERE codigo_cliente = 100");
        EXPECT_FALSE(salva(10));   // 100 + 100 over 150 per order
        EXPECT_EQ(ultimaMensagem(), "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
        EXPECT_EQ(ui->messages.Last().Caption, ".:: Advertência ::.");
        sai(e);
    });
}

}   // namespace
