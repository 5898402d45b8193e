// The stand-in host program: logs on, loads the module libraries and lets a person open their
// screens from a small launcher window.
#pragma once

#include <libpq-fe.h>

#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace host {

struct Settings {
    std::string server;     // libpq connection text without user and password
    std::string user;
    std::string password;
    int company = 1;
    int language = 1;
    std::string moduleDir;
};

// One loaded module library.
class ModuleLibrary {
public:
    ModuleLibrary(const std::string &dir, const std::string &name);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    const std::string &name() const { return name_; }
    bool loaded() const { return handle_ != nullptr; }
    const std::string &error() const { return error_; }
    void *symbol(const char *entry) const;
    int exitModule();          // LibExit, once

private:
    std::string name_;
    void *handle_ = nullptr;
    std::string error_;
    bool exited_ = false;
};

// Leaves the session parameters that DBSync imports ("*BDE*" rows of MIRVO.MIRVO_SESSION).
void writeSessionRows(PGconn *conn, const Settings &s);

class Launcher : public QMainWindow {
    Q_OBJECT
public:
    Launcher(const Settings &settings, PGconn *conn);
    ~Launcher() override;

private:
    void openOrders(bool modal);
    void openStock(bool modal);
    void openParams(bool modal);
    ModuleLibrary &module(const std::string &name);
    void status(const QString &text);

    Settings settings_;
    PGconn *conn_;
    std::vector<std::unique_ptr<ModuleLibrary>> modules_;
    QLabel *status_ = nullptr;
};

}  // namespace host
