// The order list and the header editor on the demo database (scale 1): what the demo users see
// on "Este Mês", and the demo order 600001 going through save, close and reopen without a
// refusal, with the pictures a person looks at.
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"
#include "support/erp_test_order_list.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <memory>

using namespace ui::testing;

namespace {

class EditorDemo : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        database.reset();   // each list opens on its user's logon
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        RegistraEditorCabecalhoPedido();
    }
    void TearDown() override
    {
        fechaLista();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        CriaEditorCabecalhoPedido = nullptr;
        OrderListDemoTest::TearDown();
    }
    // The order list of company 1 for the user, on "Este Mês".
    void abreLista(PGconn *logon)
    {
        fechaLista();
        database = erptest::adoptDataBase(logon);
        abreListaPedidos(1, Periodo::EsteMes, logon);
    }
    void altera(std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 600001));
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        Click(lista->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join(" | ").toStdString();
    }
    std::string pedido(const std::string &coluna)
    {
        return scalar("select " + coluna + " from mirvo_ven.pedido where sequencial_pedido = 600001");
    }
};

TEST_F(EditorDemo, DemoUsersSeeTheOrdersOfThisMonth)
{
    abreLista(db->connect("VENDEDOR"));
    const int doVendedor = lista->MainTable->RecordCount();
    EXPECT_GT(doVendedor, 0) << "the clerk's regions";
    abreLista(conn);
    EXPECT_GT(lista->MainTable->RecordCount(), doVendedor) << "ADMIN sees every order";
    // Statuses vary on the demo.
    QSet<QString> situacoes;
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        situacoes.insert(lista->MainTable->FieldByName("SITUACAO_PED")->AsString());
    EXPECT_GE(situacoes.size(), 3) << QStringList(situacoes.values()).join(",").toStdString();
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 600001));
    erptest::ExpectTitlesFit(lista->grd_Pedido);
    // Every demo order: the longer categories and collection kinds sit far down the list.
    erptest::ExpectCellsFit(lista->grd_Pedido, lista->grd_Pedido->RowCount());
    // The weight and the value of each order in view beside the number, the footer too.
    erptest::ExpectColumnsInView(lista->grd_Pedido, {"NUMERO_PEDIDO", "PESO", "SELECIONA"});
    erptest::ExpectControlsFit(lista);
    SaveScreenshot(lista, QString::fromStdString(erptest::outputDir()), "demo_order_list");
}

TEST_F(EditorDemo, AnOrderOpensSavesClosesAndReopens)
{
    abreLista(conn);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_GE(e.Width(), 1024) << "the designed size, or wider for the items' figures";
        EXPECT_EQ(e.Height(), 700);
        EXPECT_EQ(e.MainTable->FieldByName("NOME_CLIENTE")->AsString(), "CLIENTE 1");
        EXPECT_FALSE(e.VALOR_DISPONIVEL_EXIBICAO->Caption().isEmpty()) << "the credit box shows figures";
        EXPECT_TRUE(e.VALOR_DISPONIVEL_EXIBICAO_REDE->Visible()) << "customer 1 heads a chain: its column shows";
        EXPECT_TRUE(e.ckbDistribuicaoRede->Enabled());
        EXPECT_EQ(e.cxGridItens->RowCount(), 2);
        erptest::ExpectTitlesFit(e.cxGridItens);
        erptest::ExpectCellsFit(e.cxGridItens, e.cxGridItens->RowCount());
        erptest::ExpectColumnsInView(e.cxGridItens, {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL_ITEM"});
        // Each page of the editor as the clerk opens it.
        erptest::ExpectPagesFit(&e, e.PageControl1, QString::fromStdString(erptest::outputDir()), "demo_order_editor");
        SelectPage(e.PageControl1, e.Tab_Produto);
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "demo_order_editor");
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    EXPECT_EQ(pedido("coalesce(fechado, 0)"), "0");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Click(e.B_FecharPedido);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    EXPECT_EQ(pedido("fechado"), "1");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "demo_order_editor_closed");
        Click(e.B_FecharPedido);
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    EXPECT_EQ(pedido("fechado || '/' || revalidar_pedido"), "0/1");
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Fechar o pedido?"}) << "no refusal on the way";
}

// The editor can be enlarged, never made smaller than designed, and opens again at the size the
// user left it.
TEST_F(EditorDemo, TheEditorReopensAtTheSizeTheUserLeftIt)
{
    abreLista(conn);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.minimumSize(), QSize(1024, 700));
        EXPECT_GT(e.maximumWidth(), 2000) << "resizable";
        e.resize(1180, 760);
        Idle();
        // The observation boxes share the wider panel again.
        const int caixas = e.gbObservacaoCorpoNota->Visible() + e.gbObservacaoFaturamento->Visible() + 2;
        EXPECT_EQ(e.gbObservacaoPedido->Width(), e.pnObervacao->Width() / caixas);
        EXPECT_GT(e.pnObervacao->Width(), 1100);
        erptest::ExpectScreenFits(&e);
        Click(e.B_Sair);
    });
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.size(), QSize(1180, 760));
        Click(e.B_Sair);
    });
    EXPECT_EQ(scalar("select count(*) from mirvo.preferencia_usuario where form = 'F_DigitacaoPedidoDetalhe.Janela'"),
              "1");
}

}  // namespace
