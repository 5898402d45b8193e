/*
 * Lets the user compose selection criteria and rewrites a screen's query with them. Filtro is the
 * entry: it takes the field names, SQL and parameter values from the caller's query, shows the
 * dialog and, after OK, has MontaFiltro build a new statement from the criteria rows. The
 * statement is tried on QryTeste first, and a criterion that fails there ends in a message before
 * the caller's query is closed. Grid, combos and edits all work on the one dataset Q_Criterio, and
 * the event handlers keep the two value fields in step with the chosen operator.
 */
#include "U_FiltroGlobal2.h"

#include "C_EntryGrid5.h"
#include "C_Global_Form5.h"
#include "RotinasBanco.h"

#include <ui/application.h>
#include <ui/dialogs.h>

using namespace SqlClausulas;

namespace {

const QString MensagemErroCriterio = QStringLiteral("Erro no Critério de Seleção!");

// Tells MontaFiltro how to treat a criterion's value. An unknown field counts as text, and every
// type not listed counts as a number, so a further text or date type needs its own case here.
TipoCampo TipoDoCampo(const TField *field)
{
    if (!field)
        return TipoCampo::Texto;
    switch (field->DataType()) {
    case ftString:
    case ftMemo:
    case ftUnknown:
        return TipoCampo::Texto;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return TipoCampo::Data;
    default:
        return TipoCampo::Numero;
    }
}

}   // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Filtro"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetWidth(620);
    SetHeight(330);

    Q_Criterio = new TQuery(this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    Upd_Criterio = new TUpdateSQL(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    PreparaQueryCriterios(Q_Criterio, Upd_Criterio);
    DS_Criterio = new TDataSource(this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    DS_Criterio->SetDataSet(Q_Criterio);
    QryTeste = ConsultaDaTela(this, QStringLiteral("QryTeste"));

    Label_Criterio = Cria<TLabel>(this, this, QStringLiteral("Label_Criterio"));
    Label_Criterio->SetCaption(QStringLiteral("Critério de Seleção"));
    Label_Criterio->SetBounds(8, 8, 200, 16);

    DBCtrlGrid1 = Cria<TDBGrid>(this, this, QStringLiteral("DBCtrlGrid1"));
    // Room for eight rows of 22 plus 26 more, 202 in all; the grid ends at 230, 8 above the panel.
    DBCtrlGrid1->SetBounds(8, 28, 604, 8 * 22 + 26);
    // The grid only shows and selects rows; editing happens in the panel's controls, bound to the
    // same data source.
    DBCtrlGrid1->SetReadOnly(true);
    DBCtrlGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgRowSelect);
    DBCtrlGrid1->SetDataSource(DS_Criterio);
    // The connector and the second value have no title of their own (a blank one, so the grid
    // does not show the field's name).
    DBCtrlGrid1->AddColumn(QStringLiteral("CONECTOR"), QStringLiteral(" "), 60);
    DBCtrlGrid1->AddColumn(QStringLiteral("CAMPO"), QStringLiteral("Campo"), 160);
    DBCtrlGrid1->AddColumn(QStringLiteral("OPERADOR"), QStringLiteral("Operador"), 110);
    DBCtrlGrid1->AddColumn(QStringLiteral("VALOR1"), QStringLiteral("Valor"), 120);
    DBCtrlGrid1->AddColumn(QStringLiteral("VALOR2"), QStringLiteral(" "), 120);

    Panel_Criterio = Cria<TPanel>(this, this, QStringLiteral("Panel_Criterio"));
    Panel_Criterio->SetBounds(8, 238, 604, 48);
    Panel_Criterio->SetBevelOuter(bvLowered);
    Label_Campo = Cria<TLabel>(this, Panel_Criterio, QStringLiteral("Label_Campo"));
    Label_Campo->SetCaption(QStringLiteral("Campo"));
    Label_Campo->SetBounds(64, 2, 60, 14);
    Label_Operador = Cria<TLabel>(this, Panel_Criterio, QStringLiteral("Label_Operador"));
    Label_Operador->SetCaption(QStringLiteral("Operador"));
    Label_Operador->SetBounds(226, 2, 60, 14);
    Label_Valor = Cria<TLabel>(this, Panel_Criterio, QStringLiteral("Label_Valor"));
    Label_Valor->SetCaption(QStringLiteral("Valor"));
    Label_Valor->SetBounds(340, 2, 60, 14);

    auto combo = [this](const QString &name, const QString &field, int left, int width) {
        TDBComboBox *c = Cria<TDBComboBox>(this, Panel_Criterio, name);
        c->SetStyle(csDropDownList);
        c->SetDataSource(DS_Criterio);
        c->SetDataField(field);
        c->SetBounds(left, 18, width, 22);
        return c;
    };
    DBComboBox3 = combo(QStringLiteral("DBComboBox3"), QStringLiteral("CONECTOR"), 4, 56);
    DBComboBox3->Items()->Assign({QStringLiteral("E"), QStringLiteral("OU")});
    // Its items are missing here because they depend on the query being filtered; Filtro sets them
    // at each call.
    DBComboBox1 = combo(QStringLiteral("DBComboBox1"), QStringLiteral("CAMPO"), 64, 158);
    DBComboBox2 = combo(QStringLiteral("DBComboBox2"), QStringLiteral("OPERADOR"), 226, 110);
    DBComboBox2->Items()->Assign(OperadoresFiltro());
    auto edit = [this](const QString &name, const QString &field, int left) {
        TDBEdit *e = Cria<TDBEdit>(this, Panel_Criterio, name);
        e->SetDataSource(DS_Criterio);
        e->SetDataField(field);
        e->SetMaxLength(40);
        e->SetBounds(left, 18, 126, 22);
        return e;
    };
    DBEdit1 = edit(QStringLiteral("DBEdit1"), QStringLiteral("VALOR1"), 340);
    DBEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("VALOR2"), 470);

    DBNavigator1 = Cria<TPanel>(this, this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(8, 294, 64, 28);
    DBNavigator1->SetBevelOuter(bvNone);
    B_Insere = Cria<TSpeedButton>(this, DBNavigator1, QStringLiteral("B_Insere"));
    B_Insere->SetCaption(QStringLiteral("+"));
    B_Insere->SetHint(QStringLiteral("Insere um critério"));
    B_Insere->SetBounds(0, 0, 30, 26);
    B_Remove = Cria<TSpeedButton>(this, DBNavigator1, QStringLiteral("B_Remove"));
    B_Remove->SetCaption(QStringLiteral("-"));
    B_Remove->SetHint(QStringLiteral("Remove o critério"));
    B_Remove->SetBounds(32, 0, 30, 26);

    B_OK = Cria<TBitBtn>(this, this, QStringLiteral("B_OK"));
    B_OK->SetCaption(QStringLiteral("&OK"));
    B_OK->SetBounds(440, 294, 80, 28);
    B_Cancela = Cria<TBitBtn>(this, this, QStringLiteral("B_Cancela"));
    B_Cancela->SetCaption(QStringLiteral("&Cancela"));
    B_Cancela->SetBounds(530, 294, 80, 28);

    B_OK->OnClick = Handler(&TF_FiltroGlobal2::B_OK1Click);
    B_Cancela->OnClick = Handler(&TF_FiltroGlobal2::B_Cancela1Click);
    Q_Criterio->AfterInsert = Handler(&TF_FiltroGlobal2::Q_CriterioAfterInsert);
    DBEdit1->OnClick = Handler(&TF_FiltroGlobal2::DBEdit1Click);
    DBEdit1->OnDblClick = Handler(&TF_FiltroGlobal2::DBEdit1Click);
    DBEdit2->OnClick = Handler(&TF_FiltroGlobal2::DBEdit2Click);
    DBEdit2->OnDblClick = Handler(&TF_FiltroGlobal2::DBEdit2Click);
    // Entering the field by keyboard has to refresh the read-only state as well, not just a click.
    DBEdit2->OnEnter = Handler(&TF_FiltroGlobal2::DBEdit2Click);
    DBComboBox2->OnChange = Handler(&TF_FiltroGlobal2::DBComboBox2Change);
    B_Insere->OnClick = [this](TObject *) {
        // Append fires Q_CriterioAfterInsert, so the row already has its defaults when the focus
        // reaches the field combo.
        Q_Criterio->Append();
        if (DBComboBox1->CanFocus())
            FocusControl(DBComboBox1);
    };
    B_Remove->OnClick = [this](TObject *) {
        // A row still being inserted is not stored yet, so it is cancelled; only a stored row is
        // deleted, and an empty list is left alone.
        if (Q_Criterio->Active() && Q_Criterio->State() == dsInsert)
            Q_Criterio->Cancel();
        else if (Q_Criterio->Active() && !Q_Criterio->IsEmpty())
            Q_Criterio->Delete();
    };
    DS_Criterio->OnDataChange = [this](TDataSource *, TField *field) {
        // A null field means that the record as a whole changed, such as a move to another row;
        // changes to fields other than the operator do not affect the read-only state.
        if (!field || field->FieldName() == QLatin1String("OPERADOR"))
            AjustaValores();
    };
}

// OK becomes true only after the caller's query has opened with the new statement; cancelling, a
// rejected criterion or an exception leaves it false.
void TF_FiltroGlobal2::Filtro(TQuery *&MTable)
{
    // Preparation.
    const QStringList fields = MTable->FieldNames();
    DBComboBox1->Items()->Assign(fields);
    CampoDefault = fields.isEmpty() ? QString() : fields.first();
    ParametersValues.Assign(MTable->Params());
    sql_ = MTable->SQL();
    // The criteria dataset is not closed here afterwards, so a later call on the same form finds
    // it open and goes back to its first row.
    if (!Q_Criterio->Active())
        Q_Criterio->Open();
    Q_Criterio->First();
    OK = false;

    const TModalResult result = ShowModal();
    // Empties the kept parameter values on every way out from here, returns and exceptions alike.
    // It must outlive the catch block below, which still needs them.
    struct Clear {
        TParams &params;
        ~Clear() { params.Clear(); }
    } clearKept{ParametersValues};
    if (result != mrOk)
        return;
    // Posts a row the user was still editing when pressing OK; otherwise the criteria would be
    // read without those last changes.
    Q_Criterio->CheckBrowseMode();

    FiltroMontado filtro;
    try {
        // The types come from the fields of the caller's query, which is still open with its
        // former statement at this point.
        filtro = MontaFiltro(sql_, Criterios(), [&MTable](const QString &name) {
            return TipoDoCampo(MTable->FindField(name));
        }, MTable);
    } catch (const EDataInvalida &e) {
        MessageDlg(e.Message, mtError, mbOK);
        return;
    } catch (const ECriterioInvalido &) {
        MessageDlg(MensagemErroCriterio, mtError, mbOK);
        return;
    }
    if (!TestaCriterio(filtro)) {
        MessageDlg(MensagemErroCriterio, mtError, mbOK);
        return;
    }

    const QStringList previous = MTable->SQL();
    MTable->Close();
    MTable->SetSQL(filtro.Sql());
    // Follows SetSQL because the criteria's parameters belong to the new statement.
    AplicaParametros(MTable, filtro);
    try {
        MTable->Open();
    } catch (...) {
        // The statement passed the test but did not open: the screen keeps what it had.
        MTable->Close();
        MTable->SetSQL(previous);
        // The old values go back with the old statement; the exception is then passed on, so the
        // caller learns why the query did not open.
        MTable->Params().AssignValues(ParametersValues);
        throw;
    }
    OK = true;
}

// Reads the rows in dataset order, which is the order the connectors apply in. The controls are
// disabled so that they do not follow the cursor, which ends on the first row. A closed dataset
// gives an empty list.
QList<CriterioFiltro> TF_FiltroGlobal2::Criterios()
{
    QList<CriterioFiltro> list;
    if (!Q_Criterio->Active())
        return list;
    Q_Criterio->DisableControls();
    Q_Criterio->First();
    while (!Q_Criterio->Eof()) {
        // The values fill the structure by position: connector, field, operator, first value,
        // second value.
        list.append({Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString(),
                     Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->AsString(),
                     Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString(),
                     Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString(),
                     Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->AsString()});
        Q_Criterio->Next();
    }
    Q_Criterio->First();
    Q_Criterio->EnableControls();
    return list;
}

void TF_FiltroGlobal2::AplicaParametros(TQuery *query, const FiltroMontado &filtro)
{
    // The query's own parameters get their values back, then the criteria values.
    query->Params().AssignValues(ParametersValues);
    for (const ParametroSQL &p : filtro.parametros) {
        TParam *param = query->ParamByName(p.nome);
        // Dates are bound as dates, so no text format comes into play; any other value is bound as
        // text.
        if (p.valor.typeId() == QMetaType::QDate)
            param->SetAsDate(p.valor.toDate());
        else
            param->SetAsString(p.valor.toString());
    }
}

// Only whether the statement opens counts, not what it returns. Any exception means false, and its
// text is dropped in favour of the caller's general message.
bool TF_FiltroGlobal2::TestaCriterio(const FiltroMontado &filtro)
{
    try {
        QryTeste->Close();
        QryTeste->SetSQL(filtro.SqlTeste());
        AplicaParametros(QryTeste, filtro);
        QryTeste->Open();
        QryTeste->Close();
        return true;
    } catch (...) {
        QryTeste->Close();
        return false;
    }
}

// With NULO both values are locked, with ENTRE both are open, and with any other operator, or
// none, only the first can be typed in.
void TF_FiltroGlobal2::AjustaValores()
{
    const QString op = Q_Criterio->Active() && Q_Criterio->FindField(QStringLiteral("OPERADOR"))
                           ? Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString()
                           : QString();
    DBEdit1->SetReadOnly(op == QLatin1String("NULO"));
    DBEdit2->SetReadOnly(op != QLatin1String("ENTRE"));
}

void TF_FiltroGlobal2::B_OK1Click(TObject *)
{
    SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(TObject *)
{
    SetModalResult(mrCancel);
}

// A new row starts as E, first field of the query, IGUAL, so it is complete but for its value. A
// field name already present is kept.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QStringLiteral("E"));
    DataSet->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("IGUAL"));
    if (DataSet->FieldByName(QStringLiteral("CAMPO"))->IsNull())
        DataSet->FieldByName(QStringLiteral("CAMPO"))->SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBEdit1Click(TObject *)
{
    AjustaValores();
}

void TF_FiltroGlobal2::DBEdit2Click(TObject *)
{
    AjustaValores();
}

void TF_FiltroGlobal2::DBComboBox2Change(TObject *)
{
    // Without a row there is nothing to clear; a first row still being inserted counts as one,
    // hence the test of the state.
    if (!Q_Criterio->Active() || (Q_Criterio->IsEmpty() && Q_Criterio->State() != dsInsert))
        return;
    const QString op = DBComboBox2->Text();
    if (op == QLatin1String("NULO")) {
        // Removes values the new operator does not use, so they cannot linger in the row. From
        // ENTRE with 10 and 20, a change to IGUAL keeps 10 and clears 20, while a change to NULO
        // clears both.
        Q_Criterio->Edit();
        Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->Clear();
        Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->Clear();
    } else if (op != QLatin1String("ENTRE")) {
        Q_Criterio->Edit();
        Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->Clear();
    }
    AjustaValores();
}
