// The lookup dialog: the word search with every typed word bound, the title click, ROWID never
// offered, and what Open returns for each ending.
#include "screens_fixture.h"

#include <SqlClausulas.h>
#include <U_PesquisaGlobal.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobalXE.h>

using namespace ui::testing;

namespace {

// Open numbers the columns from 1: CODIGO is 1, NOME 2, CIDADE 3. The ROWID alias gives the dialog
// a column it has to keep out of both the search list and the grid.
const QString Clientes = QStringLiteral(
    "SELECT CODIGO, NOME, CIDADE, CODIGO AS ROWID\nFROM public.t_cliente");

// Runs the tests on the shared dialog in F_PesquisaGlobal5. Each registers a handler that plays
// the user, then calls Open, which returns once the dialog has ended. What the handler sees while
// the query is open is copied to outer variables and checked later.
class Lookup : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ui->app().CreateForm(&F_PesquisaGlobal5);
    }
    // result is the column whose value comes back, field the one preselected for the search and op
    // the preselected operator, all counted from 1. The defaults return CODIGO and search NOME
    // with "Iniciado".
    QVariant open(const QString &sql = Clientes, int result = 1, int field = 2, int op = 1,
                  pgStyle style = pgWordSearch, const QString &order = QString())
    {
        return F_PesquisaGlobal5->Open(sql, result, field, op, style, order);
    }
};

TEST_F(Lookup, OneRowFoundReturnsWithoutAFurtherClick)
{
    QStringList offered;
    bool rowidHidden = false;
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        offered = d.ComboBox1->Items()->ToStringList();
        EXPECT_EQ(d.ComboBox1->Text(), "NOME");
        EXPECT_EQ(d.ComboBox2->Text(), "Iniciado");
        EXPECT_EQ(d.FocusedControl(), d.Word_Search);
        SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "lookup_dialog");
        // Starts true only if the query really has ROWID, so the check cannot pass merely because
        // the column is absent. Any visible grid column of that name then turns it false.
        rowidHidden = d.Query->FindField("ROWID") != nullptr;
        for (TColumn *c : d.DBGrid1->VisibleColumns())
            rowidHidden = rowidHidden && c->FieldName().compare("ROWID", Qt::CaseInsensitive) != 0;
        // Typed in lower case, while the name stored for code 1 is PICANHA BOVINA: this search
        // does not depend on case. Being the only match, it ends the dialog without a click on OK.
        Type(d.Word_Search, "picanha");
        PressKey(d.Word_Search, VK_RETURN);
        EXPECT_TRUE(d.ModalClosed());
    });
    // The code comes back as a floating point value, hence 1.0.
    EXPECT_EQ(open(), QVariant(1.0));
    EXPECT_EQ(offered, QStringList({"CODIGO", "NOME", "CIDADE"}));
    EXPECT_TRUE(rowidHidden);
    EXPECT_FALSE(F_PesquisaGlobal5->Query->Active()) << "closed before returning";
    EXPECT_EQ(ui->messages.Count(), 0);
}

TEST_F(Lookup, TwoRowsStayOnTheFirstAndEscGivesNull)
{
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        // Codes 2 and 3, MAMINHA and MAMINHA ESPECIAL, both begin with the word. With two matches
        // the dialog cannot choose and stays open.
        Type(d.Word_Search, "MAMINHA");
        PressKey(d.Word_Search, VK_RETURN);
        EXPECT_FALSE(d.ModalClosed());
        EXPECT_EQ(d.Query->RecordCount(), 2);
        EXPECT_EQ(d.Query->RecNo(), 1);
        EXPECT_EQ(d.FocusedControl(), d.DBGrid1) << "Enter in the word box goes on to the grid";
        PressKey(&d, VK_ESCAPE);
    });
    // The order field is passed with spaces around it to check that they are trimmed before it is
    // used as a column name.
    EXPECT_TRUE(open(Clientes, 1, 2, 1, pgWordSearch, "  NOME ").isNull());
    // Sorted at start by the trimmed OrderField.
    EXPECT_EQ(F_PesquisaGlobal5->Query->SQL().last(), "ORDER BY \"nome\"");

    // Confirming with Enter in the grid gives the current row's column.
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        Type(d.Word_Search, "MAMINHA");
        PressKey(d.Word_Search, VK_RETURN);
        // Sorted by name, the second row is MAMINHA ESPECIAL. Returning it shows that Enter takes
        // the row under the cursor, not the first one found.
        d.Query->Next();
        PressKey(d.DBGrid1, VK_RETURN);
    });
    EXPECT_EQ(open(Clientes, 2, 2, 1, pgWordSearch, "NOME"), QVariant("MAMINHA ESPECIAL"));
}

TEST_F(Lookup, TypedWordsAreValuesNeverSql)
{
    struct Case {
        const char *word;
        int op;
        int rows;
    };
    const std::vector<Case> cases{
        {"O'BRIEN%", 1, 0},                        // runs, and "%" matches only itself
        {"O'BRIEN", 4, 1},                        // "=" with a quote in the value
        {"x') OR ('1'='1", 3, 0},                  // SQL in the word finds nothing
        {"_ICANHA", 1, 0},                         // "_" is no wildcard either
        {"SAO", 3, 0},                             // searched column is NOME
    };
    for (const Case &c : cases) {
        // Stays -1 if the handler never runs or the query is closed, and neither matches an
        // expected count.
        int rows = -1;
        QString error;
        ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
            // op is counted from 1 as in Open, the combo from 0: op 4 is item 3, "=".
            d.ComboBox2->SetItemIndex(c.op - 1);
            Type(d.Word_Search, QString::fromUtf8(c.word));
            PressKey(&d, VK_F3);
            // Read before the dialog ends, because Open closes the query before it returns. A
            // single match has already closed the dialog by now, yet its row can still be counted.
            rows = d.Query->Active() ? d.Query->RecordCount() : -1;
            if (!d.ModalClosed())
                PressKey(&d, VK_ESCAPE);
        });
        const QVariant result = open();
        EXPECT_EQ(rows, c.rows) << c.word;
        EXPECT_EQ(ui->messages.Count(), 0) << c.word << " " << ui->messages.Texts().join("|").toStdString();
        // Exactly one match gives a value. With none the dialog stays and Esc ends it, so the
        // result is null.
        EXPECT_EQ(result.isNull(), c.rows != 1) << c.word;
    }
    EXPECT_EQ(committed("select count(*) from public.t_cliente"), "5");
}

// A number column compared as a number takes a finite number in the local format: any other
// word, "NaN" and "Infinity" included, gets the same message before the list is touched.
TEST_F(Lookup, ANumberSearchRefusesWhatIsNoFiniteNumber)
{
    struct Case {
        const char *word;
        int rows;   // -1: refused
    };
    // "1e400" is beyond the range of a double, so it is refused like the infinities. "4,0" uses
    // the local decimal comma and means 4; the spaces around 3 are ignored.
    const Case cases[] = {{"abc", -1}, {"Infinity", -1}, {"-Infinity", -1}, {"NaN", -1}, {"inf", -1},
                          {"1e400", -1}, {"4", 1}, {"4,0", 1}, {" 3 ", 1}};
    for (const Case &c : cases) {
        ui->messages.Clear();
        // -2 is neither a row count nor the -1 that marks a refusal, so a handler that never ran
        // fails either branch below.
        int rows = -2;
        ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
            // Together with the CODIGO column, this makes the word compare as a number instead of
            // text.
            d.RadioIdentico->SetChecked(true);
            d.ComboBox1->SetItemIndex(d.ComboBox1->Items()->IndexOf("CODIGO"));
            d.ComboBox2->SetItemIndex(3);   // "="
            Type(d.Word_Search, QString::fromUtf8(c.word));
            PressKey(&d, VK_F3);
            // A dialog that closed itself found exactly one row. Otherwise the count is read from
            // the list still on show.
            rows = d.ModalClosed() ? 1 : d.Query->RecordCount();
            if (!d.ModalClosed())
                PressKey(&d, VK_ESCAPE);
        });
        open();
        if (c.rows < 0) {
            EXPECT_EQ(ui->messages.Texts(), QStringList{"Valor numérico inválido: " + QString::fromUtf8(c.word).trimmed() + "."})
                << c.word;
            // All five rows are still there, so the refusal came before the statement was changed
            // or run again.
            EXPECT_EQ(rows, 5) << c.word << ": the list stays as it was";
        } else {
            EXPECT_EQ(ui->messages.Count(), 0) << c.word << " " << ui->messages.Texts().join("|").toStdString();
            EXPECT_EQ(rows, c.rows) << c.word;
        }
    }
}

TEST_F(Lookup, SearchesReplaceEachOtherAndTitleClickKeepsTheCondition)
{
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        d.RadioIdentico->SetChecked(true);
        d.ComboBox2->SetItemIndex(6);   // ">"
        Type(d.Word_Search, "1");
        PressKey(&d, VK_F3);
        // The first search was on NOME and this one is on CODIGO. If both conditions were kept,
        // the count of WHERE lines below would show it.
        d.ComboBox1->SetItemIndex(d.ComboBox1->Items()->IndexOf("CODIGO"));
        d.Word_Search->Clear();
        Type(d.Word_Search, "2");
        PressKey(&d, VK_F3);
        const QStringList sql = d.Query->SQL();
        int conditions = 0;
        for (const QString &l : sql)
            conditions += l.startsWith("WHERE ") ? 1 : 0;
        EXPECT_EQ(conditions, 1) << sql.join("\n").toStdString();
        EXPECT_EQ(d.Query->RecordCount(), 3);   // codes 3, 4, 5
        // Codes 3, 4 and 5 sorted by name begin with ALCATRA, code 4. The count staying at 3 shows
        // that the sort kept the condition.
        ClickTitle(d.DBGrid1, d.DBGrid1->ColumnByFieldName("NOME")->Index());
        EXPECT_EQ(d.Query->RecordCount(), 3);
        EXPECT_EQ(d.Query->FieldByName("NOME")->AsString(), "ALCATRA");
        EXPECT_EQ(d.Query->SQL().last(), "ORDER BY \"nome\"");
        // Letters against a number column: the search fails, the error shows, the dialog stays.
        d.ComboBox2->SetItemIndex(4);   // "<"
        d.Word_Search->Clear();
        Type(d.Word_Search, "abc");
        PressKey(&d, VK_F3);
        EXPECT_EQ(ui->messages.Count(), 1);
        EXPECT_FALSE(d.ModalClosed());
        // A double click confirms a row again after a good search.
        d.ComboBox2->SetItemIndex(3);   // "="
        d.Word_Search->Clear();
        // Code 4 is a single match, so F3 itself ends the dialog and Open returns column 2 of that
        // row, ALCATRA. It also shows that searching still works after the failed one.
        Type(d.Word_Search, "4");
        PressKey(&d, VK_F3);
    });
    EXPECT_EQ(open(Clientes, 2), QVariant("ALCATRA"));
}

TEST_F(Lookup, SingleStyleShowsOnlyTheListAndDoubleClickConfirms)
{
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        // This style has no search: its panel, button and menu entry are off, and the focus starts
        // in the grid instead of the word box.
        EXPECT_FALSE(d.Panel1->Visible());
        EXPECT_FALSE(d.B_Localiza->Visible());
        EXPECT_FALSE(d.Pesquisar1->Enabled());
        EXPECT_EQ(d.FocusedControl(), d.DBGrid1);
        // The row index counts from 0, so 1 is the second row by CODIGO: code 2, whose third
        // column is CAMPINAS.
        DoubleClickCell(d.DBGrid1, 1, 0);
    });
    EXPECT_EQ(open(Clientes, 3, 1, 1, pgSingle, "CODIGO"), QVariant("CAMPINAS"));

    // A statement the database refuses fails Open before the dialog shows.
    EXPECT_THROW(open("SELECT NADA FROM public.t_cliente"), EDatabaseError);
    // Only the first Open ran a dialog; the refused statement added none.
    EXPECT_TRUE(ui->modals.Runs().size() == 1);
}

TEST_F(Lookup, OlderDialogsAndTheConnectionTwinAreCreatedAndFreed)
{
    ui->app().CreateForm(&F_PesquisaGlobal);
    ui->app().CreateForm(&F_PesquisaGlobal2);
    ui->app().CreateForm(&F_PesquisaGlobalXE);
    // Stops the test here if a form is missing, because the pointers are used below without
    // further checks.
    ASSERT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobalXE);
    // The twin on a connection of its own.
    TDatabase own;
    own.SetDatabaseName("DBXConnection");
    // The lookup works through this database object, so it gets its handle before Open. It is a
    // local of the test and outlives the form, which is freed further down.
    own.AdoptHandle(conn);
    ui->modals.Expect<TF_PesquisaGlobalXE>([&](TF_PesquisaGlobalXE &d) {
        Type(d.Word_Search, "ALC");
        PressKey(d.Word_Search, VK_RETURN);
    });
    EXPECT_EQ(F_PesquisaGlobalXE->Open(Clientes, 1, 2, 1, pgWordSearch, QString()), QVariant(4.0));
    F_PesquisaGlobal->Free();
    F_PesquisaGlobal2->Free();
    F_PesquisaGlobalXE->Free();
    // Freeing a form also clears its global pointer, so later code can tell that it is gone.
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobalXE, nullptr);
}

TEST_F(Lookup, QuotedMixedCaseAliasesSearchAndSortAndAFailureKeepsTheList)
{
    // The dialog lists these aliases in capitals, but the server only knows a quoted name in its
    // exact case. Sorting therefore has to write "Código" although the field is found as CÓDIGO.
    const QString sql = QStringLiteral(
        "SELECT CODIGO \"Código\", NOME \"Razão Social\", CIDADE \"Nome Fantasia\" FROM public.t_cliente");
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        EXPECT_EQ(d.ComboBox1->Text(), "RAZÃO SOCIAL");
        Type(d.Word_Search, "mami");
        PressKey(d.Word_Search, VK_RETURN);
        EXPECT_EQ(d.Query->RecordCount(), 2);
        ClickTitle(d.DBGrid1, d.DBGrid1->ColumnByFieldName("CÓDIGO")->Index());
        EXPECT_EQ(d.Query->SQL().last(), "ORDER BY \"Código\"");
        EXPECT_EQ(d.Query->RecordCount(), 2) << "the condition stays";
        // Of the two matches, code 2 sorts first by Código, and that is MAMINHA.
        EXPECT_EQ(d.Query->FieldByName("RAZÃO SOCIAL")->AsString(), "MAMINHA");
        d.ComboBox1->SetItemIndex(d.ComboBox1->Items()->IndexOf("NOME FANTASIA"));
        d.ComboBox2->SetItemIndex(2);   // "Contendo"
        d.Word_Search->Clear();
        // The city column holds the word for codes 1 and 3, so the earlier search on names is
        // replaced. By Razão Social, MAMINHA ESPECIAL then comes before PICANHA BOVINA.
        Type(d.Word_Search, "sao");
        PressKey(&d, VK_F3);
        EXPECT_EQ(d.Query->RecordCount(), 2);
        ClickTitle(d.DBGrid1, d.DBGrid1->ColumnByFieldName("RAZÃO SOCIAL")->Index());
        EXPECT_EQ(d.Query->FieldByName("RAZÃO SOCIAL")->AsString(), "MAMINHA ESPECIAL");
        EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();

        // A search the server refuses shows its error and leaves the last list open, so the next
        // sort and search still work.
        d.ComboBox1->SetItemIndex(d.ComboBox1->Items()->IndexOf("CÓDIGO"));
        d.ComboBox2->SetItemIndex(4);   // "<"
        d.RadioIdentico->SetChecked(true);
        d.Word_Search->Clear();
        Type(d.Word_Search, "abc");
        PressKey(&d, VK_F3);
        EXPECT_EQ(ui->messages.Count(), 1);
        // Inside the handler a failed ASSERT only leaves the lambda; it keeps the lines below from
        // reading a closed query.
        ASSERT_TRUE(d.Query->Active());
        EXPECT_EQ(d.Query->RecordCount(), 2);
        // The list is still that of the "sao" search, codes 1 and 3, so sorting it by Código puts
        // PICANHA BOVINA first.
        ClickTitle(d.DBGrid1, d.DBGrid1->ColumnByFieldName("CÓDIGO")->Index());
        EXPECT_EQ(d.Query->FieldByName("RAZÃO SOCIAL")->AsString(), "PICANHA BOVINA");
        d.ComboBox2->SetItemIndex(3);   // "="
        d.Word_Search->Clear();
        // One match, so this ends the dialog. Code 3 gives the MAMINHA ESPECIAL that Open returns.
        Type(d.Word_Search, "3");
        PressKey(&d, VK_F3);
    });
    EXPECT_EQ(open(sql, 2), QVariant("MAMINHA ESPECIAL"));
    EXPECT_EQ(ui->messages.Count(), 1);
}

}   // namespace

namespace {

TEST_F(Lookup, CallersValuesAreBoundNeverPastedIntoTheStatement)
{
    // The doubled quotes are how an SQL literal writes one quote: the names stored begin with
    // D'OESTE. Code 8 differs from 6 and 7 in its city, which the first statement filters on.
    superExec("insert into public.t_cliente (codigo, nome, cidade) values"
              " (6, 'D''OESTE 100%', 'CHAPECO'), (7, 'D''OESTE 1000', 'CHAPECO'),"
              " (8, 'D''OESTE 100% NORTE', 'XANXERE')");
    TParams params;
    params.CreateParam(ftString, QStringLiteral("CIDADE"))->SetAsString(QStringLiteral("CHAPECO"));
    params.CreateParam(ftString, QStringLiteral("NOME"))->SetAsString(QStringLiteral("D'OESTE 100%"));
    int rows = -1, afterSearch = -1;
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        rows = d.Query->RecordCount();
        // A search in the dialog rebuilds the statement: the caller's values stay bound.
        Type(d.Word_Search, "D'OESTE");
        // Both names begin with the word, so two rows remain and the dialog waits for OK, which
        // takes the current row, code 6. A count other than 2 would mean the rebuilt statement had
        // lost the caller's values.
        PressKey(d.Word_Search, VK_RETURN);
        afterSearch = d.Query->RecordCount();
        Click(d.B_OK);
    });
    // The pattern becomes D'OESTE 100%%. Its percent signs act as wildcards here, which is why 7,
    // D'OESTE 1000, matches as well as 6.
    const QVariant chosen = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT CODIGO, NOME FROM public.t_cliente\n"
                       "WHERE CIDADE = :CIDADE AND NOME LIKE :NOME || '%'"),
        params, 1, 2, 1, pgWordSearch, QString());
    // The quote travels as a value (pasted, it would end the literal); under LIKE the
    // statement's own pattern rules apply to it: 6 and 7 of CHAPECO.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(afterSearch, 2);
    EXPECT_EQ(chosen, QVariant(6.0));

    // An equality finds the word with its quote and percent sign exactly.
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        rows = d.Query->RecordCount();
        Click(d.B_OK);
    });
    // The same parameter object is used again with new values, which the next Open must take
    // instead of those of the first call.
    params.ParamByName(QStringLiteral("CIDADE"))->SetAsString(QStringLiteral("XANXERE"));
    params.ParamByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("D'OESTE 100% NORTE"));
    EXPECT_EQ(F_PesquisaGlobal5->Open(QStringLiteral("SELECT CODIGO, NOME FROM public.t_cliente\n"
                                                     "WHERE CIDADE = :CIDADE AND NOME = :NOME"),
                                      params, 1, 2, 1, pgWordSearch, QString()),
              QVariant(8.0));
    EXPECT_EQ(rows, 1);
    // The next plain Open carries none of those values.
    ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
        rows = d.Query->RecordCount();
        Click(d.B_Cancela);
    });
    EXPECT_TRUE(F_PesquisaGlobal5->Open(Clientes, 1, 2, 1, pgWordSearch, QString()).isNull());
    // The five original rows and the three inserted above: no condition from the earlier calls is
    // left.
    EXPECT_EQ(rows, 8);
}

}  // namespace
