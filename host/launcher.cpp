/*
 * Opens business modules kept in shared libraries and runs their screens and print entries from
 * one small Qt window. Work on a module goes through module(), which loads the library on first
 * request; the database session is then handed over once, and only after that is a screen opened
 * or a document printed. Modules report trouble by throwing, and Launcher turns the exceptions it
 * catches into text for the status line or the caller. Shutdown runs in a fixed order: the print
 * environment, pending events, LibExit of each module, then unloading, because queued events and
 * objects may still need code from a library.
 */
#include "launcher.h"

#include "certificado_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <stdexcept>

namespace host {

namespace {

// Accepts only PGRES_COMMAND_OK, so it suits statements that return no rows; a SELECT would end in
// the exception. The error text is copied before PQclear because it belongs to the result.
void execOrThrow(PGconn *conn, const char *sql)
{
    PGresult *r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string err = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok)
        throw std::runtime_error(std::string(sql) + ": " + err);
}

// Runs the events posted so far (queued calls, deferred deletes) to their end.
void drainEvents()
{
    // Without an application object there is no event queue to empty, so a ModuleLibrary can also
    // be destroyed in a program that has none.
    if (!QCoreApplication::instance())
        return;
    // Handling one event may post another, hence several rounds; the fixed number keeps events
    // that post themselves again from holding up the shutdown forever.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // Deferred deletes need this explicit call, since processEvents does not deliver them by
        // itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace

// An unknown module gives an empty string rather than a null pointer, because openScreen appends
// the result to its error text.
const char *screenEntryOf(const std::string &module)
{
    if (module == "orderdesk") return "Ex_F_DigitacaoPedido";
    if (module == "stockdesk") return "Ex_F_ConsultaEstoqueVendas";
    if (module == "paramdesk") return "Ex_F_ParametrosVenda";
    return "";
}

// A failed load does not throw: handle_ stays null, loaded() turns false and error() holds the
// loader's text, which the caller has to check.
ModuleLibrary::ModuleLibrary(const std::string &dir, const std::string &name) : name_(name)
{
    // With dir "/opt/erp" and name "stockdesk" the path is "/opt/erp/libstockdesk.so".
    std::string path = dir + "/lib" + name + ".so";
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a later call.
    // RTLD_LOCAL keeps one module's symbols from resolving another's, which matters because the
    // modules share entry names such as DBSync and LibExit.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = dlerror();
}

ModuleLibrary::~ModuleLibrary()
{
    if (handle_) {
        // Work the module queued on the event loop must run while its code is still loaded.
        drainEvents();
        // Does nothing when closeModules has already run LibExit for this module.
        exitModule();
        // LibExit can itself queue events or deferred deletes, so the queue is emptied again
        // before the code goes away.
        drainEvents();
        dlclose(handle_);
    }
}

// Null means either that the library did not load or that it lacks the entry; callers test the
// pointer before calling it.
void *ModuleLibrary::symbol(const char *entry) const
{
    return handle_ ? dlsym(handle_, entry) : nullptr;
}

// DBSync is preferred and DBSyncXE is tried only in its absence. The method does not look at
// handedOver_, so callers check it first. The connection must not be inside a transaction, since
// this one begins and commits its own.
void ModuleLibrary::handOver(PGconn *conn, const Settings &settings)
{
    using DBSyncFn = void (*)(void *, void *, void *);
    using DBSyncXEFn = void (*)(void *, void *, const char *);
    if (auto fn = reinterpret_cast<DBSyncFn>(symbol("DBSync"))) {
        execOrThrow(conn, "BEGIN");
        try {
            writeSessionRows(conn, settings);
            // The module receives the very connection that wrote the rows, so it can read them
            // before the commit.
            fn(nullptr, conn, nullptr);
            execOrThrow(conn, "COMMIT");
        } catch (...) {
            // Calls PQexec directly instead of execOrThrow: a failing ROLLBACK must not replace
            // the module's own exception, which is rethrown next.
            PQclear(PQexec(conn, "ROLLBACK"));
            throw;
        }
    } else if (auto xe = reinterpret_cast<DBSyncXEFn>(symbol("DBSyncXE"))) {
        // For company 1 the last line reads "DEFAULT COMPANY=1". The string lives only until the
        // end of this block, so the pointer is good just for the call.
        const std::string text = "SERVER NAME=" + settings.server + "\r\nUSER NAME=" + settings.user +
                                 "\r\nPASSWORD=" + settings.password + "\r\nDEFAULT COMPANY=" +
                                 std::to_string(settings.company) + "\r\n";
        xe(nullptr, nullptr, text.c_str());
    }
    // Reached only when nothing threw, so a failed hand-over is tried again the next time the
    // module is asked for.
    handedOver_ = true;
}

void ModuleLibrary::openScreen(bool modal)
{
    using EntryFn = void (*)(void *, bool);
    auto fn = reinterpret_cast<EntryFn>(symbol(screenEntryOf(name_)));
    if (!fn)
        throw std::runtime_error(name_ + " has no screen entry " + screenEntryOf(name_));
    fn(nullptr, modal);
}

int ModuleLibrary::exitModule()
{
    if (exited_ || !handle_) return 0;
    // Set before the call, so LibExit is not entered a second time even if it throws or leads back
    // here.
    exited_ = true;
    using LibExitFn = int32_t (*)();
    auto fn = reinterpret_cast<LibExitFn>(symbol("LibExit"));
    // A module without LibExit counts as 0, the same as one that never loaded, and so leaves the
    // sum in closeModules unchanged.
    return fn ? fn() : 0;
}

// Replaces the whole set of parameter rows. It opens no transaction itself; handOver wraps it in
// one, so a failure halfway leaves no partial set.
void writeSessionRows(PGconn *conn, const Settings &s)
{
    const std::string company = std::to_string(s.company);
    const std::string language = std::to_string(s.language);
    // The table holds pointers, so the converted company and language must stay in local variables
    // until the loop ends.
    const std::pair<const char *, const std::string *> rows[] = {
        {"*BDE*SERVER NAME", &s.server},     {"*BDE*USER NAME", &s.user},
        {"*BDE*PASSWORD", &s.password},      {"*BDE*LANGUAGE", &language},
        {"*BDE*DEFAULT COMPANY", &company},
    };
    // In LIKE the asterisks are plain characters and only the percent sign is a wildcard.
    execOrThrow(conn, "delete from mirvo.mirvo_session where name like '*BDE*%'");
    PGresult *r = nullptr;
    int order = 1;
    for (const auto &[name, value] : rows) {
        // n_value carries the position in the table, from 1 for SERVER NAME to 5 for DEFAULT
        // COMPANY, so the order of the entries matters.
        const std::string n = std::to_string(order++);
        const char *params[] = {name, n.c_str(), value->c_str()};
        // Values travel as parameters, so a quote in a password needs no escaping; with no types
        // given, the server infers them from the columns.
        r = PQexecParams(conn, "insert into mirvo.mirvo_session (name, n_value, c_value) values ($1, $2, $3)",
                         3, nullptr, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string err = ok ? "" : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error("cannot leave the session parameters: " + err);
    }
}

// The settings are copied, but the connection is only borrowed: nothing here closes it, and it
// must stay open until closeModules has run.
Launcher::Launcher(const Settings &settings, PGconn *conn) : settings_(settings), conn_(conn)
{
    setWindowTitle(QStringLiteral("MIRVO - Sistemas Corporativos"));
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    auto addRow = [&](int row, const QString &caption, const std::string &name) {
        grid->addWidget(new QLabel(caption, central), row, 0);
        auto *modal = new QPushButton(QStringLiteral("Abrir"), central);
        auto *modeless = new QPushButton(QStringLiteral("Abrir em janela"), central);
        // The name is captured by value because the click comes long after addRow has returned.
        connect(modal, &QPushButton::clicked, this, [this, name] { open(name, true); });
        connect(modeless, &QPushButton::clicked, this, [this, name] { open(name, false); });
        grid->addWidget(modal, row, 1);
        grid->addWidget(modeless, row, 2);
    };
    addRow(0, QStringLiteral("Digitação de Pedidos"), "orderdesk");
    addRow(1, QStringLiteral("Estoque para Vendas"), "stockdesk");
    addRow(2, QStringLiteral("Parâmetros de Venda"), "paramdesk");
    grid->addWidget(new QLabel(QStringLiteral("Certificado / Guia"), central), 3, 0);
    printEntry_ = new QComboBox(central);
    // The list shows the description, while the export name rides along as item data, which is
    // what the print button passes on.
    for (const EntradaImpressao &e : EntradasImpressao())
        printEntry_->addItem(QString::fromUtf8(e.descricao), QString::fromLatin1(e.exportacao));
    grid->addWidget(printEntry_, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Romaneio"), central), 4, 0);
    printLoadList_ = new QLineEdit(central);
    grid->addWidget(printLoadList_, 4, 1);
    auto *printButton = new QPushButton(QStringLiteral("Imprimir"), central);
    connect(printButton, &QPushButton::clicked, this, [this] {
        // toInt gives 0 for an empty or non-numeric load list. The button passes no explicit
        // orders and asks for a preview.
        print(printEntry_->currentData().toString(), printLoadList_->text().trimmed().toInt(), {}, true,
              printFields());
    });
    grid->addWidget(printButton, 4, 2);
    // The print form's own fields: what the layouts print besides the load list's rows.
    auto *campos = new QGroupBox(QStringLiteral("Dados do certificado"), central);
    auto *form = new QGridLayout(campos);
    // The first string of each pair is the key printFields hands to Define, the same names that
    // --field takes on the command line; the second is only the caption.
    const std::pair<const char *, const char *> edits[] = {
        {"serie", "Série"}, {"vias", "Vias"}, {"hora-lacre", "Hora do lacre (HH:MM)"},
        {"data-emissao", "Data de emissão (dd/mm/aaaa)"}, {"graus", "Temperatura"}, {"unidade", "Unidade"},
        {"notas", "Notas fiscais"}, {"sif", "S.I.F."}, {"consignatario", "Consignatário"}, {"destino", "Destino"},
        {"remetente", "Remetente"}, {"embarcador", "Embarcador"}, {"obs-geral", "Observação geral"},
    };
    int k = 0;
    for (const auto &[nome, rotulo] : edits) {
        auto *edit = new QLineEdit(campos);
        edit->setObjectName(QString::fromLatin1(nome));
        // The form's design values, printed while the field stays empty.
        const QString padrao = QString::fromLatin1(nome) == QLatin1String("graus")     ? QStringLiteral("0")
                               : QString::fromLatin1(nome) == QLatin1String("unidade") ? QStringLiteral("GRAUS")
                                                                                       : QString();
        // A placeholder is not part of text(), so an untouched field still reaches printFields as
        // an empty string.
        edit->setPlaceholderText(padrao);
        // Two fields share a row, each taking a caption and an edit column: k = 3 lands in row 1,
        // columns 2 and 3.
        form->addWidget(new QLabel(QString::fromUtf8(rotulo), campos), k / 2, (k % 2) * 2);
        form->addWidget(edit, k / 2, (k % 2) * 2 + 1);
        printFields_.emplace_back(QString::fromLatin1(nome), edit);
        ++k;
    }
    // Rounds up so the memo starts below a half-filled row: 13 fields fill rows 0 to 6, and (13 +
    // 1) / 2 puts the memo in row 7.
    const int linhaMemo = (k + 1) / 2;
    form->addWidget(new QLabel(QStringLiteral("Observações corpo"), campos), linhaMemo, 0);
    printMemo_ = new QPlainTextEdit(campos);
    printMemo_->setFixedHeight(60);
    form->addWidget(printMemo_, linhaMemo, 1, 1, 3);
    grid->addWidget(campos, 5, 0, 1, 3);
    status_ = new QLabel(central);
    status_->setWordWrap(true);
    grid->addWidget(status_, 6, 0, 1, 3);
    setCentralWidget(central);
    status(QString::fromStdString("Usuário " + settings_.user + ", empresa " +
                                  std::to_string(settings_.company)));
}

// After a normal close the module list is already empty and this second call finds nothing to do.
Launcher::~Launcher()
{
    closeModules();
}

int Launcher::closeModules()
{
    // The host's forms and its database object go before the modules that share the session.
    printing_.reset();
    // LibExit first for every module, then unload them.
    drainEvents();
    int result = 0;
    for (auto &m : modules_)
        result += m->exitModule();
    // Each destructor drains the event queue and unloads its library; its own LibExit call is
    // skipped because the loop above has made it.
    modules_.clear();
    return result;
}

void Launcher::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The modules go while the application still runs, before the host's window is gone.
    closeModules();
    // Needed because main turns off quitting on the last closed window; without it the event loop
    // would keep running.
    QCoreApplication::quit();
}

// The reference survives later additions, since the vector holds pointers, but not closeModules. A
// library that failed to load stays in the list too, so its error is returned again without a new
// attempt.
ModuleLibrary &Launcher::module(const std::string &name)
{
    for (auto &m : modules_)
        if (m->name() == name) return *m;
    modules_.push_back(std::make_unique<ModuleLibrary>(settings_.moduleDir, name));
    return *modules_.back();
}

void Launcher::status(const QString &text)
{
    status_->setText(text);
}

QString Launcher::statusText() const
{
    return status_->text();
}

QString Launcher::open(const std::string &name, bool modal)
{
    auto &m = module(name);
    QString failure;
    if (!m.loaded()) {
        failure = QString::fromStdString(m.error());
    } else {
        try {
            if (!m.handedOver())
                m.handOver(conn_, settings_);
            m.openScreen(modal);
        } catch (const std::exception &e) {
            // The prefix names the module, as the exception text alone need not say where it came
            // from.
            failure = QString::fromStdString(name) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        } catch (...) {
            failure = QString::fromStdString(name) + QStringLiteral(": erro desconhecido");
        }
    }
    if (!failure.isEmpty())
        status(failure);
    else if (name == "orderdesk")
        // The order list opens empty, as the ERP's does: a newcomer is told where to start.
        status(QStringLiteral("orderdesk aberto. A lista de pedidos abre vazia: escolha o período e clique em "
                              "\"Localiza\" para ver os pedidos."));
    else
        status(QString::fromStdString(name) + QStringLiteral(" aberto."));
    return failure;
}

// Unlike open, this leaves the status line alone and lets anything not derived from std::exception
// pass to the caller.
QString Launcher::handOver(const std::string &name)
{
    auto &m = module(name);
    if (!m.loaded())
        return QString::fromStdString(m.error());
    try {
        if (!m.handedOver())
            m.handOver(conn_, settings_);
    } catch (const std::exception &e) {
        return QString::fromStdString(name) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    return {};
}

// Single-line fields are trimmed, while the memo keeps its spaces and line breaks as typed.
CamposImpressao Launcher::printFields() const
{
    CamposImpressao c;
    for (const auto &[nome, edit] : printFields_)
        c.Define(nome, edit->text().trimmed());
    c.memo = printMemo_->toPlainText();
    return c;
}

ResultadoImpressaoHost Launcher::print(const QString &exportacao, int romaneio,
                                       const std::vector<int> &pedidos, bool preview,
                                       const CamposImpressao &campos)
{
    ResultadoImpressaoHost r;
    auto &m = module("orderdesk");
    if (!m.loaded()) {
        // Failures ahead of the print run fill in only mensagem; situacao keeps its initial value,
        // on which the switch below then acts.
        r.mensagem = QString::fromStdString(m.error());
    } else {
        try {
            if (!m.handedOver())
                m.handOver(conn_, settings_);
            // Created at the first print and reused afterwards; closeModules drops it before the
            // modules go.
            if (!printing_)
                printing_ = std::make_unique<AmbienteImpressao>(conn_);
            // The print environment looks up entries through this function and so needs no
            // knowledge of ModuleLibrary.
            r = printing_->Imprime([&m](const char *name) { return m.symbol(name); }, exportacao,
                                   romaneio, pedidos, settings_.company, preview, campos);
        } catch (const std::exception &e) {
            r.mensagem = QStringLiteral("orderdesk: ") + QString::fromUtf8(e.what());
        }
    }
    switch (r.situacao) {
    case ResultadoImpressaoHost::Impressa:
        status(QStringLiteral("%1: %2 página(s).").arg(exportacao).arg(r.paginas));
        break;
    case ResultadoImpressaoHost::Interrompida:
        status(QStringLiteral("%1: impressão interrompida.").arg(exportacao));
        break;
    case ResultadoImpressaoHost::Falhou:
        status(QStringLiteral("%1: a impressão falhou.").arg(exportacao));
        break;
    case ResultadoImpressaoHost::NaoExecutada:
        status(r.mensagem);
        break;
    }
    return r;
}

// Needs an existing QApplication, which owns the timer. The timer also fires inside the nested
// event loop of a modal dialog, so it can answer a box while the module's call is still waiting
// for it.
void answerDialogsAutomatically()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Closing the launcher would shut down the modules and end the application, so it is
            // left out.
            if (!w->isVisible() || qobject_cast<Launcher *>(w))
                continue;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                std::printf("message: %s\n", box->text().toUtf8().constData());
                std::fflush(stdout);
                // Clicks the default button, or the first one if there is none, so the waiting
                // code receives a regular answer; a box without buttons is simply closed.
                QAbstractButton *b = box->defaultButton();
                if (!b && !box->buttons().isEmpty())
                    b = box->buttons().first();
                if (b)
                    b->click();
                else
                    box->close();
                continue;
            }
            QStringList texts;
            // QPlainTextEdit and QTextEdit are unrelated classes, so each needs its own search.
            // Hidden and empty widgets are left out of the report.
            for (auto *e : w->findChildren<QPlainTextEdit *>())
                if (e->isVisible() && !e->toPlainText().isEmpty()) texts << e->toPlainText();
            for (auto *e : w->findChildren<QTextEdit *>())
                if (e->isVisible() && !e->toPlainText().isEmpty()) texts << e->toPlainText();
            for (auto *l : w->findChildren<QLabel *>())
                if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
            std::printf("window: %s: %s\n", w->windowTitle().toUtf8().constData(),
                        texts.join(QStringLiteral(" | ")).toUtf8().constData());
            std::fflush(stdout);
            // A window that refuses to close is still visible at the next tick, 50 ms later, and
            // is then reported again.
            w->close();
        }
    });
    timer->start(50);
}

}  // namespace host
