// Layout of reports into pages: page breaks, headers and footers, groups, sub-reports, wrapping.
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <set>

using namespace rtest;

namespace {

class ReportLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        // The default formatter is static and shared by reports, so one left behind by another
        // test would change the texts expected here.
        TReport::setDefaultFormatter({});
    }
};

// The bottom of the lowest item a band printed on the page (0 without items).
int bandBottom(const TReportPage &page, const QString &band)
{
    // QRect's bottom is the last unit inside the item: top 100 and height 50 give 149.
    int b = 0;
    for (const TPageItem *i : page.itemsOfBand(band))
        b = std::max(b, i->rect.bottom());
    return b;
}
// The top of the highest item a band printed, or INT_MAX without items. A page lacking the band
// therefore passes a check for the lowest allowed top, just as it passes an upper limit on
// bandBottom with 0.
int bandTop(const TReportPage &page, const QString &band)
{
    int t = INT_MAX;
    for (const TPageItem *i : page.itemsOfBand(band))
        t = std::min(t, i->rect.top());
    return t;
}

// Two decimals with a comma, enough to see that a display format was applied.
QString testFormatter(const QVariant &v, const QString &fmt)
{
    if (v.isNull())
        return QString();
    // One format is known here; with another, or none, the value comes out as QVariant writes it,
    // so 10.5 keeps its point.
    if (fmt == QLatin1String(",0.00"))
        return QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

}  // namespace

// Checks the fixed parts page by page, then the rows over the whole document, so that a row lost
// or printed twice at a page break is noticed.
TEST_F(ReportLayout, ListingBreaksPagesAndRepeatsHeadersAndFooters)
{
    auto rows = numberedRows(120);
    auto r = listingReport(rows.get(), QStringLiteral("Listagem Produtos"));
    TReportDocument doc = r->prepare();

    ASSERT_GE(doc.pageCount(), 3);
    // 2970 - 100 - 80 = 2790: the footer sits on the bottom margin, however few rows the page
    // holds.
    const int footerTop = ReportA4Height - r->bottomMargin() - r->pageFooter()->height;
    for (const TReportPage &p : doc.pages) {
        SCOPED_TRACE(p.number);
        EXPECT_FALSE(p.landscape());
        EXPECT_EQ(p.size, QSize(2100, 2970));
        ASSERT_NE(p.itemNamed("QRLabel1"), nullptr);
        EXPECT_EQ(p.itemNamed("QRLabel1")->text, "Listagem Produtos");
        EXPECT_EQ(p.itemNamed("QRLabel1")->rect.top(), r->topMargin() + 20);
        EXPECT_NE(p.findText(" MIRVO - Sistemas Corporativos"), nullptr);
        EXPECT_NE(p.findText("Página:"), nullptr);
        EXPECT_EQ(p.itemNamed("QRSysData2")->text, QString::number(p.number));
        EXPECT_EQ(p.itemNamed("QRSysData1")->text, "05/03/2024 14:30:00");
        // The column header on every page, right under the page header; the rows between it
        // and the footer, never over the footer.
        EXPECT_EQ(p.itemNamed("H2")->rect.top(), r->topMargin() + 150);
        EXPECT_LE(bandBottom(p, "DetailBand1"), footerTop);
        EXPECT_GE(bandTop(p, "DetailBand1"), r->topMargin() + 150 + 60);
        EXPECT_EQ(p.itemNamed("QRLabel4")->rect.top(), footerTop + 20);
    }
    // Every row once, in order.
    QStringList expected;
    // Three texts a row, in the order in which the detail items were added. The point becomes a
    // comma because the report's built-in format prints 1.5 as 1,5.
    for (int i = 1; i <= 120; ++i)
        expected << QString::number(i) << QStringLiteral("Produto %1").arg(i)
                 << QString::number(i * 1.5).replace('.', ',');
    EXPECT_EQ(bandTexts(doc, "DetailBand1"), expected);
    // Rows fill a page before the next starts: 50 units a row.
    const int perPage = (footerTop - r->topMargin() - 150 - 60) / 50;
    EXPECT_EQ(doc.pages[0].itemsNamed("D1").size(), size_t(perPage));
    // The division rounds up: 120 rows at 49 a page make 3 pages.
    EXPECT_EQ(doc.pageCount(), (120 + perPage - 1) / perPage);
}

// The total is not known while the first pages are being laid out, so these texts have to be
// completed once the last page exists.
TEST_F(ReportLayout, PageCountAndPageOfCount)
{
    auto rows = numberedRows(100);
    auto r = listingReport(rows.get(), "T");
    r->pageFooter()->addSysData("Count", 0, 0, 300, 40, TReportSysData::PageCount, "de ");
    r->pageFooter()->addSysData("NofM", 400, 0, 0, 40, TReportSysData::PageNumberOfCount, "Página ");
    TReportDocument doc = r->prepare();
    // With a single page the page number and the total would be the same, and a mix-up of the two
    // would not show.
    ASSERT_GT(doc.pageCount(), 1);
    const QString total = QString::number(doc.pageCount());
    for (const TReportPage &p : doc.pages) {
        EXPECT_EQ(p.itemNamed("Count")->text, "de " + total);
        EXPECT_EQ(p.itemNamed("NofM")->text, QStringLiteral("Página %1 de %2").arg(p.number).arg(total));
        // An item sized by its text gets the width of the filled-in text.
        EXPECT_GT(p.itemNamed("NofM")->rect.width(), 0);
        EXPECT_FALSE(p.itemNamed("NofM")->clip);
    }
}

TEST_F(ReportLayout, FirstPageHeaderAndLastPageFooterCanBeLeftOut)
{
    auto rows = numberedRows(100);
    auto r = listingReport(rows.get(), "T");
    r->printFirstPageHeader = false;
    r->printLastPageFooter = false;
    TReportDocument doc = r->prepare();
    // With one page, front and back would be the same page and the four checks below would
    // contradict each other.
    ASSERT_GT(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages.front().itemNamed("QRLabel1"), nullptr);
    EXPECT_NE(doc.pages.back().itemNamed("QRLabel1"), nullptr);
    EXPECT_NE(doc.pages.front().itemNamed("QRLabel4"), nullptr);
    EXPECT_EQ(doc.pages.back().itemNamed("QRLabel4"), nullptr);
}

TEST_F(ReportLayout, LandscapeWidensThePage)
{
    auto rows = numberedRows(100);
    auto r = listingReport(rows.get(), "T");
    // 2100 less a margin of 100 on both sides.
    EXPECT_EQ(r->contentWidth(), 1900);
    EXPECT_EQ(r->detail()->width(), 1900);
    r->setOrientation(TReport::Landscape);
    // Margins are given in millimetres while positions are in tenths: 15 and 15 take 300 from the
    // width.
    r->setMargins(15, 10, 15, 10);
    EXPECT_EQ(r->contentWidth(), 2970 - 300);
    EXPECT_EQ(r->detail()->width(), 2670);
    // Lies beyond the 1900 units of a portrait page but ends at 2650, inside the 2670 of this one.
    r->detail()->addDBText("Far", 2400, 0, 250, 50, "CODIGO");
    TReportDocument doc = r->prepare();
    ASSERT_GE(doc.pageCount(), 2);
    for (const TReportPage &p : doc.pages) {
        EXPECT_TRUE(p.landscape());
        EXPECT_EQ(p.size, QSize(2970, 2100));
        // The page is now 2100 high; the bottom margin of 100 and the footer of 80 come off it.
        EXPECT_LE(bandBottom(p, "DetailBand1"), 2100 - 100 - 80);
    }
    EXPECT_EQ(doc.pages[0].itemNamed("Far")->rect.left(), 150 + 2400);
    // Fewer rows a page than in portrait.
    auto portrait = listingReport(rows.get(), "T")->prepare();
    // 32 rows fit here against 49 in portrait, so 100 rows need 4 pages instead of 3.
    EXPECT_GT(doc.pageCount(), portrait.pageCount());
}

TEST_F(ReportLayout, EmptyReportPrintsOnePageOnlyWhenAsked)
{
    TReportMemorySource none(QStringList{"CODIGO", "DESCRICAO", "VALOR"});
    // A source without rows and no source at all must give the same result. The casts give both
    // list elements one type, which the loop needs.
    for (TReportRowSource *src : {static_cast<TReportRowSource *>(&none), static_cast<TReportRowSource *>(nullptr)}) {
        auto r = listingReport(src, "Vazio");
        // A summary is added to show that it prints even though no detail row came before it.
        r->summary()->height = 50;
        r->summary()->addLabel("Fim", 0, 0, 0, 50, "Fim do relatório");
        TReportDocument doc = r->prepare();
        ASSERT_EQ(doc.pageCount(), 1);
        const TReportPage &p = doc.pages[0];
        EXPECT_NE(p.findText("Vazio"), nullptr);
        EXPECT_NE(p.findText("Código"), nullptr);
        EXPECT_NE(p.findText("Fim do relatório"), nullptr);
        EXPECT_EQ(p.itemNamed("QRSysData2")->text, "1");
        EXPECT_TRUE(p.itemsOfBand("DetailBand1").empty());

        r->printIfEmpty = false;
        // Without rows and with printIfEmpty off the document has no page at all, so callers can't
        // count on pages[0]. The same report may be prepared a second time after a setting was
        // changed.
        EXPECT_EQ(r->prepare().pageCount(), 0);
    }
}

// Two group levels over five rows, the last with a null weight. The expected list fixes the order
// of the bands as well as the values, so closing a group too late or in the wrong order fails the
// test.
TEST_F(ReportLayout, NestedGroupsPrintHeadersFootersAndSums)
{
    TReportMemorySource src({"FAMILIA", "LINHA", "PRODUTO", "PESO"});
    const QList<QVariantList> rows = {
        {"Bovinos", "Cortes", "Alcatra", 10.5}, {"Bovinos", "Cortes", "Picanha", 4.25},
        {"Bovinos", "Miúdos", "Fígado", 3.0},   {"Suínos", "Cortes", "Lombo", 7.0},
        {"Suínos", "Cortes", "Pernil", QVariant()},
    };
    for (const auto &row : rows)
        src.appendRow(row);
    TReport r;
    r.formatter = testFormatter;
    r.setDataSource(&src);
    // The group added first is the outer one. When FAMILIA changes, the footer of LINHA prints
    // before the footer of FAMILIA, and a new LINHA header follows the new family's header.
    TReportGroup *fam = r.addGroup("Familia", "FAMILIA");
    fam->header()->height = 50;
    fam->header()->addLabel("FL", 0, 0, 0, 50, "Família :");
    fam->header()->addDBText("FV", 200, 0, 600, 50, "FAMILIA");
    // A count in a header covers the whole group, although its rows print later: Bovinos shows 3
    // above its first product.
    fam->header()->addCalc("FCount", 900, 0, 0, 50, TReportCalc::Count);
    fam->footer()->height = 50;
    fam->footer()->addLabel("FT", 0, 0, 0, 50, "Total Família");
    fam->footer()->addCalc("FSum", 400, 0, 300, 50, TReportCalc::Sum, "PESO")->displayFormat = ",0.00";
    fam->footer()->addDBText("FLast", 800, 0, 600, 50, "PRODUTO");   // the group's last row
    TReportGroup *lin = r.addGroup("Linha", "LINHA");
    lin->header()->height = 50;
    lin->header()->addDBText("LV", 100, 0, 600, 50, "LINHA");
    lin->footer()->height = 50;
    lin->footer()->addLabel("LT", 100, 0, 0, 50, "Total Linha");
    lin->footer()->addCalc("LSum", 400, 0, 300, 50, TReportCalc::Sum, "PESO")->displayFormat = ",0.00";
    // Given a field, Count leaves nulls out; without one it counts rows. Pernil has no weight, so
    // its LINHA shows 1 while the family's header shows 2.
    lin->footer()->addCalc("LCnt", 800, 0, 300, 50, TReportCalc::Count, "PESO");
    r.detail()->height = 50;
    r.detail()->addDBText("P", 200, 0, 600, 50, "PRODUTO");
    r.summary()->height = 50;
    r.summary()->addCalc("Total", 400, 0, 300, 50, TReportCalc::Sum, "PESO")->displayFormat = ",0.00";
    r.summary()->addCalc("Max", 800, 0, 300, 50, TReportCalc::Max, "PESO");
    // Nulls stay out of the average too: 24.75 / 4 = 6.1875, not 24.75 / 5. Max and Avg have no
    // format, so they keep the decimal point.
    r.summary()->addCalc("Avg", 1200, 0, 300, 50, TReportCalc::Average, "PESO");

    TReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList expected = {
        "Família :", "Bovinos", "3",
        "Cortes", "Alcatra", "Picanha", "Total Linha", "14,75", "2",
        "Miúdos", "Fígado", "Total Linha", "3,00", "1",
        "Total Família", "17,75", "Fígado",
        "Família :", "Suínos", "2",
        "Cortes", "Lombo", "Pernil", "Total Linha", "7,00", "1",
        "Total Família", "7,00", "Pernil",
        "24,75", "10.5", "6.1875",
    };
    // Bands follow each other down the page in that order.
    int lastTop = 0;
    // Items of one band share a top here, so equal tops are accepted and just a step back up the
    // page fails.
    for (const TPageItem &i : doc.pages[0].items) {
        EXPECT_GE(i.rect.top(), lastTop) << i.text.toStdString();
        lastTop = i.rect.top();
    }
    EXPECT_EQ(doc.pages[0].texts(), expected);
}

TEST_F(ReportLayout, GroupsStartNewPagesAndKeepTogether)
{
    // Orders of 1 to 30 lines, grouped by order number.
    TReportMemorySource src({"PEDIDO", "ITEM"});
    const int sizes[] = {3, 30, 2, 40, 5};
    for (int o = 0; o < 5; ++o)
        for (int i = 1; i <= sizes[o]; ++i)
            src.appendRow({o + 1, i});
    // Fills the caller's report with the same bands for the three cases and returns its group, so
    // that each case sets its own break rule. A page has 2970 - 200 - 50 = 2720 units for orders,
    // and an order takes 110 plus 50 a line.
    auto build = [&](TReport &r) {
        r.setDataSource(&src);
        r.pageFooter()->height = 50;
        r.pageFooter()->addSysData("Pg", 0, 0, 200, 50, TReportSysData::PageNumber);
        TReportGroup *g = r.addGroup("Pedido", "PEDIDO");
        g->header()->height = 60;
        g->header()->addDBText("Num", 0, 0, 300, 60, "PEDIDO")->onGetText =
            [](const QVariant &v, const TReportRow &) { return "Pedido " + v.toString(); };
        g->footer()->height = 50;
        g->footer()->addLabel("End", 0, 0, 0, 50, "fim");
        r.detail()->height = 50;
        r.detail()->addDBText("It", 100, 0, 200, 50, "ITEM");
        return g;
    };
    {
        TReport r;
        TReportGroup *g = build(r);
        // The longest order, of 40 lines, takes 2110 units and fits on one page, so five orders
        // give exactly five pages.
        g->startNewPage = true;
        TReportDocument doc = r.prepare();
        EXPECT_EQ(pageOf(doc, "Pedido 1"), 1);   // the first order does not leave page 1 blank
        EXPECT_EQ(pageOf(doc, "Pedido 2"), 2);
        EXPECT_EQ(pageOf(doc, "Pedido 3"), 3);
        EXPECT_EQ(pageOf(doc, "Pedido 4"), 4);
        EXPECT_EQ(pageOf(doc, "Pedido 5"), 5);
        EXPECT_EQ(doc.pageCount(), 5);
    }
    {
        // Two orders a page, decided after each order header prints.
        TReport r;
        TReportGroup *g = build(r);
        // Counts from 1: the first header makes it 2 and sets no break, the second makes it 3,
        // asks for a break before order 3 and starts again at 1. Order 4 then joins order 3, and
        // order 5 opens page 3.
        int placed = 1;
        // The flag is read when the next group starts, so a change made after a header has printed
        // acts on the following order. The counter is captured by reference and has to live until
        // prepare returns.
        g->header()->afterPrint = [&](TReportBand &) {
            ++placed;
            g->startNewPage = placed >= 3;
            if (placed >= 3)
                placed = 1;
        };
        TReportDocument doc = r.prepare();
        EXPECT_EQ(pageOf(doc, "Pedido 1"), 1);
        EXPECT_EQ(pageOf(doc, "Pedido 2"), 1);
        EXPECT_EQ(pageOf(doc, "Pedido 3"), 2);
        EXPECT_EQ(pageOf(doc, "Pedido 4"), 2);
        EXPECT_EQ(pageOf(doc, "Pedido 5"), 3);
    }
    {
        // Kept together: an order that does not fit on the rest of the page moves whole; one
        // longer than a page flows over pages.
        TReport r;
        TReportGroup *g = build(r);
        // Orders 1 to 3 take 260 + 1610 + 210 = 2080 units, which leaves 640 on page 1. Order 4
        // needs 2110 and moves to page 2, where order 5 with 360 still fits.
        g->keepTogether = true;
        TReportDocument doc = r.prepare();
        // Order 2 (32 bands) fits on page 1 after order 1; order 3 after it; order 4 (42 bands)
        // does not fit on what is left, and it fits on a page of its own.
        EXPECT_EQ(pageOf(doc, "Pedido 2"), 1);
        const int p4 = pageOf(doc, "Pedido 4");
        EXPECT_EQ(p4, 2);
        // Three closed orders on page 1: the footer moves along with its order.
        EXPECT_EQ(doc.pages[0].itemsNamed("End").size(), 3u);
        EXPECT_EQ(doc.pageCount(), 2);
        // No item of order 4 on page 1.
        for (const TPageItem *i : doc.pages[0].itemsNamed("Num"))
            EXPECT_NE(i->text, "Pedido 4");
    }
}

// A single group of 120 rows runs over several pages. At 50 units a band it needs at least three,
// so there is a page in the middle that neither starts nor ends the group.
TEST_F(ReportLayout, GroupHeaderReprintsOnContinuationPages)
{
    TReportMemorySource src({"G", "N"});
    for (int i = 1; i <= 120; ++i)
        src.appendRow({"A", i});
    TReport r;
    r.setDataSource(&src);
    TReportGroup *g = r.addGroup("Grp", "G");
    g->reprintHeader = true;
    g->header()->height = 50;
    g->header()->addDBText("GH", 0, 0, 300, 50, "G");
    r.detail()->height = 50;
    r.detail()->addDBText("N", 100, 0, 300, 50, "N");
    TReportDocument doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 3);
    for (const TReportPage &p : doc.pages) {
        ASSERT_NE(p.itemNamed("GH"), nullptr) << p.number;
        // There is no page header, so the repeated group header begins right at the top margin of
        // 100.
        EXPECT_EQ(p.itemNamed("GH")->rect.top(), 100);
    }
    // The repeated headers must not cost or double a row. A band that is not renamed is called
    // "Detail".
    EXPECT_EQ(bandTexts(doc, "Detail").size(), 120u);
}

// One row source serves the sub-report for all orders and is refilled for each of them. The three
// orders cover a short list, a list longer than a page and an empty one.
TEST_F(ReportLayout, SubReportPrintsTheRowsOfEachMasterRow)
{
    TReportMemorySource orders({"SEQ", "CLIENTE", "OBS"});
    orders.appendRow({10, "Açougue Central", "Entregar cedo"});
    orders.appendRow({11, "Mercado Sul", ""});
    orders.appendRow({12, "Sem itens", ""});
    QList<QVariantList> allItems;
    allItems << QVariantList{10, "Alcatra", 2.0, 35.5} << QVariantList{10, "Picanha", 1.0, 60.0}
             << QVariantList{11, "Lombo", 3.0, 20.0};
    // With Lombo this makes 81 lines for order 11, enough to carry the list over to page 2.
    for (int i = 0; i < 80; ++i)
        allItems << QVariantList{11, QStringLiteral("Corte %1").arg(i), 1.0, 1.0};
    TReportMemorySource items({"SEQ", "PRODUTO", "QTDE", "VALOR"});

    TReport r;
    r.setDataSource(&orders);
    TReportGroup *g = r.addGroup("Pedido", "SEQ");
    g->header()->height = 50;
    g->header()->addDBText("Cli", 0, 0, 800, 50, "CLIENTE");
    g->footer()->height = 50;
    g->footer()->addDBText("Obs", 0, 0, 800, 50, "OBS");
    TReportSubReport *sub = r.detail()->addSubReport("Itens");
    sub->left = 100;
    int opened = 0;
    // Runs for a master row before the sub-report reads its rows. The old rows must be cleared
    // first, or the lines of the previous order would print again under this one.
    sub->onMasterRow = [&](const TReportRow &master) {
        ++opened;
        items.clearRows();
        for (const auto &it : allItems)
            if (it[0] == master.value("SEQ"))
                items.appendRow(it);
    };
    // The sub-report reads the source the callback fills, so both captured lists have to outlive
    // prepare.
    sub->setDataSource(&items);
    sub->columnHeader()->height = 50;
    sub->columnHeader()->addLabel("HProd", 0, 0, 0, 50, "Produto");
    sub->detail()->height = 50;
    sub->detail()->addDBText("Prod", 0, 0, 600, 50, "PRODUTO");
    // Numbers the detail rows of one run of the sub-report, starting from 1.
    sub->detail()->addSysData("ItemNo", 700, 0, 100, 50, TReportSysData::DetailNumber);
    sub->summary()->height = 50;
    sub->summary()->addLabel("TT", 0, 0, 0, 50, "TOTAL");
    sub->summary()->addCalc("TV", 700, 0, 300, 50, TReportCalc::Sum, "VALOR");

    TReportDocument doc = r.prepare();
    // The callback runs for the order without lines as well; it is the callback that finds nothing
    // to add.
    EXPECT_EQ(opened, 3);
    ASSERT_GE(doc.pageCount(), 2);
    const TReportPage &p1 = doc.pages[0];
    const QStringList lines = p1.lines();
    ASSERT_GE(lines.size(), 12);
    // Texts on the same height come back as one line joined by a blank, hence "Alcatra 1" for
    // product and number. The total is 35.5 + 60 = 95.5. The order's own footer follows the whole
    // sub-report.
    EXPECT_EQ(lines.mid(0, 7), QStringList({"Açougue Central", "Produto", "Alcatra 1", "Picanha 2",
                                              "TOTAL 95,5", "Entregar cedo", "Mercado Sul"}));
    // The page margin of 100 plus the sub-report's left of 100; positions inside it count from its
    // own edge.
    EXPECT_EQ(p1.itemNamed("Prod")->rect.left(), 100 + 100);
    // The long item list continues on page 2 under a repeated sub-report column header.
    const TReportPage &p2 = doc.pages[1];
    ASSERT_NE(p2.itemNamed("HProd"), nullptr);
    EXPECT_LT(p2.itemNamed("HProd")->rect.top(), p2.itemsNamed("Prod").front()->rect.top());
    // The totals of the second order and the order without items (no sub-report rows at all).
    EXPECT_EQ(pageOf(doc, "TOTAL"), 1);
    // Two totals for three orders: without rows the sub-report leaves out its summary as well. The
    // second is 20 + 80 * 1 = 100. The band is named after the sub-report with "Summary" added.
    EXPECT_EQ(bandTexts(doc, "ItensSummary"), QStringList({"TOTAL", "95,5", "TOTAL", "100"}));
    // The running number restarts for each order.
    EXPECT_EQ(bandTexts(doc, "ItensDetail").count("81"), 1);
    EXPECT_EQ(bandTexts(doc, "ItensDetail").count("83"), 0);
    EXPECT_NE(pageOf(doc, "Sem itens"), 0);
    // Every page with item rows shows the item column header above them.
    for (const TReportPage &p : doc.pages) {
        auto prods = p.itemsNamed("Prod");
        if (prods.empty())
            continue;
        ASSERT_NE(p.itemNamed("HProd"), nullptr) << p.number;
        EXPECT_LT(p.itemNamed("HProd")->rect.top(), prods.front()->rect.top());
    }
}

// The same long text is printed twice in a row, wrapped in one item and unwrapped in another,
// followed by a short text that needs neither wrapping nor cutting.
TEST_F(ReportLayout, WordWrapGrowsTheBandAndClippingKeepsOneLine)
{
    TReportMemorySource src({"TEXTO"});
    const QString longText = QStringLiteral(
        "PEDIDO: entregar pela manhã na doca dois, conferir a temperatura da carga antes de descarregar\r\r"
        "EXPEDIÇÃO: separar por lote");
    src.appendRow({longText});
    src.appendRow({"curto"});
    TReport r;
    r.setDataSource(&src);
    r.detail()->height = 50;
    TReportDBText *memo = r.detail()->addDBText("Memo", 0, 0, 600, 50, "TEXTO");
    // Each wrapped line becomes an item of its own under the name "Memo", and the band grows past
    // its height of 50 to hold them.
    memo->wordWrap = true;
    r.detail()->addDBText("Cut", 700, 0, 300, 50, "TEXTO");
    TReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const TReportPage &p = doc.pages[0];
    auto memoLines = p.itemsNamed("Memo");
    ASSERT_GE(memoLines.size(), 5u);
    // Lines stack, none wider than the item, the blank line of the two carriage returns kept.
    QStringList texts;
    for (size_t i = 0; i < memoLines.size(); ++i) {
        texts << memoLines[i]->text;
        EXPECT_EQ(memoLines[i]->rect.width(), 600);
        if (i > 0) {
            // The + 1 is due to QRect, whose bottom is the last unit inside; the lines touch
            // without a gap or an overlap.
            EXPECT_EQ(memoLines[i]->rect.top(), memoLines[i - 1]->rect.bottom() + 1);
        }
    }
    EXPECT_TRUE(texts.first().startsWith("PEDIDO: entregar"));
    // The empty text is the line between the two carriage returns; dropping it would pull the
    // paragraphs together.
    EXPECT_TRUE(texts.contains(QString()));
    EXPECT_EQ(texts.last(), "curto");
    texts.removeLast();
    // Joining the lines with blanks undoes the wrapping, so a word that was lost, doubled or split
    // shows up as a difference.
    EXPECT_EQ(texts.join(' ').simplified().toStdString(), QString(longText).replace("\r\r", " ").simplified().toStdString());
    EXPECT_EQ(texts.join(' ').simplified(), QString(longText).replace("\r\r", " ").simplified());
    // The next row starts below the last wrapped line.
    const TPageItem *lastLine = memoLines[memoLines.size() - 2];   // "curto" is the last "Memo" item
    EXPECT_EQ(memoLines.back()->text, "curto");
    EXPECT_GT(memoLines.back()->rect.top(), lastLine->rect.top());
    // Without wrap: one line, cut at the edges; a short text is not cut.
    auto cuts = p.itemsNamed("Cut");
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_TRUE(cuts[0]->clip);
    // The carriage returns have to go, since this item prints as a single line.
    EXPECT_FALSE(cuts[0]->text.contains('\r'));
    EXPECT_EQ(cuts[0]->rect.width(), 300);
    EXPECT_FALSE(cuts[1]->clip);
}

// One field of 150 lines makes a band that no page can hold, so it has to be divided between
// lines, with the page footer kept free on each page.
TEST_F(ReportLayout, BandTallerThanAPageSplitsOverPages)
{
    TReportMemorySource src({"TEXTO"});
    QStringList paragraphs;
    for (int i = 1; i <= 150; ++i)
        paragraphs << QStringLiteral("linha %1").arg(i);
    src.appendRow({paragraphs.join("\n")});
    src.appendRow({"depois"});
    TReport r;
    r.setDataSource(&src);
    r.pageFooter()->height = 50;
    r.pageFooter()->addSysData("Pg", 0, 0, 200, 50, TReportSysData::PageNumber);
    r.detail()->height = 50;
    r.detail()->color = QColor(219, 219, 219);
    auto *memo = r.detail()->addDBText("Memo", 0, 0, 1000, 50, "TEXTO");
    memo->wordWrap = true;
    TReportDocument doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 2);
    QStringList all = bandTexts(doc, "Detail");
    // The lines keep their order across the break and none is missing; the next row follows after
    // the last of them.
    EXPECT_EQ(all.mid(0, 150), paragraphs);
    EXPECT_EQ(all.last(), "depois");
    for (const TReportPage &p : doc.pages)
        for (const TPageItem *i : p.itemsOfBand("Detail")) {
            EXPECT_GE(i->rect.top(), 100) << p.number;
            // 2970 - 100 - 50 = 2820 is where the footer begins.
            EXPECT_LE(i->rect.bottom(), 2970 - 100 - 50) << p.number;
        }
}

// beforePrint runs once for each row before its band prints. It may change the band or return
// false to leave the row out, and calculations take in the printed rows alone.
TEST_F(ReportLayout, BeforePrintSuppressesRowsAndAlternatesColours)
{
    auto rows = numberedRows(6);
    TReport r;
    r.setDataSource(rows.get());
    r.detail()->height = 50;
    r.detail()->addDBText("C", 0, 0, 200, 50, "CODIGO");
    bool grey = false;
    r.detail()->beforePrint = [&](TReportBand &b) {
        if (b.row().value("CODIGO").toInt() == 3)
            return false;   // row 3 is left out, and out of the sum
        // Switched after the check for row 3, so the colours go on evenly around the gap: row 2 is
        // white and row 4 grey.
        grey = !grey;
        // White is set as well, because the band is the same object for all rows and would
        // otherwise keep the grey of the row before.
        b.color = grey ? QColor(219, 219, 219) : QColor(Qt::white);
        return true;
    };
    r.summary()->height = 50;
    r.summary()->addCalc("S", 0, 0, 300, 50, TReportCalc::Sum, "CODIGO");
    r.summary()->addCalc("N", 400, 0, 300, 50, TReportCalc::Count);
    TReportDocument doc = r.prepare();
    const TReportPage &p = doc.pages[0];
    QStringList codes;
    std::vector<QColor> colours;
    for (const TPageItem &i : p.items) {
        if (i.band != "Detail")
            continue;
        if (i.kind == TPageItem::Text)
            codes << i.text;
        else if (i.kind == TPageItem::Rect) {
            colours.push_back(i.brushColor);
            // The background covers the whole width of the band, not just the 200 units of its
            // text.
            EXPECT_EQ(i.rect.width(), r.contentWidth());
            EXPECT_EQ(i.rect.height(), 50);
        }
    }
    EXPECT_EQ(codes, QStringList({"1", "2", "4", "5", "6"}));
    ASSERT_EQ(colours.size(), 5u);
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], i % 2 == 0 ? QColor(219, 219, 219) : QColor(Qt::white)) << i;
    // 1 + 2 + 4 + 5 + 6 = 18, and five rows counted.
    EXPECT_EQ(p.itemNamed("S")->text, "18");
    EXPECT_EQ(p.itemNamed("N")->text, "5");
}

TEST_F(ReportLayout, PageBandsReadTheRowsOfTheirPage)
{
    // The footer shows the user of the last row on the page, the header the first.
    TReportMemorySource src({"N", "USUARIO"});
    for (int i = 1; i <= 100; ++i)
        src.appendRow({i, i <= 50 ? "ANA" : "BETO"});
    TReport r;
    r.setDataSource(&src);
    r.pageHeader()->height = 50;
    // The page header prints before the rows of its page but already shows the first of them.
    r.pageHeader()->addDBText("First", 0, 0, 300, 50, "N");
    r.pageFooter()->height = 50;
    r.pageFooter()->addLabel("UL", 0, 0, 0, 50, "Usuário: ");
    r.pageFooter()->addDBText("User", 300, 0, 300, 50, "USUARIO");
    // The footer must show the last row that fits on the page, not the row that no longer did and
    // opens the next one.
    r.pageFooter()->addDBText("LastN", 700, 0, 300, 50, "N");
    r.detail()->height = 50;
    r.detail()->addDBText("N", 0, 0, 300, 50, "N");
    TReportDocument doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 2);
    for (const TReportPage &p : doc.pages) {
        auto ns = p.itemsNamed("N");
        // The comparisons below take the first and the last item, which an empty list doesn't
        // have.
        ASSERT_FALSE(ns.empty());
        EXPECT_EQ(p.itemNamed("First")->text, ns.front()->text) << p.number;
        EXPECT_EQ(p.itemNamed("LastN")->text, ns.back()->text) << p.number;
        EXPECT_EQ(p.itemNamed("User")->text, ns.back()->text.toInt() <= 50 ? "ANA" : "BETO");
    }
}

TEST_F(ReportLayout, ItemsLinesImagesAndCheckBoxes)
{
    // Without a row source the page header still prints, which is enough to look at single items.
    TReport r;
    r.pageHeader()->height = 300;
    TReportImage *logo = r.pageHeader()->addImage("QRImage1", 0, 0, 400, 200);
    QImage pic(200, 100, QImage::Format_RGB32);
    pic.fill(Qt::red);
    QByteArray png;
    // The PNG is made in memory, so the test needs no picture file. The buffer writes into this
    // array, which is complete once save returns.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    pic.save(&buf, "PNG");
    EXPECT_TRUE(logo->loadFromData(png));
    TReportImage *broken = r.pageHeader()->addImage("Broken", 500, 0, 400, 200);
    // Data that is not a picture is refused by the return value, not by an exception, and leaves
    // the image empty.
    EXPECT_FALSE(broken->loadFromData("not an image"));
    EXPECT_TRUE(broken->isEmpty());
    r.pageHeader()->addShape("HLine", 0, 200, 1000, 20, TReportShape::HorizontalLine);
    r.pageHeader()->addShape("Box", 1000, 0, 300, 200, TReportShape::Rectangle)->brushColor = Qt::yellow;
    r.pageHeader()->addCheckBox("Chk", 1400, 0, 500, 50, "Descontar Produção Dia do Disponível")->checked = true;
    r.pageHeader()->addCheckBox("NoChk", 1400, 100, 500, 50, "Outro");
    TReportLabel *centre = r.pageHeader()->addLabel("Centre", 0, 250, 1900, 50, "Saldo Estoque");
    centre->alignment = Qt::AlignHCenter;
    TReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const TReportPage &p = doc.pages[0];
    const TPageItem *img = p.itemNamed("QRImage1");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->kind, TPageItem::Image);
    EXPECT_EQ(img->rect, QRect(100, 100, 400, 200));   // 2:1 picture fills the 2:1 box
    // An image without a picture leaves nothing on the page, not even an empty frame.
    EXPECT_EQ(p.itemNamed("Broken"), nullptr);
    const TPageItem *line = p.itemNamed("HLine");
    EXPECT_EQ(line->kind, TPageItem::Line);
    // The line runs through the middle of its box: 100 for the margin + 200 for the top + half the
    // height of 20 = 310.
    EXPECT_EQ(line->line, QLine(100, 310, 1100, 310));
    EXPECT_EQ(p.itemNamed("Box")->brushColor, QColor(Qt::yellow));
    auto chk = p.itemsNamed("Chk");
    // The tick is drawn as two lines, so counting lines tells a checked box from an unchecked one.
    EXPECT_EQ(std::count_if(chk.begin(), chk.end(), [](auto i) { return i->kind == TPageItem::Line; }), 2);
    auto nochk = p.itemsNamed("NoChk");
    EXPECT_EQ(std::count_if(nochk.begin(), nochk.end(), [](auto i) { return i->kind == TPageItem::Line; }), 0);
    EXPECT_NE(p.findText("Descontar Produção Dia do Disponível"), nullptr);
    EXPECT_EQ(p.itemNamed("Centre")->alignment, Qt::AlignHCenter);
}

// First the built-in formats, then the order of precedence: a report's own formatter wins over the
// default one, and the default one over the built-in formats.
TEST_F(ReportLayout, FormatsAndTextCallbacks)
{
    TReportMemorySource src({"VALOR", "CNPJ", "DATA", "CAIXAS"});
    src.appendRow({-1234.5, "12345678000190", QDate(2024, 1, 31), 7});
    TReport r;
    r.setDataSource(&src);
    r.detail()->height = 50;
    r.detail()->addDBText("Default", 0, 0, 300, 50, "VALOR");
    r.detail()->addDBText("Date", 400, 0, 300, 50, "DATA");
    // Here mm is the month, unlike in Qt's own date formats, where it stands for minutes.
    r.detail()->addDBText("DateFmt", 800, 0, 300, 50, "DATA")->displayFormat = "yyyy-mm-dd";
    // The part after the semicolon is used for negative values and brings its own brackets, so the
    // minus sign goes: -1234.5 gives (1.234,50).
    r.detail()->addDBText("Paren", 0, 100, 300, 50, "VALOR")->displayFormat = ",0.00;(,0.00)";
    // Zeros fill up to three digits: 7 becomes 007.
    r.detail()->addDBText("Boxes", 400, 100, 300, 50, "CAIXAS")->displayFormat = "000";
    auto *neg = r.detail()->addDBText("Neg", 1200, 0, 300, 50, "VALOR");
    neg->displayFormat = "money";
    auto *mask = r.detail()->addDBText("Mask", 1500, 0, 400, 50, "CNPJ");
    // Gets the raw value and returns the finished text: 14 digits are cut into groups of 2, 3, 3,
    // 4 and 2 with the signs between them.
    mask->onGetText = [](const QVariant &v, const TReportRow &) {
        const QString s = v.toString();
        return s.left(2) + '.' + s.mid(2, 3) + '.' + s.mid(5, 3) + '/' + s.mid(8, 4) + '-' + s.mid(12);
    };
    TReportDocument doc = r.prepare();
    const TReportPage &p = doc.pages[0];
    EXPECT_EQ(p.itemNamed("Default")->text, "-1234,5");
    EXPECT_EQ(p.itemNamed("Paren")->text, "(1.234,50)");
    EXPECT_EQ(p.itemNamed("Boxes")->text, "007");
    EXPECT_EQ(p.itemNamed("Date")->text, "31/01/2024");
    EXPECT_EQ(p.itemNamed("DateFmt")->text, "2024-01-31");
    EXPECT_EQ(p.itemNamed("Mask")->text, "12.345.678/0001-90");

    // The module's formatter, installed once, serves every report without its own.
    TReport::setDefaultFormatter([](const QVariant &v, const QString &fmt) {
        return fmt == "money" ? QStringLiteral("(%1)").arg(-v.toDouble()) : v.toString();
    });
    // The formatter turns the sign round: -(-1234.5) is 1234.5, put in brackets. The report looks
    // it up while preparing, so it works for one built earlier.
    EXPECT_EQ(r.prepare().pages[0].itemNamed("Neg")->text, "(1234.5)");
    r.formatter = [](const QVariant &, const QString &) { return QStringLiteral("own"); };
    EXPECT_EQ(r.prepare().pages[0].itemNamed("Neg")->text, "own");
    // Cleared again, as it would otherwise stay in force for reports outside this test.
    TReport::setDefaultFormatter({});
}

TEST_F(ReportLayout, ErrorsOfRowsReachTheCaller)
{
    auto rows = numberedRows(3);
    TReport r;
    r.setDataSource(rows.get());
    // A wrong name is accepted here, since the field is looked up when a row is printed.
    r.detail()->addDBText("X", 0, 0, 100, 50, "NAO_EXISTE");
    try {
        r.prepare();
        // Reached if prepare returns normally; without it a missing exception would let the test
        // pass.
        FAIL() << "no error";
    } catch (const EReportError &e) {
        EXPECT_EQ(e.Message, "Field 'NAO_EXISTE' not found");
    }
    // Field names are matched without regard to case.
    TReport ok;
    ok.setDataSource(rows.get());
    ok.detail()->addDBText("X", 0, 0, 300, 50, "descricao");
    EXPECT_EQ(ok.prepare().pages[0].itemNamed("X")->text, "Produto 1");
}

TEST_F(ReportLayout, ListingColumnsFitCheckAgainstBandWidth)
{
    // What the grid listing does: columns placed left to right with a gap; the band's width
    // and right-most element tell whether the next one fits.
    TReport r;
    TReportBand *d = r.detail();
    EXPECT_EQ(d->rightMost(), 0);
    // Pixels are taken at 96 an inch: 300 * 254 / 96 = 793.75, rounded to 794.
    auto *a = d->addDBText("A", 10, 0, reportUnitsFromPixels(300), 50, "X");
    EXPECT_EQ(a->width, 794);
    d->addDBText("B", d->rightMost() + reportUnitsFromPixels(10), 0, reportUnitsFromPixels(400), 50, "Y");
    // The right-most edge is the end of B: left edge 10, A 794, gap 26 and B 1058 make 1888.
    EXPECT_EQ(d->rightMost(), 10 + 794 + 26 + 1058);
    auto *c = d->addDBText("C", d->rightMost() + 26, 0, 800, 50, "Z");
    // C ends at 1888 + 26 + 800 = 2714, past the 1900 of portrait. Adding it raises no error; the
    // caller has to compare the two values.
    EXPECT_GT(c->right(), d->width());
    r.setOrientation(TReport::Landscape);
    // The width follows the orientation at once: 2970 - 200 = 2770, so the same column now fits
    // without being moved.
    EXPECT_LE(c->right(), d->width());
    d->removeItem(c);
    // A name that is no longer in the band gives null, so the result has to be checked before use.
    EXPECT_EQ(d->item("C"), nullptr);
    EXPECT_EQ(d->items().size(), 2u);
    EXPECT_EQ(reportMm(87), 870);
}
