#include "U_Login_Confirmacao.h"

#include "RotinasBanco.h"

#include <db/field.h>
#include <ui/dialogs.h>

TF_Login_Confirmacao *F_Login_Confirmacao = nullptr;

const QString TF_Login_Confirmacao::MensagemSenhaInvalida =
    QStringLiteral("Senha e usuário não combinam !");

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Login_Confirmacao"));
    SetCaption(QStringLiteral("Login"));
    SetWidth(300);
    SetHeight(170);

    Label3 = new TLabel(this, this);
    Label3->SetName(QStringLiteral("Label3"));
    Label3->SetCaption(QStringLiteral("Digite o nome do usuário e a senha"));
    Label3->SetBounds(12, 10, 270, 16);
    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Usuário"));
    Label1->SetBounds(12, 42, 60, 16);
    Usuario = new TEdit(this, this);
    Usuario->SetName(QStringLiteral("Usuario"));
    Usuario->SetCharCase(ecUpperCase);
    Usuario->SetBounds(80, 38, 200, 22);
    Label1->SetFocusControl(Usuario);
    Label2 = new TLabel(this, this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("Senha"));
    Label2->SetBounds(12, 74, 60, 16);
    Senha = new TEdit(this, this);
    Senha->SetName(QStringLiteral("Senha"));
    // Sent exactly as typed: the server's passwords are case-sensitive.
    Senha->SetPasswordChar(QLatin1Char('*'));
    Senha->SetBounds(80, 70, 200, 22);
    Label2->SetFocusControl(Senha);
    B_OK->SetBounds(110, 108, 80, 26);
    B_Cancela->SetBounds(200, 108, 80, 26);
    Usuario->SetTabOrder(0);
    Senha->SetTabOrder(1);
    B_OK->SetTabOrder(2);
    B_Cancela->SetTabOrder(3);

    // The menu carries the dialog's keys for its popup; it is attached to no control, so Enter
    // reaches the password box (which clicks OK) and Esc the boxes (which click Cancel).
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Ok1 = PopupMenu1->AddItem(QStringLiteral("Ok1"), QStringLiteral("Ok"), QStringLiteral("Enter"));
    Cancel1 = PopupMenu1->AddItem(QStringLiteral("Cancel1"), QStringLiteral("Cancel"),
                                  QStringLiteral("Esc"));

    Query1 = ConsultaDaTela(this, QStringLiteral("Query1"));
    Query1->SetSQL({QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL")});

    Database_Login = new TDatabase();
    Database_Login->setObjectName(QStringLiteral("Database_Login"));
    Database_Login->SetDatabaseName(QStringLiteral("Database_Senha"));
    // The application role, as every logon of the module's own: a login that is no ERP user
    // cannot take it and is refused.
    Database_Login->AfterConnect = [](TDatabase *database) {
        database->Execute(QStringLiteral("SET ROLE MIRVO_USER"));
    };

    OnActivate = Handler(&TF_Login_Confirmacao::FormActivate);
    OnShow = Handler(&TF_Login_Confirmacao::FormShow);
    OnClose = Handler(&TF_Login_Confirmacao::FormClose);
    OnKeyPress = Handler(&TF_Login_Confirmacao::FormKeyPress);
    Usuario->OnExit = Handler(&TF_Login_Confirmacao::UsuarioExit);
    Usuario->OnKeyDown = Handler(&TF_Login_Confirmacao::UsuarioKeyDown);
    Senha->OnKeyDown = Handler(&TF_Login_Confirmacao::SenhaKeyDown);
    B_OK->OnClick = Handler(&TF_Login_Confirmacao::B_OKClick);
    B_Cancela->OnClick = Handler(&TF_Login_Confirmacao::B_CancelaClick);
    Cancel1->OnClick = Handler(&TF_Login_Confirmacao::BitBtn2Click);

    ClearOnDestroy(&F_Login_Confirmacao);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao()
{
    EsqueceSenha();
    delete Database_Login;   // closes the second session if it is still open
    Database_Login = nullptr;
}

void TF_Login_Confirmacao::EsqueceSenha()
{
    if (Database_Login)
        Database_Login->SetParamValue(QStringLiteral("PASSWORD"), QString());
    if (Senha)
        Senha->Clear();
}

void TF_Login_Confirmacao::FormActivate(TObject *)
{
    Usuario->SetText(UsuarioBanco());
    if (Usuario->Focused())
        Usuario->SelectAll();
}

void TF_Login_Confirmacao::FormShow(TObject *)
{
    Query1->Open();
}

void TF_Login_Confirmacao::FormClose(TObject *, TCloseAction &)
{
    Database_Login->Close();
    EsqueceSenha();
}

void TF_Login_Confirmacao::FormKeyPress(TObject *, QChar &)
{
    // Enter stays in the box it was typed in (the password box turns it into OK).
}

void TF_Login_Confirmacao::UsuarioExit(TObject *)
{
    Usuario->SetText(Usuario->Text().toUpper());
}

void TF_Login_Confirmacao::UsuarioKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        B_Cancela->Click();
    }
}

void TF_Login_Confirmacao::SenhaKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        B_Cancela->Click();
    } else if (Key == VK_RETURN) {
        Key = 0;
        B_OK->Click();
    }
}

bool TF_Login_Confirmacao::Conecta()
{
    const QString usuario = Usuario->Text();
    const QString senha = Senha->Text();
    bool ok = false;
    try {
        if (!Query1->Active())
            Query1->Open();
        Database_Login->Close();
        TDatabase *modulo = Query1->Database();
        Database_Login->SetParams(modulo->Params());
        Database_Login->SetParamValue(QStringLiteral("SERVER NAME"),
                                      modulo->ParamValue(QStringLiteral("SERVER NAME")));
        Database_Login->SetParamValue(QStringLiteral("USER NAME"), usuario);
        Database_Login->SetParamValue(QStringLiteral("PASSWORD"), senha);
        // Without a name or a password the client library would fall back to the operating
        // system's user or a stored password: only typed credentials may prove a supervisor.
        if (!usuario.trimmed().isEmpty() && !senha.isEmpty()) {
            Database_Login->Open();
            ok = Database_Login->Connected();
        }
    } catch (...) {
        // Whatever went wrong, the user sees the one message below, never the server's text.
        ok = false;
    }
    Database_Login->SetParamValue(QStringLiteral("PASSWORD"), QString());
    return ok;
}

void TF_Login_Confirmacao::B_OKClick(TObject *Sender)
{
    if (Conecta()) {
        current_user = Usuario->Text();
        conectou = true;
        TFilter::B_OKClick(Sender);
        return;
    }
    conectou = false;
    MessageDlg(MensagemSenhaInvalida, mtError, mbOK);
    // The message box took the activation; coming back runs the activation step again.
    FormActivate(this);
    Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(TObject *Sender)
{
    conectou = false;
    TFilter::B_CancelaClick(Sender);
}

void TF_Login_Confirmacao::BitBtn2Click(TObject *Sender)
{
    B_CancelaClick(Sender);
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio()
{
    // Only a user who proved the password is asked about.
    if (!conectou)
        return false;
    TQuery q;
    q.SetDatabaseName(NomeBancoDados);
    q.SetSQL({QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO"),
              QStringLiteral("  FROM MIRVO_RH.FUNCIONARIO"),
              QStringLiteral(" WHERE USERNAME = :USUARIO")});
    q.ParamByName(QStringLiteral("USUARIO"))->SetAsString(current_user);
    q.Open();
    return !q.IsEmpty() && !q.Fields(0)->IsNull() &&
           q.Fields(0)->AsString().trimmed() == QLatin1String("1");
}
