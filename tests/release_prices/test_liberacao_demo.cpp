// Price release and credit request on the demo database: the demo order 600001's first line
// released from the header editor, and a credit request for its customer, with their pictures.
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"
#include "support/erp_test_order_list.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RotinasBanco.h>
#include <U_CreditoCliente.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_LiberacaoPreco.h>
#include <U_LiberacaoPrecoDetalhe.h>
#include <U_LiberacaoPrecoProduto.h>
#include <U_PesquisaGlobal5.h>
#include <U_Solicita_Alteracao_Limite_Credito.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <memory>

using namespace ui::testing;

namespace {

class LiberacaoDemo : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base's SetUp returns from that function alone; the wrapper
        // stops this one too, so nothing below runs on a half-built environment.
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        RegistraEditorCabecalhoPedido();
        // The editor's parts are named before the list opens, because the test reaches the header
        // editor, and from it the release and credit dialogs, through that list.
        DefinePartesEditorPedido({ParteItensPedido(), ParteCortesProdutos(), ParteDistribuicaoRede(), ParteLiberacaoPreco(),
                                  ParteSolicitacaoLimiteCredito()});
        abreListaPedidos(1, Periodo::EsteMes);
    }
    void TearDown() override
    {
        // The list closes first, while the lookup form and the registered editor it may use still
        // exist.
        fechaLista();
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the form may not have
        // been created.
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        // The editor hook and its parts are global; clearing them keeps this fixture's set-up out
        // of later tests.
        CriaEditorCabecalhoPedido = nullptr;
        DefinePartesEditorPedido({});
        OrderListDemoTest::TearDown();
    }
};

TEST_F(LiberacaoDemo, LiberacaoDaPrimeiraLinhaESolicitacaoDeCredito)
{
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 600001));
    // Each Expect holds a script for the next dialog of its type and must be in place before the
    // click that opens it. The scripts nest as the dialogs do: list, header editor, then release
    // or credit request.
    ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
        // The release is made for the current item, so the cursor must stand on 6000011 before the
        // button is clicked.
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 6000011));
        ui->modals.Expect<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe &d) {
            EXPECT_EQ(d.MainTable->State(), dsInsert);
            EXPECT_GT(d.MainTable->FieldByName("PRECO_ANTERIOR")->AsFloat(), 0);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("PRECO_LIBERADO")->AsFloat(), 34.9);
            EXPECT_FALSE(d.MainTable->FieldByName("PRODUTO")->AsString().isEmpty());
            erptest::ExpectScreenFits(&d);
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "demo_liberacao_preco");
            Click(d.B_Grava);
            // A refused save leaves the dialog open; the collected messages then tell why in the
            // failure text.
            EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
        });
        Click(e.btnLiberarPrecoVenda);
        // The customer's balance is negative on the demo: red and right-aligned in the header's
        // credit box and in the request alike; a debt of 0,00 is no alarm.
        ASSERT_LT(e.DS_Credito_Cliente->DataSet()->FieldByName("VALOR_DISPONIVEL_EXIBICAO")->AsFloat(), 0);
        EXPECT_EQ(e.VALOR_DISPONIVEL_EXIBICAO->Font()->Color(), clRed);
        EXPECT_EQ(e.VALOR_DISPONIVEL_EXIBICAO->Alignment(), taRightJustify);
        ui->modals.Expect<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe &d) {
            EXPECT_FALSE(d.DBT_RazaoSocial->Caption().isEmpty());
            for (const auto &[texto, regra] : d.Cifras) {
                // The trace names the field, since the same two checks run for each figure.
                SCOPED_TRACE(texto->DataField().toStdString());
                EXPECT_EQ(texto->Alignment(), taRightJustify);
                // A label that sizes itself to its text has no spare width to align within, so
                // right alignment needs a fixed size.
                EXPECT_FALSE(texto->AutoSize());
            }
            auto cor = [&](const char *nome) {
                return dynamic_cast<TDBText *>(d.FindComponent(QString::fromLatin1(nome)))->Font()->Color();
            };
            // Red depends on the figure's meaning and not just its sign: positive pending orders
            // are red, a zero debt and the credit limit stay navy.
            EXPECT_EQ(cor("DBT_Cliente_4"), clNavy) << "Débito 0,00";
            EXPECT_EQ(cor("DBT_Cliente_5"), clRed) << "Pedidos Pendentes 662.331,40";
            EXPECT_EQ(cor("DBT_Cliente_6"), clRed) << "Saldo negative";
            EXPECT_EQ(cor("DBT_Cliente_2"), clNavy) << "Limite Crédito";
            erptest::ExpectScreenFits(&d);
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "demo_solicitacao_credito");
            d.MainTable->FieldByName("VALOR_SOLICITADO")->SetValue(150000);
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
        });
        Click(e.B_SolicitaCredito);
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    Click(lista->B_Altera);
    // A script whose dialog never opened would skip its checks silently; none pending proves that
    // the editor, the release and the credit request all appeared.
    EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join(" | ").toStdString();
    // The release saved from the nested dialog is stored once and tied to the order item it was
    // opened from.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.liberacao_preco where sequencial_item_pedido = 6000011"), "1");
    EXPECT_EQ(scalar("select origem from mirvo_fin.limite_solicitacao order by id_limite_solicitacao desc limit 1"), "PD");
}

TEST_F(LiberacaoDemo, PlanilhaDoPrimeiroCliente)
{
    // The first customer with a representative: the sheet chains representative, table and
    // condition and lists the default products with their table prices.
    const std::string entidade = scalar(
        "select e.codigo_entidade from mirvo_fin.cliente c join mirvo_ven.entidade e on e.id_entidade = c.id_entidade"
        " where exists (select 1 from mirvo_fin.cliente_representante cr where cr.codigo_cliente = c.codigo_cliente"
        "                and cr.data_exclusao is null and cr.usuario_exclusao is null)"
        " order by c.codigo_cliente limit 1");
    // Without a qualifying customer there would be no code to type, and the later checks would
    // fail for a misleading reason.
    ASSERT_FALSE(entidade.empty());
    auto *s = TComponent::Create<TF_LiberacaoPrecoProduto>(&ui->app());
    s->Show();
    Idle();
    Type(s->NumEdit2, QString::fromStdString(entidade));
    // Leaving the edit with Tab is what starts the chain: the customer's code yields the
    // representative and the price table checked next.
    PressKey(s->NumEdit2, VK_TAB);
    EXPECT_NE(s->v_codigo_representante, 0) << ui->messages.Texts().join(" | ").toStdString();
    EXPECT_NE(s->v_sequencial_tabela_preco, 0);
    // The representative's first table comes in no order: a "UN" table leaves the sheet to
    // "Executar", as a user then does.
    Click(s->b_execute);
    EXPECT_GE(s->Q_Produtos->RecordCount(), 8);
    EXPECT_TRUE(s->cxGrid3->Enabled());
    EXPECT_FALSE(s->Label5->Caption().isEmpty());
    erptest::ExpectTitlesFit(s->cxGrid3);
    // The cell check stops at 20 rows, or earlier when the grid has fewer.
    erptest::ExpectCellsFit(s->cxGrid3, std::min(s->cxGrid3->RowCount(), 20));
    erptest::ExpectScreenFits(s);
    SaveScreenshot(s, QString::fromStdString(erptest::outputDir()), "demo_planilha_liberacao");
    s->Free();
}

// The releases of the demo in their list: each date with its year, names and prices whole.
TEST_F(LiberacaoDemo, ListaDasLiberacoes)
{
    auto *l = TComponent::Create<TF_LiberacaoPreco>(&ui->app());
    // The company is chosen before the search below, which fills the list.
    l->EscolheEmpresa(1);
    l->Show();
    Idle();
    l->B_LocalizaClick(l->B_Localiza);
    // A fatal check, because the lines below read row 0 of the grid.
    ASSERT_GE(l->MainTable->RecordCount(), 10) << "the demo's releases";
    TColumn *data = l->DBGrid1->ColumnByFieldName("DATA_VENCIMENTO");
    // What the cell shows must equal the column's whole text, so a date cut by a narrow column
    // fails here.
    EXPECT_EQ(l->DBGrid1->ShownCellText(0, data), data->DisplayText(l->DBGrid1->ViewRowRecord(0)));
    // Ten characters mean a four-digit year; with two digits the text would have eight.
    EXPECT_EQ(data->DisplayText(l->DBGrid1->ViewRowRecord(0)).size(), 10) << "dd/mm/yyyy";
    erptest::ExpectScreenFits(l);
    SaveScreenshot(l, QString::fromStdString(erptest::outputDir()), "demo_release_list");
    l->Free();
}

}  // namespace
