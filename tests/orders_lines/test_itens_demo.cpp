// The lines on the demo database: the 300-line order opens with the same round trips as a
// three-line one, a line is added to a demo order, and the pictures a person looks at.
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"
#include "support/erp_test_order_list.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_DigitacaoPedidoDetalheProduto.h>
#include <U_DigitacaoPedidoDetalheProduto_Paginas.h>
#include <U_DigitacaoPedidoDetalheReserva.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <memory>

using namespace ui::testing;

namespace {

// Drives the order list and its editors through scripted modals, checking what the lines show and
// how many round trips they cost. A script is queued with Expect before the click that opens its
// form, because that click returns only after the form has closed. Forms nest the same way:
// altera() opens the order, its script opens the line editor, and that one may open a reservation
// dialog, each script closing its own form. Costs are measured by resetting the counter of the
// shared database object just before a step and reading it just after.
class ItensDemo : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function. The macro makes this one
        // return too, so the list isn't opened on a fixture that failed to start.
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        RegistraEditorCabecalhoPedido();
        DefinePartesEditorPedido({ParteItensPedido(), ParteCortesProdutos(), ParteDistribuicaoRede()});
        abreListaPedidos(1, Periodo::UltimosSessentaDias);
    }
    // Undoes SetUp in reverse: the list closes while the editor hooks are still in place, then the
    // global hooks are emptied so the next test doesn't inherit them, and the base fixture goes
    // last.
    void TearDown() override
    {
        fechaLista();
        CriaEditorCabecalhoPedido = nullptr;
        DefinePartesEditorPedido({});
        OrderListDemoTest::TearDown();
    }
    // Opens the order in the header editor; the round trips of the opening come back.
    long long altera(int pedido, std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        // EXPECT rather than ASSERT, because googletest's fatal assertions need a function that
        // returns void and this one returns a count.
        EXPECT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", pedido)) << pedido;
        long long idas = -1;
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
            // Read before the script runs, so the script's own queries stay out of the count.
            idas = database->RoundTrips();
            script(e);
        });
        // Reset after Locate, so that finding the row is not counted as part of the opening.
        database->ResetRoundTrips();
        Click(lista->B_Altera);
        // A script still pending means the editor did not open; the messages shown so far are
        // printed to help tell why.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join(" | ").toStdString();
        return idas;
    }

};

// Compares a 3-line and a 300-line copy of one order, first for reading the lines and then for
// saving one. Going through jsonb copies every column without naming it, and the right-hand object
// overrides just the keys. The copied lines get their ids raised by 1000 to keep them apart from
// the originals.
TEST_F(ItensDemo, LargeOrderOpensWithTheRoundTripsOfASmallOne)
{
    // The same order with three lines.
    exec("INSERT INTO mirvo_ven.pedido SELECT (jsonb_populate_record(NULL::mirvo_ven.pedido, to_jsonb(p)"
         " || '{\"sequencial_pedido\": 880002, \"numero_pedido\": 880002}'::jsonb)).*"
         " FROM mirvo_ven.pedido p WHERE sequencial_pedido = 880001;"
         "INSERT INTO mirvo_ven.item_pedido SELECT (jsonb_populate_record(NULL::mirvo_ven.item_pedido, to_jsonb(i)"
         " || jsonb_build_object('sequencial_pedido', 880002, 'sequencial_item_pedido', i.sequencial_item_pedido + 1000))).*"
         " FROM mirvo_ven.item_pedido i WHERE sequencial_pedido = 880001 ORDER BY sequencial_item_pedido LIMIT 3");
    // The list was loaded in SetUp, before order 880002 was inserted; without a new search
    // altera() could not locate it.
    lista->B_LocalizaClick(lista->B_Localiza);
    // The item part of an opening: item query with its totals, minimum prices (shown),
    // the order's weight and the first row's enabling.
    auto parteItens = [&](TF_DigitacaoPedidoDetalhe &e) {
        TItensPedido *itens = TItensPedido::De(e);
        e.cxGridItensDBTableView1->ColumnByFieldName("PRECO_MINIMO")->SetVisible(true);
        // Reset after the column is made visible, so only the two reopens and the scroll handler
        // below are counted.
        database->ResetRoundTrips();
        itens->ReabreItens();
        itens->ReabrePeso();
        itens->Q_Item_PedidoAfterScroll();
        return database->RoundTrips();
    };
    // Zero stands for "not measured". If neither editor opened, the two would still be equal, and
    // the check that the small count is above zero is what fails then.
    long long pequeno = 0, grande = 0;
    altera(880002, [&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 3);
        pequeno = parteItens(e);
        Click(e.B_Sair);
    });
    altera(880001, [&](TF_DigitacaoPedidoDetalhe &e) {
        // Measured before the grid checks, under the same conditions as the small order.
        grande = parteItens(e);
        // The grid as the demo's configuration shows it.
        e.cxGridItensDBTableView1->ColumnByFieldName("PRECO_MINIMO")->SetVisible(false);
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 300);
        EXPECT_EQ(e.cxGridItens->RowCount(), 300);
        TcxGridDBTableView *v = e.cxGridItensDBTableView1;
        EXPECT_EQ(v->ColumnByFieldName("PRECO_MINIMO")->Column()->DisplayText(0), "30,9000");
        EXPECT_EQ(v->ColumnByFieldName("TIPO_UNIDADE_MEDIDA")->Column()->DisplayText(0), "KG");
        e.PageControl1->SetActivePage(e.Tab_Produto);
        erptest::ExpectTitlesFit(e.cxGridItens);
        // Cell widths are checked on 20 rows at most, so of the 300 lines here only 20 are asked
        // for.
        erptest::ExpectCellsFit(e.cxGridItens, std::min(e.cxGridItens->RowCount(), 20));
        // Quantity, weight and price in view at the editor's designed width; on a screen wider than
        // the tests' (800 px) the editor opens wider for the total and the original quantity too.
        erptest::ExpectColumnsInView(e.cxGridItens, {"QUANTIDADE_ITEM", "PESO_ITEM", "VALOR_UNITARIO"});
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "demo_order_lines");
        Click(e.B_Sair);
    });
    EXPECT_GT(pequeno, 0);
    // One query per line would show up here as 297 extra round trips, 300 against 3.
    EXPECT_EQ(grande, pequeno) << "the item part reads no row on its own";

    // Saving one changed line through the item editor: the same round trips on both orders.
    auto salvaUma = [&](TF_DigitacaoPedidoDetalhe &e) {
        long long idas = -1;
        // Both orders edit their first line, so the two counts cover the same work.
        e.Q_Item_Pedido->First();
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.DBEdit2, "33");
            // Moving the focus makes the quantity field lose it, so whatever its exit does happens
            // before the reset and only the save itself is counted.
            Focus(i.DBEdit3);
            database->ResetRoundTrips();
            Click(i.B_Grava);
            idas = database->RoundTrips();
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
        });
        // Returns once the line editor has closed, so the next check reads the reopened or
        // refreshed line: 33 must already be in the order's own query.
        Click(e.B_Altera);
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat(), 33);
        return idas;
    };
    long long gravaPequeno = 0, gravaGrande = 0;
    altera(880002, [&](TF_DigitacaoPedidoDetalhe &e) {
        gravaPequeno = salvaUma(e);
        // The answer is queued before the click because the question comes up while the order is
        // being saved.
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
    });
    altera(880001, [&](TF_DigitacaoPedidoDetalhe &e) {
        gravaGrande = salvaUma(e);
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
    });
    // Also rules out -1, the value salvaUma() returns when the line editor did not open; two such
    // failures would otherwise compare as equal below.
    EXPECT_GT(gravaPequeno, 0);
    EXPECT_EQ(gravaGrande, gravaPequeno);
}

// Adds 20 units of product code 1001 at 30.90 to order 30, following the fields in the order a
// person would, then checks the stored row by SQL and not only through the grid.
TEST_F(ItensDemo, ALineIsAddedToADemoOrder)
{
    altera(30, [&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            // The pages are checked while the line is still blank, before typing starts.
            erptest::ExpectPagesFit(&i, i.PageControl1, QString::fromStdString(erptest::outputDir()), "demo_item_editor");
            Type(i.Codigo_Produto, "1001");
            // Leaving the code field brings in the product, which the unit and quantity below
            // depend on.
            Focus(i.DBEdit2);
            SelectItem(i.dbRgTipoUnidadeMedida, 1);
            Type(i.DBEdit2, "20");
            // Leaving the quantity comes before the caption check, so the price text is read after
            // both unit and quantity are known.
            Focus(i.DBEdit3);
            EXPECT_EQ(i.lb_descricao_preco->Caption(), "(*Preço Promocional*) - Valor Tabela: 30,9000");
            SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "demo_item_editor");
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
        });
        Click(e.B_Adiciona);
        // Order 30 starts with three lines, so the new one makes four.
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 4);
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "demo_order_lines_added");
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    // One matching row worth 20 x 30.90 = 618. The cast to float drops the trailing zeros a
    // numeric sum would print, which keeps the expected text short. Filtering by quantity leaves
    // out other lines of the same product.
    EXPECT_EQ(scalar("select count(*) || '/' || sum(valor_unitario * quantidade)::float from mirvo_ven.item_pedido"
                     " where sequencial_pedido = 30 and sequencial_produto = 1 and quantidade = 20"),
              "1/618");
}

// The export order of the demo: its line shows the export page with its inbound invoice, the
// shipping page offers the pallets of product 1 in the rooms open to sale.
TEST_F(ItensDemo, ExportOrderLineShowsItsPagesWithData)
{
    altera(880020, [&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        // Queued here but run by the click on B_Altera near the end of this script. The pallet and
        // box dialogs are queued inside it in turn, each right before the button that opens it.
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_TRUE(i.Exportacao->TabSheetExport->TabVisible());
            EXPECT_EQ(i.Exportacao->Q_ItemPedidoExportacao->RecordCount(), 1);
            i.PageControl1->SetActivePage(i.Exportacao->TabSheetExport);
            erptest::ExpectTitlesFit(i.Exportacao->grdExportacao);
            erptest::ExpectCellsFit(i.Exportacao->grdExportacao, 1);
            SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "demo_item_export_page");
            i.PageControl1->SetActivePage(i.TabSheet2);
            EXPECT_TRUE(i.TabSheet2->TabVisible());
            ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet &d) {
                EXPECT_EQ(d.Q_Selecao->RecordCount(), 4);   // 70005 closed room, 70006 separation room
                erptest::ExpectTitlesFit(d.grd_Selecao);
                erptest::ExpectCellsFit(d.grd_Selecao, std::min(d.grd_Selecao->RowCount(), 20));
                erptest::ExpectScreenFits(&d);
                SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "demo_item_reserve_pallets");
                // The pallets of street A; the boxes of the pallet in street B are reserved one by one.
                d.grd_Selecao->SetFilterRowText(d.grd_Selecao->ColumnByFieldName("ENDERECO_DESCRICAO"), "RUA A");
                // Select all is expected to take just the rows the filter leaves: of the four
                // pallets offered, the three in street A are reserved and 70004 stays free for the
                // box dialog.
                Click(d.b_SelecionarTodos);
                ui->messages.Answer(mrYes, "Pallet's selecionados");
                Click(d.B_Grava);
                EXPECT_TRUE(d.ModalClosed());
            });
            Click(i.Reservas->btnReservaPallet);
            // Queued only after the pallet dialog has closed. The order matters, since boxes are
            // offered from the pallet that was not reserved whole.
            ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa &d) {
                erptest::ExpectTitlesFit(d.grd_Selecao);
                erptest::ExpectCellsFit(d.grd_Selecao, std::min(d.grd_Selecao->RowCount(), 20));
                erptest::ExpectScreenFits(&d);
                SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "demo_item_reserve_boxes");
                EXPECT_EQ(d.Q_Selecao->RecordCount(), 8);   // the boxes of pallet 70004
                Click(d.b_SelecionarTodos);
                ui->messages.Answer(mrYes, "Caixas selecionados");
                Click(d.B_Grava);
                EXPECT_TRUE(d.ModalClosed());
            });
            Click(i.Reservas->btnReservaCaixa);
            erptest::ExpectPagesFit(&i, i.PageControl1, QString::fromStdString(erptest::outputDir()),
                                    "demo_item_export_order");
            // The reservations show on the shipping page with their room and address.
            EXPECT_EQ(i.Reservas->Q_ReservaPallet->RecordCount(), 3);
            EXPECT_EQ(i.Reservas->Q_ReservaCaixa->RecordCount(), 8);
            erptest::ExpectTitlesFit(i.Reservas->DBGridResrvaPallet);
            erptest::ExpectCellsFit(i.Reservas->DBGridResrvaPallet, std::min(i.Reservas->DBGridResrvaPallet->RowCount(), 20));
            erptest::ExpectTitlesFit(i.Reservas->DBGridReservaCaixas);
            erptest::ExpectCellsFit(i.Reservas->DBGridReservaCaixas, std::min(i.Reservas->DBGridReservaCaixas->RowCount(), 20));
            SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "demo_item_shipping_page");
            Click(i.B_Sair);
        });
        Click(e.B_Altera);
        // Checked before leaving the order, so a line editor or dialog that did not open is
        // reported here together with its messages.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join(" | ").toStdString();
        Click(e.B_Sair);
    });
}

// Turns order 30 into a bonus order issued today and expects the line editor to show the quota in
// place of the virtual stock. The dates are set relative to current_date, so the test doesn't
// depend on the day it runs.
TEST_F(ItensDemo, BonusOrderShowsTheSalesQuota)
{
    // Bonus orders (category 2) sell from the day's quota; the demo users check stock.
    exec("UPDATE mirvo_ven.pedido SET sequencial_categoria_pedido = 2, data_emissao = current_date,"
         " data_entrega = current_date + 2"
         " WHERE sequencial_pedido = 30");
    // The update went straight to the table, so the list is searched again before the order is
    // opened from it.
    lista->B_LocalizaClick(lista->B_Localiza);
    altera(30, [&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_TRUE(i.gbEstoqueDisponibilidade->Visible());
            EXPECT_FALSE(i.gbEstoqueVirtual->Visible());
            Type(i.Codigo_Produto, "1001");
            // The quota captions are read only after the code field has been left with a product
            // in it.
            Focus(i.DBEdit2);
            EXPECT_EQ(i.DISPONIVEL_COTA->Caption(), "32,000") << "the share of the order's region";
            EXPECT_EQ(i.UNIDADE_MEDIDA_COTA->Caption(), "KG");
            SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "demo_item_editor_quota");
            // Leaving with a typed product raises this question; No drops the line, so the order
            // gains nothing from this test.
            ui->messages.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
            Click(i.B_Sair);
        });
        Click(e.B_Adiciona);
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
}

}   // namespace
