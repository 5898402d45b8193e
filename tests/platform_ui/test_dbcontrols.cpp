// Data-aware controls and grids on real datasets of the test database, driven as a user would.
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace ui::testing;

namespace {

// An order screen in the style of the module's editors: a cached-updates query edited through
// data-aware controls, a company lookup, a grid with a footer.
class TF_PedidoTeste : public TForm {
public:
    // Builds the whole screen in code, with the form as owner of the components, so freeing the
    // form frees them. Panel1 is made before the controls placed on it. The queries stay closed
    // here; OpenScreen opens them once the controls are connected.
    explicit TF_PedidoTeste(TComponent *owner) : TForm(owner)
    {
        SetCaption(QStringLiteral("Pedido de Venda"));
        resize(640, 420);
        // With key preview the form sees a key before the focused control does, which lets
        // FormKeyPress turn Enter into a move to the next control.
        SetKeyPreview(true);
        OnKeyPress = Handler(&TF_PedidoTeste::FormKeyPress);

        Q_Pedido = new TQuery(this);
        Q_Pedido->SetDatabaseName(QStringLiteral("Data_Base"));
        Q_Pedido->SetSQLText(QStringLiteral(
            "select id, cliente, valor, tipo, frete, empresa, marca from t_pedido order by id"));
        UPD_Pedido = new TUpdateSQL(this);
        // The two strings are lines of one statement. OLD_ID finds the row by the key as it was
        // read.
        UPD_Pedido->SetModifySQL({"update t_pedido set cliente = :CLIENTE, valor = :VALOR, tipo = :TIPO,",
                                  " frete = :FRETE, empresa = :EMPRESA, marca = :MARCA where id = :OLD_ID"});
        // With cached updates Post keeps the change in the query; the table sees it when
        // ApplyUpdates runs the statement above.
        Q_Pedido->SetCachedUpdates(true);
        Q_Pedido->SetUpdateObject(UPD_Pedido);
        DS_Pedido = new TDataSource(this);
        DS_Pedido->SetDataSet(Q_Pedido);

        // The list of companies comes from a query of its own, so choosing from it does not move
        // the order being edited.
        Q_Empresa = new TQuery(this);
        Q_Empresa->SetDatabaseName(QStringLiteral("Data_Base"));
        Q_Empresa->SetSQLText(QStringLiteral("select codigo, nome from t_empresa order by codigo"));
        DS_Empresa = new TDataSource(this);
        DS_Empresa->SetDataSet(Q_Empresa);

        Panel1 = new TPanel(this);
        Panel1->SetName(QStringLiteral("Panel1"));
        Panel1->SetAlign(alTop);
        Panel1->SetHeight(150);
        Panel1->SetCaption(QString());

        auto label = [&](const QString &text, int x, int y) {
            auto *l = new TLabel(this, Panel1);
            l->SetCaption(text);
            l->SetLeft(x);
            l->SetTop(y);
        };
        label(QStringLiteral("Cliente"), 8, 8);
        DBEdit1 = new TDBEdit(this, Panel1);
        DBEdit1->SetName(QStringLiteral("DBEdit1"));
        DBEdit1->SetBounds(8, 24, 200, 21);
        DBEdit1->SetDataSource(DS_Pedido);
        DBEdit1->SetDataField(QStringLiteral("CLIENTE"));
        DBEdit1->OnExit = Handler(&TF_PedidoTeste::DBEdit1Exit);
        label(QStringLiteral("Valor"), 216, 8);
        DBEdit2 = new TDBEdit(this, Panel1);
        DBEdit2->SetName(QStringLiteral("DBEdit2"));
        DBEdit2->SetBounds(216, 24, 100, 21);
        DBEdit2->SetDataSource(DS_Pedido);
        DBEdit2->SetDataField(QStringLiteral("VALOR"));
        DBText1 = new TDBText(this, Panel1);
        DBText1->SetName(QStringLiteral("DBText1"));
        DBText1->SetBounds(330, 24, 120, 17);
        DBText1->SetDataSource(DS_Pedido);
        DBText1->SetDataField(QStringLiteral("ID"));
        label(QStringLiteral("Empresa"), 8, 52);
        ComboEmpresa = new TDBLookupComboBox(this, Panel1);
        ComboEmpresa->SetName(QStringLiteral("ComboEmpresa"));
        ComboEmpresa->SetBounds(8, 68, 200, 21);
        ComboEmpresa->SetDataSource(DS_Pedido);
        ComboEmpresa->SetDataField(QStringLiteral("EMPRESA"));
        // The lookup joins two sources: EMPRESA of the order is matched with CODIGO in the list,
        // and NOME of the row found is shown. Order 10 holds company 1 and so reads FRIGORIFICO
        // UM.
        ComboEmpresa->SetListSource(DS_Empresa);
        ComboEmpresa->SetKeyField(QStringLiteral("CODIGO"));
        ComboEmpresa->SetListField(QStringLiteral("NOME"));
        ComboEmpresa->SetDropDownRows(5);
        cxDBCheckBox1 = new TDBCheckBox(this, Panel1);
        cxDBCheckBox1->SetName(QStringLiteral("cxDBCheckBox1"));
        cxDBCheckBox1->SetCaption(QStringLiteral("Cobrar Frete do Cliente"));
        cxDBCheckBox1->SetBounds(216, 68, 180, 17);
        cxDBCheckBox1->SetDataSource(DS_Pedido);
        cxDBCheckBox1->SetDataField(QStringLiteral("FRETE"));
        cxDBCheckBox1->SetValueChecked(QStringLiteral("1"));
        cxDBCheckBox1->SetValueUnchecked(QStringLiteral("0"));
        rgTipo = new TDBRadioGroup(this, Panel1);
        rgTipo->SetName(QStringLiteral("rgTipo"));
        rgTipo->SetCaption(QStringLiteral("Tipo"));
        rgTipo->SetBounds(420, 8, 200, 80);
        rgTipo->Items()->Add(QStringLiteral("Unidade"));
        rgTipo->Items()->Add(QStringLiteral("Quilos"));
        // Items and values pair up by position: choosing the second item, Quilos, writes P to the
        // field. Adding to one list without the other would break the pairing.
        rgTipo->Values()->Add(QStringLiteral("U"));
        rgTipo->Values()->Add(QStringLiteral("P"));
        rgTipo->SetDataSource(DS_Pedido);
        rgTipo->SetDataField(QStringLiteral("TIPO"));
        B_OK = new TButton(this, Panel1);
        B_OK->SetName(QStringLiteral("B_OK"));
        B_OK->SetCaption(QStringLiteral("&OK"));
        // A click on this button ends ShowModal with mrOk; no click handler is needed.
        B_OK->SetModalResult(mrOk);
        B_OK->SetBounds(8, 110, 75, 25);

        Grid = new TDBGrid(this);
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetAlign(alClient);
        Grid->SetDataSource(DS_Pedido);
        // The tests address columns by the order of these calls: ID is 0, CLIENTE 1, VALOR 2 and
        // MARCA 3.
        colId = Grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Nº Pedido"), 70);
        colCliente = Grid->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 180);
        colValor = Grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 120);
        colValor->SetDisplayFormat(QStringLiteral(",0.00"));
        colMarca = Grid->AddColumn(QStringLiteral("MARCA"), QStringLiteral("Imprime"), 60);
        colMarca->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
        Grid->SetShowFooter(true);
        // Footer items are numbered in the order they are added, so the count is item 0. They
        // carry masks of their own, apart from those of the columns.
        Grid->AddFooterItem(colId, skCount, QStringLiteral("Total:,0"));
        Grid->AddFooterItem(colValor, skSum, QStringLiteral(",0.00"));
    }

    // The key arrives by reference, so EnterAsTab can change what the focused control gets to see.
    virtual void FormKeyPress(TObject *, QChar &Key) { EnterAsTab(Key); }
    virtual void DBEdit1Exit(TObject *)
    {
        // Records what the field holds at the moment of the exit, which shows whether the edit's
        // text had been written by then.
        exitSaw << Q_Pedido->FieldByName(QStringLiteral("CLIENTE"))->AsString();
    }

    TQuery *Q_Pedido, *Q_Empresa;
    TUpdateSQL *UPD_Pedido;
    TDataSource *DS_Pedido, *DS_Empresa;
    TPanel *Panel1;
    TDBEdit *DBEdit1, *DBEdit2;
    TDBText *DBText1;
    TDBLookupComboBox *ComboEmpresa;
    TDBCheckBox *cxDBCheckBox1;
    TDBRadioGroup *rgTipo;
    TButton *B_OK;
    TDBGrid *Grid;
    TColumn *colId, *colCliente, *colValor, *colMarca;
    QStringList exitSaw;
};

// Fixture for the tests on the order screen: it creates the tables, adopts the connection as the
// screens' database and starts the application environment. The tests open the screen through
// OpenScreen and free it themselves, before TearDown takes the environment and the database away.
class DbControlsTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The texts expected below use a decimal comma and a point between thousands, so leftovers
        // from a test that changed the format settings must go first.
        ResetFormatSettings();
        // The three orders cover a value with thousands, a whole number and a negative one; the
        // last also has nulls in the fields behind the radio group, the check box and the lookup.
        superExec("create table public.t_pedido (id numeric(10) primary key, cliente varchar(40),"
                  " valor numeric(12,2), tipo char(1), frete numeric(1), empresa numeric(5),"
                  " marca numeric(1));"
                  " create table public.t_empresa (codigo numeric(5) primary key, nome varchar(40));"
                  " grant all on public.t_pedido, public.t_empresa to public;"
                  " insert into public.t_empresa values (1, 'FRIGORIFICO UM'), (2, 'FRIGORIFICO DOIS');"
                  " insert into public.t_pedido values"
                  " (10, 'ACME CARNES', 1234567.5, 'U', 1, 1, 0),"
                  " (11, 'BOI GORDO', 2.0, 'P', 0, 2, 1),"
                  " (12, 'CASA DO CHURRASCO', -1.5, null, null, null, 0)");
        database = erptest::adoptDataBase(conn);
        ui = std::make_unique<Environment>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the application is gone before the database
        // its screens use.
        ui.reset();
        database.reset();
        DbTest::TearDown();
    }

    // Returns the screen with both queries open but not yet shown, because the modal test has to
    // show it through ShowModal. The companies are opened first, so the lookup has its list when
    // the first order arrives. The caller frees the form.
    TF_PedidoTeste *OpenScreen()
    {
        auto *f = TComponent::Create<TF_PedidoTeste>(&ui->app());
        f->Q_Empresa->Open();
        f->Q_Pedido->Open();
        return f;
    }

    std::unique_ptr<TDatabase> database;
    std::unique_ptr<Environment> ui;
};

TEST_F(DbControlsTest, TypingEditsAndLeavingWritesTheFieldBeforeTheExitHandler)
{
    TF_PedidoTeste *f = OpenScreen();
    f->Show();
    EXPECT_EQ(f->DBEdit1->Text(), QStringLiteral("ACME CARNES"));
    EXPECT_EQ(f->DBText1->Caption(), QStringLiteral("10"));
    EXPECT_EQ(f->Q_Pedido->State(), dsBrowse);
    Focus(f->DBEdit1);
    // Selecting the old text first makes the typed text replace it instead of adding to it.
    f->DBEdit1->SelectAll();
    Type(f->DBEdit1, QStringLiteral("ZEBU"));
    // The first key already puts the dataset in edit state, yet the field keeps its old value
    // until the control is left.
    EXPECT_EQ(f->Q_Pedido->State(), dsEdit);
    EXPECT_EQ(f->Q_Pedido->FieldByName("CLIENTE")->AsString(), QStringLiteral("ACME CARNES"));
    PressKey(f->DBEdit1, VK_RETURN);   // Enter moves on: the exit writes the field first
    EXPECT_EQ(f->FocusedControl(), f->DBEdit2);
    EXPECT_EQ(f->exitSaw, QStringList({"ZEBU"}));
    EXPECT_EQ(f->Q_Pedido->FieldByName("CLIENTE")->AsString(), QStringLiteral("ZEBU"));

    // Esc gives the field's value back; a number the field cannot take keeps the focus.
    Type(f->DBEdit2, QStringLiteral("12"));
    PressKey(f->DBEdit2, VK_ESCAPE);
    // The edit shows the plain number with a decimal comma; the thousands points belong to the
    // mask of the grid column.
    EXPECT_EQ(f->DBEdit2->Text(), QStringLiteral("1234567,5"));
    f->DBEdit2->SelectAll();
    // Two commas make no number, so leaving the control must fail: the focus stays, one error
    // message appears and the field keeps 1234567.5.
    Type(f->DBEdit2, QStringLiteral("1,2,3"));
    Focus(f->DBEdit1);
    EXPECT_EQ(f->FocusedControl(), f->DBEdit2);
    // An assertion that stops the test, since the lines after it read the last message.
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_DOUBLE_EQ(f->Q_Pedido->FieldByName("VALOR")->AsFloat(), 1234567.5);
    f->DBEdit2->SelectAll();
    // Once the text is a number again, the same move of the focus goes through and writes the
    // field.
    Type(f->DBEdit2, QStringLiteral("99,5"));
    Focus(f->DBEdit1);
    EXPECT_DOUBLE_EQ(f->Q_Pedido->FieldByName("VALOR")->AsFloat(), 99.5);
    EXPECT_EQ(f->DBEdit2->Text(), QStringLiteral("99,5"));
    f->Free();
}

TEST_F(DbControlsTest, ReadOnlyFieldOrDatasetRefusesTyping)
{
    TF_PedidoTeste *f = OpenScreen();
    f->Show();
    f->Q_Pedido->FieldByName("CLIENTE")->SetReadOnly(true);
    Type(f->DBEdit1, QStringLiteral("X"));
    EXPECT_EQ(f->DBEdit1->Text(), QStringLiteral("ACME CARNES"));
    EXPECT_EQ(f->Q_Pedido->State(), dsBrowse);
    // The field is opened again before the control is locked, so that the next refusal can come
    // from the control alone.
    f->Q_Pedido->FieldByName("CLIENTE")->SetReadOnly(false);
    f->DBEdit1->SetReadOnly(true);   // the control's own read-only
    Type(f->DBEdit1, QStringLiteral("X"));
    EXPECT_EQ(f->Q_Pedido->State(), dsBrowse);
    f->DBEdit1->SetReadOnly(false);

    // A query without update object or cache cannot be modified.
    auto *ro = new TQuery(f);
    ro->SetDatabaseName(QStringLiteral("Data_Base"));
    ro->SetSQLText(QStringLiteral("select id, cliente from t_pedido order by id"));
    auto *ds = new TDataSource(f);
    ds->SetDataSet(ro);
    auto *edit = new TDBEdit(f, f->Panel1);
    edit->SetBounds(330, 60, 80, 21);
    edit->SetDataSource(ds);
    edit->SetDataField(QStringLiteral("CLIENTE"));
    ro->Open();
    Type(edit, QStringLiteral("Y"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ACME CARNES"));
    // The dataset stays in browse state: the key is refused before an edit begins, not undone
    // afterwards.
    EXPECT_EQ(ro->State(), dsBrowse);
    f->Free();
}

TEST_F(DbControlsTest, CheckBoxRadioGroupAndLookupWriteTheirValues)
{
    TF_PedidoTeste *f = OpenScreen();
    f->Show();
    // These three come from order 10: freight 1 ticks the box, type U is item 0 and company 1
    // gives the name.
    EXPECT_TRUE(f->cxDBCheckBox1->Checked());
    EXPECT_EQ(f->rgTipo->ItemIndex(), 0);
    EXPECT_EQ(f->ComboEmpresa->Text(), QStringLiteral("FRIGORIFICO UM"));
    int clicks = 0;
    f->cxDBCheckBox1->OnClick = [&](TObject *) {
        ++clicks;
        // The field must hold the new value before the handler runs. The counter after the click
        // proves that this check was reached.
        EXPECT_EQ(f->Q_Pedido->FieldByName("FRETE")->AsString(), QStringLiteral("0"));
    };
    Click(f->cxDBCheckBox1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f->cxDBCheckBox1->Checked());
    SelectItem(f->rgTipo, 1);
    EXPECT_EQ(f->Q_Pedido->FieldByName("TIPO")->AsString(), QStringLiteral("P"));
    // Item 1 is the second company by code, so the field receives the key 2 and not the position.
    SelectItem(f->ComboEmpresa, 1);
    EXPECT_EQ(f->Q_Pedido->FieldByName("EMPRESA")->AsInteger(), 2);
    // Post puts the row in the cache, ApplyUpdates sends it to the table and CommitUpdates clears
    // the applied changes from the cache.
    f->Q_Pedido->Post();
    f->Q_Pedido->ApplyUpdates();
    f->Q_Pedido->CommitUpdates();
    // Reading the table itself shows that the three values arrived: freight 0, type P and company
    // 2, joined to 0P2.
    EXPECT_EQ(scalar("select frete || tipo || empresa from t_pedido where id = 10"), "0P2");

    // The third row: nulls show an unchecked box, no item, no company.
    ClickCell(f->Grid, 2, 0);
    EXPECT_FALSE(f->cxDBCheckBox1->Checked());
    EXPECT_EQ(f->rgTipo->ItemIndex(), -1);
    EXPECT_EQ(f->ComboEmpresa->ItemIndex(), -1);
    EXPECT_EQ(f->DBEdit1->Text(), QStringLiteral("CASA DO CHURRASCO"));
    f->Free();
}

TEST_F(DbControlsTest, ModalScreenScriptTypesIntoFieldsAndClosesWithOk)
{
    TF_PedidoTeste *f = OpenScreen();
    bool shown = false;
    // The script is registered beforehand because ShowModal does not return until the screen
    // closes. It runs while the screen is open, and its click on B_OK is what ends the call.
    ui->modals.Expect<TF_PedidoTeste>([&](TF_PedidoTeste &s) {
        shown = s.Active();
        s.DBEdit1->SelectAll();
        Type(s.DBEdit1, QStringLiteral("NOVO CLIENTE"));
        Click(s.B_OK);   // takes the focus: the edit's text goes to the field first
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // Set inside the script, so this also fails if the script did not run.
    EXPECT_TRUE(shown);
    EXPECT_EQ(f->Q_Pedido->FieldByName("CLIENTE")->AsString(), QStringLiteral("NOVO CLIENTE"));
    // A single entry: the click on the button left the edit once, with the new text already in the
    // field.
    EXPECT_EQ(f->exitSaw, QStringList({"NOVO CLIENTE"}));
    f->Free();
}

TEST_F(DbControlsTest, GridColumnsFooterMasksAndEvents)
{
    TF_PedidoTeste *f = OpenScreen();
    f->Show();
    // Masks render exactly, in the grid and the footer.
    EXPECT_EQ(f->colValor->DisplayText(0), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(f->Grid->FooterText(f->colId), QStringLiteral("Total:3"));
    // The # shows a decimal if there is one, so 2.0 becomes 2 without a comma.
    f->colValor->SetDisplayFormat(QStringLiteral(",0.#"));
    EXPECT_EQ(f->colValor->DisplayText(1), QStringLiteral("2"));
    // The semicolon separates the mask for positive values from the one for negative values. The
    // second brings its own minus sign and blank, which turns -1.5 into - 1,500.
    f->colValor->SetDisplayFormat(QStringLiteral(" ,0.000;- ,0.000"));
    EXPECT_EQ(f->colValor->DisplayText(2), QStringLiteral("- 1,500"));
    // 1234567.5 + 2 - 1.5 = 1234568. The footer still shows two decimals although the column's
    // mask now has three.
    EXPECT_EQ(f->Grid->FooterText(f->colValor), QStringLiteral("1.234.568,00"));
    f->colValor->SetDisplayFormat(QStringLiteral(",0.00"));
    TFooterItem *count = f->Grid->FooterItems(0);
    // The handler gets the raw count and replaces the text the mask produced, so Total: no longer
    // appears.
    count->OnGetText = [](TFooterItem *, const QVariant &v, QString &text) {
        text = v.toInt() == 0 ? QString() : QStringLiteral("%1 Pedidos").arg(v.toInt());
    };
    EXPECT_EQ(f->Grid->FooterText(f->colId), QStringLiteral("3 Pedidos"));
    EXPECT_EQ(f->Grid->View()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Cliente"));

    QStringList events;
    f->Grid->OnTitleClick = [&](TColumn *c) { events << QStringLiteral("title ") + c->FieldName(); };
    f->Grid->OnDblClick = [&](TObject *) { events << QStringLiteral("dbl %1").arg(f->Q_Pedido->RecNo()); };
    f->Grid->OnFocusedRowChanged = [&](TObject *, int from, int to) {
        // Grid rows count from 0 and RecNo from 1, so row 1 here and record 2 in the double-click
        // entry are the same order.
        events << QStringLiteral("row %1>%2").arg(from).arg(to);
    };
    ClickTitle(f->Grid, 1);
    DoubleClickCell(f->Grid, 1, 1);
    // The order matters: the title click does not move the row, and the row change is reported
    // before the double click, whose handler therefore reads the new record.
    EXPECT_EQ(events, QStringList({"title CLIENTE", "row 0>1", "dbl 2"}));
    EXPECT_EQ(f->DBEdit1->Text(), QStringLiteral("BOI GORDO"));   // the controls follow the row
    EXPECT_EQ(f->Grid->SelectedIndex(), 1);

    // Enter in the grid: next column, wrapping; the focus stays in the grid.
    PressKey(f->Grid, VK_RETURN);
    EXPECT_EQ(f->Grid->SelectedIndex(), 2);
    PressKey(f->Grid, VK_RETURN);
    EXPECT_EQ(f->Grid->SelectedIndex(), 3);
    PressKey(f->Grid, VK_RETURN);
    // MARCA, at index 3, is the last column, so the next Enter returns to 0.
    EXPECT_EQ(f->Grid->SelectedIndex(), 0);
    EXPECT_EQ(f->FocusedControl(), f->Grid);
    f->colCliente->SetVisible(false);
    PressKey(f->Grid, VK_RETURN);
    // A hidden column keeps its index: from 0 the step goes past CLIENTE at 1 and lands on 2.
    EXPECT_EQ(f->Grid->SelectedIndex(), 2);   // hidden columns are skipped
    f->colCliente->SetVisible(true);
    f->Free();
}

// An upper-case column: letters typed into its cell editor come out in capitals as they are
// typed, and so does a value handed to the cell.
TEST_F(DbControlsTest, UpperCaseColumnTakesCapitals)
{
    TF_PedidoTeste *f = OpenScreen();
    f->Show();
    f->colCliente->SetCharCase(ecUpperCase);
    // This covers a value handed to the cell as a whole; the part below sends single keys to an
    // open editor.
    EditCell(f->Grid, 0, 1, QStringLiteral("boi magro"));
    EXPECT_EQ(f->Q_Pedido->FieldByName("CLIENTE")->AsString(), QStringLiteral("BOI MAGRO"));

    ClickCell(f->Grid, 1, 1);
    QTableView *view = f->Grid->View();
    view->edit(view->currentIndex());
    // Qt makes an item editor a child of the view's viewport, so the open line edit is found
    // there.
    auto *edit = view->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    for (QChar ch : QStringLiteral("ana")) {
        // The key code is counted from A, so n gives A + 13, which is Qt::Key_N. The text sent
        // stays in lower case, so capitals can come from nowhere but the column.
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A + (ch.unicode() - 'a'), Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(edit, &tecla);
    }
    // Checked while the editor is still open, which shows that the letters change as they are
    // typed and not when the cell is left.
    EXPECT_EQ(edit->text(), QStringLiteral("ANA"));
    f->Free();
}

TEST_F(DbControlsTest, CheckColumnPostsAtOnceAndReadOnlyGridRefuses)
{
    TF_PedidoTeste *f = OpenScreen();
    f->Show();
    // Column 3 is MARCA, and order 10 starts with 0, so the toggle ticks it.
    ToggleCheck(f->Grid, 0, 3);
    EXPECT_EQ(f->Q_Pedido->State(), dsBrowse);   // posted at once
    EXPECT_EQ(f->Q_Pedido->FieldByName("MARCA")->AsInteger(), 1);
    EXPECT_TRUE(f->colMarca->IsChecked(0));
    ToggleCheck(f->Grid, 1, 3);
    EXPECT_EQ(f->Q_Pedido->FieldByName("MARCA")->AsInteger(), 0);
    // Posting at once ends the edit of the row, but the change still waits in the query's cache
    // for ApplyUpdates.
    EXPECT_TRUE(f->Q_Pedido->UpdatesPending());
    f->Grid->SetReadOnly(true);
    ToggleCheck(f->Grid, 1, 3);
    // Order 11 went from 1 to 0 above; the toggle on the read-only grid must leave it there.
    EXPECT_EQ(f->Q_Pedido->FieldByName("MARCA")->AsInteger(), 0);
    EXPECT_EQ(f->Grid->ClassName(), QStringLiteral("TDBGrid"));

    // Multi-select: Ctrl-click adds rows; the focused row moves with each click.
    f->Grid->SetOptions(f->Grid->Options() | dgMultiSelect);
    ClickCell(f->Grid, 0, 0);
    ClickCell(f->Grid, 2, 0, true);
    EXPECT_EQ(f->Grid->SelectedRows(), std::vector<int>({0, 2}));
    // The Ctrl-click on row 2 moves the dataset as well: record 3, counted from 1.
    EXPECT_EQ(f->Q_Pedido->RecNo(), 3);
    f->Grid->SelectAllRows();
    EXPECT_EQ(f->Grid->SelectedRowCount(), 3);
    f->Free();
}

TEST_F(DbControlsTest, GridPackViewColumnsAndScreenshot)
{
    TF_PedidoTeste *f = OpenScreen();
    auto *cxGrid1 = new TcxGrid(f, f->Panel1);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->SetBounds(8, 96, 0, 0);
    cxGrid1->Hide();
    auto *tv = new TcxGridDBTableView(f, cxGrid1);
    tv->SetName(QStringLiteral("cxGridTV"));
    // Both grids on this screen share one data source and so show the same orders.
    tv->SetDataSource(f->DS_Pedido);
    TcxGridDBColumn *num = tv->CreateColumn(QStringLiteral("cxGridTVID"), QStringLiteral("ID"), QStringLiteral("Nº"));
    tv->CreateColumn(QStringLiteral("cxGridTVCLIENTE"), QStringLiteral("CLIENTE"), QStringLiteral("Cliente"));
    // The form finds the column by name, because the view registers the columns it creates with
    // the form and not just in its own list.
    EXPECT_EQ(f->FindComponent(QStringLiteral("cxGridTVID")), num);
    EXPECT_EQ(num->ClassName(), QStringLiteral("TcxGridDBColumn"));
    EXPECT_EQ(cxGrid1->ClassName(), QStringLiteral("TcxGrid"));
    f->Show();
    cxGrid1->Show();
    ClickTitle(cxGrid1, 1);
    EXPECT_EQ(tv->Columns(1)->SortOrder(), soAscending);
    // A second click on the same title turns the order round; the column that was not clicked
    // stays unsorted.
    ClickTitle(cxGrid1, 1);
    EXPECT_EQ(tv->Columns(1)->SortOrder(), soDescending);
    EXPECT_EQ(num->SortOrder(), soNone);
    // Hidden again so that it does not cover part of the screen in the picture.
    cxGrid1->Hide();

    // A person can look at it.
    ClickCell(f->Grid, 1, 1);
    const QString path = SaveScreenshot(f, QString::fromStdString(erptest::outputDir()),
                                        QStringLiteral("platform_ui_pedido"));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The width matches the resize in the constructor, so the picture holds the whole form
    // unscaled.
    EXPECT_EQ(image.width(), 640);
    EXPECT_GT(QFileInfo(path).size(), 2000);
    f->Free();
}

}  // namespace

namespace {

TEST_F(DbControlsTest, ControlsKeepTheClassNamesCodeDispatchesOn)
{
    TF_PedidoTeste *f = OpenScreen();
    auto *cx = new TcxDBCheckBox(f, f->Panel1);
    auto *text = new TcxTextEdit(f, f->Panel1);
    EXPECT_EQ(cx->ClassName(), QStringLiteral("TcxDBCheckBox"));
    // Code that tests for the base type also takes the grid-pack control, while ClassName still
    // tells the two apart.
    EXPECT_TRUE(cx->Is<TDBCheckBox>());
    EXPECT_TRUE(text->Is<TCustomEdit>());
    EXPECT_FALSE(text->Is<TEdit>());   // a grid-pack editor is not a plain edit box
    f->Q_Pedido->setObjectName(QStringLiteral("Q_Pedido"));
    // The name is set with capitals and looked up in lower case: the search ignores case.
    EXPECT_EQ(f->FindObject(QStringLiteral("q_pedido")), f->Q_Pedido);
    f->Free();
}

}  // namespace
