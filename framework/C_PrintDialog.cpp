/*
 * Routes each print dialog through one global service pointer, falling back to the platform dialog
 * when it is null. The script class puts itself in that pointer while it lives and answers from a
 * queue of file names.
 */
#include "C_PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

namespace {

class QtPrintDialogService : public IPrintDialogService {
public:
    bool Execute(QPrinter &printer, int minPage, int maxPage) override
    {
        QPrintDialog dialog(&printer);
        dialog.setMinMax(minPage, maxPage);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

IPrintDialogService *g_service = nullptr;

}  // namespace

IPrintDialogService &PrintDialogs()
{
    if (g_service)
        return *g_service;
    // Built on the first call that finds no installed service, then kept for the rest of the
    // program.
    static QtPrintDialogService platform;
    return platform;
}

void SetPrintDialogService(IPrintDialogService *service)
{
    g_service = service;
}

TPrintDialog::TPrintDialog(TComponent *AOwner) : TComponent(AOwner) {}

bool TPrintDialog::Execute(QPrinter &printer)
{
    // Keeps the range valid: MinPage 3 with MaxPage 1 is offered as 3 to 3.
    return PrintDialogs().Execute(printer, MinPage, std::max(MinPage, MaxPage));
}

// The old service is saved before the body replaces it, so nested scripts must be destroyed in
// reverse order of creation.
TPrintDialogScript::TPrintDialogScript() : previous_(g_service)
{
    g_service = this;
}

TPrintDialogScript::~TPrintDialogScript()
{
    g_service = previous_;
}

void TPrintDialogScript::Answer(const QString &pdfFile)
{
    answers_ << pdfFile;
}

bool TPrintDialogScript::Execute(QPrinter &printer, int minPage, int maxPage)
{
    // Counted and recorded before the answer is looked at, so cancelled dialogs show up too.
    ++count_;
    minPage_ = minPage;
    maxPage_ = maxPage;
    if (answers_.isEmpty())
        return false;
    const QString file = answers_.takeFirst();
    if (file.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}
