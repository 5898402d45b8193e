// erphost: the stand-in host program.
//   erphost [--server TEXT] [--user NAME] [--password PWD] [--company N] [--language N]
//           [--module-dir DIR] [--open MODULE|none] [--check-modules] [--check-session]
//           [--screenshot FILE]
// At start the host opens the screen of --open (orderdesk unless told otherwise) in a window of
// its own. --check-modules loads each library and shuts it down; --check-session logs on, hands
// the session over to the --open module, opens its screen, shuts the module down and reports
// each step on standard output (exit status 0 when every step went well).
// Settings not given as arguments come from ERP_SERVER, ERP_USER, ERP_PASSWORD, ERP_COMPANY,
// ERP_LANGUAGE and ERP_MODULE_DIR.
#include "launcher.h"

#include <QApplication>
#include <QWidget>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

std::string env(const char *name, const std::string &fallback = {})
{
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string quoteConnValue(const std::string &v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

int main(int argc, char **argv)
{
    host::Settings s;
    s.server = env("ERP_SERVER", "host=127.0.0.1 port=54329 dbname=erp_demo");
    s.user = env("ERP_USER", "ADMIN");
    s.password = env("ERP_PASSWORD");
    s.company = std::atoi(env("ERP_COMPANY", "1").c_str());
    s.language = std::atoi(env("ERP_LANGUAGE", "1").c_str());
    s.moduleDir = env("ERP_MODULE_DIR", ERP_MODULE_DIR);
    bool checkModules = false;
    bool checkSession = false;
    std::string openModule = "orderdesk";
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        auto next = [&](const char *opt) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "erphost: " << opt << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(argv[i], "--server")) s.server = next("--server");
        else if (!std::strcmp(argv[i], "--user")) s.user = next("--user");
        else if (!std::strcmp(argv[i], "--password")) s.password = next("--password");
        else if (!std::strcmp(argv[i], "--company")) s.company = std::atoi(next("--company").c_str());
        else if (!std::strcmp(argv[i], "--language")) s.language = std::atoi(next("--language").c_str());
        else if (!std::strcmp(argv[i], "--module-dir")) s.moduleDir = next("--module-dir");
        else if (!std::strcmp(argv[i], "--check-modules")) checkModules = true;
        else if (!std::strcmp(argv[i], "--check-session")) checkSession = true;
        else if (!std::strcmp(argv[i], "--open")) openModule = next("--open");
        else if (!std::strcmp(argv[i], "--screenshot")) screenshot = next("--screenshot");
        else {
            std::cerr << "erphost: unknown option " << argv[i] << "\n";
            return 2;
        }
    }

    // Modules build their screens when they are loaded: the application comes first.
    QApplication app(argc, argv);
    if (checkModules) {
        // Load each module library, shut it down and unload it; no logon needed.
        int failures = 0;
        for (const char *name : {"orderdesk", "stockdesk", "paramdesk"}) {
            host::ModuleLibrary lib(s.moduleDir, name);
            std::cout << name << ": " << (lib.loaded() ? "loaded" : "FAILED " + lib.error()) << "\n";
            if (!lib.loaded()) ++failures;
        }
        return failures ? 1 : 0;
    }

    const std::string conninfo = s.server + " user=" + quoteConnValue(s.user) +
                                 " password=" + quoteConnValue(s.password);
    PGconn *conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::cerr << "erphost: logon as " << s.user << " failed: " << PQerrorMessage(conn);
        PQfinish(conn);
        return 1;
    }
    {
        // The host's session works for its current company, as the ERP's own logon leaves it.
        const std::string company = std::to_string(s.company);
        const char *params[] = {company.c_str()};
        PGresult *r = PQexecParams(conn, "select mirvo.pkg_mirvo__set_empresa($1)", 1, nullptr,
                                   params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::cerr << "erphost: cannot set the company: " << PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) {
            PQfinish(conn);
            return 1;
        }
    }
    int rc = 0;
    if (checkSession) {
        host::Launcher launcher(s, conn);
        const QString failure = launcher.open(openModule, false);
        if (failure.isEmpty())
            std::cout << openModule << ": session handed over, screen opened\n";
        else
            std::cout << openModule << ": FAILED " << failure.toStdString() << "\n";
        PGresult *r = PQexec(conn, "select count(*) from mirvo.mirvo_session where name like '*BDE*%'");
        std::cout << openModule << ": session rows left "
                  << (PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "?") << "\n";
        PQclear(r);
        std::cout << openModule << ": LibExit " << launcher.closeModules() << "\n";
        PQfinish(conn);
        return failure.isEmpty() ? 0 : 1;
    }
    {
        // The host ends when its own window closes, whatever module windows are still open.
        app.setQuitOnLastWindowClosed(false);
        host::Launcher launcher(s, conn);
        launcher.resize(520, 180);
        launcher.show();
        if (openModule != "none")
            QTimer::singleShot(0, &launcher, [&] { launcher.open(openModule, false); });
        if (!screenshot.empty()) {
            QTimer::singleShot(800, &launcher, [&] {
                // The launcher into the file named, each other open window beside it
                // ("name-2.png" ...).
                const QString file = QString::fromStdString(screenshot);
                launcher.grab().save(file);
                int n = 1;
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w == &launcher || !w->isVisible())
                        continue;
                    QString other = file;
                    const int dot = other.lastIndexOf(QLatin1Char('.'));
                    other.insert(dot < 0 ? other.size() : dot, QStringLiteral("-%1").arg(++n));
                    w->grab().save(other);
                }
                launcher.close();
            });
        }
        rc = app.exec();
    }
    PQfinish(conn);
    return rc;
}
