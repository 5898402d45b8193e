// The shipping supervisor's login: confirms a user name and password with a logon of its own
// before a load list is released although some of its customers could not be consulted.
#pragma once

#include <C_Filter.h>

#include <db/database.h>
#include <ui/stdctrls.h>

class TF_ExpedicaoLogin : public TFilter {
public:
    explicit TF_ExpedicaoLogin(TComponent *AOwner);

    TLabel *Label1;
    TLabel *Label2;
    TLabel *Label3;
    TEdit *Usuario;
    TEdit *Senha;
    TDatabase *Database_Login;

    // The logon succeeded (and the user may release load lists).
    bool Conectou = false;

    virtual void FormShow(TObject *Sender);
    virtual void UsuarioExit(TObject *Sender);
    void B_OKClick(TObject *Sender) override;
    void FormKeyPress(TObject *Sender, QChar &Key) override;
};
