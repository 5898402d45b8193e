// Sending a load list to shipping (freight, registry and parameter checks, the reversal of the
// loading order) and closing the plain screen with a list on it.
#include "romaneio_fixture.h"

#include <RotinasBanco.h>
#include <U_ExpedicaoNovoConsultaClienteSefaz.h>
#include <U_PesquisaGlobal5.h>

using namespace ui::testing;

namespace {

// Follows a load list out of the plain screen: sent, stopped by a check, or given up when the
// screen closes. Tests write orders and usually list 500, bring the list up through the lookup
// form, act, and then compare the tables with what the screen shows. Answers and modal scripts
// must be queued before the click or CloseQuery that needs them. Changes made by SQL while the
// screen is open need a reload where the screen works from loaded rows.
class EnvioRomaneio : public RomaneioTest {
protected:
    // Opens the plain screen with the user's unsent list 500 on it.
    TF_AdicionaPedidoRomaneio *abreCom500()
    {
        auto *f = abre<TF_AdicionaPedidoRomaneio>();
        // The script accepts the lookup's current row without choosing one, so 500 has to be the
        // only unsent list.
        ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
        Click(f->b_Romaneio);
        return f;
    }
    // A missing remark reads as "-", so "0|-" means unsent and without a remark.
    std::string expedido() { return scalar("select expedido || '|' || coalesce(observacoes, '-') from mirvo_ven.romaneio where sequencial_romaneio = 500"); }
};

TEST_F(EnvioRomaneio, SendReversesTheLoadingOrderWhenTheCompanyDeliversInReverse)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    exec("update mirvo_ven.parametros set utiliza_ordem_entrega = 1 where codigo_empresa = 1");
    auto *f = abreCom500();
    // Three orders of 10 kg each; the comma is the decimal mark.
    EXPECT_EQ(f->Label5->Caption(), "30,000 KG");
    Type(f->Edit1, "CARREGAR CEDO");
    database->ResetRoundTrips();
    Click(f->b_enviar);
    EXPECT_EQ(expedido(), "1|CARREGAR CEDO");
    // With three orders the place n becomes 4 - n, so 1 and 3 change places and 2 stays.
    EXPECT_EQ(ordens(500), "1:3,2:2,3:1");
    EXPECT_FALSE(f->Q_Pedido_Romaneio->Active());
    EXPECT_EQ(f->gbRomaneio->Caption(), "Romaneio");
    EXPECT_TRUE(f->B_Sair->Enabled());
    EXPECT_FALSE(f->b_enviar->Enabled());
    EXPECT_TRUE(f->Edit1->Text().isEmpty());
    EXPECT_EQ(f->Label4->Caption(), "3") << "the labels keep their values";
    EXPECT_EQ(f->Label5->Caption(), "30,000 KG");
    EXPECT_FALSE(f->b_Romaneio->Visible()) << "no unsent list left";
}

TEST_F(EnvioRomaneio, ChecksThatStopTheSend)
{
    pedido(1);
    // Order 1 has no freight mode at all, and that already counts as different from mode 1.
    pedido(2, 100, 200, "codigo_modalidade_frete = 1");
    romaneioExistente(500, {1, 2});
    exec("update mirvo_ven.parametros set validar_tipo_frete_romaneio = 1");
    // The flag was changed by SQL, so the order list's parameters are opened again before the
    // screen is used.
    lista->AbreParametros();
    auto *f = abreCom500();
    Click(f->b_enviar);
    EXPECT_EQ(ultimaMensagem(), "Atenção!\nNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de "
                                "Frete diferentes. Verifique!");
    EXPECT_EQ(expedido(), "0|-");

    // A blocked customer (its latest block record), checked by the registry form.
    exec("update mirvo_ven.pedido set codigo_modalidade_frete = null;"
         " update mirvo_ven.categoria_pedido set consulta_sit_cliente_sefaz = 1;"
         " insert into mirvo_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo)"
         "   values (nextval('mirvo_fin.sq_historico_bloqueio_cliente'), 100, sysdate() - interval '1 day', 'B')");
    // The send opens the registry form by itself, and Escape closes it without an answer from the
    // registry. The blocked customer then stops the send before any question is asked.
    ui->modals.Expect<TF_ExpedicaoNovoConsultaClienteSefaz>(
        [](TF_ExpedicaoNovoConsultaClienteSefaz &d) { PressKey(&d, VK_ESCAPE); });
    Click(f->b_enviar);
    EXPECT_TRUE(ultimaMensagem().startsWith("OPERAÇÃO NÃO PERMITIDA! O Romaneio (500) possui Cliente(s) Bloqueado(s). \n"))
        << ultimaMensagem().toStdString();
    EXPECT_TRUE(ultimaMensagem().contains("100"));
    EXPECT_EQ(expedido(), "0|-");

    // Customers the registry could not answer for: No stops.
    exec("delete from mirvo_fin.historico_bloqueio_cliente");
    ui->modals.Expect<TF_ExpedicaoNovoConsultaClienteSefaz>(
        [](TF_ExpedicaoNovoConsultaClienteSefaz &d) { PressKey(&d, VK_ESCAPE); });
    // With the block record gone, the send now gets as far as this question, and No must leave the
    // list unsent.
    ui->messages.Answer(mrNo, "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio "
                              "para Expedição?");
    Click(f->b_enviar);
    EXPECT_EQ(expedido(), "0|-");

    // A company without its parameter row: warned, rolled back, the list stays on screen.
    exec("update mirvo_ven.categoria_pedido set consulta_sit_cliente_sefaz = 0;"
         " delete from mirvo_ven.parametros where codigo_empresa = 1");
    lista->AbreParametros();
    Click(f->b_enviar);
    EXPECT_EQ(ultimaMensagem(), "É necessário configurar o tipo da ordem do romaneio \nno programa de parâmetros de vendas. ");
    EXPECT_EQ(expedido(), "0|-");
    EXPECT_TRUE(f->Q_Pedido_Romaneio->Active());
    // The failed send has to end its own transaction, or the statements that follow would still
    // run inside it.
    EXPECT_FALSE(database->InTransaction());
}

TEST_F(EnvioRomaneio, ClosingAndAnsweringYesSends)
{
    pedido(1);
    romaneioExistente(500, {1});
    auto *f = abreCom500();
    ui->messages.Answer(mrYes, "Deseja enviar o romaneio gerado para expedição ?");
    // The send takes place inside CloseQuery, so the table can be checked without really closing
    // the form.
    EXPECT_TRUE(f->CloseQuery());
    EXPECT_EQ(expedido(), "1|-");
}

TEST_F(EnvioRomaneio, ClosingAndAnsweringNoTakesBackOnlyTheOrdersAddedHere)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1});
    auto *f = abreCom500();
    seleciona(f->DBGrid1, {2, 3});
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3");

    // An invoiced order among those added keeps the screen open.
    exec("update mirvo_ven.pedido set situacao = 'F' where sequencial_pedido = 3");
    // The status was changed behind the screen, so its rows are loaded again before closing.
    f->AbreListaRomaneio();
    ui->messages.Answer(mrNo, "Deseja enviar o romaneio gerado para expedição ?");
    EXPECT_FALSE(f->CloseQuery());
    EXPECT_EQ(ultimaMensagem(), "Operação não Permitida! O Pedido (3), está Faturado!");
    // Taking back is all or nothing: order 2 is not invoiced, yet it stays because order 3 cannot
    // be removed.
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3");

    exec("update mirvo_ven.pedido set situacao = 'A' where sequencial_pedido = 3");
    f->AbreListaRomaneio();
    ui->messages.Answer(mrNo, "Deseja enviar o romaneio gerado para expedição ?");
    EXPECT_TRUE(f->CloseQuery());
    EXPECT_EQ(ordens(500), "1:1") << "the order that was in the list before stays";
    // The list itself survives because order 1 is still in it; the next test shows a list left
    // empty being deleted.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "1");
}

TEST_F(EnvioRomaneio, ClosingAListBuiltHereDissolvesItAndAListWithoutOrdersClosesFreely)
{
    pedido(1);
    pedido(2);
    // The title fell due three days ago and belongs to customer 100, who placed both orders, so
    // adding either one raises the overdue question.
    exec("update mirvo_ven.parametros set valida_cliente_dev_romaneio = 1 where codigo_empresa = 1;"
         " insert into mirvo_fin.titulo_receber (id_titulo_receber, codigo_cliente, codigo_empresa_local,"
         "   numero_titulo, data_vencimento, valor, id_especie_cobranca)"
         "   values (1, 100, 1, 'T1', trunc(sysdate()) - 3, 10, 40)");
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    // Every order refused: an empty list, nothing to send, nothing asked on close.
    seleciona(f->DBGrid1, {1});
    ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
    ui->messages.Answer(mrNo, "possui título vencido desde");
    Click(f->b_Adiciona);
    // The list is created before its orders are checked, so refusing the only order leaves an
    // empty list in the table.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "1");
    EXPECT_TRUE(f->Q_Pedido_Romaneio->IsEmpty());
    EXPECT_FALSE(f->b_enviar->Enabled());
    EXPECT_FALSE(f->b_Remove->Enabled());
    EXPECT_TRUE(f->B_Sair->Enabled());
    // Counted beforehand, so that an equal count afterwards proves the close asked nothing.
    const int mensagens = ui->messages.Count();
    EXPECT_TRUE(f->CloseQuery());
    EXPECT_EQ(ui->messages.Count(), mensagens);
    // Freed by hand; the next abre puts a new screen in tela before TearDown could free this one
    // again.
    f->Free();

    // That list offers itself again through "Romaneio".
    exec("update mirvo_ven.parametros set valida_cliente_dev_romaneio = 0");
    f = abre<TF_AdicionaPedidoRomaneio>();
    EXPECT_TRUE(f->b_Romaneio->Visible());
    EXPECT_TRUE(f->b_Romaneio->Enabled());
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    seleciona(f->DBGrid1, {2});
    Click(f->b_Adiciona);
    const int n = ultimoRomaneio();
    EXPECT_EQ(ordens(n), "2:1");
    ui->messages.Answer(mrNo, "Deseja enviar o romaneio gerado para expedição ?");
    EXPECT_TRUE(f->CloseQuery());
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0") << "emptied by its creator: dissolved";
}

TEST_F(EnvioRomaneio, AddAllAndSendAreSetBased)
{
    exec("update mirvo_ven.parametros set utiliza_ordem_entrega = 1, valida_cliente_dev_romaneio = 1");
    // Adding every candidate to a new list costs the same statements for 3 orders as for 40.
    auto adicionaTodos = [&](int primeiro, int ultimo) {
        // Odd orders go to customer 100 and even ones to 101, so both runs have the same two
        // customers and differ only in the number of orders.
        for (int p = primeiro; p <= ultimo; ++p)
            pedido(p, p % 2 ? 100 : 101);
        auto *f = abre<TF_AdicionaPedidoRomaneio>();
        ui->messages.Answer(mrYes);
        // Reset after the screen has opened, so that only the statements of the click are counted.
        database->ResetRoundTrips();
        Click(f->b_Adiciona_Todos);
        const long long idas = database->RoundTrips();
        EXPECT_EQ(f->Q_Pedido_Romaneio->RecordCount(), ultimo - primeiro + 1);
        return idas;
    };
    const long long poucos = adicionaTodos(1, 3);
    tela->Free();
    tela = nullptr;
    // Marks the first list as sent, so the second run starts a new list and the final count of
    // unsent lists depends on that one alone.
    exec("update mirvo_ven.romaneio set expedido = 1");
    const long long muitos = adicionaTodos(4, 43);
    EXPECT_EQ(muitos, poucos);
    EXPECT_LE(muitos, 20);
    // Forty distinct whole numbers from 1 to 40 leave no room for a gap or a repeat.
    EXPECT_EQ(scalar("select count(distinct ordem_carregamento) || '|' || min(ordem_carregamento) || '|'"
                     " || max(ordem_carregamento) from mirvo_ven.pedido where sequencial_pedido >= 4"),
              "40|1|40");

    database->ResetRoundTrips();
    // The second screen was opened inside the lambda and is reached here through tela.
    Click(tela->b_enviar);
    const long long enviar = database->RoundTrips();
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio where expedido = 0"), "0");
    EXPECT_LE(enviar, 10) << "a constant number of statements, reversal included";
}

}  // namespace
