/*
 * Paints the page model through Qt, with one routine, paintReportPage, behind every output.
 * Images, PDF files and printers each work out their device pixels per report unit as resolution /
 * 254 and hand it down. The paged outputs set the first page's paper before the painter begins,
 * then share paintPages, which changes paper between sheets. The inner functions report failure as
 * false, and the outer ones turn that into EReportError with the file or printer name.
 */
#include "report_render.h"

#include "report_rows.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace {

// Zero margins are asked for because report units count from the corner of the paper. A null page,
// used for a document without pages, gives portrait.
QPageLayout a4Layout(const TReportPage *page)
{
    const bool landscape = page && page->landscape();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QPageLayout a4Paper(const TReportPage &page)
{
    return a4Layout(&page);
}

// Pages `from` to `to` (from 1) on an open painter; the first page's paper is already set.
void paintPages(QPainter &painter, QPagedPaintDevice &device, const TReportDocument &document, int from, int to,
                double ppu, TReportPaper paperOf)
{
    for (int n = from; n <= to; ++n) {
        const TReportPage &page = document.pages[size_t(n - 1)];
        if (n > from) {
            // A page layout set on a paged device applies from the next page on, so it has to come
            // before newPage().
            device.setPageLayout(paperOf(page));
            device.newPage();
        }
        paintReportPage(painter, page, ppu);
    }
}

// Scales from left, top, width and height rather than from right() and bottom(), which QRect
// places one unit short of the true edge. With ppu 0.5 and origin x 10, left 100 and width 200
// become x 60 and width 100.
QRectF toDevice(const QRect &r, double ppu, const QPointF &o)
{
    return QRectF(o.x() + r.left() * ppu, o.y() + r.top() * ppu, r.width() * ppu, r.height() * ppu);
}

}  // namespace

void paintReportPage(QPainter &painter, const TReportPage &page, double ppu, const QPointF &origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int dpiY = painter.device() ? painter.device()->logicalDpiY() : 96;
    for (const TPageItem &item : page.items) {
        switch (item.kind) {
        case TPageItem::Text: {
            if (item.text.isEmpty())
                break;
            QFont f = item.font.toQFont();
            // Qt turns points into pixels by the device's own dpi, so the size is rescaled to
            // follow ppu instead. At ppu = dpi / 254 a 10 point font stays at 10; at ppu 0.5 on a
            // 96 dpi screen it becomes 10 * 254 * 0.5 / 96 = 13.2. The lower bound keeps the size
            // positive, as Qt requires.
            f.setPointSizeF(std::max(0.1, item.font.size * 254.0 * ppu / dpiY));
            painter.setFont(f);
            painter.setPen(item.font.color);
            // Only the horizontal part of the item's alignment counts; the text always starts at
            // the top of its box.
            int flags = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
            if (!item.clip)
                flags |= Qt::TextDontClip;
            painter.drawText(toDevice(item.rect, ppu, origin), flags, item.text);
            break;
        }
        case TPageItem::Line: {
            // At least one device pixel wide, so thin lines survive small scales: 2 units at ppu
            // 0.3 would be 0.6 pixels and are drawn as 1.
            QPen pen(item.penColor, std::max(1.0, item.penWidth * ppu), Qt::SolidLine, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(origin.x() + item.line.x1() * ppu, origin.y() + item.line.y1() * ppu),
                             QPointF(origin.x() + item.line.x2() * ppu, origin.y() + item.line.y2() * ppu));
            break;
        }
        case TPageItem::Rect: {
            if (item.penWidth > 0)
                painter.setPen(QPen(item.penColor, std::max(1.0, item.penWidth * ppu)));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.brushColor.isValid() ? QBrush(item.brushColor) : QBrush(Qt::NoBrush));
            // Filled bands meet edge to edge: smoothing would leave faint seams between them.
            painter.setRenderHint(QPainter::Antialiasing, item.penWidth > 0);
            painter.drawRect(toDevice(item.rect, ppu, origin));
            // Smoothing and the brush are put back for the items that follow, as save() and
            // restore() enclose the whole page and not each item.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case TPageItem::Image:
            if (!item.image.isNull())
                painter.drawImage(toDevice(item.rect, ppu, origin), item.image);
            break;
        }
    }
    painter.restore();
}

QImage renderReportPage(const TReportPage &page, int dpi)
{
    const double ppu = dpi / 254.0;
    // A4 portrait at 150 dpi gives 1240 x 1754 pixels.
    QImage img(int(std::lround(page.size.width() * ppu)), int(std::lround(page.size.height() * ppu)),
               QImage::Format_RGB32);
    // The image must carry its resolution before painting starts, because paintReportPage sizes
    // fonts by the device's logical dpi. 150 dpi is 5906 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    paintReportPage(p, page, ppu);
    p.end();
    return img;
}

void saveReportPage(const TReportPage &page, const QString &fileName, int dpi)
{
    if (!renderReportPage(page, dpi).save(fileName))
        throw EReportError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
}

void writeReportPdf(const TReportDocument &document, const QString &fileName, int dpi)
{
    QPdfWriter writer(fileName);
    writer.setResolution(dpi);
    // paintReportPdf takes its paper from the first page, so without pages the blank sheet needs
    // its A4 layout here.
    if (document.pages.empty())
        writer.setPageLayout(a4Layout(nullptr));
    if (!paintReportPdf(writer, document, a4Paper))
        throw EReportError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
}

void printReport(const TReportDocument &document, QPrinter &printer)
{
    if (!printReportPages(document, printer, a4Paper))
        throw EReportError(QStringLiteral("Cannot open the printer \"%1\"").arg(printer.printerName()));
}

bool paintReportPdf(QPdfWriter &writer, const TReportDocument &document, TReportPaper paperOf)
{
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("MIRVO - Sistemas Corporativos"));
    // The paper has to be set before begin(), which opens the first sheet.
    if (!document.pages.empty())
        writer.setPageLayout(paperOf(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintPages(painter, writer, document, 1, document.pageCount(), writer.resolution() / 254.0, paperOf);
    return painter.end();
}

bool printReportPages(const TReportDocument &document, QPrinter &printer, TReportPaper paperOf)
{
    // Narrows the requested range to the pages that exist. For 3 pages, a range of 2 to 9 prints 2
    // and 3, while 5 to 9 leaves from 5 above to 3. An upper bound of 0 means up to the last page,
    // and an empty document gives 1 to 0.
    int from = 1, to = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    printer.setFullPage(true);
    printer.setDocName(document.title);
    // Returning before begin() means that an empty range starts no print job, and the page lookup
    // below never sees an index out of range.
    if (from > to)
        return true;
    printer.setPageLayout(paperOf(document.pages[size_t(from - 1)]));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintPages(painter, printer, document, from, to, printer.resolution() / 254.0, paperOf);
    painter.end();
    return true;
}
