/*
 * Holds the page model's pixel and font conversions and the queries over a page's items. The
 * queries scan the item vector in layout order with exact, case-sensitive name and text matches.
 * Those that return pointers point into that vector, so the results hold only while the page lives
 * and its items are not added to or removed.
 */
#include "report_page.h"

#include <algorithm>
#include <map>

int reportUnitsFromPixels(int pixels, int dpi)
{
    // An inch is 254 units. At 96 dpi, 100 pixels give 264.58 and so 265; adding or subtracting a
    // half before the cast rounds -100 pixels symmetrically to -265.
    const double units = pixels * 254.0 / dpi;
    return int(units < 0 ? units - 0.5 : units + 0.5);
}

QFont TReportFont::toQFont() const
{
    QFont f(name);
    // Qt accepts only point sizes above zero.
    f.setPointSizeF(size > 0 ? size : 1);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Measured once and painted on devices of other resolutions: hinting would make widths
    // depend on the device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QStringList TReportPage::texts() const
{
    QStringList out;
    for (const TPageItem &i : items)
        if (i.kind == TPageItem::Text)
            out << i.text;
    return out;
}

QStringList TReportPage::lines() const
{
    // The map's key order yields the lines top to bottom. Only equal tops share a line: items at
    // 100 and 101 give two.
    std::map<int, std::vector<const TPageItem *>> byTop;
    for (const TPageItem &i : items)
        if (i.kind == TPageItem::Text && !i.text.isEmpty())
            byTop[i.rect.top()].push_back(&i);
    QStringList out;
    for (auto &[top, list] : byTop) {
        // Stable, so texts with the same left edge stay in layout order.
        std::stable_sort(list.begin(), list.end(),
                         [](const TPageItem *a, const TPageItem *b) { return a->rect.left() < b->rect.left(); });
        QStringList parts;
        for (const TPageItem *i : list)
            parts << i->text;
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

const TPageItem *TReportPage::findText(const QString &text) const
{
    for (const TPageItem &i : items)
        if (i.kind == TPageItem::Text && i.text == text)
            return &i;
    return nullptr;
}

std::vector<const TPageItem *> TReportPage::itemsNamed(const QString &name) const
{
    std::vector<const TPageItem *> out;
    for (const TPageItem &i : items)
        if (i.name == name)
            out.push_back(&i);
    return out;
}

const TPageItem *TReportPage::itemNamed(const QString &name) const
{
    for (const TPageItem &i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

std::vector<const TPageItem *> TReportPage::itemsOfBand(const QString &band) const
{
    std::vector<const TPageItem *> out;
    for (const TPageItem &i : items)
        if (i.band == band)
            out.push_back(&i);
    return out;
}
