#include "U_ExpedicaoLogin.h"

#include <C_Global_Form5.h>
#include <RotinasBanco.h>

#include <db/query.h>
#include <ui/dialogs.h>

TF_ExpedicaoLogin::TF_ExpedicaoLogin(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_ExpedicaoLogin"));
    SetCaption(QStringLiteral("Login"));
    SetClientWidth(353);
    SetClientHeight(144);

    Label1 = Cria<TLabel>(this, this, QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Digite o nome do usuário e a senha"));
    Label1->SetBounds(16, 10, 320, 16);

    Label2 = Cria<TLabel>(this, this, QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("&Usuário"));
    Label2->SetBounds(16, 40, 60, 16);
    Usuario = Cria<TEdit>(this, this, QStringLiteral("Usuario"));
    Usuario->SetCharCase(ecUpperCase);
    Usuario->SetBounds(90, 36, 240, 22);
    Label2->SetFocusControl(Usuario);

    Label3 = Cria<TLabel>(this, this, QStringLiteral("Label3"));
    Label3->SetCaption(QStringLiteral("&Senha"));
    Label3->SetBounds(16, 72, 60, 16);
    Senha = Cria<TEdit>(this, this, QStringLiteral("Senha"));
    // Passwords are case-sensitive on our server: the password goes as typed.
    Senha->SetPasswordChar(QLatin1Char('*'));
    Senha->SetBounds(90, 68, 240, 22);
    Label3->SetFocusControl(Senha);

    Usuario->SetTabOrder(0);
    Senha->SetTabOrder(1);
    B_OK->SetTabOrder(2);
    B_Cancela->SetTabOrder(3);
    B_OK->SetBounds(170, 108, 80, 26);
    B_Cancela->SetBounds(258, 108, 80, 26);

    // A second logon of its own, never the module's session; no login prompt.
    Database_Login = new TDatabase(this);
    Database_Login->setObjectName(QStringLiteral("Database_Login"));

    OnShow = Handler(&TF_ExpedicaoLogin::FormShow);
    Usuario->OnExit = Handler(&TF_ExpedicaoLogin::UsuarioExit);
    // Leaving the password field does not submit: a click on Cancela leaves it too, and must
    // never log on.
}

void TF_ExpedicaoLogin::FormShow(TObject *)
{
    Usuario->SetText(UsuarioBanco());
    SetActiveControl(Senha);
    Conectou = false;
}

void TF_ExpedicaoLogin::UsuarioExit(TObject *)
{
    Usuario->SetText(Usuario->Text().toUpper());
}

void TF_ExpedicaoLogin::FormKeyPress(TObject *Sender, QChar &Key)
{
    if (Key == QChar(27)) {
        Key = QChar();
        B_Cancela->Click();
        return;
    }
    if (Key == QChar(13) && FocusedControl() == Senha) {
        // Enter in the password field submits.
        Key = QChar();
        B_OK->Click();
        return;
    }
    TFilter::FormKeyPress(Sender, Key);
}

void TF_ExpedicaoLogin::B_OKClick(TObject *Sender)
{
    Conectou = false;
    Database_Login->Close();
    const TDatabase *database1 = TDatabase::FindDatabase(NomeBancoDados);
    Database_Login->SetParams(database1 ? database1->Params() : QStringList());
    Database_Login->SetParamValue(QStringLiteral("SERVER NAME"),
                                  database1 ? database1->ParamValue(QStringLiteral("SERVER NAME"))
                                            : QString());
    Database_Login->SetParamValue(QStringLiteral("USER NAME"), Usuario->Text().trimmed());
    Database_Login->SetParamValue(QStringLiteral("PASSWORD"), Senha->Text());
    try {
        // Without a name or a password the client library would fall back to the operating
        // system's user, PGUSER, PGPASSWORD or a stored password file: only typed credentials
        // may confirm the release.
        if (!Usuario->Text().trimmed().isEmpty() && !Senha->Text().isEmpty())
            Database_Login->Open();
    } catch (const std::exception &) {
        // A wrong password is not an error of the program: the message below says it.
    }
    // The password is not kept once it was used.
    Database_Login->SetParamValue(QStringLiteral("PASSWORD"), QString());

    bool permitido = false;
    if (Database_Login->Connected()) {
        // The person who confirms must be allowed to release load lists, not merely hold a
        // logon of the database.
        try {
            TQuery q;
            q.SetDatabase(Database_Login);
            q.SetSQLText(QStringLiteral(
                "SELECT COALESCE(TRIM(LIBERA_PEDIDO_SEM_SINTEGRA::TEXT), '0') LIBERA\n"
                "  FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = TRIM(SESSION_USER)"));
            q.Open();
            permitido = !q.IsEmpty() && q.Fields(0)->AsString() == QLatin1String("1");
        } catch (const std::exception &) {
            permitido = false;
        }
    }
    if (Database_Login->Connected() && permitido) {
        Conectou = true;
    } else if (Database_Login->Connected()) {
        Database_Login->Close();
        MessageDlg(QStringLiteral("Usuário sem permissão para Liberar Romaneio"), mtWarning, mbOK);
    } else {
        MessageDlg(QStringLiteral("Senha e usuário não combinam !"), mtError, mbOK);
    }
    TFilter::B_OKClick(Sender);
}
