// The banded table view: bands with set widths, the walk of the rows the view shows under its
// sorting and filters, per-column validation on leaving a cell and a check column's change
// event that may take the tick back.
#include "form_fixture.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

using namespace ui::testing;

namespace {

// Shows a five-row table in a banded grid with a fixed left band and a second band of two editable
// amounts, then drives it through the test helpers. SetUp creates the table before the form's
// query opens on it, and wires query, data source, view, bands and columns in that order. One test
// compares the view's widths, order and filtering with a dataset that must stay as it was read.
// The other edits cells and ticks boxes, then reads the table itself, because accepted changes are
// posted at once.
class BandedViewTest : public FormOverQueryTest {
protected:
    void SetUp() override
    {
        FormOverQueryTest::SetUp();
        // The rows are picked for the tests: two share ALCATRA, so a second sort key has something
        // to decide, and row 1 is exactly full with 4 + 6 = 10. The grant lets a role other than
        // the table's owner read and update it.
        superExec(
            "create table public.t_loja (id numeric(4) primary key, produto varchar(20), qtde numeric(12,3),"
            " loja_1 numeric(12,3), loja_2 numeric(12,3), marca numeric(1));"
            " grant all on public.t_loja to public;"
            " insert into public.t_loja values (1, 'PICANHA', 10, 4, 6, 0), (2, 'ALCATRA', 20, 5, NULL, 0),"
            " (3, 'FIGADO', 10, NULL, NULL, 0), (4, 'ALCATRA', 5, 1, 1, 0), (5, 'LOMBO', 8, 2, 2, 0)");
        // This call also creates the form and the query, so nothing below may use either before
        // it.
        auto *upd = CriaFormComConsulta(QStringLiteral("Distribuição"), 900, 300,
                                        QStringLiteral("select id, produto, qtde, loja_1, loja_2, marca from t_loja order by id"));
        // The parameters carry the names of the fields; OLD_ID is the key as it was read. Just the
        // two amounts and the mark are written back.
        upd->SetModifySQL({"update t_loja set loja_1 = :LOJA_1, loja_2 = :LOJA_2, marca = :MARCA where id = :OLD_ID"});
        query->SetUpdateObject(upd);
        source = new TDataSource(form);
        source->SetDataSet(query);
        grid = new TcxGrid(form, form);
        grid->SetAlign(alClient);
        view = new TcxGridDBBandedTableView(form, grid);
        view->SetDataSource(source);
        // Bands are numbered in the order they are created: this one is Bands(0), the next
        // Bands(1).
        fixa = view->CreateBand(QStringLiteral(""), fkLeft);
        lojas = view->CreateBand(QStringLiteral("Distribuição"));
        cMarca = view->CreateColumn(QStringLiteral("colMarca"), QStringLiteral("MARCA"), QStringLiteral("..."), 30, fixa);
        cMarca->Column()->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
        cProduto = view->CreateColumn(QStringLiteral("colProduto"), QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 120, fixa);
        cQtde = view->CreateColumn(QStringLiteral("colQtde"), QStringLiteral("QTDE"), QStringLiteral("Qtde"), 80, fixa);
        cLoja1 = view->CreateColumn(QStringLiteral("colLoja1"), QStringLiteral("LOJA_1"), QStringLiteral("101\rLOJA CENTRO"), 100, lojas);
        cLoja2 = view->CreateColumn(QStringLiteral("colLoja2"), QStringLiteral("LOJA_2"), QStringLiteral("102\rLOJA NORTE"), 100, lojas);
        for (TcxGridDBColumn *c : {cLoja1, cLoja2}) {
            c->Column()->SetEditorKind(ekCurrency);
            c->Column()->SetDecimals(3);
            c->Column()->SetAlignment(taCenter);
            c->Column()->SetMinWidth(100);
        }
        // The update statement does not write these two fields, so the grid must not let a user
        // change them.
        for (TcxGridDBColumn *c : {cProduto, cQtde})
            c->Column()->SetReadOnly(true);
        view->SetHeaderHeight(32);
        // The edits below are checked in the table without a call to Post, which relies on this
        // setting.
        view->SetImmediatePost(true);
        query->Open();
        form->Show();
        Idle();
    }
    TDataSource *source = nullptr;
    TcxGrid *grid = nullptr;
    TcxGridDBBandedTableView *view = nullptr;
    TGridBand *fixa = nullptr, *lojas = nullptr;
    TcxGridDBColumn *cMarca, *cProduto, *cQtde, *cLoja1, *cLoja2;
};

TEST_F(BandedViewTest, BandsTakeTheirWidthAndTheWalkFollowsSortingAndFilters)
{
    ASSERT_EQ(view->BandCount(), 2);
    EXPECT_EQ(view->Bands(1)->Caption(), QStringLiteral("Distribuição"));
    EXPECT_EQ(view->Bands(0)->FixedKind(), fkLeft);
    EXPECT_EQ(cLoja1->Column()->Band(), lojas);
    // A band's set width is shared by its columns, none below its minimum.
    fixa->SetWidth(460);
    EXPECT_EQ(fixa->Width(), 460);
    // The columns started at 30 + 120 + 80 = 230. However the new width is split, rounding must
    // neither lose nor add a pixel.
    EXPECT_EQ(cMarca->Width() + cProduto->Width() + cQtde->Width(), 460);
    Idle();
    // The columns know their new width at once; the drawn grid is compared after Idle has let the
    // layout catch up.
    EXPECT_EQ(grid->ColumnRect(cQtde->Column()).width(), cQtde->Width());
    EXPECT_EQ(grid->ColumnRect(cProduto->Column()).width(), cProduto->Width());
    // An even split would give 80 per column, below their minimum of 100. The columns stop at 100
    // while the band still reports the 160 it was given.
    lojas->SetWidth(160);
    EXPECT_EQ(lojas->Width(), 160);
    EXPECT_EQ(cLoja1->Width(), 100);
    EXPECT_EQ(cLoja2->Width(), 100);
    lojas->SetVisible(false);
    EXPECT_FALSE(cLoja1->Column()->Shown());
    lojas->SetVisible(true);

    // Two sort keys in the view; the dataset keeps the order it read.
    view->SetSortInView(true);
    grid->SortBy(cProduto->Column(), soAscending);
    // The last argument adds this key to the first instead of replacing it. The two ALCATRA rows
    // then come with 20 before 5, so the ids read 2, 4, followed by FIGADO 3, LOMBO 5 and PICANHA
    // 1.
    grid->SortBy(cQtde->Column(), soDescending, true);
    std::vector<int> ids;
    for (int i = 0; i < view->ViewRowCount(); ++i)
        ids.push_back(query->ValueAt(view->ViewRowRecord(i), query->FieldByName("ID")).toInt());
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 3, 5, 1}));
    EXPECT_EQ(view->ViewRowValue(1, cQtde).toDouble(), 5.0);
    query->First();
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 1);
    query->Next();
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 2);

    // A column filter hides rows in the view only.
    cProduto->Column()->SetFilterValues({QStringLiteral("ALCATRA"), QStringLiteral("LOMBO")});
    // The view is rebuilt before its rows are counted, so that the new filter is in effect. The
    // sorting stays: 2, 4, 5.
    grid->RebuildView();
    ids.clear();
    for (int i = 0; i < view->ViewRowCount(); ++i)
        ids.push_back(query->ValueAt(view->ViewRowRecord(i), query->FieldByName("ID")).toInt());
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(query->RecordCount(), 5);
    view->ExpandAll();   // nothing is grouped: the rows stay as they are
    EXPECT_EQ(view->ViewRowCount(), 3);
    cProduto->Column()->ClearFilter();
    grid->RebuildView();
    EXPECT_EQ(view->ViewRowCount(), 5);
    SaveScreenshot(form, QString::fromStdString(erptest::outputDir()), QStringLiteral("banded_view"));
}

TEST_F(BandedViewTest, ValidateRefusesOrTakesEmptyCellsAndChangeEventsUndoTicks)
{
    QStringList vistos;
    // One rule serves both columns: the sender decides which field holds the other amount. Empty
    // text counts as 0 and is kept away from StrToFloat.
    auto regra = [&](TcxGridDBColumn *sender, QString &text, bool &error, QString &errorText) {
        vistos << text;
        const double outro = query->FieldByName(sender == cLoja1 ? "LOJA_2" : "LOJA_1")->AsFloat();
        const double v = text.isEmpty() ? 0 : StrToFloat(text);
        // Reaching the quantity is allowed, exceeding it is not: 4 + 6 = 10 passes, 5 + 6 = 11 is
        // refused.
        if (v + outro > query->FieldByName("QTDE")->AsFloat()) {
            error = true;
            errorText = QStringLiteral("Total acima da quantidade.");
        }
    };
    cLoja1->OnValidate = regra;
    cLoja2->OnValidate = regra;
    // row 0: qtde 10, 4 + 6. A 5 in store 1 would make 11.
    EditCell(grid, 0, cLoja1->Column()->Index(), QStringLiteral("5"));
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Total acima da quantidade."));
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(superScalar("select loja_1 from t_loja where id = 1"), "4.000");
    EXPECT_DOUBLE_EQ(query->FieldByName("LOJA_1")->AsFloat(), 4);
    // 4 + 6 = 10 is accepted and posted at once; an emptied cell is offered as empty text.
    EditCell(grid, 0, cLoja2->Column()->Index(), QStringLiteral("6"));
    EditCell(grid, 0, cLoja1->Column()->Index(), QString());
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("5"), QStringLiteral("6"), QString()}));
    // The emptied cell is stored as null and not as 0; coalesce makes the null visible as text.
    EXPECT_EQ(superScalar("select coalesce(loja_1::text, 'null') from t_loja where id = 1"), "null");
    EXPECT_EQ(ui->messages.Count(), 1);

    // The change event runs after the tick was posted and may set it back.
    int vezes = 0;
    // The handler posts a change of its own for id 3. That must not raise the event again: the
    // count stays 1, and a second run would find 0 where 1 is expected.
    cMarca->OnChange = [&](TcxGridDBColumn *) {
        ++vezes;
        EXPECT_EQ(query->FieldByName("MARCA")->AsInteger(), 1);
        if (query->FieldByName("ID")->AsInteger() == 3) {
            query->Edit();
            query->FieldByName("MARCA")->SetAsInteger(0);
            query->Post();
        }
    };
    ToggleCheck(grid, 2, cMarca->Column()->Index());
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(superScalar("select marca from t_loja where id = 3"), "0");
    EXPECT_FALSE(cMarca->Column()->IsChecked(2));
    // Row 1 is id 2, which the handler leaves alone, so this tick stays.
    ToggleCheck(grid, 1, cMarca->Column()->Index());
    EXPECT_EQ(superScalar("select marca from t_loja where id = 2"), "1");
    EXPECT_TRUE(cMarca->Column()->IsChecked(1));
}

}  // namespace
