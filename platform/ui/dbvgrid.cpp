/*
 * Shows one dataset record as a tree of rows in a Qt tree view, caption in column 0 and value in
 * column 1. The model reads captions, texts and flags straight from the row objects, and the
 * delegate paints cells, hit-tests clicks and opens editors. Typed text travels from the editor
 * through WriteText, while choices from switches, radios and lists go through WriteValue; both put
 * the dataset into edit mode before storing. Dataset events come back through the data links to
 * DataChanged, which refreshes an untouched editor and repaints the rows. The syncing_ flag marks
 * view changes made by the grid itself, so that the signal handlers don't take them for user
 * actions.
 */
#include "dbvgrid.h"
#include "textfit.h"

#include "application.h"
#include "dialogs.h"
#include "forms.h"

#include <core/editmask.h>
#include <core/formatting.h>
#include <core/variant.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Names are trimmed and blank parts dropped, so "A; ;B" gives A and B, and an empty string gives
// an empty list, which BuildList takes as "show the key itself".
QStringList SplitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

// Kinds edited as text in a line edit. The model's flags use this to decide which cells open an
// editor, and UserEditRow refuses all other kinds.
bool TypedKind(TVerticalRowEditor k)
{
    switch (k) {
    case veText:
    case veNumber:
    case veCurrency:
    case veSpin:
    case veDate:
    case veTime:
    case veButton: return true;
    default: return false;
    }
}

// Kinds whose editor is a combo box; they write when an item is chosen, not when the editor
// closes.
bool ListKind(TVerticalRowEditor k)
{
    return k == veDropDown || k == veLookupCombo;
}

// The editor's input mask and the tests for a blank time both come from this one string; if they
// differed, an empty editor could be taken for a typed time.
const QString kTimeMask = QStringLiteral("!90:00;1;_");

// The same texts for 1 and 1.0, "1" and 1.
QString ValueKey(const QVariant &v)
{
    // Null gives the same key as an empty string, so callers that must tell them apart test for
    // null themselves.
    if (VarIsNull(v))
        return QString();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    // Values that are numbers by type are normalized, so an integer 1 and a double 1.0 both give
    // "1", while a string keeps its own text: the string "1.0" stays "1.0" and does not match
    // them. Seventeen digits keep different doubles apart.
    if (ok && v.typeId() != QMetaType::QString)
        return QString::number(d, 'g', 17);
    return v.toString();
}

// "hh:mm" (blanks as zeros) as a time; throws EConvertError when it is none.
QTime ParseTime(const QString &text)
{
    QString t = text.trimmed();
    // Unfilled mask positions count as zeros, so "1_:30" reads as 10:30 and "_9:30" as 09:30.
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    const QStringList parts = t.split(QLatin1Char(':'));
    // Without a colon there is no minute part to convert, so it counts as good from the start: "7"
    // becomes 07:00.
    bool okH = false, okM = parts.size() < 2;
    const int h = parts.value(0).toInt(&okH);
    const int m = parts.size() < 2 ? 0 : parts.value(1).toInt(&okM);
    // Hours run from 0 to 23 and minutes from 0 to 59, so "24:00" and "12:60" are refused, as is a
    // text with a second colon.
    if (parts.size() > 2 || !okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text.trimmed()));
    return QTime(h, m);
}

// "1.234,5" as "1234,5": thousands separators in their proper places are dropped; anything else
// is left for the number conversion to judge.
QString WithoutGrouping(const QString &text)
{
    const TFormatSettings &fs = FormatSettings;
    const QString t = QRegularExpression::escape(QString(fs.ThousandSeparator));
    const QString d = QRegularExpression::escape(QString(fs.DecimalSeparator));
    // One to three digits, then groups of exactly three, then an optional decimal part. With '.'
    // for thousands and ',' for decimals, "1.234,5" matches but "12.34" does not and is returned
    // untouched. The separators are escaped because '.' would otherwise match any character.
    const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(%1\\d{3})+(%2\\d*)?$").arg(t, d));
    // With equal separators a group cannot be told from a decimal part, so nothing is removed
    // then.
    if (fs.ThousandSeparator == fs.DecimalSeparator || !grouped.match(text).hasMatch())
        return text;
    QString out = text;
    out.remove(fs.ThousandSeparator);
    return out;
}

}  // namespace

// ---- links --------------------------------------------------------------------------------------

class VerticalGridLink : public TDataLink {
public:
    // Ties the grid to its record: the dataset events handled here all end in a full refresh of
    // the rows, whichever field they concern.
    explicit VerticalGridLink(TcxDBVerticalGrid *grid) : grid_(grid) {}

protected:
    void ActiveChanged() override { grid_->DataChanged(); }
    void DataSetChanged() override { grid_->DataChanged(); }
    void RecordChanged(TField *) override { grid_->DataChanged(); }
    void StateChanged() override { grid_->DataChanged(); }
    void LayoutChanged() override { grid_->DataChanged(); }
    // The dataset asks for outstanding input here, so text still sitting in an open editor reaches
    // the field before the record is used.
    void UpdateData() override { grid_->PostEditValue(); }

private:
    TcxDBVerticalGrid *grid_;
};

class VerticalGridListLink : public TDataLink {
public:
    // Watches the dataset that supplies a lookup row's choices, which is separate from the record
    // the grid shows. Each row with a list source owns one.
    explicit VerticalGridListLink(TVerticalGridRow *row) : row_(row) {}

protected:
    void ActiveChanged() override { Changed(); }
    void DataSetChanged() override { Changed(); }
    void LayoutChanged() override { Changed(); }
    void RecordChanged(TField *) override {}
    // Moving the cursor in the list dataset doesn't alter its set of rows, so the cached list is
    // kept.
    void DataSetScrolled(int) override {}

private:
    // The cache is merely marked stale; BuildList reads the dataset again when the repaint asks
    // for a text. Invalidation must come before DataChanged, or the repaint could use the old
    // list.
    void Changed()
    {
        row_->InvalidateList();
        row_->Grid()->DataChanged();
    }
    TVerticalGridRow *row_;
};

// ---- model ----------------------------------------------------------------------------------------

class VerticalGridModel : public QAbstractItemModel {
public:
    explicit VerticalGridModel(TcxDBVerticalGrid *grid) : QAbstractItemModel(grid), grid_(grid) {}

    // A null row stands for the invisible root, so top-level rows and nested ones go through the
    // same code.
    const std::vector<TVerticalGridRow *> &ChildrenOf(const TVerticalGridRow *row) const
    {
        return row ? row->children_ : grid_->top_;
    }

    // Both columns of a row carry the same row pointer, so an index leads to its row without a
    // search. An invalid index gives null, which ChildrenOf takes as the root.
    static TVerticalGridRow *RowOf(const QModelIndex &index)
    {
        return index.isValid() ? static_cast<TVerticalGridRow *>(index.internalPointer()) : nullptr;
    }

    // The position is searched among the siblings each time rather than stored, so inserting rows
    // needs no renumbering. A null row, or one not yet among its parent's children, gives an
    // invalid index. The const_cast is there because a model index holds a non-const pointer.
    QModelIndex IndexOf(const TVerticalGridRow *row, int column = 0) const
    {
        if (!row)
            return QModelIndex();
        const auto &siblings = ChildrenOf(row->parent_);
        const auto it = std::find(siblings.begin(), siblings.end(), row);
        if (it == siblings.end())
            return QModelIndex();
        return createIndex(int(it - siblings.begin()), column, const_cast<TVerticalGridRow *>(row));
    }

    QModelIndex index(int r, int column, const QModelIndex &parent) const override
    {
        const auto &children = ChildrenOf(RowOf(parent));
        if (r < 0 || r >= int(children.size()) || column < 0 || column > 1)
            return QModelIndex();
        return createIndex(r, column, children[size_t(r)]);
    }

    // Parents are reported in column 0, matching rowCount, which gives children to that column
    // alone.
    QModelIndex parent(const QModelIndex &child) const override
    {
        TVerticalGridRow *row = RowOf(child);
        return row ? IndexOf(row->parent_) : QModelIndex();
    }

    // By Qt's convention children hang under column 0; answering for column 1 as well would show
    // the same subtree twice to code that walks the model.
    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.isValid() && parent.column() != 0)
            return 0;
        return int(ChildrenOf(RowOf(parent)).size());
    }

    int columnCount(const QModelIndex &) const override { return 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        TVerticalGridRow *row = RowOf(index);
        if (!row)
            return QVariant();
        const bool value = index.column() == 1;
        switch (role) {
        case Qt::DisplayRole:
            if (!value)
                return row->Caption();
            if (row->IsCategory() || row->kind_ == veSwitch || row->kind_ == veRadio)
                return QVariant();   // painted by the delegate
            return row->DisplayText();
        // The unformatted text meant for typing, in contrast to the display text with its row
        // format and handler.
        case Qt::EditRole:
            return value ? QVariant(row->EditText()) : QVariant();
        case Qt::FontRole:
            if (row->IsCategory()) {
                QFont f = grid_->view_->font();
                f.setBold(true);
                return f;
            }
            return QVariant();
        case Qt::ForegroundRole:
            if (value && row->Greyed())
                return QColor(Qt::gray);
            return QVariant();
        case Qt::BackgroundRole:
            if (row->IsCategory())
                return grid_->view_->palette().color(QPalette::Button);
            if (!value)
                return grid_->view_->palette().color(QPalette::AlternateBase);
            return QVariant();
        case Qt::TextAlignmentRole:
            if (value && (row->kind_ == veNumber || row->kind_ == veCurrency || row->kind_ == veSpin))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            return row->Hint().isEmpty() ? QVariant() : QVariant(row->Hint());
        default:
            return QVariant();
        }
    }

    // Switches and radios are never marked editable, because the delegate handles their clicks
    // itself. A list row is editable just when its value can change, while a typed row opens
    // regardless and createEditor makes the line edit read-only if needed.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        TVerticalGridRow *row = RowOf(index);
        if (!row)
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Typed rows open their editor even when read-only (to select text, to click the button).
        if (index.column() == 1 && row->editable_ && !grid_->readOnly_ &&
            (TypedKind(row->kind_) || (ListKind(row->kind_) && grid_->CanChange(row, false))))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // A reset makes the view forget expansion, spans and hidden rows, so the caller has to run the
    // grid's Relayout afterwards to apply them again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    void RowChanged(const TVerticalGridRow *row)
    {
        const QModelIndex a = IndexOf(row, 0), b = IndexOf(row, 1);
        if (a.isValid())
            emit dataChanged(a, b);
    }

    // One signal goes out per row, since a dataChanged range has to lie under a single parent and
    // the rows are spread over the tree.
    void AllChanged()
    {
        for (TVerticalGridRow *row : grid_->order_)
            RowChanged(row);
    }

    // Makes the view ask for row heights again. No index moves, so there are no persistent indexes
    // to adjust between the two signals.
    void Relayout()
    {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }

private:
    TcxDBVerticalGrid *grid_;
};

// ---- delegate: painting, sizes and in-place editors -----------------------------------------------

class VerticalGridDelegate : public QStyledItemDelegate {
public:
    VerticalGridDelegate(TcxDBVerticalGrid *grid, QTreeView *view)
        : QStyledItemDelegate(view), grid_(grid), view_(view)
    {
    }

    int LineHeight() const { return view_->fontMetrics().height() + 8; }

    // Where each radio item stands inside the value cell.
    std::vector<QRect> RadioRects(const TVerticalGridRow *row, const QRect &cell) const
    {
        // Sizing, painting and hit-testing all use this layout, so a click lands on the item that
        // is drawn there. A change here affects all three alike.
        std::vector<QRect> out;
        const QFontMetrics fm = view_->fontMetrics();
        const int indicator = 18, gap = 14, line = fm.height() + 6;
        const int left = cell.left() + 4, right = cell.right() - 4;
        const int count = int(row->items_.size());
        // With a fixed number of columns the items fill equal cells row by row: with 3 columns,
        // item 4 goes to column 1 (4 % 3) of the second line (4 / 3 = 1).
        if (row->columns_ > 0) {
            const int w = std::max(1, (right - left) / row->columns_);
            for (int i = 0; i < count; ++i)
                out.emplace_back(left + (i % row->columns_) * w, cell.top() + 3 + (i / row->columns_) * line,
                                 w, line);
            return out;
        }
        // Without columns the items flow from left to right at their own widths and wrap at the
        // cell's right edge.
        int x = left, y = cell.top() + 3;
        for (int i = 0; i < count; ++i) {
            const int w = indicator + fm.horizontalAdvance(row->items_[i]) + gap;
            // The test for x > left keeps an item wider than the cell on the line it starts;
            // without it such an item would leave an empty line above itself.
            if (x > left && x + w > right) {
                x = left;
                y += line;
            }
            out.emplace_back(x, y, w, line);
            x += w;
        }
        return out;
    }

    // The value column's extent for a row's layout (not its painted place: sizes are asked while
    // the view lays rows out).
    QRect ValueCell() const
    {
        // Before the header has a size the width is estimated from the viewport, and at least 80
        // pixels are assumed, so radio items don't wrap into a needlessly tall row.
        int w = view_->header()->sectionSize(1);
        if (w <= 0)
            w = view_->viewport()->width() - grid_->headerWidth_;
        return QRect(0, 0, std::max(80, w), LineHeight());
    }

    // The button takes 24 pixels, or a third of a narrow cell: a cell 60 wide gives 20.
    // ShownValueText subtracts the same amount, so the two formulas must stay in step.
    static QRect ButtonRect(const QRect &cell)
    {
        const int w = std::min(24, cell.width() / 3);
        return QRect(cell.right() - w, cell.top() + 1, w, cell.height() - 2);
    }

    // Each column reports the height it needs: the caption column for wrapped text, the value
    // column for radio lines. Neither goes below one text line, and the view takes the larger of
    // the two.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TVerticalGridRow *row = VerticalGridModel::RowOf(index);
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        int h = LineHeight();
        if (!row)
            return QSize(s.width(), h);
        const QFontMetrics fm = view_->fontMetrics();
        // The caption's width is the header width less one indentation per level and 8 pixels of
        // padding: with a header of 200, indentation 14 and level 1 it is 200 - 28 - 8 = 164,
        // never under 40.
        if (index.column() == 0 && !row->IsCategory()) {
            // Long captions wrap rather than being cut.
            const int w = std::max(40, grid_->headerWidth_ - view_->indentation() * (row->Level() + 1) - 8);
            const QRect text = fm.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, row->Caption());
            h = std::max(h, text.height() + 8);
        }
        if (index.column() == 1 && row->kind_ == veRadio && !row->items_.empty()) {
            const auto rects = RadioRects(row, ValueCell());
            h = std::max(h, rects.back().bottom() - rects.front().top() + 8);
        }
        return QSize(s.width(), h);
    }

    // Splits into three cases: captions of ordinary rows, then plain values together with category
    // rows, and last the switches and radios, whose indicators are drawn by hand.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TVerticalGridRow *row = VerticalGridModel::RowOf(index);
        if (!row) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        if (index.column() == 0 && !row->IsCategory()) {
            QStyleOptionViewItem o(option);
            initStyleOption(&o, index);
            // With the text removed the style draws just the background, selection and focus; the
            // caption follows separately so that it can wrap as sizeHint measured it.
            o.text.clear();
            QStyle *style = view_->style();
            style->drawControl(QStyle::CE_ItemViewItem, &o, p, view_);
            p->save();
            p->setPen(o.palette.color((option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                              : QPalette::WindowText));
            p->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                        row->Caption());
            p->setPen(option.palette.color(QPalette::Mid));
            p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            p->drawLine(option.rect.topRight(), option.rect.bottomRight());
            p->restore();
            return;
        }
        // Plain values and both cells of a category row are handled here; the latter's caption is
        // left to the standard painting.
        if (index.column() != 1 || (row->kind_ != veSwitch && row->kind_ != veRadio)) {
            if (index.column() == 1) {
                QStyleOptionViewItem o(option);
                initStyleOption(&o, index);
                // The text is fitted with the cell's own font and width by the function that also
                // answers ShownValueText for callers, so what is reported and what is drawn follow
                // the same rule.
                o.text = grid_->ShownValueText(row, o.fontMetrics, o.rect.width());
                QStyle *style = o.widget ? o.widget->style() : view_->style();
                style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
            } else {
                QStyledItemDelegate::paint(p, option, index);
            }
            if (index.column() == 1 && row->kind_ == veButton) {
                // The row's button shows even while no editor is open.
                QStyleOptionButton button;
                button.rect = ButtonRect(option.rect);
                button.text = QStringLiteral("...");
                // The painted state leaves out the row's own read-only flag, just as
                // UserClickButton does: the button of a read-only row still works.
                button.state = row->buttonEnabled_ && row->editable_ && !grid_->readOnly_
                                   ? QStyle::State_Enabled | QStyle::State_Raised
                                   : QStyle::State_Raised;
                view_->style()->drawControl(QStyle::CE_PushButton, &button, p, view_);
            }
            if (index.column() == 1) {
                p->save();
                p->setPen(option.palette.color(QPalette::Mid));
                p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
                p->restore();
            }
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text.clear();
        QStyle *style = view_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, view_);
        p->save();
        const QColor text = row->Greyed() ? QColor(Qt::gray)
                                          : option.palette.color((option.state & QStyle::State_Selected)
                                                                     ? QPalette::HighlightedText
                                                                     : QPalette::Text);
        // Only the indicators are dimmed when the value can't change; the text colour follows the
        // separate greyed flag.
        const bool enabled = grid_->CanChange(row, false);
        if (row->kind_ == veSwitch) {
            QStyleOptionButton box;
            box.rect = QRect(option.rect.left() + 4, option.rect.center().y() - 7, 14, 14);
            box.state = (row->Checked() ? QStyle::State_On : QStyle::State_Off) |
                        (enabled ? QStyle::State_Enabled : QStyle::State_None);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, view_);
            p->setPen(text);
            p->drawText(option.rect.adjusted(24, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        row->DisplayText());
        } else {
            const auto rects = RadioRects(row, option.rect);
            // A null or unlisted value gives -1, which equals no item, so no radio is marked.
            const int chosen = row->ItemIndex();
            for (size_t i = 0; i < rects.size(); ++i) {
                QStyleOptionButton radio;
                radio.rect = QRect(rects[i].left(), rects[i].center().y() - 7, 14, 14);
                radio.state = (int(i) == chosen ? QStyle::State_On : QStyle::State_Off) |
                              (enabled ? QStyle::State_Enabled : QStyle::State_None);
                style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, p, view_);
                p->setPen(text);
                p->drawText(rects[i].adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, row->items_[int(i)]);
            }
        }
        p->setPen(option.palette.color(QPalette::Mid));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }

    // Handles mouse releases on cells without an open editor. Returning true keeps the event from
    // the standard handling, which happens even when the grid then refuses the change, as the
    // User... methods check permission themselves.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        TVerticalGridRow *row = VerticalGridModel::RowOf(index);
        if (row && index.column() == 1 && row->kind_ == veButton && event->type() == QEvent::MouseButtonRelease &&
            ButtonRect(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            grid_->UserClickButton(row);
            return true;
        }
        if (row && index.column() == 1 && event->type() == QEvent::MouseButtonRelease &&
            (row->kind_ == veSwitch || row->kind_ == veRadio)) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            // A click anywhere in a switch's value cell toggles it, not just one on the box.
            if (row->kind_ == veSwitch) {
                grid_->UserToggle(row);
                return true;
            }
            const auto rects = RadioRects(row, option.rect);
            for (size_t i = 0; i < rects.size(); ++i)
                if (rects[i].contains(pos)) {
                    grid_->UserSelectItem(row, int(i));
                    return true;
                }
            // A click between the radio items is used up without changing anything.
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // List rows get a combo box that writes at once, other rows a line edit whose text is written
    // by setModelData. The line edit alone is remembered in editor_, so the OpenEditor methods say
    // nothing of an open combo.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        TVerticalGridRow *row = VerticalGridModel::RowOf(index);
        if (!row)
            return nullptr;
        TcxDBVerticalGrid *grid = grid_;
        if (ListKind(row->kind_)) {
            auto *combo = new QComboBox(parent);
            const int n = row->kind_ == veDropDown ? int(row->items_.size()) : row->ListCount();
            for (int i = 0; i < n; ++i)
                combo->addItem(row->kind_ == veDropDown ? row->items_[i] : row->ListText(i));
            combo->setCurrentIndex(row->kind_ == veDropDown ? row->ItemIndex() : -1);
            // Keys are compared by ValueKey, so an integer field finds a key stored as a double. A
            // null value has an empty key and selects nothing.
            if (row->kind_ == veLookupCombo) {
                const QString key = ValueKey(row->Value());
                for (int i = 0; i < n; ++i)
                    if (ValueKey(row->ListKey(i)) == key && !key.isEmpty())
                        combo->setCurrentIndex(i);
            }
            // Qt emits activated for the user's choice alone, so setting the current index above
            // writes nothing. With the combo as context the connection ends together with it.
            QObject::connect(combo, &QComboBox::activated, combo, [grid, row](int i) {
                grid->UserSelectItem(row, i);
            });
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // A row that can't change still opens, so its text can be selected and copied.
        edit->setReadOnly(!grid_->CanChange(row, true));
        if (row->kind_ == veNumber || row->kind_ == veCurrency || row->kind_ == veSpin)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The masks put fixed separators and blanks into the editor, which is why setModelData
        // treats dates and times apart from other texts.
        if (row->kind_ == veDate)
            edit->setInputMask(TEditMask(ShortDateEditMask()).QtInputMask());
        if (row->kind_ == veTime)
            edit->setInputMask(TEditMask(kTimeMask).QtInputMask());
        // While the editor is open it covers the painted button, so it carries an action of its
        // own that leads to the same UserClickButton.
        if (row->kind_ == veButton) {
            auto *action = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
            action->setText(QStringLiteral("..."));
            action->setToolTip(row->ButtonHint());
            action->setEnabled(row->buttonEnabled_);
            QObject::connect(action, &QAction::triggered, edit, [grid, row] { grid->UserClickButton(row); });
        }
        // Qt emits textEdited for typing but not for setText, so refreshing the editor from the
        // record neither starts an edit nor calls OnChange.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [grid, row](const QString &text) {
            TApplication::Dispatch(grid, [grid, row, &text] {
                // The record enters edit mode at the first keystroke, before the row's handler
                // runs and possibly writes to other fields.
                if (!row->fieldName_.isEmpty())
                    grid->link_->Edit();
                if (row->OnChange)
                    row->OnChange(row, text);
            });
        });
        // The row is remembered next to its editor so that the grid can reach typed text outside
        // the view's own commit, as PostEditValue does.
        editor_ = edit;
        editorRow_ = row;
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        TVerticalGridRow *row = VerticalGridModel::RowOf(index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!row || !edit)
            return;
        if (edit->isModified())
            return;   // the user's typing stays
        // After a refusal the rejected text comes back, not the field's value. It is marked as
        // modified because setModelData ignores unmodified text and would otherwise never check it
        // again.
        edit->setText(row->hasPendingText_ ? row->pendingText_ : row->EditText());
        edit->setModified(row->hasPendingText_);
    }

    // Called by the view when an editor commits and by PostEditValue directly. The editor's
    // modified flag is the result: cleared when the text was stored, left set when it was refused.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        TVerticalGridRow *row = VerticalGridModel::RowOf(index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!row || !edit || !edit->isModified())
            return;   // lists write on choice; an untouched text writes nothing
        QString text = edit->text();
        // A mask with no digits typed counts as empty and will clear the field. Otherwise
        // displayText is taken, since text() leaves out the mask's blanks and the typed digits
        // would lose their places.
        if (row->kind_ == veDate)
            text = TEditMask(ShortDateEditMask()).StoredValue(edit->displayText()).trimmed().isEmpty()
                       ? QString()
                       : edit->displayText();
        if (row->kind_ == veTime)
            text = TEditMask(kTimeMask).StoredValue(edit->displayText()).trimmed().isEmpty()
                       ? QString()
                       : edit->displayText();
        bool written = false;
        // The flag stays false unless WriteText returns true, so a text that fails conversion is
        // treated like one refused by validation.
        TApplication::Dispatch(grid_, [&] { written = grid_->WriteText(row, text); });
        if (written) {
            edit->setModified(false);
            return;
        }
        // Refused: the row keeps the typed text and the editor comes back on it.
        QTreeView *view = view_;
        // A persistent index follows model changes and turns invalid if its row goes, so it can be
        // checked when the timer fires.
        const QPersistentModelIndex again(index);
        // The view closes the editor after this function returns, so reopening has to wait for the
        // next pass of the event loop; setEditorData then restores the pending text.
        QTimer::singleShot(0, view, [view, again] {
            if (again.isValid()) {
                view->setCurrentIndex(again);
                view->edit(again);
            }
        });
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
    }

    // Gives the editor just when it belongs to this row; null means another row, a combo or no
    // editor at all.
    QLineEdit *OpenEditor(const TVerticalGridRow *row) const
    {
        return editorRow_ == row ? editor_.data() : nullptr;
    }
    QLineEdit *OpenEditor() const { return editor_.data(); }
    // The remembered row counts only while its editor exists; afterwards editorRow_ still holds
    // the last row and must not be used by itself.
    TVerticalGridRow *OpenEditorRow() const { return editor_ ? editorRow_ : nullptr; }

private:
    TcxDBVerticalGrid *grid_;
    QTreeView *view_;
    // These are mutable because Qt declares createEditor const. The guarded pointer turns null
    // when the view deletes the editor, so no cleanup call is needed.
    mutable QPointer<QLineEdit> editor_;
    mutable TVerticalGridRow *editorRow_ = nullptr;
};

// ---- rows -----------------------------------------------------------------------------------------

TVerticalGridRow::TVerticalGridRow(TcxDBVerticalGrid *grid, TVerticalGridRow *parent, TVerticalRowEditor kind)
    : grid_(grid), parent_(parent), kind_(kind)
{
}

// Detached first so that the list dataset sends no more events to a row that is going away.
TVerticalGridRow::~TVerticalGridRow()
{
    if (listLink_)
        listLink_->SetDataSource(nullptr);
}

// The row's place in the grid's flat screen order, counting hidden and collapsed rows too; -1 if
// it isn't there.
int TVerticalGridRow::Index() const
{
    const auto &order = grid_->order_;
    const auto it = std::find(order.begin(), order.end(), this);
    return it == order.end() ? -1 : int(it - order.begin());
}

int TVerticalGridRow::Level() const
{
    int level = 0;
    for (const TVerticalGridRow *p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

// With layout set the whole view is arranged anew, for changes to heights, visibility or
// expansion; otherwise the row's two cells are just repainted.
void TVerticalGridRow::Changed(bool layout)
{
    grid_->RowChanged(this, layout);
}

// Needs a new layout, since a longer caption may wrap onto more lines and make the row taller.
void TVerticalGridRow::SetCaption(const QString &caption)
{
    caption_ = caption;
    Changed(true);
}

void TVerticalGridRow::SetFieldName(const QString &name)
{
    fieldName_ = name;
    Changed();
}

// The field is looked up by name on every call, so no pointer outlives a closed or exchanged
// dataset. Callers must expect null: unbound row, no active dataset or unknown name.
TField *TVerticalGridRow::Field() const
{
    TDataSet *ds = grid_->DataSet();
    if (fieldName_.isEmpty() || !ds || !ds->Active())
        return nullptr;
    return ds->FindField(fieldName_);
}

void TVerticalGridRow::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    Changed(true);
}

// True when the row could be scrolled into view: it and all its ancestors are visible and the
// ancestors are expanded. Its own expansion doesn't matter, nor does the current scroll position.
bool TVerticalGridRow::Shown() const
{
    if (!visible_)
        return false;
    for (const TVerticalGridRow *p = parent_; p; p = p->parent_)
        if (!p->visible_ || !p->expanded_)
            return false;
    return true;
}

void TVerticalGridRow::SetExpanded(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    Changed(true);
}

void TVerticalGridRow::SetEditable(bool editable)
{
    editable_ = editable;
    Changed();
}

void TVerticalGridRow::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    Changed();
}

void TVerticalGridRow::SetGreyed(bool greyed)
{
    greyed_ = greyed;
    Changed();
}

// An editor that is already open made its button action earlier, so that action has to be switched
// along with the row's flag.
void TVerticalGridRow::SetButtonEnabled(bool enabled)
{
    buttonEnabled_ = enabled;
    if (QLineEdit *edit = grid_->delegate_->OpenEditor(this))
        for (QAction *a : edit->actions())
            a->setEnabled(enabled);
    Changed();
}

void TVerticalGridRow::SetDisplayFormat(const QString &format)
{
    displayFormat_ = format;
    Changed();
}

// The limits take effect when a spin value is typed; a value already in the field is neither
// checked nor changed.
void TVerticalGridRow::SetRange(double minValue, double maxValue)
{
    minValue_ = minValue;
    maxValue_ = maxValue;
}

void TVerticalGridRow::SetSwitchValues(const QString &checked, const QString &unchecked)
{
    valueChecked_ = checked;
    valueUnchecked_ = unchecked;
    Changed();
}

void TVerticalGridRow::SetSwitchCaptions(const QString &checked, const QString &unchecked)
{
    captionChecked_ = checked;
    captionUnchecked_ = unchecked;
    Changed();
}

// Null counts as unchecked. The comparison goes through ValueKey, so a checked value of "1"
// matches a field holding 1 or 1.0.
bool TVerticalGridRow::Checked() const
{
    const QVariant v = Value();
    return !VarIsNull(v) && ValueKey(v) == ValueKey(QVariant(valueChecked_));
}

// Values pair with items by position; an empty value list means the item texts themselves are
// stored.
void TVerticalGridRow::SetItems(const QStringList &items, const QStringList &values)
{
    items_ = items;
    values_ = values;
    Changed(true);
}

// Finds the item for the stored value. With values "1" and "2", a field holding 2.0 has the key
// "2" and gives index 1. Null and values not listed give -1, and of equal values the first counts.
int TVerticalGridRow::ItemIndex() const
{
    const QVariant v = Value();
    if (VarIsNull(v))
        return -1;
    const QString key = ValueKey(v);
    const QStringList &values = values_.isEmpty() ? items_ : values_;
    for (int i = 0; i < values.size(); ++i)
        if (ValueKey(QVariant(values[i])) == key)
            return i;
    return -1;
}

// Zero, which negative numbers are turned into, means radio items flow by their own widths.
void TVerticalGridRow::SetColumns(int columns)
{
    columns_ = std::max(0, columns);
    Changed(true);
}

TDataSource *TVerticalGridRow::ListSource() const
{
    return listLink_ ? listLink_->DataSource() : nullptr;
}

// The link is made on first use, so rows without a list carry none. The cache is dropped after the
// switch, so choices from the former source don't remain.
void TVerticalGridRow::SetListSource(TDataSource *source)
{
    if (!listLink_)
        listLink_ = std::make_unique<VerticalGridListLink>(this);
    listLink_->SetDataSource(source);
    InvalidateList();
    Changed();
}

void TVerticalGridRow::InvalidateList()
{
    listValid_ = false;
}

// Fills the cached choices on demand; the list accessors and DisplayText call it first, so they
// can be used at any time.
void TVerticalGridRow::BuildList() const
{
    if (listValid_)
        return;
    list_.clear();
    listIndex_.clear();
    // Set before the early returns, so a closed dataset or a missing field is remembered as an
    // empty list and not tried again at every paint. The list link clears the flag when the
    // dataset changes.
    listValid_ = true;
    TDataSet *ds = ListSource() ? ListSource()->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    TField *key = ds->FindField(keyField_);
    const QStringList shown = SplitNames(listFields_);
    // Of several names in listFields_ the first one is shown; with none, the key's own text
    // serves.
    TField *text = shown.isEmpty() ? key : ds->FindField(shown.first());
    if (!key || !text)
        return;
    const int n = ds->RecordCount();
    list_.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        const QVariant k = ds->ValueAt(r, key);
        list_.emplace_back(k, ds->DisplayTextAt(r, text));
        // Maps the normalized key to its position in list_, so DisplayText finds its text without
        // a scan and independent of the number type.
        listIndex_.insert(ValueKey(k), r);
    }
}

int TVerticalGridRow::ListCount() const
{
    BuildList();
    return int(list_.size());
}

// An index out of range gives null here, and an empty text in ListText, instead of failing.
QVariant TVerticalGridRow::ListKey(int index) const
{
    BuildList();
    return index >= 0 && index < int(list_.size()) ? list_[size_t(index)].first : QVariant();
}

QString TVerticalGridRow::ListText(int index) const
{
    BuildList();
    return index >= 0 && index < int(list_.size()) ? list_[size_t(index)].second : QString();
}

// An unbound row keeps its value as text in text_, with empty text standing for null. A bound row
// whose field can't be found also reads as null.
QVariant TVerticalGridRow::Value() const
{
    if (fieldName_.isEmpty())
        return text_.isEmpty() ? QVariant() : QVariant(text_);
    TField *f = Field();
    return f ? f->Value() : QVariant();
}

void TVerticalGridRow::SetText(const QString &text)
{
    text_ = text;
    Changed();
}

// The text an editor starts with, and what UserEditRow compares against to see whether anything
// was typed. It has to be in a form WriteText can read back, so the display format isn't applied.
QString TVerticalGridRow::EditText() const
{
    TField *f = Field();
    if (fieldName_.isEmpty())
        return text_;
    if (!f || f->IsNull())
        return QString();
    switch (kind_) {
    case veNumber:
    case veCurrency: {
        // A fixed number of decimals builds a pattern: 2 gives "0.00" and 0 gives "0". A negative
        // setting means the number is written with as many digits as it needs.
        const double v = f->AsFloat();
        if (decimals_ >= 0)
            return FormatFloat(decimals_ > 0 ? QStringLiteral("0.") + QString(decimals_, QLatin1Char('0'))
                                             : QStringLiteral("0"),
                               v);
        return FloatToStr(v);
    }
    // Spins work on whole numbers; a fraction in the field is rounded with halves away from zero,
    // so 2.5 shows as 3.
    case veSpin: return QString::number(qint64(std::llround(f->AsFloat())));
    case veDate: return DateToStr(f->AsDateTime());
    case veTime: return f->AsDateTime().time().toString(QStringLiteral("hh:mm"));
    default: return f->AsString();
    }
}

// Builds the text for reading according to the row's kind: switches show a caption, lists show the
// item behind the value, numbers use the row's format if set and otherwise the field's own.
QString TVerticalGridRow::DisplayText() const
{
    QString text;
    switch (kind_) {
    case veCategory: break;
    case veSwitch: text = Checked() ? captionChecked_ : captionUnchecked_; break;
    case veRadio:
    case veDropDown: {
        const int i = ItemIndex();
        text = i >= 0 ? items_.value(i) : QString();
        break;
    }
    case veLookupCombo: {
        BuildList();
        const QVariant v = Value();
        // The index yields a position in list_. A null value or a key missing from the list shows
        // as empty rather than as the raw key.
        const auto it = listIndex_.constFind(ValueKey(v));
        text = VarIsNull(v) || it == listIndex_.constEnd() ? QString() : list_[size_t(*it)].second;
        break;
    }
    case veNumber:
    case veCurrency: {
        TField *f = Field();
        if (f && !f->IsNull() && !displayFormat_.isEmpty())
            text = FormatFloat(displayFormat_, f->AsFloat());
        else if (f)
            text = f->DisplayText();
        else
            text = text_;
        break;
    }
    case veTime: text = EditText(); break;
    default: {
        TField *f = Field();
        text = fieldName_.isEmpty() ? text_ : (f ? f->DisplayText() : QString());
        if (kind_ == veDate && f && !f->IsNull())
            text = DateToStr(f->AsDateTime());
        break;
    }
    }
    // Runs last for all kinds, so the handler sees the finished text and can replace it through
    // the reference. It is called on each paint and must be quick.
    if (OnGetDisplayText)
        OnGetDisplayText(const_cast<TVerticalGridRow *>(this), text);
    return text;
}

// ---- the grid ---------------------------------------------------------------------------------------

TcxDBVerticalGrid::TcxDBVerticalGrid(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent, true), link_(std::make_unique<VerticalGridLink>(this))
{
    color_ = clWindow;
    setFrameStyle(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    view_ = new QTreeView(this);
    model_ = new VerticalGridModel(this);
    // The model has to be set before the selection signals are connected below, because setModel
    // gives the view a new selection model.
    view_->setModel(model_);
    delegate_ = new VerticalGridDelegate(this, view_);
    view_->setItemDelegate(delegate_);
    view_->setHeaderHidden(true);
    view_->setUniformRowHeights(false);
    view_->setIndentation(14);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as a value cell becomes current, so moving through
    // the rows is enough to start typing.
    view_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::EditKeyPressed);
    view_->setAllColumnsShowFocus(false);
    view_->setExpandsOnDoubleClick(true);
    view_->header()->setStretchLastSection(true);
    view_->header()->setMinimumSectionSize(40);
    view_->setColumnWidth(0, headerWidth_);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(view_);
    setFocusProxy(view_);
    resize(420, 300);

    // The user's expanding and collapsing is copied into the row flags, since Relayout later
    // applies those flags to the view and would undo it otherwise.
    QObject::connect(view_, &QTreeView::expanded, view_, [this](const QModelIndex &index) {
        if (TVerticalGridRow *row = VerticalGridModel::RowOf(index); row && !syncing_)
            row->expanded_ = true;
    });
    QObject::connect(view_, &QTreeView::collapsed, view_, [this](const QModelIndex &index) {
        if (TVerticalGridRow *row = VerticalGridModel::RowOf(index); row && !syncing_)
            row->expanded_ = false;
    });
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                     [this](const QModelIndex &current, const QModelIndex &) {
                         if (syncing_)
                             return;
                         TVerticalGridRow *row = VerticalGridModel::RowOf(current);
                         SetFocusedFromView(row);
                         // A click on a caption edits the row's value.
                         if (row && !row->IsCategory() && current.column() == 0)
                             QTimer::singleShot(0, view_, [this, row] {
                                 // The move to the value cell is delayed until the current change
                                 // is finished, so the focus is checked again: another row may
                                 // have taken it meanwhile.
                                 if (focused_ == row)
                                     view_->setCurrentIndex(model_->IndexOf(row, 1));
                             });
                     });
    // When the user drags the divider the captions wrap differently, so the new width is stored
    // and the row heights are asked for again.
    QObject::connect(view_->header(), &QHeaderView::sectionResized, view_, [this](int section, int, int size) {
        if (section == 0 && !syncing_ && size > 0) {
            headerWidth_ = size;
            model_->Relayout();
        }
    });
}

// All links are cut before the members are destroyed, so no dataset event can reach a
// half-destroyed grid.
TcxDBVerticalGrid::~TcxDBVerticalGrid()
{
    link_->SetDataSource(nullptr);
    for (auto &row : rows_)
        if (row->listLink_)
            row->listLink_->SetDataSource(nullptr);
}

TDataSource *TcxDBVerticalGrid::DataSource() const
{
    return link_->DataSource();
}

void TcxDBVerticalGrid::SetDataSource(TDataSource *source)
{
    link_->SetDataSource(source);
    DataChanged();
}

TDataSet *TcxDBVerticalGrid::DataSet() const
{
    return link_->DataSet();
}

TVerticalGridRow *TcxDBVerticalGrid::AddCategory(const QString &caption, TVerticalGridRow *parent)
{
    return AddRow(QString(), caption, veCategory, parent);
}

TVerticalGridRow *TcxDBVerticalGrid::AddRow(const QString &fieldName, const QString &caption,
                                            TVerticalRowEditor kind, TVerticalGridRow *parent)
{
    auto row = std::make_unique<TVerticalGridRow>(this, parent, kind);
    row->fieldName_ = fieldName;
    row->caption_ = caption;
    TVerticalGridRow *r = row.get();
    // rows_ owns the rows; order_, top_ and the children lists hold plain pointers to them.
    rows_.push_back(std::move(row));
    // The place in screen order is taken before the row joins its parent's children.
    if (parent) {
        const TVerticalGridRow *last = parent;
        // Follows the last child down to the deepest last descendant, so the new row lands below
        // the parent's whole subtree. If P has child A and A has child B, a new child of P is
        // inserted after B.
        while (!last->children_.empty())
            last = last->children_.back();
        const auto it = std::find(order_.begin(), order_.end(), last);
        order_.insert(it == order_.end() ? order_.end() : it + 1, r);
        parent->children_.push_back(r);
    } else {
        order_.push_back(r);
        top_.push_back(r);
    }
    // The order matters: the reset makes the view forget its settings, and Relayout then applies
    // spans, visibility and expansion from the rows.
    model_->Reset();
    Relayout();
    return r;
}

// Counts in screen order, with hidden rows included; an index out of range gives null.
TVerticalGridRow *TcxDBVerticalGrid::Rows(int index) const
{
    return index >= 0 && index < int(order_.size()) ? order_[size_t(index)] : nullptr;
}

// Case doesn't matter and the first match in screen order wins. An empty name finds nothing,
// although unnamed rows may exist.
TVerticalGridRow *TcxDBVerticalGrid::RowByName(const QString &name) const
{
    for (TVerticalGridRow *r : order_)
        if (!name.isEmpty() && r->name_.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

TVerticalGridRow *TcxDBVerticalGrid::RowByFieldName(const QString &fieldName) const
{
    for (TVerticalGridRow *r : order_)
        if (!fieldName.isEmpty() && r->fieldName_.compare(fieldName, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// Captions, unlike names, must match exactly, case included.
TVerticalGridRow *TcxDBVerticalGrid::RowByCaption(const QString &caption) const
{
    for (TVerticalGridRow *r : order_)
        if (r->caption_ == caption)
            return r;
    return nullptr;
}

void TcxDBVerticalGrid::Relayout()
{
    // Qt's view follows the rows' own flags: spans, hidden rows and expansion.
    syncing_ = true;
    for (TVerticalGridRow *r : order_) {
        const QModelIndex index = model_->IndexOf(r);
        if (!index.isValid())
            continue;
        view_->setFirstColumnSpanned(index.row(), index.parent(), r->IsCategory());
        // The row's own flag is enough here, since the view hides the descendants of a hidden or
        // collapsed row by itself.
        view_->setRowHidden(index.row(), index.parent(), !r->visible_);
        if (!r->children_.empty())
            view_->setExpanded(index, r->expanded_);
    }
    syncing_ = false;
    model_->Relayout();
}

void TcxDBVerticalGrid::RowChanged(TVerticalGridRow *row, bool layout)
{
    if (layout) {
        Relayout();
        return;
    }
    model_->RowChanged(row);
}

void TcxDBVerticalGrid::DataChanged()
{
    // A value changed by code: an open editor the user has not typed in shows it.
    if (QLineEdit *edit = delegate_->OpenEditor(); edit && !edit->isModified()) {
        TVerticalGridRow *row = delegate_->OpenEditorRow();
        // A text that was refused earlier is still waiting to be corrected and must not be
        // overwritten by the field's value.
        if (row && !row->hasPendingText_) {
            edit->setText(row->EditText());
            edit->setModified(false);
        }
    }
    model_->AllChanged();
    view_->viewport()->update();
}

void TcxDBVerticalGrid::FullExpand()
{
    // Just the rows with children are touched, all flags are set first and one Relayout applies
    // them together; calling SetExpanded for each would arrange the view every time.
    for (TVerticalGridRow *r : order_)
        if (!r->children_.empty())
            r->expanded_ = true;
    Relayout();
}

void TcxDBVerticalGrid::FullCollapse()
{
    for (TVerticalGridRow *r : order_)
        if (!r->children_.empty())
            r->expanded_ = false;
    Relayout();
}

void TcxDBVerticalGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    view_->viewport()->update();
}

void TcxDBVerticalGrid::SetRowHeaderWidth(int width)
{
    headerWidth_ = std::max(40, width);
    // The resize signal this causes is ignored, because the width is already stored and the layout
    // is refreshed below.
    syncing_ = true;
    view_->setColumnWidth(0, headerWidth_);
    syncing_ = false;
    model_->Relayout();
}

// The single rule for changing a value, used by painting, editors and the write methods. The row
// must be shown, so a value under a collapsed parent can't be changed either.
bool TcxDBVerticalGrid::CanChange(const TVerticalGridRow *row, bool forTyping) const
{
    (void)forTyping;
    if (!row || row->IsCategory() || !row->Shown() || !row->editable_ || row->readOnly_ || readOnly_)
        return false;
    // An unbound row depends on the flags above alone, having no dataset to ask.
    if (row->fieldName_.isEmpty())
        return true;
    TDataSet *ds = DataSet();
    TField *f = row->Field();
    // The record must be in edit or insert state already, or the data source must allow starting
    // an edit automatically.
    return ds && f && !f->ReadOnly() && ds->CanModify() &&
           (ds->State() == dsEdit || ds->State() == dsInsert || (DataSource() && DataSource()->AutoEdit()));
}

void TcxDBVerticalGrid::SetFocusedFromView(TVerticalGridRow *row)
{
    focused_ = row;
}

void TcxDBVerticalGrid::FocusRow(TVerticalGridRow *row)
{
    if (!row)
        return;
    // Ancestors are expanded so the row can be seen, but hidden ones stay hidden: visibility is
    // left to whoever set it.
    for (TVerticalGridRow *p = row->parent_; p; p = p->parent_)
        p->expanded_ = true;
    Relayout();
    focused_ = row;
    // focused_ is set directly, so the handler for the current cell is held off; for a category
    // the current cell is the caption, for other rows the value.
    syncing_ = true;
    const QModelIndex index = model_->IndexOf(row, row->IsCategory() ? 0 : 1);
    view_->setCurrentIndex(index);
    syncing_ = false;
    view_->scrollTo(index);
    if (CanFocus())
        SetFocus();
}

// Hands an open editor's text to its row without closing the editor. Returns true if the text was
// stored or there was nothing to store, false if it was refused.
bool TcxDBVerticalGrid::PostEditValue()
{
    QLineEdit *edit = delegate_->OpenEditor();
    TVerticalGridRow *row = delegate_->OpenEditorRow();
    if (!edit || !row || !edit->isModified())
        return true;
    const QModelIndex index = model_->IndexOf(row, 1);
    delegate_->setModelData(edit, model_, index);
    // The delegate clears the modified flag on success alone, so a flag still set means a refusal.
    return !edit->isModified();
}

// Covers caption and value in the grid's own coordinates. It is empty for a null or unshown row
// and for one scrolled out of view; a row partly in view gives its full rectangle.
QRect TcxDBVerticalGrid::RowRect(const TVerticalGridRow *row) const
{
    const QModelIndex a = model_->IndexOf(row, 0);
    if (!a.isValid() || !row->Shown())
        return QRect();
    QRect r = view_->visualRect(a);
    // A category spans both columns, so its first cell already covers the whole row.
    if (!row->IsCategory())
        r = r.united(view_->visualRect(model_->IndexOf(row, 1)));
    if (r.isEmpty() || !view_->viewport()->rect().intersects(r))
        return QRect();
    return QRect(view_->viewport()->mapTo(static_cast<const QWidget *>(this), r.topLeft()), r.size());
}

QRect TcxDBVerticalGrid::ValueRect(const TVerticalGridRow *row) const
{
    if (!row || row->IsCategory() || !row->Shown())
        return QRect();
    const QRect r = view_->visualRect(model_->IndexOf(row, 1));
    if (r.isEmpty() || !view_->viewport()->rect().intersects(r))
        return QRect();
    return QRect(view_->viewport()->mapTo(static_cast<const QWidget *>(this), r.topLeft()), r.size());
}

QString TcxDBVerticalGrid::ShownValueText(const TVerticalGridRow *row) const
{
    if (!row || row->IsCategory() || !row->Shown())
        return QString();
    // Cut to the viewport, so a value that is partly outside is fitted to the width that can be
    // seen.
    const QRect r = view_->visualRect(model_->IndexOf(row, 1)).intersected(view_->viewport()->rect());
    if (r.isEmpty())
        return QString();
    return ShownValueText(row, view_->fontMetrics(), r.width());
}

QString TcxDBVerticalGrid::ShownValueText(const TVerticalGridRow *row, const QFontMetrics &metrics,
                                          int cellWidth) const
{
    if (!row || row->IsCategory() || row->kind_ == veSwitch || row->kind_ == veRadio)
        return QString();
    const QString text = row->DisplayText();
    // Takes off the margin the style leaves on both sides of the text. With a focus margin of 2, a
    // cell 200 wide has 200 - 2 * 3 = 194 left, and 170 with a button.
    int room = cellWidth - 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
    if (row->kind_ == veButton)
        room -= std::min(24, cellWidth / 3);
    // Numbers, dates and times are reported to FitText as figures, by the row's kind or by the
    // type of its field, so that a plain text row on such a field is treated alike.
    const bool figure = row->kind_ == veNumber || row->kind_ == veCurrency || row->kind_ == veSpin ||
                        row->kind_ == veDate || row->kind_ == veTime || IsFigureField(row->Field());
    return FitText(text, metrics, room, figure);
}

// Stores a chosen value as it is, without OnValidate or parsing. Returns false if the row can't
// change or the dataset refuses to edit.
bool TcxDBVerticalGrid::WriteValue(TVerticalGridRow *row, const QVariant &value)
{
    if (!CanChange(row, false))
        return false;
    if (!row->fieldName_.isEmpty()) {
        TField *f = row->Field();
        if (!link_->Edit())
            return false;
        // Strings go in through SetAsString, which leaves the conversion to the field: a switch
        // value "1" can then be stored in a numeric field.
        if (VarIsNull(value))
            f->Clear();
        else if (value.typeId() == QMetaType::QString)
            f->SetAsString(value.toString());
        else
            f->SetValue(value);
    } else {
        row->text_ = VarToStr(value);
    }
    // A choice replaces any refused text still waiting on the row.
    row->hasPendingText_ = false;
    model_->RowChanged(row);
    if (row->OnEditValueChanged)
        row->OnEditValueChanged(row);
    return true;
}

// Checks, converts and stores typed text. A refusal shows up either as false or as an exception
// from a conversion or handler; in both cases the pending text stays for the editor to show again.
bool TcxDBVerticalGrid::WriteText(TVerticalGridRow *row, const QString &typed)
{
    if (!CanChange(row, true))
        return false;
    // Typing edits the record (as a bound editor does), so the row's handlers may write to it.
    if (!row->fieldName_.isEmpty() && !link_->Edit())
        return false;
    // Kept until written, so that a refused value comes back in the editor.
    row->pendingText_ = typed;
    row->hasPendingText_ = true;
    // The handler works on a copy and may change it; the change is what gets converted, while the
    // pending text stays as typed.
    QString text = typed;
    if (row->OnValidate) {
        bool error = false;
        QString errorText;
        row->OnValidate(row, text, error, errorText);   // an EAbort refuses silently
        if (error) {
            if (!errorText.isEmpty())
                MessageDlg(errorText, mtError, mbOK);
            return false;
        }
    }
    // Stays null when the text is empty or an untouched mask, and a null value clears the field
    // below.
    QVariant value;
    const QString trimmed = text.trimmed();
    switch (row->kind_) {
    case veSpin: {
        if (!trimmed.isEmpty()) {
            bool ok = false;
            qint64 n = trimmed.toLongLong(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(trimmed));
            // The range applies in full when the maximum exceeds the minimum: with 1 to 10, typing
            // 15 stores 10. Otherwise the minimum alone counts, so with both at 0 a typed -3
            // becomes 0 and 500 is kept.
            if (row->maxValue_ > row->minValue_)
                n = std::clamp<qint64>(n, qint64(row->minValue_), qint64(row->maxValue_));
            else if (n < qint64(row->minValue_))
                n = qint64(row->minValue_);
            value = n;
        }
        break;
    }
    case veNumber:
    case veCurrency:
        if (!trimmed.isEmpty())
            value = StrToFloat(WithoutGrouping(trimmed));   // EConvertError for a text that is no number
        break;
    case veDate:
        // A date is stored as midnight of its day.
        if (!TEditMask(ShortDateEditMask()).StoredValue(trimmed).trimmed().isEmpty())
            value = QDateTime(StrToDate(trimmed), QTime(0, 0));
        break;
    case veTime:
        if (!TEditMask(kTimeMask).StoredValue(trimmed).trimmed().isEmpty()) {
            const QTime t = ParseTime(trimmed);
            TField *f = row->Field();
            // A time keeps the day the value had (the bare time's day otherwise).
            const QDate day = f && !f->IsNull() ? f->AsDateTime().date() : QDate(1899, 12, 30);
            value = QDateTime(day, t);
        }
        break;
    default:
        if (!text.isEmpty())
            value = text;
        break;
    }
    if (!row->fieldName_.isEmpty()) {
        TField *f = row->Field();
        // Text and button rows leave the conversion to the field; the other kinds hand over a
        // value already converted above.
        if (VarIsNull(value))
            f->Clear();
        else if (row->kind_ == veText || row->kind_ == veButton)
            f->SetAsString(value.toString());
        else
            f->SetValue(value);
    } else {
        row->text_ = VarToStr(value);
    }
    // Cleared before the handler runs, so a refresh it causes shows the stored value and not the
    // typed text.
    row->hasPendingText_ = false;
    row->pendingText_.clear();
    model_->RowChanged(row);
    if (row->OnEditValueChanged)
        row->OnEditValueChanged(row);
    return true;
}

// The User... methods carry out a user's action, going through the application's dispatch and the
// same permission checks as the widgets, so code can call them as well.
void TcxDBVerticalGrid::UserClickRow(TVerticalGridRow *row)
{
    if (!row || !row->Shown())
        return;
    TApplication::Dispatch(this, [this, row] {
        // Leaving an edited row hands its text over first; a refused one keeps the focus.
        if (delegate_->OpenEditorRow() && delegate_->OpenEditorRow() != row && !PostEditValue())
            return;
        // syncing_ keeps the selection handler from treating this as another click. A category has
        // no value cell, so its caption becomes current and its expansion flips.
        focused_ = row;
        syncing_ = true;
        view_->setCurrentIndex(model_->IndexOf(row, row->IsCategory() ? 0 : 1));
        syncing_ = false;
        if (row->IsCategory())
            UserToggleExpanded(row);
    });
}

void TcxDBVerticalGrid::UserToggle(TVerticalGridRow *row)
{
    if (!row || row->kind_ != veSwitch)
        return;
    TApplication::Dispatch(this, [this, row] {
        focused_ = row;
        if (!CanChange(row, false))
            return;
        // Anything other than the checked value, null included, turns into the checked value; a
        // checked one gets the unchecked value.
        WriteValue(row, row->Checked() ? row->valueUnchecked_ : row->valueChecked_);
    });
}

void TcxDBVerticalGrid::UserSelectItem(TVerticalGridRow *row, int index)
{
    if (!row)
        return;
    TApplication::Dispatch(this, [this, row, index] {
        focused_ = row;
        if (!CanChange(row, false))
            return;
        if (row->kind_ == veRadio || row->kind_ == veDropDown) {
            const QStringList &values = row->values_.isEmpty() ? row->items_ : row->values_;
            // Choosing the item that is already set does nothing, so the record isn't put into
            // edit mode and no handler runs.
            if (index < 0 || index >= values.size() || index == row->ItemIndex())
                return;
            WriteValue(row, values[index]);
        } else if (row->kind_ == veLookupCombo) {
            if (index < 0 || index >= row->ListCount())
                return;
            const QVariant key = row->ListKey(index);
            // The same rule for lookups, compared by normalized key so that 5 and 5.0 count as the
            // same choice.
            if (ValueKey(key) == ValueKey(row->Value()))
                return;
            WriteValue(row, key);
        }
    });
}

// Does what typing a text into the row and leaving it would do, without needing an open editor.
// Returns true if the text was stored or equals the current one.
bool TcxDBVerticalGrid::UserEditRow(TVerticalGridRow *row, const QString &text)
{
    bool written = false;
    if (!row || !TypedKind(row->kind_))
        return false;
    TApplication::Dispatch(this, [this, row, &text, &written] {
        focused_ = row;
        if (!CanChange(row, true))
            return;
        // After a refusal the comparison is made with the refused text, and sending it again still
        // goes on to WriteText, because it has yet to pass the checks.
        const QString current = row->hasPendingText_ ? row->pendingText_ : row->EditText();
        if (text == current && !row->hasPendingText_) {
            written = true;   // nothing typed: nothing to check
            return;
        }
        // A refused text leaves a record that nothing changed as it was (browsing).
        TDataSet *ds = DataSet();
        const bool wasBrowsing = !row->fieldName_.isEmpty() && ds && ds->State() == dsBrowse;
        // Cancels just the edit that was started here: the record was browsing before and nothing
        // in it has changed. Changes made by a handler or by an earlier edit are kept.
        auto restore = [&] {
            if (wasBrowsing && ds->State() == dsEdit && !ds->Modified())
                ds->Cancel();
        };
        // A conversion error must also bring the record back to browsing, so it is caught for that
        // and then passed on unchanged.
        try {
            if (!row->fieldName_.isEmpty() && !link_->Edit())
                return;
            if (text != current && row->OnChange)
                row->OnChange(row, text);
            written = WriteText(row, text);
        } catch (...) {
            restore();
            throw;
        }
        if (!written)
            restore();
    });
    return written;
}

// The row's read-only flag and the field's state are not asked, since a button may serve to look
// something up; a read-only grid does stop it.
void TcxDBVerticalGrid::UserClickButton(TVerticalGridRow *row)
{
    if (!row || row->kind_ != veButton)
        return;
    TApplication::Dispatch(this, [this, row] {
        focused_ = row;
        if (!row->Shown() || !row->editable_ || !row->buttonEnabled_ || readOnly_)
            return;
        if (row->OnButtonClick)
            row->OnButtonClick(row);
        // The editor shows what the button wrote.
        if (QLineEdit *edit = delegate_->OpenEditor(row)) {
            // Text typed or refused before the click gives way to the row's value, and the cleared
            // flag keeps the old text from being written when the editor closes.
            row->hasPendingText_ = false;
            edit->setText(row->EditText());
            edit->setModified(false);
        }
    });
}

// Goes through SetExpanded so that the view follows; rows without children have nothing to flip.
void TcxDBVerticalGrid::UserToggleExpanded(TVerticalGridRow *row)
{
    if (!row || row->children_.empty())
        return;
    row->SetExpanded(!row->expanded_);
}

// The inherited handling goes first and may use the key up by setting it to zero. Keys handled
// here are zeroed too, so nothing else acts on them.
void TcxDBVerticalGrid::KeyDown(int &Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (!Key || !focused_)
        return;
    // F3 presses the focused row's button.
    if (Key == VK_F3 && focused_->kind_ == veButton) {
        UserClickButton(focused_);
        Key = 0;
    } else if (Key == VK_SPACE && focused_->kind_ == veSwitch && !Shift) {
        // Reached by the space bar without modifier keys, so combinations such as Ctrl+Space
        // remain free for other uses.
        UserToggle(focused_);
        Key = 0;
    }
}
