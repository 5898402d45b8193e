// The stand-in host program: logs on, loads the module libraries, hands its session over to each
// module (the "*BDE*" rows of MIRVO.MIRVO_SESSION and DBSync with its connection), opens their
// screens modally or in a window of their own, and shuts them down with LibExit.
#pragma once

#include <libpq-fe.h>

#include "certificado_host.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace host {

class AmbienteImpressao;
struct ResultadoImpressaoHost;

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
    ~ModuleLibrary();   // LibExit (once), then unload
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    const std::string &name() const { return name_; }
    bool loaded() const { return handle_ != nullptr; }
    const std::string &error() const { return error_; }
    void *symbol(const char *entry) const;

    // Hands the session over: DBSync(nullptr, conn, nullptr) after leaving the "*BDE*" rows, or
    // DBSyncXE with the parameters as text. The rows are written and read inside one transaction
    // of the host, so the password they carry never becomes visible to another session. Throws
    // std::exception (the module's failure) after rolling back.
    void handOver(PGconn *conn, const Settings &settings);
    bool handedOver() const { return handedOver_; }
    // The module's screen entry ("Ex_F_..."), modal or in a window of its own. Throws what the
    // module throws.
    void openScreen(bool modal);
    int exitModule();          // LibExit, once; its result
    bool exited() const { return exited_; }

private:
    std::string name_;
    void *handle_ = nullptr;
    std::string error_;
    bool handedOver_ = false;
    bool exited_ = false;
};

// The screen entry each module exports.
const char *screenEntryOf(const std::string &module);

// Answers every message box and closes every other window that appears on top of the host's
// own, reporting each on standard output ("message: TEXT", "window: TITLE: TEXTS"): for runs
// without a person in front of the screen.
void answerDialogsAutomatically();

// Leaves the session parameters that DBSync imports ("*BDE*" rows of MIRVO.MIRVO_SESSION, in this
// order: SERVER NAME, USER NAME, PASSWORD, LANGUAGE, DEFAULT COMPANY).
void writeSessionRows(PGconn *conn, const Settings &s);

class Launcher : public QMainWindow {
    Q_OBJECT
public:
    Launcher(const Settings &settings, PGconn *conn);
    ~Launcher() override;

    // Loads the module (once), hands the session over (once) and opens its screen. Failures
    // are shown in the status line and returned as text ("" when all went well).
    QString open(const std::string &module, bool modal);
    // Loads the module (once) and hands the session over (once), without opening its screen.
    // Returns the failure as text ("" when all went well).
    QString handOver(const std::string &module);
    // LibExit of every loaded module, then unload; the results added up.
    int closeModules();
    QString statusText() const;

    // Prints a document of orderdesk through its print entry `exportacao`: the orders of the load
    // list (or those given) under key 0, the job opened on the entry's printer object, then
    // output (preview or printer) when the module printed, dropped when it stopped or failed.
    // orderdesk is loaded and handed the session first when needed. The outcome is also shown in
    // the status line.
    ResultadoImpressaoHost print(const QString &exportacao, int romaneio, const std::vector<int> &pedidos,
                                 bool preview, const CamposImpressao &campos = {});
    // The fields of the print form as the user filled them in.
    CamposImpressao printFields() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ModuleLibrary &module(const std::string &name);
    void status(const QString &text);

    Settings settings_;
    PGconn *conn_;
    std::vector<std::unique_ptr<ModuleLibrary>> modules_;
    QLabel *status_ = nullptr;
    QComboBox *printEntry_ = nullptr;
    QLineEdit *printLoadList_ = nullptr;
    std::vector<std::pair<QString, QLineEdit *>> printFields_;   // command-line name, edit
    QPlainTextEdit *printMemo_ = nullptr;
    std::unique_ptr<AmbienteImpressao> printing_;
};

}  // namespace host
