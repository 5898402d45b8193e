/*
 * Turns logged pages into plain text, an ESC/P byte stream or a painted report document. Each of
 * these starts from resolve, which reduces a page's cells to the characters left visible on a grid
 * of rows and columns. Text takes that grid directly, while ESC/P and painting split each row with
 * runsOf and place each run with charX, so both start a run at the same place apart from rounding.
 * PDF, page images and sheet printing work from the painted pages, and rdWriteRaw from the ESC/P
 * bytes.
 */
#include "rdprint_render.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <report/report_render.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double UnitsPerInch = 254.0;   // report units (0.1 mm) in an inch

// A character that ends up on the grid: its cell and its place within the cell's text.
struct Glyph {
    QChar ch;
    int cell = 0;     // index into the page's cells
    int offset = 0;   // index into the cell's text
};
using GlyphRow = std::map<int, Glyph>;      // column -> glyph
using GlyphGrid = std::map<int, GlyphRow>;  // row -> its glyphs

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Applies the cells in the order written: a later character replaces an earlier one; blanks and
// control characters leave what is there.
GlyphGrid resolve(const TRDPagina &page)
{
    // The text is not clipped at the page's column count. Example: "ABC" at column 1 followed by
    // "x " at column 2 leaves A, x and C, with x belonging to the second cell.
    GlyphGrid grid;
    for (int i = 0; i < int(page.Celulas.size()); ++i) {
        const TRDCelula &cell = page.Celulas[size_t(i)];
        GlyphRow &row = grid[cell.Linha];
        for (int k = 0; k < int(cell.Texto.size()); ++k) {
            const QChar ch = cell.Texto.at(k);
            if (ch == QLatin1Char(' ') || isControl(ch))
                continue;
            row[cell.Coluna + k] = Glyph{ch, i, k};
        }
    }
    // The loop above makes an entry even for a blank text. Dropping empty rows makes the last key
    // the last printed row, on which rdEscP relies.
    for (auto it = grid.begin(); it != grid.end();)
        it = it->second.empty() ? grid.erase(it) : std::next(it);
    return grid;
}

// A run of glyphs of one cell, with no glyph of another cell between them.
struct Run {
    int cell = 0;
    int firstOffset = 0;
    QString text;   // gaps inside the run as blanks
};

std::vector<Run> runsOf(const GlyphRow &row)
{
    // Relies on the map's column order. When another cell overprints the middle of "ABC" with x,
    // the runs are "A", "x" and "C", the last with firstOffset 2, so it can be placed without the
    // part before it.
    std::vector<Run> runs;
    int lastCol = 0;
    for (const auto &[col, g] : row) {
        if (runs.empty() || runs.back().cell != g.cell) {
            runs.push_back(Run{g.cell, g.offset, QString(g.ch)});
        } else {
            runs.back().text += QString(col - lastCol - 1, QLatin1Char(' '));
            runs.back().text += g.ch;
        }
        lastCol = col;
    }
    return runs;
}

double mmToInch(double mm) { return mm / 25.4; }

// Left edge of a character of a cell, in inches from the paper's left edge.
double charX(const TRDPagina &page, const TRDCelula &cell, int offset)
{
    const TRDGeometria &g = page.Geometria;
    // The cell's start is counted in the default pitch and the offset in the cell's own, so
    // columns line up whatever fonts a row mixes. With a 10 cpi default and no margin, offset 5 of
    // a comp17 cell at column 11 lies at 10/10 + 5/17 = 1.29 inches.
    return mmToInch(g.Margens.Esquerda) + (cell.Coluna - 1) / CaracteresPorPolegada(g.FontePadrao) +
           offset / CaracteresPorPolegada(cell.Fonte, g.FontePadrao);
}

// --- ESC/P -----------------------------------------------------------------------------------

constexpr char ESC = 0x1B;

QByteArray seq(std::initializer_list<char> b)
{
    return QByteArray(b.begin(), qsizetype(b.size()));
}

struct EscState {
    char base = 'P';   // ESC P (10 cpi), ESC M (12 cpi), ESC g (15 cpi)
    bool condensed = false;
    bool expanded = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

EscState wantedState(TFonte font, TTamanhoFonte padrao)
{
    EscState s;
    // The double-width bit is left out because the stream sends it as its own command: a halved 12
    // cpi would be 6 and miss the case for 12.
    double cpi = CaracteresPorPolegada(font.Contains(expandido)
                                           ? TFonte::FromBits(std::uint16_t(font.Bits() & ~(1u << expandido)))
                                           : font,
                                       padrao);
    const int pitch = int(std::lround(cpi));
    switch (pitch) {
    case 12: s.base = 'M'; break;
    case 15: s.base = 'g'; break;
    case 17: s.base = 'P'; s.condensed = true; break;
    case 20: s.base = 'M'; s.condensed = true; break;
    default: s.base = 'P'; break;
    }
    s.expanded = font.Contains(expandido);
    s.bold = font.Contains(negrito);
    s.italic = font.Contains(italico);
    s.underline = font.Contains(sublinhado);
    return s;
}

void switchState(QByteArray &out, EscState &cur, const EscState &want)
{
    // Sends just the commands that differ, so cur must match the printer's real state: nothing
    // else in the stream may change these attributes without updating it.
    if (cur.base != want.base)
        out += seq({ESC, want.base});
    if (cur.condensed != want.condensed)
        out += char(want.condensed ? 0x0F : 0x12);   // SI / DC2
    if (cur.expanded != want.expanded)
        out += seq({ESC, 'W', char(want.expanded ? 1 : 0)});
    if (cur.bold != want.bold)
        out += seq({ESC, want.bold ? 'E' : 'F'});
    if (cur.italic != want.italic)
        out += seq({ESC, want.italic ? '4' : '5'});
    if (cur.underline != want.underline)
        out += seq({ESC, '-', char(want.underline ? 1 : 0)});
    cur = want;
}

// --- painting --------------------------------------------------------------------------------

double fontAscentRatio()
{
    static double ratio = 0;
    if (ratio == 0) {
        // Font metrics need a QGuiApplication. The fallback is not cached, so a call made once one
        // exists still measures the font.
        if (!QGuiApplication::instance())
            return 0.8;
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::TypeWriter);
        f.setPixelSize(1000);   // pixels, so the ratio does not depend on the screen's resolution
        ratio = QFontMetricsF(f).ascent() / 1000.0;
    }
    return ratio;
}

QColor colorOf(TColor c)
{
    if (c == clNone || c == clDefault || c < 0)
        return Qt::black;
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QPageLayout layoutOf(const TReportPage &page)
{
    // The page size is in units of 0.1 mm. QPageSize gets the short side first and the orientation
    // turns it: 2794 by 2159 becomes a 215.9 by 279.4 mm sheet in landscape. Margins are zero
    // because the page size already includes them.
    const double w = page.size.width() / 10.0, h = page.size.height() / 10.0;
    const bool landscape = w > h;
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

QStringList rdTextPage(const TRDPagina &page)
{
    // Each glyph takes one column whatever its pitch, so font differences vanish here. Rows
    // without glyphs become empty lines, and a line ends at its last glyph.
    const GlyphGrid grid = resolve(page);
    QStringList lines;
    const int height = page.Altura();
    for (int r = 1; r <= height; ++r) {
        QString line;
        auto it = grid.find(r);
        if (it != grid.end()) {
            for (const auto &[col, g] : it->second) {
                if (line.size() < col - 1)
                    line += QString(col - 1 - line.size(), QLatin1Char(' '));
                line += g.ch;
            }
        }
        lines << line;
    }
    return lines;
}

QString rdText(const std::vector<TRDPagina> &pages)
{
    QStringList out;
    for (const TRDPagina &p : pages)
        out << rdTextPage(p).join(QLatin1Char('\n'));
    return out.join(QLatin1Char('\f'));
}

char rdAsciiChar(QChar c)
{
    // Each QChar yields exactly one byte, so the text keeps its length. The table handles
    // characters that canonical decomposition would not reduce to ASCII; accented letters pass it
    // and are decomposed, so that ç becomes c plus a mark and c is kept. Each half of a surrogate
    // pair becomes '?'.
    const char16_t u = c.unicode();
    if (isControl(c))
        return ' ';
    if (u < 0x7F)
        return char(u);
    switch (u) {
    case 0x00A0: return ' ';
    case 0x00AA: return 'a';   // ª
    case 0x00BA: return 'o';   // º
    case 0x00B0: return 'o';   // °
    case 0x00C6: return 'A';
    case 0x00E6: return 'a';
    case 0x00D8: return 'O';
    case 0x00F8: return 'o';
    case 0x00DF: return 's';
    case 0x00D0: return 'D';
    case 0x00F0: return 'd';
    case 0x00D7: return 'x';
    case 0x00F7: return '/';
    case 0x00B4: case 0x2018: case 0x2019: case 0x201A: return '\'';
    case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E: return '"';
    case 0x00AD: case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
    case 0x00B7: case 0x2022: return '*';
    case 0x20AC: return 'E';
    default: break;
    }
    if (!c.isSurrogate()) {
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        if (!d.isEmpty() && d.at(0).unicode() >= 0x20 && d.at(0).unicode() < 0x7F)
            return char(d.at(0).unicode());
    }
    return '?';
}

QByteArray rdAscii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += rdAsciiChar(c);
    return out;
}

QByteArray rdEscP(const std::vector<TRDPagina> &pages)
{
    QByteArray out;
    // ESC @ resets the printer, which makes the default EscState true. That state then carries
    // over from page to page.
    out += seq({ESC, '@'});
    EscState state;
    for (const TRDPagina &page : pages) {
        const TRDGeometria &g = page.Geometria;
        out += seq({ESC, g.LPP == Oito ? '0' : '2'});
        // ESC C counts the form in lines of the spacing in force, so the spacing has to go first.
        out += seq({ESC, 'C', char(std::clamp(g.Linhas, 1, 127))});
        // The top margin is fed in steps of 1/180 inch, at most 255 a command: 50 mm is 354 steps,
        // sent as 255 and 99.
        int advance = int(std::lround(mmToInch(g.Margens.Superior) * 180));
        while (advance > 0) {
            const int n = std::min(advance, 255);
            out += seq({ESC, 'J', char(n)});
            advance -= n;
        }
        const GlyphGrid grid = resolve(page);
        const int lastRow = grid.empty() ? 0 : grid.rbegin()->first;
        for (int r = 1; r <= lastRow; ++r) {
            auto it = grid.find(r);
            if (it != grid.end()) {
                for (const Run &run : runsOf(it->second)) {
                    const TRDCelula &cell = page.Celulas[size_t(run.cell)];
                    // The position is in 1/60 inch, low byte first: 5 inches is 300, sent as 44
                    // and 1. An absolute position for each run keeps rounding and pitch changes
                    // from adding up along the row.
                    const int pos = int(std::lround(charX(page, cell, run.firstOffset) * 60));
                    out += seq({ESC, '$', char(pos & 0xFF), char((pos >> 8) & 0xFF)});
                    switchState(out, state, wantedState(cell.Fonte, g.FontePadrao));
                    out += rdAscii(run.text);
                }
            }
            // The last row ends with the form feed alone: a line feed there would already reach
            // the next form when the page is full, and the form feed would then skip a whole one.
            out += r < lastRow ? QByteArray("\r\n") : QByteArray("\r");
        }
        out += '\f';
    }
    return out;
}

TReportPage rdReportPage(const TRDPagina &page)
{
    const TRDGeometria &g = page.Geometria;
    const double lpi = LinhasPorPolegada(g.LPP);
    const double lineH = 1.0 / lpi;   // inches
    const double top = mmToInch(g.Margens.Superior);
    const double ascent = fontAscentRatio();
    // The width starts from the configured columns and grows with a run that reaches further, so
    // long text stays on the page. Without margins, 80 columns at 10 cpi give 8 inches, or 2032
    // units.
    double right = mmToInch(g.Margens.Esquerda) + std::max(g.Colunas, 0) / CaracteresPorPolegada(g.FontePadrao);

    TReportPage out;
    out.number = page.Numero;
    const GlyphGrid grid = resolve(page);
    for (const auto &[r, row] : grid) {
        const double rowTop = top + (r - 1) * lineH;
        const double baseline = rowTop + 0.8 * lineH;
        for (const Run &run : runsOf(row)) {
            const TRDCelula &cell = page.Celulas[size_t(run.cell)];
            const double cpi = CaracteresPorPolegada(cell.Fonte, g.FontePadrao);
            const double x0 = charX(page, cell, run.firstOffset);
            const double xEnd = x0 + run.text.size() / cpi;
            right = std::max(right, xEnd);
            // A rule is drawn run by run, so text written over it later breaks the line there
            // instead of being struck through.
            if (cell.Regua) {
                TPageItem line;
                line.kind = TPageItem::Line;
                const int y = int(std::lround((rowTop + 0.5 * lineH) * UnitsPerInch));
                line.line = QLine(int(std::lround(x0 * UnitsPerInch)), y, int(std::lround(xEnd * UnitsPerInch)), y);
                line.rect = QRect(line.line.p1(), line.line.p2()).normalized();
                line.penWidth = 2;
                line.penColor = colorOf(cell.Cor);
                out.items.push_back(std::move(line));
                continue;
            }
            // Courier's glyphs are 0.6 em wide: the size that fills the pitch, no taller than a line.
            const double pt = std::min(72.0 / (cpi * 0.6), 72.0 * lineH);
            TReportFont font;
            font.name = QStringLiteral("Courier New");
            font.size = pt;
            font.bold = cell.Fonte.Contains(negrito);
            font.italic = cell.Fonte.Contains(italico);
            font.underline = cell.Fonte.Contains(sublinhado);
            font.color = colorOf(cell.Cor);
            // Items are placed by their top, so the ascent is taken off the shared baseline; runs
            // of different sizes in one row then stand on the same line.
            const double textTop = baseline - ascent * pt / 72.0;
            const int y = int(std::lround(textTop * UnitsPerInch));
            const int h = std::max(1, int(std::lround(pt * 1.2 / 72.0 * UnitsPerInch)));
            const int w = std::max(1, int(std::lround(UnitsPerInch / cpi)));
            // One item per character, each at its own place on the grid, so the pitch holds exactly
            // whatever the font's own advance is.
            for (int k = 0; k < int(run.text.size()); ++k) {
                const QChar ch = run.text.at(k);
                if (ch == QLatin1Char(' '))
                    continue;
                TPageItem item;
                item.kind = TPageItem::Text;
                item.text = ch.isSurrogate() ? QStringLiteral("?") : QString(ch);
                item.font = font;
                item.rect = QRect(int(std::lround((x0 + k / cpi) * UnitsPerInch)), y, w, h);
                out.items.push_back(std::move(item));
            }
        }
    }
    right += mmToInch(g.Margens.Direita);
    // Altura includes rows written below the page length, so the sheet grows to hold them. Without
    // margins, 66 rows at 6 an inch give 11 inches.
    const double bottom = top + page.Altura() * lineH + mmToInch(g.Margens.Inferior);
    out.size = QSize(std::max(1, int(std::lround(right * UnitsPerInch))), std::max(1, int(std::lround(bottom * UnitsPerInch))));
    return out;
}

TReportDocument rdReportDocument(const std::vector<TRDPagina> &pages, const QString &title)
{
    TReportDocument doc;
    doc.title = title;
    for (const TRDPagina &p : pages)
        doc.pages.push_back(rdReportPage(p));
    return doc;
}

void rdWritePdf(const TReportDocument &document, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    if (!paintReportPdf(writer, document, layoutOf))
        throw ERDprintError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
}

void rdSavePageImage(const TReportPage &page, const QString &fileName, int dpi)
{
    if (!renderReportPage(page, dpi).save(fileName))
        throw ERDprintError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
}

void rdPrint(const TReportDocument &document, QPrinter &printer)
{
    if (!printReportPages(document, printer, layoutOf))
        throw ERDprintError(QStringLiteral("Cannot open the printer \"%1\"").arg(printer.printerName()));
}

void rdWriteRaw(const std::vector<TRDPagina> &pages, const QString &port)
{
    const QByteArray bytes = rdEscP(pages);
    QFile f(port);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ERDprintError(QStringLiteral("Cannot write to the printer port \"%1\": %2").arg(port, f.errorString()));
    // Unbuffered writing lets a device failure show in this count. A short write is a failure too,
    // though part of the job may already have been sent.
    if (f.write(bytes) != bytes.size())
        throw ERDprintError(QStringLiteral("Cannot write to the printer port \"%1\": %2").arg(port, f.errorString()));
    f.close();
}
