// erphost: the stand-in host program.
//   erphost [--server TEXT] [--user NAME] [--password PWD] [--company N] [--language N]
//           [--module-dir DIR] [--check-modules] [--screenshot FILE]
// Settings not given as arguments come from ERP_SERVER, ERP_USER, ERP_PASSWORD, ERP_COMPANY,
// ERP_LANGUAGE and ERP_MODULE_DIR.
#include "launcher.h"

#include <QApplication>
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
        else if (!std::strcmp(argv[i], "--screenshot")) screenshot = next("--screenshot");
        else {
            std::cerr << "erphost: unknown option " << argv[i] << "\n";
            return 2;
        }
    }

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

    QApplication app(argc, argv);
    const std::string conninfo = s.server + " user=" + quoteConnValue(s.user) +
                                 " password=" + quoteConnValue(s.password);
    PGconn *conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::cerr << "erphost: logon as " << s.user << " failed: " << PQerrorMessage(conn);
        PQfinish(conn);
        return 1;
    }
    int rc = 0;
    {
        host::writeSessionRows(conn, s);
        host::Launcher launcher(s, conn);
        launcher.resize(520, 180);
        launcher.show();
        if (!screenshot.empty()) {
            QTimer::singleShot(500, &launcher, [&] {
                launcher.grab().save(QString::fromStdString(screenshot));
                app.quit();
            });
        }
        rc = app.exec();
    }
    PQfinish(conn);
    return rc;
}
