// Supervisor confirmation: a supervisor types a database user name and password, which the
// dialog proves by logging on with them in a second database session of its own ("Database_Senha")
// while the module's session stays as it is. The caller reads conectou and current_user and may
// ask permiteClienteDevRomaneio.
//
// Use: create it owned by the calling screen, keep it in F_Login_Confirmacao, ShowModal, read the
// results, then Free it (the variable clears itself).
//
// The password is never shown, logged or kept: the box shows '*', the logon parameter is wiped
// right after the attempt, and the box is cleared when the dialog closes; the second session is
// closed when the dialog closes.
#pragma once

#include "C_Filter.h"

#include <db/database.h>
#include <db/query.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <memory>

class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(TComponent *AOwner);
    ~TF_Login_Confirmacao() override;

    TLabel *Label3;   // "Digite o nome do usuário e a senha"
    TLabel *Label1;   // "Usuário"
    TLabel *Label2;   // "Senha"
    TEdit *Usuario;   // capitals
    TEdit *Senha;     // shows '*'
    TPopupMenu *PopupMenu1;
    TMenuItem *Ok1;       // Enter, no action of its own
    TMenuItem *Cancel1;   // Esc
    TQuery *Query1;            // on "Data_Base": the module's database and its parameters
    TDatabase *Database_Login; // the second session

    // True when the typed user was logged on; the user name that was.
    bool conectou = false;
    QString current_user;

    // Whether the confirmed user may put customers with overdue debts on a load list
    // (PERMITE_CLIENTE_DEV_ROMANEIO = 1 in MIRVO_RH.FUNCIONARIO). False without a confirmed
    // logon, without the row, and for a null column.
    bool permiteClienteDevRomaneio();

    // Handlers.
    virtual void FormActivate(TObject *Sender);
    virtual void FormShow(TObject *Sender);
    virtual void FormClose(TObject *Sender, TCloseAction &Action);
    void FormKeyPress(TObject *Sender, QChar &Key) override;
    virtual void UsuarioExit(TObject *Sender);
    virtual void UsuarioKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void SenhaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_OKClick(TObject *Sender) override;
    void B_CancelaClick(TObject *Sender) override;
    virtual void BitBtn2Click(TObject *Sender);

    // The message a failed logon shows, whatever the reason.
    static const QString MensagemSenhaInvalida;   // "Senha e usuário não combinam !"

private:
    // Logs Database_Login on with the typed name and password; false on any failure.
    bool Conecta();
    void EsqueceSenha();
};

// The dialog being shown (set by the caller), cleared when it is freed.
extern TF_Login_Confirmacao *F_Login_Confirmacao;
