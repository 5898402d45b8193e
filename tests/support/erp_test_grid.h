// Grid titles shown whole: every shown column of a grid (and of its detail level) is at least as
// wide as its title needs, measured the way the title is painted. Header-only: only tests that
// link the screens include it.
#pragma once

#include <ui/dbgrids.h>

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace erptest {

// The width a title section needs to show the caption whole: the style's own size for the
// header section (text plus its margins), in the header's font. The filter drop-down button is
// left out: it shows only under the mouse.
inline int TitleWidthNeeded(const TCustomDBGrid *grid, const TColumn *column)
{
    QHeaderView *header = grid->View()->horizontalHeader();
    QString caption = column->Caption();
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (grid->SortInView() && column->SortOrder() != soNone)
        caption += column->SortOrder() == soAscending ? QStringLiteral(" \u25b2") : QStringLiteral(" \u25bc");
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.orientation = Qt::Horizontal;
    opt.fontMetrics = QFontMetrics(header->font());
    opt.text = caption;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// Detail-level titles are painted in the grid's own font, 3 px in from each side of the cell.
inline int DetailTitleWidthNeeded(const TCustomDBGrid *grid, const QString &caption)
{
    return QFontMetrics(grid->View()->font()).horizontalAdvance(caption) + 6;
}

inline void ExpectTitlesFit(const TCustomDBGrid *grid)
{
    const std::string where = grid->Name().toStdString();
    const auto shown = grid->ShownColumns();
    EXPECT_FALSE(shown.empty()) << where << ": no column shown";
    for (const TColumn *c : shown) {
        // The full width, not the part in view: a column scrolled aside still shows its title
        // whole once the user scrolls to it.
        const QRect r = grid->FullColumnRect(c);
        EXPECT_FALSE(r.isEmpty()) << where << "." << c->FieldName().toStdString() << ": not laid out";
        EXPECT_GE(r.width(), TitleWidthNeeded(grid, c))
            << where << "." << c->FieldName().toStdString() << " \"" << c->Caption().toStdString() << "\"";
    }
    if (const TGridLevel *level = grid->DetailLevel()) {
        for (int i = 0; i < level->ColumnCount(); ++i) {
            const auto &c = level->Columns(i);
            const QString caption = c.Caption.isEmpty() ? c.FieldName : c.Caption;
            EXPECT_GE(c.Width, DetailTitleWidthNeeded(grid, caption))
                << where << " detail " << c.FieldName.toStdString() << " \"" << caption.toStdString() << "\"";
        }
    }
}

// Values shown whole: every shown column is at least as wide as the first `rows` values it
// shows, in the grid's font with the margins the style leaves each side of a cell's text (the
// item delegate elides whatever does not fit between them).
inline void ExpectCellsFit(const TCustomDBGrid *grid, int rows)
{
    const std::string where = grid->Name().toStdString();
    const QTableView *view = grid->View();
    const QFontMetrics cell(view->font());
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (const TColumn *c : grid->ShownColumns()) {
        const int width = grid->FullColumnRect(c).width();
        for (int row = 0; row < rows; ++row)
            EXPECT_GE(width, cell.horizontalAdvance(c->DisplayText(row)) + margins)
                << where << "." << c->FieldName().toStdString() << " \"" << c->DisplayText(row).toStdString() << "\"";
    }
}

}  // namespace erptest
