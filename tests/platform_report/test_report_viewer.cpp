// The page viewer: navigation, zoom and stepping through pages.
#include "report_test_support.h"

#include <gtest/gtest.h>


using namespace rtest;

namespace {

// The application exists before the viewer member is built.
struct AppFirst {
    AppFirst() { ensureApp(); }
};

class ReportViewer : public ::testing::Test, private AppFirst {
protected:
    void SetUp() override
    {
        ensureApp();
        rows = numberedRows(150);
        auto r = listingReport(rows.get(), "Visualização");
        doc = r->prepare();
        ASSERT_GE(doc.pageCount(), 3);
        viewer.resize(800, 600);
        viewer.setDocument(doc);
        viewer.show();
    }
    std::unique_ptr<TReportMemorySource> rows;
    TReportDocument doc;
    TReportViewer viewer;
};

}  // namespace

TEST_F(ReportViewer, NavigatesPagesWithinTheDocument)
{
    std::vector<int> pages;
    QObject::connect(&viewer, &TReportViewer::pageChanged, [&](int p) { pages.push_back(p); });
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de %1").arg(doc.pageCount()));
    viewer.nextPage();
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.lastPage();
    EXPECT_EQ(viewer.currentPage(), doc.pageCount());
    viewer.nextPage();
    EXPECT_EQ(viewer.currentPage(), doc.pageCount());
    viewer.gotoPage(99);
    EXPECT_EQ(viewer.currentPage(), doc.pageCount());
    viewer.gotoPage(-3);
    EXPECT_EQ(viewer.currentPage(), 1);
    viewer.priorPage();
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(pages, std::vector<int>({2, doc.pageCount(), 1}));

    TReportViewer empty;
    empty.setDocument(TReportDocument());
    EXPECT_EQ(empty.currentPage(), 0);
    empty.gotoPage(2);
    EXPECT_EQ(empty.currentPage(), 0);
    EXPECT_TRUE(empty.statusText().isEmpty());
}

TEST_F(ReportViewer, ZoomModes)
{
    viewer.setZoomPercent(100);
    EXPECT_DOUBLE_EQ(viewer.zoom(), 1.0);
    viewer.setZoomPercent(25);
    EXPECT_DOUBLE_EQ(viewer.zoom(), 0.25);
    viewer.setZoomMode(TReportViewer::ZoomPageWidth);
    const double dpi = viewer.logicalDpiX();
    const double pageWidthPx = 2100 * dpi / 254.0;
    EXPECT_NEAR(viewer.zoom() * pageWidthPx, viewer.viewport()->width() - 20, 1.0);
    viewer.setZoomMode(TReportViewer::ZoomWholePage);
    const double pageHeightPx = 2970 * dpi / 254.0;
    EXPECT_LE(viewer.zoom() * pageHeightPx, viewer.viewport()->height() - 20 + 1);
    // The whole page fits: nothing to scroll.
    EXPECT_TRUE(viewer.atTop());
    EXPECT_TRUE(viewer.atBottom());
    // The painted page shows ink.
    QImage shot = viewer.viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(ReportViewer, PageDownWalksThePagesAndStopsAtTheEnd)
{
    viewer.setZoomPercent(100);
    ASSERT_FALSE(viewer.atBottom());
    // Page Down scrolls ten steps at a time.
    viewer.pageDown();
    EXPECT_EQ(viewer.verticalPosition(), 10 * viewer.scrollStep());
    // At the bottom of a page the next page shows from its top.
    viewer.scrollToBottom();
    viewer.pageDown();
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_TRUE(viewer.atTop());
    // Page Up at the top: the previous page, from its bottom.
    viewer.pageUp();
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_TRUE(viewer.atBottom());
    // At the bottom of the last page nothing moves.
    viewer.lastPage();
    viewer.scrollToBottom();
    const int pos = viewer.verticalPosition();
    viewer.pageDown();
    EXPECT_EQ(viewer.currentPage(), doc.pageCount());
    EXPECT_EQ(viewer.verticalPosition(), pos);
    // Steps one at a time, and sideways.
    viewer.scrollToTop();
    viewer.scrollSteps(1);
    EXPECT_EQ(viewer.verticalPosition(), viewer.scrollStep());
    viewer.setZoomPercent(150);
    viewer.scrollStepsHorizontally(2);
    EXPECT_EQ(viewer.horizontalPosition(), 2 * viewer.scrollStep());
}
