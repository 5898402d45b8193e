// Painting laid-out pages: PDF files whose text a PDF reader extracts, PNG pages, the printer.
#include "report_test_support.h"

#include "support/erp_test_db.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rtest;

namespace {

// Lays out listing reports with prepare(), paints the resulting document as a PDF, as a PNG page
// or through a QPrinter, and reads the files back. PDFs are checked by their extracted text and
// page data, the PNG by its pixels, and both against what the document says about its own layout.
// Files go to a temporary directory that disappears with the fixture, except the landscape PNG,
// which goes to the tests' output directory.
class ReportOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        // The formatter is set on the class, not on one report, so one left by an earlier test in
        // the same process would otherwise apply here too.
        TReport::setDefaultFormatter({});
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

// Share of pixels that are not white.
double inkShare(const QImage &img, const QRect &area)
{
    int ink = 0, total = 0;
    // bottom() and right() of a QRect name the last row and column inside it, hence the <=. Steps
    // of two sample about one pixel in four.
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++total;
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
        }
    // An empty area gives no samples; the share is then 0 instead of a division by zero.
    return total ? double(ink) / total : 0;
}

}  // namespace

TEST_F(ReportOutput, PdfHoldsTitleRowsAndPageNumbers)
{
    auto rows = numberedRows(150);
    auto r = listingReport(rows.get(), QStringLiteral("Listagem Cadastro de Produtos"));
    TReportDocument doc = r->prepare();
    ASSERT_GE(doc.pageCount(), 3);
    const QString pdf = dir.filePath("listagem.pdf");
    writeReportPdf(doc, pdf);

    const QString info = pdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+" + QString::number(doc.pageCount()) + "\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains("595.276 x 841.89") || info.contains("595 x 842")) << info.toStdString();

    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
    // pdftotext ends a page with a form feed, so the split leaves an empty piece after the last
    // one; dropping it makes pieces and pages match.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), doc.pageCount());
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(pages[i].contains("Listagem Cadastro de Produtos"));
        EXPECT_TRUE(pages[i].contains("MIRVO - Sistemas Corporativos"));
        EXPECT_TRUE(pages[i].contains("Emissão:"));
        EXPECT_TRUE(pages[i].contains("05/03/2024 14:30:00"));
        EXPECT_TRUE(pages[i].contains(QRegularExpression("Página:\\s+" + QString::number(i + 1) + "\\b")));
    }
    // Every row on the page the layout put it on.
    for (int n : {1, 37, 75, 150}) {
        const int page = pageOf(doc, QStringLiteral("Produto %1").arg(n));
        ASSERT_GT(page, 0);
        // For n = 37 the pattern asks for 37, Produto 37 and 55,5, which is 37 * 1.5 with a
        // decimal comma. pageOf counts from 1, the list from 0.
        EXPECT_TRUE(pages[page - 1].contains(QRegularExpression(
            QStringLiteral("\\b%1\\s+Produto %1\\s+%2\\b").arg(n).arg(QString::number(n * 1.5).replace('.', ',')))))
            << n;
    }
}

TEST_F(ReportOutput, LandscapePdfAndPngPageForAPerson)
{
    auto rows = numberedRows(40);
    auto r = listingReport(rows.get(), QStringLiteral("Relatório de Estoque de Vendas"));
    r->setOrientation(TReport::Landscape);
    // Positions are tenths of a millimetre. Landscape widens the page from 2100 to 2970, and
    // shifting the footer items by the difference, 870, keeps their distance from the right edge.
    r->pageFooter()->item("QRLabel5")->left += 870;
    r->pageFooter()->item("QRSysData1")->left += 870;
    r->pageFooter()->item("QRLabel6")->left += 870;
    r->pageFooter()->item("QRSysData2")->left += 870;
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(150, 20, 20));
    TReportImage *img = r->pageHeader()->addImage("QRImage1", 2300, 0, 400, 140);
    img->setPicture(logo);
    r->pageHeader()->item("QRLabel1")->left = 0;
    r->detail()->color = QColor(219, 219, 219);
    TReportDocument doc = r->prepare();

    const QString pdf = dir.filePath("landscape.pdf");
    writeReportPdf(doc, pdf);
    const QString info = pdfInfo(pdf);
    EXPECT_TRUE(info.contains("841.89 x 595.276") || info.contains("842 x 595")) << info.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains("Relatório de Estoque de Vendas"));

    // One page kept for a person to look at.
    const QString png = QString::fromStdString(erptest::outputDir()) + "/platform_report_landscape_page1.png";
    saveReportPage(doc.pages[0], png, 100);
    QImage shot(png);
    ASSERT_FALSE(shot.isNull());
    // At 100 dpi, 2970 tenths of a millimetre are 1169.3 pixels, so 1169; the height of 2100 gives
    // 826.8, so 827.
    EXPECT_EQ(shot.width(), qRound(2970 * 100 / 254.0));
    EXPECT_EQ(shot.height(), qRound(2100 * 100 / 254.0));
    // The logo is painted where the layout put it, in its colour; the margin stays white.
    const TPageItem *li = doc.pages[0].itemNamed("QRImage1");
    ASSERT_NE(li, nullptr);
    // The same factor turns layout units into pixels. The centre lies far from the picture's
    // edges, so rounding to a whole pixel cannot change the colour found.
    const QPoint c = li->rect.center() * (100 / 254.0);
    EXPECT_EQ(QColor(shot.pixel(c)), QColor(150, 20, 20));
    EXPECT_EQ(inkShare(shot, QRect(0, 0, 30, shot.height() - 1)), 0.0);
    // Text and the grey detail band leave ink in the body.
    EXPECT_GT(inkShare(shot, QRect(50, 150, 1000, 300)), 0.2);
}

TEST_F(ReportOutput, PrinterGetsTheChosenPages)
{
    auto rows = numberedRows(150);
    auto r = listingReport(rows.get(), QStringLiteral("Impressão"));
    TReportDocument doc = r->prepare();
    ASSERT_GE(doc.pageCount(), 3);
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printer path run without a device and leaves a file to read back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath("printed.pdf");
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    // The range counts from 1 and includes both ends. The printed pages keep their numbers from
    // the layout, 2 and 3, and do not start again at 1.
    printer.setFromTo(2, 3);
    printReport(doc, printer);
    const QStringList pages = pdfText(file).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QRegularExpression("Página:\\s+2\\b")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Página:\\s+3\\b")));
}

TEST_F(ReportOutput, UnwritableFileIsAnError)
{
    TReport r;
    TReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    // The parent folders do not exist, so opening the file fails whatever rights the user running
    // the tests has.
    const QString bad = dir.filePath("missing/folder/x.pdf");
    EXPECT_THROW(writeReportPdf(doc, bad), EReportError);
    EXPECT_THROW(saveReportPage(doc.pages[0], dir.filePath("missing/x.png")), EReportError);
    // A document without pages still makes a valid PDF.
    const QString blank = dir.filePath("blank.pdf");
    writeReportPdf(TReportDocument(), blank);
    EXPECT_TRUE(pdfInfo(blank).contains(QRegularExpression("Pages:\\s+1\\b")));
}
