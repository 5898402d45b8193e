// A grid over a dataset that reads its rows a page at a time asks for the next page when the
// user scrolls to the end of the rows it has.
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

namespace {

class GridPagingTest : public erptest::DbTest {};

TEST_F(GridPagingTest, ScrollingToTheEndReadsTheNextPage)
{
    auto database = erptest::adoptDataBase(conn);
    ui::testing::Environment ui;
    TForm *form = TComponent::Create<TForm>(&ui.app());
    form->resize(400, 300);
    auto *query = new TQuery(form);
    query->SetDatabaseName(QStringLiteral("Data_Base"));
    query->SetSQLText(QStringLiteral("select g codigo, 'Linha ' || g nome from generate_series(1, 500) g order by g"));
    query->SetFetchPageSize(100);
    auto *source = new TDataSource(form);
    source->SetDataSet(query);
    auto *grid = new TDBGrid(form, form);
    grid->SetAlign(alClient);
    grid->SetDataSource(source);
    query->Open();
    form->Show();
    ASSERT_EQ(query->RecordCount(), 100);

    grid->SetTopRowIndex(grid->ViewRowCount() - 1);
    EXPECT_GT(query->RecordCount(), 100);
    EXPECT_EQ(query->RecordCount() % 100, 0);
    EXPECT_EQ(grid->ViewRowCount(), query->RecordCount()) << "the grid shows what was read";
    form->Free();
}

}  // namespace
