// Grids shown whole: every shown column of a grid (and of its detail level) is at least as wide
// as its title and its values need, measured the way they are painted, and what the screen shows
// at its size is whole or reachable (ExpectColumnsReachable). Header-only: only tests that link
// the screens include it.
#pragma once

#include <ui/dbgrids.h>
#include <ui/textfit.h>

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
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

// The pane a column stands in: its view, whether that view scrolls sideways, and the part of the
// grid it shows (its header's rectangle, in the grid's coordinates).
struct ColumnPane {
    const QTableView *view = nullptr;
    bool scrolls = false;
    QRect area;
};

inline ColumnPane PaneOf(const TCustomDBGrid *grid, const TColumn *column)
{
    const QRect full = grid->FullColumnRect(column);
    for (QTableView *v : grid->findChildren<QTableView *>()) {
        if (!v->isVisibleTo(grid))
            continue;
        QHeaderView *header = v->horizontalHeader();
        const QRect area(header->mapTo(grid, QPoint(0, 0)), header->size());
        if (full.top() != area.top() || full.right() < area.left() - 1 || full.left() > area.right() + 1)
            continue;
        // The view whose header lays the column out at that place.
        for (int s = 0; s < header->count(); ++s)
            if (!header->isSectionHidden(s) && header->sectionViewportPosition(s) + area.left() == full.left() &&
                header->sectionSize(s) == full.width())
                return {v, v->horizontalScrollBar()->maximum() > 0, area};
    }
    return {};
}

// What a grid shows of its columns at the screen's present size and scroll:
// - a column that cannot be scrolled into view (in a fixed band, or in a pane that does not
//   scroll sideways) lies wholly inside its pane: nothing of it sits under a fixed band, the
//   scroll bar or the edge;
// - a column partly in view paints its cells whole or marked as cut ("###", "…", nothing in a
//   sliver too narrow for a mark), never a shorter figure, and so does the footer under it.
inline void ExpectColumnsReachable(const TCustomDBGrid *grid, int rows)
{
    const std::string where = grid->Name().toStdString();
    for (const TColumn *c : grid->ShownColumns()) {
        const std::string col = where + "." + c->FieldName().toStdString();
        const QRect full = grid->FullColumnRect(c);
        const ColumnPane pane = PaneOf(grid, c);
        if (full.isEmpty() || !pane.view)
            continue;
        // The pane itself may run past the grid's edge (a fixed band wider than the grid).
        const QRect area = pane.area.intersected(grid->rect());
        if (!pane.scrolls) {
            EXPECT_TRUE(area.contains(full))
                << col << " cannot be scrolled into view: [" << full.left() << ", " << full.right()
                << "] in a pane of [" << area.left() << ", " << area.right() << "]";
        }
        const QRect inView = grid->ColumnRect(c);
        if (inView.isEmpty())
            continue;
        for (int line = 0; line < std::min(rows, grid->ViewRowCount()); ++line) {
            if (grid->ViewRowKind(line) != rkData)
                continue;
            const QString whole = c->DisplayText(grid->ViewRowRecord(line));
            const QString shown = grid->ShownCellText(line, c);
            if (shown != whole && !c->CheckBox()) {
                EXPECT_TRUE(inView.width() < full.width() && (shown.isEmpty() || IsFitMark(shown)))
                    << col << " shows \"" << shown.toStdString() << "\" for \"" << whole.toStdString() << "\"";
            }
        }
        const QString footer = grid->FooterText(c);
        if (grid->ShowFooter() && !footer.isEmpty()) {
            const QString shown = grid->ShownFooterText(c);
            if (inView.width() == full.width()) {
                EXPECT_EQ(shown, footer) << col << " footer";
            } else if (shown != footer) {
                EXPECT_TRUE(shown.isEmpty() || IsFitMark(shown)) << col << " footer shows \"" << shown.toStdString() << "\"";
            }
        }
    }
}

// These columns are wholly in view at the screen's present size and scroll (the figures a
// screen exists to show: weights, quantities, money, the freight that decides a refusal).
inline void ExpectColumnsInView(const TCustomDBGrid *grid, const QStringList &fieldNames)
{
    for (const QString &name : fieldNames) {
        const TColumn *c = grid->ColumnByFieldName(name);
        ASSERT_TRUE(c) << grid->Name().toStdString() << " has no column " << name.toStdString();
        const QRect full = grid->FullColumnRect(c), inView = grid->ColumnRect(c);
        EXPECT_TRUE(!full.isEmpty() && inView == full)
            << grid->Name().toStdString() << "." << name.toStdString() << " not wholly in view: "
            << inView.width() << " of " << full.width() << " px";
    }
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
    ExpectColumnsReachable(grid, 0);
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
    ExpectColumnsReachable(grid, rows);
}

}  // namespace erptest
