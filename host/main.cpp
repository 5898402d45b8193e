// erphost: the stand-in host program.
//   erphost [--server TEXT] [--user NAME] [--password PWD] [--company N] [--language N]
//           [--module-dir DIR] [--open MODULE|none] [--check-modules] [--check-session]
//           [--screenshot FILE] [--check-isolation FIRST,SECOND]
//           [--print ENTRY --load-list N [--orders N,N...] [--field NAME=VALUE ...] [--print-text FILE]
//            [--answer-dialogs]]
// At start the host opens the screen of --open (orderdesk unless told otherwise) in a window of
// its own. --check-modules loads each library and shuts it down; --check-session logs on, hands
// the session over to the --open module, opens its screen, shuts the module down and reports
// each step on standard output (exit status 0 when every step went well).
// --check-isolation logs on, opens FIRST's screen, hands the session over to SECOND (its DBSync
// only) and reports the rows FIRST's screen shows before and after: each module has its own
// data module, so SECOND's DBSync must leave FIRST's open screen as it was.
// --print logs on, prints the load list's document through orderdesk's print entry ENTRY and
// previews it (into FILE as text pages with --print-text), reports the outcome on standard output
// and shuts the module down; --answer-dialogs answers the messages shown meanwhile and reports them.
// --field fills a field of the print form as a user would (serie, vias, hora-lacre, graus, unidade,
// notas, consignatario, destino, remetente, embarcador, sif, obs-geral, memo, data-emissao; "\n" in
// the memo breaks the line).
// Settings not given as arguments come from ERP_SERVER, ERP_USER, ERP_PASSWORD, ERP_COMPANY,
// ERP_LANGUAGE and ERP_MODULE_DIR.
#include "launcher.h"

#include "certificado_host.h"

#include <print/rdprint.h>
#include <print/rdprint_render.h>

#include <QFile>
#include <QTextStream>

#include <QAbstractItemView>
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

// Closed jobs as text pages in a file, for runs without a screen.
class TextPagesOutput : public IRDprintOutput {
public:
    explicit TextPagesOutput(QString file) : file_(std::move(file)) {}
    void Preview(const TRDprint &job) override { write(job); }
    void Print(const TRDprint &job) override { write(job); }

private:
    void write(const TRDprint &job)
    {
        QFile f(file_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return;
        QTextStream out(&f);
        for (const TRDPagina &page : job.Paginas()) {
            out << "=== " << job.Name() << ": " << job.Titulo << " - página " << page.Numero << " ===\n";
            for (const QString &line : rdTextPage(page))
                out << line << "\n";
        }
    }
    QString file_;
};

std::vector<int> parseOrders(const std::string &text)
{
    std::vector<int> orders;
    for (const QString &part : QString::fromStdString(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        orders.push_back(part.trimmed().toInt());
    return orders;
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
    std::string checkIsolation;
    std::string openModule = "orderdesk";
    std::string screenshot;
    std::string printEntry, printText, printOrders;
    int loadList = 0;
    bool answerDialogs = false;
    host::CamposImpressao printFields;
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
        else if (!std::strcmp(argv[i], "--check-isolation")) checkIsolation = next("--check-isolation");
        else if (!std::strcmp(argv[i], "--open")) openModule = next("--open");
        else if (!std::strcmp(argv[i], "--screenshot")) screenshot = next("--screenshot");
        else if (!std::strcmp(argv[i], "--print")) printEntry = next("--print");
        else if (!std::strcmp(argv[i], "--load-list")) loadList = std::atoi(next("--load-list").c_str());
        else if (!std::strcmp(argv[i], "--orders")) printOrders = next("--orders");
        else if (!std::strcmp(argv[i], "--print-text")) printText = next("--print-text");
        else if (!std::strcmp(argv[i], "--answer-dialogs")) answerDialogs = true;
        else if (!std::strcmp(argv[i], "--field")) {
            const QString field = QString::fromLocal8Bit(next("--field").c_str());
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            const QString name = field.left(eq);
            QString value = eq < 0 ? QString() : field.mid(eq + 1);
            if (name == QLatin1String("memo"))
                value.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
            if (eq < 0 || !printFields.Define(name, value)) {
                std::cerr << "erphost: bad --field " << field.toStdString() << "\n";
                return 2;
            }
        }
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
    if (answerDialogs)
        host::answerDialogsAutomatically();
    if (!printEntry.empty()) {
        std::unique_ptr<TextPagesOutput> output;
        if (!printText.empty()) {
            output = std::make_unique<TextPagesOutput>(QString::fromStdString(printText));
            SetRDprintOutput(output.get());
        }
        host::Launcher launcher(s, conn);
        const host::ResultadoImpressaoHost r =
            launcher.print(QString::fromStdString(printEntry), loadList, parseOrders(printOrders), true, printFields);
        std::cout << printEntry << ": ";
        switch (r.situacao) {
        case host::ResultadoImpressaoHost::Impressa: std::cout << "printed, pages " << r.paginas; break;
        case host::ResultadoImpressaoHost::Interrompida: std::cout << "stopped"; break;
        case host::ResultadoImpressaoHost::Falhou: std::cout << "failed"; break;
        case host::ResultadoImpressaoHost::NaoExecutada: std::cout << "not run: " << r.mensagem.toStdString(); break;
        }
        std::cout << "\n" << printEntry << ": LibExit " << launcher.closeModules() << "\n";
        SetRDprintOutput(nullptr);
        PQfinish(conn);
        return r.situacao == host::ResultadoImpressaoHost::NaoExecutada ? 1 : 0;
    }
    if (!checkIsolation.empty()) {
        const auto comma = checkIsolation.find(',');
        const std::string first = checkIsolation.substr(0, comma);
        const std::string second = comma == std::string::npos ? std::string() : checkIsolation.substr(comma + 1);
        host::Launcher launcher(s, conn);
        QString failure = launcher.open(first, false);
        // The rows the first module's windows show, in every grid of theirs.
        std::vector<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &launcher && w->isVisible())
                windows.push_back(w);
        const auto rowsShown = [&windows] {
            int n = 0;
            for (QWidget *w : windows)
                for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
                    n += v->model() ? v->model()->rowCount() : 0;
            return n;
        };
        const int before = rowsShown();
        if (failure.isEmpty())
            failure = launcher.handOver(second);
        std::cout << first << ": rows " << before << ", after " << second << "'s DBSync " << rowsShown() << "\n";
        if (!failure.isEmpty())
            std::cout << "FAILED " << failure.toStdString() << "\n";
        std::cout << "LibExit " << launcher.closeModules() << "\n";
        PQfinish(conn);
        return failure.isEmpty() ? 0 : 1;
    }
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
        launcher.resize(760, 460);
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
