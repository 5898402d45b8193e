// Supervisor confirmation by a second logon on the real server, and the reason dialog, driven
// headless by modal scripts. The module's session is a logon as VENDEDOR adopted by "Data_Base",
// as the host leaves it.
#include <U_Login_Confirmacao.h>
#include <U_MotivoSintegra.h>
#include <RotinasBanco.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include "support/erp_test_db.h"
#include "support/erp_test_qstring.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace ui::testing;

namespace {

QString Q(const std::string &s) { return QString::fromStdString(s); }

// Each test works with separate server sessions: the module's own (host, adopted by database), a
// superuser one (super) for roles and session counts, and the one the dialog opens for itself.
// Confirm runs the dialog and copies what is worth checking into an Outcome. Tests then compare
// that with what Sessions sees on the server.
class ConfirmacaoTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetFormatSettings();
        host = db->connect("VENDEDOR");
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName(QStringLiteral("Data_Base"));
        // The TDatabase takes over a handle that is already logged on. Tests compare Handle() with
        // host afterwards to show that the dialog's logon did not replace it.
        database->AdoptHandle(host);
        database->SetParams({QStringLiteral("SERVER NAME=") + Q(db->serverName()),
                             QStringLiteral("USER NAME=VENDEDOR"),
                             QStringLiteral("DEFAULT COMPANY=1")});
        super = db->connectSuper();
        // This form owns the dialogs that Confirm creates, so it must outlive each of them.
        caller = TComponent::Create<TForm>(&ui.app());
        caller->SetName(QStringLiteral("F_Chamador"));
        caller->Show();
    }
    void TearDown() override
    {
        // The order matters: the owner form goes first, then the database that adopted the
        // module's session. The roles are dropped while the super session can still be used,
        // before the base class tears down.
        caller->Free();
        database.reset();
        for (const std::string &role : roles)
            erptest::exec(super, "DROP ROLE IF EXISTS \"" + role + "\"");
        DbTest::TearDown();
    }

    // Sessions of the clone logged on as user, waiting a little for closed ones to go away.
    int Sessions(const std::string &user, int expected)
    {
        const std::string sql = "select count(*) from pg_stat_activity where datname = '" +
                                db->name() + "' and usename = '" + user + "'";
        // A server process may outlive the client's disconnect for a moment, so the count is
        // repeated every 20 ms for up to 5 seconds until it matches. The last count is returned
        // even when it never matches, so the caller's assertion shows the real number.
        QElapsedTimer t;
        t.start();
        int n = std::stoi(erptest::scalar(super, sql));
        while (n != expected && t.elapsed() < 5000) {
            QThread::msleep(20);
            n = std::stoi(erptest::scalar(super, sql));
        }
        return n;
    }

    // A login role of this test, dropped at the end (roles belong to the whole cluster).
    std::string Role(const std::string &prefix, const std::string &options)
    {
        // The clone's name keeps the role apart from those of other clones, since roles are shared
        // by the cluster. Capitals match what the dialog sends as user name, and the quoted
        // identifier keeps them: for a clone named t1, SEM_FICHA becomes SEM_FICHA_T1.
        const std::string name = QString::fromStdString(prefix + "_" + db->name()).toUpper().toStdString();
        // Removes a role of the same name left by a run that ended before its TearDown, which
        // would make CREATE ROLE fail.
        erptest::exec(super, "DROP ROLE IF EXISTS \"" + name + "\"");
        erptest::exec(super, "CREATE ROLE \"" + name + "\" " + options);
        roles.push_back(name);
        return name;
    }

    // A copy of the dialog's state, because the form is already freed when the test checks it.
    struct Outcome {
        TModalResult result = mrNone;
        bool conectou = false;
        QString current_user;
        bool permite = false;
        int attempts = 0;          // logons tried by the second session
        QString userSent;          // "USER NAME" at the logon
        QString passwordSent;      // "PASSWORD" at the logon
        QString senhaAfterClose;   // what the password box held after closing
        QString passwordParamAfterClose;
        // Starts as true so that a run which never reads the real state fails the check instead of
        // passing it.
        bool secondSessionOpenAfterClose = true;
    };

    // Runs the dialog as a caller does: create, keep in F_Login_Confirmacao, show modally, read,
    // free.
    Outcome Confirm(std::function<void(TF_Login_Confirmacao &)> script)
    {
        Outcome o;
        // The script is registered before ShowModal, which returns once the dialog has closed. The
        // script therefore has to close it, by button, menu or key. Capturing o by reference is
        // sound because ShowModal ends before Confirm does.
        ui.modals.Expect<TF_Login_Confirmacao>([&, script](TF_Login_Confirmacao &f) {
            // Runs ahead of the server's answer, so refused logons count as attempts too. The
            // parameters are copied here because the password is expected to be gone from them
            // after the logon.
            f.Database_Login->BeforeConnect = [&o](TDatabase *d) {
                ++o.attempts;
                o.userSent = d->ParamValue(QStringLiteral("USER NAME"));
                o.passwordSent = d->ParamValue(QStringLiteral("PASSWORD"));
            };
            script(f);
        });
        F_Login_Confirmacao = TComponent::Create<TF_Login_Confirmacao>(caller);
        o.result = F_Login_Confirmacao->ShowModal();
        o.conectou = F_Login_Confirmacao->conectou;
        o.current_user = F_Login_Confirmacao->current_user;
        // Asked after the dialog has closed, as a caller would. Connected is read further down, so
        // a session reopened by this call would show up there.
        o.permite = F_Login_Confirmacao->permiteClienteDevRomaneio();
        o.senhaAfterClose = F_Login_Confirmacao->Senha->Text();
        o.passwordParamAfterClose =
            F_Login_Confirmacao->Database_Login->ParamValue(QStringLiteral("PASSWORD"));
        o.secondSessionOpenAfterClose = F_Login_Confirmacao->Database_Login->Connected();
        F_Login_Confirmacao->Free();
        // Freeing the form must also reset the global pointer, or later code could reach a dialog
        // that no longer exists.
        EXPECT_EQ(F_Login_Confirmacao, nullptr);
        return o;
    }

    // The ERP users that these tests log on with share this one password from the test settings.
    static QString Password() { return Q(erptest::settings().userPassword); }

    Environment ui;
    PGconn *host = nullptr;
    PGconn *super = nullptr;
    std::unique_ptr<TDatabase> database;
    TForm *caller = nullptr;
    // Filled by Role and emptied into DROP ROLE statements by TearDown.
    std::vector<std::string> roles;
};

TEST_F(ConfirmacaoTest, SupervisorWithPermissionPassesOnASecondSession)
{
    superExec("update mirvo_rh.funcionario set permite_cliente_dev_romaneio = '1' "
              "where username = 'SUPERVISOR'");
    // The value -1 tells a hook that never ran from one that counted no session.
    int sessionsWhileOpen = -1;
    QString sessionUser;
    const Outcome o = Confirm([&](TF_Login_Confirmacao &f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Login"));
        EXPECT_EQ(f.Label3->Caption(), QStringLiteral("Digite o nome do usuário e a senha"));
        EXPECT_EQ(f.B_OK->Caption(), QStringLiteral("&OK"));
        EXPECT_EQ(f.B_Cancela->Caption(), QStringLiteral("&Cancela"));
        EXPECT_EQ(f.Senha->PasswordChar(), QLatin1Char('*'));
        EXPECT_TRUE(f.Query1->Active());
        // Opened with the session's user in the name box, focused and selected.
        EXPECT_EQ(f.Usuario->Text(), QStringLiteral("VENDEDOR"));
        EXPECT_EQ(f.FocusedControl(), f.Usuario);
        // The handler already on the component is kept and called first, because it is part of
        // what is tested. The server's session_user stays the one who logged on, while
        // current_user shows the role taken afterwards, hence the expected SUPERVISOR/mirvo_user.
        const auto role = f.Database_Login->AfterConnect;
        f.Database_Login->AfterConnect = [&, role](TDatabase *d) {
            role(d);
            // Counted inside the hook because the second session is open at this point and must be
            // closed again by the time Confirm returns.
            sessionsWhileOpen = Sessions("SUPERVISOR", 1);
            TQuery q;
            q.SetDatabase(d);
            q.SetSQLText(QStringLiteral("select session_user, current_user"));
            q.Open();
            sessionUser = q.Fields(0)->AsString() + QLatin1Char('/') + q.Fields(1)->AsString();
        };
        Type(f.Usuario, QStringLiteral("supervisor"));   // capitals as typed
        Type(f.Senha, Password());
        SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "supervisor_login");
        Click(f.B_OK);
    });
    EXPECT_EQ(o.result, mrOk);
    EXPECT_TRUE(o.conectou);
    EXPECT_EQ(o.current_user, QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(o.permite);
    EXPECT_EQ(o.attempts, 1);
    EXPECT_EQ(o.userSent, QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(o.passwordSent, Password());   // as typed, letter case kept
    EXPECT_EQ(sessionsWhileOpen, 1);
    EXPECT_EQ(sessionUser, QStringLiteral("SUPERVISOR/mirvo_user"));
    EXPECT_TRUE(ui.messages.Texts().isEmpty());

    // Nothing of the password is kept, and the second session is gone.
    EXPECT_TRUE(o.senhaAfterClose.isEmpty());
    EXPECT_TRUE(o.passwordParamAfterClose.isEmpty());
    EXPECT_FALSE(o.secondSessionOpenAfterClose);
    // Connected() tells what the client believes; this asks the server, allowing time for the
    // process to end.
    EXPECT_EQ(Sessions("SUPERVISOR", 0), 0);

    // The module's own session is untouched.
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(database->Handle(), host);
    EXPECT_EQ(erptest::scalar(host, "select current_user"), "VENDEDOR");
}

TEST_F(ConfirmacaoTest, WrongPasswordShowsTheMessageRefillsTheUserAndStaysOpen)
{
    const Outcome o = Confirm([&](TF_Login_Confirmacao &f) {
        Type(f.Usuario, QStringLiteral("SUPERVISOR"));
        Type(f.Senha, QStringLiteral("errada"));
        Click(f.B_OK);
        // The assertion returns from the script, not from the test. It stands before the Last()
        // calls, which need a message to look at.
        ASSERT_EQ(ui.messages.Texts(), QStringList({"Senha e usuário não combinam !"}));
        EXPECT_EQ(ui.messages.Last().Type, mtError);
        EXPECT_EQ(ui.messages.Last().Buttons, TMsgDlgButtons(mbOK));
        EXPECT_FALSE(f.ModalClosed());
        EXPECT_FALSE(f.conectou);
        EXPECT_EQ(f.Usuario->Text(), QStringLiteral("VENDEDOR"));   // the session's user again
        EXPECT_EQ(f.FocusedControl(), f.Senha);
        EXPECT_FALSE(f.Database_Login->Connected());
        // A failed logon must clear the password parameter as well, even though the dialog stays
        // open for another try.
        EXPECT_TRUE(f.Database_Login->ParamValue(QStringLiteral("PASSWORD")).isEmpty());
        Click(f.B_Cancela);
    });
    EXPECT_EQ(o.result, mrCancel);
    EXPECT_FALSE(o.conectou);
    EXPECT_TRUE(o.current_user.isEmpty());
    EXPECT_FALSE(o.permite);
    EXPECT_EQ(o.attempts, 1);
    EXPECT_TRUE(o.senhaAfterClose.isEmpty());
    EXPECT_EQ(Sessions("SUPERVISOR", 0), 0);
}

TEST_F(ConfirmacaoTest, PermissionColumnDecides)
{
    // Null, '0' and '1' are each given to one user, so that a missing value is shown to count as a
    // refusal just like '0'.
    superExec("update mirvo_rh.funcionario set permite_cliente_dev_romaneio = null "
              "where username = 'GERENTE'");
    superExec("update mirvo_rh.funcionario set permite_cliente_dev_romaneio = '0' "
              "where username = 'CONSULTA'");
    superExec("update mirvo_rh.funcionario set permite_cliente_dev_romaneio = '1' "
              "where username = 'ADMIN'");
    struct Case {
        const char *user;
        bool permite;
    } cases[] = {{"GERENTE", false}, {"CONSULTA", false}, {"ADMIN", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        const Outcome o = Confirm([&](TF_Login_Confirmacao &f) {
            Type(f.Usuario, QString::fromLatin1(c.user));
            Type(f.Senha, Password());
            PressKey(f.Senha, VK_RETURN);   // Enter in the password box is OK
        });
        // The logon succeeds for all three users, and the permission is a separate answer. A
        // caller has to check both: GERENTE gives conectou true and permite false.
        EXPECT_TRUE(o.conectou);
        EXPECT_EQ(o.current_user, QString::fromLatin1(c.user));
        EXPECT_EQ(o.permite, c.permite);
    }
    // A user that logs on but has no employee row.
    const std::string semFicha = Role("SEM_FICHA", "LOGIN IN ROLE mirvo_user PASSWORD 'x1y2'");
    const Outcome o = Confirm([&](TF_Login_Confirmacao &f) {
        Type(f.Usuario, Q(semFicha));
        Type(f.Senha, QStringLiteral("x1y2"));
        Click(f.B_OK);
    });
    EXPECT_TRUE(o.conectou);
    EXPECT_FALSE(o.permite);
}

TEST_F(ConfirmacaoTest, LogonsThatAreNoErpUserOrLockedOrIncompleteAreRefused)
{
    // The two roles fail at opposite steps. The outsider may log on but is no member of
    // mirvo_user; the locked one is a member but has NOLOGIN. The user sees the same message for
    // both.
    const std::string outsider = Role("FORA_DO_ERP", "LOGIN PASSWORD 'abc123'");
    const std::string locked = Role("BLOQUEADO", "NOLOGIN IN ROLE mirvo_user PASSWORD 'abc123'");
    struct Case {
        std::string user, password;
        int attempts;
    } cases[] = {
        {outsider, "abc123", 1},   // logs on, but cannot take the application role
        {locked, "abc123", 1},
        {"SUPERVISOR", "", 0},     // no password typed: no logon tried
        {"", "abc123", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user + "/" + c.password);
        // The message list lives as long as the fixture, so without this the second case would
        // find two messages where one is expected.
        ui.messages.Clear();
        const Outcome o = Confirm([&](TF_Login_Confirmacao &f) {
            // Set directly so that it replaces the VENDEDOR already in the box, even with an empty
            // name.
            f.Usuario->SetText(Q(c.user));
            Type(f.Senha, Q(c.password));
            Click(f.B_OK);
            EXPECT_EQ(ui.messages.Texts(), QStringList({"Senha e usuário não combinam !"}));
            Click(f.B_Cancela);
        });
        EXPECT_FALSE(o.conectou);
        EXPECT_EQ(o.attempts, c.attempts);
    }
    // The server did accept the outsider's logon before the role was refused, so this shows that
    // the half-finished session was closed.
    EXPECT_EQ(Sessions(outsider, 0), 0);
}

TEST_F(ConfirmacaoTest, CancelNeverLogsOn)
{
    // Covers the button with both boxes filled, Esc from either box, and the menu item. Each must
    // end in mrCancel with no logon tried.
    const std::function<void(TF_Login_Confirmacao &)> ways[] = {
        [](TF_Login_Confirmacao &f) {
            Type(f.Usuario, QStringLiteral("SUPERVISOR"));
            Type(f.Senha, Password());
            Click(f.B_Cancela);
        },
        [](TF_Login_Confirmacao &f) {
            Type(f.Senha, Password());
            PressKey(f.Senha, VK_ESCAPE);
        },
        [](TF_Login_Confirmacao &f) { PressKey(f.Usuario, VK_ESCAPE); },
        [](TF_Login_Confirmacao &f) { ClickMenu(f.Cancel1); },
    };
    for (const auto &way : ways) {
        const Outcome o = Confirm(way);
        EXPECT_EQ(o.result, mrCancel);
        EXPECT_FALSE(o.conectou);
        EXPECT_FALSE(o.permite);
        EXPECT_EQ(o.attempts, 0);
        // A password typed before cancelling must be wiped too, not just one that was used.
        EXPECT_TRUE(o.senhaAfterClose.isEmpty());
    }
    EXPECT_TRUE(ui.messages.Texts().isEmpty());
}

TEST_F(ConfirmacaoTest, EnterInTheUserBoxDoesNotMoveOnAndLeavingItCapitalizes)
{
    const Outcome o = Confirm([&](TF_Login_Confirmacao &f) {
        // Switches off the box's own capitals, so that the change to GERENTE can come from nothing
        // but leaving the box.
        f.Usuario->SetCharCase(ecNormal);   // as if pasted in small letters
        f.Usuario->SetText(QStringLiteral("gerente"));
        PressKey(f.Usuario, VK_RETURN);
        EXPECT_EQ(f.FocusedControl(), f.Usuario);
        Focus(f.Senha);
        EXPECT_EQ(f.Usuario->Text(), QStringLiteral("GERENTE"));
        Click(f.B_Cancela);
    });
    EXPECT_FALSE(o.conectou);
}

// ---- reason dialog -----------------------------------------------------------------------

class MotivoTest : public ::testing::Test {
protected:
    struct Outcome {
        bool ok = false;
        QString motivo;
    };
    Outcome Run(std::function<void(TF_MotivoSintegra &)> script)
    {
        ui.modals.Expect<TF_MotivoSintegra>(script);
        auto *f = TComponent::Create<TF_MotivoSintegra>(&ui.app());
        f->ShowModal();
        // The result is copied before Release. As in the VCL, Release leaves the destruction to
        // the message loop, which Idle then lets run.
        Outcome o{f->ok, f->Memo1->Text()};
        f->Release();
        Idle();
        return o;
    }
    Environment ui;
};

TEST_F(MotivoTest, OkNeedsAReason)
{
    const Outcome o = Run([&](TF_MotivoSintegra &f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Motivo para Liberação do Pedido"));
        EXPECT_EQ(f.B_Sair->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(f.B_Sair->Hint(), QStringLiteral("Ok e Fechar a tela"));
        EXPECT_EQ(f.SpeedButton1->Caption(), QStringLiteral("&Cancelar"));
        SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "reason_dialog");
        Click(f.B_Sair);
        EXPECT_EQ(ui.messages.Texts(), QStringList({"Informe um Motivo!"}));
        EXPECT_EQ(ui.messages.Last().Type, mtWarning);
        EXPECT_FALSE(f.ModalClosed());
        EXPECT_FALSE(f.ok);
        Type(f.Memo1, QStringLiteral("  \n "));   // blanks are no reason either
        Click(f.B_Sair);
        // The count goes from 1 to 2 with the second refusal, and the accepted reason adds none,
        // so it is still 2 at the end.
        EXPECT_EQ(ui.messages.Texts().size(), 2);
        EXPECT_FALSE(f.ModalClosed());
        f.Memo1->Clear();
        Type(f.Memo1, QStringLiteral("Cadastro regularizado\nna SEFAZ"));
        Click(f.B_Sair);
        EXPECT_TRUE(f.ModalClosed());
    });
    EXPECT_TRUE(o.ok);
    // The line break typed as a single \n comes back from the memo as \r\n, so a caller that
    // stores the reason gets two characters for it.
    EXPECT_EQ(o.motivo, QStringLiteral("Cadastro regularizado\r\nna SEFAZ"));
    EXPECT_EQ(ui.messages.Texts().size(), 2);
}

TEST_F(MotivoTest, CancelAndEscLeaveWithoutReason)
{
    // A reason is typed in both runs, so the flag has to come from how the dialog was left, not
    // from whether the memo holds text.
    Outcome o = Run([&](TF_MotivoSintegra &f) {
        Type(f.Memo1, QStringLiteral("qualquer"));
        Click(f.SpeedButton1);
    });
    EXPECT_FALSE(o.ok);
    o = Run([&](TF_MotivoSintegra &f) {
        Type(f.Memo1, QStringLiteral("qualquer"));
        PressKey(&f, VK_ESCAPE);
    });
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(ui.messages.Texts().isEmpty());

    // Showing starts unconfirmed, whatever the flag held before.
    ui.modals.Expect<TF_MotivoSintegra>([&](TF_MotivoSintegra &f) {
        // The flag was set to true before ShowModal, so finding it false here means that showing
        // the form resets it. A form shown again cannot carry over an earlier confirmation.
        EXPECT_FALSE(f.ok);
        Click(f.SpeedButton1);
    });
    auto *f = TComponent::Create<TF_MotivoSintegra>(&ui.app());
    f->ok = true;
    f->ShowModal();
    EXPECT_FALSE(f->ok);
    f->Free();
}

}  // namespace
