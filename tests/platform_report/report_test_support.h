// Helpers of the report engine tests: the application object, in-memory rows, a page-template
// report like the module's.
#pragma once

#include "report.h"
#include "support/erp_test_pdf.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace rtest {

// A QApplication for fonts and widgets (headless when no platform is chosen).
void ensureApp();

// `count` rows of CODIGO (1..count), DESCRICAO ("Produto n"), VALOR (n * 1.5).
std::unique_ptr<TReportMemorySource> numberedRows(int count);

// A report on the page template: page header with the title and a line, page footer with
// " MIRVO - Sistemas Corporativos", "Emissão:" and the date and time, "Página:" and the page
// number; a column header and a detail line for CODIGO, DESCRICAO and VALOR.
std::unique_ptr<TReport> listingReport(TReportRowSource *rows, const QString &title);

// Every text of the document's pages printed by the named band.
QStringList bandTexts(const TReportDocument &doc, const QString &band);
// The page (from 1) on which a text first appears; 0 when nowhere.
int pageOf(const TReportDocument &doc, const QString &text);

using erptest::pdfInfo;
using erptest::pdfText;

}  // namespace rtest
