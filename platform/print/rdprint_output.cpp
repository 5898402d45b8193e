/*
 * Sends a closed job to a window or a printer and holds the switch between the built-in output and
 * an installed one. The built-in one shows a modal TRDPreviewDialog, or prints raw bytes when
 * Porta is set and painted pages otherwise. The dialog paints the job into its own TReportDocument
 * on construction, and both its viewer and its print button work from that document. The built-in
 * output reports failures by throwing, while the dialog's print slot shows them in the status
 * label.
 */
#include "rdprint.h"
#include "rdprint_preview.h"
#include "rdprint_render.h"

#include <report/report_viewer.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TRDPreviewDialog::TRDPreviewDialog(const TRDprint &job, QWidget *parent)
    : QDialog(parent), document_(rdReportDocument(job.Paginas(), job.Titulo))
{
    setWindowTitle(job.Titulo);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &text) {
        auto *b = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns
        // that off.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton *first = button(QStringLiteral("|<"));
    QPushButton *prior = button(QStringLiteral("<"));
    QPushButton *next = button(QStringLiteral(">"));
    QPushButton *last = button(QStringLiteral(">|"));
    print_ = button(QStringLiteral("Imprimir"));
    QPushButton *close = button(QStringLiteral("Fechar"));
    bar->addStretch();
    status_ = new QLabel(this);
    bar->addWidget(status_);
    layout->addLayout(bar);
    viewer_ = new TReportViewer(this);
    layout->addWidget(viewer_, 1);

    connect(viewer_, &TReportViewer::statusChanged, status_, &QLabel::setText);
    connect(first, &QPushButton::clicked, viewer_, &TReportViewer::firstPage);
    connect(prior, &QPushButton::clicked, viewer_, &TReportViewer::priorPage);
    connect(next, &QPushButton::clicked, viewer_, &TReportViewer::nextPage);
    connect(last, &QPushButton::clicked, viewer_, &TReportViewer::lastPage);
    connect(print_, &QPushButton::clicked, this, &TRDPreviewDialog::printJob);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Set after the connections, so a status sent while the document loads reaches the label.
    viewer_->setDocument(document_);
    resize(900, 700);
}

TRDPreviewDialog::~TRDPreviewDialog() = default;

void TRDPreviewDialog::printJob()
{
    // Prints the painted document on the chosen printer, even for a job that has a Porta.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, document_.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        rdPrint(document_, printer);
    } catch (const Exception &e) {
        // No exception may leave a slot of the event loop: say it here.
        status_->setText(e.Message);
    }
}

namespace {

class DefaultOutput : public IRDprintOutput {
public:
    void Preview(const TRDprint &job) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw ERDprintError(QStringLiteral("The print preview needs the application's windows"));
        TRDPreviewDialog dialog(job, QApplication::activeWindow());
        // exec blocks, so with this output Fechar returns only once the preview is closed.
        dialog.exec();
    }

    void Print(const TRDprint &job) override
    {
        if (!job.Porta.isEmpty()) {
            rdWriteRaw(job.Paginas(), job.Porta);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        if (!printer.isValid() || printer.printerName().isEmpty())
            throw ERDprintError(QStringLiteral("No printer is installed to print \"%1\"").arg(job.Titulo));
        rdPrint(rdReportDocument(job.Paginas(), job.Titulo), printer);
    }
};

DefaultOutput defaultOutput;
// Not owned: nothing here deletes it, so whoever installs a service must keep it alive until it is
// replaced.
IRDprintOutput *installed = nullptr;

}  // namespace

IRDprintOutput &RDprintOutput()
{
    return installed ? *installed : defaultOutput;
}

void SetRDprintOutput(IRDprintOutput *output)
{
    installed = output;
}
