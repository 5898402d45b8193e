// The grid state keeper: a snapshot taken before a reload that reorders, adds and removes rows
// comes back by key (expanded groups, selected rows and columns, focus, top row).
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"
#include "support/erp_test_qstring.h"

#include <C_cxGridStatus.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <QWidget>

#include <stdexcept>

namespace {

// Checks that TcxGridStatus can record a grid's state and put it back after the grid or its rows
// have changed. SetUp fills a table with 60 products and shows them on a real form in a grid
// grouped by family and line, with rows keyed by product and company. Each test arranges groups,
// selection or focus, builds a TcxGridStatus from the grid, disturbs the grid or its data, and
// calls Restore. The snapshot has to be built before the disturbance, because the constructor is
// what reads the grid.
class GridStatus : public erptest::DataBaseTest {
protected:
    void SetUp() override
    {
        DataBaseTest::SetUp();
        // Created through superExec and granted to public, so the plain exec calls of the tests
        // can fill and change it.
        superExec("create table public.t_estoque (produto numeric primary key, empresa numeric, familia varchar(20),"
                  " linha varchar(20), peso numeric); grant all on public.t_estoque to public;");
        // Remainders decide the groups: 5 and 17 both give FAM1/LIN2, 30 and 42 both give
        // FAM2/LIN0. Four families with three lines each make 12 inner groups of 5 products. The
        // weight equals the product number, so sorting by weight sorts by product.
        exec("insert into public.t_estoque select p, 1, 'FAM' || (p % 4), 'LIN' || (p % 3), p from generate_series(1, 60) p");
        ui = std::make_unique<ui::testing::Environment>();
        form = TComponent::Create<TForm>(&ui->app());
        // Fully expanded, 60 rows and 16 titles need far more than 400 pixels, so the grid can
        // scroll and the top row means something.
        form->SetBounds(0, 0, 800, 400);
        q = new TQuery(form);
        q->SetDatabaseName("data_base");
        q->SetSQLText("select * from public.t_estoque order by peso");
        ds = new TDataSource(form);
        ds->SetDataSet(q);
        grid = new TcxGrid(form, form);
        grid->SetAlign(alClient);
        // The key finds a row again after its number has changed; recordOf must give the values in
        // this same order.
        grid->SetKeyFieldNames("PRODUTO;EMPRESA");
        grid->SetOptions(grid->Options() | dgMultiSelect);
        grid->AddColumn("PRODUTO");
        grid->AddColumn("PESO");
        // Group index 0 is the outer level and 1 the inner, so a product row lies at level 2.
        grid->AddColumn("FAMILIA")->SetGroupIndex(0);
        grid->AddColumn("LINHA")->SetGroupIndex(1);
        grid->SetDataSource(ds);
        q->Open();
        form->Show();
    }
    void TearDown() override
    {
        // The form is owned by the environment's application, so it is freed while ui still
        // exists.
        form->Free();
        ui.reset();
        DataBaseTest::TearDown();
    }
    // Finds a title's line by its level and its values from the outside in, such as level 1 with
    // FAM1 and LIN2; gives -1 when no title matches. Line numbers shift as groups open and close,
    // so the tests look them up afresh instead of keeping them.
    int linhaGrupo(int level, const QVariantList &values)
    {
        for (int line : grid->GroupViewRows())
            if (grid->GroupLevel(line) == level && grid->GroupValues(line) == values)
                return line;
        return -1;
    }
    int recordOf(int produto) { return grid->RowOfKey(QVariantList{produto, 1}); }
    // Reads the selected rows by row number without moving the cursor, and sorts the codes as text
    // so the result does not depend on the grid's order.
    QStringList selecionados()
    {
        QStringList r;
        for (int row : grid->SelectedRows())
            r << q->ValueAt(row, q->FieldByName("PRODUTO")).toString();
        r.sort();
        return r;
    }

    std::unique_ptr<ui::testing::Environment> ui;
    TForm *form = nullptr;
    TQuery *q = nullptr;
    TDataSource *ds = nullptr;
    TcxGrid *grid = nullptr;
};

TEST_F(GridStatus, ComesBackAfterAReloadThatReordersAddsAndRemoves)
{
    grid->FullCollapse();
    grid->ExpandGroup(linhaGrupo(0, {"FAM1"}));
    grid->ExpandGroup(linhaGrupo(1, {"FAM1", "LIN2"}));
    grid->ExpandGroup(linhaGrupo(0, {"FAM2"}));
    // Rows 5 (FAM1/LIN2) and 17 (FAM1/LIN2) selected, 17 focused.
    q->Locate("PRODUTO", 5);
    grid->SelectRow(recordOf(5));
    q->Locate("PRODUTO", 17);
    grid->SelectRow(recordOf(17));
    const int top = grid->ViewRowOf(recordOf(5));
    grid->SetTopRowIndex(top);

    TcxGridStatus estado(grid);
    EXPECT_EQ(estado.GroupRecords.Count(), 3);
    EXPECT_EQ(estado.SelectedRecords.Count(), 2);
    ASSERT_TRUE(estado.AFocusedRow);
    EXPECT_EQ(estado.AFocusedRow->ALevel, 2);

    // Reload: reversed order, product 5 gone, new products.
    exec("delete from public.t_estoque where produto = 5;"
         "insert into public.t_estoque select p, 1, 'FAM' || (p % 4), 'LIN' || (p % 3), p from generate_series(61, 90) p");
    // Product 17 goes from the 17th row to the 74th of the 89 that remain, so a state kept by row
    // number would point to another product.
    q->Close();
    q->SetSQLText("select * from public.t_estoque order by peso desc");
    q->Open();
    // Opening all groups first gives the later checks their force: FAM3 can be closed only if
    // Restore closes it.
    grid->FullExpand();
    estado.Restore(grid);

    EXPECT_TRUE(grid->GroupExpanded(linhaGrupo(0, {"FAM1"})));
    EXPECT_TRUE(grid->GroupExpanded(linhaGrupo(1, {"FAM1", "LIN2"})));
    EXPECT_TRUE(grid->GroupExpanded(linhaGrupo(0, {"FAM2"})));
    EXPECT_FALSE(grid->GroupExpanded(linhaGrupo(0, {"FAM3"}))) << "collapsed groups stay collapsed";
    EXPECT_FALSE(grid->GroupExpanded(linhaGrupo(1, {"FAM1", "LIN0"})));
    EXPECT_EQ(selecionados(), QStringList{"17"}) << "the vanished product is dropped";
    EXPECT_EQ(q->FieldByName("PRODUTO")->AsInteger(), 17);
    EXPECT_TRUE(grid->Widget()->updatesEnabled());
}

TEST_F(GridStatus, RowInsideACollapsedGroupIsFoundAndTheTopRowComesBack)
{
    grid->FullExpand();
    q->Locate("PRODUTO", 42);
    const int focused = recordOf(42);
    grid->SetTopRowIndex(grid->ViewRowOf(recordOf(30)));
    // Read back instead of assumed, since the grid may not be able to put the requested line at
    // the top.
    const int topAntes = grid->TopRowIndex();
    TcxGridStatus estado(grid);
    ASSERT_TRUE(estado.TopRow);
    EXPECT_EQ(estado.SelStartItem, -1);
    EXPECT_EQ(estado.SelEndItem, -1);
    // With the groups closed and the cursor on the first row, the focus and the top row have to
    // come from the snapshot.
    grid->FullCollapse();
    q->First();
    estado.Restore(grid);
    // Nothing was reloaded, so the row number taken before still stands for product 42.
    EXPECT_EQ(q->ActiveRow(), focused);
    EXPECT_GE(grid->ViewRowOf(focused), 0) << "its groups were opened on the way";
    EXPECT_EQ(grid->TopRowIndex(), topAntes);
}

TEST_F(GridStatus, PaintingIsOffDuringTheRestoreAndOnAfterAFailureInIt)
{
    q->Locate("PRODUTO", 42);
    TcxGridStatus estado(grid);
    // Moves away from 42 so that Restore has to change the focus, which fires the handler below.
    q->First();
    // Starts as true, so the later check passes only if the handler really saw painting switched
    // off.
    bool pintandoDurante = true;
    bool chamado = false;
    // Moving the focus back during the restore fails.
    grid->OnFocusedRowChanged = [&](TObject *, int, int) {
        chamado = true;
        pintandoDurante = grid->Widget()->updatesEnabled();
        throw std::runtime_error("falha ao focar");
    };
    // The layer hands the handler's failure to the application's exception handler.
    estado.Restore(grid);
    ASSERT_TRUE(chamado);
    EXPECT_FALSE(pintandoDurante);
    EXPECT_TRUE(grid->Widget()->updatesEnabled());
    // The handler holds references to locals of this test, so it is removed before they go out of
    // scope and TearDown frees the form.
    grid->OnFocusedRowChanged = nullptr;
}

}  // namespace
