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

QPageLayout a4Layout(const TReportPage *page)
{
    const bool landscape = page && page->landscape();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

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
            f.setPointSizeF(std::max(0.1, item.font.size * 254.0 * ppu / dpiY));
            painter.setFont(f);
            painter.setPen(item.font.color);
            int flags = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
            if (!item.clip)
                flags |= Qt::TextDontClip;
            painter.drawText(toDevice(item.rect, ppu, origin), flags, item.text);
            break;
        }
        case TPageItem::Line: {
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
    QImage img(int(std::lround(page.size.width() * ppu)), int(std::lround(page.size.height() * ppu)),
               QImage::Format_RGB32);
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
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("MIRVO - Sistemas Corporativos"));
    const TReportPage *first = document.pages.empty() ? nullptr : &document.pages.front();
    writer.setPageLayout(a4Layout(first));
    QPainter painter;
    if (!painter.begin(&writer))
        throw EReportError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
    const double ppu = writer.resolution() / 254.0;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(a4Layout(&document.pages[i]));
            writer.newPage();
        }
        paintReportPage(painter, document.pages[i], ppu);
    }
    if (!painter.end())
        throw EReportError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
}

void printReport(const TReportDocument &document, QPrinter &printer)
{
    int from = 1, to = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    printer.setFullPage(true);
    printer.setDocName(document.title);
    if (from > to)
        return;
    printer.setPageLayout(a4Layout(&document.pages[size_t(from - 1)]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("Cannot open the printer \"%1\"").arg(printer.printerName()));
    const double ppu = printer.resolution() / 254.0;
    for (int n = from; n <= to; ++n) {
        const TReportPage &page = document.pages[size_t(n - 1)];
        if (n > from) {
            printer.setPageLayout(a4Layout(&page));
            printer.newPage();
        }
        paintReportPage(painter, page, ppu);
    }
    painter.end();
}
