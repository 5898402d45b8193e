// Reading back the PDF files a test wrote, through the poppler command-line tools.
#pragma once

#include <QString>

namespace erptest {

// Text of a PDF file through pdftotext -layout, pages separated by "\f" ("" when the tool fails).
QString pdfText(const QString &pdfFile);
// Output of pdfinfo ("" when the tool fails).
QString pdfInfo(const QString &pdfFile);

}  // namespace erptest
