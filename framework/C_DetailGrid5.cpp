/*
 * Runs the life of a modal editor for one row of a query with cached updates. NovoRegistro,
 * AlteraRegistro and ConsultaRegistro adopt the query, read the user's rights and show the form;
 * ExcluiRegistro works without showing it. Saving goes through Post, ApplyUpdates, OnCommit and
 * Commit, and only then CommitUpdates, so the cache is not marked as written before the database
 * has committed. FormClose decides what becomes of unsaved input, and SavedObjects keeps the state
 * of controls frozen for a read-only opening. TamanhoPeloConteudo optionally makes the window
 * resizable and its size a stored preference.
 */
#include "C_DetailGrid5.h"

#include "C_EntryGrid5.h"
#include "C_Global_Form5.h"
#include "RotinasBanco.h"
#include "SqlClausulas.h"

#include <db/transaction.h>
#include <ui/application.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/dialogs.h>

#include <QScreen>

namespace {

// The transaction of one save or delete: the session's, so the save protocol commits the
// session's transaction (also one open before), and a failed save rolls it back.
class TransacaoProtocolo : public TTransactionScope {
public:
    explicit TransacaoProtocolo(TDatabase *database)
        : TTransactionScope(ComBanco(database), TTransactionScope::Session)
    {
    }

private:
    // Called while the base class is being initialised, so a missing database throws before any
    // transaction scope exists.
    static TDatabase *ComBanco(TDatabase *database)
    {
        if (!database)
            throw EDatabaseError(QStringLiteral("A consulta do registro não tem banco de dados"));
        return database;
    }
};

// Changes posted to the cache and not yet written. The layer counts an unposted edit too; here
// only what was posted counts, the current unposted row is judged by RegistroAlterado.
bool CachePendente(TQuery *query)
{
    switch (query->State()) {
    case dsBrowse:
        return query->UpdatesPending();
    case dsEdit:
        // Back in edit after a failed save: its posted change is still in the cache.
        return query->UpdateStatus() != usUnmodified;
    // A row being inserted lands here too: it has not been posted, so it is left to
    // RegistroAlterado.
    default:
        return false;
    }
}

}   // namespace

const QString MensagemRegistroEmUso = QStringLiteral(
    "O registro está em uso por outro usuário. Tente novamente em instantes.");

const QString MensagemRegistroAlterado = QStringLiteral(
    "O registro foi alterado ou excluído por outro usuário. Atualize a tela e tente novamente.");

const QString MensagemAlteracoesDescartadas = QStringLiteral(
    "A conexão com o banco de dados foi interrompida. As alterações não gravadas foram descartadas.");

// Call it only from inside a catch block: the bare throw picks up the exception being handled, and
// without one the program would terminate. Errors that match neither handler pass through
// unchanged.
void RelancaFalhaGravacao()
{
    try {
        throw;
    } catch (const EUpdateFailed &e) {
        EDatabaseError traduzido(MensagemRegistroAlterado, QString(), e.Message);
        traduzido.Detail = e.Detail;
        throw traduzido;
    } catch (const EDatabaseError &e) {
        // The row stayed locked by another session past the wait the layer allows.
        if (e.SqlState != QLatin1String("55P03"))
            throw;
        EDatabaseError traduzido(MensagemRegistroEmUso, e.SqlState, e.ServerMessage);
        traduzido.Detail = e.Detail;
        throw traduzido;
    }
}

TF_DetailGrid5::TF_DetailGrid5(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetWidth(600);
    SetHeight(400);

    ToolBar1 = CriaBarraFerramentas(this, Panel_ToolBar);
    B_Novo = CriaBotao(this, ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                       QStringLiteral("Gravar e inserir um registro"));
    B_Grava = CriaBotao(this, ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                        QStringLiteral("Gravar e fechar a tela"));
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a janela"));

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->AddItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                                QStringLiteral("Ins"));
    Grava1 = PopupMenu1->AddItem(QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                                 QStringLiteral("Ctrl+S"));
    Sair1 = PopupMenu1->AddItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu1);
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->AddItem(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                    QStringLiteral("Ins"));
    Modifica1 = PopupMenu2->AddItem(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                    QStringLiteral("Enter"));
    Exclui1 = PopupMenu2->AddItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                  QStringLiteral("Ctrl+Del"));

    siLang_F_DetailGrid5 = std::make_unique<TsiLang>();
    siLang_F_DetailGrid5->AddText(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                                  QStringLiteral("Desea borrar el registro?"),
                                  QStringLiteral("Do you delete record?"));
    siLang_F_DetailGrid5->AddText(QStringLiteral("IDS_1"),
                                  QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                  QStringLiteral("Desea gravar el registro?"),
                                  QStringLiteral("Do you save record?"));

    OnCreate = Handler(&TF_DetailGrid5::FormCreate);
    OnShow = Handler(&TF_DetailGrid5::FormShow);
    OnActivate = Handler(&TF_DetailGrid5::FormActivate);
    OnClose = Handler(&TF_DetailGrid5::FormClose);
    OnKeyPress = Handler(&TF_DetailGrid5::FormKeyPress);
    B_Novo->OnClick = Handler(&TF_DetailGrid5::B_NovoClick);
    B_Grava->OnClick = Handler(&TF_DetailGrid5::B_GravaClick);
    B_Sair->OnClick = Handler(&TF_DetailGrid5::B_SairClick);
    Novo1->OnClick = Handler(&TF_DetailGrid5::Novo1Click);
    Grava1->OnClick = Handler(&TF_DetailGrid5::Grava1Click);
    Sair1->OnClick = Handler(&TF_DetailGrid5::Sair1Click);
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// ---- size ---------------------------------------------------------------------------------------

void TF_DetailGrid5::TamanhoPeloConteudo(TCustomDBGrid *grid, const QStringList &campos)
{
    // Its existence switches the size handling on; while it is null, DoActivate, DoHide and
    // DoClose do only the base work.
    tamanho_ = std::make_unique<TTamanho>();
    tamanho_->grid = grid;
    tamanho_->campos = campos;
    // The size at this moment becomes the lower bound of every size applied later, so call this
    // after the form has its designed dimensions.
    tamanho_->projetado = size();
    SetBorderStyle(bsSizeable);
    setMinimumSize(tamanho_->projetado);
}

QString TF_DetailGrid5::PreferenciaTamanho() const
{
    return (Name().isEmpty() ? ClassName() : Name()) + QStringLiteral(".Janela");
}

// A form can be activated several times during one showing, for instance on return from another
// window. The flag lets the size be applied once per showing, and DoHide clears it for the next.
// It is set before the work so that an activation caused by the resize does not start it again.
void TF_DetailGrid5::DoActivate()
{
    if (tamanho_ && !tamanho_->aplicado) {
        tamanho_->aplicado = true;
        AplicaTamanho();
    }
    TForm::DoActivate();
}

void TF_DetailGrid5::DoHide()
{
    if (tamanho_)
        tamanho_->aplicado = false;
    TForm::DoHide();
}

// A stored size wins over the content, but neither goes below the designed one: with 600 x 400
// designed and 500 x 700 stored, the form opens at 600 x 700. A missing or unreadable number
// converts to 0, which leads to the growth by the columns instead.
void TF_DetailGrid5::AplicaTamanho()
{
    QSize alvo = size().expandedTo(tamanho_->projetado);
    const TIniTexto guardado(QString::fromUtf8(LePreferenciaUsuario(PreferenciaTamanho())));
    const int largura = guardado.LeTexto(QStringLiteral("Janela"), QStringLiteral("Largura")).toInt();
    const int altura = guardado.LeTexto(QStringLiteral("Janela"), QStringLiteral("Altura")).toInt();
    if (largura > 0 && altura > 0) {
        alvo = QSize(largura, altura).expandedTo(tamanho_->projetado);
    } else if (tamanho_->grid) {
        std::vector<TColumn *> colunas;
        for (const QString &campo : tamanho_->campos)
            if (TColumn *c = tamanho_->grid->ColumnByFieldName(campo); c && c->Shown())
                colunas.push_back(c);
        alvo.rwidth() += tamanho_->grid->WidthLackingFor(colunas);
        // Grown for its content no wider than the screen (the grid scrolls for the rest).
        if (QScreen *tela = screen())
            alvo = alvo.boundedTo(tela->availableGeometry().size()).expandedTo(tamanho_->projetado);
    }
    if (alvo != size()) {
        // Taken before the resize, which keeps the top left corner in place. Growing from 600 to
        // 800 wide around the same centre moves the left edge about 100 pixels to the left.
        const QPoint centro = geometry().center();
        resize(alvo);
        if (Position() == poScreenCenter)
            move(centro - QPoint(alvo.width() / 2, alvo.height() / 2));
    }
    // The reference for GuardaTamanho: a size equal to this one was not changed by the user and is
    // not stored.
    tamanho_->aberto = size();
}

// The base call runs the close handler first, so a close that was refused stores nothing, and a
// save made on the way out has already ended its transaction.
void TF_DetailGrid5::DoClose(TCloseAction &action)
{
    TForm::DoClose(action);
    if (action != caNone && tamanho_)
        GuardaTamanho();
}

void TF_DetailGrid5::GuardaTamanho()
{
    // Only a size the user changed; never inside a transaction of the session's (the row would
    // go with whatever that transaction ends in).
    if (size() == tamanho_->aberto)
        return;
    TDatabase *db = TDatabase::FindDatabase(NomeBancoDados);
    if (!db || !db->Connected() || db->InTransaction())
        return;
    const QString texto = QStringLiteral("[Janela]\r\nLargura=%1\r\nAltura=%2\r\n").arg(width()).arg(height());
    try {
        GravaPreferenciaUsuario(PreferenciaTamanho(), texto.toUtf8());
    } catch (const EDatabaseError &) {
        // The size is a convenience: closing goes on.
    }
    // Also reached after a failed write, so the same size is not tried again until it changes.
    tamanho_->aberto = size();
}

// ---- public methods ---------------------------------------------------------------------------

void TF_DetailGrid5::Adota(TQuery *MTable)
{
    MainTable = MTable;
    // Must come before NO_Update is used: AlteraRegistro decides from it whether the form opens
    // frozen.
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
}

// Ends only the edit of the current row; changes already posted to the cache stay there.
void TF_DetailGrid5::CancelaPendente()
{
    if (MainTable && (MainTable->State() == dsInsert || MainTable->State() == dsEdit))
        MainTable->Cancel();
}

// For openings that start an insert or an edit before the form is shown. Whichever way the dialog
// ends, the query must not stay in that state for the caller's grid.
void TF_DetailGrid5::MostraCancelandoPendente()
{
    try {
        ShowModal();
    } catch (...) {
        CancelaPendente();
        throw;
    }
    CancelaPendente();
}

void TF_DetailGrid5::NovoRegistro(TQuery *MTable)
{
    Adota(MTable);
    // The same form may have been frozen by an earlier read-only opening, and a new row needs its
    // buttons and grids back.
    Descongela();
    Novo();
    MostraCancelandoPendente();
}

void TF_DetailGrid5::AlteraRegistro(TQuery *MTable)
{
    Adota(MTable);
    // A freeze leaves OnShow empty; without putting it back, this opening would skip the show
    // handler.
    DevolveShow();
    // Only a request: the freeze itself happens in FormActivate, once the form is up.
    SaveObjectsNow = NO_Update;
    Altera();
    MostraCancelandoPendente();
}

// The row is not put in edit, so there is no pending state to cancel afterwards, and the freeze is
// requested whatever the user's rights.
void TF_DetailGrid5::ConsultaRegistro(TQuery *MTable)
{
    Adota(MTable);
    DevolveShow();
    SaveObjectsNow = true;
    ShowModal();
}

// With Pergunta false, the caller's Retorno stands as the answer, and anything but mrYes leaves
// the row alone.
void TF_DetailGrid5::ExcluiRegistro(TQuery *MTable, bool Pergunta, TModalResult Retorno)
{
    if (Pergunta)
        Retorno = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_0")),
                             mtConfirmation, mbYesNo);
    if (Retorno != mrYes)
        return;
    MainTable = MTable;
    try {
        // Declared inside the try so that an exception destroys it, and with it the open
        // transaction, before the handler runs.
        TransacaoProtocolo transacao(MainTable->Database());
        MainTable->Delete();
        MainTable->ApplyUpdates();
        // Runs before the commit, so an exception from the callback undoes the delete. The
        // argument tells the cases apart: true here, false from Grava.
        if (OnCommit)
            OnCommit(true);
        transacao.Commit();
    } catch (...) {
        // Rolled back by now: the deleted row comes back.
        try {
            Cancela();
        } catch (...) {
        }
        // The inner handler has ended by now, so the exception being handled is again the original
        // one, not a failure of Cancela.
        RelancaFalhaGravacao();
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Grava()
{
    if (!MainTable)
        throw EDatabaseError(QStringLiteral("Nenhum registro em edição"));
    try {
        TransacaoProtocolo transacao(MainTable->Database());
        MainTable->Post();
        MainTable->ApplyUpdates();
        if (OnCommit)
            OnCommit(false);
        transacao.Commit();
    } catch (...) {
        // Rolled back by now (the written changes are pending again): the row goes back to
        // edit with what the user typed, and the error goes on.
        try {
            if (MainTable->Active())
                MainTable->Edit();
        } catch (...) {
        }
        RelancaFalhaGravacao();
    }
    // Outside the try on purpose: the database has committed, so an error from here must not put
    // the row back in edit as if it were unsaved.
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->Edit();
}

// Discards the whole update cache, posted changes included, unlike CancelaPendente.
void TF_DetailGrid5::Cancela()
{
    MainTable->CancelUpdates();
}

// Does what leaving the active control would do, for clicks that do not move the focus, such as
// those on speed buttons. The exit handler is detached while the focus moves and then called
// directly, so it runs once, after the field has its text, and its exception reaches the caller
// and stops the save.
void TF_DetailGrid5::ExecutaOnExit()
{
    TWinControl *focused = ActiveControl();
    TDBEdit *edit = dynamic_cast<TDBEdit *>(focused);
    TNotifyEvent exitHandler;
    if (edit) {
        exitHandler = edit->OnExit;
        edit->OnExit = nullptr;
    }
    // Puts the handler and the focus back on every way out, also when the exit handler throws. The
    // reference it holds stays valid because exitHandler is declared earlier and so destroyed
    // later.
    struct Restore {
        TF_DetailGrid5 *form;
        TWinControl *focused;
        TDBEdit *edit;
        TNotifyEvent &handler;
        ~Restore()
        {
            if (edit)
                edit->OnExit = handler;
            if (focused && focused->CanFocus())
                form->FocusControl(focused);
        }
    } restore{this, focused, edit, exitHandler};
    // Leaving the edit hands its text to the field.
    FocusControl(nullptr);
    if (edit && exitHandler)
        exitHandler(edit);
}

// ---- the read-only freeze -------------------------------------------------------------------

void TF_DetailGrid5::DevolveShow()
{
    // The flag, not the handler, tells whether something is parked, since a form may have no
    // OnShow at all.
    if (showParked_) {
        OnShow = SavedObjects.front().ShowHandler;
        showParked_ = false;
    }
}

void TF_DetailGrid5::Descongela()
{
    for (size_t i = 0; i < SavedObjects.size(); ++i) {
        const TSavedObject &saved = SavedObjects[i];
        // The first entry holds the parked OnShow and no control, so its Object must not be used.
        if (i == 0) {
            DevolveShow();
            continue;
        }
        // The recorded class name decides the cast. State means enabled for buttons and menu
        // items, but read-only for grids.
        if (saved.ClassName == QLatin1String("TSpeedButton"))
            static_cast<TSpeedButton *>(saved.Object)->SetEnabled(saved.State);
        else if (saved.ClassName == QLatin1String("TMenuItem"))
            static_cast<TMenuItem *>(saved.Object)->SetEnabled(saved.State);
        else if (saved.ClassName == QLatin1String("TDBGrid"))
            static_cast<TDBGrid *>(saved.Object)->SetReadOnly(saved.State);
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void TF_DetailGrid5::Congela()
{
    // Reserves the first entry for OnShow before any control is recorded.
    if (SavedObjects.empty())
        SavedObjects.push_back(TSavedObject());
    // Without this test, a second freeze would overwrite the saved handler with the empty one left
    // by the first.
    if (!showParked_) {
        SavedObjects.front().ShowHandler = OnShow;
        OnShow = nullptr;
        showParked_ = true;
    }
    // Keeps a second freeze from recording controls that are already disabled, which Descongela
    // would then leave disabled.
    auto recorded = [this](TComponent *c) {
        for (const TSavedObject &s : SavedObjects)
            if (s.Object == c)
                return true;
        return false;
    };
    // Exact class names: controls of derived classes are not frozen.
    for (TComponent *c : ComponentList()) {
        const QString name = c->ClassName();
        // The exit button, like its menu item below, stays enabled so that the user can leave a
        // frozen form.
        if (name == QLatin1String("TSpeedButton") && c != B_Sair) {
            auto *button = static_cast<TSpeedButton *>(c);
            // A control frozen before keeps its first recorded state.
            if (!recorded(c))
                SavedObjects.push_back({c, name, button->Enabled(), {}});
            button->SetEnabled(false);
        } else if (name == QLatin1String("TMenuItem") && c != Sair1) {
            auto *item = static_cast<TMenuItem *>(c);
            if (!recorded(c))
                SavedObjects.push_back({c, name, item->Enabled(), {}});
            item->SetEnabled(false);
        } else if (name == QLatin1String("TDBGrid")) {
            auto *grid = static_cast<TDBGrid *>(c);
            if (!recorded(c))
                SavedObjects.push_back({c, name, grid->ReadOnly(), {}});
            grid->SetReadOnly(true);
        }
    }
    SavedObjectsCount = int(SavedObjects.size());
    // The request is used up, so later activations of the same showing do not freeze again.
    SaveObjectsNow = false;
}

// ---- handlers -------------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(TObject *)
{
    // Replaces whatever was assigned before, so a callback must be set after the form's creation.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    // The form's active control when one was set; otherwise what the descendant put there.
    if (ActiveControl())
        FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject *)
{
    // While the form is being shown this names the control focused once the window is up.
    if (FirstTabField && FirstTabField->CanFocus())
        SetActiveControl(FirstTabField);
}

void TF_DetailGrid5::FormActivate(TObject *)
{
    // Activation follows the show handler, so controls that it enabled are frozen as well.
    if (SaveObjectsNow)
        Congela();
}

void TF_DetailGrid5::FormClose(TObject *, TCloseAction &Action)
{
    if (!MainTable || NO_Update)
        return;
    // Tested before anything else, because neither the question nor a save makes sense without a
    // connection.
    if (ConexaoPerdida()) {
        DescartaSemConexao();
        return;
    }
    const TCloseAction wanted = Action;
    try {
        // Hands over text still sitting in the active edit; otherwise the last thing typed would
        // be missing from the comparison below.
        if (MainTable->State() == dsInsert || MainTable->State() == dsEdit)
            ExecutaOnExit();
        if (!MainTable->CachedUpdates() || !MainTable->Active())
            return;
        if (!CachePendente(MainTable) && !RegistroAlterado(MainTable))
            return;
        const TModalResult answer =
            MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_1")),
                       mtConfirmation, mbYesNoCancel);
        if (answer == mrYes) {
            Action = caNone;   // a failed save keeps the editor open, in edit
            GravaAoFechar();
            Action = wanted;
        } else if (answer == mrNo) {
            Cancela();
        } else {
            // Any answer other than yes or no keeps the editor open with its changes untouched.
            Action = caNone;
        }
    } catch (const EConnectionLost &) {
        // Found out on the way out: nothing more can be saved, the editor still closes.
        Action = wanted;
        DescartaSemConexao();
    }
}

bool TF_DetailGrid5::ConexaoPerdida() const
{
    TDatabase *banco = MainTable ? MainTable->Database() : nullptr;
    return banco && banco->ConnectionLost();
}

void TF_DetailGrid5::DescartaSemConexao()
{
    // Worked out before the cancel steps, which erase what it looks at; the warning is shown only
    // when something was really lost.
    const bool pendente = MainTable->Active() && (CachePendente(MainTable) || RegistroAlterado(MainTable));
    try {
        if (MainTable->Active()) {
            CancelaPendente();
            if (MainTable->CachedUpdates())
                MainTable->CancelUpdates();
        }
    } catch (...) {
        // The screen's own cancel steps may need the database: what was typed goes all the same.
    }
    if (pendente)
        MessageDlg(MensagemAlteracoesDescartadas, mtWarning, mbOK);
}

void TF_DetailGrid5::FormKeyPress(TObject *, QChar &Key)
{
    EnterAsTab(Key, true);
}

void TF_DetailGrid5::B_NovoClick(TObject *)
{
    ExecutaOnExit();
    // Throws when the save fails, so no new row is started over the failed one.
    Grava();
    Novo();
    // Prepares the screen for the next row.
    if (OnShow)
        OnShow(this);
}

void TF_DetailGrid5::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    // With the row written and the cache cleared, the close that follows has nothing left to ask
    // about.
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(TObject *)
{
    // Unsaved changes are dealt with by FormClose, the same as when the window is closed in
    // another way.
    Close();
}

// The menu items go through the buttons, so a handler a descendant puts on a button serves both.
void TF_DetailGrid5::Novo1Click(TObject *) { B_Novo->Click(); }
void TF_DetailGrid5::Grava1Click(TObject *) { B_Grava->Click(); }
void TF_DetailGrid5::Sair1Click(TObject *) { B_Sair->Click(); }

void TF_DetailGrid5::CliqueTitulo(TColumn *Column)
{
    OrdenaGridPorColuna(Column, SqlClausulas::ModoOrdenacao::ConsultaDetalhe);
}
