// Every demo row an editor can save saves as it stands: the open orders of the last sixty days
// through the header editor, the price releases through the release editor and the credit
// requests through the request editor, with no refusal on the way; and every load-list customer
// takes a new order.
#include "support/erp_test_order_list.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RelatoriosPedido.h>
#include <RotinasBanco.h>
#include <U_AdicionaPedidoRomaneio.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_DigitacaoPedidoDetalheProduto.h>
#include <U_LiberacaoPreco.h>
#include <U_LiberacaoPrecoDetalhe.h>
#include <U_PesquisaGlobal5.h>
#include <U_Solicita_Alteracao_Limite_Credito.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <QDate>

using namespace ui::testing;

namespace {

// Saves records through the forms themselves, not by SQL, and reads the outcome from the message
// log and, for orders, the database. The fixture registers the order editor and its parts before a
// list can open them. Each test then repeats one cycle: clear the messages, queue a script for the
// modal, click the button that opens it, and check that no script is left pending. The script must
// be queued before the click, because it runs while the modal is open. Two tests start from the
// order list; the others create and free their own list form.
class GravaDemo : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function only leaves that function, so the macro is
        // needed to stop here too; the next line already uses ui.
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        RegistraEditorCabecalhoPedido();
        DefinePartesEditorPedido({ParteItensPedido(), ParteCortesProdutos(), ParteDistribuicaoRede(), ParteLiberacaoPreco(),
                                  ParteSolicitacaoLimiteCredito(),
                                  ParteBoletimPedido()});
        RegistraRelatoriosPedido();
        RegistraRomaneio();
    }
    void TearDown() override
    {
        // The list closes first, while the editor hooks and parts it works with are still
        // registered.
        fechaLista();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        // The hook and the part list are emptied so that the next test in the process starts
        // without this fixture's registrations.
        CriaEditorCabecalhoPedido = nullptr;
        DefinePartesEditorPedido({});
        OrderListDemoTest::TearDown();
    }
    // Failure detail for the assertions: a refused save shows up here with the text the user would
    // have seen.
    QString mensagens() const { return ui->messages.Texts().join(" | "); }
};

TEST_F(GravaDemo, OpenOrdersSaveAsTheyStand)
{
    // The orders an editor saves: open, outside a load list (an open order in one closes by
    // itself), not cancelled.
    abreListaPedidos(1, Periodo::UltimosSessentaDias);
    // Keys are gathered before anything is edited, so the walk does not depend on where a save
    // leaves the cursor; the second loop finds each order again by its key.
    std::vector<int> abertos;
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        if (lista->MainTable->FieldByName("FECHADO")->AsInteger() == 0
            && lista->MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->IsNull()
            && lista->MainTable->FieldByName("SITUACAO")->AsString() != QLatin1String("C"))
            abertos.push_back(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    // A floor on the sample: with an empty list the loop below would pass without saving anything.
    EXPECT_GE(abertos.size(), 10u);
    for (int pedido : abertos) {
        SCOPED_TRACE(pedido);
        ui->messages.Clear();
        // Fatal on purpose: if the order is not found, the click would open whichever row is
        // current.
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", pedido));
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
            // The answer must be ready before the save asks. Answering No keeps the order open,
            // which the query on fechado confirms afterwards.
            ui->messages.Answer(mrNo, "Fechar o pedido?");
            Click(e.B_Grava);
            EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
            // After a refusal the editor is still open and the click that opened it cannot return.
            // The edit is dropped and the form left by its exit button, so one bad order is
            // reported and the loop goes on.
            if (!e.ModalClosed()) {
                e.MainTable->Cancel();
                e.exibeMensagem = false;
                Click(e.B_Sair);
            }
        });
        Click(lista->B_Altera);
        // Zero proves the editor did open; otherwise the checks inside the script would be skipped
        // in silence.
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        // The whole list is compared, so a single extra warning fails the order even when the save
        // went through.
        EXPECT_EQ(ui->messages.Texts(), QStringList{"Fechar o pedido?"}) << mensagens().toStdString();
        EXPECT_EQ(scalar("select fechado from mirvo_ven.pedido where sequencial_pedido = " + std::to_string(pedido)), "0");
    }
}

TEST_F(GravaDemo, EveryLoadListCustomerTakesANewOrder)
{
    abreListaPedidos(1, Periodo::Inicial);
    // Both ends are included: twelve customers, 90001 to 90012.
    for (int cliente = 90001; cliente <= 90012; ++cliente) {
        SCOPED_TRACE(cliente);
        ui->messages.Clear();
        // The customer's representative, by the entity code the header takes.
        const std::string agente = scalar(
            "select e.codigo_entidade from mirvo_fin.cliente_representante cr"
            " join mirvo_fin.representante r using (codigo_representante)"
            " join mirvo_ven.entidade e on e.id_entidade = r.id_entidade"
            " where cr.codigo_cliente = " + std::to_string(cliente) + " order by r.codigo_representante limit 1");
        // Taken before the editor opens. With 4 orders stored now, the last check of the loop
        // expects "5".
        const std::string antes = scalar("select count(*) from mirvo_ven.pedido where codigo_cliente = "
                                         + std::to_string(cliente));
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
            Type(e.DBEdit1, QString::fromStdString(agente));
            // Focus moves on after each entry so that the field just typed is left before the next
            // one is filled, as when a user tabs through the header.
            Focus(e.DBEdit4);
            Type(e.DBEdit4, QString::number(cliente));
            Focus(e.DBEdit3);
            // Nested script, queued before the steps that bring up the item editor. It leaves at
            // once, so the order is saved without an item being entered here.
            ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>(
                [](TF_DigitacaoPedidoDetalheProduto &i) { Click(i.B_Sair); });
            Type(e.DBEdit11, "91");
            Focus(e.DBEdit6);
            ui->messages.Answer(mrNo, "Fechar o pedido?");
            Click(e.B_Grava);
            EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
            if (!e.ModalClosed()) {
                e.MainTable->Cancel();
                e.exibeMensagem = false;
                Click(e.B_Sair);
            }
        });
        Click(lista->B_Novo);
        // Covers both scripts: a header that never brought up the item editor leaves one pending
        // and fails here.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        EXPECT_EQ(ui->messages.Texts(), QStringList{"Fechar o pedido?"}) << mensagens().toStdString();
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where codigo_cliente = " + std::to_string(cliente)),
                  std::to_string(std::stoi(antes) + 1));
    }
}

TEST_F(GravaDemo, PriceReleasesSaveAsTheyStand)
{
    exec("select mirvo.pkg_mirvo__set_empresa(1)");
    auto *liberacao = TComponent::Create<TF_LiberacaoPreco>(&ui->app());
    liberacao->Show();
    liberacao->EscolheEmpresa(1);
    liberacao->B_LocalizaClick(liberacao->B_Localiza);
    // Read once, before any save, so the loop bound stays fixed.
    const int total = liberacao->MainTable->RecordCount();
    EXPECT_GE(total, 10);
    for (int linha = 0; linha < total; ++linha) {
        // Record numbers start at 1 while linha starts at 0.
        liberacao->MainTable->SetRecNo(linha + 1);
        const QString id = liberacao->MainTable->FieldByName("ID_LIBERACAO_PRECO")->AsString();
        SCOPED_TRACE(id.toStdString());
        ui->messages.Clear();
        ui->modals.Expect<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe &d) {
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
            if (!d.ModalClosed()) {
                // Reached only after a refusal. The answer is queued here and not before the save,
                // since a good save must ask nothing.
                d.MainTable->Cancel();
                ui->messages.Answer(mrNo);
                Click(d.B_Sair);
            }
        });
        liberacao->B_AlteraClick(liberacao->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        // Unlike the order editor, this one is expected to save without even a question.
        EXPECT_EQ(ui->messages.Count(), 0) << mensagens().toStdString();
    }
    liberacao->Free();
}

TEST_F(GravaDemo, CreditRequestsSaveAsTheyStand)
{
    using Detalhe = TF_Solicita_Alteracao_Limite_Credito_Detalhe;
    exec("select mirvo.pkg_mirvo__set_empresa(1)");
    auto *l = TComponent::Create<TF_Solicita_Alteracao_Limite_Credito>(&ui->app());
    l->Show();
    Idle();
    // The start date has to be in place before the menu item runs the search: requests of the last
    // seven days.
    l->edtDataInicial->SetDate(QDate::currentDate().addDays(-7));
    ClickMenu(l->Localiza1);
    const int total = l->MainTable->RecordCount();
    EXPECT_EQ(total, 5) << "the demo requests of every situation";
    // Counts the requests that could be saved, since the loop also passes over those that only
    // open and close.
    int gravadas = 0;
    for (int linha = 0; linha < total; ++linha) {
        l->MainTable->SetRecNo(linha + 1);
        SCOPED_TRACE(l->MainTable->FieldByName("ID_LIMITE_SOLICITACAO")->AsString().toStdString());
        ui->messages.Clear();
        ui->modals.Expect<Detalhe>([&](Detalhe &d) {
            // Returning here keeps the script from clicking a disabled button and then reporting
            // the open form as a refusal.
            if (!d.B_Grava->Enabled()) {   // decided requests open read-only
                Click(d.B_Sair);
                return;
            }
            ++gravadas;
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
            if (!d.ModalClosed()) {
                d.MainTable->Cancel();
                ui->messages.Answer(mrNo);
                Click(d.B_Sair);
            }
        });
        Click(l->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        EXPECT_EQ(ui->messages.Count(), 0) << mensagens().toStdString();
    }
    // Without this floor the test would pass if every request opened read-only.
    EXPECT_GE(gravadas, 2) << "the pending and the one under analysis";
    l->Free();
}

}  // namespace
