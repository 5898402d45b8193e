// Moving an order to another company and cancelling an order, with the card-payment undo
// against a fake card gateway on 127.0.0.1.
#include "relatorios_fixture.h"

#include "fake_http_server.h"

#include <U_DigitacaoPedidoCancelamento.h>
#include <U_DigitacaoPedidoMover.h>

using namespace relatoriostest;
using namespace ui::testing;
using erptest::FakeAnswer;

namespace {

// Works on order 1, which the list must have as its current row, because the move button takes the
// order from there. The outcome is read back from the database through pedidos, not from the
// screen.
class MoverPedido : public RelatoriosTest {
protected:
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        // Company 9 exists but gets no permission row, so the destination list can be shown to
        // filter by permission and not just by existence.
        exec("insert into mirvo_fis.empresa (codigo_empresa, razao_social) values (9, 'EMPRESA SEM PERMISSAO')"
             " on conflict do nothing");
        // A fatal failure in SetUp keeps the test body from running, so no test moves some other
        // order by mistake.
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    }
    // Runs the move dialog on the current order.
    void move(std::function<void(TF_DigitacaoPedidoMover &)> script)
    {
        bool rodou = false;
        ui->modals.Expect<TF_DigitacaoPedidoMover>([&](TF_DigitacaoPedidoMover &d) {
            rodou = true;
            script(d);
            // A confirmed move has already closed the dialog; after a refusal or a plain look at
            // the fields it is still open and has to be closed here for the click to return.
            if (!d.ModalClosed())
                d.Close();
        });
        lista->B_MoverPedidoClick(lista->B_MoverPedido);
        Idle();
        EXPECT_TRUE(rodou);
    }
    // Lists order 1 and whatever was created from it as company:status:origin, with "-" for no
    // origin. Before a move this is "1:A:-"; a second entry appears once a copy exists.
    std::string pedidos()
    {
        return scalar("select string_agg(codigo_empresa || ':' || situacao || ':' || coalesce(sequencial_pedido_origem::text, '-'),"
                      " ',' order by sequencial_pedido) from mirvo_ven.pedido where sequencial_pedido = 1 or sequencial_pedido_origem = 1");
    }
};

}  // namespace

TEST_F(MoverPedido, AsksMovesAndCommits)
{
    move([&](TF_DigitacaoPedidoMover &d) {
        EXPECT_EQ(d.Caption(), "Mover Pedido");
        EXPECT_EQ(d.txtPedido->Caption(), "1");
        EXPECT_EQ(d.txtEmpresa->Caption(), "1 - " + lista->Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString());
        EXPECT_EQ(d.txtAgente->Caption(), "200 - AGENTE UM");
        EXPECT_EQ(d.txtCliente->Caption(), "100 - CLIENTE UM");
        EXPECT_EQ(d.txtCategoria->Caption(), "1 - VENDA");
        // 10 times 25.50 plus 4 times 30.00 is 375.00.
        EXPECT_EQ(d.txtTotalPedido->Caption(), "375,00");
        // Only the other companies the user may work in: not its own, not company 9.
        ASSERT_EQ(d.Q_Empresa->RecordCount(), 1);
        EXPECT_EQ(d.ComboEmpresa->KeyValue().toInt(), 2);
        EXPECT_EQ(d.ComboEmpresa->Text(), "(02) FRIGORIFICO BOM CORTE LTDA - FILIAL NORTE");
        SaveScreenshot(&d, saida(QString()), "mover_pedido");

        // The answer is queued before the click, because the question is asked and answered while
        // the click runs. The text names the order and both companies, so it also checks what the
        // user is told.
        ui->messages.Answer(mrNo, "O Pedido 1 será cancelado na Empresa 1 e será movido para a Empresa 2. Confirma a operação?");
        Click(d.B_Confirmar);
        EXPECT_FALSE(d.ModalClosed()) << "No leaves the dialog open";
        EXPECT_EQ(pedidos(), "1:A:-");

        ui->messages.Answer(mrYes);
        Click(d.B_Confirmar);
        EXPECT_TRUE(d.ModalClosed());
    });
    // The confirmation being the last message shows that no error or notice followed the Yes.
    EXPECT_EQ(ui->messages.Last().Type, mtConfirmation);
    EXPECT_EQ(pedidos(), "1:C:-,2:A:1") << "cancelled here, created in company 2";
    // Both items of order 1 must exist under the new order as well, not just its header.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido i join mirvo_ven.pedido p using (sequencial_pedido)"
                     " where p.sequencial_pedido_origem = 1"),
              "2");
}

TEST_F(MoverPedido, RefusalAndMissingDestination)
{
    // Makes the database refuse the move, so the test covers an error raised on the server after
    // the user said Yes. PostgreSQL replaces a function only when the name and argument types
    // match; with other types this would add an overload and the refusal would not be reached.
    superExec("create or replace function mirvo_ven.pkg_pedido__mover_pedido_empresa(p_sequencial_pedido_origem numeric, p_codigo_empresa_destino numeric)"
              " returns void language plpgsql as $$ begin"
              " perform mirvo.raise_application_error(-20001, 'Pedido bloqueado para movimentação.'); end $$");
    move([&](TF_DigitacaoPedidoMover &d) {
        ui->messages.Answer(mrYes);
        Click(d.B_Confirmar);
        // Searched for as a part of the message, since other text may surround the database's own.
        EXPECT_NE(ultimaMensagem().indexOf("Pedido bloqueado para movimentação."), -1);
        EXPECT_FALSE(d.ModalClosed());
    });
    // The refused move leaves order 1 active and creates no copy.
    EXPECT_EQ(pedidos(), "1:A:-");

    // A single permitted company: nothing to choose, and confirming asks for one.
    exec("delete from mirvo.empresas_permitidas where codigo_empresa = 2");
    // With company 2 gone from the permissions, company 1 is left, and an order's own company is
    // not offered as its destination.
    move([&](TF_DigitacaoPedidoMover &d) {
        EXPECT_EQ(d.Q_Empresa->RecordCount(), 0);
        EXPECT_EQ(d.ComboEmpresa->Text(), "");
        // No answer is queued: the missing destination must be reported before the confirmation
        // question is reached.
        Click(d.B_Confirmar);
        EXPECT_EQ(ultimaMensagem(), "Informe a Empresa Destino!");
        EXPECT_EQ(ui->messages.Last().Type, mtWarning);
        EXPECT_FALSE(d.ModalClosed());
    });
    EXPECT_EQ(pedidos(), "1:A:-");
}

// Companies with three-digit codes keep their whole code in the list, so each can be told apart.
TEST_F(MoverPedido, ThreeDigitCompanyCodesAreShownWhole)
{
    // The companies need both inserts: this one makes them exist, the next one permits them to the
    // session's user.
    exec("insert into mirvo_fis.empresa (codigo_empresa, razao_social) values (100, 'FILIAL CEM'), (101, 'FILIAL CENTO E UM')"
         " on conflict do nothing");
    exec("insert into mirvo.empresas_permitidas (username, codigo_empresa) select session_user, c from (values (100), (101)) v(c)");
    move([&](TF_DigitacaoPedidoMover &d) {
        QStringList textos;
        // Walks the destination query itself. Codes are padded to at least two digits, so 2 gives
        // "(02)" while 100 and 101 must not be cut to the same two digits.
        for (d.Q_Empresa->First(); !d.Q_Empresa->Eof(); d.Q_Empresa->Next())
            textos << d.Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString();
        EXPECT_EQ(textos, (QStringList{"(02) FRIGORIFICO BOM CORTE LTDA - FILIAL NORTE", "(100) FILIAL CEM",
                                       "(101) FILIAL CENTO E UM"}));
    });
}

namespace {

// Cancels orders against a local fake gateway. Order 2 is the card order with a payment link;
// order 1 keeps the bank-slip kind and needs no undo. Tests check three things: whether the dialog
// closed, the status in the database, and the exact sequence of gateway calls.
class CancelarPedido : public RelatoriosTest {
protected:
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        database->SetParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(db->serverName()),
                             QStringLiteral("USER NAME=ADMIN"),
                             QStringLiteral("PASSWORD=") + QString::fromStdString(erptest::settings().userPassword)});
        // Reason 1 is there to be left out: the dialog must offer just 2 and 3 after its blank
        // entry.
        exec("INSERT INTO mirvo_ven.motivo_cancelamento VALUES (1, 'AUTOMATICO'), (2, 'CLIENTE DESISTIU'), (3, 'PRECO')");
        // The integration's address points to the fake server, so no call leaves the machine. The
        // stored token is valid for another hour, which is why the expected call lists hold no
        // token request. Order 2 gets kind 41 and link lnk-1; its order number stays empty until a
        // test sets it.
        exec("INSERT INTO mirvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, token, validade_token)"
             " VALUES (1, 'CIELO CHECKOUT', '" + fake.baseUrl() + "', 'id', 'segredo', 'tok', sysdate() + interval '1 hour');"
             " INSERT INTO mirvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)"
             " VALUES (1, 1, 'Token', '/token'), (3, 1, 'ConsultarPagamentoIDLink', '/api/public/v1/products'),"
             " (4, 1, 'CancelarTransacao', '/api/public/v2/orders'), (5, 1, 'ExcluirLinkPagamento', '/api/public/v1/products');"
             " UPDATE mirvo_fin.especie_cobranca SET tipo_integracao_api = 1, id_integracao_api = 1 WHERE id_especie_cobranca = 41;"
             " UPDATE mirvo_ven.pedido SET id_especie_cobranca = 41, id_link = 'lnk-1' WHERE sequencial_pedido = 2");
    }
    // Runs the cancel dialog for an order; the script acts on it.
    void cancela(double pedido, std::function<void(TF_DigitacaoPedidoCancelamento &)> script)
    {
        bool rodou = false;
        ui->modals.Expect<TF_DigitacaoPedidoCancelamento>([&](TF_DigitacaoPedidoCancelamento &d) {
            rodou = true;
            // Checks that the number handed to the function is the one the dialog works on.
            EXPECT_EQ(d.pedido, pedido);
            script(d);
            if (!d.ModalClosed())
                d.Close();
        });
        // Goes straight to the function, without the list and its confirmation question; the last
        // test covers that route.
        ExecutaCancelamentoPedido(pedido);
        EXPECT_TRUE(rodou);
    }
    // Chooses the reason and confirms.
    void confirma(TF_DigitacaoPedidoCancelamento &d, int motivo = 2)
    {
        // Searches by key because the blank entry shifts the positions: reason 2 sits at index 1.
        // If no key matched, the selection would stay as it was.
        for (int i = 0; i < d.cmbMotivo->Items()->Count(); ++i)
            if (d.cmbMotivo->KeyAt(i).toInt() == motivo)
                SelectItem(d.cmbMotivo, i);
        Click(d.btnConfirmar);
    }
    // Gives status and reason together, "A:-" for an untouched order and "C:2" for one cancelled
    // with reason 2.
    std::string situacao(int pedido)
    {
        return scalar("select situacao || ':' || coalesce(sequencial_motivo_cancelamento::text, '-')"
                      " from mirvo_ven.pedido where sequencial_pedido = " + std::to_string(pedido));
    }
    // Joins the requests in the order received, so a comparison catches a wrong order and an extra
    // call as well as a missing one.
    std::string chamadas()
    {
        std::string r;
        for (const auto &q : fake.requests())
            r += (r.empty() ? "" : ",") + q.method + " " + q.path;
        return r;
    }

    // GoogleTest builds a new fixture object for each test, so the request log starts empty and
    // the prepared answers don't carry over.
    erptest::FakeHttpServer fake;
};

}  // namespace

TEST_F(CancelarPedido, ReasonAndOrdersWithoutCardUndo)
{
    cancela(1, [&](TF_DigitacaoPedidoCancelamento &d) {
        EXPECT_EQ(d.Caption(), "Motivo Cancelamento Pedido");
        EXPECT_EQ(d.btnConfirmar->Hint(), "Confirmar o Cancelamento");
        EXPECT_EQ(d.B_Sair->Hint(), "Fechar tela");
        EXPECT_EQ(d.cmbMotivo->KeyValue().toInt(), 0);
        EXPECT_EQ(d.cmbMotivo->Items()->Count(), 3) << "the blank entry and reasons 2 and 3";
        EXPECT_EQ(d.cmbMotivo->Items()->Strings(1), "CLIENTE DESISTIU");
        SaveScreenshot(&d, saida(QString()), "cancelamento_pedido");
        // Confirming with the blank entry must be refused and leave the dialog open, so the same
        // dialog can then be confirmed with reason 3.
        Click(d.btnConfirmar);
        EXPECT_EQ(ultimaMensagem(), "É Necessário Informar o Motivo de Cancelamento!");
        EXPECT_FALSE(d.ModalClosed());
        confirma(d, 3);
        EXPECT_TRUE(d.ModalClosed());
    });
    EXPECT_EQ(situacao(1), "C:3") << "a bank-slip order: no gateway call";
    // A card order without a link: cancelled without calls either.
    exec("update mirvo_ven.pedido set id_link = null where sequencial_pedido = 2");
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) { confirma(d); });
    EXPECT_EQ(situacao(2), "C:2");
    // Counted over both cancellations of this test.
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(CancelarPedido, StoredOrderNumberVoidsThenDeletesThenCancels)
{
    // With the order number already stored, the payments need not be queried, so no GET is
    // prepared or expected.
    exec("update mirvo_ven.pedido set order_number_link = 'ORD-9' where sequencial_pedido = 2");
    fake.on("PUT", "/api/public/v2/orders/ORD-9/void", FakeAnswer::json(200, R"({"status":5})"));
    // Status 204 has no body, and the deletion must still count as done.
    fake.on("DELETE", "/api/public/v1/products/lnk-1", FakeAnswer::empty(204));
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) {
        confirma(d);
        EXPECT_TRUE(d.ModalClosed());
    });
    // The payment is voided before its link is deleted, and the order is cancelled once both have
    // worked.
    EXPECT_EQ(chamadas(), "PUT /api/public/v2/orders/ORD-9/void,DELETE /api/public/v1/products/lnk-1");
    EXPECT_EQ(situacao(2), "C:2");
}

TEST_F(CancelarPedido, WithoutOrderNumberThePaymentsAreQueriedFirst)
{
    // Order 2 has a link but no stored order number here. The answer nests the number in its
    // orders list, and the ORD-7 found there must reach the address of the void call.
    fake.on("GET", "/api/public/v1/products/lnk-1/payments",
            FakeAnswer::json(200, R"({"$id":"1","productId":"lnk-1","createdDate":"2026-12-17T14:00:00.000Z","orders":[)"
                                 R"({"$id":"2","orderNumber":"ORD-7","createdDate":"2026-12-17T15:30:00.000Z",)"
                                 R"("payment":{"$id":"3","price":1234,"numberOfPayments":1,)"
                                 R"("createdDate":"2026-12-17T15:30:00.000Z","status":"Paid"}}]})"));
    fake.on("PUT", "/api/public/v2/orders/ORD-7/void", FakeAnswer::json(200, R"({"status":5})"));
    fake.on("DELETE", "/api/public/v1/products/lnk-1", FakeAnswer::empty(204));
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) { confirma(d); });
    EXPECT_EQ(chamadas(), "GET /api/public/v1/products/lnk-1/payments,PUT /api/public/v2/orders/ORD-7/void,"
                          "DELETE /api/public/v1/products/lnk-1");
    EXPECT_EQ(situacao(2), "C:2");
}

TEST_F(CancelarPedido, ARefusedVoidAsksAndNoKeepsTheOrder)
{
    exec("update mirvo_ven.pedido set order_number_link = 'ORD-9' where sequencial_pedido = 2");
    // The gateway refuses with an array of messages; its text must be shown to the user, who then
    // decides.
    fake.on("PUT", "/api/public/v2/orders/ORD-9/void", FakeAnswer::json(400, R"([{"message":"Transação não permitida"}])"));
    fake.on("DELETE", "/api/public/v1/products/lnk-1", FakeAnswer::empty(204));
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) {
        // The void has failed by the time this question comes. No must stop there, keeping both
        // the link and the order.
        ui->messages.Answer(mrNo, "Deseja cancelar o pedido mesmo assim?");
        confirma(d);
        EXPECT_FALSE(d.ModalClosed()) << "No: the dialog stays open";
        EXPECT_NE(ui->messages.Last().Text.indexOf("Transação não permitida"), -1) << ui->messages.Last().Text.toStdString();
    });
    EXPECT_EQ(situacao(2), "A:-");
    EXPECT_EQ(chamadas(), "PUT /api/public/v2/orders/ORD-9/void") << "no link deletion after No";

    // Yes goes on: the link is deleted and the order cancelled.
    exec("update mirvo_ven.pedido set cartao_situacao = null where sequencial_pedido = 2");
    // The fake still refuses the void, so the cancellation below rests on the Yes and not on a
    // successful void.
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) {
        ui->messages.Answer(mrYes, "Deseja cancelar o pedido mesmo assim?");
        confirma(d);
    });
    EXPECT_EQ(situacao(2), "C:2");
    // The deletion comes last, after the question was answered.
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
}

TEST_F(CancelarPedido, EscapingClientErrorAndKindWithoutUndo)
{
    exec("update mirvo_ven.pedido set order_number_link = 'ORD-9' where sequencial_pedido = 2");
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) {
        // Replaces the dialog's void operation with one that throws, where the earlier test had a
        // refusal from the gateway. The exception must end in a message that names the operation,
        // with the dialog still open and the order untouched.
        d.OperacoesCartao.CancelarTransacao = [](const QString &, QString &) -> QString {
            throw Exception(QStringLiteral("falha de memória"));
        };
        confirma(d);
        EXPECT_TRUE(ultimaMensagem().startsWith("Erro cancelamento Cielo (CancelarTransacao) ")) << ultimaMensagem().toStdString();
        EXPECT_NE(ultimaMensagem().indexOf("falha de memória"), -1);
        EXPECT_FALSE(d.ModalClosed());
    });
    EXPECT_EQ(situacao(2), "A:-");

    // A card kind that is not the link integration: a warning, the dialog closes, no cancel.
    exec("update mirvo_fin.especie_cobranca set tipo_integracao_api = 2 where id_especie_cobranca = 41");
    // Here the dialog closes although nothing was cancelled, so a closed dialog alone doesn't
    // prove a cancellation; the status has to be read too.
    cancela(2, [&](TF_DigitacaoPedidoCancelamento &d) {
        confirma(d);
        EXPECT_TRUE(d.ModalClosed());
    });
    EXPECT_EQ(ultimaMensagem(), "O pedido não foi cancelado: a espécie de cobrança não permite desfazer o pagamento do cartão.");
    EXPECT_EQ(situacao(2), "A:-");
    // Covers both halves: the first never reached the network because of the replaced operation,
    // the second stopped at the kind of charge.
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(CancelarPedido, FromTheOrderListsCancelButton)
{
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    // The list asks its own question before the reason dialog opens, so the answer and the dialog
    // expectation must both be in place before the click.
    ui->messages.Answer(mrYes, "Deseja cancelar o pedido selecionado ?");
    ui->modals.Expect<TF_DigitacaoPedidoCancelamento>([&](TF_DigitacaoPedidoCancelamento &d) {
        EXPECT_EQ(d.pedido, 1);
        // The script doesn't close the dialog itself; it relies on the confirmation with a valid
        // reason doing so.
        confirma(d, 3);
    });
    lista->B_CancelaClick(lista->B_Cancela);
    Idle();
    EXPECT_EQ(situacao(1), "C:3");
    // The order is looked up again so that the status is read from its row wherever the refresh
    // left the cursor.
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    EXPECT_EQ(campo("SITUACAO")->AsString(), "C") << "the list reads the order again";
}
