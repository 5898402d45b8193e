// What the load-list screens ask of the order list, and the alerts of a new order.
#include "pedido_fixture.h"

#include <RotinasBanco.h>
#include <U_Login_Confirmacao.h>

using namespace ui::testing;

namespace {

// Each test seeds rows with exec, calls the order list or its MainTable, then checks the return
// value and what ui->messages recorded. The parameter flags start switched off, so a test turns on
// the ones it needs. Answers and modal handlers are queued before the call that will show the
// dialog.
class LoadListServices : public PedidoTest {};

TEST_F(LoadListServices, MixedFreightModalities)
{
    // Load 900 holds two orders of modality 0, while 901 mixes 0 with null. Order 5 has modality 1
    // but sits alone in 902, so it must not affect the result for 900.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_modalidade_frete)"
         " values (1, 1, 900, 0), (2, 1, 900, 0), (3, 1, 901, 0), (4, 1, 901, null), (5, 1, 902, 1)");
    EXPECT_TRUE(lista->ValidaTipoFretePedidoRomaneio(901)) << "not checked by the company";
    exec("update mirvo_ven.parametros set validar_tipo_frete_romaneio = 1");
    // The list keeps the parameters it has loaded, so the update above counts only after this
    // reload.
    lista->AbreParametros();
    EXPECT_TRUE(lista->ValidaTipoFretePedidoRomaneio(900));
    EXPECT_TRUE(lista->ValidaTipoFretePedidoRomaneio(999)) << "no orders";
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_FALSE(lista->ValidaTipoFretePedidoRomaneio(901)) << "an empty modality is a value of its own";
    // ASSERT rather than EXPECT, because Last() below needs a recorded message.
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Caption, "Atenção");
    EXPECT_EQ(ui->messages.Last().Text, "Atenção!\nNão podem ser misturados em um mesmo Romaneio pedidos com "
                                        "Modalidades de Frete diferentes. Verifique!");
}

TEST_F(LoadListServices, OverdueCustomer)
{
    // Of these rows only T1, three days late, can give the date in the question: T2 is older but
    // of kind 41, T3 falls due today and T4 belongs to company 2.
    exec("insert into mirvo_fin.titulo_receber (id_titulo_receber, codigo_cliente, codigo_empresa_local, numero_titulo,"
         "   data_vencimento, valor, id_especie_cobranca) values"
         "   (1, 100, 1, 'T1', trunc(sysdate()) - 3, 10, 40), (2, 100, 1, 'T2', trunc(sysdate()) - 9, 10, 41),"
         "   (3, 100, 1, 'T3', trunc(sysdate()), 10, 40), (4, 100, 2, 'T4', trunc(sysdate()) - 20, 10, 40);"
         " insert into mirvo_fin.motivo_devolucao values (1, 'SEM FUNDOS');"
         " insert into mirvo_fin.cheque_pre (id_cheque_pre, codigo_cliente, codigo_empresa, numero_cheque,"
         "   data_vencimento, valor) values (1, 100, 1, 'C1', trunc(sysdate()) + 5, 10);"
         " insert into mirvo_fin.movimento_cheque_pre values (1, 2, 1, now())");
    // The company does not check overdue customers.
    EXPECT_TRUE(lista->validaClienteInadimplenteRomaneio(100, 1));
    // The user and date of inclusion are filled in even when the check is off.
    EXPECT_EQ(lista->usuarioInclusaoRomaneio, "ADMIN");
    EXPECT_TRUE(lista->dataInclusaoRomaneio.isValid());
    EXPECT_EQ(ui->messages.Count(), 0);

    // No AbreParametros follows, so the check has to notice this flag without a reload.
    exec("update mirvo_ven.parametros set valida_cliente_dev_romaneio = 1 where codigo_empresa = 1");
    // The server's date is used because the rows were seeded from sysdate(); the client's clock
    // could be on another day.
    const QString hoje3 = DataHoraServidor().date().addDays(-3).toString("dd/MM/yyyy");
    ui->messages.Answer(mrNo, "O cliente \"100 - CLIENTE UM LTDA\" possui título vencido desde " + hoje3
                                  + ". Confirma a inclusão deste pedido no Romaneio?");
    // The first call left ADMIN here; without clearing it, the isEmpty check below could not show
    // that a refusal leaves the user unset.
    lista->usuarioInclusaoRomaneio.clear();
    EXPECT_FALSE(lista->validaClienteInadimplenteRomaneio(100, 1)) << "a card title and another company's do not count; "
                                                                       "the returned cheque due later is";
    EXPECT_EQ(ui->messages.Last().Caption, ".:Aviso:.");
    EXPECT_TRUE(lista->usuarioInclusaoRomaneio.isEmpty());

    // Yes, then the supervisor gives up: not included.
    ui->messages.Answer(mrYes);
    // Escape closes the login without a supervisor, so Yes alone must not be enough to include the
    // order.
    ui->modals.Expect<TF_Login_Confirmacao>([](TF_Login_Confirmacao &d) { PressKey(&d, VK_ESCAPE); });
    EXPECT_FALSE(lista->validaClienteInadimplenteRomaneio(100, 1));
    EXPECT_EQ(F_Login_Confirmacao, nullptr) << "the dialog is freed";
}

TEST_F(LoadListServices, PendingOrderAlertsOfANewOrder)
{
    // One order raises both alerts: it was entered two days ago and its delivery is tomorrow.
    exec("update mirvo_rh.funcionario set id_entidade = 20 where username = 'ADMIN';"
         " update mirvo_ven.parametros set emitir_alerta_pedido_pendente = 1, emitir_alert_pedido_dt_futura = 1,"
         "   cancelar_aut_pedidos = 1, dias_cancelamento_pedido = 10;"
         " insert into mirvo_ven.parametros_excecao_agente_can values (1, 200, 4);"
         " insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_representante, situacao,"
         "   data_emissao, data_criacao, data_entrega) values"
         "   (1, 1, 200, 'A', trunc(sysdate()) - 2, trunc(sysdate()) - 2, trunc(sysdate()) + 1)");
    lista->AbreParametros();
    abreLista();
    lista->MainTable->Insert();
    // Insert alone must raise both alerts, the pending one first. ASSERT guards the indexing
    // below, and a failure prints the texts received.
    ASSERT_EQ(ui->messages.Count(), 2) << ui->messages.Texts().join("|").toStdString();
    EXPECT_EQ(ui->messages.Messages()[0].Text,
              "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
              "infromações. Não havendo atualizações o pedido será cancelado em 5 dias!");
    EXPECT_EQ(ui->messages.Messages()[1].Text,
              "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os "
              "pedidos para evitar futuros problemas!");
    // Drops the inserted record without posting it, so the table is not left in insert state.
    lista->MainTable->Cancel();
}

} // namespace
