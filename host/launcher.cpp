#include "launcher.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <dlfcn.h>

#include <stdexcept>

namespace host {

ModuleLibrary::ModuleLibrary(const std::string &dir, const std::string &name) : name_(name)
{
    std::string path = dir + "/lib" + name + ".so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = dlerror();
}

ModuleLibrary::~ModuleLibrary()
{
    if (handle_) {
        exitModule();
        dlclose(handle_);
    }
}

void *ModuleLibrary::symbol(const char *entry) const
{
    return handle_ ? dlsym(handle_, entry) : nullptr;
}

int ModuleLibrary::exitModule()
{
    if (exited_ || !handle_) return 0;
    exited_ = true;
    using LibExitFn = int32_t (*)();
    auto fn = reinterpret_cast<LibExitFn>(symbol("LibExit"));
    return fn ? fn() : 0;
}

void writeSessionRows(PGconn *conn, const Settings &s)
{
    const std::string company = std::to_string(s.company);
    const std::string language = std::to_string(s.language);
    const std::pair<const char *, const std::string *> rows[] = {
        {"*BDE*SERVER NAME", &s.server},     {"*BDE*USER NAME", &s.user},
        {"*BDE*PASSWORD", &s.password},      {"*BDE*LANGUAGE", &language},
        {"*BDE*DEFAULT COMPANY", &company},
    };
    PGresult *r = PQexec(conn, "delete from mirvo.mirvo_session where name like '*BDE*%'");
    PQclear(r);
    int order = 1;
    for (const auto &[name, value] : rows) {
        const std::string n = std::to_string(order++);
        const char *params[] = {name, n.c_str(), value->c_str()};
        r = PQexecParams(conn, "insert into mirvo.mirvo_session (name, n_value, c_value) values ($1, $2, $3)",
                         3, nullptr, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string err = ok ? "" : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error("cannot leave the session parameters: " + err);
    }
}

Launcher::Launcher(const Settings &settings, PGconn *conn) : settings_(settings), conn_(conn)
{
    setWindowTitle(QStringLiteral("MIRVO - Sistemas Corporativos"));
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    auto addRow = [&](int row, const QString &caption, void (Launcher::*open)(bool)) {
        grid->addWidget(new QLabel(caption, central), row, 0);
        auto *modal = new QPushButton(QStringLiteral("Abrir"), central);
        auto *modeless = new QPushButton(QStringLiteral("Abrir em janela"), central);
        connect(modal, &QPushButton::clicked, this, [this, open] { (this->*open)(true); });
        connect(modeless, &QPushButton::clicked, this, [this, open] { (this->*open)(false); });
        grid->addWidget(modal, row, 1);
        grid->addWidget(modeless, row, 2);
    };
    addRow(0, QStringLiteral("Digitação de Pedidos"), &Launcher::openOrders);
    addRow(1, QStringLiteral("Estoque para Vendas"), &Launcher::openStock);
    addRow(2, QStringLiteral("Parâmetros de Venda"), &Launcher::openParams);
    status_ = new QLabel(central);
    grid->addWidget(status_, 3, 0, 1, 3);
    setCentralWidget(central);
    status(QString::fromStdString("Usuário " + settings_.user + ", empresa " +
                                  std::to_string(settings_.company)));
}

Launcher::~Launcher()
{
    modules_.clear();   // LibExit, then unload
}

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

void Launcher::openOrders(bool)
{
    auto &m = module("orderdesk");
    if (!m.loaded()) return status(QString::fromStdString(m.error()));
    status(QStringLiteral("orderdesk carregado."));
}

void Launcher::openStock(bool)
{
    auto &m = module("stockdesk");
    if (!m.loaded()) return status(QString::fromStdString(m.error()));
    status(QStringLiteral("stockdesk carregado."));
}

void Launcher::openParams(bool)
{
    auto &m = module("paramdesk");
    if (!m.loaded()) return status(QString::fromStdString(m.error()));
    status(QStringLiteral("paramdesk carregado."));
}

}  // namespace host
