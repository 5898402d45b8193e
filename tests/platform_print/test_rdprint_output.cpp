// The printer object's output: the ESC/P stream, the raw port, painted pages (geometry, PDF text,
// an image kept for a person to look at) and the platform's preview window.
#include "print_test_support.h"
#include <print/rdprint_preview.h>

#include "support/erp_test_db.h"

#include <gtest/gtest.h>

#include <report/report_viewer.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ptest;

namespace {

// Builds a run of raw bytes from ints, so that a test can mix escape codes, letters and counts.
// Zeros are kept, where a plain C string would end at the first one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

constexpr int ESC = 0x1B;

class RDprintOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

// Share of the pixels in the area that are darker than grey 160, from 0 to 1. The area is first
// cut to the image; one wholly outside it gives 0, so a check for no ink means something once the
// image size has been checked.
double inkShare(const QImage &img, const QRect &area)
{
    int ink = 0, total = 0;
    const QRect a = area.intersected(img.rect());
    // QRect's bottom and right are the last pixels inside it, hence <= in both loops.
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            ++total;
            if (qGray(img.pixel(x, y)) < 160)
                ++ink;
        }
    return total ? double(ink) / total : 0;
}

}  // namespace

// The whole stream of a two-page job is compared, because the order of the codes matters as much
// as the text: a style is sent when it changes and stays on for the text after it.
TEST(RDprintEscP, SmallJobByteForByte)
{
    TRDprint p;
    p.TamanhoQteColunas = 20;
    p.TamanhoQteLinhas = 3;
    p.Abrir();
    p.ImpF(1, 1, "Março", {normal}, clNone);
    p.ImpF(1, 11, "AB", {comp17}, clNone);
    p.ImpF(3, 2, "x\ty", {negrito}, clNone);
    p.Novapagina();
    // Set after Novapagina, this changes the spacing of page 2 alone; page 1 keeps 1/6 inch
    // although the stream is made later from both pages.
    p.TamanhoQteLPP = Oito;
    p.Imp(1, 1, "Z");

    QByteArray expected;
    expected += bytes({ESC, '@'});
    // page 1: 1/6 inch, 3 lines a page
    expected += bytes({ESC, '2', ESC, 'C', 3});
    // ESC $ takes a position in 1/60 inch, low byte first; column 1 is 0.
    expected += bytes({ESC, '$', 0, 0}) + "Marco";
    expected += bytes({ESC, '$', 60, 0, 0x0F}) + "AB" + "\r\n";   // column 11 = 1 inch; condensed
    expected += "\r\n";
    // Column 2 is 1/10 inch, so 6 units. 0x12 ends the condensed print left on by row 1, then ESC
    // E starts bold. The last row ends in a form feed instead of a line feed.
    expected += bytes({ESC, '$', 6, 0, 0x12, ESC, 'E'}) + "x y" + "\r\f";   // tab printed as a blank
    // page 2: 1/8 inch
    expected += bytes({ESC, '0', ESC, 'C', 3});
    // Bold is still on from page 1, as the printer is not reset between pages, so it has to be
    // switched off here.
    expected += bytes({ESC, '$', 0, 0, ESC, 'F'}) + "Z" + "\r\f";
    EXPECT_EQ(rdEscP(p.Paginas()).toHex(' '), expected.toHex(' '));
}

TEST(RDprintEscP, PositionsFollowDefaultPitchMarginsAndOverwrites)
{
    TRDprint p;
    p.TamanhoQteColunas = 136;
    p.TamanhoQteLinhas = 44;
    p.FonteTamanhoPadrao = S17cpp;
    p.Margens.Esquerda = 25.4;   // one inch
    p.Margens.Superior = 25.4;
    p.Abrir();
    // Written first but expected last in its row: the stream goes by column, not by the order of
    // the calls.
    p.ImpF(1, 18, "AB", {comp20}, clNone);   // 17 columns of 1/17 inch from the margin
    p.ImpF(1, 1, "OBS:", {comp17}, clNone);
    p.ImpF(1, 1, "      texto", {comp17}, clNone);   // blanks keep the label: two runs
    p.ImpF(2, 1, "expandido", {expandido}, clNone);
    const QByteArray out = rdEscP(p.Paginas());

    // The top margin of 25.4 mm becomes a feed of 180, in units of 1/180 inch.
    const QByteArray head = bytes({ESC, '@', ESC, '2', ESC, 'C', 44, ESC, 'J', 180});
    ASSERT_TRUE(out.startsWith(head)) << out.toHex(' ').toStdString();
    QByteArray row1;
    row1 += bytes({ESC, '$', 60, 0, 0x0F}) + "OBS:";                 // 1 inch margin, condensed 17
    row1 += bytes({ESC, '$', 81, 0}) + "texto";                      // 60 + 6/17 inch = 81.2
    row1 += bytes({ESC, '$', 120, 0, ESC, 'M'}) + "AB" + "\r\n";     // 60 + 17/17 inch; 12 cpi + SI = 20
    // ESC P goes back from 12 to 10 characters an inch. No 0x12 is sent, since condensed print
    // stays on from row 1 for the 17 cpi default.
    QByteArray row2 = bytes({ESC, '$', 60, 0, ESC, 'P', ESC, 'W', 1}) + "expandido" + "\r\f";
    EXPECT_EQ(out.mid(head.size()).toHex(' '), (row1 + row2).toHex(' '));
}

TEST(RDprintEscP, TextIsTransliteratedToOneByteACharacter)
{
    const QString text = QStringLiteral("Ação Março TRÂNSITO Nº 5ª ü ß € “x” –\x01\u4E2D");
    const QByteArray a = rdAscii(text);
    EXPECT_EQ(a, QByteArray("Acao Marco TRANSITO No 5a u s E \"x\" - ?"));
    // Positions are counted in characters, so a letter may not become two bytes: ß gives a single
    // s.
    EXPECT_EQ(a.size(), text.size());
}

TEST_F(RDprintOutput, PrintingToARawPortWritesTheEscPStream)
{
    TRDprint p;
    // An ordinary file serves as the port, so the bytes sent can be read back.
    p.Porta = dir.filePath("lpt1");
    p.Abrir(QStringLiteral("Guia"), false, 33);
    p.ImpF(2, 2, "PEDIDO 7", {normal}, clNone);
    p.Novapagina();
    p.ImpLinhaHorizontal(1, 1, 10);
    p.Fechar();
    QFile f(p.Porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // The pages are still there after Fechar, so the same stream can be built again for the
    // comparison.
    EXPECT_EQ(written, rdEscP(p.Paginas()));
    EXPECT_EQ(written.count('\f'), 2);
    EXPECT_TRUE(written.contains("----------\r\f"));

    p.Porta = dir.filePath("no/such/folder/lpt1");
    p.Abrir();
    p.Imp(1, 1, "x");
    // The missing folder shows up when the job is closed; Abrir and Imp pass without an error.
    EXPECT_THROW(p.Fechar(), ERDprintError);
}

TEST_F(RDprintOutput, PaintedPageGeometry)
{
    TRDprint p;
    p.TamanhoQteColunas = 80;
    p.TamanhoQteLinhas = 33;
    p.Margens.Esquerda = 10;
    p.Abrir();
    p.ImpF(1, 11, "ab", {comp17}, clNone);
    p.ImpLinhaHorizontal(2, 1, 80);
    p.ImpF(40, 1, "z", {normal}, clNone);   // below the page length: the page grows
    const TReportPage page = rdReportPage(p.Pagina(1));

    // 10 mm + 80 columns of 1/10 inch wide; 40 lines of 1/6 inch tall.
    EXPECT_EQ(page.size.width(), 100 + 2032);
    // 40 rows, not the 33 set: 40 * 254 / 6 = 1693 tenths of a millimetre.
    EXPECT_EQ(page.size.height(), qRound(40 * 254 / 6.0));
    std::vector<const TPageItem *> texts;
    const TPageItem *rule = nullptr;
    for (const TPageItem &it : page.items) {
        if (it.kind == TPageItem::Text)
            texts.push_back(&it);
        else if (it.kind == TPageItem::Line)
            rule = &it;
    }
    // One item a character: a, b and z. The indexes below depend on this count, so a wrong one
    // ends the test here.
    ASSERT_EQ(texts.size(), 3u);
    // Column 11 at 1 inch from the margin (default pitch); the next character 1/17 inch further.
    EXPECT_EQ(texts[0]->text, "a");
    EXPECT_EQ(texts[0]->rect.left(), 100 + 254);
    EXPECT_EQ(texts[1]->rect.left(), 100 + 254 + 15);
    // The size follows from a character 0.6 of the font size wide: 17 an inch needs 72 / 10.2 =
    // 7.06 points, 10 an inch needs 12.
    EXPECT_NEAR(texts[0]->font.size, 72.0 / (17 * 0.6), 0.01);
    EXPECT_NEAR(texts[2]->font.size, 12.0, 0.01);
    EXPECT_GT(texts[2]->rect.top(), 39 * 254 / 6 - 20);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->line.x1(), 100);
    EXPECT_EQ(rule->line.x2(), 100 + 2032);
}

TEST_F(RDprintOutput, PdfCarriesTheTextAndThePageSize)
{
    TRDprint p;
    p.TamanhoQteColunas = 136;
    p.TamanhoQteLinhas = 44;
    p.FonteTamanhoPadrao = S17cpp;
    p.Abrir();
    p.ImpF(3, 10, "GUIA DE TRÂNSITO", {normal}, clNone);
    p.ImpF(5, 10, "Março de 2025", {comp17}, clNone);
    p.ImpF(44, 120, "CONTINUA...", {comp17}, clNone);
    p.Novapagina();
    p.ImpF(1, 1, "Segunda página", {comp17}, clNone);
    const QString pdf = dir.filePath("guia.pdf");
    rdWritePdf(rdReportDocument(p.Paginas(), QStringLiteral("Guia de Trânsito")), pdf);

    const QString info = pdfInfo(pdf);
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo failed";
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    // 136 columns at 17 an inch = 8 inches; 44 lines at 6 an inch = 7.33 inches.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+57[56](\\.\\d+)? x 52[78]"))) << info.toStdString();

    // The text of the pages comes apart at the form feeds; the empty piece after the last one is
    // dropped.
    const QStringList pages = pdfText(pdf).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("GUIA DE TRÂNSITO")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Março de 2025")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("CONTINUA...")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("Segunda página")) << pages[1].toStdString();
}

TEST_F(RDprintOutput, ImageShowsEveryCellInItsPlace)
{
    // An order block as the order print writes it, kept for a person to look at.
    TRDprint p;
    p.TamanhoQteColunas = 80;
    p.TamanhoQteLinhas = 33;
    p.Abrir();
    p.ImpF(2, 2, "PEDIDO 123456", {normal}, clNone);
    // ImpD takes the column where the text ends: 15 characters up to column 80 start at column 66.
    p.ImpD(2, 80, "DATA 14/03/2025", {normal});
    p.ImpLinhaHorizontal(3, 1, 80);
    p.ImpF(4, 2, "CLIENTE    1020 - AÇOUGUE SÃO JOÃO LTDA", {normal}, clNone);
    p.ImpF(4, 50, "VENDEDOR ZÉ", {normal}, clNone);
    p.ImpLinhaHorizontal(5, 1, 80);
    p.ImpF(6, 2, "PRODUTO", {normal}, clNone);
    p.ImpF(6, 10, "DESCRIÇÃO", {normal}, clNone);
    p.ImpD(6, 80, "UNITÁRIO", {normal});
    p.ImpF(8, 2, "itens em 17 cpi: 1234567890123456789012345678901234567890", {comp17}, clNone);
    p.ImpF(9, 2, "NEGRITO", {negrito}, clNone);
    p.ImpF(9, 20, "EXPANDIDO", {expandido}, clNone);
    const TReportPage page = rdReportPage(p.Pagina(1));
    // Kept in the output folder, as the fixture's temporary folder is deleted with the test.
    const QString file = QString::fromStdString(erptest::outputDir()) + "/rdprint_pedido.png";
    rdSavePageImage(page, file, 150);
    const QImage img(file);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 1200);   // 8 inches at 150 dpi
    EXPECT_EQ(img.height(), 825);   // 33 lines of 1/6 inch

    // Row 2 spans y 25..50; "P" at column 2 (x 15..30), the right-aligned date ends at column 80.
    EXPECT_GT(inkShare(img, QRect(15, 25, 15, 25)), 0.05);
    EXPECT_GT(inkShare(img, QRect(1185, 25, 15, 25)), 0.05);
    EXPECT_EQ(inkShare(img, QRect(300, 25, 600, 25)), 0.0);   // the gap between them
    // The rule of row 3 crosses the whole width.
    EXPECT_GT(inkShare(img, QRect(0, 50, 1200, 25)), 0.01);
    // The right end is looked at separately, since a rule that stops short could still pass the
    // check of the full width.
    EXPECT_GT(inkShare(img, QRect(1100, 50, 100, 25)), 0.01);
    // 57 characters at 17 an inch from column 2 end at 0.1 + 57/17 inch = 518 px, and not past it.
    EXPECT_GT(inkShare(img, QRect(490, 178, 28, 18)), 0.02);
    EXPECT_EQ(inkShare(img, QRect(522, 178, 400, 18)), 0.0);
    // Nothing below the last row written.
    EXPECT_EQ(inkShare(img, QRect(0, 250, 1200, 575)), 0.0);
}

TEST_F(RDprintOutput, PreviewWindowShowsThePages)
{
    TRDprint p;
    p.Titulo = QStringLiteral("Impressão de Pedidos");
    p.Abrir();
    p.Imp(1, 1, "um");
    p.Novapagina();
    p.Imp(1, 1, "dois");
    TRDPreviewDialog dialog(p);
    EXPECT_EQ(dialog.windowTitle(), "Impressão de Pedidos");
    EXPECT_EQ(dialog.Viewer()->pageCount(), 2);
    EXPECT_EQ(dialog.StatusLabel()->text(), "Página 1 de 2");
    dialog.Viewer()->nextPage();
    EXPECT_EQ(dialog.StatusLabel()->text(), "Página 2 de 2");
    // Page 2 holds "dois", painted as one item a character, hence four.
    EXPECT_EQ(dialog.Viewer()->document().pages[1].items.size(), 4u);
}
