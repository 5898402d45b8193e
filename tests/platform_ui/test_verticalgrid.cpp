// The vertical property grid over one record of the test database: category and child rows,
// the editors writing to the record, row states, validation and the Qt side of the editors.
#include "form_fixture.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeView>

using namespace ui::testing;

namespace {

// Drives a property grid bound to one record of t_param and checks what its rows display, what its
// editors write to the query's fields, and how validation, read-only states and collapsed parents
// change both. SetUp creates the tables, a query with cached updates, a lookup list and the tree
// of rows, then opens both queries and shows the form. The tests act through the grid's User calls
// or, in the last one, through Qt mouse events and the in-place line edit. They read the outcome
// from the fields, the display texts, the row rectangles and the recorded messages.
class VerticalGridTest : public FormOverQueryTest {
protected:
    void SetUp() override
    {
        FormOverQueryTest::SetUp();
        // The values are picked to exercise the editors: 'D' is the second radio choice, carga
        // '02' exists in t_carga, and the hour lies on 1899-12-30, day zero of the platform's
        // date-time values, so that it carries a time and no meaningful date.
        superExec(
            "create table public.t_param (empresa numeric(3) primary key, distribuicao varchar(1),"
            " canhoto numeric(1), dias numeric(5), inicio timestamp(0), hora timestamp(0),"
            " pauta numeric(15,2), casas numeric(1), carga varchar(10), termo varchar(60),"
            " id_termo numeric(6), observacao varchar(40));"
            " create table public.t_carga (codigo varchar(10) primary key, descricao varchar(40));"
            " grant all on public.t_param, public.t_carga to public;"
            " insert into public.t_carga values ('01', 'CARGA GERAL'), ('02', 'CARGA FRIGORIFICADA');"
            " insert into public.t_param values (1, 'D', 0, 15, '2024-03-01', '1899-12-30 07:30',"
            " 12.5, 2, '02', 'TERMO PADRAO', 7, 'livre')");
        auto *upd = CriaFormComConsulta(QStringLiteral("Parâmetros"), 760, 560,
                                        QStringLiteral("select * from t_param where empresa = 1"));
        // The SET list takes the new field values by name, while the key is matched through the
        // OLD_ prefix, the value as it was read, so the statement finds the stored row.
        upd->SetModifySQL({"update t_param set distribuicao = :DISTRIBUICAO, canhoto = :CANHOTO, dias = :DIAS,",
                           " inicio = :INICIO, hora = :HORA, pauta = :PAUTA, casas = :CASAS, carga = :CARGA,",
                           " termo = :TERMO, id_termo = :ID_TERMO, observacao = :OBSERVACAO",
                           " where empresa = :OLD_EMPRESA"});
        query->SetUpdateObject(upd);
        // With cached updates a Post stays in the query. The table changes only after
        // ApplyUpdates, which is why the test that reads the table back calls it first.
        query->SetCachedUpdates(true);
        source = new TDataSource(form);
        source->SetDataSet(query);
        cargas = new TQuery(form);
        cargas->SetDatabaseName(QStringLiteral("Data_Base"));
        cargas->SetSQLText(QStringLiteral("select codigo, descricao from t_carga order by codigo"));
        cargasSource = new TDataSource(form);
        cargasSource->SetDataSet(cargas);

        grid = new TcxDBVerticalGrid(form, form);
        grid->SetName(QStringLiteral("DBVerticalGrid_Faturamento"));
        grid->SetAlign(alClient);
        grid->SetDataSource(source);
        fat = grid->AddCategory(QStringLiteral("Parâmetros Faturamento"));
        distribuicao = grid->AddRow(QStringLiteral("DISTRIBUICAO"), QStringLiteral("Distribuição de Marchant"),
                                    veRadio, fat);
        // The two lists pair up by position: the first is what the user reads, the second what the
        // field stores. A stored 'D' therefore shows as "Depois da Expedição".
        distribuicao->SetItems({QStringLiteral("Antes da Expedição"), QStringLiteral("Depois da Expedição"),
                                QStringLiteral("Manual")},
                               {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("M")});
        canhoto = grid->AddRow(QStringLiteral("CANHOTO"),
                               QStringLiteral("Imprimir Relação de Canhotos Pendentes por Cliente"), veSwitch, fat);
        // The parent here is another editor row, not a category, so dias hides and shows together
        // with canhoto.
        dias = grid->AddRow(QStringLiteral("DIAS"), QStringLiteral("Com quantos dias "), veSpin, canhoto);
        inicio = grid->AddRow(QStringLiteral("INICIO"), QStringLiteral("A partir da data"), veDate, fat);
        hora = grid->AddRow(QStringLiteral("HORA"), QStringLiteral("Hora Início Faturamento"), veTime, fat);
        pauta = grid->AddRow(QStringLiteral("PAUTA"), QStringLiteral("Valor Pauta FIS"), veCurrency, fat);
        // Two sections, positive and negative. The positive one has no thousands mark, so 1234.5
        // shows as "1234,50" and not "1.234,50".
        pauta->SetDisplayFormat(QStringLiteral("0.00; ,0.00"));
        casas = grid->AddRow(QStringLiteral("CASAS"), QStringLiteral("Casas Decimais Peso na Nota"), veDropDown, fat);
        // With a single list the item texts are also the stored values: choosing index 3 writes 3.
        casas->SetItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        termo = grid->AddRow(QStringLiteral("TERMO"), QStringLiteral("Termo Compromisso"), veButton, fat);
        produto = grid->AddCategory(QStringLiteral("Produto Predominante"));
        carga = grid->AddRow(QStringLiteral("CARGA"), QStringLiteral("Tipo da Carga"), veLookupCombo, produto);
        carga->SetListSource(cargasSource);
        carga->SetKeyField(QStringLiteral("CODIGO"));
        // The first list field is what the cell shows; the key field is what the record stores.
        // '02' is stored and "CARGA FRIGORIFICADA" is shown.
        carga->SetListFields(QStringLiteral("DESCRICAO;CODIGO"));
        logistica = grid->AddCategory(QStringLiteral("Controle Logística"));
        email = grid->AddCategory(QStringLiteral("E-mail"), logistica);
        observacao = grid->AddRow(QStringLiteral("OBSERVACAO"), QStringLiteral("Destinatário"), veText, email);
        // An empty field name makes a row without a field: its text comes from SetText and its
        // button is its one way to take user input, since it is read-only as well.
        estacoes = grid->AddRow(QString(), QStringLiteral("Estações de Trabalho Caixaria"), veButton, logistica);
        estacoes->SetReadOnly(true);
        query->Open();
        // The list must be open as well, or the carga row has no record from which to turn its
        // code into a description.
        cargas->Open();
        form->Show();
        Idle();
    }

    // A row that is hidden, or sits under a collapsed or hidden parent, has an empty rectangle.
    bool RowRectEmpty(TVerticalGridRow *row) { return grid->RowRect(row).isEmpty(); }
    TField *F(const char *name) { return query->FieldByName(QString::fromLatin1(name)); }

    TQuery *cargas = nullptr;
    TDataSource *source = nullptr, *cargasSource = nullptr;
    TcxDBVerticalGrid *grid = nullptr;
    TVerticalGridRow *fat, *distribuicao, *canhoto, *dias, *inicio, *hora, *pauta, *casas, *termo;
    TVerticalGridRow *produto, *carga, *logistica, *email, *observacao, *estacoes;
};

TEST_F(VerticalGridTest, RowsShowTheRecordInScreenOrderUnderTheirCategories)
{
    // Screen order is depth first, whatever order the rows were added in.
    std::vector<TVerticalGridRow *> order;
    for (int i = 0; i < grid->RowCount(); ++i)
        order.push_back(grid->Rows(i));
    // A parent comes first, then its whole subtree, then its next sibling: dias stands between
    // canhoto and inicio, and estacoes comes after observacao, which belongs to the nested
    // category email.
    EXPECT_EQ(order, (std::vector<TVerticalGridRow *>{fat, distribuicao, canhoto, dias, inicio, hora, pauta, casas,
                                                      termo, produto, carga, logistica, email, observacao,
                                                      estacoes}));
    // Levels count from 0 at the top: fat is 0, canhoto 1, dias 2.
    EXPECT_EQ(dias->Level(), 2);
    // The row was added as "CARGA", so the lookup by field name ignores case.
    EXPECT_EQ(grid->RowByFieldName(QStringLiteral("carga")), carga);
    EXPECT_EQ(grid->RowByCaption(QStringLiteral("E-mail")), email);

    // Each pair sets a stored value against its editor's text: 0 on a switch reads "Não", 12.5
    // reads "12,50", and the radio and lookup rows show a description in place of the code.
    const struct {
        TVerticalGridRow *row;
        const char *text;
    } shown[] = {
        {distribuicao, "Depois da Expedição"}, {canhoto, "Não"}, {dias, "15"}, {inicio, "01/03/2024"},
        {hora, "07:30"}, {pauta, "12,50"}, {casas, "2"}, {termo, "TERMO PADRAO"},
        {carga, "CARGA FRIGORIFICADA"}, {observacao, "livre"},
    };
    for (const auto &c : shown)
        EXPECT_EQ(c.row->DisplayText(), QString::fromUtf8(c.text)) << c.row->Caption().toStdString();
    EXPECT_EQ(distribuicao->ItemIndex(), 1);
    EXPECT_EQ(carga->ListCount(), 2);

    // SetText works on this row although it is read-only; that state holds back typing, not code.
    estacoes->SetText(QStringLiteral("BALANCA 1;BALANCA 2"));
    EXPECT_EQ(estacoes->DisplayText(), QStringLiteral("BALANCA 1;BALANCA 2"));
    EXPECT_FALSE(grid->RowRect(estacoes).isEmpty());

    // Every shown row has a place of its own, one under the other.
    int bottom = -1;
    for (int i = 0; i < grid->RowCount(); ++i) {
        // QRect::bottom() is the last pixel line inside the rectangle, so a row placed directly
        // below starts at bottom + 1. The comparison also accepts two rows sharing one border
        // line. Starting from -1 lets the first row begin at 0.
        const QRect r = grid->RowRect(grid->Rows(i));
        ASSERT_FALSE(r.isEmpty()) << grid->Rows(i)->Caption().toStdString();
        EXPECT_GT(r.top(), bottom - 1);
        bottom = r.bottom();
    }
    // A long caption wraps instead of being cut.
    EXPECT_GT(grid->RowRect(canhoto).height(), grid->RowRect(casas).height());
    SaveScreenshot(form, QString::fromStdString(erptest::outputDir()), QStringLiteral("vertical_grid"));
}

TEST_F(VerticalGridTest, CategoriesExpandAndCollapseAndRowsHideAndTakeTheFocus)
{
    // Collapsing reaches nested levels too: observacao lies two categories deep, under email and
    // logistica. Top-level categories such as fat stay in view.
    grid->FullCollapse();
    EXPECT_FALSE(distribuicao->Shown());
    EXPECT_FALSE(observacao->Shown());
    EXPECT_TRUE(RowRectEmpty(distribuicao));
    EXPECT_TRUE(fat->Shown());

    grid->FullExpand();
    EXPECT_TRUE(observacao->Shown());
    EXPECT_TRUE(dias->Shown());

    // Collapsing one category leaves the others alone; a click on its caption toggles it.
    grid->UserClickRow(logistica);
    EXPECT_FALSE(email->Shown());
    EXPECT_TRUE(carga->Shown());
    grid->UserClickRow(logistica);
    // The second click brings back a row two levels down, so email kept its own expanded state
    // while its parent was collapsed.
    EXPECT_TRUE(observacao->Shown());

    // A hidden row leaves no gap; the row under a hidden one goes with it.
    const int before = grid->RowRect(hora).top();
    // The position of hora was taken with both rows above it in view; hiding canhoto takes dias
    // along, so hora must move up.
    canhoto->SetVisible(false);
    EXPECT_FALSE(dias->Shown());
    EXPECT_TRUE(RowRectEmpty(canhoto));
    EXPECT_LT(grid->RowRect(hora).top(), before);
    canhoto->SetVisible(true);

    // Focusing a row inside collapsed categories opens them and scrolls to it.
    grid->FullCollapse();
    form->resize(760, 200);
    Idle();
    // Only the ancestors of the focused row are opened: logistica, and email inside it. The
    // unrelated category fat stays collapsed.
    grid->FocusRow(observacao);
    EXPECT_EQ(grid->FocusedRow(), observacao);
    EXPECT_TRUE(observacao->Shown());
    EXPECT_TRUE(logistica->Expanded());
    EXPECT_FALSE(fat->Expanded());
    EXPECT_FALSE(grid->RowRect(observacao).isEmpty());
    EXPECT_TRUE(grid->Focused());
}

TEST_F(VerticalGridTest, ChoicesAreWrittenAtOnceAndTheHandlerSeesTheNewValue)
{
    QStringList seen;
    // The handler reads the field, not the editor, so an entry in the list proves that the value
    // was already in the record when the event fired.
    for (TVerticalGridRow *r : {distribuicao, canhoto, casas, carga})
        r->OnEditValueChanged = [&seen](TVerticalGridRow *row) {
            seen << row->FieldName() + "=" + VarToStr(row->Field()->Value());
        };
    grid->UserToggle(canhoto);
    EXPECT_EQ(query->State(), dsEdit);   // the record is edited, not posted
    // Item numbers count from 0: index 2 stores 'M', index 3 stores 3, and index 0 of the lookup
    // is the first record by codigo, '01'.
    grid->UserSelectItem(distribuicao, 2);
    grid->UserSelectItem(casas, 3);
    grid->UserSelectItem(carga, 0);
    // Comparing the whole list checks the order of the events and that each choice fired exactly
    // one.
    EXPECT_EQ(seen, (QStringList{"CANHOTO=1", "DISTRIBUICAO=M", "CASAS=3", "CARGA=01"}));
    EXPECT_EQ(canhoto->DisplayText(), QStringLiteral("Sim"));
    EXPECT_EQ(carga->DisplayText(), QStringLiteral("CARGA GERAL"));

    // Choosing the value the row already holds changes nothing.
    grid->UserSelectItem(casas, 3);
    EXPECT_EQ(seen.size(), 4);

    // Changes made by code repaint and fire nothing.
    F("CANHOTO")->SetAsInteger(0);
    // The query is still in dsEdit from the toggle above, so the fields can be assigned directly.
    // These writes bypass the editors, hence the unchanged event count below.
    F("DISTRIBUICAO")->SetAsString(QStringLiteral("A"));
    EXPECT_EQ(canhoto->DisplayText(), QStringLiteral("Não"));
    EXPECT_EQ(distribuicao->DisplayText(), QStringLiteral("Antes da Expedição"));
    EXPECT_EQ(seen.size(), 4);

    // The order matters: Post puts the record in the cache, ApplyUpdates runs the update
    // statement, and CommitUpdates then drops the cached change.
    query->Post();
    query->ApplyUpdates();
    query->CommitUpdates();
    // The last values win: 'A' and 0 set by code, 3 and '01' chosen by the user, joined as
    // "A0301".
    EXPECT_EQ(scalar("select distribuicao || canhoto || casas || carga from t_param"), "A0301");
}

TEST_F(VerticalGridTest, ARowRuleGreysAChildRowThatThenRefusesInput)
{
    // The dependent-row rule of the screens: the switch's handler decides the child's state.
    auto rule = [this](bool clear) {
        // Checked() already gives the new state here, because the event fires after the write. The
        // flag keeps the first call, which only sets the row states, from wiping the stored 15.
        const bool on = canhoto->Checked();
        dias->SetEditable(on);
        dias->SetReadOnly(!on);
        dias->SetGreyed(!on);
        if (on && clear)
            F("DIAS")->Clear();
    };
    canhoto->OnEditValueChanged = [&](TVerticalGridRow *) { rule(true); };
    rule(false);
    EXPECT_TRUE(dias->Greyed());
    // The refusal comes before the query enters edit state, so the record stays in dsBrowse with
    // its 15.
    EXPECT_FALSE(grid->UserEditRow(dias, QStringLiteral("30")));
    EXPECT_EQ(F("DIAS")->AsInteger(), 15);
    EXPECT_EQ(query->State(), dsBrowse);

    // Toggling from 0 to 1 runs the rule with clear set: the old 15 goes to null and the row opens
    // for typing.
    grid->UserToggle(canhoto);
    EXPECT_TRUE(F("DIAS")->IsNull());
    EXPECT_FALSE(dias->Greyed());
    EXPECT_TRUE(grid->UserEditRow(dias, QStringLiteral("30")));
    EXPECT_EQ(F("DIAS")->AsInteger(), 30);
    // The spin's minimum holds.
    dias->SetRange(0, 0);
    // A value below the minimum is corrected, not refused: -4 is accepted and stored as 0.
    EXPECT_TRUE(grid->UserEditRow(dias, QStringLiteral("-4")));
    EXPECT_EQ(F("DIAS")->AsInteger(), 0);

    // A read-only grid changes nothing at all.
    grid->SetReadOnly(true);
    // The grid's own read-only state outranks the rows: canhoto would otherwise go back to
    // unchecked and casas from 2 to 0.
    grid->UserToggle(canhoto);
    grid->UserSelectItem(casas, 0);
    EXPECT_FALSE(grid->UserEditRow(observacao, QStringLiteral("x")));
    EXPECT_TRUE(canhoto->Checked());
    EXPECT_EQ(F("CASAS")->AsInteger(), 2);
}

TEST_F(VerticalGridTest, TypedValuesAreConvertedAndBadOnesRefusedWithTheTextKept)
{
    // The cases run in order on the same record. In "1.234,5" the dot is a thousands mark and is
    // dropped. An untouched date mask means null, while a blank in a partly filled time counts as
    // 0, so "07:3_" becomes 07:30.
    const struct {
        TVerticalGridRow *row;
        const char *typed;
        const char *stored;   // the field's text afterwards ("" = null)
        const char *shown;
    } cases[] = {
        {pauta, "1.234,5", "1234,5", "1234,50"},
        {pauta, "", "", ""},
        {inicio, "31/12/2024", "2024-12-31T00:00:00", "31/12/2024"},
        {inicio, "__/__/____", "", ""},
        {hora, "18:05", "1899-12-30T18:05:00", "18:05"},
        {hora, "07:3_", "1899-12-30T07:30:00", "07:30"},
        {observacao, "fiscal@ex.com", "fiscal@ex.com", "fiscal@ex.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row->Caption().toStdString() + " <- " + c.typed);
        EXPECT_TRUE(grid->UserEditRow(c.row, QString::fromUtf8(c.typed)));
        // The raw field value is compared as well as the display, with dates in ISO form so that
        // the row's own date format plays no part.
        const QVariant v = c.row->Field()->Value();
        const QString stored = VarIsNull(v) ? QString()
                               : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate)
                                                                    : VarToStr(v);
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(c.row->DisplayText(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(ui->messages.Count(), 0);

    // Not a number / not a time: the platform's message, the field unchanged, the text kept.
    const struct {
        TVerticalGridRow *row;
        const char *typed;
        const char *message;
    } bad[] = {
        {pauta, "12x", "'12x' is not a valid floating point value."},
        {hora, "10:75", "'10:75' is not a valid time."},
        {dias, "dez", "'dez' is not a valid integer value."},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.typed);
        // The value to keep is whatever the cases above left: null in pauta, 07:30 in hora, and
        // the first 15 in dias.
        const QVariant before = b.row->Field()->Value();
        EXPECT_FALSE(grid->UserEditRow(b.row, QString::fromUtf8(b.typed)));
        EXPECT_EQ(ui->messages.Last().Text, QString::fromUtf8(b.message));
        EXPECT_EQ(b.row->Field()->Value(), before);
    }
}

TEST_F(VerticalGridTest, ValidationRefusesAValueAndTheButtonWritesTheChoice)
{
    // The lookup-row pattern: typing marks the row, validation looks the text up.
    bool marked = false;
    QStringList changes;
    // The change event fires when the text differs from what the editor holds, and sets the mark
    // that makes the next validation do its lookup.
    termo->OnChange = [&](TVerticalGridRow *, const QString &text) {
        changes << text;
        marked = true;
    };
    // The text comes by reference, so the handler can replace it before it is written. Setting
    // error refuses it, but clearing ID_TERMO is a separate write that stays even though the text
    // is turned down.
    termo->OnValidate = [&](TVerticalGridRow *, QString &text, bool &error, QString &errorText) {
        if (!marked)
            return;
        if (text.toUpper() != QStringLiteral("TERMO PADRAO")) {
            marked = false;   // warned once; leaving again lets the text through
            F("ID_TERMO")->Clear();
            error = true;
            errorText = QStringLiteral("Termo Compromisso não cadastrado !");
            return;
        }
        text = text.toUpper();
        F("ID_TERMO")->SetAsInteger(7);
    };
    EXPECT_FALSE(grid->UserEditRow(termo, QStringLiteral("outro")));
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Termo Compromisso não cadastrado !"));
    EXPECT_EQ(F("TERMO")->AsString(), QStringLiteral("TERMO PADRAO"));
    EXPECT_TRUE(F("ID_TERMO")->IsNull());
    // Leaving again with the same text: no second warning, the text is written.
    EXPECT_TRUE(grid->UserEditRow(termo, QStringLiteral("outro")));
    // The refused "outro" was still in the editor, so typing it again was no change: the mark
    // stayed off, validation returned early and the text went through. That is also why changes
    // holds a single entry.
    EXPECT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(F("TERMO")->AsString(), QStringLiteral("outro"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("outro")});
    // A known text in other case is stored as the handler gives it.
    EXPECT_TRUE(grid->UserEditRow(termo, QStringLiteral("termo padrao")));
    EXPECT_EQ(F("TERMO")->AsString(), QStringLiteral("TERMO PADRAO"));
    // New text sets the mark again; the lookup compares in upper case, finds the term and restores
    // the key that the refusal had cleared.
    EXPECT_EQ(F("ID_TERMO")->AsInteger(), 7);

    // A silent abort refuses too, without a message.
    observacao->OnValidate = [](TVerticalGridRow *, QString &, bool &, QString &) { throw EAbort(); };
    EXPECT_FALSE(grid->UserEditRow(observacao, QStringLiteral("x")));
    EXPECT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(F("OBSERVACAO")->AsString(), QStringLiteral("livre"));

    // The button (or F3 in the row) runs the lookup; a disabled button does nothing; a
    // read-only row still takes its button but no typing.
    int clicks = 0;
    termo->OnButtonClick = [&](TVerticalGridRow *) {
        ++clicks;
        F("TERMO")->SetAsString(QStringLiteral("ESCOLHIDO"));
    };
    // This is the first click; F3 below adds the second. The call on the disabled button must
    // leave the count at 2.
    grid->UserClickButton(termo);
    EXPECT_EQ(termo->DisplayText(), QStringLiteral("ESCOLHIDO"));
    grid->FocusRow(termo);
    PressKey(grid, VK_F3);
    EXPECT_EQ(clicks, 2);
    termo->SetButtonEnabled(false);
    grid->UserClickButton(termo);
    EXPECT_EQ(clicks, 2);
    int stations = 0;
    // This row was made read-only in SetUp, so the button has to work where typing is refused.
    estacoes->OnButtonClick = [&](TVerticalGridRow *) { ++stations; };
    grid->UserClickButton(estacoes);
    EXPECT_EQ(stations, 1);
    EXPECT_FALSE(grid->UserEditRow(estacoes, QStringLiteral("x")));
}

TEST_F(VerticalGridTest, QtEditorsAndClicksReachTheRecord)
{
    // A click on a switch's value cell toggles it.
    const QRect value = grid->ValueRect(canhoto);
    ASSERT_FALSE(value.isEmpty());
    QWidget *viewport = grid->View()->viewport();
    // Mouse events are delivered in the receiver's own coordinates, and the value rectangle is in
    // the grid's, so the centre must be mapped to the viewport first.
    const QPoint at = viewport->mapFrom(static_cast<QWidget *>(grid), value.center());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A click needs both halves. During the press the left button is among those held down; on the
    // release none is left.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    QCoreApplication::sendEvent(viewport, &release);
    Idle();
    EXPECT_TRUE(canhoto->Checked());

    // The in-place editor of a typed row: the typed text is written when handed over, and a
    // refused text stays in the editor.
    grid->FocusRow(observacao);
    // The editor opens on the view's current index, which FocusRow has just moved to observacao.
    // It is created as a child of the viewport, where the next line looks for it.
    grid->View()->edit(grid->View()->currentIndex());
    auto *edit = grid->View()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("livre"));
    edit->setText(QStringLiteral("digitado"));
    // QLineEdit::setText resets the modified flag, so it is set by hand to make the text count as
    // typed.
    edit->setModified(true);
    EXPECT_TRUE(grid->PostEditValue());
    EXPECT_EQ(F("OBSERVACAO")->AsString(), QStringLiteral("digitado"));

    observacao->OnValidate = [](TVerticalGridRow *, QString &, bool &error, QString &errorText) {
        error = true;
        errorText = QStringLiteral("Não.");
    };
    edit->setText(QStringLiteral("recusado"));
    edit->setModified(true);
    // A refusal leaves the editor open with its text, so the same pointer is read again below and
    // the field keeps "digitado".
    EXPECT_FALSE(grid->PostEditValue());
    EXPECT_EQ(edit->text(), QStringLiteral("recusado"));
    EXPECT_EQ(F("OBSERVACAO")->AsString(), QStringLiteral("digitado"));

    // Posting the record hands an open editor's text over first.
    observacao->OnValidate = nullptr;
    // With the handler gone, the refused text still waiting in the editor is valid, and Post must
    // collect it before the record leaves edit state.
    query->Post();
    EXPECT_EQ(F("OBSERVACAO")->AsString(), QStringLiteral("recusado"));
}

}  // namespace
