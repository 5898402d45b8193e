// The print dialog: the user chooses the printer, the pages and the number of copies before a
// report is printed. It goes through a replaceable service so that tests choose for the user (a
// PDF file in place of a printer, or a cancel).
#pragma once

#include <ui/component.h>

class QPrinter;

class IPrintDialogService {
public:
    virtual ~IPrintDialogService() = default;
    // Sets up the printer as the user chose (printer, page range within minPage..maxPage,
    // copies); false when the user cancelled.
    virtual bool Execute(QPrinter &printer, int minPage, int maxPage) = 0;
};

// The service in use: the platform's print dialog unless one was installed.
IPrintDialogService &PrintDialogs();
// Installs a service (nullptr = the platform's dialog again).
void SetPrintDialogService(IPrintDialogService *service);

// The dialog as a component of a screen.
class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent *AOwner);
    int MinPage = 1;
    int MaxPage = 1;
    // False when the user cancelled.
    bool Execute(QPrinter &printer);
};

// Answers print dialogs in place of the user: each one writes the job to the next file given
// (a PDF), or cancels it when no file is left. Installed for its lifetime.
class TPrintDialogScript : public IPrintDialogService {
public:
    TPrintDialogScript();
    ~TPrintDialogScript() override;
    TPrintDialogScript(const TPrintDialogScript &) = delete;
    TPrintDialogScript &operator=(const TPrintDialogScript &) = delete;

    // The next dialog prints to this PDF file; an empty name cancels it.
    void Answer(const QString &pdfFile);
    // Dialogs shown so far, and the page range each offered.
    int Count() const { return count_; }
    int LastMinPage() const { return minPage_; }
    int LastMaxPage() const { return maxPage_; }

    bool Execute(QPrinter &printer, int minPage, int maxPage) override;

private:
    IPrintDialogService *previous_;
    QStringList answers_;
    int count_ = 0;
    int minPage_ = 0;
    int maxPage_ = 0;
};
