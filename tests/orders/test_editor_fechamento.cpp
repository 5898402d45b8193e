// The real header editor opened from the real list: closing and reopening through its button,
// the checks of its save and of leaving, the registry release, the credit box and its limits.
#include "parte_teste.h"
#include "pedido_fixture.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_Login_Confirmacao.h>
#include <U_MotivoSintegra.h>
#include <U_PesquisaGlobal5.h>

#include <QBuffer>
#include <QImage>

using namespace ui::testing;

namespace {

// The fixture saves one valid order through the list, then hands each test helpers to open that
// same order in the real editor. Tests put rows straight into the database with exec and item,
// drive the form inside an altera script, and read the outcome back with noBanco or scalar.
// Recorded messages are not cleared between two altera calls, so a test that checks message texts
// clears them itself at the right moment.
class EditorFechamento : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // The right to reopen is granted here, before the order exists, so tests that reopen work
        // by default; the "no right" case withdraws it and gives it back.
        exec("UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 1 WHERE username = 'ADMIN';"
             " INSERT INTO mirvo_fin.cliente_tabela_preco VALUES (100, 50, 1);"
             " UPDATE mirvo_ven.entidade SET fantasia = 'AGENTE UM' WHERE id_entidade = 20");
        // The session runs as ADMIN in company 1. The tests change the rights of that same ADMIN
        // row, and the category filter test depends on the company being 1, so changing either
        // value breaks those expectations.
        database->SetParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(db->serverName()),
                             QStringLiteral("USER NAME=ADMIN"), QStringLiteral("DEFAULT COMPANY=1")});
        // The order is written through the list's own record and checks.
        editorAberto();
        novoPedidoValido();
        // The delivery date is tomorrow counted from the day of the run, so the order written here
        // does not fall into the past as a fixed date would.
        poe("DATA_ENTREGA", QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)));
        EXPECT_TRUE(grava());
        // The key is read after the save and before the list changes editor. Both forms are kept:
        // seq stays a double for Locate, while p goes through int because std::to_string on a
        // double would write 7 as 7.000000 into the SQL text.
        seq = campo("SEQUENCIAL_PEDIDO")->AsFloat();
        p = std::to_string(int(seq));
        // The editor used while writing the order is dropped and the real one registered before
        // the list is shown, because altera expects a TF_DigitacaoPedidoDetalhe to come up when
        // the Change button is clicked.
        lista->Editor = nullptr;
        RegistraEditorCabecalhoPedido();
        lista->Show();
        Idle();
    }
    void TearDown() override
    {
        // A test may have put a lambda into ParteTeste() that captures its own locals by
        // reference, and those are gone once the test body has returned. The part is therefore let
        // go first, before the base fixture takes the rest down. This runs for tests that never
        // called UsaParteTeste as well.
        SoltaParteTeste();
        PedidoTest::TearDown();
    }
    // Writes an item directly to the table, so an editor that is already open does not learn of it
    // until its items are read again. The key is the order key times 100 plus n: item 1 of order 7
    // becomes 701. Within one order n must therefore differ per call and stay below 100, or keys
    // of neighbouring orders meet. The shipped quantity is 0 even when expedido is 1.
    void item(int n, double qtd, double valor, int expedido = 0)
    {
        exec("INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade,"
             " valor_unitario, expedido, quantidade_expedido) VALUES (" + std::to_string(int(seq) * 100 + n) + ", "
             + p + ", " + std::to_string(qtd) + ", " + std::to_string(valor) + ", " + std::to_string(expedido)
             + ", 0)");
    }
    // Opens the order in the editor (Change) and runs the script; the script must close it.
    void altera(std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        abreLista();
        // A fatal failure here ends altera but not the calling test: the script is then neither
        // queued nor run, and the checks after the call still execute.
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", seq));
        // The script has to be queued before the click, since the click opens the modal editor and
        // comes back only when that has closed.
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        Click(lista->B_Altera);
        // A count above zero means a dialog that was expected did not appear. This covers the
        // editor itself and also any nested dialog the script queued, such as the login
        // confirmation, and the recorded messages are printed to show what came up instead.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    // Leaving an order with items asks nothing: the minimum-value check of the close query
    // settles the "save changes?" question.
    void sai(TF_DigitacaoPedidoDetalhe &e)
    {
        Click(e.B_Sair);
        // The check runs while the script is still inside the editor: ModalClosed tells that the
        // form has accepted the close, and the form object can still be read afterwards.
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    }
    // Reads the stored row, not the editor's record, so it shows what was really written. The
    // argument is pasted in as an SQL expression, which allows "count(*)" or several columns
    // joined with ||. A null in such a join makes the whole result null, so a column that may be
    // null needs coalesce.
    std::string noBanco(const std::string &coluna) { return scalar("select " + coluna + " from mirvo_ven.pedido where sequencial_pedido = " + p); }

    double seq = 0;
    std::string p;
};

TEST_F(EditorFechamento, CloseThroughTheButtonThenReopen)
{
    // Ten units at 5 give the total of 50 and the quantity of 10 checked inside the editor.
    item(1, 10, 5);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        EXPECT_EQ(e.ValorTotalGeralItens(), 50);
        EXPECT_EQ(e.TotalQuantidadeItens(), 10);
        Click(e.B_FecharPedido);
        // The caption is the visible sign of the order's state: "&Fechar" while it is open,
        // "&Reabrir" once it is closed. It is read after the click although the editor is already
        // leaving.
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        EXPECT_TRUE(e.ModalClosed()) << "a close from the button leaves the editor";
    });
    // Both flags are compared in one text: closed is 1 and revalidation is 0. Reopening further
    // down turns the pair into 0/1, so an order that was reopened is marked to be validated again.
    EXPECT_EQ(noBanco("fechado || '/' || revalidar_pedido"), "1/0");
    // Nothing was cleared in this test, so a single message of any kind during the close, even an
    // informational one, fails here.
    EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();

    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // Closed: only the items, the payment history, leaving and reopening.
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        EXPECT_TRUE(e.B_FecharPedido->Enabled());
        EXPECT_TRUE(e.B_Sair->Enabled());
        EXPECT_TRUE(e.cxGridItens->Enabled());
        EXPECT_TRUE(e.btnSituacaoPagamento->Enabled());
        // These controls would change the header or the items, so each must be off while the order
        // is closed. The control's name is printed on failure because the loop would otherwise not
        // tell which one stayed enabled.
        for (TControl *c : std::initializer_list<TControl *>{e.B_Grava, e.B_Novo, e.B_Adiciona, e.B_Altera, e.B_Exclui,
                                                             e.B_Categoria, e.B_TabelaPreco, e.CheckBox1,
                                                             e.B_SolicitaCredito})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        EXPECT_TRUE(e.DBEdit3->ReadOnly());

        Click(e.B_FecharPedido);   // reopen
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        EXPECT_TRUE(e.B_Adiciona->Enabled());
        EXPECT_TRUE(e.cxGridItens->Enabled());
        // Reopening, unlike closing, keeps the same editor on screen, and the header record must
        // be back in edit state there so that typing can go on without opening the order again.
        EXPECT_EQ(e.MainTable->State(), dsEdit);
        sai(e);
    });
    EXPECT_EQ(noBanco("fechado || '/' || revalidar_pedido"), "0/1");
}

TEST_F(EditorFechamento, SaveAnsweredYesClosesTheOrderAndSaves)
{
    item(1, 10, 5);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The header gets an unsaved change first, so the final check can tell a close that also
        // saved the typed data from one that only set the closed flag.
        e.MainTable->FieldByName("PEDIDO_CLIENTE")->SetValue("PC-9");
        // The answer must be waiting before the click, because the question is asked while the
        // save handler is still running.
        ui->messages.Answer(mrYes, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
    });
    EXPECT_EQ(noBanco("fechado || '/' || pedido_cliente"), "1/PC-9");
}

TEST_F(EditorFechamento, PackageRefusalReachesTheErrorDialogAndTheOrderStaysOpen)
{
    // The quantity is fine and the value is 0, so 10 times 0 leaves an item that the closing
    // refuses.
    item(1, 10, 0);   // an item without value
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Click(e.B_FecharPedido);
        EXPECT_FALSE(e.ModalClosed());
        ASSERT_GT(ui->messages.Count(), 0);
        EXPECT_EQ(ui->messages.Last().Type, mtError);
        EXPECT_TRUE(ultimaMensagem().contains("possui itens sem quantidade ou sem valor")) << ultimaMensagem().toStdString();
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        // The refusal was expected and has been checked; it is removed so that a failure while
        // leaving prints only the messages that belong to leaving.
        ui->messages.Clear();
        sai(e);
    });
    // The closed flag may be null on an order that has not been closed, and coalesce reads that as
    // 0.
    EXPECT_EQ(noBanco("coalesce(fechado, 0)"), "0");
}

TEST_F(EditorFechamento, SaveBelowTheMinimumRefusesBeforeTheCloseQuestion)
{
    // Payment kind 40 is the one the refusal names, so the minimum is set on that kind. The item
    // of 10 at 100 then falls 500 short.
    exec("UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 1500 WHERE id_especie_cobranca = 40");
    item(1, 10, 100);   // 1000 < 1500
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Click(e.B_Grava);
        EXPECT_FALSE(e.ModalClosed());
        // The whole list is compared, not just the last text. That proves the save stopped at the
        // minimum: a "Fechar o pedido?" asked before or after it would add a second entry.
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"O Valor do pedido está abaixo do valor mínimo ( 1.500,00 ) para a Espécie Pagamento ( 40 )!"});
        // The flag must be down again after a refused save, since the same editor goes on to
        // handle the leave attempts that follow.
        EXPECT_FALSE(e.GravandoPedido);

        // Leaving: go on typing keeps the editor and the items.
        ui->messages.Clear();
        // The same question is answered in two ways one after the other: mrOk stays in the editor
        // and leaves the item alone, mrCancel deletes the items and closes. The order matters,
        // because after the second answer there is nothing left to keep.
        ui->messages.Answer(mrOk, "Deseja continuar digitando o pedido?");
        Click(e.B_Sair);
        EXPECT_FALSE(e.ModalClosed());
        // The two buttons carry their own captions in place of OK and Cancel. Comparing the full
        // map also fails if a third button is offered.
        const std::map<TModalResult, QString> botoes{{mrOk, "Continuar digitando"}, {mrCancel, "Abandonar itens"}};
        EXPECT_EQ(ui->messages.Last().ButtonCaptions, botoes);
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "1");

        // Abandon: the items go (committed), the header stays, the editor closes.
        ui->messages.Answer(mrCancel, "Deseja continuar digitando o pedido?");
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "0");
    // The count on the header row must still be 1: abandoning removes the items, not the order.
    EXPECT_EQ(noBanco("count(*)"), "1");
}

// A close the user called off (here the save question answered Cancel) leaves the editor open
// and not being left: a save below the minimum is refused with the plain error.
TEST_F(EditorFechamento, SaveAfterACalledOffCloseIsNotALeave)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The order has no items yet and no minimum is set, so this unsaved change is what makes
        // leaving ask whether to save.
        e.MainTable->FieldByName("PEDIDO_CLIENTE")->SetValue("PC-1");
        ui->messages.Answer(mrCancel, "Deseja gravar o registro?");
        Click(e.B_Sair);
        ASSERT_FALSE(e.ModalClosed());

        // The minimum is raised only after the cancelled leave. Set earlier, it could have taken
        // part in that first attempt and changed the question asked.
        exec("UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 1500 WHERE id_especie_cobranca = 40");
        item(1, 10, 100);   // 1000 < 1500
        // The item was inserted behind the open editor. Without rereading the items the save would
        // not see the total of 1000 that has to fall below 1500.
        e.ReabreItens();
        ui->messages.Clear();
        Click(e.B_Grava);
        EXPECT_FALSE(e.ModalClosed());
        // One plain refusal is expected here. If the editor still believed it was being left, the
        // "Deseja continuar digitando o pedido?" question would appear instead, and answering it
        // could cost the items counted on the next check.
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"O Valor do pedido está abaixo do valor mínimo ( 1.500,00 ) para a Espécie Pagamento ( 40 )!"});
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "1");

        // With the minimum back at 0 the same editor instance must save normally, which shows that
        // neither the cancelled leave nor the refused save left it stuck.
        exec("UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 0 WHERE id_especie_cobranca = 40");
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(noBanco("pedido_cliente"), "PC-1");
}

TEST_F(EditorFechamento, AnItemShippedWithNothingShippedLiftsTheMinimum)
{
    exec("UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 1500 WHERE id_especie_cobranca = 40");
    // The item is flagged as shipped with a shipped quantity of 0. Its value of 1000 is still
    // below the minimum of 1500, so without the exception for such an item the save would be
    // refused.
    item(1, 10, 100, 1);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The queued answer is for the question that comes after the minimum check, so reaching it
        // is itself a sign that the check let the order pass.
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(e.qtd_item_expedido, 1);
    });
}

TEST_F(EditorFechamento, AnOrderInALoadListClosesByItselfOnLeavingAndOnSave)
{
    // Load list 9 has no vehicle plate or seal, and the order is attached to it before the editor
    // opens.
    exec("INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (9, 1);"
         "UPDATE mirvo_ven.pedido SET sequencial_romaneio = 9 WHERE sequencial_pedido = " + p);
    item(1, 10, 5);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(noBanco("fechado"), "1");
    // All texts since the start of the test are searched, so the question must not have been asked
    // at any point; the order closed on its own.
    EXPECT_FALSE(ui->messages.Texts().join("|").contains("Fechar o pedido?"));

    // The order is opened again directly in the table, without the reopen button, so that the
    // second pass begins from the same state and tests Save where the first tested leaving.
    exec("UPDATE mirvo_ven.pedido SET fechado = 0 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(noBanco("fechado"), "1");
    EXPECT_FALSE(ui->messages.Texts().join("|").contains("Fechar o pedido?"));
}

TEST_F(EditorFechamento, ReopenRefusalsThroughTheButton)
{
    item(1, 10, 5);
    // The order is closed in the table, which gives the refusals a closed order without going
    // through the close button first.
    exec("UPDATE mirvo_ven.pedido SET fechado = 1 WHERE sequencial_pedido = " + p);
    // Two of the refusals quote the order number, so it is read from the row before the cases are
    // built.
    const QString numero = QString::fromStdString(noBanco("numero_pedido"));
    // Each case carries the SQL that creates the obstacle and the SQL that removes it. All cases
    // share one order, so an obstacle left behind would answer in place of the next case's own
    // refusal. The name labels the case in the trace.
    struct Caso {
        const char *nome;
        std::string prepara, desfaz;
        QString mensagem;
    };
    const Caso casos[] = {
        {"no right", "UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 0 WHERE username = 'ADMIN'",
         "UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 1 WHERE username = 'ADMIN'",
         "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"},
        {"card with a card situation",
         "UPDATE mirvo_ven.pedido SET id_especie_cobranca = 41, cartao_situacao = 'X' WHERE sequencial_pedido = " + p,
         "UPDATE mirvo_ven.pedido SET id_especie_cobranca = 40, cartao_situacao = NULL WHERE sequencial_pedido = " + p,
         "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
         "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!"},
        {"transfer", "INSERT INTO mirvo_pcp.ordem_transferencia VALUES (1, " + p + ")",
         "DELETE FROM mirvo_pcp.ordem_transferencia",
         "Operação não permitida! O Pedido " + numero + " é proveniente de uma transferência e não pode ser "
                                                        "alterado nesta tela."},
        {"sealed load list",
         "INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, placa_veiculo, numero_lacre) VALUES (5, 'ABC1234', 'L1');"
         "UPDATE mirvo_ven.pedido SET sequencial_romaneio = 5 WHERE sequencial_pedido = " + p,
         "UPDATE mirvo_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_pedido = " + p,
         "Operação não permitida! O Pedido " + numero + " já teve seu romaneio encerrado ao receber o lacre."},
    };
    // The obstacle is put in place before the editor opens and taken away after it has closed. In
    // between, the caption and the stored flag both have to show an order that is still closed.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.prepara);
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            ui->messages.Clear();
            Click(e.B_FecharPedido);
            EXPECT_TRUE(ui->messages.Texts().contains(c.mensagem)) << ui->messages.Texts().join("|").toStdString();
            EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
            ui->messages.Clear();
            sai(e);
        });
        EXPECT_EQ(noBanco("fechado"), "1");
        exec(c.desfaz);
    }

    // A chain order with derived orders: reopened, approved again, its distribution undone.
    exec("UPDATE mirvo_ven.pedido SET distribuicao_rede = 1, situacao = 'C' WHERE sequencial_pedido = " + p + ";"
         " INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         "   sequencial_pedido_origem, situacao) VALUES (9001, 9001, 1, 100, " + p + ", 'A')");
    // All the obstacles above were undone, so this reopening goes through. Order 9001 names this
    // order as its origin and is the derived one that has to disappear.
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Click(e.B_FecharPedido);
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        ui->messages.Clear();
        sai(e);
    });
    // The flag goes from 1 to 0 and the situation from C back to A, giving "0A". The next check
    // finds no order left that has this one as its origin, so order 9001 was removed and not
    // merely detached.
    EXPECT_EQ(noBanco("fechado || situacao"), "0A");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido_origem = " + p), "0");
}

TEST_F(EditorFechamento, RegistryReleaseThroughItsButton)
{
    item(1, 10, 5);
    // The order starts at situation N, and the lookup is switched on for all categories because
    // the second update has no condition. ADMIN, the logged-in user, receives the release right
    // from the start.
    exec("UPDATE mirvo_ven.pedido SET situacao_sintegra = 'N' WHERE sequencial_pedido = " + p + ";"
         " UPDATE mirvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 1;"
         " UPDATE mirvo_rh.funcionario SET libera_pedido_sem_sintegra = '1' WHERE username = 'ADMIN'");
    // One script serves all three logins. Each confirmation dialog uses up one queued script, so
    // it is queued again before every click on the release button.
    auto supervisor = [&](TF_Login_Confirmacao &f) {
        Type(f.Usuario, "SUPERVISOR");
        Type(f.Senha, QString::fromStdString(erptest::settings().userPassword));
        Click(f.B_OK);
    };
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.gbConsultaSefaz->Visible());
        EXPECT_EQ(e.btnHabilitaPedido->Caption(), "&Habilitar Pedido");
        ASSERT_TRUE(e.btnHabilitaPedido->Enabled());
        // The supervisor lacks the right.
        ui->messages.Clear();
        // ADMIN has the right and the release is still refused, which proves that the right is
        // taken from the user who confirms in the dialog and not from the one who is logged in.
        ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
        Click(e.btnHabilitaPedido);
        EXPECT_EQ(ultimaMensagem(), "Usuário sem permissão para Habilitar o Pedido");
        // The right is granted while the editor stays open, so the next click has to read it
        // afresh for the login to succeed.
        exec("UPDATE mirvo_rh.funcionario SET libera_pedido_sem_sintegra = '1' WHERE username = 'SUPERVISOR'");
        // A cancelled reason still saves, without releasing.
        ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
        // The login dialog comes first and the reason dialog second, so they are queued in that
        // order. Leaving the reason through this button keeps the situation at N and the release
        // button enabled for another try.
        ui->modals.Expect<TF_MotivoSintegra>([](TF_MotivoSintegra &f) { Click(f.SpeedButton1); });
        Click(e.btnHabilitaPedido);
        EXPECT_EQ(noBanco("situacao_sintegra"), "N");
        EXPECT_TRUE(e.btnHabilitaPedido->Enabled());
        // Confirmed.
        ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
        ui->modals.Expect<TF_MotivoSintegra>([](TF_MotivoSintegra &f) {
            Type(f.Memo1, "cliente regularizado");
            Click(f.B_Sair);
        });
        Click(e.btnHabilitaPedido);
        EXPECT_EQ(e.txtSituacaoConsultaSefaz->Caption(), "HABILITADO PELO USUÁRIO");
        EXPECT_FALSE(e.btnHabilitaPedido->Enabled());
        // A situation the release may not touch.
        ui->messages.Clear();
        // The situation is changed only in the editor's record. The button is disabled after the
        // release, so its handler is called directly to reach the check on the situation.
        e.MainTable->FieldByName("SITUACAO_SINTEGRA")->SetValue("B");
        e.btnHabilitaPedidoClick(e.btnHabilitaPedido);
        EXPECT_TRUE(ultimaMensagem().startsWith(
            "Não é possivel Habilitar o pedido por que o pedido esta com a situação: "));
        // The record is put back to F before leaving, so that B, which was set just for the
        // refusal, does not end up in the saved row.
        e.MainTable->FieldByName("SITUACAO_SINTEGRA")->SetValue("F");
        ui->messages.Clear();
        sai(e);
    });
    EXPECT_EQ(noBanco("situacao_sintegra"), "F");
    // One occurrence row of type O is expected after three attempts, so the refused login and the
    // cancelled reason wrote none. With no row at all min is null and the joined text would be
    // null too.
    EXPECT_EQ(scalar("select count(*) || ' ' || min(tipo_consulta) from mirvo_fin.ocorrencia_cliente"), "1 O");
}

TEST_F(EditorFechamento, RegistryLookupByTheCategory)
{
    exec("INSERT INTO mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa) VALUES (0, 'PADRAO', 'S'),"
         " (5, 'SEM MARCA', 'S'), (6, 'CONSULTA', 'S'), (7, 'SEM CONSULTA', 'S');"
         " UPDATE mirvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0 WHERE sequencial_categoria_pedido IN (0, 7);"
         " UPDATE mirvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 1 WHERE sequencial_categoria_pedido = 6");
    // The flag alone does not decide. Category 0 has flag 0 and still asks for the lookup, while 7
    // with the same flag does not; 5 got no flag value from this test and counts as yes, 6 has
    // flag 1, and 99 has no row and gives no.
    const std::pair<int, bool> casos[] = {{0, true}, {5, true}, {6, true}, {7, false}, {99, false}};
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        for (const auto &[categoria, consulta] : casos) {
            SCOPED_TRACE(categoria);
            e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(categoria);
            EXPECT_EQ(e.ativaConsultaSEFAZ(), consulta);
        }
        // The order is left with category 1 and not 99, the last one tried, for which no row
        // exists.
        e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(1);
        sai(e);
    });
}

// Captions of the tabs and memos, and what the delivery, export, remittance and commission tabs do.
TEST_F(EditorFechamento, TabsAndTheirFields)
{
    item(1, 10, 5);
    // The rows feed one tab each and must exist before the editor opens. The two commissions, 100
    // of a kind with operation C and 30 of a kind with operation D, are chosen so that adding and
    // subtracting give different footers.
    exec("INSERT INTO mirvo_ven.porto VALUES (3, 'PORTO DE SANTOS', 'SP');"
         " INSERT INTO mirvo_fin.especie_comissao (sequencial_especie_comissao, nome, operacao)"
         "   VALUES (1, 'COMISSAO VENDA', 'C'), (2, 'ESTORNO', 'D');"
         " INSERT INTO mirvo_fin.conta_corrente_agente (id_conta_corrente_agente, sequencial_pedido,"
         "   sequencial_especie_comissao, data_criacao, valor_base, aliquota, valor_comissao) VALUES"
         "   (1, " + p + ", 1, now(), 2000, 5, 100), (2, " + p + ", 2, now(), 600, 5, 30);"
         " INSERT INTO mirvo_ven.motivo_devolucao_venda VALUES (1, 'AUS', 'CLIENTE AUSENTE');"
         " INSERT INTO mirvo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_empresa, codigo_cliente,"
         "   operacao, sequencial_pedido, id_motivo_devolucao_venda, observacao) VALUES"
         "   (77, 1, 100, 'R', " + p + ", 1, 'LOJA FECHADA');"
         " INSERT INTO mirvo_ven.controle_pedido_entregas VALUES (1, " + p + ", 77, 4321, 'ADMIN', '2026-12-10 10:00');"
         " UPDATE mirvo_ven.pedido SET reentrega = 1 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // Captions.
        QStringList abas;
        for (TTabSheet *t : {e.Tab_Produto, e.TabSheet1, e.Tab_LocalEntrega, e.TabFretes, e.Tab_Exp,
                             e.tabRemessaContaOrdem, e.tabDistribuicaoRede, e.tabComissao})
            abas << t->Caption();
        // The ampersand marks the access key, so it is part of the compared text: a moved or lost
        // key fails here just as a wrong word does.
        EXPECT_EQ(abas, (QStringList{"&Produtos", "&Descontos", "&Entrega", "&Fretes", "E&xportação",
                                     "Remessa por Conta e Ordem", "Distribuição Rede", "Comissão"}));
        EXPECT_EQ(e.TbS_Local->Caption(), "Local");
        EXPECT_EQ(e.gbObservacaoPedido->Caption(), "Observações do Pedido");
        EXPECT_EQ(e.gbObservacaoExpedicao->Caption(), "Observações de Expedição");
        EXPECT_EQ(e.gbObservacaoCorpoNota->Caption(), "Observações do Corpo da Nota");
        EXPECT_EQ(e.gbObservacaoFaturamento->Caption(), "Observações Faturamento");
        EXPECT_EQ(e.DBEdit12->MaxLength(), 15);

        // Re-delivery history: shown because the order went out again.
        EXPECT_TRUE(e.TbS_HistoricoReentrega->TabVisible());
        EXPECT_EQ(e.TbS_HistoricoReentrega->Caption(), "Histórico Reentrega");
        ASSERT_EQ(e.Q_HistoricoReentrega->RecordCount(), 1);
        // The motive column joins the short code and the description of the reason, here AUS and
        // CLIENTE AUSENTE, with a dash between them.
        EXPECT_EQ(e.Q_HistoricoReentrega->FieldByName("MOTIVO")->AsString(), "AUS - CLIENTE AUSENTE");
        EXPECT_EQ(e.Q_HistoricoReentrega->FieldByName("SEQUENCIAL_ROMANEIO")->AsInteger(), 4321);

        // Commission: the credit counts, the reversal is taken off.
        e.tabComissao->SetTabVisible(true);
        e.PageControl1->SetActivePage(e.tabComissao);
        e.PageControl1Change(e.PageControl1);
        ASSERT_EQ(e.Q_ItemComissao->RecordCount(), 2);
        EXPECT_EQ(e.Q_ItemComissao->FieldByName("VALOR_BASE")->DisplayText(), "2.000,00");
        // The footer is 100 minus 30, which is 70,00. A plain sum of the column would show 130,00,
        // so this catches a footer that ignores the kind's operation.
        EXPECT_EQ(e.cxGridComissao->FooterText(
                      e.cxGridComissaoDBTableView1->ColumnByFieldName("VALOR_COMISSAO")->Column()),
                  "70,00");

        // Port of origin.
        e.MainTable->FieldByName("SEQUENCIAL_PORTO")->SetValue(3);
        // Setting a field does not move the focus, so the exit handler that fills in the port
        // description is called by hand. The same pattern is used for the other typed codes in
        // this test.
        e.DBEdit14Exit(e.DBEdit14);
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_PORTO")->AsString(), "PORTO DE SANTOS");

        // Remittance customer: one of the agent's, or refused without aborting.
        ui->messages.Clear();
        e.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->SetValue(555);
        // An unknown customer is reported and the field emptied, but no exception may leave the
        // handler. This differs from the return note further down, where a refusal has to raise
        // EAbort.
        EXPECT_NO_THROW(e.DBEdit15Exit(e.DBEdit15));
        EXPECT_EQ(ultimaMensagem(), "Cliente não Encontrado");
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->IsNull());
        EXPECT_FALSE(e.tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
        ui->messages.Clear();
        e.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->SetValue(100);
        e.DBEdit15Exit(e.DBEdit15);
        EXPECT_EQ(e.MainTable->FieldByName("RAZAO_CLIENTE_REMESSA")->AsString(), "CLIENTE UM LTDA");
        // Both trial values are taken out again, so that leaving deals with an order that has no
        // remittance customer and no port.
        e.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->Clear();
        e.MainTable->FieldByName("SEQUENCIAL_PORTO")->Clear();
        ui->messages.Clear();
        sai(e);
    });

    // Return note and commercial section.
    exec("INSERT INTO mirvo_mat.categoria_nota_entrada (sequencial_categoria_entrada, solicitar_boletim_ocorrencia)"
         "   VALUES (1, 1), (2, 0);"
         " INSERT INTO mirvo_mat.nota_entrada (sequencial_nota_entrada, numero_nota, serie, situacao, codigo_empresa,"
         "   sequencial_categoria_entrada, codigo_cliente) VALUES"
         "   (501, 1234, '1', 'A', 1, 1, 100), (502, 1235, '1', 'F', 1, 1, 100), (503, 1236, '1', 'A', 1, 2, 100);"
         " INSERT INTO mirvo_ven.secao_comercial VALUES (8, 'SECAO ACOUGUE');"
         " INSERT INTO mirvo_ven.secao_comercial_cliente VALUES (8, 100, 50)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.Panel_Secao->Visible()) << "the customer has commercial sections";
        struct Caso {
            int nota;
            bool aceita;
        };
        // Note 502 fails on its situation F and 503 on its category, which does not request an
        // occurrence report; 501 has situation A and the right category. The accepted note comes
        // last, so NotaDevolucao_Ok is seen to turn true after two refusals.
        for (const Caso c : {Caso{502, false}, Caso{503, false}, Caso{501, true}}) {
            SCOPED_TRACE(c.nota);
            ui->messages.Clear();
            e.MainTable->FieldByName("NOTA_DEVOLUCAO")->SetValue(c.nota);
            if (c.aceita) {
                EXPECT_NO_THROW(e.DBNotaDevolucaoExit(e.DBNotaDevolucao));
                EXPECT_EQ(e.MainTable->FieldByName("DESC_ENTRADA_DEV")->AsString(), "Nota: 1234 Série: 1");
                EXPECT_TRUE(e.NotaDevolucao_Ok);
            } else {
                EXPECT_THROW(e.DBNotaDevolucaoExit(e.DBNotaDevolucao), EAbort);
                EXPECT_EQ(ultimaMensagem(), "Atenção! Nota de Devolução não está aberta ou não pertence ao cliente "
                                            "informado neste pedido! Por favor Verifique!");
                EXPECT_FALSE(e.NotaDevolucao_Ok);
            }
        }
        e.MainTable->FieldByName("NOTA_DEVOLUCAO")->Clear();
        e.MainTable->FieldByName("ID_SECAO_COMERCIAL")->SetValue(8);
        e.DBEdit9Exit(e.DBEdit9);
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_SECAO_COMERCIAL")->AsString(), "SECAO ACOUGUE");
        // Choosing the section also brings its price table: the section's row for customer 100
        // names table 50, and the order then shows that table's number, 5.
        EXPECT_EQ(e.MainTable->FieldByName("NUMERO_TABELA")->AsInteger(), 5);
        EXPECT_TRUE(e.Secao_OK);
        // Cancelling the record drops the trial values, so leaving finds no pending change to ask
        // about and the next opening starts from the stored order.
        e.MainTable->Cancel();
        ui->messages.Clear();
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed());
    });

    // Delivery place: the customer's address, or another place of the customer.
    exec("UPDATE mirvo_fin.cliente SET endereco = 'RUA UM', numero = '10', bairro = 'CENTRO', cidade = 'SAO PAULO'"
         " WHERE codigo_cliente = 100;"
         " INSERT INTO mirvo_fin.local_entrega VALUES (61, 100, 'RODOVIA SP 300', 'KM 5', 'DISTRITO', 'JUNDIAI', '13200000')");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.check_enderecoprincipal->Checked());
        EXPECT_FALSE(e.B_Local_Entrega->Enabled());
        // The labels are looked up by name, and a name that does not exist gives an empty text, so
        // the comparison fails instead of the test crashing. The cast is unchecked, which means
        // the name must belong to a TLabel.
        auto endereco = [&](const char *nome) { return e.FindComponent(nome) ? static_cast<TLabel *>(e.FindComponent(nome))->Caption() : QString(); };
        EXPECT_EQ(endereco("ENDERECO_CLIENTE"), "Endereço: RUA UM 10");
        EXPECT_EQ(endereco("CIDADE_CLIENTE"), "Cidade: SAO PAULO");
        // The two boxes exclude each other: taking the mark off the main address has to set the
        // other one and enable the combo of delivery places.
        e.check_enderecoprincipal->SetChecked(false);   // runs its click: "Outro" takes over
        EXPECT_TRUE(e.check_outro->Checked());
        EXPECT_TRUE(e.DBLookupComboBox2->Enabled());
        e.MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->SetValue(61);
        e.MostraLocalEntrega();
        EXPECT_EQ(e.lb_bairro_local_entrega->Caption(), "Bairro: DISTRITO");
        EXPECT_EQ(e.lb_cidade_local_entrega->Caption(), "Cidade: JUNDIAI");
        EXPECT_EQ(e.lb_cep_local_entrega->Caption(), "Cep: 13200000");
        EXPECT_EQ(e.LocalEntrega().toInt(), 61) << "the save takes the combo's key";
        // The combo names each place as the customer package does.
        auto nomeDoLocal = [&] {
            e.AbreLocalEntrega(1);
            for (e.Q_LocalEntrega->First(); !e.Q_LocalEntrega->Eof(); e.Q_LocalEntrega->Next())
                if (e.Q_LocalEntrega->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->AsInteger() == 61)
                    return e.Q_LocalEntrega->FieldByName("DESCRICAO_LOCAL_ENTREGA")->AsString();
            return QString();
        };
        EXPECT_EQ(nomeDoLocal(), "RODOVIA SP 300 KM 5");
        // Before this the name is put together from the address, "RODOVIA SP 300" and "KM 5". The
        // function returns a text that no address could give and includes both arguments, so
        // swapping customer and place would show as "FILIAL 100 DO CLIENTE 61".
        exec("CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__retorna_local_entrega(c numeric, l numeric) RETURNS text"
             " LANGUAGE sql STABLE AS $$ SELECT 'FILIAL ' || l || ' DO CLIENTE ' || c $$");
        EXPECT_EQ(nomeDoLocal(), "FILIAL 61 DO CLIENTE 100");
        // Without a customer the place button refuses.
        e.MainTable->FieldByName("CODIGO_CLIENTE")->Clear();
        ui->messages.Clear();
        // The handler is called directly so that the exception can be caught here. EAbort stops it
        // after the message, before any place could be opened for an order without a customer.
        EXPECT_THROW(e.B_Local_EntregaClick(e.B_Local_Entrega), EAbort);
        EXPECT_EQ(ultimaMensagem(), "É necessário informar o Cliente!");
        e.MainTable->Cancel();
        ui->messages.Clear();
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed());
    });

    // A derived order's purchase order is written at once, until its invoice is authorised: the
    // invoice then carries the purchase order it was issued with.
    exec("UPDATE mirvo_ven.pedido SET sequencial_pedido_origem = 9 WHERE sequencial_pedido = " + p);
    struct Caso {
        const char *nome;
        std::string dados;
        const char *digitado, *gravado;
    };
    // The cases build on each other and must keep their order. The second adds the invoice that
    // the third authorises, and the third expects PC-43, the value the second stored, because
    // PC-44 is no longer written.
    const Caso casos[] = {
        {"no invoice yet", "", "PC-42", "PC-42"},
        {"invoice not authorised",
         "INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido) VALUES (70, " + p
             + ");"
               " INSERT INTO mirvo_nfe.nota_fiscal (sequencial_nota, tipo_documento, situacao) VALUES (70, '1', 'C')",
         "PC-43", "PC-43"},
        {"invoice authorised", "UPDATE mirvo_nfe.nota_fiscal SET situacao = 'A' WHERE sequencial_nota = 70", "PC-44",
         "PC-43"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.dados.empty())
            exec(c.dados);
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            e.MainTable->FieldByName("PEDIDO_CLIENTE")->SetValue(c.digitado);
            e.DBEdit12Exit(e.DBEdit12);
            // The stored value is read before the record is cancelled and without any save, so it
            // can only have come from the exit handler. That is what writing at once means here.
            EXPECT_EQ(noBanco("pedido_cliente"), c.gravado);
            e.MainTable->Cancel();
            ui->messages.Clear();
            Click(e.B_Sair);
        });
    }
}

// An order generated by a transfer order is only shown, whether or not it is still open.
TEST_F(EditorFechamento, TransferOrderOpensReadOnly)
{
    // The order is left open on purpose: the read-only display must come from the transfer row,
    // not from a closed flag.
    item(1, 10, 5);
    exec("INSERT INTO mirvo_pcp.ordem_transferencia VALUES (1, " + p + ")");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.v_gerado_automatico_ordem_transferencia);
        EXPECT_EQ(ultimaMensagem(), "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. "
                                    "Somente é permitido visualizar os dados");
        EXPECT_FALSE(e.B_Grava->Enabled());
        EXPECT_FALSE(e.B_Novo->Enabled());
        EXPECT_FALSE(e.B_Categoria->Enabled());
        // Either way of blocking the field is accepted, disabled or read-only. Only a field that
        // is both enabled and writable fails.
        EXPECT_FALSE(e.DBEdit3->Enabled() && !e.DBEdit3->ReadOnly()) << "the category cannot be typed";
        EXPECT_FALSE(e.CheckBox1->Enabled());
        EXPECT_FALSE(e.B_Adiciona->Enabled());
        EXPECT_TRUE(e.B_Sair->Enabled());
        EXPECT_TRUE(e.cxGridItens->Enabled()) << "its items can be browsed";
        EXPECT_TRUE(e.B_FecharPedido->Enabled()) << "closing answers with its own refusal";
        ui->messages.Clear();
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed());
    });
}

// The customer's branch ("Filial Cliente") is typed on the delivery tab beside the purchase order
// and saved with the header; the export and remittance tabs carry their captions.
TEST_F(EditorFechamento, CustomerBranchIsTypedAndSaved)
{
    item(1, 10, 5);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The controls are found by name and checked by type; the cast gives null both for a name
        // that does not exist and for a control of another class.
        auto *filial = dynamic_cast<TDBEdit *>(e.FindComponent("DBEditFilialCliente"));
        ASSERT_NE(filial, nullptr);
        auto *rotuloFilial = dynamic_cast<TLabel *>(e.FindComponent("lblFilialCliente"));
        ASSERT_NE(rotuloFilial, nullptr);
        EXPECT_EQ(rotuloFilial->Caption(), "Filial Cliente");
        EXPECT_EQ(filial->Parent(), e.TbS_Local);
        auto *porto = dynamic_cast<TLabel *>(e.FindComponent("lblPorto"));
        ASSERT_NE(porto, nullptr);
        EXPECT_EQ(porto->Caption(), "Porto Origem");
        auto *sefaz = dynamic_cast<TLabel *>(e.FindComponent("lblSituacaoSefazRemessa"));
        ASSERT_NE(sefaz, nullptr);
        EXPECT_EQ(sefaz->Caption(), "Situação SEFAZ");
        EXPECT_EQ(sefaz->Parent(), e.tabRemessaContaOrdemPanelSituacaoSEFAZ);
        // The delivery tab is brought to the front before typing, so the branch goes into a field
        // that is on screen.
        e.PageControl1->SetActivePage(e.Tab_LocalEntrega);
        Type(filial, "FILIAL CENTRO");
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "editor_delivery_tab");
        // The two tabs and the panel are shown just for the picture and hidden again below, so the
        // save then runs with the layout this order had before.
        for (TTabSheet *aba : {e.Tab_Exp, e.tabRemessaContaOrdem}) {
            aba->SetTabVisible(true);
            e.PageControl1->SetActivePage(aba);
        }
        e.tabRemessaContaOrdemPanelSituacaoSEFAZ->Show();
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "editor_remittance_tab");
        e.tabRemessaContaOrdemPanelSituacaoSEFAZ->Hide();
        for (TTabSheet *aba : {e.Tab_Exp, e.tabRemessaContaOrdem})
            aba->SetTabVisible(false);
        e.PageControl1->SetActivePage(e.Tab_Produto);
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // The branch has no column of its own name: it is stored in obs_cont, which is where anyone
    // following the value has to look.
    EXPECT_EQ(noBanco("obs_cont"), "FILIAL CENTRO");
}

// A re-delivered order has gone out, so it is closed and the editor shows it disabled; its
// re-delivery history can still be browsed, and the delivery tab opens on the place.
TEST_F(EditorFechamento, ClosedReDeliveredOrderKeepsItsHistoryBrowsable)
{
    item(1, 10, 5);
    // Both flags are set together, re-delivered and closed. The history needs the first to be
    // shown, while the second puts the editor into its disabled state.
    exec(" INSERT INTO mirvo_ven.motivo_devolucao_venda VALUES (1, 'AUS', 'CLIENTE AUSENTE');"
         " INSERT INTO mirvo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_empresa, codigo_cliente,"
         "   operacao, sequencial_pedido, id_motivo_devolucao_venda, observacao) VALUES"
         "   (77, 1, 100, 'R', " + p + ", 1, 'LOJA FECHADA');"
         " INSERT INTO mirvo_ven.controle_pedido_entregas VALUES (1, " + p + ", 77, 4321, 'ADMIN', '2026-12-10 10:00');"
         " UPDATE mirvo_ven.pedido SET reentrega = 1, fechado = 1 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        EXPECT_FALSE(e.check_enderecoprincipal->Enabled()) << "the closed order is shown disabled";
        EXPECT_TRUE(e.TbS_HistoricoReentrega->TabVisible());
        // The grid is an exception to the disabled state, as the items grid is for other closed
        // orders. A tab that is visible but holds a disabled grid could not be scrolled.
        EXPECT_TRUE(e.cxGridHistoricoReentrega->Enabled());
        // The history tab is visible next to it, so the check makes sure that the place, not the
        // history, is the page in front on opening.
        EXPECT_EQ(e.TbS_Local->PageControl()->ActivePage(), e.TbS_Local);
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed());
    });
}

// The category lookup by the company's category filter, the price-table lookup of the customer.
TEST_F(EditorFechamento, CategoryAndPriceTableLookups)
{
    // The search form is created before the lookup buttons are used, as both lookups in this test
    // open it as a modal dialog.
    ui->app().CreateForm(&F_PesquisaGlobal5);
    // All three categories are linked to customer 100, and two must drop out. Category 6 is
    // restricted by company and linked to company 2 while the session is in company 1, and 7 is
    // inactive, so 5 is what remains.
    exec("INSERT INTO mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, permissao_empresa)"
         "   VALUES (5, 'DO CLIENTE', 'S', 0), (6, 'DE OUTRA EMPRESA', 'S', 1), (7, 'INATIVA', 'N', 0);"
         " INSERT INTO mirvo_ven.categoria_pedido_cliente VALUES (5, 100, 1), (6, 100, 0), (7, 100, 0);"
         " INSERT INTO mirvo_ven.categoria_pedido_empresa VALUES (6, 2);"
         " INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)"
         "   VALUES (51, 15, 'TABELA QUINZE', 1, 'UN');"
         " INSERT INTO mirvo_fin.cliente_tabela_preco VALUES (100, 51, 0)");
    struct Caso {
        int filtro;
        QStringList codigos;   // in the list's order
    };
    const Caso casos[] = {
        {0, {"1", "2"}},       // the agent's, its default first
        {1, {"5"}},            // the customer's (6 is another company's, 7 inactive)
        {2, {"1", "2", "5"}},  // the agent's first
        {3, {"5", "1", "2"}},  // the customer's first
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.filtro);
        // The filter is stored before the editor opens, and each case opens a new editor, so the
        // value in force is the one of the case.
        exec("UPDATE mirvo_ven.parametros SET filtro_categoria_pedido = " + std::to_string(c.filtro));
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
                QStringList lidos;
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    lidos << d.Query->Fields(0)->AsString();
                // The order of the codes is compared as well as their presence, since filters 2
                // and 3 list the same three categories and differ only in whose come first. The
                // SQL is printed on failure to show which variant was built.
                EXPECT_EQ(lidos, c.codigos) << d.Query->SQLText().toStdString();
                EXPECT_TRUE(d.Query->SQLText().contains("/*PRG#270*/"));
                Click(d.B_Cancela);
            });
            Click(e.B_Categoria);
            ui->messages.Clear();
            sai(e);
        });
    }
    // Price tables: the customer's own, numbers as offered.
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.alimentaSqlTabelaPreco("L").contains(":CODIGO_CLIENTE"));
        ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
            QStringList numeros;
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                numeros << d.Query->FieldByName("Número")->AsString();
            // Table 50 has number 5 and table 51 number 15. Sorting these numbers as text would
            // put 15 first and fail.
            EXPECT_EQ(numeros, (QStringList{"5", "15"}));
            Click(d.B_Cancela);
        });
        e.B_TabelaPrecoClick(e.B_TabelaPreco);
        ui->messages.Clear();
        sai(e);
    });
}

// Adds known credit figures on top of the saved order. An item already exists when a test starts,
// so a test that adds another has to use a number other than 1, or the item key would repeat.
class EditorCredito : public EditorFechamento {
protected:
    void SetUp() override
    {
        EditorFechamento::SetUp();
        // Limit 1000, tolerance 10 %, receivables 200, this order 50 pending: balance 850.
        exec("UPDATE mirvo_fin.cliente SET limite_credito = 1000, bloqueio_limite = 1, limite_pedido = 0"
             " WHERE codigo_cliente = 100;"
             " UPDATE mirvo_ven.categoria_pedido SET tolerancia = 10, bloqueio_por_limite = 1"
             " WHERE sequencial_categoria_pedido = 1;"
             " INSERT INTO mirvo_fin.titulo_receber (id_titulo_receber, codigo_cliente, valor, data_baixa)"
             "   VALUES (1, 100, 200, NULL)");
        item(1, 10, 5);
    }
    // Returns the text as displayed, with separators and decimals, so the tests check the
    // formatting together with the amount.
    QString mostra(TDBText *t) { return t->Caption(); }
};

TEST_F(EditorCredito, TheBoxShowsTheFiguresAndTheBalanceColour)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.gbSituacaoCliente->Caption(), "Situação do Cliente ");
        EXPECT_EQ(e.Label20->Caption(), "Limite p/ Pedido");
        EXPECT_EQ(mostra(e.VALOR_CREDITO_TOTAL), "1.000,00");
        EXPECT_EQ(mostra(e.VALOR_TOLERANCIA_CTG), "100,00");
        EXPECT_EQ(mostra(e.VALOR_DEBITO_FINANCEIRO), "200,00");
        EXPECT_EQ(mostra(e.VALOR_DEBITO_PED_EXIBICAO), "50,00");
        EXPECT_EQ(mostra(e.VALOR_DISPONIVEL_EXIBICAO), "850,00");
        EXPECT_EQ(e.VALOR_DISPONIVEL_EXIBICAO->Font()->Color(), clNavy);
        EXPECT_EQ(mostra(e.DESCRICAO_SITUACAO), "NORMAL");
        EXPECT_TRUE(e.VALOR_DEBITO_FINANCEIRO->Visible());
        EXPECT_FALSE(e.VALOR_DISPONIVEL_EXIBICAO_REDE->Visible()) << "no head office: no chain column";
        EXPECT_FALSE(e.dbObsAtualizacaoLimiteCredito->Visible()) << "direct figures need no refresh";
        // The registry box sits directly below the credit box with a gap of 2, so its top has to
        // follow when the height of the credit box changes.
        EXPECT_EQ(e.gbConsultaSefaz->Top(), e.gbSituacaoCliente->Top() + e.gbSituacaoCliente->Height() + 2);
        // A debt beyond the limit paints the balance red.
        exec("UPDATE mirvo_fin.titulo_receber SET valor = 2000");
        // The debt was changed in the table while the editor was open, so the figures must be
        // reloaded. The balance becomes 1000 plus 100 minus 2000 minus 50, which is -950.
        e.AtualizaCreditoCliente();
        EXPECT_EQ(mostra(e.VALOR_DISPONIVEL_EXIBICAO), "-950,00");
        EXPECT_EQ(e.VALOR_DISPONIVEL_EXIBICAO->Font()->Color(), clRed);
        EXPECT_TRUE(e.UltrapassouLimiteCredito(1, false));
        sai(e);
    });
}

TEST_F(EditorCredito, SaveRefusesBeyondTheLimitsButNotForCardKinds)
{
    exec("UPDATE mirvo_fin.titulo_receber SET valor = 2000");
    struct Caso {
        const char *nome;
        std::string prepara;
        QString mensagem;   // empty: saves
    };
    // The changes add up from case to case. The second clears the debt and sets a limit of 10 per
    // order, below the total of 60. The third brings the debt of 2000 back and keeps that limit,
    // so the card kind is saved although both limits are exceeded.
    const Caso casos[] = {
        {"credit", "", "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {"per order", "UPDATE mirvo_fin.titulo_receber SET valor = 0; UPDATE mirvo_fin.cliente SET limite_pedido = 10",
         "Valor do Pedido Ultrapassou o limite por pedido do Cliente !"},
        {"card kind", "UPDATE mirvo_fin.titulo_receber SET valor = 2000; UPDATE mirvo_ven.pedido SET"
                      " id_especie_cobranca = 41 WHERE sequencial_pedido = " + p, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.prepara.empty())
            exec(c.prepara);
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            ui->messages.Clear();
            e.MainTable->FieldByName("VALOR_TOTAL")->SetValue(60);   // as the item part leaves it
            // The answer is queued only where the save is expected to pass. A refused save does
            // not get as far as the close question, and the answer would be left waiting.
            if (c.mensagem.isEmpty())
                ui->messages.Answer(mrNo, "Fechar o pedido?");
            Click(e.B_Grava);
            if (c.mensagem.isEmpty()) {
                EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
                return;
            }
            EXPECT_FALSE(e.ModalClosed());
            bool achou = false;
            // The limit warning may come with other messages, so the list is searched for its
            // exact text, and its window caption is checked on the match.
            for (const RecordedMessage &m : ui->messages.Messages())
                if (m.Text == c.mensagem) {
                    achou = true;
                    EXPECT_EQ(m.Caption, ".:: Advertência ::.");
                }
            EXPECT_TRUE(achou) << ui->messages.Texts().join("|").toStdString();
            ui->messages.Clear();
            sai(e);
        });
    }
}

TEST_F(EditorCredito, ReplicatedWithoutHistoryAndSupplierAnalysis)
{
    exec("UPDATE mirvo_ven.parametros SET utiliza_limite_credito_rpl = 1");
    // The list is already open with its parameters, so they are read again after the change; the
    // editor opened next is expected to follow the replicated figures.
    lista->AbreParametros();
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.vExecutouAtualizacaoLimiteCredCliente) << "the history was brought up to date once";
        EXPECT_TRUE(e.dbObsAtualizacaoLimiteCredito->Text().startsWith("ATUALIZADO EM "));
        // Without any history row (the head office never answered) the box says the limit is stale.
        exec("DELETE FROM mirvo_ven.historico_limite_credito_rpl");
        // The refresh must not bring the deleted history back. The flag checked above says the
        // update has already run for this editor, so the box has to fall back to the stale notice.
        e.AtualizaCreditoCliente();
        EXPECT_TRUE(e.dbObsAtualizacaoLimiteCredito->Visible());
        EXPECT_TRUE(e.btnAtualizaLimiteCredito->Visible());
        EXPECT_EQ(e.btnAtualizaLimiteCredito->Hint(), "Atualizar Situação do Cliente");
        EXPECT_EQ(e.dbObsAtualizacaoLimiteCredito->Text(), "LIMITE DESATUALIZADO!!!");
        EXPECT_EQ(e.dbObsAtualizacaoLimiteCredito->Font()->Color(), clRed);
        sai(e);
    });

    // A customer analysed by the credit supplier shows the supplier's logo and nothing to refresh.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "JPG");
    // The customer's analysis form 2 has to match the id of the row that holds the logo; that
    // number is the link between the two.
    exec("UPDATE mirvo_fin.cliente SET forma_analise_credito = 2 WHERE codigo_cliente = 100;"
         " INSERT INTO mirvo_fin.tipo_analise_credito (id_tipo_analise_credito, supplier_logotipo)"
         "   VALUES (2, decode('" + jpeg.toHex().toStdString() + "', 'hex'))");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.pnlLogoAnaliseCredito->Visible());
        EXPECT_FALSE(e.imgFoto->Picture().isNull());
        EXPECT_TRUE(e.imgFoto->Proportional());
        EXPECT_FALSE(e.dbObsAtualizacaoLimiteCredito->Visible());
        EXPECT_FALSE(e.btnAtualizaLimiteCredito->Visible());
        EXPECT_FALSE(e.B_SolicitaCredito->Visible());
        sai(e);
    });
}

// The customer's row the column rule reads is the one the editor just opened: on the show of an
// existing order and on every change of customer, in either direction.
TEST_F(EditorCredito, ChainOrCustomerColumnFollowsTheOrdersCustomer)
{
    // Customer 100 is a store of a chain; customer 101, of the same agent and region, has no head
    // office.
    exec("UPDATE mirvo_fin.cliente SET cgc_matriz = '11222333000100' WHERE codigo_cliente = 100;"
         " UPDATE mirvo_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = " + p + ";"
         " INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cep)"
         "   VALUES (11, 101, 'CLIENTE DOIS LTDA', 'S', '01001000');"
         " INSERT INTO mirvo_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa,"
         "   uf, cep, sequencial_regiao_venda, sequencial_situacao_cliente)"
         "   VALUES (101, 11, 'CLIENTE DOIS LTDA', 'CLIENTE DOIS', '99888777000166', 'J', 'SP', '01001000', 7, 1);"
         " INSERT INTO mirvo_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (101, 200);"
         " INSERT INTO mirvo_fin.cliente_tabela_preco VALUES (101, 50, 1)");
    // The two columns take turns: when the chain figures show, the customer's own must not, and
    // the reverse. The customer's financial debt is kept out of both lists because it stays
    // visible either way, and the flag in the credit panel must agree with what is shown.
    auto colunaRede = [](TF_DigitacaoPedidoDetalhe &e, bool rede) {
        for (TDBText *t : {e.VALOR_LIMITE_PEDIDO_REDE, e.VALOR_CREDITO_TOTAL_REDE, e.VALOR_TOLERANCIA_CTG_REDE,
                           e.VALOR_DEBITO_FINANCEIRO_REDE, e.VALOR_DEBITO_PED_EXIBICAO_REDE,
                           e.VALOR_DISPONIVEL_EXIBICAO_REDE})
            EXPECT_EQ(t->Visible(), rede) << t->Name().toStdString();
        for (TDBText *t : {e.VALOR_LIMITE_PEDIDO, e.VALOR_CREDITO_TOTAL, e.VALOR_TOLERANCIA_CTG,
                           e.VALOR_DEBITO_PED_EXIBICAO, e.VALOR_DISPONIVEL_EXIBICAO})
            EXPECT_EQ(t->Visible(), !rede) << t->Name().toStdString();
        EXPECT_TRUE(e.VALOR_DEBITO_FINANCEIRO->Visible()) << "the customer's debt shows in both layouts";
        EXPECT_EQ(e.Credito->Painel.colunaRedeVisivel, rede);
    };
    // Changes the customer as typing would: the entity code goes into the field and the exit
    // handler looks up the customer. The check compares entity and customer code directly, so it
    // works only for customers whose two codes are equal, as with 101 above.
    auto trocaCliente = [](TF_DigitacaoPedidoDetalhe &e, int entidade) {
        e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(entidade);
        e.DBEdit4Exit(e.DBEdit4);
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_CLIENTE")->AsInteger(), entidade);
    };
    // The change of customer is thrown away before leaving, so the stored order keeps its customer
    // and the next opening starts from what the SQL has set.
    auto saiSemGravar = [&](TF_DigitacaoPedidoDetalhe &e) {
        e.MainTable->Cancel();
        sai(e);
    };

    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        {
            SCOPED_TRACE("shown: a chain store");
            colunaRede(e, true);
            EXPECT_TRUE(e.ckbDistribuicaoRede->Enabled()) << "the order has no origin order";
            EXPECT_TRUE(e.ckbDistribuicaoRede->Checked());
        }
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "editor_credit_chain_column");
        {
            SCOPED_TRACE("changed to a customer without head office");
            trocaCliente(e, 101);
            colunaRede(e, false);
            EXPECT_FALSE(e.ckbDistribuicaoRede->Enabled());
            // The order was stored with the distribution mark set. A customer without head office
            // has nothing to distribute to, so the box must lose its mark as well as being
            // disabled.
            EXPECT_FALSE(e.ckbDistribuicaoRede->Checked());
        }
        {
            SCOPED_TRACE("changed back to the chain store");
            trocaCliente(e, 100);
            colunaRede(e, true);
            EXPECT_TRUE(e.ckbDistribuicaoRede->Enabled());
        }
        ui->messages.Clear();
        saiSemGravar(e);
    });

    // The reverse: an order of the customer without head office, changed to the chain store; an
    // order derived from another keeps the distribution box off even for a chain store.
    exec("UPDATE mirvo_ven.pedido SET codigo_cliente = 101, distribuicao_rede = 0 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        {
            SCOPED_TRACE("shown: no head office");
            colunaRede(e, false);
            EXPECT_FALSE(e.ckbDistribuicaoRede->Enabled());
        }
        {
            SCOPED_TRACE("changed to the chain store");
            trocaCliente(e, 100);
            colunaRede(e, true);
            EXPECT_TRUE(e.ckbDistribuicaoRede->Enabled());
        }
        ui->messages.Clear();
        saiSemGravar(e);
    });
    // The customer is the chain store again, so the chain column shows, but the order now has an
    // origin. This separates the two rules: the column follows the customer, the distribution box
    // also looks at the origin.
    exec("UPDATE mirvo_ven.pedido SET codigo_cliente = 100, sequencial_pedido_origem = 1 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        SCOPED_TRACE("shown: a derived order of the chain store");
        colunaRede(e, true);
        EXPECT_FALSE(e.ckbDistribuicaoRede->Enabled());
        ui->messages.Clear();
        saiSemGravar(e);
    });
}

TEST_F(EditorCredito, RequestButtonHandsTheCustomerOver)
{
    // Two conditions are set for the request button: credit analysis is switched on in the
    // parameters, and ADMIN has the permission to request credit in company 1.
    exec("UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1;"
         " INSERT INTO mirvo_ven.permissao_analise_credito (id_permissao_credito, codigo_empresa, usuario,"
         "   solicitar_credito) VALUES (1, 1, 'ADMIN', 1)");
    QString origem;
    QVariant cliente;
    UsaParteTeste();
    // The request is caught here instead of opening another part of the program. The lambda writes
    // into the locals above by reference, so it may be called only while this test is running;
    // TearDown releases the part afterwards.
    ParteTeste().SolicitaAlteracaoLimiteCredito = [&](const QString &o, const QVariant &c) {
        origem = o;
        cliente = c;
    };
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.B_SolicitaCredito->Visible());
        EXPECT_EQ(e.B_SolicitaCredito->Caption(), "Solicitar &Crédito");
        EXPECT_EQ(e.B_SolicitaCredito->Hint(), "Criar Solicitação de Crédito");
        Click(e.B_SolicitaCredito);
        sai(e);
    });
    // Both values are filled during the click. The origin stays empty if the button never hands
    // over the request, so this check also proves that the call took place.
    EXPECT_EQ(origem, "PD");
    EXPECT_EQ(cliente.toInt(), 100);
}

}  // namespace
