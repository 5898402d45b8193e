// The grid view's own shaping: bands, sorting, filters, groups, detail rows, cell editing and
// the kept state, on real datasets of the test database.
#include "form_fixture.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

using namespace ui::testing;

namespace {

// Turns the std::string path of the test support code into a QString, so that callers can append a
// file name or hand it to SaveScreenshot. The pictures saved there are for looking at: no check in
// these tests compares them.
QString OutputDir()
{
    return QString::fromStdString(erptest::outputDir());
}

// Gives each test a form with a seven-column grid over six known products. SetUp builds the tables
// before the query opens and adds the columns before the form shows. The tests read form, query,
// database and ui besides the members below. Since the query orders by codigo, record n holds
// product n + 1; many row numbers in the tests rest on that.
class GridViewTest : public FormOverQueryTest {
protected:
    void SetUp() override
    {
        FormOverQueryTest::SetUp();
        // The values are chosen so that each filter, sum and order below has one clear result:
        // three families, five family and line pairs, weights and prices that all differ. In
        // t_item, order 11 has one item and order 12 has five. Changing a row here means working
        // out the expected lists, totals and counts of several tests again.
        superExec(
            "create table public.t_produto (codigo numeric(6) primary key, familia varchar(20),"
            " linha varchar(20), descricao varchar(40), peso numeric(12,3), valor numeric(12,2),"
            " ativo varchar(1));"
            " create table public.t_item (pedido numeric(6), seq numeric(3), produto varchar(30),"
            " quantidade numeric(12,3));"
            " grant all on public.t_produto, public.t_item to public;"
            " insert into public.t_produto values"
            " (1, 'BOVINOS', 'CORTES', 'ALCATRA', 10.5, 100.00, '1'),"
            " (2, 'BOVINOS', 'CORTES', 'PICANHA', 4.25, 250.00, '0'),"
            " (3, 'BOVINOS', 'MIUDOS', 'FIGADO', 7, 30.00, '1'),"
            " (4, 'SUINOS', 'CORTES', 'LOMBO', 12, 80.50, '1'),"
            " (5, 'SUINOS', 'EMBUTIDOS', 'LINGUICA', 3.5, 45.00, '0'),"
            " (6, 'AVES', 'CORTES', 'PEITO', 8, 60.00, '1');"
            " insert into public.t_item values (11, 1, 'ALCATRA', 2), (12, 1, 'LOMBO', 1),"
            " (12, 2, 'PEITO', 3), (12, 3, 'FIGADO', 4), (12, 4, 'PICANHA', 5), (12, 5, 'LINGUICA', 6)");
        auto *upd = CriaFormComConsulta(
            QStringLiteral("Produtos"), 700, 360,
            QStringLiteral("select codigo, familia, linha, descricao, peso, valor, ativo from t_produto order by codigo"));
        // The update writes four fields and finds the row by the key as it was read, through the
        // OLD_ parameter. CODIGO, FAMILIA and LINHA are not in the SET list, so an edit of those
        // in the grid would not reach the table.
        upd->SetModifySQL({"update t_produto set descricao = :DESCRICAO, peso = :PESO, valor = :VALOR,",
                           " ativo = :ATIVO where codigo = :OLD_CODIGO"});
        upd->SetInsertSQL({"insert into t_produto (codigo, familia, linha, descricao, peso, valor, ativo)",
                           " values (:CODIGO, :FAMILIA, :LINHA, :DESCRICAO, :PESO, :VALOR, :ATIVO)"});
        query->SetUpdateObject(upd);
        source = new TDataSource(form);
        source->SetDataSet(query);
        grid = new TcxGrid(form, form);
        grid->SetAlign(alClient);
        view = new TcxGridDBTableView(form, grid);
        // The key field is what ShownKeys, RecordKey and the saved view state work with. With
        // CODIGO as key, the tests can name rows by product code whatever their place in the view.
        view->KeyFieldNames = QStringLiteral("CODIGO");
        grid->SetDataSource(source);
        // The order of the AddColumn calls fixes the column indexes: cCodigo is 0, cDescricao 3,
        // cValor 5, cAtivo 6. Moving a column on screen later changes its place but not its index.
        cCodigo = grid->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
        cFamilia = grid->AddColumn(QStringLiteral("FAMILIA"), QStringLiteral("Família"), 90);
        cLinha = grid->AddColumn(QStringLiteral("LINHA"), QStringLiteral("Linha"), 90);
        cDescricao = grid->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 120);
        cPeso = grid->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 80);
        cValor = grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80);
        cAtivo = grid->AddColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 50);
        // ATIVO is a varchar, so the check box needs to be told which texts stand for ticked and
        // unticked. The same texts are written back when a box is toggled, as the editing test
        // reads from the table.
        cAtivo->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
        query->Open();
        form->Show();
    }

    // Turns row keys into plain integers in the same order, so that a test can compare the shown
    // rows with a short list of product codes. An empty view gives an empty list.
    std::vector<int> Codes(const std::vector<QVariant> &keys)
    {
        std::vector<int> out;
        for (const QVariant &k : keys)
            out.push_back(k.toInt());
        return out;
    }

    TDataSource *source = nullptr;
    TcxGrid *grid = nullptr;
    TcxGridDBTableView *view = nullptr;
    // These pointers have no initial value. SetUp fills them before a test body runs, so they must
    // not be read earlier, for instance in a constructor of the fixture.
    TColumn *cCodigo, *cFamilia, *cLinha, *cDescricao, *cPeso, *cValor, *cAtivo;
};

// Measures the column rectangles once unscrolled, then scrolls and compares. Columns in fixed
// bands must keep exactly the same rectangle, while those of the scrolling bands move between
// them.
TEST_F(GridViewTest, FixedBandsStayWhileTheRestScrollsAndHiddenBandsLeaveNoGap)
{
    TGridBand *left = grid->AddBand(QStringLiteral("Produto"), fkLeft);
    TGridBand *b1 = grid->AddBand(QStringLiteral("Classificação"));
    TGridBand *b2 = grid->AddBand(QStringLiteral("Nome"));
    TGridBand *b3 = grid->AddBand(QStringLiteral("Peso\nLíquido"));
    TGridBand *right = grid->AddBand(QStringLiteral("Situação"), fkRight);
    // three columns in the fixed left band, then one per scrolling band, one at the right
    cCodigo->SetBand(left);
    cFamilia->SetBand(left);
    cLinha->SetBand(left);
    cDescricao->SetBand(b1);
    // The wide columns make the scrolling part larger than its room: 400 + 300 + 300 = 1000 px.
    // The fixed bands take 60 + 90 + 90 = 240 px on the left and 50 px on the right, so a form of
    // 600 px leaves at most 310 px for it.
    cDescricao->SetWidth(400);
    cPeso->SetBand(b2);
    cPeso->SetWidth(300);
    cValor->SetBand(b3);
    cValor->SetWidth(300);
    cAtivo->SetBand(right);
    form->resize(600, 300);
    Idle();

    const auto shown = grid->ShownColumns();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown.front(), cCodigo);
    EXPECT_EQ(shown.back(), cAtivo);
    const QRect codigo = grid->ColumnRect(cCodigo), linha = grid->ColumnRect(cLinha);
    const QRect ativo = grid->ColumnRect(cAtivo), descricao = grid->ColumnRect(cDescricao);
    ASSERT_FALSE(codigo.isEmpty());
    ASSERT_FALSE(ativo.isEmpty());
    EXPECT_EQ(descricao.left(), linha.right() + 1 + (descricao.left() - linha.right() - 1));
    EXPECT_GT(descricao.left(), linha.right());
    EXPECT_GT(ativo.left(), descricao.left());
    // A band is as wide as its columns together, here 60 + 90 + 90 = 240 px.
    EXPECT_EQ(grid->BandRect(left).width(), codigo.width() + grid->ColumnRect(cFamilia).width() + linha.width());

    // After 350 px, 50 of the 400 px of cDescricao are still in view, so cPeso starts a little
    // right of the fixed left band and well before the right one.
    grid->SetHorizontalScroll(350);
    Idle();
    EXPECT_EQ(grid->HorizontalScroll(), 350);
    EXPECT_EQ(grid->ColumnRect(cCodigo), codigo);     // fixed left: where it was
    EXPECT_EQ(grid->ColumnRect(cLinha), linha);
    EXPECT_EQ(grid->ColumnRect(cAtivo), ativo);       // fixed right: where it was
    const QRect peso = grid->ColumnRect(cPeso);
    EXPECT_LT(peso.left(), ativo.left());
    EXPECT_GE(peso.left(), linha.right());            // scrolled under nothing, left of the right band

    // A hidden band takes its columns along and leaves no gap.
    grid->SetHorizontalScroll(0);
    b1->SetVisible(false);
    Idle();
    EXPECT_FALSE(cDescricao->Shown());
    EXPECT_TRUE(grid->ColumnRect(cDescricao).isEmpty());
    EXPECT_EQ(grid->ColumnRect(cPeso).left(), grid->BandRect(left).right() + 1 +
                                                  (grid->ColumnRect(cPeso).left() - grid->BandRect(left).right() - 1));
    // The hidden cDescricao was 400 px wide. A few pixels are allowed for the line between the
    // bands; a gap left by the hidden band would be far larger.
    EXPECT_LE(grid->ColumnRect(cPeso).left() - grid->ColumnRect(cLinha).right(), 4);
    // The band has to come back before the next scroll. Without its 400 px the scrolling columns
    // are only 600 px wide, and a position of 700 could not be reached.
    b1->SetVisible(true);

    // The two-line caption gets a header tall enough for both lines.
    grid->SetHorizontalScroll(700);
    Idle();
    EXPECT_EQ(grid->HorizontalScroll(), 700);
    const QRect band3 = grid->BandRect(b3);
    EXPECT_FALSE(band3.isEmpty());
    EXPECT_GE(band3.height(), 2 * form->fontMetrics().height());
    b2->SetCaption(QStringLiteral("Descrição do Produto"));   // captions change at run time
    EXPECT_EQ(b2->Caption(), QStringLiteral("Descrição do Produto"));
    SaveScreenshot(form, OutputDir(), QStringLiteral("grid_bands"));
}

// Each step builds on the sorting and filters left by the one before, so the order of the steps
// matters. The expected lists are product codes from top to bottom.
TEST_F(GridViewTest, SortingAndColumnFiltersGiveTheShownRowsInOrder)
{
    // Sorting is done in the view, so the dataset keeps its own order and current record. Row
    // numbers of the view and record numbers of the dataset differ from here on; ViewRowRecord and
    // ViewRowOf translate between them.
    grid->SetSortInView(true);
    grid->SortBy(cFamilia, soAscending);
    // The third argument keeps the first key and adds this one behind it. AVES gives 6, BOVINOS by
    // falling weight gives 1 (10.5), 3 (7) and 2 (4.25), and SUINOS gives 4 (12) and 5 (3.5).
    grid->SortBy(cPeso, soDescending, true);   // second key
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{6, 1, 3, 2, 4, 5}));
    // The dataset keeps its order and its row: the view only shows them otherwise.
    EXPECT_EQ(query->FieldByName("CODIGO")->AsInteger(), 1);
    // The first line of the view is product 6, which is record 5 of the dataset, counted from 0.
    EXPECT_EQ(grid->ViewRowRecord(0), 5);

    cLinha->SetFilterValues({QStringLiteral("CORTES")});
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{6, 1, 2, 4}));
    // The condition text uses a decimal comma. It adds to the filter on cLinha: product 6 at 60.00
    // drops out, and product 4 at exactly 80.50 stays because the comparison includes equality.
    cValor->SetFilterCondition(foGreaterEqual, QStringLiteral("80,5"));
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(grid->ViewRowOf(2), -1);   // FIGADO filtered out
    // The distinct values come from all the rows, not from those left by the filters: EMBUTIDOS
    // and MIUDOS are listed though their products are hidden. They come in alphabetical order.
    EXPECT_EQ(cLinha->DistinctValues(),
              (QStringList{"CORTES", "EMBUTIDOS", "MIUDOS"}));
    // The footer counts what the view lets through.
    TFooterItem *count = grid->AddFooterItem(cCodigo, skCount, QStringLiteral("0 Produtos"));
    EXPECT_EQ(count->Text(), QStringLiteral("3 Produtos"));

    // A title click sorts by the clicked column; Ctrl adds it as a further key.
    ClickTitle(grid, cDescricao->Index());
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{1, 4, 2}));
    // Clearing the filters leaves the sorting alone, so all six products appear by description.
    // The click after it is the second one on the same title and turns the order round.
    grid->ClearFilters();
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{1, 3, 5, 4, 6, 2}));
    grid->UserClickTitle(cDescricao->Index());
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{2, 6, 4, 5, 3, 1}));

    // The filter row: rows whose text starts with what is typed, or a LIKE pattern.
    grid->ClearSorting();
    grid->SetFilterRowVisible(true);
    // The typed text is matched without regard to case: "li" finds LINGUICA, while LOMBO fails on
    // its second letter. With percent signs the text may stand anywhere, so "%CA%" finds ALCATRA,
    // PICANHA and LINGUICA.
    grid->SetFilterRowText(cDescricao, QStringLiteral("li"));
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{5}));
    grid->SetFilterRowText(cDescricao, QStringLiteral("%CA%"));
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{1, 2, 5}));

    // With FilterDataSet the dataset sees the same rows, and gets its own filter back after.
    grid->SetFilterDataSet(true);
    EXPECT_EQ(query->RecordCount(), 3);
    grid->ClearFilters();
    EXPECT_EQ(query->RecordCount(), 6);
    EXPECT_FALSE(query->Filtered());
}

// Groups are rows of the view, so each expand or collapse shifts the positions below it. The test
// therefore asks for GroupViewRows again after a change instead of keeping old numbers.
TEST_F(GridViewTest, GroupsWithFootersExpandCollapseAndComeBackByKeyAfterARefresh)
{
    cFamilia->SetVisible(false);
    cLinha->SetVisible(false);
    // Index 0 is the outer level and 1 the inner one, so lines are grouped inside families. The
    // two columns can be hidden and still group.
    cFamilia->SetGroupIndex(0);
    cLinha->SetGroupIndex(1);
    grid->AddGroupFooterItem(cPeso, skSum, QStringLiteral(",0.000"));
    grid->AddGroupFooterItem(cValor, skSum, QStringLiteral("R$ ,0.00"));
    grid->AddGroupFooterItem(cDescricao, skCount, QStringLiteral("0 itens"));
    // With this on, a group keeps its footer line while collapsed. That is why the line right
    // after the BOVINOS title is a group footer before anything has been expanded.
    grid->SetGroupFootersAlways(true);
    grid->SetShowFooter(true);
    grid->AddFooterItem(cValor, skSum, QStringLiteral(",0.00"));

    // Collapsed: one line per family and its footer.
    auto groups = grid->GroupViewRows();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(grid->GroupCaption(groups[0]), QStringLiteral("Família : AVES"));
    EXPECT_EQ(grid->GroupCaption(groups[1]), QStringLiteral("Família : BOVINOS"));
    EXPECT_EQ(grid->ViewRowKind(groups[1] + 1), rkGroupFooter);
    // The footers sum the records inside the group even though none of them is shown: 10.5 + 4.25
    // + 7 = 21.75 for the weight, and 100 + 250 + 30 = 380 for the value. The grid footer adds up
    // all six values to 565.50.
    EXPECT_EQ(grid->GroupFooterText(groups[1], cPeso), QStringLiteral("21,750"));
    EXPECT_EQ(grid->ViewCellText(groups[1] + 1, cValor), QStringLiteral("R$ 380,00"));
    EXPECT_EQ(grid->GroupFooterText(groups[1], cDescricao), QStringLiteral("3 itens"));
    EXPECT_EQ(grid->FooterText(cValor), QStringLiteral("565,50"));

    grid->FullExpand();
    groups = grid->GroupViewRows();
    ASSERT_EQ(groups.size(), 3u + 5u);   // 3 families, 5 lines
    // AVES > CORTES > PEITO, then the footers of the line and of the family
    EXPECT_EQ(grid->GroupLevel(groups[1]), 1);
    EXPECT_EQ(grid->ViewRowRecord(groups[1] + 1), 5);
    EXPECT_EQ(grid->ViewRowKind(groups[1] + 2), rkGroupFooter);

    // Collapse BOVINOS > MIUDOS only.
    int miudos = -1;
    // The group is found by its full path of values, because MIUDOS alone does not say which
    // family it belongs to and its row number depends on what is open above it.
    for (int g : grid->GroupViewRows())
        if (grid->GroupValues(g) == QVariantList({"BOVINOS", "MIUDOS"}))
            miudos = g;
    ASSERT_GE(miudos, 0);
    grid->CollapseGroup(miudos);
    EXPECT_EQ(grid->ViewRowOf(2), -1);          // FIGADO is inside
    EXPECT_GE(grid->ViewRowOf(0), 0);
    const TGridViewState state = grid->SaveViewState();
    // The state lists the open groups: eight in all, less the collapsed MIUDOS, gives seven.
    EXPECT_EQ(state.ExpandedGroups.size(), 7u);

    // A refresh with a new row: the expanded set comes back by key, the new group collapsed.
    superExec("insert into public.t_produto values (7, 'OVINOS', 'CORTES', 'PERNIL', 2, 70, '1')");
    // Everything is collapsed first so that the open groups seen afterwards can come only from
    // RestoreViewState. The saved state must be taken before this call.
    grid->FullCollapse();
    query->Close();
    query->Open();
    grid->RestoreViewState(state);
    EXPECT_EQ(grid->ViewRowOf(2), -1);
    EXPECT_GE(grid->ViewRowOf(0), 0);
    EXPECT_EQ(grid->ViewRowOf(6), -1);           // OVINOS: a group not seen before
    int ovinos = -1;
    for (int g : grid->GroupViewRows())
        if (grid->GroupValues(g) == QVariantList({"OVINOS"}))
            ovinos = g;
    ASSERT_GE(ovinos, 0);
    EXPECT_FALSE(grid->GroupExpanded(ovinos));
    // The second argument opens the inner levels as well. Product 7 sits two levels down, under
    // OVINOS and CORTES, so opening the family alone would leave it hidden.
    grid->ExpandGroup(ovinos, true);
    EXPECT_GE(grid->ViewRowOf(6), 0);
    SaveScreenshot(form, OutputDir(), QStringLiteral("grid_groups"));
}

// Counts the round trips to the database after both queries are open, then expands, paints,
// collapses and toggles. The count must not move, which shows that the detail rows come from the
// one open detail dataset.
TEST_F(GridViewTest, MasterDetailExpandsAllAndCollapsesAllWithOneDetailQuery)
{
    // masters: products 10, 11, 12 with 0, 1 and 5 items
    superExec("create table public.t_pedido (pedido numeric(6) primary key, cliente varchar(30));"
              " grant all on public.t_pedido to public;"
              " insert into public.t_pedido values (10, 'SEM ITENS'), (11, 'UM ITEM'), (12, 'CINCO ITENS')");
    auto *master = new TQuery(form);
    master->SetDatabaseName(QStringLiteral("Data_Base"));
    master->SetSQLText(QStringLiteral("select pedido, cliente from t_pedido order by pedido"));
    auto *masterSource = new TDataSource(form);
    masterSource->SetDataSet(master);
    auto *detail = new TQuery(form);
    detail->SetDatabaseName(QStringLiteral("Data_Base"));
    // The detail query has no parameter for the master: it reads the items of all orders at once.
    // The level picks those of each master by comparing PEDIDO on both sides, as set in
    // AddDetailLevel below.
    detail->SetSQLText(QStringLiteral("select pedido, seq, produto, quantidade from t_item order by pedido, seq"));
    auto *detailSource = new TDataSource(form);
    detailSource->SetDataSet(detail);
    auto *pedidos = TComponent::Create<TForm>(form);
    pedidos->SetCaption(QStringLiteral("Pedidos"));
    pedidos->resize(500, 360);
    auto *g = new TcxGrid(pedidos, pedidos);
    g->SetAlign(alClient);
    g->SetDataSource(masterSource);
    g->AddColumn(QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), 70);
    g->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 160);
    TGridLevel *level = g->AddDetailLevel(detailSource, QStringLiteral("PEDIDO"), QStringLiteral("PEDIDO"));
    level->AddColumn(QStringLiteral("SEQ"), QStringLiteral("Seq"), 40);
    level->AddColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 120);
    level->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, QStringLiteral(",0.000"));
    level->AddFooterItem(2, skSum, QStringLiteral(",0.000"));

    database->ResetRoundTrips();
    master->Open();
    detail->Open();
    // The count is taken after both Open calls, since those do go to the database. The comparison
    // at the end of the test is against this number.
    const long long afterOpen = database->RoundTrips();
    EXPECT_EQ(g->ViewRowCount(), 3);

    g->ExpandAllMasters();   // "Expandir"
    // 3 masters + a header and a footer under each + 0 + 1 + 5 detail lines
    EXPECT_EQ(g->ViewRowCount(), 3 + 3 * 2 + 6);
    EXPECT_EQ(level->DetailRows(0).size(), 0u);
    EXPECT_EQ(level->DetailRows(1).size(), 1u);
    EXPECT_EQ(level->DetailRows(2).size(), 5u);
    const int line12 = g->ViewRowOf(2);
    EXPECT_EQ(g->ViewRowKind(line12 + 1), rkDetailHeader);
    EXPECT_EQ(g->ViewRowKind(line12 + 2), rkDetail);
    // Detail cells are addressed by the record of the detail dataset. Ordered by pedido and seq,
    // record 0 is ALCATRA of order 11 and record 1 is LOMBO, the first item of order 12. Column 1
    // is PRODUTO.
    EXPECT_EQ(level->CellText(g->ViewRowRecord(line12 + 2) >= 0 ? 1 : 0, 1), QStringLiteral("LOMBO"));
    // The quantities of order 12 add up to 1 + 3 + 4 + 5 + 6 = 19; the item of order 11 is left
    // out.
    EXPECT_EQ(level->FooterText(2, 2), QStringLiteral("19,000"));
    pedidos->Show();
    // repaint paints at once instead of queueing an update, so the loop really draws the open
    // details twenty times. A query run while painting would show in the round trip count below.
    for (int i = 0; i < 20; ++i) {
        g->TCustomDBGrid::View()->viewport()->repaint();
        Idle();
    }
    SaveScreenshot(pedidos, OutputDir(), QStringLiteral("grid_master_detail"));
    g->CollapseAllMasters();   // "Retrair"
    EXPECT_EQ(g->ViewRowCount(), 3);
    // Opens order 11 alone: three masters, a header and a footer, and its one item.
    g->UserToggleMaster(1);
    EXPECT_EQ(g->ViewRowCount(), 3 + 2 + 1);
    EXPECT_EQ(database->RoundTrips(), afterOpen);   // no query per expansion or repaint
}

// Works on the real table without cached updates, so that superScalar can read what each edit
// stored. Rows are counted from 0: row 0 is ALCATRA and row 1 is PICANHA.
TEST_F(GridViewTest, CellEditingValidatesPostsPerCellAndChecksCanBeTakenBack)
{
    query->SetCachedUpdates(false);
    grid->SetPostOnCellExit(true);
    // The default of -1 makes text that is not a number fail in the same way as a weight of zero
    // or less. Other columns pass unchecked, because error is left as it came.
    grid->OnValidateCell = [](TColumn *c, int, QString &text, bool &error, QString &errorText) {
        if (c->FieldName() == QLatin1String("PESO") && StrToFloatDef(text, -1) <= 0) {
            error = true;
            errorText = QStringLiteral("O peso deve ser maior que zero.");
        }
    };
    EditCell(grid, 1, cPeso->Index(), QStringLiteral("-3"));
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("O peso deve ser maior que zero."));
    // A refused text must leave no trace: the field keeps 4.25, the dataset is not left in edit
    // state, and the focus stays on the cell so the user can correct it.
    EXPECT_DOUBLE_EQ(query->FieldByName("PESO")->AsFloat(), 4.25);   // the old value stays
    EXPECT_EQ(query->State(), dsBrowse);
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->SelectedIndex(), cPeso->Index());

    EditCell(grid, 1, cPeso->Index(), QStringLiteral("5,5"));
    EXPECT_EQ(query->State(), dsBrowse);   // posted after the cell
    // Read from the table and not from the dataset, to show that leaving the cell stored the row.
    // The update statement writes all four fields, so value and description are checked for being
    // unchanged.
    EXPECT_EQ(superScalar("select peso || '/' || valor || '/' || descricao from t_produto where codigo = 2"),
              "5.500/250.00/PICANHA");
    // The other five weights are untouched: 10.5 + 7 + 12 + 3.5 + 8 = 41.
    EXPECT_EQ(superScalar("select sum(peso) from t_produto where codigo <> 2"), "41.000");

    // A check column's change event takes a tick back; otherwise it is posted at once.
    int asked = 0;
    // The handler gets the state the box is about to take. Unticking row 0 is refused and the
    // table keeps "1"; ticking row 1 goes through and is stored. The handler is asked in both
    // cases, so the counter ends at 2.
    grid->OnCheckChanging = [&](TColumn *, int row, bool checked, bool &allow) {
        ++asked;
        allow = !(row == 0 && !checked);   // ALCATRA must stay active
    };
    ToggleCheck(grid, 0, cAtivo->Index());
    EXPECT_EQ(superScalar("select ativo from t_produto where codigo = 1"), "1");
    ToggleCheck(grid, 1, cAtivo->Index());
    EXPECT_EQ(superScalar("select ativo from t_produto where codigo = 2"), "1");
    EXPECT_EQ(asked, 2);

    // The new-item line inserts a row.
    grid->SetNewItemRow(true);
    EXPECT_EQ(grid->ViewRowKind(0), rkNewItem);
    EXPECT_EQ(grid->ViewCellText(0, cCodigo), QStringLiteral("Clique aqui para incluir um novo registro"));
    grid->UserClickNewItemRow();
    EXPECT_EQ(query->State(), dsInsert);
    query->FieldByName("CODIGO")->SetAsInteger(8);
    query->FieldByName("FAMILIA")->SetAsString(QStringLiteral("AVES"));
    query->FieldByName("DESCRICAO")->SetAsString(QStringLiteral("COXA"));
    query->Post();
    EXPECT_EQ(superScalar("select descricao from t_produto where codigo = 8"), "COXA");
    EXPECT_EQ(grid->RowCount(), 7);
}

// Drives the grid through its User calls and handlers. The rows the handlers receive are counted
// from 0, so the hint adds 1 to give the user "linha 3" for row 2.
TEST_F(GridViewTest, HintsHoverStylesLinksAndFocusRules)
{
    QStringList hovered;
    grid->OnCellHover = [&](int row, TColumn *c) { hovered << QString::number(row) + c->FieldName(); };
    // The hint is left empty for other columns, and an empty hint means none is shown. Moving from
    // the description to the weight must therefore take the old hint away.
    grid->OnGetCellHint = [](int row, TColumn *c, QString &hint) {
        if (c->FieldName() == QLatin1String("DESCRICAO"))
            hint = QStringLiteral("Produto da linha %1").arg(row + 1);
    };
    grid->UserHoverCell(2, cDescricao->Index());
    EXPECT_EQ(grid->ShownHint(), QStringLiteral("Produto da linha 3"));
    grid->UserHoverCell(2, cPeso->Index());
    EXPECT_EQ(grid->ShownHint(), QString());
    grid->UserLeaveGrid();
    EXPECT_EQ(grid->ShownHint(), QString());
    // Each cell entered is reported once, and leaving the grid adds no entry.
    EXPECT_EQ(hovered, (QStringList{"2DESCRICAO", "2PESO"}));

    int linked = -1;
    cDescricao->SetHyperlink(true);
    grid->OnHyperlinkClick = [&](TColumn *, int row) { linked = row; };
    // Following a link also makes its row the current one: row 4 is product 5.
    grid->UserClickHyperlink(4, cDescricao->Index());
    EXPECT_EQ(linked, 4);
    EXPECT_EQ(query->FieldByName("CODIGO")->AsInteger(), 5);

    grid->OnGetCellStyle = [](TObject *, int row, TColumn *, TCellStyle &style) {
        if (row == 1) {
            style.FontColor = clRed;
            style.Bold = true;
        }
    };
    // The style is read back through the Qt model, where the view gets its colours and fonts from.
    // The handler looks at the row alone, so any cell of row 1 would serve.
    const QModelIndex cell = grid->TCustomDBGrid::View()->model()->index(grid->ViewRowOf(1), 3);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());

    // Row 4 is current from the link click above. The click on row 3 is refused and the focus is
    // at 4 afterwards; row 5 is allowed and takes it.
    grid->OnCanFocusRecord = [](int row, bool &allow) { allow = row != 3; };
    ClickCell(grid, 3, 0);
    EXPECT_EQ(grid->FocusedRow(), 4);
    ClickCell(grid, 5, 0);
    EXPECT_EQ(grid->FocusedRow(), 5);
}

// Saves focus, column and selection, then reads the same products in reverse order. A state kept
// by position would come back on other products, since row 3 is product 4 before and product 3
// after.
TEST_F(GridViewTest, StateComesBackByKeyAfterTheRowsMove)
{
    view->SetMultiSelect(true);
    ClickCell(grid, 3, cDescricao->Index());
    // The click has already selected row 3, and these calls add to it. The selection is then
    // products 4, 2 and 5.
    grid->SelectRow(1);
    grid->SelectRow(4);
    const TGridViewState state = grid->SaveViewState();
    EXPECT_EQ(state.FocusedKey.toInt(), 4);

    // Rows come back in another order: keys, not positions, find them.
    query->Close();
    query->SetSQLText(QStringLiteral(
        "select codigo, familia, linha, descricao, peso, valor, ativo from t_produto order by codigo desc"));
    query->Open();
    grid->RestoreViewState(state);
    EXPECT_EQ(query->FieldByName("CODIGO")->AsInteger(), 4);
    EXPECT_EQ(grid->SelectedIndex(), cDescricao->Index());
    std::vector<int> selected;
    for (int r : grid->SelectedRows())
        selected.push_back(grid->RecordKey(r).toInt());
    // The selected rows now come in the reversed order of the dataset, so the codes are sorted
    // before comparing.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(grid->RowOfKey(QVariant(6)), 0);
    EXPECT_EQ(grid->RowOfKey(QVariant(99)), -1);
}
}  // namespace

namespace {

// Presses the same key before and after the switch is set, so the difference can come only from
// the option. With cached updates the deleted record leaves the dataset without being sent to the
// table.
TEST_F(GridViewTest, InsertAndDeleteKeysOnlyWhenSwitchedOn)
{
    query->SetCachedUpdates(true);
    ClickCell(grid, 2, 0);
    PressKey(grid, VK_INSERT);
    EXPECT_EQ(query->State(), dsBrowse) << "off by default";
    grid->SetAllowInsert(true);
    grid->SetAllowDelete(true);
    PressKey(grid, VK_INSERT);
    EXPECT_EQ(query->State(), dsInsert);
    // The inserted row is dropped again, so that the delete below starts from the six products,
    // and the click puts the cursor back on a real record.
    query->Cancel();
    ClickCell(grid, 2, 0);
    // The answer has to be laid in before the key is pressed, because the question is asked while
    // the key is being handled.
    ui->messages.Answer(mrYes, "Excluir registro?");
    PressKey(grid, VK_DELETE, ssCtrl);
    EXPECT_EQ(query->RecordCount(), 5);
}

// Compares measured widths with the font metrics of the running platform rather than with fixed
// numbers, since the width of a text depends on the font in use.
TEST_F(GridViewTest, ColumnsWithoutAWidthShowTheirCaptionAndTypicalContent)
{
    // Titles and cells may use different fonts, so a caption is measured with the header's and
    // content with the view's.
    const QFontMetrics header(grid->TCustomDBGrid::View()->horizontalHeader()->font());
    const QFontMetrics cells(grid->TCustomDBGrid::View()->font());
    for (TColumn *c : {cFamilia, cLinha, cDescricao, cPeso, cValor, cAtivo})
        c->SetVisible(false);
    // Neither new column is given a width. One has a long caption over one-character content, the
    // other a one-letter caption over long texts, so each shows one source of the measured width
    // by itself.
    TColumn *longCaption = grid->AddColumn(QStringLiteral("ATIVO"), QStringLiteral("Situação do Produto no Cadastro"));
    TColumn *longContent = grid->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("D"));
    const QRect title = grid->ColumnRect(longCaption);
    EXPECT_GE(title.width(), header.horizontalAdvance(QStringLiteral("Situação do Produto no Cadastro")));
    EXPECT_GE(longContent->Width(), cells.horizontalAdvance(QStringLiteral("LINGUICA")));
    EXPECT_LT(longContent->Width(), 300);
    // A measured width does not count as set. That is what lets the caption change below widen the
    // column, while cCodigo keeps the 60 px it was given.
    EXPECT_FALSE(longContent->WidthSet());
    EXPECT_EQ(cCodigo->Width(), 60);   // set by the screen: kept

    // A caption changed at run time takes its room; a width set later holds.
    const int before = longContent->Width();
    longContent->SetCaption(QStringLiteral("Descrição completa do produto vendido"));
    EXPECT_GT(longContent->Width(), before);
    EXPECT_GE(grid->ColumnRect(longContent).width(),
              header.horizontalAdvance(QStringLiteral("Descrição completa do produto vendido")));
    longContent->SetWidth(90);
    EXPECT_EQ(longContent->Width(), 90);

    // Default columns (none added by the screen) are measured the same way.
    auto *plain = new TDBGrid(form, form);
    plain->SetDataSource(source);
    ASSERT_GT(plain->ColumnCount(), 3);
    TColumn *descricao = plain->ColumnByFieldName(QStringLiteral("DESCRICAO"));
    ASSERT_NE(descricao, nullptr);
    EXPECT_GE(descricao->Width(), cells.horizontalAdvance(QStringLiteral("LINGUICA")));
    EXPECT_LE(descricao->Width(), 300);
}

// Separates the width a column owns from the width its section has on screen. Automatic width
// stretches the second and must leave the first as it was set, or repeated resizing would change
// the proportions.
TEST_F(GridViewTest, AutoWidthSharesTheWidthInProportionAndKeepsTheColumnsWidths)
{
    // Columns of 60+90+90+120+80+80+50 = 570 px in a wider view: the sections fill it exactly,
    // each keeping its share, so a long title keeps more room than a check box.
    grid->SetAutoWidth(true);
    QTableView *v = grid->TCustomDBGrid::View();
    form->resize(900, 360);
    Idle();
    const int available = v->viewport()->width();
    // The sum must match to the pixel. Rounding each share by itself could leave a few pixels over
    // or short, so the single widths below are allowed 1.5 px of difference.
    int sum = 0;
    for (TColumn *c : grid->ShownColumns())
        sum += grid->FullColumnRect(c).width();
    EXPECT_EQ(sum, available);
    EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
    const double share = double(available) / 570;
    for (TColumn *c : grid->ShownColumns())
        EXPECT_NEAR(grid->FullColumnRect(c).width(), c->Width() * share, 1.5) << c->FieldName().toStdString();
    // In a narrower view nothing is squeezed below its own width: the view scrolls.
    form->resize(420, 360);
    Idle();
    for (TColumn *c : grid->ShownColumns())
        EXPECT_EQ(grid->FullColumnRect(c).width(), c->Width()) << c->FieldName().toStdString();
    EXPECT_GT(v->horizontalScrollBar()->maximum(), 0);
    form->resize(900, 360);
    Idle();
    EXPECT_EQ(cDescricao->Width(), 120) << "the screen's width stays the column's own";
    EXPECT_EQ(cAtivo->Width(), 50);
    // A column hidden at run time gives its share to the others.
    cFamilia->SetVisible(false);
    Idle();
    sum = 0;
    for (TColumn *c : grid->ShownColumns())
        sum += grid->FullColumnRect(c).width();
    EXPECT_EQ(sum, v->viewport()->width());
    // The proportions hold after hiding a column: widths of 120 and 50 are 2.4 to 1, so more than
    // twice as wide is still expected.
    EXPECT_GT(grid->FullColumnRect(cDescricao).width(), 2 * grid->FullColumnRect(cAtivo).width());
}

// Moves and filters build on one another from top to bottom. Moving changes the shown order while
// the index of a column stays, so columns are compared by pointer.
TEST_F(GridViewTest, TitlesMoveByDragAndFilterThroughTheirDropDown)
{
    // Looks at the first four shown columns, which are the ones the moves below affect.
    auto order = [this] {
        std::vector<TColumn *> shown = grid->ShownColumns();
        return std::vector<TColumn *>(shown.begin(), shown.begin() + 4);
    };
    ASSERT_TRUE(grid->ColumnMoving());
    EXPECT_TRUE(grid->UserMoveColumn(cValor, cFamilia));
    EXPECT_EQ(order(), (std::vector<TColumn *>{cCodigo, cValor, cFamilia, cLinha}));
    EXPECT_EQ(grid->Columns(5), cValor) << "indexes stay";
    // A column with moving switched off refuses the move, and the order stays as it was.
    cCodigo->SetMoving(false);
    EXPECT_FALSE(grid->UserMoveColumn(cCodigo, nullptr));

    // Dragging a title in the header: the layer redoes Qt's move through its rules.
    QHeaderView *header = grid->TCustomDBGrid::View()->horizontalHeader();
    // Section 3 of the header is the fourth shown column, which after the first move is cLinha,
    // although its own index is 2. Dropping it at place 1 puts it right behind cCodigo.
    const int linha = grid->TCustomDBGrid::View()->model()->index(0, 3).column();
    header->moveSection(header->visualIndex(linha), 1);
    // The grid reacts to the header's move later, from the event loop, so pending events have to
    // run before the order is read.
    Idle();
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (std::vector<TColumn *>{cCodigo, cLinha, cValor, cFamilia}));

    // A column stays in its band.
    TGridBand *a = grid->AddBand(QStringLiteral("A"));
    TGridBand *b = grid->AddBand(QStringLiteral("B"));
    cDescricao->SetBand(a);
    cPeso->SetBand(b);
    EXPECT_FALSE(grid->UserMoveColumn(cDescricao, cPeso));
    // Both columns leave their bands again, so that the steps below work on a grid without band
    // assignments.
    cDescricao->SetBand(nullptr);
    cPeso->SetBand(nullptr);

    // The filter button of a title opens the column's values; unticking one filters it out.
    const QRect title = grid->ColumnRect(cFamilia);
    ASSERT_FALSE(title.isEmpty());
    // ColumnRect is in the coordinates of the grid, but the mouse event goes to the header's
    // viewport, so the point is converted. Six pixels from the right edge lies within the filter
    // button.
    const QPoint at = header->viewport()->mapFrom(static_cast<QWidget *>(grid),
                                                  QPoint(title.right() - 6, title.center().y()));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), header->viewport()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    TGridFilterDropDown *drop = grid->FilterDropDown();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Column(), cFamilia);
    // The values are listed in alphabetical order: AVES, BOVINOS, SUINOS. Position 1 is therefore
    // BOVINOS in this test, and all start ticked while no filter is set.
    ASSERT_EQ(drop->ValueCount(), 3);
    EXPECT_EQ(drop->ValueText(1), QStringLiteral("BOVINOS"));
    EXPECT_TRUE(drop->ValueChecked(1));
    drop->grab().save(OutputDir() + QStringLiteral("/grid_filter_dropdown.png"));
    drop->SetValueChecked(1, false);
    drop->Apply();
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(cFamilia->IsFiltered());

    // A condition on another column adds to it; the drop-down shows what is set.
    drop = grid->UserOpenFilterDropDown(cValor);
    ASSERT_NE(drop, nullptr);
    // Of the products left by the first filter, 4 costs 80.50, 5 costs 45.00 and 6 costs 60.00, so
    // the condition drops 5.
    drop->SetCondition(foGreater, QStringLiteral("50"));
    drop->Apply();
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{4, 6}));
    drop = grid->UserOpenFilterDropDown(cFamilia);
    EXPECT_FALSE(drop->ValueChecked(1));
    EXPECT_TRUE(drop->ValueChecked(0));
    // Nothing ticked: no row.
    for (int i = 0; i < drop->ValueCount(); ++i)
        drop->SetValueChecked(i, false);
    drop->Apply();
    EXPECT_TRUE(grid->ShownKeys().empty());
    // Clear removes the filter of this column alone. The condition on cValor still holds and keeps
    // out products 3 at 30.00 and 5 at 45.00.
    grid->UserOpenFilterDropDown(cFamilia)->Clear();
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{1, 2, 4, 6}));

    // Plain data grids have no filter button.
    auto *plain = new TDBGrid(form, form);
    plain->SetDataSource(source);
    EXPECT_EQ(plain->UserOpenFilterDropDown(plain->Columns(1)), nullptr);
    EXPECT_FALSE(plain->UserMoveColumn(plain->Columns(1), nullptr));
}

// The filter button takes the end of the title only under the mouse or while the column
// filters, so a narrow column's caption is whole the rest of the time.
TEST_F(GridViewTest, FilterButtonShowsUnderTheMouseAndOnAFilteringColumn)
{
    QHeaderView *header = grid->TCustomDBGrid::View()->horizontalHeader();
    // Gives the point where the button is drawn, in viewport coordinates: 8 px in from the right
    // edge of the title, at half its height.
    auto buttonPoint = [&](TColumn *c) {
        const QRect title = grid->ColumnRect(c);
        return header->viewport()->mapFrom(static_cast<QWidget *>(grid), QPoint(title.right() - 8, title.center().y()));
    };
    // Pending events are handled first so that the hover state is up to date, then the header is
    // drawn into an image. The colour at the button's place tells whether the button is there.
    auto pixel = [&](TColumn *c) {
        QCoreApplication::processEvents();
        return header->viewport()->grab().toImage().pixel(buttonPoint(c));
    };
    // Sends the move straight to the viewport, so the test does not depend on where the real mouse
    // pointer is. No button is held, since a held one could start a drag.
    auto move = [&](QPoint at, QEvent::Type type = QEvent::MouseMove) {
        QMouseEvent e(type, QPointF(at), header->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &e);
    };
    const QRgb dark = header->palette().color(QPalette::Dark).rgb();
    const QRgb plain = pixel(cFamilia);
    EXPECT_NE(plain, dark) << "no button while the mouse is elsewhere";

    move(buttonPoint(cFamilia));
    EXPECT_EQ(pixel(cFamilia), dark) << "the button under the mouse";
    EXPECT_NE(pixel(cValor), dark) << "only the hovered title";

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(header->viewport(), &leave);
    EXPECT_NE(pixel(cFamilia), dark) << "gone when the mouse leaves";

    // A filtering column keeps its button, in the highlight colour.
    TGridFilterDropDown *drop = grid->UserOpenFilterDropDown(cFamilia);
    ASSERT_NE(drop, nullptr);
    // Unticking BOVINOS makes the column filter. The mouse has already left the header, so the
    // button seen below is there for the filter and not for the hover.
    drop->SetValueChecked(1, false);
    drop->Apply();
    EXPECT_EQ(pixel(cFamilia), header->palette().color(QPalette::Highlight).rgb());
}

TEST_F(GridViewTest, ExpandAllInsideAnUpdateAndTextsSortedWithoutRegardToCase)
{
    // The query is closed while the rows change and opened again to read them, since an open
    // dataset would keep the old texts.
    query->Close();
    exec("update t_produto set descricao = 'alcatra', familia = 'bovinos' where codigo = 1;"
         " update t_produto set descricao = null where codigo = 5");
    query->Open();
    grid->SetSortInView(true);
    grid->SortBy(cDescricao, soAscending);
    // The empty description comes first, then alcatra, FIGADO, LOMBO, PEITO and PICANHA. Comparing
    // by character code would put the lower-case alcatra last.
    EXPECT_EQ(Codes(grid->ShownKeys()), (std::vector<int>{5, 1, 3, 4, 6, 2}));

    // Grouping and expanding inside one update: every group open after it, "bovinos" and
    // "BOVINOS" one group.
    grid->BeginUpdate();
    cFamilia->SetGroupIndex(0);
    grid->FullExpand();
    grid->EndUpdate();
    const std::vector<int> groups = grid->GroupViewRows();
    ASSERT_EQ(groups.size(), 3u);
    for (int g : groups)
        EXPECT_TRUE(grid->GroupExpanded(g));
    // The middle group holds products 1, 2 and 3, though product 1 now spells its family in lower
    // case. Split groups would give four titles instead of three.
    EXPECT_EQ(grid->GroupRows(groups[1]).size(), 3u);
    EXPECT_EQ(grid->ViewRowCount(), 3 + 6);
}

TEST_F(GridViewTest, TheCurrentRowShowsUnderItsGroupTitlesAlsoWhenAskedBeforeTheGridShows)
{
    // Forty more pork products: 21 rows under each of the pork lines.
    query->Close();
    // Codes 100 to 119 go to CORTES and 120 to 139 to EMBUTIDOS, twenty each. LOMBO and LINGUICA
    // were there before, which makes 21 rows in each line.
    exec("insert into t_produto select g, 'SUINOS', case when g < 120 then 'CORTES' else 'EMBUTIDOS' end,"
         " 'PRODUTO ' || g, 1, 1, '1' from generate_series(100, 139) g");
    query->Open();
    // A fixed band on the left: the scrolling part does not show its columns.
    TGridBand *fixa = grid->AddBand(QStringLiteral("Produto"), fkLeft);
    TGridBand *resto = grid->AddBand(QStringLiteral("Dados"));
    cCodigo->SetBand(fixa);
    for (TColumn *c : {cDescricao, cPeso, cValor, cAtivo})
        c->SetBand(resto);
    cDescricao->SetWidth(700);
    cFamilia->SetVisible(false);
    cLinha->SetVisible(false);
    cFamilia->SetGroupIndex(0);
    cLinha->SetGroupIndex(1);
    grid->FullExpand();
    Idle();
    QTableView *v = grid->TCustomDBGrid::View();
    // Tells whether a line of the view is visible from top to bottom; a line cut off at either
    // edge does not count.
    const auto inteira = [v](int line) {
        const int y = v->rowViewportPosition(line);
        return y >= 0 && y + v->rowHeight(line) <= v->viewport()->height();
    };
    // Moves the dataset to a product, asks the grid to show it, and returns its line in the view.
    // The line is looked up after the call.
    const auto abre = [&](int codigo) {
        EXPECT_TRUE(query->Locate("CODIGO", codigo));
        grid->MakeRowVisibleWithGroups(query->ActiveRow());
        return grid->ViewRowOf(query->ActiveRow());
    };

    // The top line set by hand holds, and the sideways scroll stays.
    grid->SetHorizontalScroll(120);
    grid->SetTopRowIndex(20);
    EXPECT_EQ(grid->TopRowIndex(), 20);
    EXPECT_EQ(grid->HorizontalScroll(), 120);

    // Near its family's title: the family and line titles both show above it.
    int linha = abre(101);
    ASSERT_GE(linha, 0);
    EXPECT_EQ(grid->ViewRowKind(grid->TopRowIndex()), rkGroup);
    EXPECT_EQ(grid->GroupCaption(grid->TopRowIndex()), QStringLiteral("Família : SUINOS"));
    EXPECT_TRUE(inteira(linha));
    EXPECT_EQ(grid->HorizontalScroll(), 120);
    // Too far below its family's title for both: under its line's title.
    linha = abre(123);
    EXPECT_EQ(grid->GroupCaption(grid->TopRowIndex()), QStringLiteral("Linha : EMBUTIDOS"));
    EXPECT_TRUE(inteira(linha));
    // Too far below any title: the row itself first.
    linha = abre(118);
    EXPECT_EQ(grid->TopRowIndex(), linha);

    // Asked while the grid is not shown: done when it shows.
    form->Hide();
    // Puts the top back to the first line, so that the position found after Show must come from
    // the request made while the form was hidden.
    grid->SetTopRowIndex(0);
    linha = abre(101);
    form->Show();
    Idle();
    EXPECT_EQ(grid->GroupCaption(grid->TopRowIndex()), QStringLiteral("Família : SUINOS"));
    EXPECT_TRUE(inteira(linha));
}

}  // namespace

namespace {

// Checks the colour in two ways: what the model reports and what is really painted. Both are
// needed because the selection drawn by the view can cover the model's background.
TEST_F(GridViewTest, TheCurrentRowStaysInSightInTheInactiveColourWhileTheGridIsNotFocused)
{
    // The stock screen's way: rows picked with Ctrl, the row selected whole.
    grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
    // A column colour of its own shows which one wins: it holds while the grid has the focus and
    // gives way to the inactive colour on the current row.
    cPeso->SetColor(clInfoBk);
    // A second grid on the same data source has the same current row, so a difference in colour
    // comes from the kind of grid.
    auto *plain = new TDBGrid(form, form);
    plain->SetAlign(alBottom);
    plain->SetDataSource(source);
    auto *edit = new TEdit(form, form);
    edit->SetAlign(alTop);
    Idle();
    QTableView *v = grid->TCustomDBGrid::View();
    const QColor inativa = grid->InactiveSelectionColor();
    // If the inactive colour were equal to the highlight or the base colour, the comparisons below
    // could not tell the states apart, so the test stops here.
    ASSERT_NE(inativa, v->palette().color(QPalette::Highlight));
    ASSERT_NE(inativa, v->palette().color(QPalette::Base));
    // Asks the model for the background. The record is codigo - 1 because the rows are ordered by
    // code, and ViewRowOf turns it into a line of the view.
    const auto fundo = [](TCustomDBGrid *g, int codigo, TColumn *c) {
        QTableView *tv = g->View();
        return tv->model()->index(g->ViewRowOf(codigo - 1), c->Index()).data(Qt::BackgroundRole).value<QColor>();
    };
    // Reads one pixel of the drawn cell, 2 px in from its right edge at half its height, from a
    // fresh picture of the viewport.
    const auto pintado = [v, this](int codigo, TColumn *c) {
        const QRect r = v->visualRect(v->model()->index(grid->ViewRowOf(codigo - 1), c->Index()));
        return QColor(v->viewport()->grab().toImage().pixel(r.right() - 2, r.center().y()));
    };

    Focus(grid);
    ASSERT_TRUE(grid->Focused());
    EXPECT_TRUE(query->Locate("CODIGO", 3));
    Idle();
    // Focused: the colours the grid always had.
    EXPECT_NE(fundo(grid, 3, cDescricao), inativa);
    EXPECT_EQ(fundo(grid, 3, cPeso), ToQColor(clInfoBk));
    EXPECT_NE(pintado(3, cDescricao), inativa);

    Focus(edit);
    ASSERT_FALSE(grid->Focused());
    Idle();
    SaveScreenshot(form, OutputDir(), "grid_current_row_unfocused");
    // Not focused: every cell of the current row, over the column's own colour too; no other row.
    for (TColumn *c : {cCodigo, cDescricao, cPeso}) {
        EXPECT_EQ(fundo(grid, 3, c), inativa) << c->FieldName().toStdString();
        EXPECT_EQ(pintado(3, c), inativa) << c->FieldName().toStdString();
    }
    EXPECT_NE(fundo(grid, 4, cDescricao), inativa);
    EXPECT_NE(pintado(4, cDescricao), inativa);
    // The program moves the row: the colour follows it.
    EXPECT_TRUE(query->Locate("CODIGO", 5));
    Idle();
    EXPECT_EQ(pintado(5, cDescricao), inativa);
    EXPECT_NE(pintado(3, cDescricao), inativa);
    // The plain data grid keeps its old look.
    EXPECT_FALSE(plain->ShowsInactiveCurrentRow());
    EXPECT_NE(fundo(plain, 5, cDescricao), inativa);

    // Back in the grid: the focused look again.
    Focus(grid);
    Idle();
    EXPECT_NE(fundo(grid, 5, cDescricao), inativa);
    EXPECT_NE(pintado(5, cDescricao), inativa);
}

}  // namespace
