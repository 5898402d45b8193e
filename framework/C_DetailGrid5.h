// The record editor base. An editor does not own its rows: it adopts the cached-updates query
// of the screen that opened it, inserts or edits that query's current row and saves it with one
// protocol inside a database transaction:
//   post (the owner's before-post checks run) -> apply the cached updates -> OnCommit(false)
//   -> commit -> mark the cached updates committed.
// Any failure rolls the transaction back, puts the row back into edit with the typed values and
// rethrows the error, a change that reached no row (or several) as RelancaFalhaGravacao words it.
//
// A descendant builds its controls on the form, binds them to a data source over MainTable
// (set before showing, e.g. in an override of NovoRegistro/AlteraRegistro or in FormShow), sets
// FirstTabField, and overrides the handlers it needs, calling the base version as the inherited
// step. Under the user's no-update right AlteraRegistro shows the editor frozen (every
// TSpeedButton and TMenuItem but Sair disabled, TDBGrids read-only).
#pragma once

#include <db/query.h>
#include <i18n/silang.h>
#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <functional>
#include <memory>
#include <vector>

class TColumn;
class TCustomDBGrid;

// The user's text for a cached change that reached no row or several: someone else deleted or
// changed the record meanwhile.
extern const QString MensagemRegistroAlterado;
// Shown when a save waited longer than the layer allows for a row another user holds.
extern const QString MensagemRegistroEmUso;
// Shown when an editor with unsaved changes is left after the database connection was lost.
extern const QString MensagemAlteracoesDescartadas;
// Inside a catch block: rethrows the exception being handled; a data layer's EUpdateFailed goes
// on as an EDatabaseError with MensagemRegistroAlterado (its own text and row count kept as the
// server message and detail).
[[noreturn]] void RelancaFalhaGravacao();

class TF_DetailGrid5 : public TForm {
public:
    explicit TF_DetailGrid5(TComponent *AOwner);
    ~TF_DetailGrid5() override;

    // The adopted query.
    TQuery *MainTable = nullptr;
    // Commit hook, called inside the transaction after the cached updates were applied: true
    // for a delete, false for a save.
    std::function<void(bool Delete)> OnCommit;
    // Never called by the base.
    std::function<void()> OnCancel;
    // Focused when the editor is shown.
    TWinControl *FirstTabField = nullptr;
    TModalResult ButtonResult = mrNone;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The read-only freeze: due at the next activation; what it changed, to undo it.
    struct TSavedObject {
        TComponent *Object = nullptr;   // entry 0: none (the parked show handler)
        QString ClassName;
        bool State = false;             // enabled, or a grid's read-only state
        TNotifyEvent ShowHandler;       // entry 0 only
    };
    bool SaveObjectsNow = false;
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;

    // Audit text that descendants may collect.
    QString LogMirvo;

    TPanel *Panel_ToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_Novo;
    TSpeedButton *B_Grava;
    TSpeedButton *B_Sair;
    TPopupMenu *PopupMenu1;
    TMenuItem *Novo1;
    TMenuItem *Grava1;
    TMenuItem *Sair1;
    // For descendants' grids; no base handlers.
    TPopupMenu *PopupMenu2;
    TMenuItem *Adiciona1;
    TMenuItem *Modifica1;
    TMenuItem *Exclui1;
    std::unique_ptr<TsiLang> siLang_F_DetailGrid5;

    // Sized by its content: the editor becomes resizable and opens at its present (designed)
    // size, wider where `grid` needs the room to show these columns whole (up to the screen's
    // width), or at the size the user left it last time, kept per user with the screens'
    // preferences; never smaller than designed.
    void TamanhoPeloConteudo(TCustomDBGrid *grid, const QStringList &campos);
    // The preference that keeps the size the user left the editor at.
    QString PreferenciaTamanho() const;

    // Public methods: the caller passes its query.
    void NovoRegistro(TQuery *MTable);
    void AlteraRegistro(TQuery *MTable);
    // With Pergunta asks "Deseja excluir registro?"; deletes only when the answer (or Retorno,
    // without Pergunta) is Yes.
    void ExcluiRegistro(TQuery *MTable, bool Pergunta, TModalResult Retorno);
    // Shows the current row frozen (nothing of this module calls it).
    void ConsultaRegistro(TQuery *MTable);
    void Grava();
    // The save run when "Yes" answers the close question (a screen whose save button does
    // more than Grava runs the same there); an exception keeps the screen open.
    virtual void GravaAoFechar() { Grava(); }
    // Inserts the new row (a screen whose rows follow a key order appends it instead).
    virtual void Novo();
    void Altera();
    void Cancela();
    // Runs the focused data edit's exit handler once, with its text already in the field.
    void ExecutaOnExit();
    // Whether the adopted query's database connection is gone: leaving the editor must then
    // not touch the database.
    bool ConexaoPerdida() const;
    void CliqueTitulo(TColumn *Column);

    // Handlers.
    virtual void FormCreate(TObject *Sender);
    virtual void FormShow(TObject *Sender);
    virtual void FormActivate(TObject *Sender);
    virtual void FormClose(TObject *Sender, TCloseAction &Action);
    virtual void FormKeyPress(TObject *Sender, QChar &Key);
    virtual void B_NovoClick(TObject *Sender);
    virtual void B_GravaClick(TObject *Sender);
    virtual void B_SairClick(TObject *Sender);
    virtual void Novo1Click(TObject *Sender);
    virtual void Grava1Click(TObject *Sender);
    virtual void Sair1Click(TObject *Sender);

protected:
    void DoActivate() override;
    void DoHide() override;
    void DoClose(TCloseAction &action) override;

private:
    void AplicaTamanho();
    void GuardaTamanho();
    struct TTamanho {
        TCustomDBGrid *grid = nullptr;
        QStringList campos;
        QSize projetado;
        QSize aberto;        // the size it opened at this time
        bool aplicado = false;
    };
    std::unique_ptr<TTamanho> tamanho_;
    void Adota(TQuery *MTable);
    void Descongela();
    void Congela();
    void DevolveShow();
    void CancelaPendente();
    // Leaving after a lost connection: what was typed is dropped (in memory only) and the user
    // is told.
    void DescartaSemConexao();
    // Shows the screen; a row it leaves in insert or edit is cancelled however the screen closes.
    void MostraCancelandoPendente();
    bool showParked_ = false;
};
