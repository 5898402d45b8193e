// Opening the order behind an order row of the stock screen: the line of business, the rights,
// the order list's filters and messages, the header editor run modally, and the refresh after a
// change.
#include "orders/pedido_fixture.h"
#include "support/erp_test_qstring.h"

#include <U_ConsultaEstoqueVendas.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>

using namespace ui::testing;

namespace {

// Presses the order button of the stock screen under different rights, regions and teams, and
// checks whether the order's header editor opens, a message appears or nothing happens. SetUp
// stores one order with two lines of the same product, searches for the product and focuses the
// first order row, so the button has an order to open. The tests then change rows by SQL and press
// the button. A handler registered with ui->modals plays the person in the editor, ui->messages
// keeps the messages shown, and listasVivas tells whether an order list was left behind.
class DetalhePedido : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // The stock figures and the reservations have to agree: lines of 5 and 4 boxes, weighing
        // 50 and 40, give the 9 boxes and weight of 90 reserved, out of 10 boxes and 100 in stock.
        // The test that removes a line relies on these sums. The order lies in region 7, is typed
        // by ADMIN and names no team, which is the state the tests of rights start from.
        exec(R"SQL(
          UPDATE mirvo_fis.empresa SET ramo_atividade = 'FRIG';
          UPDATE mirvo_ven.parametros SET corte_automatico_pedido = 1, cota_estoque_segmentar = 'P';
          UPDATE mirvo.config_mirvo SET estoque_automatico = '1', estoque_on_line = '1';
          INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, nome, codigo_empresa, ativo)
            VALUES (10, 10, 'CAMARA 10', 1, 1);
          INSERT INTO mirvo_mat.material (codigo_material, tipo_material, codigo_familia, codigo_almoxarifado, situacao)
            VALUES (2, 'P', NULL, 10, 'D');
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido,
              codigo_unidade_medida, codigo_material)
            VALUES (2, 1002, 'ALCATRA', 10, 'CX', 2);
          INSERT INTO mirvo_mat.saldo_estoque_vendas (codigo_material, sequencial_produto, codigo_empresa,
              peso_estoque, quantidade_estoque, peso_reservado_produto, quantidade_reservada_produto)
            VALUES (2, 2, 1, 100, 10, 90, 9);
          INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
              codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento,
              sequencial_categoria_pedido, id_especie_cobranca, situacao, sequencial_regiao_venda,
              data_emissao, data_entrega, usuario_digitacao)
            VALUES (1, 501, 1, 100, 200, 50, 30, 1, 40, 'A', 7, trunc(sysdate()), trunc(sysdate()) + 1, 'ADMIN');
          INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
              tipo_unidade_medida, quantidade, valor_unitario)
            VALUES (11, 1, 2, 'U', 5, 30), (12, 1, 2, 'U', 4, 30);
          INSERT INTO mirvo_ven.estoque_reservado VALUES (1, 11, 2, 5, 50), (2, 12, 2, 4, 40);
        )SQL");
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        F_PesquisaGlobal5Report = TComponent::Create<TF_PesquisaGlobal5Report>(&ui->app());
        tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
        tela->Memo1->Lines()->SetText("10");
        tela->Show();
        // Set again after Show, because the screen may fill this list itself while opening; the
        // search must run on warehouse 10, where the product lies.
        tela->Memo1->Lines()->SetText("10");
        Click(tela->B_Localiza);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can take the
        // product and its two order rows for granted.
        ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1002));
        ASSERT_EQ(tela->Q_ConsultaDetalhe->RecordCount(), 2);
        // Puts the focus on the first order row; either row would lead to the same order, as both
        // lines belong to it.
        ClickCell(tela->grdPedidos, 0, 0);
    }
    void TearDown() override
    {
        // The screen goes first, then the lookup forms with their globals, and the database
        // fixture last.
        tela->Free();
        F_PesquisaGlobal5Report->Free();
        F_PesquisaGlobal5Report = nullptr;
        F_PesquisaGlobal5->Free();
        F_PesquisaGlobal5 = nullptr;
        PedidoTest::TearDown();
    }
    // Counts the order lists that the stock screen still owns. The cast gives null for components
    // of other types, and the comparison adds 0 or 1; a freed component leaves its owner's list,
    // so 0 means that no hidden list stayed behind.
    int listasVivas() const
    {
        int n = 0;
        for (int i = 0; i < tela->ComponentCount(); ++i)
            n += dynamic_cast<TF_DigitacaoPedido *>(tela->Components(i)) != nullptr;
        return n;
    }

    TF_ConsultaEstoqueVendas *tela = nullptr;
};

TEST_F(DetalhePedido, AVisibleOrderOpensTheHeaderEditorModally)
{
    bool aberto = false;
    // Registered before the click, because the editor runs modally: Click returns only after the
    // handler has closed it.
    ui->modals.Expect<TEditorTeste>([&](TEditorTeste &e) {
        aberto = true;
        EXPECT_EQ(e.realiza_consulta, 1);
        Click(e.B_Sair);
    });
    Click(tela->B_DetalhePedido);
    // The messages are printed on failure, since a refusal would say there why the editor did not
    // open.
    EXPECT_TRUE(aberto) << ui->messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(listasVivas(), 0) << "the hidden list goes at the end of the drill-down";
    EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
}

TEST_F(DetalhePedido, RemovedLineRefreshesTheOrderGridAndTheProductRow)
{
    ui->modals.Expect<TEditorTeste>([&](TEditorTeste &e) {
        // The editor removes a line of the order.
        exec("delete from mirvo_ven.estoque_reservado where sequencial_item_pedido = 12;"
             "delete from mirvo_ven.item_pedido where sequencial_item_pedido = 12;"
             "update mirvo_mat.saldo_estoque_vendas set peso_reservado_produto = 50, quantidade_reservada_produto = 5");
        Click(e.B_Sair);
    });
    Click(tela->B_DetalhePedido);
    // The order rows and the product row are read straight after the click, with no new search, so
    // the refresh has to be part of the button's own work.
    EXPECT_EQ(tela->Q_ConsultaDetalhe->RecordCount(), 1);
    EXPECT_EQ(tela->Q_Consulta->FieldByName("PEDIDO_CAIXA")->AsFloat(), 5) << "the product row was refreshed";
    EXPECT_EQ(tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsInteger(), 1002) << "focus kept";
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "0") << "ESTOQUE_ON_LINE 1: no job";
}

TEST_F(DetalhePedido, RightsAndLineOfBusiness)
{
    // A company that is not a meat-packing plant: nothing at all.
    exec("update mirvo_fis.empresa set ramo_atividade = 'COM'");
    Click(tela->B_DetalhePedido);
    // No message and no window together prove that the click ended silently, not with a refusal.
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_TRUE(ui->modals.Runs().isEmpty());

    // The line of business goes back to FRIG first; otherwise that check would stop the click
    // before the right to alter orders is looked at.
    exec("update mirvo_fis.empresa set ramo_atividade = 'FRIG';"
         "update mirvo_rh.funcionario set alterar_pedidos = '0' where username = 'ADMIN'");
    Click(tela->B_DetalhePedido);
    // The earlier click left no message, so a count of 1 belongs to this one.
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Caption, "Atenção");
    EXPECT_TRUE(ui->messages.Last().Text.startsWith("Este pedido não pode ser exibido. O Funcionário não tem permissão "
                                                    "para Alterar Pedidos"));
    EXPECT_EQ(listasVivas(), 0);
}

// Three reasons why an order can be missing from the list, each with its own message. The messages
// are not cleared in between, so after the first case the checks look at the last one and not at
// the count.
TEST_F(DetalhePedido, AnOrderTheListDoesNotShow)
{
    // The order's region is not one of the user's: the order list leaves it out.
    exec("update mirvo_ven.pedido set id_equipe_venda = 5, sequencial_regiao_venda = 99;"
         "insert into mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) values (5, 'EQ5', 'EQUIPE SUL')");
    // Searches again so the screen picks up rows changed by SQL, then finds the product and
    // focuses its first order row, since a new search may move both. A failed ASSERT in here
    // leaves the lambda only, not the test.
    auto releOrdem = [&] {
        Click(tela->B_Localiza);
        ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1002));
        ClickCell(tela->grdPedidos, 0, 0);
    };
    releOrdem();
    Click(tela->B_DetalhePedido);
    ASSERT_EQ(ui->messages.Count(), 1);
    // The code and name in the text are those of the team row inserted above, so the message must
    // be built from the order's own team.
    EXPECT_TRUE(ui->messages.Last().Text.contains("Verifique no cadastro da Equipe de Vendas EQ5 - EQUIPE SUL na aba Usuários"));
    EXPECT_TRUE(ui->modals.Runs().isEmpty()) << "no editor on an empty list";

    // Without a team: the user may not see orders at all.
    exec("update mirvo_ven.pedido set id_equipe_venda = null;"
         "update mirvo_rh.funcionario set visualizar_pedidos = '0' where username = 'ADMIN'");
    releOrdem();
    Click(tela->B_DetalhePedido);
    EXPECT_TRUE(ui->messages.Last().Text.contains("não tem permissão para visualizar pedidos"));
    // The user may see orders, but only his own: nothing opens on the empty list.
    exec("update mirvo_rh.funcionario set visualizar_pedidos = '1', visualiza_pedidos_usuario = '1' where username = 'ADMIN';"
         "update mirvo_ven.pedido set usuario_digitacao = 'VENDEDOR'");
    releOrdem();
    Click(tela->B_DetalhePedido);
    // Compared whole, not with contains: this message gives no reason after its first sentence.
    EXPECT_EQ(ui->messages.Last().Text, "Este pedido não pode ser exibido.");
    EXPECT_EQ(ui->messages.Last().Caption, "Atenção");
    EXPECT_TRUE(ui->modals.Runs().isEmpty());
    EXPECT_EQ(listasVivas(), 0);
}

// The order grid shows the number, customer and agent of an order only to a user who sees the
// order in the order list; the reserved quantities stay, so the product's figures add up.
TEST_F(DetalhePedido, OrdersTheListHidesShowTheirStockButNotWhoseItIs)
{
    // The customer's city and the agent's name are filled in so that an empty cell can only mean a
    // hidden one, not missing data.
    exec("insert into mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) values (5, 'EQ5', 'EQUIPE SUL');"
         " update mirvo_fin.cliente set cidade = 'SAO PAULO'; update mirvo_fin.representante set razao_social = 'AGENTE UM LTDA'");
    // The cases build on one another and depend on their order: each statement runs on the state
    // the previous ones left. The fourth, for example, updates the team membership inserted by the
    // third, and the sixth still relies on visualizar_pedidos = '0' from the fifth. A case put in
    // the middle must leave the data as the next one expects it.
    const struct {
        const char *nome, *sql;
        bool visivel;
    } casos[] = {
        {"user sees every order", "", true},
        {"team order, user not in the team", "update mirvo_ven.pedido set id_equipe_venda = 5", false},
        {"team order, user sees the team's orders",
         "update mirvo_ven.pedido set id_equipe_venda = 5;"
         " insert into mirvo_ven.equipe_venda_usuario (id_equipe_venda, username, visualiza_pedido_equipe) values (5, 'ADMIN', 1)",
         true},
        {"team order typed by another, user sees only his own",
         "update mirvo_ven.equipe_venda_usuario set visualiza_pedido_equipe = 0;"
         " update mirvo_ven.pedido set usuario_digitacao = 'VENDEDOR'",
         false},
        {"user's region only, order in it",
         "update mirvo_ven.pedido set id_equipe_venda = null;"
         " update mirvo_rh.funcionario set visualizar_pedidos = '0' where username = 'ADMIN'",
         true},
        {"user's region only, order elsewhere", "update mirvo_ven.pedido set sequencial_regiao_venda = 99", false},
        {"own orders only, typed by another",
         "update mirvo_ven.pedido set sequencial_regiao_venda = 7;"
         " update mirvo_rh.funcionario set visualizar_pedidos = '1', visualiza_pedidos_usuario = '1' where username = 'ADMIN'",
         false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The first case has no statement and checks the starting state.
        if (*c.sql)
            exec(c.sql);
        abreLista();
        // The order list is the reference: it must show or omit the order as the case says, and
        // the stock screen is then held to the same flag, so the two can't drift apart unnoticed.
        ASSERT_EQ(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1), c.visivel) << "the order list";
        // Reloads the stock screen, which was filled before this case changed the data.
        Click(tela->B_Localiza);
        ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1002));
        ASSERT_EQ(tela->Q_ConsultaDetalhe->RecordCount(), 2) << "the stock lines stay";
        // One comparison serves both directions: with visivel true a cell must have text, with
        // false it must be empty.
        for (const char *coluna : {"NUMERO_PEDIDO", "CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "CIDADE",
                                   "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", "USUARIO_DIGITACAO"})
            EXPECT_EQ(tela->grdPedidos->ColumnByFieldName(coluna)->DisplayText(0).isEmpty(), !c.visivel) << coluna;
        EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("QUANTIDADE_PEDIDO_CAIXA")->AsFloat(), 5);
        // For a hidden order the link's handler is called directly with row 0, so the check does
        // not depend on there being text to click.
        if (!c.visivel) {
            // No customer to open either.
            tela->grdPedidos->OnHyperlinkClick(tela->grdPedidos->ColumnByFieldName("RAZAO_SOCIAL_CLIENTE"), 0);
            EXPECT_TRUE(ui->modals.Runs().isEmpty());
        }
    }
    // Taken after the last case, so the picture shows the order hidden.
    EXPECT_FALSE(SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "stock_pedido_oculto").isEmpty());
}

}  // namespace
