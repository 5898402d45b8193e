/*
 * Supplies the report layout tests with rows, a ready-made report and ways to search the printed
 * pages. Rows come from numberedRows and go into listingReport, whose bands the caller may still
 * change before calling prepare; the resulting document is then read with bandTexts and pageOf.
 * Heights, positions and names set here are repeated as numbers and strings in the tests, so a
 * change here has to be made there too.
 */
#include "report_test_support.h"

#include <ui/testing.h>

namespace rtest {

void ensureApp()
{
    ui::testing::EnsureQApplication();
}

std::unique_ptr<TReportMemorySource> numberedRows(int count)
{
    auto src = std::make_unique<TReportMemorySource>(QStringList{"CODIGO", "DESCRICAO", "VALOR"});
    for (int i = 1; i <= count; ++i)
        src->appendRow({i, QStringLiteral("Produto %1").arg(i), i * 1.5});
    return src;
}

// The report does not own the rows, so the caller must keep them alive until prepare has run. Null
// is accepted and prints like a source without rows.
std::unique_ptr<TReport> listingReport(TReportRowSource *rows, const QString &title)
{
    auto r = std::make_unique<TReport>();
    r->setDataSource(rows);
    // Fixed, so that the footer's date and time can be compared as text: 05/03/2024 14:30:00.
    r->printDateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0));

    TReportBand *ph = r->pageHeader();
    ph->name = QStringLiteral("QRBand2");
    ph->height = 150;
    TReportLabel *t = ph->addLabel(QStringLiteral("QRLabel1"), 0, 20, 1500, 80, title);
    t->font.size = 14;
    t->font.bold = true;
    ph->addShape(QStringLiteral("QRShape2"), 0, 120, ph->width(), 20, TReportShape::HorizontalLine);

    TReportBand *pf = r->pageFooter();
    pf->name = QStringLiteral("QRBand4");
    pf->height = 80;
    pf->addShape(QStringLiteral("ShapeRodape"), 0, 0, pf->width(), 10, TReportShape::HorizontalLine);
    // Width 0 lets the text decide how wide the item is.
    pf->addLabel(QStringLiteral("QRLabel4"), 0, 20, 0, 50, QStringLiteral(" MIRVO - Sistemas Corporativos"));
    pf->addLabel(QStringLiteral("QRLabel5"), 1000, 20, 0, 50, QStringLiteral("Emissão:"));
    pf->addSysData(QStringLiteral("QRSysData1"), 1180, 20, 0, 50, TReportSysData::DateTime);
    pf->addLabel(QStringLiteral("QRLabel6"), 1600, 20, 0, 50, QStringLiteral("Página:"));
    pf->addSysData(QStringLiteral("QRSysData2"), 1760, 20, 0, 50, TReportSysData::PageNumber);

    TReportBand *ch = r->columnHeader();
    ch->name = QStringLiteral("ColumnHeaderBand1");
    ch->height = 60;
    auto bold = [](TReportTextItem *i) { i->font.bold = true; };
    bold(ch->addLabel(QStringLiteral("H1"), 0, 0, 200, 50, QStringLiteral("Código")));
    bold(ch->addLabel(QStringLiteral("H2"), 230, 0, 900, 50, QStringLiteral("Descrição")));
    auto *h3 = ch->addLabel(QStringLiteral("H3"), 1160, 0, 300, 50, QStringLiteral("Valor"));
    bold(h3);
    h3->alignment = Qt::AlignRight;

    TReportBand *d = r->detail();
    d->name = QStringLiteral("DetailBand1");
    d->height = 50;
    d->addDBText(QStringLiteral("D1"), 0, 0, 200, 50, QStringLiteral("CODIGO"))->alignment = Qt::AlignRight;
    d->addDBText(QStringLiteral("D2"), 230, 0, 900, 50, QStringLiteral("DESCRICAO"));
    d->addDBText(QStringLiteral("D3"), 1160, 0, 300, 50, QStringLiteral("VALOR"))->alignment = Qt::AlignRight;
    return r;
}

QStringList bandTexts(const TReportDocument &doc, const QString &band)
{
    QStringList out;
    for (const TReportPage &p : doc.pages)
        for (const TPageItem &i : p.items)
            if (i.kind == TPageItem::Text && i.band == band)
                out << i.text;
    return out;
}

int pageOf(const TReportDocument &doc, const QString &text)
{
    for (const TReportPage &p : doc.pages)
        if (p.findText(text))
            return p.number;
    // Pages are numbered from 1, so 0 can't be taken for a page.
    return 0;
}

}  // namespace rtest
