// Renderers of the dot-matrix pages.
//
// Every renderer first resolves a page into characters on the character grid: a cell puts its
// i-th character on column Coluna + i of its row; cells are applied in the order written, a later
// character replaces an earlier one, and a blank never erases (a label followed by a text written
// at the same column with leading blanks keeps the label). Control characters print as blanks.
// Lengths are counted in UTF-16 characters.
//
// - Text: one character per column, one string per row.
// - ESC/P: an Epson-compatible byte stream: absolute horizontal position for every run, the pitch
//   and attributes of each run, 1/6 or 1/8 inch line spacing, a form feed after each page, accents
//   transliterated to plain ASCII.
// - Painted: a page model of the report engine (report_page.h), so the report viewer, image, PDF
//   and printer output serve these pages too. A character on column c of a cell starting at
//   column s, i characters in, sits at x = left margin + (s - 1) / cpi(default pitch)
//   + i / cpi(cell) inch; row r at y = top margin + (r - 1) / lpi inch. The page is as tall as its
//   length or its lowest row, and as wide as its columns or its rightmost character.
#pragma once

#include "rdprint.h"

#include <report/report_page.h>

#include <QByteArray>
#include <QStringList>

#include <vector>

class QPrinter;

// The page as text: Altura() rows, trailing blanks removed.
QStringList rdTextPage(const TRDPagina &page);
// All pages as text, rows joined by "\n", pages separated by "\f".
QString rdText(const std::vector<TRDPagina> &pages);

// The job as an ESC/P stream, from the printer's reset to the form feed of the last page.
QByteArray rdEscP(const std::vector<TRDPagina> &pages);
// One character as the ESC/P stream sends it: ASCII as is, accented letters without their
// accent, control characters as a blank, anything else as '?'.
char rdAsciiChar(QChar c);
QByteArray rdAscii(const QString &text);

// Painted pages.
TReportPage rdReportPage(const TRDPagina &page);
TReportDocument rdReportDocument(const std::vector<TRDPagina> &pages, const QString &title = QString());

// A PDF file with one page of its own size for each page. Throws ERDprintError when the file
// cannot be written.
void rdWritePdf(const TReportDocument &document, const QString &fileName);
// One page as an image file (format from the name). Throws ERDprintError when it cannot be written.
void rdSavePageImage(const TReportPage &page, const QString &fileName, int dpi = 150);
// Paints the pages on the printer, each on paper of its own size; a page range set on the
// printer limits the pages. Throws ERDprintError when the printer cannot be opened.
void rdPrint(const TReportDocument &document, QPrinter &printer);
// Sends the ESC/P stream of the job to a device or file. Throws ERDprintError on failure.
void rdWriteRaw(const std::vector<TRDPagina> &pages, const QString &port);
