// The stand-in host against the built module library: logon, hand-over of the session, the
// screen entry in a window of its own, LibExit. Runs erphost as the user would.
#include "support/erp_test_db.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

class HostSessionTest : public erptest::DbTest {
protected:
    // Runs erphost with the options; its standard output, and its exit code in *code.
    QString runHost(const QStringList &options, int *code, const std::string &user = "ADMIN",
                    const std::string &password = {})
    {
        QProcess p;
        QStringList args{"--server", QString::fromStdString(db->serverName()),
                         "--user", QString::fromStdString(user),
                         "--password", QString::fromStdString(password.empty() ? erptest::settings().userPassword : password),
                         "--module-dir", MODULE_DIR};
        args << options;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(ERPHOST, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            ADD_FAILURE() << "erphost did not finish";
        }
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (*code != 0)
            std::cerr << err.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(HostSessionTest, HandsOverItsSessionOpensTheOrderListAndShutsTheModuleDown)
{
    int code = -1;
    const QString out = runHost({"--check-session", "--open", "orderdesk", "--company", "2",
                                 "--language", "3"}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "orderdesk: session handed over, screen opened\n"
                   "orderdesk: session rows left 0\n"
                   "orderdesk: LibExit 0\n");
    // The host wrote its rows and the module read and removed them inside one transaction:
    // no other session ever saw them, the password included.
    EXPECT_EQ(superScalar("select count(*) from mirvo.mirvo_session_data"), "0");
}

TEST_F(HostSessionTest, AModuleFailureReachesTheHost)
{
    // The module cannot remove the host's rows: DBSync fails and the host reports the module's
    // error (the host's own clean-up finds no rows and passes).
    superExec("create function public.bloqueia() returns trigger language plpgsql as $$"
              " begin perform mirvo.raise_application_error(-20001, 'Sessão bloqueada'); return old; end $$;"
              " create trigger bloqueia before delete on mirvo.mirvo_session_data"
              " for each row execute function public.bloqueia()");
    int code = -1;
    const QString out = runHost({"--check-session"}, &code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.startsWith("orderdesk: FAILED orderdesk: ")) << out.toStdString();
    EXPECT_TRUE(out.contains("ORA-20001: Sessão bloqueada")) << out.toStdString();
    EXPECT_TRUE(out.contains("orderdesk: LibExit 0")) << out.toStdString();
    // The host rolled its transaction back: its rows are gone with it.
    EXPECT_EQ(superScalar("select count(*) from mirvo.mirvo_session_data"), "0");
}

// Both modules in one host on the demo data: each links its own data module, so handing the
// session to one (its DBSync closes its datasets and takes the connection again) leaves the
// other's open screen with its rows.
class HostDemoSessionTest : public HostSessionTest {
protected:
    void SetUp() override
    {
        HostSessionTest::SetUp();
        db->loadDemoData();
    }
};

TEST_F(HostDemoSessionTest, DBSyncOfOneModuleLeavesTheOthersDataModuleAlone)
{
    for (const auto &[first, second] : {std::pair{"orderdesk", "stockdesk"}, std::pair{"stockdesk", "orderdesk"}}) {
        SCOPED_TRACE(first);
        int code = -1;
        const QString out = runHost({"--check-isolation", QString("%1,%2").arg(first, second)}, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QString("^%1: rows (\\d+), after %2's DBSync (\\d+)\n").arg(first, second)).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        EXPECT_GT(m.captured(1).toInt(), 0) << "the first screen shows the demo's rows";
        EXPECT_EQ(m.captured(2), m.captured(1));
        EXPECT_TRUE(out.endsWith("LibExit 0\n")) << out.toStdString();
    }
}

}  // namespace
