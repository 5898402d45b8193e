// The load lists on the demo database (scale 1): from the order list's "Gerar Romaneio" to a
// list sent to shipping, on both screens, with the pictures a person looks at.
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"
#include "support/erp_test_order_list.h"

#include <RotinasBanco.h>
#include <U_AdicionaPedidoRomaneio.h>
#include <U_AdicionaPedidoRomaneioCarregamento.h>
#include <U_PesquisaGlobal5.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <memory>

using namespace ui::testing;

namespace {

class RomaneioDemo : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        RegistraRomaneio();
    }
    void TearDown() override
    {
        fechaLista();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        CriaTelaRomaneio = nullptr;
        OrderListDemoTest::TearDown();
    }
    // The order list of the company, showing today's orders.
    void abreLista(int empresa) { abreListaPedidos(empresa, Periodo::Inicial); }
    // Rows (in the grid's order) of the first n candidates from the load-list demo orders,
    // whose registry situation is known: the generated orders of the month that fall on today
    // change from day to day.
    std::vector<int> linhasDoDemo(TDataSet *ds, size_t n)
    {
        std::vector<int> r;
        for (int i = 0; i < ds->RecordCount() && r.size() < n; ++i) {
            const int pedido = ds->ValueAt(i, ds->FieldByName("SEQUENCIAL_PEDIDO")).toInt();
            if (pedido >= 700000 && pedido < 800000)
                r.push_back(i);
        }
        return r;
    }
    std::vector<int> pedidos(TDataSet *ds)
    {
        std::vector<int> r;
        for (int i = 0; i < ds->RecordCount(); ++i)
            r.push_back(ds->ValueAt(i, ds->FieldByName("SEQUENCIAL_PEDIDO")).toInt());
        return r;
    }

};

TEST_F(RomaneioDemo, PlainListFromTheOrderListToShipping)
{
    abreLista(1);
    ASSERT_TRUE(lista->B_Carregamento->Visible());
    ui->modals.Expect<TF_AdicionaPedidoRomaneio>([&](TF_AdicionaPedidoRomaneio &f) {
        const auto candidatos = pedidos(f.Q_Pedidos);
        EXPECT_GE(candidatos.size(), 15u) << "today's closed orders of company 1 in no list";
        EXPECT_TRUE(f.b_Romaneio->Visible()) << "ADMIN's unsent lists";
        // Three orders into a new list, with the observation for the dock.
        const std::vector<int> linhas = linhasDoDemo(f.Q_Pedidos, 3);
        ASSERT_EQ(linhas.size(), 3u);
        for (size_t i = 0; i < linhas.size(); ++i)
            ClickCell(f.DBGrid1, linhas[i], 0, i > 0);
        ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
        Click(f.b_Adiciona);
        EXPECT_EQ(f.Q_Pedido_Romaneio->RecordCount(), 3);
        EXPECT_TRUE(f.Label5->Caption().endsWith(" KG"));
        Type(f.Edit1, "DOCA 1 - SAIDA 6H");
        erptest::ExpectTitlesFit(f.DBGrid1);
        erptest::ExpectCellsFit(f.DBGrid1, std::min(f.DBGrid1->RowCount(), 20));
        erptest::ExpectTitlesFit(f.DBGrid2);
        erptest::ExpectCellsFit(f.DBGrid2, std::min(f.DBGrid2->RowCount(), 20));
        erptest::ExpectScreenFits(&f);
        SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "demo_load_list");
        Click(f.b_enviar);
        EXPECT_FALSE(f.Q_Pedido_Romaneio->Active()) << ui->messages.Texts().join(" | ").toStdString();
        // The list that went to the route planner is locked for ADMIN.
        ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) {
            p.Query->Locate("ROMANEIO", 7001);
            Click(p.B_OK);
        });
        Click(f.b_Romaneio);
        EXPECT_TRUE(ui->messages.Last().Text.contains("Roteirizador Visilog"));
        Click(f.B_Sair);
    });
    Click(lista->B_Carregamento);
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio where expedido = 1 and observacoes = 'DOCA 1 - SAIDA 6H'"),
              "1");
}

TEST_F(RomaneioDemo, LoadingOrderListOfTheSecondCompany)
{
    abreLista(2);
    ui->modals.Expect<TF_AdicionaPedidoRomaneioCarregamento>([&](TF_AdicionaPedidoRomaneioCarregamento &f) {
        EXPECT_GE(f.Q_Pedidos->RecordCount(), 8);
        ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
        const std::vector<int> linhas = linhasDoDemo(f.Q_Pedidos, 2);
        ASSERT_EQ(linhas.size(), 2u);
        ClickCell(f.DBGrid1, linhas[0], 0);
        ClickCell(f.DBGrid1, linhas[1], 0, true);
        Click(f.b_Adiciona);
        EXPECT_EQ(f.Q_Pedido_Romaneio->RecordCount(), 2);
        erptest::ExpectTitlesFit(f.DBGrid1);
        erptest::ExpectCellsFit(f.DBGrid1, std::min(f.DBGrid1->RowCount(), 20));
        erptest::ExpectTitlesFit(f.DBGrid2);
        erptest::ExpectCellsFit(f.DBGrid2, std::min(f.DBGrid2->RowCount(), 20));
        erptest::ExpectScreenFits(&f);
        SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "demo_load_list_loading_order");
        Click(f.b_enviar);
        EXPECT_FALSE(f.Q_Pedido_Romaneio->Active()) << ui->messages.Texts().join(" | ").toStdString();
        Click(f.B_Sair);
    });
    Click(lista->B_Carregamento);
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
}

}  // namespace
