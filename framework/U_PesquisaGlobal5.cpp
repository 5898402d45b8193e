/*
 * Runs a caller's SELECT in a modal list and hands back one column of the row confirmed there.
 * Open prepares the statement, binds the caller's values, sets up the search bar and waits in
 * ShowModal; the buttons and menu items end that wait through the modal result. Searching and
 * sorting both rewrite the query's current text and go through ReabreCom, which falls back to the
 * previous statement on an error. Since each rewrite needs its values bound again, bound_ keeps
 * the caller's values for as long as the dialog is open.
 */
#include "U_PesquisaGlobal5.h"

#include "C_Global_Form5.h"
#include "RotinasBanco.h"

#include <ui/application.h>

using namespace SqlClausulas;

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetPosition(poScreenCenter);
    SetWidth(640);
    SetHeight(420);

    Query = ConsultaDaTela(this, QStringLiteral("Query"));
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query);

    ToolBar1 = CriaBarraFerramentas(this, Panel_ToolBar);
    B_OK = CriaBotao(this, ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_Cancela = CriaBotao(this, ToolBar1, QStringLiteral("B_Cancela"),
                          QStringLiteral("&Cancela"), QString());
    B_Localiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Localiza"),
                           QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    // Starts disabled; Word_SearchChange enables it once there is text to look for.
    B_Localiza->SetEnabled(false);
    B_Tabela = CriaBotao(this, ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                         QString());
    B_Tabela->SetVisible(false);

    Panel1 = Cria<TPanel>(this, this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(60);
    Word_Search = Cria<TEdit>(this, Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(8, 6, 240, 22);
    ComboBox1 = Cria<TComboBox>(this, Panel1, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->SetBounds(256, 6, 180, 22);
    ComboBox2 = Cria<TComboBox>(this, Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(csDropDownList);
    ComboBox2->SetBounds(444, 6, 110, 22);
    // The order of these items matters: Open selects one from a 1-based DefaultOperator and
    // Predicado passes the 1-based position on.
    ComboBox2->Items()->Assign(OperadoresPesquisa());
    RadioMaiuscula = Cria<TRadioButton>(this, Panel1, QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->SetCaption(QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->SetBounds(8, 34, 110, 20);
    RadioMinuscula = Cria<TRadioButton>(this, Panel1, QStringLiteral("RadioMinuscula"));
    RadioMinuscula->SetCaption(QStringLiteral("Mi&núsculas"));
    RadioMinuscula->SetBounds(120, 34, 110, 20);
    RadioIdentico = Cria<TRadioButton>(this, Panel1, QStringLiteral("RadioIdentico"));
    RadioIdentico->SetCaption(QStringLiteral("&Idêntico"));
    RadioIdentico->SetBounds(232, 34, 110, 20);
    RadioMaiuscula->SetChecked(true);

    DBGrid1 = Cria<TDBGrid>(this, this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgRowSelect);
    DBGrid1->SetDataSource(DataSource1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->AddItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
                                     QStringLiteral("F3"));
    OK1 = PopupMenu1->AddItem(QStringLiteral("OK1"), QStringLiteral("OK"), QStringLiteral("Enter"));
    Cancela1 = PopupMenu1->AddItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                   QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu1);
    DBGrid1->SetPopupMenu(PopupMenu1);
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->AddItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                     QStringLiteral("Enter"));
    // The word box has a menu of its own because Enter means something else there: it searches,
    // while on the form and the grid it confirms the row.
    Word_Search->SetPopupMenu(PopupMenu2);

    OnShow = Handler(&TF_PesquisaGlobal5::FormShow);
    B_OK->OnClick = Handler(&TF_PesquisaGlobal5::B_OKClick);
    B_Cancela->OnClick = Handler(&TF_PesquisaGlobal5::B_CancelaClick);
    B_Localiza->OnClick = Handler(&TF_PesquisaGlobal5::B_LocalizaClick);
    DBGrid1->OnDblClick = Handler(&TF_PesquisaGlobal5::DBGrid1DblClick);
    DBGrid1->OnTitleClick = Handler(&TF_PesquisaGlobal5::DBGrid1TitleClick);
    Word_Search->OnChange = Handler(&TF_PesquisaGlobal5::Word_SearchChange);
    Word_Search->OnKeyDown = Handler(&TF_PesquisaGlobal5::Word_SearchKeyDown);
    Pesquisar1->OnClick = Handler(&TF_PesquisaGlobal5::Pesquisar1Click);
    Localizar1->OnClick = Handler(&TF_PesquisaGlobal5::Localizar1Click);
    OK1->OnClick = Handler(&TF_PesquisaGlobal5::OK1Click);
    Cancela1->OnClick = Handler(&TF_PesquisaGlobal5::Cancela1Click);
    // Runs after each open, the reopenings by a search or a sort included, so ROWID is hidden
    // again every time.
    Query->AfterOpen = Handler(&TF_PesquisaGlobal5::QueryAfterOpen);
    // A lookup over a big table shows its first rows at once and reads on as the grid scrolls;
    // a typed word still searches the whole table on the server.
    Query->SetFetchPageSize(PaginaPesquisa);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, const TParams &Params, int ResultField,
                                  int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString &OrderField)
{
    bound_.Assign(Params);
    // Clears the caller's values however Open ends, an exception included, so that a later lookup
    // without values does not bind these.
    struct Forget {
        TParams &params;
        ~Forget() { params.Clear(); }
    } forget{bound_};
    return Open(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::BindCallerValues()
{
    // Matches by name: a value whose name the current statement does not use is skipped, and a
    // parameter the caller gave no value for is left as it is.
    for (TParam *p : bound_)
        if (TParam *q = Query->Params().FindParam(p->Name()))
            q->Assign(*p);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    Query->Close();
    Query->SetSQL(MontaPesquisa(SQL, OrderField));
    // Bound between SetSQL and Open: the parameters belong to the new statement, and the database
    // needs their values when it runs.
    BindCallerValues();
    Query->Open();

    wordSearch_ = Style == pgWordSearch;
    B_Localiza->SetVisible(wordSearch_);
    Panel1->SetVisible(wordSearch_);
    Pesquisar1->SetEnabled(wordSearch_);
    if (wordSearch_) {
        ComboBox1->Items()->Assign(Query->FieldNames());
        // From the 1-based column to the 0-based list: DefaultField 2 selects index 1.
        ComboBox1->SetItemIndex(DefaultField - 1);
        // Kept by name because deleting ROWID shifts the items after it. With ROWID, CODIGO, NOME
        // and DefaultField 3, NOME is at index 2 before the deletion and at index 1 after it. If
        // ROWID itself was chosen, the first remaining column is taken, or none when the list is
        // empty.
        const QString chosen = ComboBox1->Text();
        // ROWID is never offered for the search.
        const int rowid = ComboBox1->Items()->IndexOf(QStringLiteral("ROWID"));
        if (rowid >= 0) {
            ComboBox1->Items()->Delete(rowid);
            const int again = ComboBox1->Items()->IndexOf(chosen);
            ComboBox1->SetItemIndex(again >= 0 ? again : (ComboBox1->Items()->Count() > 0 ? 0 : -1));
        }
        ComboBox2->SetItemIndex(DefaultOperator - 1);
        // The shared dialog may still hold the word of an earlier lookup, so the button's state is
        // worked out again from the text.
        Word_SearchChange(Word_Search);
    }

    // Closes the query on every way out from here. The returned value is built before this
    // destructor runs, so the row is still there when it is read.
    struct Close {
        TQuery *query;
        ~Close() { query->Close(); }
    } closeQuery{Query};
    const TModalResult result = ShowModal();
    // Confirming on an empty list counts as a cancel: the caller gets null in both cases.
    if (result != mrOk || !Query->Active() || Query->IsEmpty())
        return QVariant();
    // ResultField is 1-based, so with two columns 1 and 2 are accepted, while 0 or 3 gives null
    // instead of reaching a field that does not exist.
    if (ResultField < 1 || ResultField > Query->FieldCount())
        return QVariant();
    return Query->Fields(ResultField - 1)->Value();
}

QStringList TF_PesquisaGlobal5::Predicado(const QStringList &lines, ParametroSQL *parametro)
{
    // The third button needs no test of its own: it is the case left when neither of the others is
    // checked.
    const CaixaPesquisa caixa = RadioMaiuscula->Checked()   ? CaixaPesquisa::Maiusculas
                                : RadioMinuscula->Checked() ? CaixaPesquisa::Minusculas
                                                            : CaixaPesquisa::Identico;
    // Besides the new lines, the call fills parametro, whose name and value B_LocalizaClick binds;
    // the typed word travels as a value.
    return CondicaoPesquisa(lines, ComboBox1->Text(), caixa, ComboBox2->ItemIndex() + 1,
                            Word_Search->Text(), parametro, Query);
}

void TF_PesquisaGlobal5::ReabreCom(const QStringList &lines, const std::function<void()> &parametros)
{
    // A statement that fails to open leaves the list as it was, so the next search or sort
    // starts from a statement that works.
    const QStringList anteriores = Query->SQL();
    // A copy taken before the statement changes, so that the rollback can put back the caller's
    // values and any word searched before.
    const TParams valores = Query->Params();
    Query->Close();
    Query->SetSQL(lines);
    try {
        // Runs after SetSQL, when the parameters of the new text exist, and before Open, which
        // uses them.
        if (parametros)
            parametros();
        Query->Open();
    } catch (...) {
        // An error while restoring is swallowed on purpose: the throw below then passes on the
        // first error, the one that explains why the new statement was refused.
        try {
            Query->Close();
            Query->SetSQL(anteriores);
            Query->Params().AssignValues(valores);
            Query->Open();
        } catch (...) {
        }
        throw;
    }
}

void TF_PesquisaGlobal5::FormShow(TObject *)
{
    TWinControl *target = wordSearch_ ? static_cast<TWinControl *>(Word_Search) : DBGrid1;
    if (target->CanFocus())
        SetActiveControl(target);
    // Selected, so that typing replaces the word left from an earlier lookup.
    if (wordSearch_)
        Word_Search->SelectAll();
}

void TF_PesquisaGlobal5::B_OKClick(TObject *)
{
    // Ends ShowModal; Open then reads the current row of the query.
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal5::B_LocalizaClick(TObject *)
{
    THourGlass hourGlass;
    ParametroSQL parametro;
    // Starts from the text now in the query, not from the one Open received, so the builder sees a
    // search or sort already applied.
    const QStringList lines = Predicado(Query->SQL(), &parametro);
    ReabreCom(lines, [&] {
        BindCallerValues();
        Query->ParamByName(parametro.nome)->SetAsString(parametro.valor.toString());
    });
    const int rows = Query->RecordCount();
    // A single hit is confirmed at once and the dialog closes with it. No hit leaves the empty
    // list on screen for another try; several put the cursor on the first.
    if (rows == 1)
        B_OKClick(B_OK);
    else if (rows > 1)
        Query->First();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(TObject *)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn *Column)
{
    if (!Column)
        return;
    THourGlass hourGlass;
    // The field's own name is preferred; the column's name serves when no field is attached to it.
    const QString field = Column->Field() ? Column->Field()->FieldName() : Column->FieldName();
    ReabreCom(OrdenaPesquisa(Query->SQL(), field, Query), [&] { BindCallerValues(); });
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject *)
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(TObject *, int &, TShiftState)
{
}

void TF_PesquisaGlobal5::Pesquisar1Click(TObject *Sender)
{
    if (wordSearch_)
        B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5::Localizar1Click(TObject *Sender)
{
    B_LocalizaClick(Sender);
    // No modal result means the search did not settle on a single row, so the focus moves to the
    // grid, where the next Enter confirms.
    if (ModalResult() == mrNone && DBGrid1->CanFocus())
        FocusControl(DBGrid1);
}

void TF_PesquisaGlobal5::OK1Click(TObject *Sender)
{
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5::Cancela1Click(TObject *Sender)
{
    B_CancelaClick(Sender);
}

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet *DataSet)
{
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField *field = DataSet->Fields(i);
        if (field->FieldName().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) {
            // Only hidden: the field stays in the dataset, so a ResultField position still counts
            // it.
            field->SetVisible(false);
            if (TColumn *column = DBGrid1->ColumnByFieldName(field->FieldName()))
                column->SetVisible(false);
        }
    }
}
