// The page viewer of the preview window: one page of a laid-out report at a time, with page
// navigation, zoom and scrolling in steps. The preview window puts its buttons, page box and
// zoom list around it.
#pragma once

#include "report_page.h"

#include <QAbstractScrollArea>

class QPrinter;

class TReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomMode { ZoomPercent, ZoomPageWidth, ZoomWholePage };

    explicit TReportViewer(QWidget *parent = nullptr);
    ~TReportViewer() override;

    // Shows a document from its first page.
    void setDocument(TReportDocument document);
    const TReportDocument &document() const { return doc_; }
    void clear();

    int pageCount() const { return doc_.pageCount(); }
    int currentPage() const { return page_; }   // from 1; 0 without pages
    // Goes to a page; numbers beyond the document go to its first or last page.
    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(page_ - 1); }
    void nextPage() { gotoPage(page_ + 1); }
    void lastPage() { gotoPage(pageCount()); }

    ZoomMode zoomMode() const { return mode_; }
    void setZoomMode(ZoomMode mode);
    // Sets ZoomPercent with this percentage (10 to 400).
    void setZoomPercent(int percent);
    int zoomPercent() const { return percent_; }
    // The scale actually shown: 1.0 = the paper's real size.
    double zoom() const;

    // Scrolling in steps: a step is scrollStep() pixels.
    int scrollStep() const;
    void scrollSteps(int steps);             // down (positive) or up
    void scrollStepsHorizontally(int steps); // right (positive) or left
    bool atTop() const;
    bool atBottom() const;
    void scrollToTop();
    void scrollToBottom();
    int verticalPosition() const;
    int horizontalPosition() const;
    // Ten steps up; at the top of a page, the previous page from its bottom.
    void pageUp();
    // Ten steps down; at the bottom of a page, the next page from its top. At the bottom of the
    // last page nothing moves.
    void pageDown();

    // "Página n de m" (empty without pages).
    QString statusText() const;

    // Prints the document (see printReport).
    void print(QPrinter &printer);

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double pixelsPerUnit() const;
    QSize pagePixels() const;
    void updateScrollBars();
    void setPage(int page, bool fromBottom);

    TReportDocument doc_;
    int page_ = 0;
    ZoomMode mode_ = ZoomPageWidth;
    int percent_ = 100;
};
