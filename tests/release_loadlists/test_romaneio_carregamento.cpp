// The load-list screen of companies with a loading order: candidates, the loading order given
// on joining, the cost-object check, Marchant rules, remove-all, renumbering, sorting, the send
// and the close rule.
#include "support/erp_test_form.h"
#include "romaneio_fixture.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>

using namespace ui::testing;

namespace {

class RomaneioCarregamento : public RomaneioTest {
protected:
    TF_AdicionaPedidoRomaneioCarregamento *abreTela() { return abre<TF_AdicionaPedidoRomaneioCarregamento>(); }
};

TEST_F(RomaneioCarregamento, OpenOrdersJoinWithConsecutiveLoadingOrders)
{
    pedido(1);
    pedido(2, 100, 200, "fechado = 0, situacao = 'E'");
    pedido(3, 100, 200, "situacao = 'C'");
    pedido(4);
    pedido(5);
    GravaClausulaIn(2, 1.0);   // picked orders do not restrict this screen
    auto *f = abreTela();
    EXPECT_EQ(f->Caption(), "-");
    EXPECT_EQ(f->chkMeusPedidos, nullptr);
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(f->Q_Pedidos->FindField("DESCRICAO_COMPOSICAO"), nullptr);

    seleciona(f->DBGrid1, {2, 1});
    ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
    Click(f->b_Adiciona);
    const int n = ultimoRomaneio();
    EXPECT_EQ(ordens(n), "1:1,2:2");
    EXPECT_FALSE(f->B_Sair->Enabled());
    EXPECT_TRUE(f->b_enviar->Enabled());

    // Several orders at once to the list built here: the places after the ones shown.
    seleciona(f->DBGrid1, {4, 5});
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(n), "1:1,2:2,4:3,5:4");
    EXPECT_EQ(f->Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 5) << "on the last row";

    // While the list holds orders the screen does not close, and asks nothing.
    const int mensagens = ui->messages.Count();
    EXPECT_FALSE(f->CloseQuery());
    EXPECT_EQ(ui->messages.Count(), mensagens);
    erptest::ExpectScreenFits(f);
    SaveScreenshot(f, QString::fromStdString(erptest::outputDir()), "load_list_loading_order");
}

TEST_F(RomaneioCarregamento, PickedListContinuesAfterItsHighestLoadingOrder)
{
    for (int p : {1, 2, 3, 4, 5})
        pedido(p);
    romaneioExistente(500, {1, 2});
    exec("update mirvo_ven.pedido set ordem_carregamento = 4 where sequencial_pedido = 2");
    auto *f = abreTela();
    seleciona(f->DBGrid1, {3, 4, 5});
    ui->messages.Answer(mrNo);
    ui->modals.Expect<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio &p) {
        Type(p.edtRomaneio, "500");
        Click(p.B_Sair);
    });
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(500), "1:1,2:4,3:5,4:6,5:7");
}

TEST_F(RomaneioCarregamento, CostObjectOfTheCategoryMustMatchTheList)
{
    pedido(1);
    pedido(2, 100, 200, "sequencial_categoria_pedido = 2");
    pedido(3);
    exec("update mirvo_ven.categoria_pedido set codigo_objeto_custo = 9 where sequencial_categoria_pedido = 2");
    auto *f = abreTela();
    seleciona(f->DBGrid1, {1});
    ui->messages.Answer(mrYes);
    Click(f->b_Adiciona);
    const int n = ultimoRomaneio();
    EXPECT_EQ(scalar("select coalesce(codigo_objeto_custo::text, '-') from mirvo_ven.romaneio"), "-");
    EXPECT_EQ(ordens(n), "1:1") << "no cost object on either side matches";

    seleciona(f->DBGrid1, {3, 2});
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), "A categoria do pedido (2) não possui o mesmo objeto de custo do romaneio!");
    EXPECT_EQ(ordens(n), "1:1") << "the whole step stops";

    // Add-all into the list on screen keeps the candidates met before the mismatch.
    Click(f->b_Adiciona_Todos);
    EXPECT_EQ(ultimaMensagem(), "A categoria do pedido (2) não possui o mesmo objeto de custo do romaneio!");
    EXPECT_EQ(ordens(n), "1:1");
    exec("update mirvo_ven.pedido set numero_pedido = 0 where sequencial_pedido = 3");
    ClickTitle(f->DBGrid1, 0);   // by order number: 3 comes first now
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{3, 2}));
    Click(f->b_Adiciona_Todos);
    EXPECT_EQ(ordens(n), "1:1,3:2");
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{2}));
}

TEST_F(RomaneioCarregamento, MarchantRules)
{
    pedido(1);
    pedido(11, 300, 300);
    pedido(12, 300, 300);
    auto *f = abreTela();
    seleciona(f->DBGrid1, {1, 11});
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");

    // The candidate under the cursor counts more than one Marchant order: add-all refused.
    ClickCell(f->DBGrid1, linhaDe(f->Q_Pedidos, 11), 0);
    Click(f->b_Adiciona_Todos);
    EXPECT_EQ(ultimaMensagem(), " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");

    seleciona(f->DBGrid1, {11});
    ui->messages.Answer(mrYes);
    Click(f->b_Adiciona);
    const int n = ultimoRomaneio();
    EXPECT_EQ(ordens(n), "11:1");
    seleciona(f->DBGrid1, {12});
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), "O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ");
    EXPECT_EQ(ordens(n), "11:1");
}

TEST_F(RomaneioCarregamento, RemovingRenumbersByLoadingOrderAndRemoveAllKeepsBoundOrders)
{
    for (int p : {1, 2, 3, 4})
        pedido(p);
    exec("update mirvo_ven.pedido set numero_pedido = 10 - sequencial_pedido");
    romaneioExistente(500, {1, 2, 3, 4});
    auto *f = abreTela();
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    EXPECT_TRUE(f->existe_romaneio);
    // Sorted by the order number the box shows 4, 3, 2, 1; the renumbering still follows the
    // loading order.
    ClickTitle(f->DBGrid2, 1);
    EXPECT_EQ(linhas(f->Q_Pedido_Romaneio), (std::vector<int>{4, 3, 2, 1}));
    seleciona(f->DBGrid2, {2});
    Click(f->b_Remove);
    EXPECT_EQ(ordens(500), "1:1,3:2,4:3");
    EXPECT_EQ(linhas(f->Q_Pedido_Romaneio), (std::vector<int>{4, 3, 1})) << "the sort stays";
    EXPECT_EQ(f->Label5->Caption(), "30,000 KG");

    // Batch rows bind order 3: its remove buttons are off, the others' on.
    exec("insert into mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) values (1, 30);"
         " insert into mirvo_ven.item_romaneio (id_item_romaneio, sequencial_romaneio) values (1, 500)");
    f->AbreListaRomaneio();
    ClickCell(f->DBGrid2, linhaDe(f->Q_Pedido_Romaneio, 3), 0);
    EXPECT_FALSE(f->b_Remove->Enabled());
    ClickCell(f->DBGrid2, linhaDe(f->Q_Pedido_Romaneio, 4), 0);
    EXPECT_TRUE(f->b_Remove_Todos->Enabled());
    Click(f->b_Remove_Todos);
    EXPECT_EQ(ordens(500), "3:2");
    EXPECT_FALSE(f->Q_Pedido_Romaneio->Active());

    // The last order leaves; the list has loaded goods and stays.
    exec("delete from mirvo_ven.item_pedido_lote");
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    Click(f->b_Remove_Todos);
    EXPECT_EQ(ordens(500), "");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "1");
}

TEST_F(RomaneioCarregamento, SendNeverReversesTheLoadingOrder)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    exec("update mirvo_ven.parametros set utiliza_ordem_entrega = 1");
    auto *f = abreTela();
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    Click(f->b_enviar);
    EXPECT_EQ(scalar("select expedido from mirvo_ven.romaneio"), "1");
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3");
    EXPECT_TRUE(f->CloseQuery());
}

}  // namespace
