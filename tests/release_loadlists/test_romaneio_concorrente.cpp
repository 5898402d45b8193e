// Two clerks on one load list at once (a second logon of the same database), and a session lost
// half way through an add or a send: nothing is duplicated, moved behind a user's back or left
// half done, and the user is told what another user changed.
#include "romaneio_fixture.h"
#include "orders_lines/outro_usuario.h"

#include <U_Login_Confirmacao.h>

using namespace ui::testing;

namespace {

class RomaneioConcorrente : public RomaneioTest {
protected:
    // The plain screen with list 500 on it through the picker (a picked list continues after its
    // highest loading order).
    TF_AdicionaPedidoRomaneio *abreEscolhendo500(const std::vector<int> &pedidos)
    {
        auto *f = abre<TF_AdicionaPedidoRomaneio>();
        seleciona(f->DBGrid1, pedidos);
        ui->messages.Answer(mrNo, "Deseja gerar um novo romaneio? ");
        ui->modals.Expect<TF_DigitacaoPedidoSelecionaRomaneio>([](TF_DigitacaoPedidoSelecionaRomaneio &p) {
            Type(p.edtRomaneio, "500");
            Click(p.B_Sair);
        });
        return f;
    }
    // The plain screen with the user's unsent list 500 on it ("Romaneio" button).
    TF_AdicionaPedidoRomaneio *abreCom500()
    {
        auto *f = abre<TF_AdicionaPedidoRomaneio>();
        ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
        Click(f->b_Romaneio);
        return f;
    }
    std::string romaneioDe(int pedido)
    {
        return scalar("select coalesce(sequencial_romaneio::text, '-') from mirvo_ven.pedido where sequencial_pedido = "
                      + std::to_string(pedido));
    }
};

// Another user puts order 2 in his sent list while this user adds orders 1 and 2 to a new list:
// the other's list keeps the order, nothing of this add is written, the user is told.
TEST_F(RomaneioConcorrente, AnOrderAnotherUserPutInHisListIsNotTakenFromIt)
{
    for (int p : {1, 2, 3})
        pedido(p);
    exec("insert into mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, usuario_visto, expedido)"
         " values (600, 1, sysdate(), 'VENDEDOR', 1)");
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    ASSERT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 2, 3}));
    OutroUsuario outro(*db, conn);
    outro.Comeca();
    outro.Sql("update mirvo_ven.pedido set sequencial_romaneio = 600, ordem_carregamento = 1 where sequencial_pedido = 2");
    outro.ComitaQuandoEsperar();

    seleciona(f->DBGrid1, {1, 2});
    ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
    Click(f->b_Adiciona);
    outro.Espera();
    EXPECT_TRUE(outro.Esperou()) << "the add waited for the other user's order";
    EXPECT_EQ(ultimaMensagem(), "O pedido 2 já está no romaneio 600");
    EXPECT_EQ(romaneioDe(2), "600");
    EXPECT_EQ(romaneioDe(1), "-");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "1") << "the new list is not left behind";
    EXPECT_FALSE(f->ListaNaTela());
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 3})) << "the candidates show what changed";
}

// Two users add to the same picked list at once: each order gets a place of its own.
TEST_F(RomaneioConcorrente, TwoUsersAddingToOneListGetDistinctLoadingOrders)
{
    for (int p : {1, 2, 3, 4})
        pedido(p);
    romaneioExistente(500, {1, 2});
    auto *f = abreEscolhendo500({4});
    OutroUsuario outro(*db, conn);
    outro.Comeca();
    outro.Sql("select 1 from mirvo_ven.romaneio where sequencial_romaneio = 500 for update;"
              " update mirvo_ven.pedido set sequencial_romaneio = 500, ordem_carregamento = 3 where sequencial_pedido = 3");
    outro.ComitaQuandoEsperar();
    Click(f->b_Adiciona);
    outro.Espera();
    EXPECT_TRUE(outro.Esperou());
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3,4:4");
}

// The other user adds while this user's supervisor confirmation of an overdue customer is open:
// the loading order is read once the questions are over.
TEST_F(RomaneioConcorrente, AnAddWhileTheSupervisorConfirmationIsOpenFollowsIt)
{
    for (int p : {1, 2, 3})
        pedido(p);
    pedido(4, 101);
    romaneioExistente(500, {1, 2});
    exec("update mirvo_ven.parametros set valida_cliente_dev_romaneio = 1 where codigo_empresa = 1;"
         " update mirvo_rh.funcionario set permite_cliente_dev_romaneio = '1' where username = 'SUPERVISOR';"
         " insert into mirvo_fin.titulo_receber (id_titulo_receber, codigo_cliente, codigo_empresa_local,"
         "   numero_titulo, data_vencimento, valor, id_especie_cobranca)"
         "   values (1, 101, 1, 'T1', trunc(sysdate()) - 3, 10, 40)");
    database->SetParamValue("SERVER NAME", QString::fromStdString(db->serverName()));
    auto *f = abreEscolhendo500({4});
    OutroUsuario outro(*db, conn);
    ui->messages.Answer(mrYes, "possui título vencido desde");
    ui->modals.Expect<TF_Login_Confirmacao>([&](TF_Login_Confirmacao &d) {
        outro.Sql("update mirvo_ven.pedido set sequencial_romaneio = 500, ordem_carregamento = 3"
                  " where sequencial_pedido = 3");
        d.Usuario->SetText(QString());
        Type(d.Usuario, "SUPERVISOR");
        Type(d.Senha, QString::fromStdString(erptest::settings().userPassword));
        Click(d.B_OK);
    });
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3,4:4");
    EXPECT_EQ(scalar("select usuario_inclusao_romaneio from mirvo_ven.pedido where sequencial_pedido = 4"), "SUPERVISOR");
}

// Sending a list another user is sending: the second send waits, then refuses; the loading order
// is not reversed again and the other user's observation stays.
TEST_F(RomaneioConcorrente, SendingAListAnotherUserSentIsRefused)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    exec("update mirvo_ven.parametros set utiliza_ordem_entrega = 1 where codigo_empresa = 1");
    auto *f = abreCom500();
    Type(f->Edit1, "MINHA");
    OutroUsuario outro(*db, conn);
    outro.Comeca();
    outro.Sql("update mirvo_ven.pedido p set ordem_carregamento = 4 - ordem_carregamento where sequencial_romaneio = 500;"
              " update mirvo_ven.romaneio set expedido = 1, observacoes = 'DO OUTRO' where sequencial_romaneio = 500");
    outro.ComitaQuandoEsperar();
    Click(f->b_enviar);
    outro.Espera();
    EXPECT_TRUE(outro.Esperou());
    EXPECT_EQ(ultimaMensagem(), "O romaneio 500 já foi enviado para a expedição");
    EXPECT_EQ(ordens(500), "1:3,2:2,3:1") << "reversed once, by the other user";
    EXPECT_EQ(scalar("select expedido || '|' || observacoes from mirvo_ven.romaneio where sequencial_romaneio = 500"),
              "1|DO OUTRO");
    EXPECT_FALSE(f->ListaNaTela());
    EXPECT_TRUE(f->B_Sair->Enabled());

    // Nor does an add, remove or move reach a list that another user sent while it was on screen.
    pedido(4);
    exec("update mirvo_ven.romaneio set expedido = 0 where sequencial_romaneio = 500");
    f->Free();
    f = abreCom500();
    exec("update mirvo_ven.romaneio set expedido = 1 where sequencial_romaneio = 500");
    ClickCell(f->DBGrid2, 0, 0);
    Click(f->b_Desce);
    EXPECT_EQ(ultimaMensagem(), "O romaneio 500 já foi enviado para a expedição");
    f->Free();
    exec("update mirvo_ven.romaneio set expedido = 0 where sequencial_romaneio = 500");
    f = abreCom500();
    exec("update mirvo_ven.romaneio set expedido = 1 where sequencial_romaneio = 500");
    seleciona(f->DBGrid1, {4});
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), "O romaneio 500 já foi enviado para a expedição");
    EXPECT_EQ(ordens(500), "1:3,2:2,3:1");
    EXPECT_EQ(romaneioDe(4), "-");
}

// A list picked after it went to shipping still takes orders (the screen took it as sent).
TEST_F(RomaneioConcorrente, AListPickedAfterItsSendStillTakesOrders)
{
    for (int p : {1, 2})
        pedido(p);
    romaneioExistente(500, {1});
    exec("update mirvo_ven.romaneio set expedido = 1 where sequencial_romaneio = 500");
    auto *f = abreEscolhendo500({2});
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(500), "1:1,2:2");
    ClickCell(f->DBGrid2, 1, 0);
    Click(f->b_Sobe);
    EXPECT_EQ(ordens(500), "1:2,2:1");
}

// Removing an order another user invoiced after the list was shown: nothing leaves.
TEST_F(RomaneioConcorrente, AnOrderInvoicedMeanwhileKeepsTheRemoveFromWriting)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    auto *f = abreCom500();
    OutroUsuario outro(*db, conn);
    outro.Comeca();
    outro.Sql("update mirvo_ven.pedido set situacao = 'F' where sequencial_pedido = 3");
    outro.ComitaQuandoEsperar();
    seleciona(f->DBGrid2, {2, 3});
    Click(f->b_Remove);
    outro.Espera();
    EXPECT_TRUE(outro.Esperou());
    EXPECT_EQ(ultimaMensagem(), "Operação não Permitida! O Pedido (3), está Faturado!");
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3");

    // An order another user already took out: told, the rest stays.
    exec("update mirvo_ven.pedido set situacao = 'A' where sequencial_pedido = 3");
    f->AbreListaRomaneio();
    outro.Sql("update mirvo_ven.pedido set sequencial_romaneio = null, ordem_carregamento = 0 where sequencial_pedido = 2");
    seleciona(f->DBGrid2, {2, 3});
    Click(f->b_Remove);
    EXPECT_EQ(ultimaMensagem(), "O pedido 2 já foi retirado do romaneio 500");
    EXPECT_EQ(ordens(500), "1:1,3:3");
    EXPECT_EQ(linhas(f->Q_Pedido_Romaneio), (std::vector<int>{1, 3}));
}

// Two users move orders of one list at once: both moves count, places stay distinct.
TEST_F(RomaneioConcorrente, TwoUsersMovingOrdersOfOneListTakeTurns)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    auto *f = abreCom500();
    ClickCell(f->DBGrid2, 2, 0);
    ASSERT_EQ(f->Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 3);
    OutroUsuario outro(*db, conn);
    outro.Comeca();
    outro.Sql("select 1 from mirvo_ven.romaneio where sequencial_romaneio = 500 for update;"
              " select mirvo_ven.pkg_pedido__adianta_ordem_carregamento(500, 3)");
    outro.ComitaQuandoEsperar();
    Click(f->b_Sobe);
    outro.Espera();
    EXPECT_TRUE(outro.Esperou());
    EXPECT_EQ(ordens(500), "1:2,2:3,3:1");
}

// The session is lost while the third of three orders joins a new list: no list, no order in it.
TEST_F(RomaneioConcorrente, AnAddWhoseSessionIsKilledHalfWayLeavesNothing)
{
    for (int p : {1, 2, 3})
        pedido(p);
    derrubaQuando("mirvo_ven.pedido", "NEW.sequencial_pedido = 3 AND NEW.sequencial_romaneio IS NOT NULL");
    PGconn *outra = db->connect();
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {1, 2, 3});
    ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
    Click(f->b_Adiciona);
    ASSERT_GE(ui->messages.Count(), 2);
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(erptest::scalar(outra, "select count(*) from mirvo_ven.romaneio"), "0");
    EXPECT_EQ(erptest::scalar(outra, "select count(*) from mirvo_ven.pedido where sequencial_romaneio is not null"), "0");
    EXPECT_TRUE(f->sequencial_romaneio.isEmpty()) << "the screen holds no list that was never written";
    reconecta();
    EXPECT_TRUE(f->CloseQuery());
}

// The session is lost while the send reverses the loading order: the list stays unsent, its
// order as it was.
TEST_F(RomaneioConcorrente, ASendWhoseSessionIsKilledHalfWayLeavesTheListUnsent)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    exec("update mirvo_ven.parametros set utiliza_ordem_entrega = 1 where codigo_empresa = 1");
    auto *f = abreCom500();
    derrubaQuando("mirvo_ven.romaneio", "NEW.expedido = 1");
    PGconn *outra = db->connect();
    Click(f->b_enviar);
    ASSERT_GE(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(erptest::scalar(outra, "select expedido from mirvo_ven.romaneio where sequencial_romaneio = 500"), "0");
    EXPECT_EQ(erptest::scalar(outra, "select string_agg(sequencial_pedido || ':' || ordem_carregamento, ','"
                                     " order by sequencial_pedido) from mirvo_ven.pedido where sequencial_romaneio = 500"),
              "1:1,2:2,3:3");
    reconecta();
}

}  // namespace
