// The platform's own preview of a dot-matrix job: the painted pages in the report viewer, with
// page navigation, print (through the system's print dialog) and close. Hosts that have a preview
// window of their own install it through SetRDprintOutput instead.
#pragma once

#include "rdprint.h"

#include <report/report_page.h>

#include <QDialog>

class QLabel;
class QPushButton;
class TReportViewer;

class TRDPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRDPreviewDialog(const TRDprint &job, QWidget *parent = nullptr);
    ~TRDPreviewDialog() override;

    TReportViewer *Viewer() const { return viewer_; }
    QLabel *StatusLabel() const { return status_; }
    QPushButton *PrintButton() const { return print_; }

private:
    void printJob();

    TReportDocument document_;
    TReportViewer *viewer_ = nullptr;
    QLabel *status_ = nullptr;
    QPushButton *print_ = nullptr;
};
