/*
 * Shows one page of its document in a scrollable viewport and reports page changes by signals.
 * Page moves go through setPage, which updates the scroll ranges, places the view, repaints and
 * then emits. The scale is not stored: zoom() derives it from the mode, the page and the viewport
 * size, so anything that changes one of these must call updateScrollBars. page_ counts from 1 and
 * is 0 without pages, which the code that indexes the document checks first.
 */
#include "report_viewer.h"

#include "report_render.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 10;          // pixels of background around the page
constexpr int kStepsPerPage = 10; // Page Up / Page Down
}

TReportViewer::TReportViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

TReportViewer::~TReportViewer() = default;

void TReportViewer::setDocument(TReportDocument document)
{
    doc_ = std::move(document);
    // Forgetting the old page makes setPage see a change, so the signals go out and the view
    // returns to the top even when page 1 of another document was showing.
    page_ = 0;
    setPage(doc_.isEmpty() ? 0 : 1, false);
    // Without pages page_ stays 0 and setPage sees no change, so the now empty status text is
    // announced here. pageChanged is not emitted in this case.
    if (doc_.isEmpty())
        emit statusChanged(statusText());
}

void TReportViewer::clear()
{
    setDocument(TReportDocument());
}

void TReportViewer::gotoPage(int page)
{
    // With no pages the clamp below would have an upper bound under its lower one, which
    // std::clamp does not allow.
    if (doc_.isEmpty())
        return;
    setPage(std::clamp(page, 1, pageCount()), false);
}

void TReportViewer::setPage(int page, bool fromBottom)
{
    const bool changed = page != page_;
    page_ = page;
    // Must run before scrolling: pages may differ in size, and scrollToBottom relies on the new
    // page's maximum.
    updateScrollBars();
    if (fromBottom)
        scrollToBottom();
    else if (changed)
        scrollToTop();
    viewport()->update();
    if (changed) {
        emit pageChanged(page_);
        emit statusChanged(statusText());
    }
}

void TReportViewer::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    updateScrollBars();
    viewport()->update();
}

void TReportViewer::setZoomPercent(int percent)
{
    percent_ = std::clamp(percent, 10, 400);
    setZoomMode(ZoomPercent);
}

// In the fit modes, divides the viewport less its gaps by the paper's size at 100 %. For A4
// portrait at 96 dpi the paper is 793.7 pixels wide, so a viewport of 820 leaves 800 and page
// width gives about 1.01. Without a page, A4 portrait stands in. The lower bound of 1 keeps the
// scale positive in a tiny viewport.
double TReportViewer::zoom() const
{
    const TReportPage *p = page_ > 0 ? &doc_.pages[size_t(page_ - 1)] : nullptr;
    const QSize paper = p ? p->size : QSize(ReportA4Width, ReportA4Height);
    const double real = logicalDpiX() / 254.0;   // pixels a unit at 100 %
    const double w = std::max(1, viewport()->width() - 2 * kGap);
    const double h = std::max(1, viewport()->height() - 2 * kGap);
    switch (mode_) {
    case ZoomPageWidth:
        return w / (paper.width() * real);
    case ZoomWholePage:
        return std::min(w / (paper.width() * real), h / (paper.height() * real));
    case ZoomPercent:
        break;
    }
    return percent_ / 100.0;
}

double TReportViewer::pixelsPerUnit() const
{
    return zoom() * logicalDpiX() / 254.0;
}

QSize TReportViewer::pagePixels() const
{
    if (page_ <= 0)
        return QSize();
    const QSize s = doc_.pages[size_t(page_ - 1)].size;
    const double ppu = pixelsPerUnit();
    return QSize(int(std::lround(s.width() * ppu)), int(std::lround(s.height() * ppu)));
}

void TReportViewer::updateScrollBars()
{
    const QSize page = pagePixels();
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setPageStep(view.width());
    // The range covers the page plus a gap on both sides: a page 1100 pixels high in a view of 600
    // scrolls from 0 to 520. A page that fits gets the range 0 to 0, and so is at its top and
    // bottom at once.
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * kGap - view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - view.width()));
}

int TReportViewer::scrollStep() const
{
    return verticalScrollBar()->singleStep();
}

void TReportViewer::scrollSteps(int steps)
{
    QScrollBar *b = verticalScrollBar();
    // The scroll bar limits the value to its range, so steps beyond an edge stop there.
    b->setValue(b->value() + steps * b->singleStep());
}

void TReportViewer::scrollStepsHorizontally(int steps)
{
    QScrollBar *b = horizontalScrollBar();
    b->setValue(b->value() + steps * b->singleStep());
}

bool TReportViewer::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool TReportViewer::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void TReportViewer::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TReportViewer::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int TReportViewer::verticalPosition() const
{
    return verticalScrollBar()->value();
}

int TReportViewer::horizontalPosition() const
{
    return horizontalScrollBar()->value();
}

void TReportViewer::pageUp()
{
    // Turns the page only when already at the edge. From 50 pixels down, the first call stops at
    // the top and the next one goes to the previous page; a page that fits the view turns at once.
    if (atTop()) {
        if (page_ > 1)
            setPage(page_ - 1, true);
        return;
    }
    scrollSteps(-kStepsPerPage);
}

void TReportViewer::pageDown()
{
    if (atBottom()) {
        // With no pages or on the last page nothing changes, and no signal is emitted.
        if (page_ > 0 && page_ < pageCount())
            setPage(page_ + 1, false);
        return;
    }
    scrollSteps(kStepsPerPage);
}

QString TReportViewer::statusText() const
{
    if (page_ <= 0)
        return QString();
    return QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount());
}

void TReportViewer::print(QPrinter &printer)
{
    printReport(doc_, printer);
}

void TReportViewer::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(128, 128, 128));
    if (page_ <= 0)
        return;
    const QSize size = pagePixels();
    // Centres a page narrower than the view, but never closer than the gap: in a view of 1000, a
    // page of 700 starts at 150 and one of 1200 at 10, less the scroll offset.
    const int x = std::max(kGap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int y = kGap - verticalScrollBar()->value();
    p.fillRect(QRect(QPoint(x, y), size), Qt::white);
    // Keeps items that reach past the paper's edge off the grey background.
    p.setClipRect(QRect(QPoint(x, y), size));
    paintReportPage(p, doc_.pages[size_t(page_ - 1)], pixelsPerUnit(), QPointF(x, y));
}

void TReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fit modes scale with the viewport, so the page's pixel size and with it the scroll
    // ranges change on every resize.
    updateScrollBars();
}
