// Painting laid-out report pages: on any QPainter (the preview), into an image, a PDF file or
// a printer. Fonts are given in points and sized for the painter's device, so a page looks the
// same at every resolution.
#pragma once

#include "report_page.h"

#include <QImage>
#include <QPageLayout>
#include <QPointF>

class QPainter;
class QPdfWriter;
class QPrinter;

// The paper a page lies on in a PDF file or on a printer.
using TReportPaper = QPageLayout (*)(const TReportPage &page);

// Paints the page with its top-left corner at `origin` (device pixels), `pixelsPerUnit` device
// pixels for each report unit (a tenth of a millimetre). Does not paint the paper.
void paintReportPage(QPainter &painter, const TReportPage &page, double pixelsPerUnit,
                     const QPointF &origin = QPointF());

// The page on white paper at the given resolution.
QImage renderReportPage(const TReportPage &page, int dpi = 150);
// Writes the page as an image file, its format taken from the name (".png"). Throws
// EReportError when the file cannot be written.
void saveReportPage(const TReportPage &page, const QString &fileName, int dpi = 150);

// Writes the document as a PDF file, one A4 page (portrait or landscape) for each page; a
// document without pages gives one blank page. Throws EReportError when the file cannot be
// written.
void writeReportPdf(const TReportDocument &document, const QString &fileName, int dpi = 600);

// Prints the document on A4 paper; when the printer's range is a page range (as a print dialog
// sets it), only those pages. Throws EReportError when the printer cannot be opened.
void printReport(const TReportDocument &document, QPrinter &printer);

// The common ground of every paged output, whatever paper it uses. The writer's resolution is
// set by the caller; it gets the document's title and the first page's paper, and each later page
// starts a new sheet of its own paper. Returns false when the file cannot be opened or finished.
bool paintReportPdf(QPdfWriter &writer, const TReportDocument &document, TReportPaper paperOf);
// Prints the document, only the printer's page range when it has one, each page on its own paper.
// Returns false when the printer cannot be opened; an empty range prints nothing and succeeds.
bool printReportPages(const TReportDocument &document, QPrinter &printer, TReportPaper paperOf);
