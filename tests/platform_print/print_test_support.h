// Helpers of the dot-matrix printer tests: the application object, a recorder of closed jobs,
// and the PDF tools.
#pragma once

#include <print/rdprint.h>
#include <print/rdprint_render.h>

#include "support/erp_test_pdf.h"
#include "support/erp_test_qstring.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace ptest {

void ensureApp();

// Records the jobs that were closed, in place of the preview and the printer, for its lifetime.
class OutputRecorder : public IRDprintOutput {
public:
    OutputRecorder();
    ~OutputRecorder() override;
    OutputRecorder(const OutputRecorder &) = delete;
    OutputRecorder &operator=(const OutputRecorder &) = delete;

    struct Job {
        bool preview = false;
        QString title;
        QString text;   // rdText of its pages
        int pages = 0;
    };
    std::vector<Job> jobs;

    void Preview(const TRDprint &job) override;
    void Print(const TRDprint &job) override;
};

using erptest::pdfInfo;
using erptest::pdfText;

}  // namespace ptest
