// The browse base on a table of the test's own: rights, tool bar states, title-click sorting,
// keys and the grid listing of Imprime.
#include "screens_fixture.h"

#include <SqlClausulas.h>
#include <U_Preview.h>

using namespace ui::testing;

namespace {

// Walks the whole data set in its current order and goes back to the first row, so the caller's
// cursor position is lost. An empty set gives an empty list.
QStringList column(TDataSet *ds, const char *field)
{
    QStringList values;
    ds->First();
    while (!ds->Eof()) {
        values << ds->FieldByName(QString::fromLatin1(field))->AsString();
        ds->Next();
    }
    ds->First();
    return values;
}

// Compares only the beginning of each line, so "ORDER BY " counts a sort line whatever column it
// names.
int countLines(const QStringList &lines, const QString &text)
{
    int n = 0;
    for (const QString &l : lines)
        n += l.startsWith(text) ? 1 : 0;
    return n;
}

class EntryGrid : public ScreensTest {
protected:
    // The caller owns the form and frees it. Idle lets pending events run, so the checks see the
    // screen after its show has settled.
    TF_TesteLista *show()
    {
        auto *f = TComponent::Create<TF_TesteLista>(&ui->app());
        f->Show();
        Idle();
        return f;
    }
    struct State {
        // The order of these fields matters: state() and the case table fill them by position, the
        // four buttons first and then the four menu items in the same sequence.
        bool novo, altera, exclui, print, novo1, altera1, exclui1, imprime1;
        bool operator==(const State &) const = default;
    };
    static State state(TF_TesteLista *f)
    {
        return {f->B_Novo->Enabled(),  f->B_Altera->Enabled(), f->B_Exclui->Enabled(),
                f->B_Print->Enabled(), f->Novo1->Enabled(),    f->Altera1->Enabled(),
                f->Exclui1->Enabled(), f->Imprime1->Enabled()};
    }
};

TEST_F(EntryGrid, RightsAndRowsSetTheToolBar)
{
    struct Case {
        const char *what;
        std::string rights;   // session settings
        int limit;            // rows below this code
        State expected;
    };
    // The settings stay in the session from one case to the next. The last case sets no_update
    // alone and relies on the '0' for insert and delete left by the case before it. An empty
    // setting stands for a null right.
    const std::vector<Case> cases{
        {"all allowed", "set mirvo.no_insert = '0'; set mirvo.no_delete = '0'", 1000,
         {true, true, true, true, true, true, true, true}},
        {"no insert", "set mirvo.no_insert = '1'; set mirvo.no_delete = '0'", 1000,
         {false, true, true, true, false, true, true, true}},
        {"no delete with rows", "set mirvo.no_insert = '0'; set mirvo.no_delete = '1'", 1000,
         {true, true, false, true, true, true, false, true}},
        {"null rights allow", "set mirvo.no_insert = ''; set mirvo.no_delete = ''", 1000,
         {true, true, true, true, true, true, true, true}},
        {"empty result", "set mirvo.no_insert = '0'; set mirvo.no_delete = '0'", 0,
         {true, false, false, false, true, false, false, false}},
        {"no update changes nothing here", "set mirvo.no_update = '1'", 1000,
         {true, true, true, true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        exec(c.rights);
        auto *f = TComponent::Create<TF_TesteLista>(&ui->app());
        // The limit has to be in place before Show, which brings up the rows: 1000 lets all five
        // through and 0 none, which is what the count below expects.
        f->MainTable->ParamByName("LIMITE")->SetAsInteger(c.limit);
        f->Show();
        Idle();
        EXPECT_EQ(state(f), c.expected) << c.what;
        EXPECT_EQ(f->MainTable->RecordCount(), c.limit ? 5 : 0) << c.what;
        f->Close();
        f->Free();
    }
    // The rights come from the database: a raising rights function fails the show.
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join("|").toStdString();
}

TEST_F(EntryGrid, TitleClickSortsOnceAndKeepsOneOrderByLine)
{
    TF_TesteLista *f = show();
    // The rows start in code order, so the name order seen after the clicks must come from the
    // sort.
    EXPECT_EQ(column(f->MainTable, "CODIGO"), QStringList({"1", "2", "3", "4", "5"}));
    const int nome = f->DBGrid1->ColumnByFieldName("NOME")->Index();
    ClickTitle(f->DBGrid1, nome);
    // Clicking the same title again must replace the sort line and not add another; the counts
    // below would show 2 if it were added.
    ClickTitle(f->DBGrid1, nome);
    const QStringList sql = f->MainTable->SQL();
    EXPECT_EQ(countLines(sql, SqlClausulas::MarcaWhere), 1) << sql.join("\n").toStdString();
    EXPECT_EQ(countLines(sql, SqlClausulas::MarcaOrderBy), 1);
    EXPECT_EQ(countLines(sql, "ORDER BY "), 1);
    EXPECT_EQ(sql.last(), "ORDER BY \"nome\"");
    EXPECT_TRUE(f->MainTable->Active());
    EXPECT_EQ(column(f->MainTable, "NOME"),
              QStringList({"ALCATRA", "MAMINHA", "MAMINHA ESPECIAL", "O'BRIEN", "PICANHA BOVINA"}));
    // The query's own parameter kept its value through the rewrite.
    EXPECT_EQ(f->MainTable->ParamByName("LIMITE")->AsInteger(), 1000);
    f->Free();
}

TEST_F(EntryGrid, KeysClickTheToolBarAndEnterWalksTheGridColumns)
{
    TF_TesteLista *f = show();
    int altera = 0, exclui = 0;
    // Counting handlers take the place of the real edit and delete, so the keys can be checked
    // without opening anything. The handler of New is left as it is, and Ins further down does
    // open the editor.
    f->B_Altera->OnClick = [&](TObject *) { ++altera; };
    f->B_Exclui->OnClick = [&](TObject *) { ++exclui; };
    Focus(f->DBGrid1);
    PressKey(f->DBGrid1, VK_RETURN, ssAlt);
    PressKey(f->DBGrid1, VK_DELETE, ssCtrl);
    EXPECT_EQ(altera, 1);
    EXPECT_EQ(exclui, 1);

    // Enter on the last column of the grid selects the first one.
    const int last = f->DBGrid1->ColumnCount() - 1;
    f->DBGrid1->SetSelectedIndex(last);
    // With key preview on, the form sees Enter before the grid does and can move the selected
    // column while the focus stays on the grid.
    f->SetKeyPreview(true);
    PressKey(f->DBGrid1, VK_RETURN);
    EXPECT_EQ(f->DBGrid1->SelectedIndex(), 0);
    EXPECT_EQ(f->FocusedControl(), f->DBGrid1);

    // Ins runs New (the editor, here closed at once), Alt+F4 closes the screen.
    ui->modals.Expect<TF_TesteDetalhe>([](TF_TesteDetalhe &d) { PressKey(&d, VK_ESCAPE); });
    // The script that closes the editor is registered first, because the key press does not return
    // until the editor's modal run is over.
    PressKey(f->DBGrid1, VK_INSERT);
    EXPECT_EQ(ui->modals.Runs(), QStringList({"TF_TesteDetalhe"}));
    PressKey(f->DBGrid1, VK_F4, ssAlt);
    EXPECT_FALSE(f->Visible());
    f->Free();
}

TEST_F(EntryGrid, ImprimeListsTheGridUnderTheScreensTitle)
{
    TF_TesteLista *f = show();
    QString title;
    int pages = 0;
    bool rowShown = false;
    // The document is read while the preview is open and the findings are copied to locals, so
    // they can be checked after the preview has closed.
    ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
        const TReportDocument doc = p.ppViewer1->document();
        pages = doc.pageCount();
        // The page count is tested first, so an empty document fails the checks below instead of
        // reading a page that isn't there.
        if (pages > 0 && doc.pages[0].findText("Listagem Clientes"))
            title = "Listagem Clientes";
        rowShown = pages > 0 && doc.pages[0].findText("PICANHA BOVINA");
        PressKey(&p, VK_ESCAPE);
    });
    // The shortcut goes to the grid if it can take the focus and to the form otherwise. The cast
    // gives both branches of the conditional a common type.
    PressKey(f->DBGrid1->CanFocus() ? static_cast<TWinControl *>(f->DBGrid1) : f, 'P', ssCtrl);
    EXPECT_EQ(ui->modals.Runs(), QStringList({"TF_Preview"}));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "Listagem Clientes");
    EXPECT_TRUE(rowShown);
    f->Free();
}

}   // namespace
