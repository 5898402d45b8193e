/*
 * Builds a browse screen over one cached-updates query and keeps its buttons in step with the
 * user's rights and the rows present. The constructor creates datasets, tool bar and menu and
 * wires the handlers; showing the form then resets the criteria, reads the rights and opens
 * MainTable, in that order. MainTable's open, post and delete events lead back to
 * Ativa_Desativa_Botoes, where rights and row count meet. Sorting rewrites the query's SQL and
 * reopens it, so it passes through the same refresh. Filtering hands the dialog a copy of the
 * remembered criteria and takes the rows back only when it was confirmed.
 */
#include "C_EntryGrid5.h"

#include "C_Global_Form5.h"
#include "RotinasBanco.h"
#include "SqlClausulas.h"
#include "U_FiltroGlobal2.h"
#include "U_Listagem5.h"

#include <ui/application.h>
#include <ui/dbgrids.h>

// Selecting from DUAL yields one row, so the fields can be read without testing for an empty
// result. The three aliases are the names LeDireitosUsuario looks up and must change together with
// it.
const QString SqlDireitosUsuario = QStringLiteral(
    "SELECT NVL(mirvo.pkg_mirvo__get_no_insert(),0) NO_INSERT, "
    "NVL(mirvo.pkg_mirvo__get_no_update(),0) NO_UPDATE, "
    "NVL(mirvo.pkg_mirvo__get_no_delete(),0) NO_DELETE from DUAL");

void LeDireitosUsuario(bool &NO_Insert, bool &NO_Update, bool &NO_Delete)
{
    TQuery query;
    query.SetDatabaseName(NomeBancoDados);
    query.SetSQLText(SqlDireitosUsuario);
    query.Open();
    // The arguments are assigned only after Open, so an exception there leaves the caller's flags
    // as they were. NVL has already turned a null into 0, which compares as allowed; only an exact
    // 1 denies.
    NO_Insert = query.FieldByName(QStringLiteral("NO_INSERT"))->AsFloat() == 1;
    NO_Update = query.FieldByName(QStringLiteral("NO_UPDATE"))->AsFloat() == 1;
    NO_Delete = query.FieldByName(QStringLiteral("NO_DELETE"))->AsFloat() == 1;
    query.Close();
}

// WHERE 1 = 0 returns no rows, yet the CASTs still give the result its column types and widths, so
// VALOR1 can hold 40 characters. The column order matters because CopiaCriterios matches fields by
// position.
const QString SqlCriteriosVazios = QStringLiteral(
    "SELECT CAST(NULL AS VARCHAR(2)) CONECTOR, CAST(NULL AS VARCHAR(30)) CAMPO, "
    "CAST(NULL AS VARCHAR(15)) OPERADOR, CAST(NULL AS VARCHAR(40)) VALOR1, "
    "CAST(NULL AS VARCHAR(40)) VALOR2 FROM DUAL WHERE 1 = 0");

void PreparaQueryCriterios(TQuery *query, TUpdateSQL *update)
{
    query->SetDatabaseName(NomeBancoDados);
    query->SetSQLText(SqlCriteriosVazios);
    query->SetCachedUpdates(true);
    // Statements that are only comments: the rows are added, changed and removed in the cache.
    update->SetModifySQL({QStringLiteral("/* somente em memória */")});
    update->SetInsertSQL({QStringLiteral("/* somente em memória */")});
    update->SetDeleteSQL({QStringLiteral("/* somente em memória */")});
    query->SetUpdateObject(update);
}

// Shared by both kinds of title click. The cast also covers a null dataset, so callers may pass on
// whatever their grid returns.
void OrdenaQueryPorCampo(TDataSet *dataSet, const QString &fieldName,
                         SqlClausulas::ModoOrdenacao modo, const QString &direcao)
{
    auto *query = dynamic_cast<TQuery *>(dataSet);
    if (!query || fieldName.isEmpty())
        return;
    THourGlass hourGlass;
    // The column is named from the open query's fields, before it closes.
    const QStringList lines = SqlClausulas::OrdenaPorCampo(query->SQL(), fieldName, modo, direcao, query);
    // The new lines are complete before the query closes, so a failure while building them leaves
    // the query open with its old SQL. For a screen's MainTable the reopening fires AfterOpen,
    // which sets the buttons again.
    query->Close();
    query->SetSQL(lines);
    query->Open();
}

void OrdenaGridPorColuna(TColumn *Column, SqlClausulas::ModoOrdenacao modo)
{
    if (!Column || !Column->Grid())
        return;
    // The bound field's name is preferred; a column without a field falls back to the name it was
    // configured with. No direction is passed, so the default empty one applies.
    const QString field = Column->Field() ? Column->Field()->FieldName() : Column->FieldName();
    OrdenaQueryPorCampo(Column->Grid()->DataSet(), field, modo);
}

// Target and Source must be different queries: Target is closed and reopened before Source is
// read, so passing one query twice would lose its rows.
void CopiaCriterios(TQuery *&Target, TQuery *Source)
{
    Target->Close();
    Target->Open();
    if (!Source || !Source->Active())
        return;   // nothing remembered (a screen that was never shown, or closed)
    // Reading starts at the first row wherever Source's cursor stood, and leaves it at the end.
    // With an open but empty Source the loop is skipped and Target stays open and empty.
    Source->First();
    while (!Source->Eof()) {
        Target->Append();
        // The smaller field count bounds the copy, so queries of different widths don't index past
        // either one: 5 target fields against 4 source fields copies positions 0 to 3 and leaves
        // the last unset.
        const int count = std::min(Target->FieldCount(), Source->FieldCount());
        for (int i = 0; i < count; ++i)
            Target->Fields(i)->SetValue(Source->Fields(i)->Value());
        Source->Next();
        Target->Post();
    }
}

TF_EntryGrid5::TF_EntryGrid5(TComponent *AOwner) : TForm(AOwner)
{
    SetPosition(poScreenCenter);
    SetWidth(760);
    SetHeight(480);

    // Datasets are children of the form's window: they go after the controls that show them.
    MainTable = ConsultaDaTela(this, QStringLiteral("MainTable"));
    // Posted changes stay in the cache until they are applied through the statements of
    // UPD_MainTable, which are left blank here.
    MainTable->SetCachedUpdates(true);
    UPD_MainTable = new TUpdateSQL(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    MainTable->SetUpdateObject(UPD_MainTable);
    DS_MainTable = new TDataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable);

    Q_Criterio_Filtro2 = new TQuery(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    Upd_Criterio = new TUpdateSQL(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    PreparaQueryCriterios(Q_Criterio_Filtro2, Upd_Criterio);

    ToolBar1 = CriaBarraFerramentas(this, Panel_ToolBar);

    B_Novo = CriaBotao(this, ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                       QStringLiteral("Cria um novo registro"));
    B_Altera = CriaBotao(this, ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                         QStringLiteral("Altera o registro corrente"));
    B_Exclui = CriaBotao(this, ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                         QStringLiteral("Exclui o registro corrente"));
    B_Localiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Localiza"),
                           QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"));
    // Starts hidden, with no hint and no click handler; a descendant that wants it has to show it
    // and bind OnClick.
    B_Pesquisa_Principal = CriaBotao(this, ToolBar1, QStringLiteral("B_Pesquisa_Principal"),
                                     QStringLiteral("&Pesquisa"), QString());
    B_Pesquisa_Principal->SetVisible(false);
    B_Filtro = CriaBotao(this, ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                         QStringLiteral("Filtra os dados"));
    B_Print = CriaBotao(this, ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime relatório de conferência"));
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a janela"));

    // The shortcuts belong to these menu items. B_Localiza and B_Pesquisa_Principal have no item
    // here and so get no shortcut.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->AddItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                                QStringLiteral("Ins"));
    Altera1 = PopupMenu1->AddItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                                  QStringLiteral("Alt+Enter"));
    Exclui1 = PopupMenu1->AddItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                  QStringLiteral("Ctrl+Del"));
    Filtro1 = PopupMenu1->AddItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                                  QStringLiteral("Ctrl+F"));
    Imprime1 = PopupMenu1->AddItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                   QStringLiteral("Ctrl+P"));
    Sair1 = PopupMenu1->AddItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                QStringLiteral("Alt+F4"));
    SetPopupMenu(PopupMenu1);

    siLang_F_EntryGrid5 = std::make_unique<TsiLang>();
    siLang_F_EntryGrid5->AddText(QStringLiteral("IDS_0"), QStringLiteral("Listagem "),
                                 QStringLiteral("Listado"), QStringLiteral("Report"));

    // Pointers to virtual members dispatch virtually, so a descendant's override runs without
    // binding the event again.
    OnCreate = Handler(&TF_EntryGrid5::FormCreate);
    OnShow = Handler(&TF_EntryGrid5::FormShow);
    OnClose = Handler(&TF_EntryGrid5::FormClose);
    OnDestroy = Handler(&TF_EntryGrid5::FormDestroy);
    OnKeyPress = Handler(&TF_EntryGrid5::FormKeyPress);
    B_Sair->OnClick = Handler(&TF_EntryGrid5::B_SairClick);
    B_Localiza->OnClick = Handler(&TF_EntryGrid5::B_LocalizaClick);
    B_Altera->OnClick = Handler(&TF_EntryGrid5::B_AlteraClick);
    B_Exclui->OnClick = Handler(&TF_EntryGrid5::B_ExcluiClick);
    B_Filtro->OnClick = Handler(&TF_EntryGrid5::B_FiltroClick);
    B_Print->OnClick = Handler(&TF_EntryGrid5::B_PrintClick);
    Novo1->OnClick = Handler(&TF_EntryGrid5::Novo1Click);
    Altera1->OnClick = Handler(&TF_EntryGrid5::Altera1Click);
    Exclui1->OnClick = Handler(&TF_EntryGrid5::Exclui1Click);
    Filtro1->OnClick = Handler(&TF_EntryGrid5::Filtro1Click);
    Imprime1->OnClick = Handler(&TF_EntryGrid5::Imprime1Click);
    Sair1->OnClick = Handler(&TF_EntryGrid5::Sair1Click);
    // A descendant should override these three handlers rather than assign the events, since an
    // assignment replaces the button refresh.
    MainTable->AfterOpen = Handler(&TF_EntryGrid5::MainTableAfterOpen);
    MainTable->AfterPost = Handler(&TF_EntryGrid5::MainTableAfterPost);
    MainTable->AfterDelete = Handler(&TF_EntryGrid5::MainTableAfterDelete);
}

TF_EntryGrid5::~TF_EntryGrid5() = default;

void TF_EntryGrid5::FormCreate(TObject *)
{
}

void TF_EntryGrid5::FormShow(TObject *)
{
    // Closing and reopening starts each showing with an open, empty criteria set, ready for
    // CopiaCriterios to read.
    Q_Criterio_Filtro2->Close();
    Q_Criterio_Filtro2->Open();
    // Lets waiting events, such as painting the new window, be handled before the queries below
    // hold up the thread.
    if (Application)
        Application->ProcessMessages();
    // The rights must be read before MainTable opens, because its AfterOpen already uses the three
    // flags to set the buttons.
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    MainTable->Open();
    // Repeated so that the buttons follow the rights even when an override of MainTableAfterOpen
    // leaves out the base version.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject *, TCloseAction &)
{
    // The remembered criteria are forgotten.
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy(TObject *)
{
    // FormClose drops only the criteria; MainTable stays open until the form is destroyed.
    MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(TObject *, QChar &Key)
{
    // Here Enter leaves a memo too.
    EnterAsTab(Key, false);
}

void TF_EntryGrid5::B_SairClick(TObject *)
{
    Close();
}

void TF_EntryGrid5::B_LocalizaClick(TObject *)
{
    // Takes the focus off the active control, so that its pending input is accepted.
    FocusControl(nullptr);
}

// Does nothing in the base. A descendant's override is reached from the menu too, as Altera1
// clicks the button.
void TF_EntryGrid5::B_AlteraClick(TObject *)
{
}

void TF_EntryGrid5::B_ExcluiClick(TObject *)
{
}

void TF_EntryGrid5::B_FiltroClick(TObject *)
{
    F_FiltroGlobal2 = TComponent::Create<TF_FiltroGlobal2>(this);
    // Frees the dialog however the function is left, an exception included. The member is cleared
    // before Free, so it doesn't point at a dialog being destroyed.
    struct Release {
        TF_EntryGrid5 *screen;
        ~Release()
        {
            TF_FiltroGlobal2 *dialog = screen->F_FiltroGlobal2;
            screen->F_FiltroGlobal2 = nullptr;
            dialog->Free();
        }
    } release{this};
    CopiaCriterios(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(MainTable);
    // With two remembered criteria and a third added in the dialog, OK leaves three remembered;
    // otherwise the two remain, because the dialog edited its own copy.
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick(TObject *)
{
    const QString title = siLang_F_EntryGrid5->GetTextOrDefault(QStringLiteral("IDS_0")) + Caption();
    // The listing builds its columns from the grid, previews and is freed, also on failure.
    if (Grid)
        ExibeListagem(Grid, title);
    else if (cxGridTV)
        ExibeListagem(cxGridTV, title);
    else if (cxGridBandTV)
        ExibeListagem(cxGridBandTV->Grid(), title, true);   // a banded view: its visible columns
}

// Going through the button means that a handler a descendant binds to B_Novo->OnClick serves the
// menu item as well.
void TF_EntryGrid5::Novo1Click(TObject *) { B_Novo->Click(); }
void TF_EntryGrid5::Altera1Click(TObject *) { B_Altera->Click(); }
void TF_EntryGrid5::Exclui1Click(TObject *) { B_Exclui->Click(); }
void TF_EntryGrid5::Filtro1Click(TObject *) { B_Filtro->Click(); }
void TF_EntryGrid5::Imprime1Click(TObject *) { B_Print->Click(); }
void TF_EntryGrid5::Sair1Click(TObject *) { B_Sair->Click(); }

void TF_EntryGrid5::MainTableAfterOpen(TDataSet *) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(TDataSet *) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(TDataSet *) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->SetEnabled(!NO_Insert);
    // Active is tested first, so RecordCount isn't asked of a closed query, which counts as having
    // no rows.
    const bool hasRow = MainTable->Active() && MainTable->RecordCount() > 0;
    if (hasRow) {
        // NO_Update isn't consulted: the button stays available because the editor opens frozen
        // under that right. Hidden buttons are skipped, so their enabled state, copied to the menu
        // below, remains whatever it was set to.
        if (B_Altera->Visible())
            B_Altera->SetEnabled(true);
        if (B_Print->Visible())
            B_Print->SetEnabled(true);
        // With 3 rows and NO_Delete set, Altera and Imprime are enabled and Exclui is not; with no
        // rows all three are disabled whatever the rights.
        if (B_Exclui->Visible())
            B_Exclui->SetEnabled(!NO_Delete);
    } else {
        for (TSpeedButton *b : {B_Altera, B_Exclui, B_Print})
            if (b->Visible())
                b->SetEnabled(false);
    }
    // Must come last, since the items copy the states just decided. Filtro1 and Sair1 depend on
    // neither rights nor rows and are left alone.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::CliqueTitulo(TColumn *Column)
{
    OrdenaGridPorColuna(Column, SqlClausulas::ModoOrdenacao::Browse);
}

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridDBTableView *View, TcxGridDBColumn *Column)
{
    if (!View)
        return;
    // The clicked column; without one, the view's focused column.
    TcxGridDBColumn *column = Column ? Column : View->FocusedColumn();
    if (!column)
        return;
    TColumn *c = column->Column();
    const QString field = c->Field() ? c->Field()->FieldName() : c->FieldName();
    // Reads the column's sort order without changing it. Anything but ascending gives DESC, an
    // unsorted column included.
    const QString direction = column->SortOrder() == soAscending ? QStringLiteral("ASC")
                                                                 : QStringLiteral("DESC");
    // A view without a data source passes null, which OrdenaQueryPorCampo ignores.
    OrdenaQueryPorCampo(View->DataSource() ? View->DataSource()->DataSet() : nullptr, field,
                        SqlClausulas::ModoOrdenacao::Browse, direction);
}
