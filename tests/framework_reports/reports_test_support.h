// Helpers of the report screen tests.
#pragma once

#include "support/erp_test_db.h"

#include <QString>

namespace reportstest {

// The process's QApplication (fonts are measured, widgets are built); offscreen by default.
void ensureApp();

// Text of a PDF file through pdftotext -layout ("" when the tool fails).
QString pdfText(const QString &pdfFile);

// The test output folder, created when missing.
QString outputDir();

}  // namespace reportstest
