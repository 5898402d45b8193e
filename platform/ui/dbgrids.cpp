/*
 * Shows a dataset as a grid with sorting, filters, groups, bands, detail rows, footers and cell
 * editors. Dataset events arrive through GridLink and end in RebuildView, which picks and orders
 * the records, lays them out as view lines and resets one GridModel shared by three table views:
 * left band, scrolling middle, right band. User actions go the other way through the User...
 * methods, which move the dataset, then edit or reshape. The syncing_ flag stops the views'
 * signals while code moves them, and updateCount_ delays rebuilding. Records, view lines and
 * columns have separate numberings, converted by ViewRowOf, ViewRowRecord, ViewColumnOf and
 * ColumnIndexOfView.
 */
#include "dbgrids.h"

#include "application.h"
#include "dialogs.h"
#include "forms.h"
#include "textfit.h"

#include <core/editmask.h>
#include <core/formatting.h>
#include <core/variant.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <cmath>

namespace {

// A null field counts as not numeric, so callers can pass the result of a lookup without testing
// it.
bool IsNumeric(const TField *f)
{
    if (!f)
        return false;
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftCurrency: return true;
    default: return false;
    }
}

Qt::Alignment QtAlign(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

bool Matches(const QString &values, const QString &text)
{
    // With "S;s" both "S" and "s" match; the comparison ignores case, and a single value without
    // ";" is a list of one.
    for (const QString &v : values.split(QLatin1Char(';')))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsNumberVariant(const QVariant &v)
{
    // The numeric types a dataset value may arrive in; two such values compare as doubles even
    // when their types differ, for example Int with Double.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Order of two cell values: nulls first, numbers and dates by value, texts case-insensitively.
int CompareValues(const QVariant &a, const QVariant &b)
{
    const bool an = VarIsNull(a), bn = VarIsNull(b);
    // Two nulls are equal and a null comes before any value, which keeps the order consistent for
    // sorting.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsNumberVariant(a) && IsNumberVariant(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Mixed types end here too and compare by their text, so a number against a word is ordered as
    // text.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// A value as a text that equal keys share (10 and 10.0 alike).
QString KeyText(const QVariant &v)
{
    // Null gets a control character as its mark, so its key differs from that of an empty text.
    if (VarIsNull(v))
        return QStringLiteral("\x01");
    // Several key fields become one text: values 3 and null give "3", the 0x1f separator and the
    // null mark. The separator keeps ("1","23") apart from ("12","3").
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &p : v.toList())
            parts << KeyText(p);
        return parts.join(QChar(0x1f));
    }
    // Seventeen significant digits are enough to tell any two doubles apart; Int 10 and Double
    // 10.0 both give "10".
    if (IsNumberVariant(v))
        return QString::number(v.toDouble(), 'g', 17);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return v.toString();
}

// SQL-style LIKE: '%' any text, '_' one character, case-insensitive.
bool LikeMatch(const QString &text, const QString &pattern)
{
    QString rx;
    // Everything but the two wildcards is escaped, so a dot in the pattern means a dot. "A_c%"
    // becomes "A.c.*", which accepts "abcde" but not "ac".
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchored at both ends: a pattern without wildcards must equal the whole text. Line breaks
    // inside a text count as ordinary characters.
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

QStringList SplitNames(const QString &names)
{
    QStringList out;
    // Blank pieces are dropped, so "ID; ;Code;" gives two names, both trimmed.
    for (const QString &n : names.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

// Pixels between the left edge of the scrolling pane and the first detail column.
constexpr int kDetailIndent = 24;

// A cell's text in the column's letter case.
QString CellTextInCase(TEditCharCase charCase, const QString &text)
{
    switch (charCase) {
    case ecUpperCase: return text.toUpper();
    case ecLowerCase: return text.toLower();
    default: return text;
    }
}

}  // namespace

// ---- the link to the data source ------------------------------------------------------------

class GridLink : public TDataLink {
public:
    // Forwards dataset events to the grid. Events that may change or reorder values also drop the
    // grid's key index, which maps record keys to row numbers; a mere scroll only moves the
    // current cell.
    explicit GridLink(TCustomDBGrid *grid) : grid_(grid) {}

protected:
    void ActiveChanged() override
    {
        grid_->keyIndexValid_ = false;
        grid_->FieldsMayHaveChanged();
    }
    void DataSetChanged() override
    {
        grid_->keyIndexValid_ = false;
        grid_->DataChanged();
    }
    void RecordChanged(TField *) override
    {
        grid_->keyIndexValid_ = false;
        grid_->DataChanged();
    }
    void DataSetScrolled(int) override { grid_->SyncFromDataSet(); }
    // The set of fields may differ now, so default columns are built again and measured widths are
    // forgotten.
    void LayoutChanged() override { grid_->FieldsMayHaveChanged(); }
    void StateChanged() override {}

private:
    TCustomDBGrid *grid_;
};

// ---- the Qt model ---------------------------------------------------------------------------

// Rows of the model are the view's lines; columns are the shown columns in view order.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TCustomDBGrid *grid) : grid_(grid) {}

    void Reset()
    {
        beginResetModel();
        // Takes a copy of the shown columns. Between resets Qt keeps the column numbers it was
        // told, so the list may change only inside the begin/end pair.
        visible_ = grid_->ShownColumns();
        endResetModel();
    }

    TColumn *ColumnAt(int viewColumn) const
    {
        // Null for a column number out of range, which callers must test; Qt may pass an invalid
        // index.
        return viewColumn >= 0 && viewColumn < int(visible_.size()) ? visible_[size_t(viewColumn)]
                                                                     : nullptr;
    }
    int ViewColumnOf(const TColumn *c) const
    {
        for (size_t i = 0; i < visible_.size(); ++i)
            if (visible_[i] == c)
                return int(i);
        return -1;
    }
    const std::vector<TColumn *> &Columns() const { return visible_; }

    int rowCount(const QModelIndex &parent) const override
    {
        // A table has no child rows, so a valid parent answers zero as Qt's model rules ask.
        return parent.isValid() ? 0 : grid_->ViewRowCount();
    }
    // A dataset that reads its rows a page at a time gets its next page when the view scrolls
    // to the end of the rows it has.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        TDataSet *ds = grid_->DataSet();
        return !parent.isValid() && ds && ds->Active() && ds->CanFetchMore();
    }
    void fetchMore(const QModelIndex &parent) override
    {
        TDataSet *ds = grid_->DataSet();
        if (parent.isValid() || !ds || !ds->Active())
            return;
        // Qt calls this from inside its own scrolling code, which exceptions must not cross;
        // errors go to the application's handler instead.
        try {
            ds->FetchMore();
        } catch (...) {
            if (Application)
                Application->HandleException(nullptr, std::current_exception());
        }
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(visible_.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        TColumn *c = ColumnAt(index.column());
        if (!c)
            return QVariant();
        const TGridRowKind kind = grid_->ViewRowKind(index.row());
        // Lines made by the view have no record behind them. They answer only for text, alignment,
        // background and font, and leave this branch before any dataset row is read.
        if (kind != rkData) {
            switch (role) {
            case Qt::DisplayRole:
                return grid_->ViewCellText(index.row(), c);
            case Qt::TextAlignmentRole:
                return kind == rkGroupFooter ? int(QtAlign(c->Alignment()))
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
            case Qt::BackgroundRole:
                return kind == rkGroup || kind == rkGroupFooter || kind == rkDetailHeader ||
                               kind == rkDetailFooter
                           ? QVariant(grid_->View()->palette().color(QPalette::Button))
                           : QVariant();
            case Qt::FontRole:
                if (kind == rkGroup) {
                    QFont f = grid_->View()->font();
                    f.setBold(true);
                    return f;
                }
                return QVariant();
            default:
                return QVariant();
            }
        }
        const int row = grid_->ViewRowRecord(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // A check box column gives no text, since the state comes from CheckStateRole; a text
            // would be drawn beside the box.
            return c->CheckBox() ? QVariant() : QVariant(c->DisplayText(row));
        case Qt::EditRole: {
            TField *f = c->Field();
            TDataSet *ds = grid_->DataSet();
            // The raw value as text, without the column's display format. The delegate reads the
            // dataset itself when it fills an editor.
            return f && ds ? QVariant(VarToStr(ds->ValueAt(row, f))) : QVariant();
        }
        case Qt::CheckStateRole:
            if (!c->CheckBox())
                return QVariant();
            return c->IsChecked(row) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return int(QtAlign(c->Alignment()));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            // The column's colour and the link colour are only the starting style; OnGetCellStyle
            // may replace either. The handler runs separately for background, foreground and font,
            // so it should give the same answer each time.
            TCellStyle style;
            style.Color = c->Color();
            if (c->Hyperlink())
                style.FontColor = clBlue;
            if (grid_->OnGetCellStyle)
                grid_->OnGetCellStyle(grid_, row, c, style);
            if (role == Qt::BackgroundRole) {
                // The mark of the current row in an unfocused grid goes before any colour of the
                // cell, so the row is shown in one colour throughout.
                if (grid_->LineShowsInactive(index.row()))
                    return grid_->InactiveSelectionColor();
                // clDefault becomes an empty value, which lets the view use its palette.
                return style.Color == clDefault ? QVariant() : QVariant(ToQColor(style.Color));
            }
            if (role == Qt::ForegroundRole)
                return style.FontColor == clDefault ? QVariant() : QVariant(ToQColor(style.FontColor));
            // An empty font keeps the view's own; a copy is made only for bold or underlined
            // cells.
            if (!style.Bold && !c->Hyperlink())
                return QVariant();
            QFont f = grid_->View()->font();
            f.setBold(style.Bold);
            f.setUnderline(c->Hyperlink());
            return f;
        }
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QVariant();
        TColumn *c = ColumnAt(section);
        if (!c)
            return QVariant();
        if (role == Qt::DisplayRole) {
            // A carriage return in a caption starts its second line.
            QString caption = c->Caption();
            // The pair "\r\n" is replaced first, otherwise its "\r" would add a second line break.
            caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // The arrow shows only when the grid sorts itself. MeasureColumn leaves room for it
            // beside the caption.
            if (grid_->SortInView() && c->SortOrder() != soNone)
                caption += c->SortOrder() == soAscending ? QStringLiteral(" \u25b2")
                                                         : QStringLiteral(" \u25bc");
            return caption;
        }
        if (role == Qt::TextAlignmentRole)
            return int(QtAlign(c->TitleAlignment()));
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->ViewRowKind(index.row()) != rkData)
            return f;
        TColumn *c = ColumnAt(index.column());
        // A check box column is checkable but not editable, so a double click does not open a text
        // editor over the box.
        if (c && Editable(c)) {
            if (c->CheckBox())
                f |= Qt::ItemIsUserCheckable;
            else
                f |= Qt::ItemIsEditable;
        }
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        TColumn *c = ColumnAt(index.column());
        const int row = grid_->ViewRowRecord(index.row());
        // Edits on group, detail and new-item lines are refused: a detail line reports its
        // master's record, so the row number alone would not stop them.
        if (!c || row < 0 || grid_->ViewRowKind(index.row()) != rkData)
            return false;
        // The grid's methods take the position among its columns, not the view's column number,
        // which changes as columns are moved or hidden.
        const int columnIndex = c->Index();
        if (role == Qt::CheckStateRole && c->CheckBox()) {
            grid_->UserToggleCheck(row, columnIndex);
            return true;
        }
        if (role == Qt::EditRole) {
            if (!grid_->UserEditCellChecked(row, columnIndex, value.toString())) {
                // A refused value: the cell keeps the focus and its editor.
                QTableView *view = grid_->ViewOfColumn(c);
                // The index is kept in persistent form, because the write may have rebuilt the
                // view. If the model was reset meanwhile it is no longer valid and the editor is
                // not reopened. The zero timer lets Qt finish closing the old editor first.
                const QPersistentModelIndex again(index);
                QTimer::singleShot(0, view, [view, again] {
                    if (again.isValid()) {
                        view->setCurrentIndex(again);
                        view->edit(again);
                    }
                });
                return false;
            }
            return true;
        }
        return false;
    }

    bool Editable(TColumn *c) const
    {
        TDataSet *ds = grid_->DataSet();
        TField *f = c->Field();
        // Grid, options, column, field and dataset must all agree. UserToggleCheck and
        // UserEditCellChecked ask again, so calls that do not come through Qt keep the same rule.
        return !grid_->ReadOnly() && (grid_->Options() & dgEditing) && !c->ReadOnly() && f &&
               !f->ReadOnly() && ds && ds->CanModify();
    }

    void RowChanged(int row)
    {
        // A record hidden by a filter or a collapsed group has line -1, and there is nothing to
        // repaint for it.
        const int line = grid_->ViewRowOf(row);
        if (line >= 0 && line < rowCount(QModelIndex()) && !visible_.empty())
            emit dataChanged(index(line, 0), index(line, int(visible_.size()) - 1));
    }

private:
    TCustomDBGrid *grid_;
    std::vector<TColumn *> visible_;
};

// ---- painting of the view's own lines and the cell editors ----------------------------------

// Turns what is typed into a cell's editor to the column's case as it is typed.
class CaseValidator : public QValidator {
public:
    CaseValidator(TEditCharCase charCase, QObject *parent) : QValidator(parent), charCase_(charCase) {}
    State validate(QString &input, int &) const override
    {
        // Changes the input in place and accepts it whatever it is. Only the letter case is
        // touched, so the cursor position Qt passes along stays right.
        input = CellTextInCase(charCase_, input);
        return Acceptable;
    }

private:
    TEditCharCase charCase_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(TCustomDBGrid *grid, QTableView *view)
        : QStyledItemDelegate(view), grid_(grid), view_(view)
    {
    }

    // Data and group footer cells go to the widget style with an adjusted option; the other lines
    // were spanned over the row by RebuildView and are painted here by hand as one wide cell.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TGridRowKind kind = grid_->ViewRowKind(index.row());
        // True for the current record when the screen's own cell style marks it; the selection
        // look is then removed so it does not cover that colour.
        const bool styledByScreen = kind == rkData && grid_->StyleDrawsCurrentRow() && grid_->DataSet()
            && grid_->ViewRowRecord(index.row()) == grid_->DataSet()->ActiveRow();
        if (kind == rkData || kind == rkGroupFooter) {
            QStyleOptionViewItem o(option);
            initStyleOption(&o, index);
            // The whole current row in one colour, also where it is (multi-)selected.
            if (kind == rkData && (styledByScreen || grid_->LineShowsInactive(index.row())))
                o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            // The cell is laid out in its part in view, so a value cut by the pane's edge shows
            // as a whole text or a mark there, never as a shorter figure.
            const QRect room = o.rect.intersected(view_->viewport()->rect());
            if (!room.isEmpty())
                o.rect = room;
            if (!o.text.isEmpty()) {
                // The cast holds because the grid's constructor gives each of its views a
                // GridModel.
                auto *model = static_cast<GridModel *>(view_->model());
                // The text is fitted after the room was cut to the visible part, so a
                // half-scrolled column is judged by what can be seen.
                if (TColumn *c = model->ColumnAt(index.column()))
                    o.text = grid_->FitCellText(c, o.text, o.fontMetrics, o.rect.width());
            }
            // Draws with the style directly instead of calling the base paint, which would fill
            // the option from the index again and lose these changes.
            QStyle *style = o.widget ? o.widget->style() : view_->style();
            style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
            return;
        }
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = kind == rkDetail || kind == rkNewItem ? option.palette.color(QPalette::Base)
                                                            : option.palette.color(QPalette::Button);
        p->fillRect(option.rect, back);
        p->setPen(option.palette.color(QPalette::Mid));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->setPen(option.palette.color(QPalette::WindowText));
        // Group captions and the new-item line show in the leftmost part; detail lines in the
        // scrolling part, from its left edge.
        const bool leftmost = view_ == grid_->leftView_ ||
                              !(grid_->leftView_ && grid_->leftView_->isVisible());
        if (kind == rkGroup || kind == rkNewItem) {
            if (leftmost) {
                QFont f = p->font();
                f.setBold(kind == rkGroup);
                f.setItalic(kind == rkNewItem);
                p->setFont(f);
                // Sixteen pixels per group level: a third-level caption, level 2, starts 32 pixels
                // further in than a first-level one.
                const int indent = kind == rkGroup ? grid_->GroupLevel(index.row()) * 16 : 0;
                QRect r = option.rect.adjusted(4 + indent, 0, -4, 0);
                if (kind == rkGroup) {
                    // A minus sign for an open group, a plus for a closed one. The 10-pixel box is
                    // followed by the caption 16 pixels from its left edge.
                    const QString box = grid_->GroupExpanded(index.row()) ? QStringLiteral("\u2212")
                                                                          : QStringLiteral("+");
                    p->drawRect(QRect(r.left(), r.center().y() - 5, 10, 10));
                    p->drawText(QRect(r.left(), r.center().y() - 6, 11, 12), Qt::AlignCenter, box);
                    r.setLeft(r.left() + 16);
                }
                const QString text = kind == rkGroup ? grid_->GroupCaption(index.row())
                                                     : grid_->NewItemRowText();
                p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        } else if (view_ == grid_->view_) {
            TGridLevel *level = grid_->DetailLevel();
            const int master = grid_->ViewRowRecord(index.row());
            // Cells follow one another from the viewport's left edge, whatever the sideways
            // scroll: widths 80 and 60 start at 24 and 104.
            int x = view_->viewport()->rect().left() + kDetailIndent;
            if (level) {
                for (int c = 0; c < level->ColumnCount(); ++c) {
                    const auto &col = level->Columns(c);
                    const QRect cell(x, option.rect.top(), col.Width, option.rect.height());
                    QString text;
                    int align = Qt::AlignLeft | Qt::AlignVCenter;
                    if (kind == rkDetailHeader) {
                        text = col.Caption.isEmpty() ? col.FieldName : col.Caption;
                    } else if (kind == rkDetail) {
                        // For a detail line aux is the row in the detail dataset, while the line's
                        // record is the master's row.
                        const int detailRow = grid_->lines_[size_t(index.row())].aux;
                        text = level->CellText(detailRow, c);
                        TDataSet *dds = level->DataSet();
                        TField *f = dds ? dds->FindField(col.FieldName) : nullptr;
                        if (IsNumeric(f))
                            align = Qt::AlignRight | Qt::AlignVCenter;
                    } else {
                        text = level->FooterText(master, c);
                        align = Qt::AlignRight | Qt::AlignVCenter;
                    }
                    p->setPen(option.palette.color(QPalette::Mid));
                    p->drawRect(cell.adjusted(0, 0, -1, -1));
                    p->setPen(option.palette.color(QPalette::WindowText));
                    // Detail cells past the viewport's edge show in their part in view.
                    const QRect room = cell.intersected(view_->viewport()->rect()).adjusted(3, 0, -3, 0);
                    if (room.width() > 0) {
                        // Footer values and numeric fields are fitted as figures; titles are cut
                        // like any text.
                        const bool figure = kind != rkDetailHeader &&
                            (kind == rkDetailFooter || IsFigureField(level->DataSet()
                                                                         ? level->DataSet()->FindField(col.FieldName)
                                                                         : nullptr));
                        p->drawText(room, align, FitText(text, p->fontMetrics(), room.width(), figure));
                    }
                    x += col.Width;
                }
            }
        }
        // Group lines get a dotted frame when selected, as their background does not change with
        // the selection.
        if (selected && kind == rkGroup) {
            p->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        // Pairs with the save above, so font and pen changes do not leak into the next cell.
        p->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *model = static_cast<GridModel *>(view_->model());
        TColumn *c = model->ColumnAt(index.column());
        if (!c)
            return QStyledItemDelegate::createEditor(parent, option, index);
        const int row = grid_->ViewRowRecord(index.row());
        // Chooses the widget by the column's kind: a lookup list, or a line edit that may carry a
        // date mask, a case validator and a button. setEditorData and setModelData tell the two
        // apart by widget type, so a new kind of editor needs a branch there too.
        switch (c->EditorKind()) {
        case ekLookupCombo: {
            auto *combo = new QComboBox(parent);
            TDataSet *list = c->ListSource ? c->ListSource->DataSet() : nullptr;
            // A closed list leaves the combo empty. Each item shows the list field and carries the
            // key as text, which is what gets stored.
            if (list && list->Active()) {
                TField *key = list->FindField(c->ListKeyField);
                // Without a list field the key itself is shown.
                TField *shown = list->FindField(c->ListField.isEmpty() ? c->ListKeyField : c->ListField);
                for (int r = 0; key && shown && r < list->RecordCount(); ++r)
                    combo->addItem(list->DisplayTextAt(r, shown), VarToStr(list->ValueAt(r, key)));
            }
            return combo;
        }
        default: {
            auto *edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setAlignment(QtAlign(c->Alignment()));
            if (c->EditorKind() == ekDate)
                edit->setInputMask(TEditMask(ShortDateEditMask()).QtInputMask());
            if (c->CharCase() != ecNormal)
                edit->setValidator(new CaseValidator(c->CharCase(), edit));
            if (c->EditorKind() == ekButton) {
                auto *action = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
                action->setText(QStringLiteral("..."));
                TCustomDBGrid *grid = grid_;
                const int columnIndex = c->Index();
                // Captures the row and column numbers rather than the column pointer;
                // UserClickCellButton checks both again in case the columns changed while the
                // editor was open.
                QObject::connect(action, &QAction::triggered, edit, [grid, row, columnIndex] {
                    grid->UserClickCellButton(row, columnIndex);
                });
            }
            return edit;
        }
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *model = static_cast<GridModel *>(view_->model());
        TColumn *c = model->ColumnAt(index.column());
        const int row = grid_->ViewRowRecord(index.row());
        TDataSet *ds = grid_->DataSet();
        TField *f = c ? c->Field() : nullptr;
        if (!c || !f || !ds || row < 0)
            return;
        const QVariant value = ds->ValueAt(row, f);
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The key is compared as text, the same form createEditor stored. A key missing from
            // the list gives -1 and an empty combo.
            combo->setCurrentIndex(combo->findData(VarToStr(value)));
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            QString text;
            // Null leaves the editor empty instead of showing a zero or a first date.
            if (!VarIsNull(value)) {
                // Fixed decimals build a format: two decimals give "0.00", so 3.5 is edited as
                // "3.50"; zero decimals give "0". A negative setting means none is fixed and the
                // number is shown in full.
                if (IsNumeric(f) && c->Decimals() >= 0)
                    text = FormatFloat(c->Decimals() > 0
                                           ? QStringLiteral("0.") + QString(c->Decimals(), QLatin1Char('0'))
                                           : QStringLiteral("0"),
                                       VarToFloat(value));
                else if (c->EditorKind() == ekDate)
                    text = DateToStr(VarToDateTime(value));
                else if (IsNumeric(f))
                    text = FloatToStr(VarToFloat(value));
                else
                    text = VarToStr(value);
            }
            edit->setText(text);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // Passes the key and not the shown text; the model takes it through the same path as
            // typed text, validation included.
            model->setData(index, combo->currentData(), Qt::EditRole);
            return;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            QString text = edit->text();
            // A mask is present only on date editors. The displayed text keeps the blanks that
            // QLineEdit::text would drop, and StoredValue turns it into the form the field
            // expects.
            if (!edit->inputMask().isEmpty())
                text = TEditMask(ShortDateEditMask()).StoredValue(edit->displayText());
            model->setData(index, text, Qt::EditRole);
        }
    }

private:
    TCustomDBGrid *grid_;
    QTableView *view_;
};

// ---- column titles: the filter drop-down button ----------------------------------------------

class GridHeaderView : public QHeaderView {
public:
    GridHeaderView(TCustomDBGrid *grid, QTableView *view)
        : QHeaderView(Qt::Horizontal, view), grid_(grid), view_(view)
    {
        // Clickable sections give the sectionClicked signal the grid listens to. Mouse tracking is
        // needed on the viewport as well, or hovering without a pressed button would not be
        // noticed.
        setSectionsClickable(true);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

    static QRect ButtonRect(const QRect &section)
    {
        // A 13 by 14 box near the right edge, centred vertically: a section from 0 to 99 and 24
        // high has its button at x 85 to 97 and y 5 to 18. Painting and clicking share this
        // rectangle.
        return QRect(section.right() - 14, section.top() + (section.height() - 14) / 2, 13, 14);
    }

    TColumn *ColumnOf(int logical) const
    {
        const int columnIndex = grid_->ColumnIndexOfView(logical);
        return columnIndex >= 0 ? grid_->Columns(columnIndex) : nullptr;
    }

    bool HasButton(const TColumn *c) const
    {
        // No button without a dataset, since the drop-down lists values taken from its rows.
        return c && grid_->FilterDropDowns() && c->Filtering() && grid_->DataSet();
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        QHeaderView::paintSection(painter, rect, logical);
        TColumn *c = ColumnOf(logical);
        // The button shows under the mouse and on a filtering column only, so that the rest of the
        // time a narrow column's caption keeps its whole width.
        if (!HasButton(c) || (logical != hovered_ && !c->IsFiltered()))
            return;
        painter->save();
        painter->setClipRect(rect);   // the base leaves a clip of its own behind
        // A small down-pointing triangle; the highlight colour while the column filters.
        const QColor color = c->IsFiltered() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Dark);
        const QRect b = ButtonRect(rect);
        const QPointF tip(b.center().x() + 0.5, b.center().y() + 3.0);
        const QPointF points[3] = {QPointF(b.center().x() - 3.5, b.center().y() - 2.0),
                                   QPointF(b.center().x() + 4.5, b.center().y() - 2.0), tip};
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawPolygon(points, 3);
        painter->restore();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Note that the button reacts even while it is not painted, as the press is tested by
        // position alone.
        const int logical = logicalIndexAt(event->position().toPoint());
        TColumn *c = logical >= 0 ? ColumnOf(logical) : nullptr;
        if (event->button() == Qt::LeftButton && HasButton(c)) {
            // The section's place in the viewport already includes the sideways scroll, so it can
            // be compared with the mouse position.
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
            if (ButtonRect(section).contains(event->position().toPoint())) {
                // Remembered so the matching release is swallowed too; Qt's header then sees
                // neither half of the click and does not sort or start a drag.
                pressedButton_ = true;
                TCustomDBGrid *grid = grid_;
                // Uses a local copy of the grid pointer, so the dispatched code does not depend on
                // this header.
                TApplication::Dispatch(grid, [grid, c] { grid->UserOpenFilterDropDown(c); });
                event->accept();
                return;
            }
        }
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        SetHovered(logicalIndexAt(event->position().toPoint()));
        QHeaderView::mouseMoveEvent(event);
    }

    bool viewportEvent(QEvent *event) override
    {
        // Leaving the title row clears the hover mark, or the last button would stay painted.
        if (event->type() == QEvent::Leave)
            SetHovered(-1);
        return QHeaderView::viewportEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (pressedButton_) {
            pressedButton_ = false;
            event->accept();
            return;
        }
        QHeaderView::mouseReleaseEvent(event);
    }

private:
    void SetHovered(int logical)
    {
        if (logical == hovered_)
            return;
        // Repaints just the section left and the one entered, not the whole header.
        const int before = hovered_;
        hovered_ = logical;
        if (before >= 0)
            updateSection(before);
        if (logical >= 0)
            updateSection(logical);
    }

    TCustomDBGrid *grid_;
    QTableView *view_;
    bool pressedButton_ = false;
    int hovered_ = -1;
};

// ---- band captions --------------------------------------------------------------------------

class GridBandHeader : public QWidget {
public:
    explicit GridBandHeader(TCustomDBGrid *grid, QWidget *parent) : QWidget(parent), grid_(grid) {}

    void Relayout()
    {
        int lines = 1;
        // The tallest caption sets the height for all bands: with a 16-pixel font, a two-line
        // caption gives 2 * 16 + 6 = 38.
        for (int i = 0; i < grid_->BandCount(); ++i)
            lines = std::max<int>(lines, int(grid_->Bands(i)->Caption().count(QLatin1Char('\n'))) + 1);
        setFixedHeight(lines * fontMetrics().height() + 6);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        for (int i = 0; i < grid_->BandCount(); ++i) {
            TGridBand *band = grid_->Bands(i);
            // BandRect answers in the grid's coordinates. They serve here unchanged for x, because
            // the band row starts at the grid's left edge with no margin.
            QRect r = grid_->BandRect(band);
            // A band that is hidden or scrolled out of sight has no rectangle.
            if (r.isEmpty())
                continue;
            r = QRect(r.left(), 0, r.width(), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter, band->Caption());
        }
    }

private:
    TCustomDBGrid *grid_;
};

// Hints and hover over the cells: the hint shows at the mouse and goes when it leaves.
class GridHoverFilter : public QObject {
public:
    // Sits on a viewport and reports the cell under the mouse to the grid, which asks the screen
    // for a hint. The filter is a child of its view, so both go together.
    GridHoverFilter(TCustomDBGrid *grid, QTableView *view) : QObject(view), grid_(grid), view_(view) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::ToolTip: {
            const QPoint pos = event->type() == QEvent::ToolTip
                                   ? static_cast<QHelpEvent *>(event)->pos()
                                   : static_cast<QMouseEvent *>(event)->position().toPoint();
            const QModelIndex index = view_->indexAt(pos);
            auto *model = static_cast<GridModel *>(view_->model());
            TColumn *c = index.isValid() ? model->ColumnAt(index.column()) : nullptr;
            const int row = index.isValid() && grid_->ViewRowKind(index.row()) == rkData
                                ? grid_->ViewRowRecord(index.row())
                                : -1;
            // Over an empty area or a line without cells the hint is dropped. A tooltip event is
            // still reported as handled there, so Qt does not look for another one.
            if (!c || row < 0) {
                grid_->UserLeaveGrid();
                return event->type() == QEvent::ToolTip;
            }
            // Called before the hint is read, because it is the hover that fills ShownHint.
            grid_->UserHoverCell(row, c->Index());
            if (event->type() == QEvent::ToolTip) {
                if (!grid_->ShownHint().isEmpty())
                    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                                       grid_->ShownHint(), view_);
                return true;
            }
            // Mouse moves are passed on, as the view needs them for selecting and dragging.
            return false;
        }
        case QEvent::Leave:
            grid_->UserLeaveGrid();
            QToolTip::hideText();
            return false;
        default:
            return false;
        }
    }

private:
    TCustomDBGrid *grid_;
    QTableView *view_;
};

// Auto width: the columns share the view's width again whenever it changes.
class GridResizeFilter : public QObject {
public:
    // Watches one widget and calls back on a change of size; the event itself goes on to its
    // receiver.
    GridResizeFilter(std::function<void()> resized, QObject *parent) : QObject(parent), resized_(std::move(resized)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            resized_();
        return false;
    }

private:
    std::function<void()> resized_;
};

// A scroll asked for before the grid first showed runs once its view has its size.
class GridShowFilter : public QObject {
public:
    // Waits for the Show event and calls back without consuming it; the grid uses it to run a
    // scroll that had to be put off.
    GridShowFilter(std::function<void()> shown, QObject *parent) : QObject(parent), shown_(std::move(shown)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown_();
        return false;
    }

private:
    std::function<void()> shown_;
};

// ---- footer ---------------------------------------------------------------------------------

class GridFooter : public QWidget {
public:
    explicit GridFooter(TCustomDBGrid *grid, QWidget *parent) : QWidget(parent), grid_(grid)
    {
        // One text line plus six pixels, the same rule as the height of the data rows.
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        // ColumnRect gives grid coordinates, and the footer paints in its own; subtracting this
        // origin converts them.
        const QPoint origin = mapTo(grid_, QPoint(0, 0));
        for (TColumn *c : grid_->ShownColumns()) {
            const QString text = grid_->FooterText(c);
            if (text.isEmpty())
                continue;
            const QRect title = grid_->ColumnRect(c);
            if (title.isEmpty())
                continue;
            QRect cell(title.left() - origin.x(), 1, title.width(), height() - 2);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // The text area may be wider than the cell, as FooterTextRect lets a figure grow over
            // empty neighbours.
            const QRect area = grid_->FooterTextRect(c);
            const QRect textRect(area.left() - origin.x(), cell.top(), area.width(), cell.height());
            // When the text leaves its cell, the ground behind it is cleared first, so the frame
            // lines do not cross the figure.
            if (!cell.adjusted(3, 0, -3, 0).contains(textRect))
                p.fillRect(textRect.adjusted(-2, 0, 2, 0), palette().color(QPalette::Button));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(textRect, int(QtAlign(c->Alignment())), grid_->ShownFooterText(c));
        }
    }

private:
    TCustomDBGrid *grid_;
};

// ---- TColumn --------------------------------------------------------------------------------

int TColumn::Index() const
{
    // Searches by address each time, so the number is right after columns are added or removed. It
    // is the position in the column list, not the order shown.
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (grid_->Columns(i) == this)
            return i;
    return -1;
}

void TColumn::SetFieldName(const QString &name)
{
    fieldName_ = name;
    // Zero means not measured yet; Width measures again on the next call.
    autoWidth_ = 0;
    Changed();
}

TField *TColumn::Field() const
{
    TDataSet *ds = grid_->DataSet();
    // Looked up by name on each call, so no field pointer is kept over a close of the dataset.
    return ds && ds->Active() && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

QString TColumn::Caption() const
{
    // The caption falls back in steps: its own text, the field's label, then the field name while
    // no dataset is open.
    if (!caption_.isEmpty())
        return caption_;
    if (TField *f = Field())
        return f->DisplayLabel();
    return fieldName_;
}

void TColumn::SetCaption(const QString &caption)
{
    caption_ = caption;
    autoWidth_ = 0;
    grid_->ApplyHeader();
    if (grid_->bandHeader_)
        grid_->bandHeader_->update();
}

void TColumn::SetWidth(int width)
{
    // Zero or less returns the column to its measured width; any other value is raised to the
    // minimum, so 30 with a minimum of 50 gives 50.
    width_ = width > 0 ? std::max(width, minWidth_) : 0;
    grid_->ApplyHeader();
}

int TColumn::Width() const
{
    if (width_ > 0)
        return width_;
    // Measuring reads up to 50 rows, so the result is kept until a caption, field or minimum
    // change sets autoWidth_ back to zero.
    if (autoWidth_ <= 0)
        autoWidth_ = std::max(grid_->MeasureColumn(this), minWidth_);
    return autoWidth_;
}

void TColumn::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

bool TColumn::Shown() const
{
    // A column is out of sight when its own flag is off or when its whole band is hidden.
    return visible_ && (!band_ || band_->Visible());
}

void TColumn::SetBand(TGridBand *band)
{
    band_ = band;
    Changed();
}

void TColumn::SetMinWidth(int width)
{
    minWidth_ = std::max(0, width);
    // A width the screen fixed earlier is lifted to the new minimum; a measured one is simply
    // measured again.
    if (width_ > 0 && width_ < minWidth_)
        SetWidth(minWidth_);
    autoWidth_ = 0;
}

void TColumn::SetGroupIndex(int index)
{
    // Zero or more makes the column a grouping level, smallest index outermost; a negative number
    // takes it out of the grouping.
    groupIndex_ = index;
    grid_->RebuildView();
}

void TColumn::SetFilterValues(const QStringList &values)
{
    filterValues_ = values;
    grid_->RebuildView();
}

void TColumn::SetFilterCondition(TFilterOperator op, const QString &value)
{
    filterOp_ = op;
    filterOperand_ = value;
    grid_->RebuildView();
}

void TColumn::ClearFilter()
{
    filterValues_.clear();
    filterOp_ = foNone;
    filterOperand_.clear();
    grid_->RebuildView();
}

QStringList TColumn::DistinctValues() const
{
    TDataSet *ds = grid_->DataSet();
    TField *f = Field();
    if (!ds || !f)
        return {};
    std::vector<std::pair<QVariant, QString>> seen;
    QSet<QString> texts;
    // Duplicates are judged by the text shown, so two values that a format displays alike give one
    // entry. The first row's raw value is kept beside it for the sort.
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const QString t = DisplayText(r);
        if (texts.contains(t))
            continue;
        texts.insert(t);
        seen.emplace_back(ds->ValueAt(r, f), t);
    }
    // Sorted by value and not by text: 9 comes before 10, and null values come first.
    std::stable_sort(seen.begin(), seen.end(), [](const auto &a, const auto &b) {
        return CompareValues(a.first, b.first) < 0;
    });
    QStringList out;
    for (const auto &p : seen)
        out << p.second;
    return out;
}

void TColumn::SetHyperlink(bool on)
{
    hyperlink_ = on;
    grid_->DataChanged();
}

bool TColumn::Figure() const
{
    // Tells the fitting code to treat the cell as a number; a check box over a numeric field shows
    // no digits and does not count.
    return !checkBox_ && IsFigureField(Field());
}

TAlignment TColumn::Alignment() const
{
    // An alignment set by the screen wins, then the check box rule, then the field's own, and last
    // the default by type: numbers right, the rest left.
    if (alignmentSet_)
        return alignment_;
    if (checkBox_)
        return taCenter;
    TField *f = Field();
    if (f) {
        const Qt::Alignment a = f->Alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            return taRightJustify;
        if (a & Qt::AlignHCenter)
            return taCenter;
    }
    return IsNumeric(f) ? taRightJustify : taLeftJustify;
}

void TColumn::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    alignmentSet_ = true;
    grid_->DataChanged();
}

void TColumn::SetTitleAlignment(TAlignment alignment)
{
    titleAlignment_ = alignment;
    grid_->ApplyHeader();
}

void TColumn::SetDisplayFormat(const QString &format)
{
    displayFormat_ = format;
    grid_->DataChanged();
}

void TColumn::SetCheckBox(bool checkBox, const QString &checked, const QString &unchecked)
{
    checkBox_ = checkBox;
    valueChecked_ = checked;
    valueUnchecked_ = unchecked;
    // A check box changes both the measured content and the kind of cell, so the whole view is
    // rebuilt.
    Changed();
}

void TColumn::SetColor(TColor color)
{
    color_ = color;
    grid_->DataChanged();
}

QString TColumn::DisplayText(int row) const
{
    TDataSet *ds = grid_->DataSet();
    TField *f = Field();
    QString text;
    // A row outside the dataset gives an empty text, though the handler below is still asked and
    // can supply one.
    if (ds && f && row >= 0 && row < ds->RecordCount()) {
        // The column's format replaces the field's for numbers and dates; for other types it has
        // no effect and the field's display text is used.
        if (!displayFormat_.isEmpty() && IsNumeric(f)) {
            const QVariant v = ds->ValueAt(row, f);
            text = VarIsNull(v) ? QString() : FormatFloat(displayFormat_, VarToFloat(v));
        } else if (!displayFormat_.isEmpty() &&
                   (f->DataType() == ftDateTime || f->DataType() == ftDate)) {
            const QVariant v = ds->ValueAt(row, f);
            text = VarIsNull(v) ? QString() : FormatDateTime(displayFormat_, VarToDateTime(v));
        } else {
            text = ds->DisplayTextAt(row, f);
        }
    }
    if (OnGetDisplayText)
        OnGetDisplayText(const_cast<TColumn *>(this), row, text);
    return text;
}

bool TColumn::IsChecked(int row) const
{
    TDataSet *ds = grid_->DataSet();
    TField *f = Field();
    if (!ds || !f || row < 0 || row >= ds->RecordCount())
        return false;
    const QVariant v = ds->ValueAt(row, f);
    if (VarIsNull(v))
        return false;
    // Boolean fields ignore the value lists; other types are compared as text with the accepted
    // values.
    if (f->DataType() == ftBoolean)
        return v.toBool();
    return Matches(valueChecked_, VarToStr(v));
}

void TColumn::Changed()
{
    grid_->ColumnsChanged();
}

// ---- TFooterItem ----------------------------------------------------------------------------

QVariant TFooterItem::Value() const
{
    // An item without a grid or a column cannot be summed up; Text falls back to its fixed text.
    if (!grid_ || !Column)
        return QVariant();
    // Counts only rows that pass the filters, including those inside collapsed groups.
    return ValueOf(grid_->ShownRows());
}

QVariant TFooterItem::ValueOf(const std::vector<int> &rows) const
{
    if (!grid_ || !Column)
        return QVariant();
    TDataSet *ds = grid_->DataSet();
    TField *f = Column->Field();
    // The count takes the rows themselves, null values included, and needs no field. For 10, null
    // and 20 the count is 3, the sum 30 and the average 15.
    if (Kind == skCount)
        return int(rows.size());
    if (Kind == skNone || !ds || !f)
        return QVariant();
    double sum = 0, mn = 0, mx = 0;
    int n = 0;
    for (int r : rows) {
        const QVariant v = ds->ValueAt(r, f);
        if (VarIsNull(v))
            continue;
        const double d = VarToFloatDef(v, 0);
        // The first value found starts both limits; starting from zero would give a wrong minimum
        // for positive numbers.
        if (n == 0)
            mn = mx = d;
        sum += d;
        mn = std::min(mn, d);
        mx = std::max(mx, d);
        ++n;
    }
    switch (Kind) {
    case skSum: return sum;
    // Without any value the minimum, maximum and average are null and show as empty, while the sum
    // shows as 0.
    case skMin: return n ? QVariant(mn) : QVariant();
    case skMax: return n ? QVariant(mx) : QVariant();
    case skAverage: return n ? QVariant(sum / n) : QVariant();
    default: return QVariant();
    }
}

QString TFooterItem::Text() const
{
    if (!grid_ || !Column)
        return FixedText;
    return TextOf(grid_->ShownRows());
}

QString TFooterItem::TextOf(const std::vector<int> &rows) const
{
    const QVariant v = ValueOf(rows);
    QString text;
    if (Kind == skNone)
        text = FixedText;
    else if (!VarIsNull(v))
        text = Format.isEmpty() ? FloatToStr(VarToFloat(v)) : FormatFloat(Format, VarToFloat(v));
    // The handler runs last and gets the raw value too, so it can replace the formatted text or
    // fill an empty one.
    if (OnGetText)
        OnGetText(const_cast<TFooterItem *>(this), v, text);
    return text;
}

// ---- TGridBand ------------------------------------------------------------------------------

int TGridBand::Index() const
{
    for (int i = 0; i < grid_->BandCount(); ++i)
        if (grid_->Bands(i) == this)
            return i;
    return -1;
}

void TGridBand::SetCaption(const QString &caption)
{
    caption_ = caption;
    if (grid_->bandHeader_)
        grid_->bandHeader_->Relayout();
}

void TGridBand::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    grid_->ColumnsChanged();
}

void TGridBand::SetFixedKind(TBandFixedKind kind)
{
    fixed_ = kind;
    grid_->ColumnsChanged();
}

std::vector<TColumn *> TGridBand::Columns() const
{
    // Goes through the grid's list, as the link is kept on the column's side; the result is in
    // column order, hidden ones included.
    std::vector<TColumn *> out;
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (grid_->Columns(i)->Band() == this)
            out.push_back(grid_->Columns(i));
    return out;
}

int TGridBand::Width() const
{
    // A width given by the screen counts as it is; otherwise the band is as wide as its shown
    // columns together.
    if (width_ > 0)
        return width_;
    int w = 0;
    for (TColumn *c : Columns())
        if (c->Shown())
            w += c->Width();
    return w;
}

void TGridBand::SetWidth(int width)
{
    width_ = std::max(0, width);
    // Zero only returns to the automatic sum; the columns keep the widths they have.
    if (width_ == 0)
        return;
    std::vector<TColumn *> shown;
    int total = 0;
    for (TColumn *c : Columns())
        if (c->Shown()) {
            shown.push_back(c);
            total += c->Width();
        }
    if (shown.empty() || total == width_)
        return;
    // Shares the width in proportion to the columns' widths, the last taking the rest.
    int left = width_;
    for (size_t i = 0; i < shown.size(); ++i) {
        TColumn *c = shown[i];
        // Columns of 100 and 50 in a band of 300 get 200 and 100. The 64-bit product avoids
        // overflow, and giving the last column the remainder keeps rounding losses out. A minimum
        // width may still make a column larger than its share.
        const int w = i + 1 == shown.size() ? left : int(qint64(c->Width()) * width_ / total);
        c->SetWidth(std::max(c->MinWidth(), w));
        left -= w;
    }
}

// ---- TCustomDBGrid --------------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent, true), link_(std::make_unique<GridLink>(this))
{
    color_ = clWindow;
    setFrameStyle(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bandHeader_ = new GridBandHeader(this, this);
    bandHeader_->hide();
    layout->addWidget(bandHeader_);
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    // One model serves the three views, so their line numbers agree and one reset updates them
    // together.
    model_ = new GridModel(this);
    auto makeView = [&]() {
        auto *v = new QTableView(row);
        // The own header must be in place before the signal connections further down, which are
        // made to the header the view has at that moment.
        v->setHorizontalHeader(new GridHeaderView(this, v));
        v->setModel(model_);
        v->setSelectionBehavior(QAbstractItemView::SelectItems);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
        // Row height follows the font: its line height plus six pixels.
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
        // The narrow strip to the left of the rows is the row indicator, shown or hidden by
        // ApplyColumnVisibility.
        v->verticalHeader()->setFixedWidth(12);
        v->horizontalHeader()->setHighlightSections(false);
        // Tab leaves the grid like any other control instead of walking through its cells.
        v->setTabKeyNavigation(false);
        v->setMouseTracking(true);
        auto *delegate = new GridDelegate(this, v);
        delegates_.push_back(delegate);
        v->setItemDelegate(delegate);
        v->viewport()->installEventFilter(new GridHoverFilter(this, v));
        return v;
    };
    leftView_ = makeView();
    view_ = makeView();
    rightView_ = makeView();
    installEventFilter(new GridShowFilter(
        [this] {
            if (rowToShowWithGroups_ >= 0)
                MakeRowVisibleWithGroups(rowToShowWithGroups_);
        },
        this));
    view_->viewport()->installEventFilter(new GridResizeFilter([this] { FitColumnsToWidth(); }, this));
    // Sharing one selection makes a row selected in the middle show as selected in the fixed parts
    // as well, and gives a single current cell.
    leftView_->setSelectionModel(view_->selectionModel());
    rightView_->setSelectionModel(view_->selectionModel());
    for (QTableView *fixed : {leftView_, rightView_}) {
        // The fixed panes keep a horizontal bar so that their viewports stay as tall as the middle
        // one; ApplyColumnVisibility does the same for the middle when a fixed pane shows.
        fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The focus stays in the middle view, which is also the grid's focus proxy, so keys arrive
        // in one place.
        fixed->setFocusPolicy(Qt::NoFocus);
        fixed->hide();
    }
    rowLayout->addWidget(leftView_);
    rowLayout->addWidget(view_, 1);
    rowLayout->addWidget(rightView_);
    layout->addWidget(row, 1);
    footerWidget_ = new GridFooter(this, this);
    footerWidget_->hide();
    layout->addWidget(footerWidget_);
    setFocusProxy(view_);
    resize(320, 120);

    // The three parts scroll vertically together. A part whose range is not laid out yet for
    // rows just read cannot follow a far scroll at once (its value stops at its old maximum): it
    // takes the others' position when its range grows.
    for (QTableView *a : {leftView_, view_, rightView_})
        for (QTableView *b : {leftView_, view_, rightView_})
            if (a != b)
                QObject::connect(a->verticalScrollBar(), &QScrollBar::valueChanged,
                                 b->verticalScrollBar(), &QScrollBar::setValue);
    // Guarded pointers, since the views are destroyed one after another and a range change may
    // come while some are already gone.
    const QList<QPointer<QTableView>> parts{leftView_, view_, rightView_};
    for (QTableView *a : {leftView_, view_, rightView_})
        QObject::connect(a->verticalScrollBar(), &QScrollBar::rangeChanged, a, [parts, a] {
            int others = 0;
            for (const QPointer<QTableView> &b : parts)
                if (b && b != a)
                    others = std::max(others, b->verticalScrollBar()->value());
            if (others > a->verticalScrollBar()->value())
                a->verticalScrollBar()->setValue(others);
        });

    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                     [this](const QModelIndex &current, const QModelIndex &previous) {
                         // Moves made by SyncFromDataSet come with syncing_ set; without this test
                         // they would be sent back to the dataset as if the user had clicked.
                         if (syncing_ || !current.isValid())
                             return;
                         const int columnIndex = ColumnIndexOfView(current.column());
                         const int line = current.row();
                         TApplication::Dispatch(this, [this, line, columnIndex, previous] {
                             (void)previous;
                             const TGridRowKind kind = ViewRowKind(line);
                             if (kind == rkNewItem) {
                                 UserClickNewItemRow();
                                 return;
                             }
                             const int record = ViewRowRecord(line);
                             // When the dataset did not go to the row, the view has already moved,
                             // so the cursor is put back on the record that is still current.
                             // Group and detail lines do not move the dataset at all.
                             if (kind != rkData || !MoveToRow(record)) {
                                 if (kind == rkData)
                                     SyncFromDataSet();
                                 return;
                             }
                             if (columnIndex >= 0 && columnIndex != selectedIndex_)
                                 SetSelectedIndexFromView(columnIndex);
                         });
                     });
    for (QTableView *v : {leftView_, view_, rightView_}) {
        QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, v, [this](int section) {
            const int columnIndex = ColumnIndexOfView(section);
            // Read while the click is being handled and passed on by value, as the key may be up
            // by the time a later question is asked.
            const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
            TApplication::Dispatch(this, [this, columnIndex, ctrl] {
                if (columnIndex >= 0)
                    UserClickTitle(columnIndex, ctrl);
            });
        });
        QObject::connect(v->horizontalHeader(), &QHeaderView::sectionResized, v,
                         [this, v](int section, int, int size) {
                             const int columnIndex = ColumnIndexOfView(section);
                             // Only the part that shows the column speaks for its width.
                             if (!syncing_ && columnIndex >= 0 && size > 0 &&
                                 ViewOfColumn(columns_[size_t(columnIndex)].get()) == v &&
                                 !v->isColumnHidden(section))
                                 columns_[size_t(columnIndex)]->width_ = size;
                             if (!syncing_)
                                 LayoutViews();
                             footerWidget_->update();
                             bandHeader_->update();
                         });
        QObject::connect(v->horizontalHeader(), &QHeaderView::sectionMoved, v,
                         [this, v](int logical, int oldVisual, int newVisual) {
                             if (syncing_)
                                 return;
                             // The layer keeps the order: Qt's move is taken back and done
                             // again through the columns, where the rules apply.
                             QHeaderView *h = v->horizontalHeader();
                             // Sections hidden in this pane belong to another pane and are left
                             // out, so the neighbour found is one the user can see.
                             std::vector<int> visible;
                             for (int vis = 0; vis < h->count(); ++vis)
                                 if (!h->isSectionHidden(h->logicalIndex(vis)))
                                     visible.push_back(h->logicalIndex(vis));
                             TColumn *before = nullptr;
                             const auto it = std::find(visible.begin(), visible.end(), logical);
                             // The section now to the right of the moved one becomes the place to
                             // insert before; none means the end of the part.
                             if (it != visible.end() && it + 1 != visible.end()) {
                                 const int idx = ColumnIndexOfView(*(it + 1));
                                 before = idx >= 0 ? columns_[size_t(idx)].get() : nullptr;
                             }
                             const int moved = ColumnIndexOfView(logical);
                             syncing_ = true;
                             // Sent back under syncing_, otherwise this move would raise the
                             // signal again and be taken for a second drag.
                             h->moveSection(newVisual, oldVisual);
                             syncing_ = false;
                             if (moved < 0)
                                 return;
                             TColumn *column = columns_[size_t(moved)].get();
                             // At the end of the part: before nothing, when the band allows.
                             QTimer::singleShot(0, v, [this, column, before] {
                                 // The columns may have been rebuilt meanwhile.
                                 auto present = [this](const TColumn *c) {
                                     return !c || std::any_of(columns_.begin(), columns_.end(),
                                                              [c](const auto &own) { return own.get() == c; });
                                 };
                                 if (!present(column) || !present(before))
                                     return;
                                 TApplication::Dispatch(this, [this, column, before] {
                                     UserMoveColumn(column, before);
                                 });
                             });
                         });
        QObject::connect(v, &QTableView::clicked, v, [this](const QModelIndex &index) {
            const int columnIndex = ColumnIndexOfView(index.column());
            const int line = index.row();
            TApplication::Dispatch(this, [this, columnIndex, line] {
                const TGridRowKind kind = ViewRowKind(line);
                // A click anywhere on a group line opens or closes it; it has no cells of its own.
                if (kind == rkGroup) {
                    UserToggleGroup(line);
                    return;
                }
                // Detail and new-item lines give no cell click. The new-item line is handled when
                // it becomes the current line.
                if (kind != rkData || columnIndex < 0)
                    return;
                TColumn *c = columns_[size_t(columnIndex)].get();
                if (c->Hyperlink() && OnHyperlinkClick)
                    OnHyperlinkClick(c, ViewRowRecord(line));
                if (OnCellClick)
                    OnCellClick(c);
            });
        });
    }
    // The footer and band captions take their positions from the header, so they have to be
    // painted again when the middle scrolls sideways.
    QObject::connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footerWidget_, [this] {
        footerWidget_->update();
        bandHeader_->update();
    });
}

TCustomDBGrid::~TCustomDBGrid()
{
    // The order matters: the filter is taken off while the link still leads to the dataset, then
    // the detail level goes while the grid it calls back is whole, and the grid's own link is cut
    // last.
    RemoveDataSetFilter();
    detailLevel_.reset();
    link_->SetDataSource(nullptr);
}

TDataSource *TCustomDBGrid::DataSource() const
{
    return link_->DataSource();
}

void TCustomDBGrid::SetDataSource(TDataSource *source)
{
    // The filter must leave the old dataset first, because RemoveDataSetFilter finds it through
    // the link that is about to change.
    RemoveDataSetFilter();
    link_->SetDataSource(source);
    FieldsMayHaveChanged();
}

TDataSet *TCustomDBGrid::DataSet() const
{
    TDataSet *ds = link_->DataSet();
    // A closed dataset counts as none. Callers therefore test for null only and can rely on an
    // open dataset afterwards.
    return ds && ds->Active() ? ds : nullptr;
}

TColumn *TCustomDBGrid::Columns(int index) const
{
    if (index < 0 || index >= int(columns_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return columns_[size_t(index)].get();
}

TColumn *TCustomDBGrid::AddColumn(const QString &fieldName, const QString &caption, int width)
{
    // The first column added by hand replaces the ones built from the fields; from then on field
    // changes no longer rebuild the list.
    if (defaultColumns_) {
        viewOrder_.clear();
        columns_.clear();
        defaultColumns_ = false;
    }
    auto column = std::make_unique<TColumn>(this);
    column->fieldName_ = fieldName;
    column->caption_ = caption;
    column->width_ = std::max(width, 0);
    // When the user has already moved columns, the new one joins the end of that order. Leaving it
    // out would make the sizes differ, and OrderedColumns would fall back to the original order.
    if (!viewOrder_.empty())
        viewOrder_.push_back(column.get());
    columns_.push_back(std::move(column));
    ColumnsChanged();
    // The pointer stays good while more columns are added, since the list holds separately
    // allocated objects.
    return columns_.back().get();
}

TColumn *TCustomDBGrid::ColumnByFieldName(const QString &fieldName) const
{
    for (const auto &c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void TCustomDBGrid::ClearColumns()
{
    viewOrder_.clear();
    columns_.clear();
    // Footer items and filter row texts refer to columns by pointer, so they have to go together
    // with the columns.
    footer_.clear();
    filterRowTexts_.clear();
    defaultColumns_ = true;
    BuildDefaultColumns();
    ColumnsChanged();
}

std::vector<TColumn *> TCustomDBGrid::VisibleColumns() const
{
    return ShownColumns();
}

std::vector<TColumn *> TCustomDBGrid::OrderedColumns() const
{
    // The user's order counts only while it covers every column; an empty or shorter list means
    // the order of creation.
    if (viewOrder_.size() == columns_.size())
        return viewOrder_;
    std::vector<TColumn *> out;
    out.reserve(columns_.size());
    for (const auto &c : columns_)
        out.push_back(c.get());
    return out;
}

std::vector<TColumn *> TCustomDBGrid::ShownColumns() const
{
    std::vector<TColumn *> list;
    const std::vector<TColumn *> ordered = OrderedColumns();
    // Without bands the order is simply that of the columns.
    if (bands_.empty()) {
        for (TColumn *c : ordered)
            if (c->Visible())
                list.push_back(c);
        return list;
    }
    // Bands come in the order left, middle, right, and columns without a band follow the middle
    // bands. The order between bands stays as created; moving a column changes its place inside
    // its band only.
    for (TBandFixedKind kind : {fkLeft, fkNone, fkRight}) {
        for (const auto &b : bands_) {
            if (b->FixedKind() != kind || !b->Visible())
                continue;
            for (TColumn *c : ordered)
                if (c->band_ == b.get() && c->Visible())
                    list.push_back(c);
        }
        if (kind == fkNone)
            for (TColumn *c : ordered)
                if (!c->band_ && c->Visible())
                    list.push_back(c);
    }
    return list;
}

void TCustomDBGrid::SetColumnMoving(bool on)
{
    columnMoving_ = on;
    for (QTableView *v : {leftView_, view_, rightView_})
        v->horizontalHeader()->setSectionsMovable(on);
}

bool TCustomDBGrid::UserMoveColumn(TColumn *column, TColumn *before)
{
    // A column stays inside its band: a target in another band, or the column itself, is refused.
    if (!columnMoving_ || !column || !column->Moving() || column == before ||
        (before && before->band_ != column->band_))
        return false;
    std::vector<TColumn *> order = OrderedColumns();
    // Taken out before the target is looked up, so the insert position is right in both
    // directions. Moving A before C in A, B, C gives B, A, C.
    order.erase(std::find(order.begin(), order.end(), column));
    if (before) {
        order.insert(std::find(order.begin(), order.end(), before), column);
    } else {
        // After the last column of its band.
        auto at = order.end();
        for (auto it = order.begin(); it != order.end(); ++it)
            if ((*it)->band_ == column->band_)
                at = it + 1;
        order.insert(at, column);
    }
    // Only the view order changes. Column indexes, and with them selectedIndex_, keep their
    // meaning.
    viewOrder_ = order;
    ColumnsChanged();
    return true;
}

void TCustomDBGrid::SetFilterDropDowns(bool on)
{
    filterDropDowns_ = on;
    for (QTableView *v : {leftView_, view_, rightView_})
        v->horizontalHeader()->viewport()->update();
}

TGridFilterDropDown *TCustomDBGrid::FilterDropDown() const
{
    return filterDropDown_.data();
}

TGridFilterDropDown *TCustomDBGrid::UserOpenFilterDropDown(TColumn *column)
{
    if (!column || !filterDropDowns_ || !column->Filtering() || !DataSet())
        return nullptr;
    // An older drop-down still open is replaced; it is deleted later because this call may come
    // from inside one of its events.
    if (filterDropDown_)
        filterDropDown_->deleteLater();
    auto *drop = new TGridFilterDropDown(this, column, this);
    filterDropDown_ = drop;
    QRect title = ColumnRect(column);
    // A column scrolled out of sight has no title to hang from, so the list opens at the grid's
    // top left, below a title's height.
    if (title.isEmpty())
        title = QRect(0, 0, 0, 24);
    drop->move(mapToGlobal(QPoint(title.left(), title.bottom() + 1)));
    drop->show();
    return drop;
}

void TCustomDBGrid::BuildDefaultColumns()
{
    // Columns added by the screen are left untouched; only the automatic set follows the dataset.
    if (!defaultColumns_)
        return;
    viewOrder_.clear();
    columns_.clear();
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField *f = ds->Fields(i);
        // Fields marked invisible get no column.
        if (!f->Visible())
            continue;
        auto column = std::make_unique<TColumn>(this);
        column->fieldName_ = f->FieldName();
        columns_.push_back(std::move(column));
    }
}

int TCustomDBGrid::MeasureColumn(const TColumn *column) const
{
    // The caption whole (the longest of its lines, room for the sort mark), and the texts of the
    // first rows, cut at a width that leaves room for other columns.
    const QFontMetrics fm(view_->font());
    QFont bold = view_->horizontalHeader()->font();
    const QFontMetrics hm(bold);
    int caption = 0;
    // A caption of several lines needs the width of its longest line; 24 pixels are added for the
    // sort arrow and margins.
    for (const QString &line : column->Caption().split(QLatin1Char('\n')))
        caption = std::max(caption, hm.horizontalAdvance(line));
    caption += 24;
    if (column->CheckBox())
        return std::max(caption, 28);
    int content = 0;
    TDataSet *ds = DataSet();
    TField *f = column->Field();
    const int rows = ds && ds->Active() && f ? std::min(ds->RecordCount(), 50) : 0;
    for (int r = 0; r < rows; ++r)
        content = std::max(content, fm.horizontalAdvance(column->DisplayText(r)));
    // With no rows to measure, the field's declared width is used, up to 30 average characters.
    if (rows == 0 && f)
        content = std::min(f->DisplayWidth(), 30) * fm.averageCharWidth();
    // Twelve pixels of margin, then limits of 40 and 300: a text of 100 gives 112, a text of 10
    // gives 40, one of 500 stops at 300. A longer caption still wins in the line below.
    content = std::clamp(content + 12, 40, 300);
    return std::max(caption, content);
}

void TCustomDBGrid::FieldsMayHaveChanged()
{
    for (const auto &c : columns_)
        c->autoWidth_ = 0;
    BuildDefaultColumns();
    ColumnsChanged();
}

void TCustomDBGrid::ColumnsChanged()
{
    // Keeps the selected column inside the list after columns were removed; an empty list leaves
    // 0, which readers test against the size.
    if (selectedIndex_ >= int(columns_.size()))
        selectedIndex_ = std::max(0, int(columns_.size()) - 1);
    DataChanged();
}

QTableView *TCustomDBGrid::ViewOfColumn(const TColumn *column) const
{
    // The one place that decides which pane a column belongs to; visibility, geometry and
    // scrolling ask here.
    if (column && column->band_) {
        if (column->band_->FixedKind() == fkLeft)
            return leftView_;
        if (column->band_->FixedKind() == fkRight)
            return rightView_;
    }
    return view_;
}

void TCustomDBGrid::ApplyColumnVisibility()
{
    // The old flag is restored at the end and not simply cleared, as this also runs while a caller
    // holds it.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    const auto &shown = model_->Columns();
    bool anyLeft = false, anyRight = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        QTableView *owner = ViewOfColumn(shown[i]);
        anyLeft |= owner == leftView_;
        anyRight |= owner == rightView_;
        // Each pane has all the columns of the shared model and hides those that belong to
        // another.
        for (QTableView *v : {leftView_, view_, rightView_})
            v->setColumnHidden(int(i), v != owner);
    }
    leftView_->setVisible(anyLeft);
    rightView_->setVisible(anyRight);
    const bool indicator = options_ & dgIndicator;
    // The row indicator belongs to the leftmost pane in sight, and the vertical scroll bar to the
    // rightmost.
    leftView_->verticalHeader()->setVisible(indicator && anyLeft);
    view_->verticalHeader()->setVisible(indicator && !anyLeft);
    rightView_->verticalHeader()->setVisible(false);
    view_->setVerticalScrollBarPolicy(anyRight ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    rightView_->setVerticalScrollBarPolicy(anyRight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(anyLeft || anyRight ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAsNeeded);
    for (QTableView *v : {leftView_, view_, rightView_})
        v->horizontalHeader()->setSectionsMovable(columnMoving_);
    syncing_ = wasSyncing;
    FitColumnsToWidth();
    LayoutViews();
}

// Auto width: the scrolling part's columns share its width in proportion to the widths the
// screen gave them (a stretch to equal widths would squeeze a long title next to a check box).
// The columns keep their own widths; only the sections change.
void TCustomDBGrid::FitColumnsToWidth()
{
    if (!autoWidth_)
        return;
    QHeaderView *header = view_->horizontalHeader();
    std::vector<std::pair<int, int>> sections;   // view column, the column's own width
    long long total = 0;
    const auto &shown = model_->Columns();
    // Takes the columns' own widths and not the current section sizes, so fitting again and again
    // does not build up rounding errors.
    for (size_t i = 0; i < shown.size(); ++i)
        if (!view_->isColumnHidden(int(i))) {
            sections.emplace_back(int(i), shown[i]->Width());
            total += sections.back().second;
        }
    const int available = view_->viewport()->width();
    // Before the first layout the viewport may have no width, and there is nothing to share yet.
    if (sections.empty() || total <= 0 || available <= 0)
        return;
    const bool wasSyncing = syncing_;
    // Section sizes set here must not be stored in the columns as if the user had dragged them;
    // the resize handler skips them while this is set.
    syncing_ = true;
    if (available < total) {
        // They do not fit: each keeps its own width and the part scrolls, rather than squeezing
        // figures below what they need.
        for (const auto &[section, width] : sections)
            header->resizeSection(section, width);
        syncing_ = wasSyncing;
        return;
    }
    int used = 0;
    long long before = 0;
    for (const auto &[section, width] : sections) {
        before += width;
        // Cumulative rounding: the sections add up to the width exactly.
        const int end = int(before * available / total);
        header->resizeSection(section, std::max(end - used, header->minimumSectionSize()));
        used = end;
    }
    syncing_ = wasSyncing;
}

void TCustomDBGrid::LayoutViews()
{
    // The fixed parts are as wide as their columns.
    for (QTableView *v : {leftView_, rightView_}) {
        // A pane without columns is hidden and keeps whatever width it had.
        if (!v->isVisibleTo(this))
            continue;
        int w = v->frameWidth() * 2;
        if (v->verticalHeader()->isVisible())
            w += v->verticalHeader()->width();
        if (v == rightView_ && v->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            w += v->verticalScrollBar()->sizeHint().width();
        // Sums the sections actually shown, so a column dragged wider in a fixed band widens the
        // pane with it.
        for (int i = 0; i < model_->columnCount(QModelIndex()); ++i)
            if (!v->isColumnHidden(i))
                w += v->horizontalHeader()->sectionSize(i);
        v->setFixedWidth(w);
    }
    // Zero leaves the title height to Qt. A fixed height is given to all three panes so their rows
    // start at the same level.
    if (headerHeight_ > 0)
        for (QTableView *v : {leftView_, view_, rightView_})
            v->horizontalHeader()->setFixedHeight(headerHeight_);
    bandHeader_->setVisible(!bands_.empty());
    bandHeader_->Relayout();
    footerWidget_->update();
}

void TCustomDBGrid::ApplyHeader()
{
    // Keeps the resize handler from storing measured widths as fixed ones; afterwards a column
    // could no longer follow its content.
    syncing_ = true;
    const auto &visible = model_->Columns();
    for (size_t i = 0; i < visible.size(); ++i)
        for (QTableView *v : {leftView_, view_, rightView_}) {
            // Qt's own minimum section size could be larger than a narrow column, so it is lowered
            // to 20 pixels or less.
            v->horizontalHeader()->setMinimumSectionSize(std::min(visible[i]->MinWidth(), 20));
            v->horizontalHeader()->resizeSection(int(i), visible[i]->Width());
        }
    FitColumnsToWidth();
    // An empty model has no valid section range to announce.
    if (model_->columnCount(QModelIndex()) > 0)
        emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount(QModelIndex()) - 1);
    syncing_ = false;
    LayoutViews();
}

void TCustomDBGrid::DataChanged()
{
    // Inside BeginUpdate the change is only skipped; EndUpdate calls this again once, so nothing
    // has to be remembered here.
    if (updateCount_ > 0)
        return;
    RebuildView();
}

// Rebuilds everything the view shows: filter the records, sort them by group and sort columns, lay
// them out as lines, reset the Qt model, then apply widths, the dataset filter and the current
// row. Later steps need the results of earlier ones, so the order should stay.
void TCustomDBGrid::RebuildView()
{
    if (updateCount_ > 0)
        return;
    // From here on signals from the views would speak of lines that no longer exist, so they are
    // ignored until the model is reset.
    syncing_ = true;
    // ---- which rows, in which order -------------------------------------------------------
    TDataSet *ds = DataSet();
    const int n = ds ? ds->RecordCount() : 0;
    shownRows_.clear();
    lines_.clear();
    lineOfRow_.clear();
    groups_.clear();
    shownRows_.reserve(size_t(n));
    // Filtering comes first, so that sorting, grouping and totals deal only with rows that pass.
    for (int r = 0; r < n; ++r)
        if (RowPassesFilters(r))
            shownRows_.push_back(r);
    const auto groupCols = GroupColumns();
    // Sort keys: the group columns first, then the view's sort columns; each read once per row
    // into a number per row (numbers and dates as numbers, texts as their rank).
    struct SortKey {
        bool numeric = false;
        bool desc = false;
        std::vector<double> num;
        std::vector<char> null;
    };
    std::vector<SortKey> keys;
    auto addKey = [&](TColumn *c) {
        TField *f = c->Field();
        if (!f || !ds)
            return;
        SortKey k;
        const TFieldType t = f->DataType();
        k.numeric = IsNumeric(f) || t == ftDate || t == ftTime || t == ftDateTime || t == ftBoolean;
        k.desc = c->SortOrder() == soDescending;
        // The vectors are indexed by record number and not by position in shownRows_, so they stay
        // valid while the sort moves the rows.
        k.null.assign(size_t(n), 0);
        k.num.assign(size_t(n), 0.0);
        if (!k.numeric) {
            // Texts become their rank among the distinct texts (case-folded): rows compare as
            // numbers, and each distinct text is folded and compared once.
            QHash<QString, int> idOf;
            std::vector<QString> distinct;
            std::vector<int> ids(size_t(n), -1);
            for (int r : shownRows_) {
                const QVariant v = ds->ValueAt(r, f);
                if (VarIsNull(v)) {
                    k.null[size_t(r)] = 1;
                    continue;
                }
                const QString text = v.toString();
                // A repeated text is found in the hash and reuses its number; folding and storing
                // happen once for each spelling.
                auto it = idOf.constFind(text);
                if (it == idOf.constEnd()) {
                    it = idOf.insert(text, int(distinct.size()));
                    distinct.push_back(text.toCaseFolded());
                }
                ids[size_t(r)] = *it;
            }
            std::vector<int> byText(distinct.size());
            for (size_t i = 0; i < byText.size(); ++i)
                byText[i] = int(i);
            std::sort(byText.begin(), byText.end(),
                      [&](int a, int b) { return distinct[size_t(a)].compare(distinct[size_t(b)]) < 0; });
            std::vector<double> rank(distinct.size());
            for (size_t i = 0; i < byText.size(); ++i) {
                // Texts that fold alike share a rank.
                const bool same = i > 0 && distinct[size_t(byText[i])] == distinct[size_t(byText[i - 1])];
                // For "b", "A", "a" and "B" the ranks are 2, 0, 0 and 2: spellings that differ
                // only by case come out equal, and the next sort column decides between them.
                rank[size_t(byText[i])] = same ? rank[size_t(byText[i - 1])] : double(i);
            }
            for (int r : shownRows_)
                if (ids[size_t(r)] >= 0)
                    k.num[size_t(r)] = rank[size_t(ids[size_t(r)])];
            // The ranks are numbers, so from here the key is compared like any numeric one.
            k.numeric = true;
            keys.push_back(std::move(k));
            return;
        }
        for (int r : shownRows_) {
            const QVariant v = ds->ValueAt(r, f);
            if (VarIsNull(v)) {
                k.null[size_t(r)] = 1;
            } else if (v.typeId() == QMetaType::QDateTime) {
                // Dates become milliseconds or day numbers, and can then share the comparison of
                // the numeric columns.
                k.num[size_t(r)] = double(v.toDateTime().toMSecsSinceEpoch());
            } else if (v.typeId() == QMetaType::QDate) {
                k.num[size_t(r)] = double(v.toDate().toJulianDay());
            } else {
                k.num[size_t(r)] = v.toDouble();
            }
        }
        keys.push_back(std::move(k));
    };
    for (TColumn *c : groupCols)
        addKey(c);
    // Marks where the group keys end; the grouping below compares just those, not the sort columns
    // that follow.
    const size_t groupKeyCount = keys.size();
    if (sortInView_)
        for (TColumn *c : SortColumns())
            addKey(c);
    auto compareKey = [&](const SortKey &k, int a, int b) {
        const char na = k.null[size_t(a)], nb = k.null[size_t(b)];
        // Null sorts before any value in ascending order; the reversal for descending columns puts
        // it last.
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        const double x = k.num[size_t(a)], y = k.num[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    if (!keys.empty()) {
        // Stable, so rows equal in every key keep the dataset's order. The lambda must answer
        // false for equal rows, as the sort demands a strict order.
        std::stable_sort(shownRows_.begin(), shownRows_.end(), [&](int a, int b) {
            for (const SortKey &k : keys) {
                const int c = compareKey(k, a, b);
                if (c != 0)
                    return k.desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    const bool shaped = Shaped();
    // A plain view needs no line list: lines_ stays empty and the ViewRow methods count straight
    // through shownRows_. This saves an entry per record in the common case.
    if (shaped) {
        // Records start without a line, and those filtered out or inside closed groups keep -1.
        lineOfRow_.assign(size_t(n), -1);
        if (newItemRow_)
            lines_.push_back({-1, -1, rkNewItem});
        TGridLevel *detailLevel = detailLevel_.get();
        auto emitRow = [&](int r) {
            // Notes the line before adding it, so the number is that of the data line and not of
            // the detail lines after it.
            lineOfRow_[size_t(r)] = int(lines_.size());
            lines_.push_back({r, -1, rkData});
            // An open master with two details and a footer takes five lines: the record, the
            // detail titles, two details and the footer.
            if (detailLevel && detailLevel->Expanded(r)) {
                const auto details = detailLevel->DetailRows(r);
                lines_.push_back({r, -1, rkDetailHeader});
                for (int d : details)
                    lines_.push_back({r, d, rkDetail});
                if (detailLevel->HasFooter())
                    lines_.push_back({r, -1, rkDetailFooter});
            }
        };
        bool hasGroupFooter = false;
        for (const auto &item : footer_)
            hasGroupFooter |= item->Group;
        if (groupCols.empty()) {
            for (int r : shownRows_)
                emitRow(r);
        } else {
            // Groups: a run of equal values of the first level, split by the next levels.
            std::vector<TField *> gf;
            for (TColumn *c : groupCols)
                gf.push_back(c->Field());
            std::function<void(size_t, size_t, int, int, QVariantList, bool)> build;
            // Works through the sorted rows of one level: finds each run of equal keys, records it
            // as a group, goes into the next level with that run, and at the last level writes the
            // rows. The show flag turns false below a closed group.
            build = [&](size_t from, size_t to, int level, int parent, QVariantList path, bool show) {
                size_t i = from;
                const bool keyed = size_t(level) < groupKeyCount;
                while (i < to) {
                    const QVariant v = gf[size_t(level)] ? ds->ValueAt(shownRows_[i], gf[size_t(level)])
                                                         : QVariant();
                    size_t j = i + 1;
                    // Equal keys stand together because the rows were sorted by these very keys;
                    // comparing with the first row of the run is enough.
                    while (j < to && keyed &&
                           compareKey(keys[size_t(level)], shownRows_[j], shownRows_[i]) == 0)
                        ++j;
                    Group g;
                    g.level = level;
                    g.parent = parent;
                    g.values = path;
                    g.values << v;
                    // The group's text comes from its first row, so values that differ only by
                    // letter case appear in that row's spelling.
                    g.text = groupCols[size_t(level)]->DisplayText(shownRows_[i]);
                    g.rows.assign(shownRows_.begin() + long(i), shownRows_.begin() + long(j));
                    // A pending FullExpand opens the group and also records its path, so that it
                    // is still open after the next rebuild.
                    if (expandAllPending_) {
                        g.expanded = true;
                        expandedGroups_.insert(GroupPath(level, g.values));
                    } else {
                        g.expanded = expandedGroups_.contains(GroupPath(level, g.values));
                    }
                    const int gi = int(groups_.size());
                    groups_.push_back(g);
                    // Copied out of the list, because the recursive call adds groups and may move
                    // the list in memory; a reference would then point to freed storage.
                    const QVariantList values = groups_.back().values;
                    const bool expanded = groups_.back().expanded;
                    if (show)
                        lines_.push_back({-1, gi, rkGroup});
                    const bool inner = show && expanded;
                    // Runs for closed groups as well, so inner groups exist in groups_ and a
                    // recursive expand can find them; only their lines are left out.
                    if (level + 1 < int(gf.size()))
                        build(i, j, level + 1, gi, values, inner);
                    else if (inner)
                        for (size_t k = i; k < j; ++k)
                            emitRow(shownRows_[k]);
                    // The footer follows the rows of its group and of its inner groups. A closed
                    // group has one only when footers are set to show in any case.
                    if (show && hasGroupFooter && (expanded || groupFootersAlways_))
                        lines_.push_back({-1, gi, rkGroupFooter});
                    i = j;
                }
            };
            build(0, shownRows_.size(), 0, -1, QVariantList(), true);
        }
    }
    // The request to open everything is good for one rebuild. During BeginUpdate this method
    // returns earlier and the request is kept.
    expandAllPending_ = false;
    // ---- the Qt side ---------------------------------------------------------------------------
    model_->Reset();
    for (QTableView *v : {leftView_, view_, rightView_}) {
        // Old spans belong to the former line numbers and would merge the wrong rows.
        v->clearSpans();
        const int columns = model_->columnCount(QModelIndex());
        if (columns > 1)
            for (size_t i = 0; i < lines_.size(); ++i)
                if (lines_[i].kind != rkData && lines_[i].kind != rkGroupFooter)
                    v->setSpan(int(i), 0, 1, columns);
    }
    syncing_ = false;
    ApplyColumnVisibility();
    ApplyHeader();
    for (QTableView *v : {leftView_, view_, rightView_})
        v->horizontalHeader()->setVisible(options_ & dgTitles);
    // Last of the shaping steps, as it may make the dataset refilter and so call this method
    // again; the views are consistent by then.
    InstallDataSetFilter();
    SyncFromDataSet();
    footerWidget_->update();
    bandHeader_->update();
}

bool TCustomDBGrid::Shaped() const
{
    // Says whether lines need a list of their own. Anything that hides, reorders or inserts lines
    // counts; a plain view shows record n on line n, which ViewRowOf relies on.
    if (newItemRow_ || !groups_.empty())
        return true;
    if (detailLevel_)
        return true;
    for (const auto &c : columns_)
        if (c->groupIndex_ >= 0 || c->IsFiltered() || (sortInView_ && c->sortOrder_ != soNone))
            return true;
    return filterRow_ && !filterRowTexts_.isEmpty();
}

void TCustomDBGrid::SyncFromDataSet()
{
    TDataSet *ds = DataSet();
    const int row = ds ? ds->ActiveRow() : -1;
    // Moving the view's cursor must not be taken for a user's move and sent back to the dataset.
    syncing_ = true;
    const int viewColumn = std::max(0, ViewColumnOf(selectedIndex_));
    const int line = row >= 0 ? ViewRowOf(row) : -1;
    if (line >= 0 && line < ViewRowCount() && model_->columnCount(QModelIndex()) > 0) {
        const QModelIndex index = model_->index(line, viewColumn);
        // In multi-select mode the selection is the user's own choice and stays as it is when the
        // current record changes; otherwise it follows the current cell.
        view_->selectionModel()->setCurrentIndex(
            index, (options_ & dgMultiSelect) ? QItemSelectionModel::NoUpdate
                                              : QItemSelectionModel::ClearAndSelect);
        // Scrolls in the pane that shows the column, since a view cannot scroll to a column hidden
        // in it.
        ViewOfColumn(model_->ColumnAt(viewColumn))->scrollTo(index);
    }
    syncing_ = false;
    // The faded row colour depends on the current record, so an unfocused grid repaints when that
    // changes.
    if (row != focusedRow_ && inactiveCurrentRow_ && !Focused())
        RepaintRows();
    if (row != focusedRow_) {
        // A row change after the request means the postponed scroll no longer concerns the current
        // record.
        rowToShowWithGroups_ = -1;
        const int previous = focusedRow_;
        // Updated before the handler runs, so a handler that moves the dataset again finds the new
        // state and does not report this change twice.
        focusedRow_ = row;
        if (OnFocusedRowChanged)
            TApplication::Dispatch(this, [this, previous, row] { OnFocusedRowChanged(this, previous, row); });
    }
}

bool TCustomDBGrid::LineShowsInactive(int viewRow) const
{
    // With the focus in the grid the normal selection marks the row; this marking stands in for it
    // while the focus is elsewhere.
    if (!inactiveCurrentRow_ || Focused())
        return false;
    TDataSet *ds = DataSet();
    return ds && ds->Active() && ViewRowKind(viewRow) == rkData && ViewRowRecord(viewRow) == ds->ActiveRow();
}

QColor TCustomDBGrid::InactiveSelectionColor() const
{
    // The selection colour faded toward the window colour: plainly the current row, yet not
    // taken for the focused grid's selection.
    const QPalette pal = view_->palette();
    const QColor h = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor b = pal.color(QPalette::Active, QPalette::Base);
    // Two parts selection colour to three parts background: channel values 0 and 255 mix to 153.
    const auto mix = [](int a, int c) { return (a * 2 + c * 3) / 5; };
    return QColor(mix(h.red(), b.red()), mix(h.green(), b.green()), mix(h.blue(), b.blue()));
}

void TCustomDBGrid::RepaintRows()
{
    for (QTableView *v : {leftView_, view_, rightView_})
        v->viewport()->update();
}

void TCustomDBGrid::DoEnter()
{
    // The faded colour comes or goes with the focus, so the rows are painted again after the base
    // class has handled the change.
    TQtControl::DoEnter();
    if (inactiveCurrentRow_)
        RepaintRows();
}

void TCustomDBGrid::DoExit()
{
    TQtControl::DoExit();
    if (inactiveCurrentRow_)
        RepaintRows();
}

bool TCustomDBGrid::CanFocusRow(int row) const
{
    // Rows may be focused unless a handler says no.
    bool allow = true;
    if (OnCanFocusRecord)
        OnCanFocusRecord(row, allow);
    return allow;
}

bool TCustomDBGrid::MoveToRow(int row)
{
    TDataSet *ds = DataSet();
    if (!ds || row < 0 || row >= ds->RecordCount())
        return false;
    // The row that is already current succeeds without asking the handler or scrolling the
    // dataset, so clicking within a row has no side effects.
    if (ds->ActiveRow() != row) {
        if (!CanFocusRow(row))
            return false;
        // RecNo counts from 1, grid rows from 0.
        ds->SetRecNo(row + 1);   // BeforeScroll may refuse (throws)
    }
    // Checked again, because events during the move may have sent the dataset to another record.
    return ds->ActiveRow() == row;
}

int TCustomDBGrid::ViewColumnOf(int columnIndex) const
{
    if (columnIndex < 0 || columnIndex >= int(columns_.size()))
        return -1;
    // -1 also for a column that exists but is hidden at the moment.
    return model_->ViewColumnOf(columns_[size_t(columnIndex)].get());
}

int TCustomDBGrid::ColumnIndexOfView(int viewColumn) const
{
    TColumn *c = model_->ColumnAt(viewColumn);
    return c ? c->Index() : -1;
}

TField *TCustomDBGrid::SelectedField() const
{
    return selectedIndex_ >= 0 && selectedIndex_ < int(columns_.size())
               ? columns_[size_t(selectedIndex_)]->Field()
               : nullptr;
}

void TCustomDBGrid::SetSelectedIndexFromView(int index)
{
    if (index == selectedIndex_)
        return;
    // OnColExit still sees the old column as selected and OnColEnter the new one. The view's
    // cursor is not touched; callers that need it call SyncFromDataSet.
    if (OnColExit)
        OnColExit(this);
    selectedIndex_ = index;
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= int(columns_.size()) || index == selectedIndex_)
        return;
    SetSelectedIndexFromView(index);
    SyncFromDataSet();
}

void TCustomDBGrid::EnterInGrid()
{
    const int count = int(columns_.size());
    if (count == 0)
        return;
    // Tries the columns after the current one and wraps around: with four columns and column 2
    // current, it tries 3, 0, 1 and then 2. Hidden ones are passed over, and the record does not
    // change.
    for (int step = 1; step <= count; ++step) {
        const int next = (selectedIndex_ + step) % count;
        if (columns_[size_t(next)]->Shown()) {
            SetSelectedIndex(next);
            return;
        }
    }
}

void TCustomDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    DataChanged();
}

void TCustomDBGrid::SetOptions(TDBGridOptions options)
{
    options_ = options;
    for (QTableView *v : {leftView_, view_, rightView_}) {
        // Multi-select works on whole rows, so it also switches the selection to rows even without
        // dgRowSelect.
        v->setSelectionMode((options & dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
        v->setSelectionBehavior((options & (dgRowSelect | dgMultiSelect))
                                    ? QAbstractItemView::SelectRows
                                    : QAbstractItemView::SelectItems);
    }
    DataChanged();
}

int TCustomDBGrid::RowCount() const
{
    TDataSet *ds = DataSet();
    return ds ? ds->RecordCount() : 0;
}

int TCustomDBGrid::FocusedRow() const
{
    TDataSet *ds = DataSet();
    return ds ? ds->ActiveRow() : -1;
}

std::vector<int> TCustomDBGrid::SelectedRows() const
{
    std::vector<int> rows;
    // Outside multi-select the answer is empty, although one record is current; FocusedRow gives
    // that one.
    if (!(options_ & dgMultiSelect))
        return rows;
    for (const QModelIndex &i : view_->selectionModel()->selectedRows())
        if (ViewRowKind(i.row()) == rkData)
            rows.push_back(ViewRowRecord(i.row()));
    // Records come in selection order and are sorted, which the binary search in IsRowSelected
    // needs.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TCustomDBGrid::IsRowSelected(int row) const
{
    const auto rows = SelectedRows();
    return std::binary_search(rows.begin(), rows.end(), row);
}

void TCustomDBGrid::SelectRow(int row, bool selected)
{
    if (!(options_ & dgMultiSelect) || row < 0 || row >= RowCount())
        return;
    const int line = ViewRowOf(row);
    // A record hidden by a filter or a closed group has no line and cannot be selected.
    if (line < 0)
        return;
    // The first cell is enough, as the Rows flag extends the selection over the whole line in
    // every pane.
    view_->selectionModel()->select(model_->index(line, 0),
                                    (selected ? QItemSelectionModel::Select
                                              : QItemSelectionModel::Deselect) |
                                        QItemSelectionModel::Rows);
}

void TCustomDBGrid::SelectAllRows()
{
    if (options_ & dgMultiSelect)
        view_->selectAll();
}

void TCustomDBGrid::ClearSelection()
{
    view_->selectionModel()->clearSelection();
}

void TCustomDBGrid::SetShowFooter(bool show)
{
    showFooter_ = show;
    footerWidget_->setVisible(show);
}

TFooterItem *TCustomDBGrid::AddFooterItem(TColumn *column, TSummaryKind kind, const QString &format)
{
    auto item = std::make_unique<TFooterItem>();
    item->Column = column;
    item->Kind = kind;
    item->Format = format;
    item->grid_ = this;
    footer_.push_back(std::move(item));
    // A repaint suffices for the grid's own footer; AddGroupFooterItem rebuilds, because group
    // footers take lines.
    footerWidget_->update();
    return footer_.back().get();
}

TFooterItem *TCustomDBGrid::FooterItems(int index) const
{
    if (index < 0 || index >= int(footer_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return footer_[size_t(index)].get();
}

QString TCustomDBGrid::FooterText(const TColumn *column) const
{
    QStringList texts;
    // Several summaries on one column are joined with a space; group items are left to
    // GroupFooterText.
    for (const auto &item : footer_)
        if (item->Column == column && !item->Group)
            texts << item->Text();
    return texts.join(QLatin1Char(' '));
}

void TCustomDBGrid::TitleClicked(TColumn *column)
{
    if (OnTitleClick)
        OnTitleClick(column);
}

void TCustomDBGrid::UserClickCell(int row, int columnIndex, bool ctrl)
{
    TApplication::Dispatch(this, [&] {
        // The grid takes the focus first, which makes the control left behind write its text. If
        // that is refused, the click is dropped and no record is changed.
        if (TForm *form = ParentForm(); form && form->FocusedControl() != this && CanFocus())
            if (!form->FocusControl(this))
                return;
        if (!MoveToRow(row)) {
            SyncFromDataSet();
            return;
        }
        if (columnIndex >= 0 && columnIndex != selectedIndex_)
            SetSelectedIndexFromView(columnIndex);
        SyncFromDataSet();
        if (options_ & dgMultiSelect) {
            // Ctrl adds or removes the row; a plain click leaves it as the single selected one.
            if (ctrl)
                SelectRow(row, !IsRowSelected(row));
            else {
                ClearSelection();
                SelectRow(row);
            }
        }
        if (OnCellClick && columnIndex >= 0)
            OnCellClick(columns_[size_t(columnIndex)].get());
    });
}

void TCustomDBGrid::UserDoubleClickCell(int row, int columnIndex)
{
    // The double click begins as a normal click, so the handler finds the right record current.
    UserClickCell(row, columnIndex);
    TApplication::Dispatch(this, [this] { DblClick(); });
}

void TCustomDBGrid::UserClickTitle(int columnIndex, bool ctrl)
{
    TApplication::Dispatch(this, [this, columnIndex, ctrl] {
        if (columnIndex < 0 || columnIndex >= int(columns_.size()))
            return;
        TColumn *c = columns_[size_t(columnIndex)].get();
        if (sortInView_) {
            // An ascending column turns descending; any other state becomes ascending, so clicks
            // alone never return to unsorted.
            const TColumnSortOrder next = c->SortOrder() == soAscending ? soDescending : soAscending;
            SortBy(c, next, ctrl);
        }
        // Called after the sort, so the handler reads the new order from the column.
        TitleClicked(c);
    });
}

void TCustomDBGrid::UserToggleCheck(int row, int columnIndex)
{
    TApplication::Dispatch(this, [this, row, columnIndex] {
        if (columnIndex < 0 || columnIndex >= int(columns_.size()))
            return;
        TColumn *c = columns_[size_t(columnIndex)].get();
        TDataSet *ds = DataSet();
        if (!c->CheckBox() || !ds || !model_->Editable(c))
            return;
        if (!MoveToRow(row))
            return;
        // The new state is the opposite of the stored value, not of what the view shows; the
        // handler may still refuse it.
        const bool check = !c->IsChecked(row);
        bool allow = true;
        if (OnCheckChanging)
            OnCheckChanging(c, row, check, allow);
        if (!allow)
            return;   // the tick is taken back: nothing written
        TField *f = c->Field();
        // Written and posted at once, unlike typed text, which is posted here only when
        // postOnCellExit_ is set.
        ds->Edit();
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(check);
        else
            f->SetAsString(c->ValueChecked().section(QLatin1Char(';'), 0, 0).isEmpty() && !check
                               ? QString()
                               : (check ? c->ValueChecked() : c->ValueUnchecked())
                                     .section(QLatin1Char(';'), 0, 0));
        ds->Post();   // the mark is kept at once
        if (OnCheckChanged)
            OnCheckChanged(c, row, check);
    });
    // Also after a refusal: the box is drawn from the stored value again.
    DataChanged();
}

void TCustomDBGrid::UserEditCell(int row, int columnIndex, const QString &text)
{
    UserEditCellChecked(row, columnIndex, text);
}

void TCustomDBGrid::ShowCellError(const QString &text)
{
    MessageDlg(text, mtError, mbOK);
}

bool TCustomDBGrid::UserEditCellChecked(int row, int columnIndex, const QString &text)
{
    bool written = false;
    TApplication::Dispatch(this, [this, row, columnIndex, &text, &written] {
        if (columnIndex < 0 || columnIndex >= int(columns_.size()))
            return;
        TColumn *c = columns_[size_t(columnIndex)].get();
        TDataSet *ds = DataSet();
        // The dataset goes to the row first, because fields write to the current record.
        if (!ds || !model_->Editable(c) || !MoveToRow(row))
            return;
        QString value = CellTextInCase(c->CharCase(), text);
        if (OnValidateCell) {
            bool error = false;
            QString errorText;
            // The handler gets the text by reference and may correct it; what it leaves in value
            // is what gets written.
            OnValidateCell(c, row, value, error, errorText);
            if (error) {
                // Refused: the field keeps its value, the cell its focus.
                ShowCellError(errorText.isEmpty() ? QStringLiteral("Valor inválido.") : errorText);
                return;
            }
        }
        TField *f = c->Field();
        // Remembers whether this call is the one that opened the edit.
        const bool wasBrowsing = ds->State() == dsBrowse;
        ds->Edit();
        try {
            f->SetText(value);
        } catch (...) {
            // Undoes the edit state only if it was opened here and nothing else was changed; an
            // edit the user had already begun keeps its other values.
            if (wasBrowsing && !ds->Modified())
                ds->Cancel();
            throw;
        }
        if (postOnCellExit_)
            ds->Post();
        // Reached only when the field took the text and any post went through. With false the
        // model reopens the editor.
        written = true;
    });
    return written;
}

void TCustomDBGrid::SetNewItemRow(bool on)
{
    newItemRow_ = on;
    RebuildView();
}

QString TCustomDBGrid::NewItemRowText() const
{
    return GridText(QStringLiteral("NewItemRowInfoText"),
                    QStringLiteral("Clique aqui para incluir um novo registro"));
}

void TCustomDBGrid::UserClickNewItemRow()
{
    TApplication::Dispatch(this, [this] {
        TDataSet *ds = DataSet();
        if (!ds || readOnly_ || !(options_ & dgEditing) || !ds->CanModify())
            return;
        ds->Append();
        // After the new record is added, the first shown column that accepts input becomes
        // current, so typing can start there.
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i]->Shown() && model_->Editable(columns_[i].get())) {
                SetSelectedIndexFromView(int(i));
                break;
            }
        SyncFromDataSet();
    });
}

void TCustomDBGrid::UserInsertRow()
{
    if (!allowInsert_)
        return;
    TApplication::Dispatch(this, [this] {
        TDataSet *ds = DataSet();
        // Inserts at the current record, whereas the new-item line appends at the end. Both need
        // the grid to be writable.
        if (ds && !readOnly_ && (options_ & dgEditing) && ds->CanModify())
            ds->Insert();
    });
}

void TCustomDBGrid::UserDeleteRow()
{
    if (!allowDelete_)
        return;
    TApplication::Dispatch(this, [this] {
        TDataSet *ds = DataSet();
        // An empty dataset has nothing to delete, so the question is not asked.
        if (!ds || readOnly_ || !(options_ & dgEditing) || !ds->CanModify() || ds->IsEmpty())
            return;
        if (MessageDlg(GridText(QStringLiteral("DeleteRecordQuestion"),
                                QStringLiteral("Excluir registro?")),
                       mtConfirmation, mbYesNo) == mrYes)
            ds->Delete();
    });
}

void TCustomDBGrid::UserClickCellButton(int row, int columnIndex)
{
    TApplication::Dispatch(this, [this, row, columnIndex] {
        if (columnIndex < 0 || columnIndex >= int(columns_.size()))
            return;
        TColumn *c = columns_[size_t(columnIndex)].get();
        // The button belongs to a record, so that record must be current before the handler runs.
        if (!MoveToRow(row))
            return;
        if (c->OnButtonClick)
            c->OnButtonClick(c, row);
    });
}

void TCustomDBGrid::UserHoverCell(int row, int columnIndex)
{
    // Mouse moves inside one cell stop here; the handlers run once per cell entered.
    if (row == hoverRow_ && columnIndex == hoverColumn_)
        return;
    hoverRow_ = row;
    hoverColumn_ = columnIndex;
    // Cleared first, so a hint of the previous cell is not shown if the handlers give none.
    shownHint_.clear();
    if (columnIndex < 0 || columnIndex >= int(columns_.size()))
        return;
    TColumn *c = columns_[size_t(columnIndex)].get();
    TApplication::Dispatch(this, [this, row, c] {
        if (OnCellHover)
            OnCellHover(row, c);
        QString hint;
        if (OnGetCellHint)
            OnGetCellHint(row, c, hint);
        shownHint_ = hint;
    });
}

void TCustomDBGrid::UserLeaveGrid()
{
    // Forgetting the cell makes a return to the same one count as a new hover.
    hoverRow_ = hoverColumn_ = -1;
    shownHint_.clear();
}

void TCustomDBGrid::UserClickHyperlink(int row, int columnIndex)
{
    TApplication::Dispatch(this, [this, row, columnIndex] {
        if (columnIndex < 0 || columnIndex >= int(columns_.size()) || !MoveToRow(row))
            return;
        TColumn *c = columns_[size_t(columnIndex)].get();
        if (c->Hyperlink() && OnHyperlinkClick)
            OnHyperlinkClick(c, row);
    });
}

void TCustomDBGrid::UserToggleGroup(int viewRow)
{
    if (ViewRowKind(viewRow) != rkGroup)
        return;
    if (GroupExpanded(viewRow))
        CollapseGroup(viewRow);
    else
        ExpandGroup(viewRow);
}

void TCustomDBGrid::UserToggleMaster(int row)
{
    // Works on master records, not on view lines; the level rebuilds the view itself.
    if (detailLevel_)
        detailLevel_->SetExpanded(row, !detailLevel_->Expanded(row));
}

void TCustomDBGrid::KeyDown(int &Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    // Only Insert alone counts, since Shift+Insert and Ctrl+Insert are the paste and copy keys. A
    // handled key is set to 0 so nobody else acts on it.
    if (Key == VK_INSERT && !(Shift & (ssCtrl | ssShift | ssAlt)) && allowInsert_) {
        UserInsertRow();
        Key = 0;
    } else if (Key == VK_DELETE && (Shift & ssCtrl) && allowDelete_) {
        UserDeleteRow();
        Key = 0;
    } else if (Key == VK_F3) {
        // F3 presses the button of the current cell, which lets the keyboard reach what otherwise
        // needs the mouse.
        const int row = FocusedRow();
        if (selectedIndex_ >= 0 && selectedIndex_ < int(columns_.size()) &&
            columns_[size_t(selectedIndex_)]->EditorKind() == ekButton && row >= 0) {
            UserClickCellButton(row, selectedIndex_);
            Key = 0;
        }
    }
}

void TCustomDBGrid::BeginUpdate()
{
    // Calls may be nested; each needs its EndUpdate, and the view is rebuilt when the outermost
    // one ends.
    ++updateCount_;
    for (QTableView *v : {leftView_, view_, rightView_})
        v->setUpdatesEnabled(false);
}

void TCustomDBGrid::EndUpdate()
{
    // A surplus EndUpdate does nothing, so the count cannot go below zero.
    if (updateCount_ > 0 && --updateCount_ == 0) {
        for (QTableView *v : {leftView_, view_, rightView_})
            v->setUpdatesEnabled(true);
        DataChanged();
    }
}

// ---- keys -------------------------------------------------------------------------------------

QVariant TCustomDBGrid::RecordKey(int row) const
{
    TDataSet *ds = DataSet();
    // A single key field gives its plain value, several give a list in the order named. Without
    // key fields the result is null and RowOfKey finds nothing.
    const QStringList names = SplitNames(EffectiveKeyFieldNames());
    if (!ds || names.isEmpty() || row < 0 || row >= ds->RecordCount())
        return QVariant();
    if (names.size() == 1) {
        TField *f = ds->FindField(names[0]);
        return f ? ds->ValueAt(row, f) : QVariant();
    }
    QVariantList values;
    for (const QString &n : names) {
        TField *f = ds->FindField(n);
        values << (f ? ds->ValueAt(row, f) : QVariant());
    }
    return values;
}

int TCustomDBGrid::RowOfKey(const QVariant &key) const
{
    TDataSet *ds = DataSet();
    if (!ds || VarIsNull(key))
        return -1;
    // Built on first use and kept until a dataset event marks it stale, so restoring many keys
    // does not search all rows for each.
    if (!keyIndexValid_) {
        keyIndex_.clear();
        const int n = ds->RecordCount();
        keyIndex_.reserve(n);
        // Runs backwards so that the first of several equal keys wins: rows 2 and 7 with one key
        // give 2, as the later insert replaces the earlier.
        for (int r = n - 1; r >= 0; --r)
            keyIndex_.insert(KeyText(RecordKey(r)), r);
        keyIndexValid_ = true;
    }
    return keyIndex_.value(KeyText(key), -1);
}

// ---- bands and geometry -----------------------------------------------------------------------

TGridBand *TCustomDBGrid::AddBand(const QString &caption, TBandFixedKind fixed)
{
    auto band = std::make_unique<TGridBand>(this);
    band->caption_ = caption;
    band->fixed_ = fixed;
    bands_.push_back(std::move(band));
    ColumnsChanged();
    return bands_.back().get();
}

TGridBand *TCustomDBGrid::Bands(int index) const
{
    if (index < 0 || index >= int(bands_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return bands_[size_t(index)].get();
}

void TCustomDBGrid::SetAutoWidth(bool on)
{
    autoWidth_ = on;
    // Gives the sections their sizes again; switching the option off changes the rule for later
    // layouts and does not itself undo a stretch.
    ApplyColumnVisibility();
}

void TCustomDBGrid::SetHeaderHeight(int height)
{
    headerHeight_ = std::max(0, height);
    LayoutViews();
}

QRect TCustomDBGrid::ColumnRect(const TColumn *column) const
{
    const QRect r = FullColumnRect(column);
    if (r.isEmpty())
        return r;
    QHeaderView *header = ViewOfColumn(column)->horizontalHeader();
    // Cuts the column to its pane's visible header. The result is empty for a column scrolled out
    // of sight, and callers take that as not shown.
    return r.intersected(QRect(header->mapTo(this, QPoint(0, 0)), header->size()));
}

QRect TCustomDBGrid::FullColumnRect(const TColumn *column) const
{
    const int section = model_->ViewColumnOf(column);
    if (section < 0)
        return QRect();
    QTableView *v = ViewOfColumn(column);
    if (!v->isVisibleTo(this) || v->isColumnHidden(section))
        return QRect();
    QHeaderView *header = v->horizontalHeader();
    const QPoint origin = header->mapTo(this, QPoint(0, 0));
    // The section's place within the viewport, moved into grid coordinates; it may reach beyond
    // the pane on either side.
    return QRect(origin.x() + header->sectionViewportPosition(section), origin.y(), header->sectionSize(section),
                 header->height());
}

QRect TCustomDBGrid::FooterTextRect(const TColumn *column) const
{
    const QRect visivel = ColumnRect(column);
    if (visivel.isEmpty())
        return QRect();
    QRect area = visivel.adjusted(3, 0, -3, 0);
    // Only a column shown whole grows: a cut one would spread over its neighbour's figure.
    if (FullColumnRect(column).width() > visivel.width())
        return area;
    // The text's own width and three pixels of margin at each side.
    const int need = QFontMetrics(footerWidget_->font()).horizontalAdvance(FooterText(column)) + 6;
    if (need <= visivel.width())
        return area;
    if (column->Alignment() == taRightJustify)
        area.setLeft(visivel.right() - need + 3);
    else
        area.setRight(visivel.left() + need - 3);
    // It grows inside its pane and up to the first neighbour that shows a figure of its own.
    QHeaderView *header = ViewOfColumn(column)->horizontalHeader();
    area = area.intersected(QRect(header->mapTo(this, QPoint(0, 0)), header->size()).adjusted(3, 0, -3, 0));
    for (TColumn *c : ShownColumns()) {
        // Columns without a footer text of their own are free ground and do not limit the growth.
        if (c == column || FooterText(c).isEmpty())
            continue;
        const QRect outra = ColumnRect(c);
        if (outra.isEmpty() || !outra.intersects(area))
            continue;
        // A neighbour on the right pulls the right edge in, one on the left the left edge, with a
        // gap of four pixels.
        if (outra.left() >= visivel.right())
            area.setRight(std::min(area.right(), outra.left() - 4));
        else
            area.setLeft(std::max(area.left(), outra.right() + 4));
    }
    return area;
}

QString TCustomDBGrid::ShownFooterText(const TColumn *column) const
{
    const QRect area = FooterTextRect(column);
    if (area.isEmpty())
        return QString();
    const TFooterItem *item = nullptr;
    for (const auto &f : footer_)
        if (f->Column == column && !f->Group)
            item = f.get();
    // Summaries are figures; a fixed text is cut like any text.
    const bool figure = !item || item->Kind != skNone;
    return FitText(FooterText(column), QFontMetrics(footerWidget_->font()), area.width(), figure);
}

int TCustomDBGrid::CellTextMargin() const
{
    // The margin Qt's styles leave on each side of an item's text; measuring without it would let
    // a text pass that is then cut when drawn.
    return view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
}

QString TCustomDBGrid::FitCellText(const TColumn *column, const QString &text, const QFontMetrics &metrics,
                                   int cellWidth) const
{
    return FitText(text, metrics, cellWidth - 2 * CellTextMargin(), column->Figure());
}

QString TCustomDBGrid::ShownCellText(int viewRow, const TColumn *column) const
{
    const int section = model_->ViewColumnOf(column);
    if (section < 0 || viewRow < 0 || viewRow >= model_->rowCount(QModelIndex()))
        return QString();
    const QRect room = ColumnRect(column);
    if (room.isEmpty())
        return QString();
    const QModelIndex index = model_->index(viewRow, section);
    const QString text = model_->data(index, Qt::DisplayRole).toString();
    const QVariant font = model_->data(index, Qt::FontRole);
    // Measures with the font the cell is drawn in, because bold text needs more room than the
    // view's normal font.
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : ViewOfColumn(column)->font());
    return FitCellText(column, text, metrics, room.width());
}

int TCustomDBGrid::WidthLackingFor(const std::vector<TColumn *> &columns) const
{
    int lacking = 0;
    for (const TColumn *c : columns) {
        const int section = c ? model_->ViewColumnOf(c) : -1;
        if (section < 0)
            continue;
        QTableView *v = ViewOfColumn(c);
        if (v->isColumnHidden(section))
            continue;
        QHeaderView *header = v->horizontalHeader();
        const int origin = header->mapTo(this, QPoint(0, 0)).x();
        // Uses the position without the scroll offset, so the answer does not depend on how far
        // the user has scrolled.
        const int right = origin + header->sectionPosition(section) + header->sectionSize(section);
        const int edge = std::min(origin + header->width(), width() - frameWidth());
        // The widest shortfall counts: a column ending at 620 in a pane that ends at 580 lacks 40;
        // zero means all of them fit.
        lacking = std::max(lacking, right - edge);
    }
    return lacking;
}

QRect TCustomDBGrid::BandRect(const TGridBand *band) const
{
    QRect r;
    for (TColumn *c : band->Columns())
        if (c->Shown())
            r = r.united(ColumnRect(c));
    if (r.isEmpty())
        return r;
    return QRect(r.left(), bandHeader_->geometry().top(), r.width(), bandHeader_->height());
}

int TCustomDBGrid::HorizontalScroll() const
{
    return view_->horizontalScrollBar()->value();
}

void TCustomDBGrid::SetHorizontalScroll(int pixels)
{
    // Per-pixel mode makes the value mean pixels; in the per-item mode it would count columns.
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->doItemsLayout();   // the range after the latest column changes
    view_->horizontalScrollBar()->setValue(pixels);
}

// ---- sorting and filtering --------------------------------------------------------------------

void TCustomDBGrid::SetSortInView(bool on)
{
    sortInView_ = on;
    RebuildView();
}

std::vector<TColumn *> TCustomDBGrid::SortColumns() const
{
    std::vector<TColumn *> out;
    for (const auto &c : columns_)
        if (c->sortOrder_ != soNone)
            out.push_back(c.get());
    // Ordered by the sequence in which the sort keys were chosen, not by position in the grid.
    std::stable_sort(out.begin(), out.end(),
                     [](TColumn *a, TColumn *b) { return a->sortIndex_ < b->sortIndex_; });
    return out;
}

void TCustomDBGrid::SortBy(TColumn *column, TColumnSortOrder order, bool addKey)
{
    // Without addKey the clicked column becomes the only sort key; with it the others stay and go
    // before it.
    if (!addKey)
        for (const auto &c : columns_)
            if (c.get() != column) {
                c->sortOrder_ = soNone;
                c->sortIndex_ = -1;
            }
    // A column already among the keys keeps its place when only its direction changes. A new one
    // goes last: after keys 0 and 1 it gets 2. Gaps left by removed keys do not matter, as only
    // the order is used.
    if (column->sortIndex_ < 0 || order == soNone) {
        int next = 0;
        for (const auto &c : columns_)
            if (c.get() != column && c->sortOrder_ != soNone)
                next = std::max(next, c->sortIndex_ + 1);
        column->sortIndex_ = order == soNone ? -1 : next;
    }
    column->sortOrder_ = order;
    RebuildView();
}

void TCustomDBGrid::ClearSorting()
{
    for (const auto &c : columns_) {
        c->sortOrder_ = soNone;
        c->sortIndex_ = -1;
    }
    RebuildView();
}

void TCustomDBGrid::ClearFilters()
{
    for (const auto &c : columns_) {
        c->filterValues_.clear();
        c->filterOp_ = foNone;
        c->filterOperand_.clear();
    }
    // The texts of the filter row go as well, though the row itself stays visible.
    filterRowTexts_.clear();
    RebuildView();
}

void TCustomDBGrid::SetFilterRowVisible(bool on)
{
    filterRow_ = on;
    RebuildView();
}

QString TCustomDBGrid::FilterRowText(const TColumn *column) const
{
    return filterRowTexts_.value(column);
}

void TCustomDBGrid::SetFilterRowText(TColumn *column, const QString &text)
{
    // An empty text is removed rather than stored, so an empty map means that the row filters
    // nothing.
    if (text.isEmpty())
        filterRowTexts_.remove(column);
    else
        filterRowTexts_.insert(column, text);
    RebuildView();
}

void TCustomDBGrid::SetFilterDataSet(bool on)
{
    filterDataSet_ = on;
    // Switching off gives the dataset its own filter back before the view is built; the grid still
    // filters its lines by itself.
    if (!on)
        RemoveDataSetFilter();
    RebuildView();
}

bool TCustomDBGrid::ColumnFilterAccepts(const TColumn *c, const QVariant &value,
                                        const QString &text) const
{
    // The three tests are joined by "and": the ticked values, the condition, and the text typed in
    // the filter row. Ticked values are compared with the text shown, because the drop-down lists
    // exactly those texts.
    if (!c->filterValues_.isEmpty()) {
        bool any = false;
        for (const QString &v : c->filterValues_)
            if (v.compare(text, Qt::CaseInsensitive) == 0) {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    if (c->filterOp_ != foNone) {
        const QString operand = c->filterOperand_;
        QVariant other = operand;
        // The typed operand is turned into the value's type, so 9 is less than 10. If it cannot be
        // read as a number or date it stays a text and is compared as text.
        if (IsNumberVariant(value)) {
            double d = 0;
            if (TryStrToFloat(operand, d))
                other = d;
        } else if (value.typeId() == QMetaType::QDateTime) {
            QDateTime dt;
            if (TryStrToDateTime(operand, dt))
                other = dt;
        }
        const int cmp = VarIsNull(value) ? -1 : CompareValues(value, other);
        bool ok = true;
        switch (c->filterOp_) {
        case foEqual: ok = !VarIsNull(value) && cmp == 0; break;
        // Null counts as different from any operand, but fails the equal, less and greater tests.
        case foNotEqual: ok = VarIsNull(value) || cmp != 0; break;
        case foLess: ok = !VarIsNull(value) && cmp < 0; break;
        case foLessEqual: ok = !VarIsNull(value) && cmp <= 0; break;
        case foGreater: ok = !VarIsNull(value) && cmp > 0; break;
        case foGreaterEqual: ok = !VarIsNull(value) && cmp >= 0; break;
        // The pattern and blank tests look at the text shown, not at the raw value.
        case foLike: ok = LikeMatch(text, operand); break;
        case foNotLike: ok = !LikeMatch(text, operand); break;
        case foBlank: ok = text.trimmed().isEmpty(); break;
        case foNonBlank: ok = !text.trimmed().isEmpty(); break;
        default: break;
        }
        if (!ok)
            return false;
    }
    if (filterRow_) {
        const QString typed = filterRowTexts_.value(c);
        if (!typed.isEmpty()) {
            // With a "%" the text is a pattern, otherwise a beginning: "ma" accepts "Maria", and
            // "%ria" accepts it too.
            const bool pattern = typed.contains(QLatin1Char('%'));
            if (pattern ? !LikeMatch(text, typed) : !text.startsWith(typed, Qt::CaseInsensitive))
                return false;
        }
    }
    return true;
}

bool TCustomDBGrid::RowPassesFilters(int row) const
{
    TDataSet *ds = DataSet();
    if (!ds)
        return false;
    for (const auto &c : columns_) {
        // Columns with no filter are skipped before their value is read, which keeps an unfiltered
        // grid quick.
        const bool rowFilter = filterRow_ && filterRowTexts_.contains(c.get());
        if (!c->IsFiltered() && !rowFilter)
            continue;
        TField *f = c->Field();
        const QVariant value = f ? ds->ValueAt(row, f) : QVariant();
        if (!ColumnFilterAccepts(c.get(), value, c->DisplayText(row)))
            return false;
    }
    return true;
}

void TCustomDBGrid::InstallDataSetFilter()
{
    TDataSet *ds = DataSet();
    bool any = filterRow_ && !filterRowTexts_.isEmpty();
    for (const auto &c : columns_)
        any |= c->IsFiltered();
    // Also the way the filter comes off again: when the last condition goes, the dataset gets its
    // own handler back.
    if (!filterDataSet_ || !ds || !any) {
        RemoveDataSetFilter();
        return;
    }
    if (dataSetFilterInstalled_)
        return;
    // Set before the dataset is touched, because refiltering may rebuild the view and come back
    // here.
    dataSetFilterInstalled_ = true;
    savedFilterRecord_ = ds->OnFilterRecord;
    savedFiltered_ = ds->Filtered();
    ds->OnFilterRecord = [this](TDataSet *d, bool &accept) {
        // The dataset's own handler decides first; the grid can only narrow its answer, not accept
        // what it refused.
        if (savedFilterRecord_)
            savedFilterRecord_(d, accept);
        if (!accept)
            return;
        for (const auto &c : columns_) {
            const bool rowFilter = filterRow_ && filterRowTexts_.contains(c.get());
            if (!c->IsFiltered() && !rowFilter)
                continue;
            TField *f = c->Field();
            // Reads the fields' current values, since during filtering the record under test is
            // the current one and has no row number yet.
            if (f && !ColumnFilterAccepts(c.get(), f->Value(), f->DisplayText())) {
                accept = false;
                return;
            }
        }
    };
    ds->SetFiltered(true);
    ds->RefilterRecords();
}

void TCustomDBGrid::RemoveDataSetFilter()
{
    if (!dataSetFilterInstalled_)
        return;
    dataSetFilterInstalled_ = false;
    // Goes through the link and not DataSet(), which hides a closed dataset; the handler must come
    // off that one too, as it points to this grid.
    TDataSet *ds = link_->DataSet();
    if (!ds)
        return;
    ds->OnFilterRecord = savedFilterRecord_;
    savedFilterRecord_ = nullptr;
    // Only an open dataset has records to filter again.
    if (ds->Active()) {
        ds->SetFiltered(savedFiltered_);
        ds->RefilterRecords();
    }
}

// ---- view lines -------------------------------------------------------------------------------

int TCustomDBGrid::ViewRowCount() const
{
    // An empty line list has two meanings: in a plain view the records are counted directly, in a
    // shaped one nothing is left to show.
    return lines_.empty() && !Shaped() ? int(shownRows_.size()) : int(lines_.size());
}

TGridRowKind TCustomDBGrid::ViewRowKind(int viewRow) const
{
    if (lines_.empty())
        return rkData;
    // A line out of range answers as data; callers find out from ViewRowRecord, which gives -1 for
    // it.
    return viewRow >= 0 && viewRow < int(lines_.size()) ? lines_[size_t(viewRow)].kind : rkData;
}

int TCustomDBGrid::ViewRowRecord(int viewRow) const
{
    if (lines_.empty() && !Shaped())
        return viewRow >= 0 && viewRow < int(shownRows_.size()) ? shownRows_[size_t(viewRow)] : -1;
    if (viewRow < 0 || viewRow >= int(lines_.size()))
        return -1;
    const ViewLine &l = lines_[size_t(viewRow)];
    // Detail lines answer with their master's record, so clicks and selection code must test the
    // line's kind as well.
    return l.kind == rkGroup || l.kind == rkGroupFooter || l.kind == rkNewItem ? -1 : l.record;
}

int TCustomDBGrid::ViewRowOf(int row) const
{
    // In a plain view nothing is hidden or moved, so the record number is the line number.
    if (lines_.empty() && !Shaped())
        return row >= 0 && row < int(shownRows_.size()) ? row : -1;
    return row >= 0 && row < int(lineOfRow_.size()) ? lineOfRow_[size_t(row)] : -1;
}

int TCustomDBGrid::LineOfRow(int row) const
{
    return ViewRowOf(row);
}

std::vector<QVariant> TCustomDBGrid::ShownKeys() const
{
    std::vector<QVariant> keys;
    keys.reserve(shownRows_.size());
    // In the order shown, including records inside closed groups, which have no line at the
    // moment.
    for (int r : shownRows_)
        keys.push_back(RecordKey(r));
    return keys;
}

QString TCustomDBGrid::ViewCellText(int viewRow, const TColumn *column) const
{
    switch (ViewRowKind(viewRow)) {
    case rkData: return column->DisplayText(ViewRowRecord(viewRow));
    // Captions belong to the first shown column; the others answer empty so the text does not
    // repeat across the line.
    case rkGroup: return model_->ViewColumnOf(column) == 0 ? GroupCaption(viewRow) : QString();
    case rkGroupFooter: return GroupFooterText(viewRow, column);
    case rkNewItem: return model_->ViewColumnOf(column) == 0 ? NewItemRowText() : QString();
    default: {
        // Detail lines: the detail column under the same place, by order.
        TGridLevel *level = detailLevel_.get();
        const int c = model_->ViewColumnOf(column);
        if (!level || c < 0 || c >= level->ColumnCount())
            return QString();
        const ViewLine &l = lines_[size_t(viewRow)];
        if (l.kind == rkDetailHeader)
            return level->Columns(c).Caption.isEmpty() ? level->Columns(c).FieldName
                                                        : level->Columns(c).Caption;
        if (l.kind == rkDetail)
            return level->CellText(l.aux, c);
        return level->FooterText(l.record, c);
    }
    }
}

namespace {

// The first column a table view shows; -1 when none.
int FirstColumnShownIn(const QTableView *view)
{
    const int columns = view->model() ? view->model()->columnCount(QModelIndex()) : 0;
    for (int c = 0; c < columns; ++c)
        if (!view->isColumnHidden(c))
            return c;
    return -1;
}

}  // namespace

int TCustomDBGrid::TopRowIndex() const
{
    const int line = view_->rowAt(0);
    return std::max(0, line);
}

void TCustomDBGrid::SetTopRowIndex(int viewRow)
{
    if (viewRow < 0 || viewRow >= ViewRowCount())
        return;
    // The view scrolls only to a cell of a column it shows (the fixed bands' columns are hidden
    // in it); the sideways scroll stays where it was.
    const int column = FirstColumnShownIn(view_);
    if (column < 0)
        return;
    QScrollBar *sideways = view_->horizontalScrollBar();
    const int across = sideways->value();
    // Scrolling to a cell may also move the view sideways to reach its column, so the horizontal
    // position is put back afterwards.
    view_->scrollTo(model_->index(viewRow, column), QAbstractItemView::PositionAtTop);
    sideways->setValue(across);
}

void TCustomDBGrid::MakeRowVisibleWithGroups(int row)
{
    // A new request replaces an earlier one still waiting.
    rowToShowWithGroups_ = -1;
    const int line = row >= 0 ? ViewRowOf(row) : -1;
    if (line < 0 || model_->columnCount(QModelIndex()) == 0)
        return;
    // A grid not shown yet (a screen filling it while it opens) has no room to measure.
    if (!view_->isVisible() || view_->viewport()->height() <= 0) {
        rowToShowWithGroups_ = row;
        return;
    }
    // The row's group lines, outermost first: going up, every lower level first met is the
    // group holding the row (what lies between a group line and the row is inside the group).
    std::vector<int> groups;
    int level = std::numeric_limits<int>::max();
    for (int l = line - 1; l >= 0 && level > 0; --l) {
        if (ViewRowKind(l) != rkGroup || GroupLevel(l) >= level)
            continue;
        level = GroupLevel(l);
        groups.insert(groups.begin(), l);
    }
    auto shownWhole = [this, line] {
        const int y = view_->rowViewportPosition(line);
        return y >= 0 && y + view_->rowHeight(line) <= view_->viewport()->height();
    };
    // Puts the outermost group on top and checks whether the row still fits; if not, the next
    // inner group is tried, giving up outer captions one at a time.
    for (int g : groups) {
        SetTopRowIndex(g);
        if (shownWhole())
            return;
    }
    // Right under where its group lines would stand.
    if (!groups.empty()) {
        SetTopRowIndex(line);
        return;
    }
    if (const int column = FirstColumnShownIn(view_); column >= 0) {
        QScrollBar *sideways = view_->horizontalScrollBar();
        const int across = sideways->value();
        view_->scrollTo(model_->index(line, column));
        sideways->setValue(across);
    }
}

// ---- grouping ---------------------------------------------------------------------------------

std::vector<TColumn *> TCustomDBGrid::GroupColumns() const
{
    std::vector<TColumn *> out;
    for (const auto &c : columns_)
        if (c->groupIndex_ >= 0)
            out.push_back(c.get());
    // Ordered by group index, and by column order where two share one.
    std::stable_sort(out.begin(), out.end(),
                     [](TColumn *a, TColumn *b) { return a->groupIndex_ < b->groupIndex_; });
    return out;
}

QString TCustomDBGrid::GroupPath(int level, const QVariantList &values) const
{
    // The level, a separator and the values, which together name a group after groups_ was
    // rebuilt. Level 1 with values 3 and "SP" gives "1", 0x1e, "3", 0x1f, "SP".
    return QString::number(level) + QChar(0x1e) + KeyText(QVariant(values));
}

int TCustomDBGrid::GroupLevel(int viewRow) const
{
    const TGridRowKind k = ViewRowKind(viewRow);
    if ((k != rkGroup && k != rkGroupFooter) || lines_.empty())
        return -1;
    // For group and group footer lines aux is the index into groups_. The kind is tested first,
    // because on detail lines the same member holds a detail row.
    return groups_[size_t(lines_[size_t(viewRow)].aux)].level;
}

QVariantList TCustomDBGrid::GroupValues(int viewRow) const
{
    const TGridRowKind k = ViewRowKind(viewRow);
    if ((k != rkGroup && k != rkGroupFooter) || lines_.empty())
        return {};
    return groups_[size_t(lines_[size_t(viewRow)].aux)].values;
}

std::vector<int> TCustomDBGrid::GroupRows(int viewRow) const
{
    const TGridRowKind k = ViewRowKind(viewRow);
    if ((k != rkGroup && k != rkGroupFooter) || lines_.empty())
        return {};
    // All records of the group, also while it is closed, so totals do not depend on what is open.
    return groups_[size_t(lines_[size_t(viewRow)].aux)].rows;
}

bool TCustomDBGrid::GroupExpanded(int viewRow) const
{
    const TGridRowKind k = ViewRowKind(viewRow);
    if ((k != rkGroup && k != rkGroupFooter) || lines_.empty())
        return false;
    return groups_[size_t(lines_[size_t(viewRow)].aux)].expanded;
}

QString TCustomDBGrid::GroupCaption(int viewRow) const
{
    if (ViewRowKind(viewRow) != rkGroup || lines_.empty())
        return QString();
    const Group &g = groups_[size_t(lines_[size_t(viewRow)].aux)];
    const auto cols = GroupColumns();
    const QString caption = g.level < int(cols.size()) ? cols[size_t(g.level)]->Caption() : QString();
    return caption + QStringLiteral(" : ") + g.text;
}

void TCustomDBGrid::ExpandGroup(int viewRow, bool recursive)
{
    if (ViewRowKind(viewRow) != rkGroup)
        return;
    const int gi = lines_[size_t(viewRow)].aux;
    // The reference is good until RebuildView empties groups_, so everything is read from it
    // before that call.
    const Group &g = groups_[size_t(gi)];
    expandedGroups_.insert(GroupPath(g.level, g.values));
    if (recursive) {
        // Every group below it: those whose values start with its values.
        for (const Group &other : groups_)
            if (other.level > g.level && other.values.mid(0, g.values.size()) == g.values)
                expandedGroups_.insert(GroupPath(other.level, other.values));
    }
    RebuildView();
}

void TCustomDBGrid::CollapseGroup(int viewRow, bool recursive)
{
    if (ViewRowKind(viewRow) != rkGroup)
        return;
    const Group &g = groups_[size_t(lines_[size_t(viewRow)].aux)];
    // A plain collapse forgets this group alone; inner groups keep their state and reappear as
    // they were.
    expandedGroups_.remove(GroupPath(g.level, g.values));
    if (recursive)
        for (const Group &other : groups_)
            if (other.level > g.level && other.values.mid(0, g.values.size()) == g.values)
                expandedGroups_.remove(GroupPath(other.level, other.values));
    RebuildView();
}

void TCustomDBGrid::FullExpand()
{
    // Inside Begin/EndUpdate the groups are not built yet: the next rebuild expands them all.
    expandAllPending_ = true;
    RebuildView();
}

void TCustomDBGrid::FullCollapse()
{
    // Also withdraws a FullExpand still waiting inside BeginUpdate.
    expandAllPending_ = false;
    expandedGroups_.clear();
    RebuildView();
}

std::vector<int> TCustomDBGrid::GroupViewRows() const
{
    std::vector<int> out;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == rkGroup)
            out.push_back(int(i));
    return out;
}

TFooterItem *TCustomDBGrid::AddGroupFooterItem(TColumn *column, TSummaryKind kind,
                                               const QString &format)
{
    TFooterItem *item = AddFooterItem(column, kind, format);
    // Marked after creation, then the view is rebuilt, because the first group item adds a footer
    // line to the groups.
    item->Group = true;
    RebuildView();
    return item;
}

void TCustomDBGrid::SetGroupFootersAlways(bool on)
{
    groupFootersAlways_ = on;
    RebuildView();
}

QString TCustomDBGrid::GroupFooterText(int viewRow, const TColumn *column) const
{
    const TGridRowKind k = ViewRowKind(viewRow);
    if ((k != rkGroup && k != rkGroupFooter) || lines_.empty())
        return QString();
    const Group &g = groups_[size_t(lines_[size_t(viewRow)].aux)];
    QStringList texts;
    // Computed from the rows of this group, not from all shown rows.
    for (const auto &item : footer_)
        if (item->Group && item->Column == column)
            texts << item->TextOf(g.rows);
    return texts.join(QLatin1Char(' '));
}

// ---- detail level -----------------------------------------------------------------------------

TGridLevel *TCustomDBGrid::AddDetailLevel(TDataSource *source, const QString &masterKeyFields,
                                          const QString &detailKeyFields)
{
    // An earlier detail level is destroyed and replaced, so pointers to it must not be kept.
    detailLevel_ = std::make_unique<TGridLevel>(this, source, masterKeyFields, detailKeyFields);
    RebuildView();
    return detailLevel_.get();
}

void TCustomDBGrid::ExpandAllMasters()
{
    if (detailLevel_)
        detailLevel_->ExpandAll();
}

void TCustomDBGrid::CollapseAllMasters()
{
    if (detailLevel_)
        detailLevel_->CollapseAll();
}

// ---- state ------------------------------------------------------------------------------------

TGridViewState TCustomDBGrid::SaveViewState() const
{
    TGridViewState s;
    s.Valid = true;
    // Positions are saved as record keys and not as row numbers, since the rows may be read again
    // in another order before the state is restored.
    s.FocusedKey = RecordKey(FocusedRow());
    s.FocusedColumn = selectedIndex_;
    for (int r : SelectedRows())
        s.SelectedKeys.push_back(RecordKey(r));
    for (const QModelIndex &i : view_->selectionModel()->selectedIndexes()) {
        const int c = ColumnIndexOfView(i.column());
        if (c < 0)
            continue;
        // -1 means not set yet; the saved range runs from the lowest to the highest selected
        // column index.
        s.SelectedColumnFirst = s.SelectedColumnFirst < 0 ? c : std::min(s.SelectedColumnFirst, c);
        s.SelectedColumnLast = std::max(s.SelectedColumnLast, c);
    }
    s.TopRowIndex = TopRowIndex();
    // The line number is kept as well, for when the top line is a group or the record is gone.
    const int topRecord = ViewRowRecord(s.TopRowIndex);
    if (topRecord >= 0 && ViewRowKind(s.TopRowIndex) == rkData)
        s.TopKey = RecordKey(topRecord);
    for (const Group &g : groups_)
        if (g.expanded)
            s.ExpandedGroups.emplace_back(g.level, g.values);
    if (detailLevel_)
        for (int r : shownRows_)
            if (detailLevel_->Expanded(r))
                s.ExpandedMasters.push_back(RecordKey(r));
    return s;
}

void TCustomDBGrid::RestoreViewState(const TGridViewState &s)
{
    if (!s.Valid)
        return;
    // Holds back rebuilding while the open groups and masters are replaced; one rebuild then uses
    // them all.
    ++updateCount_;
    expandedGroups_.clear();
    for (const auto &g : s.ExpandedGroups)
        expandedGroups_.insert(GroupPath(g.first, g.second));
    if (detailLevel_) {
        detailLevel_->expanded_.clear();
        detailLevel_->allExpanded_ = false;
        for (const QVariant &k : s.ExpandedMasters)
            detailLevel_->expanded_.insert(KeyText(k));
    }
    --updateCount_;
    RebuildView();
    // Set directly, so restoring does not raise the column exit and enter events.
    if (s.FocusedColumn >= 0 && s.FocusedColumn < int(columns_.size()))
        selectedIndex_ = s.FocusedColumn;
    const int focused = RowOfKey(s.FocusedKey);
    // Moves only when needed, because going to the record that is already current could still end
    // a pending edit.
    if (focused >= 0 && DataSet() && DataSet()->ActiveRow() != focused)
        DataSet()->SetRecNo(focused + 1);
    SyncFromDataSet();
    // The selection is restored after SyncFromDataSet, which selects the current cell and would
    // overwrite it.
    if (options_ & dgMultiSelect) {
        ClearSelection();
        for (const QVariant &k : s.SelectedKeys)
            SelectRow(RowOfKey(k));
    } else if (s.SelectedColumnFirst >= 0 && focused >= 0) {
        const int line = ViewRowOf(focused);
        const int a = ViewColumnOf(s.SelectedColumnFirst), b = ViewColumnOf(s.SelectedColumnLast);
        // Columns may have been moved or hidden since, so the lower and upper view columns are
        // worked out again.
        if (line >= 0 && a >= 0 && b >= 0)
            view_->selectionModel()->select(QItemSelection(model_->index(line, std::min(a, b)),
                                                           model_->index(line, std::max(a, b))),
                                            QItemSelectionModel::Select);
    }
    const int topRecord = RowOfKey(s.TopKey);
    const int topLine = topRecord >= 0 ? ViewRowOf(topRecord) : -1;
    // Comes last, since the steps before it may scroll. The saved line number serves if the record
    // cannot be found.
    SetTopRowIndex(topLine >= 0 ? topLine : s.TopRowIndex);
}

// ---- TGridLevel -------------------------------------------------------------------------------

class LevelLink : public TDataLink {
public:
    // Watches the detail dataset. Each change drops the level's index before the rebuild, which
    // would otherwise read rows through outdated numbers.
    explicit LevelLink(TGridLevel *level) : level_(level) {}

protected:
    void ActiveChanged() override { Changed(); }
    void DataSetChanged() override { Changed(); }
    void RecordChanged(TField *) override { Changed(); }
    void LayoutChanged() override { Changed(); }

private:
    void Changed()
    {
        level_->Invalidate();
        level_->Grid()->RebuildView();
    }
    TGridLevel *level_;
};

TGridLevel::TGridLevel(TCustomDBGrid *grid, TDataSource *source, const QString &masterKeyFields,
                       const QString &detailKeyFields)
    : grid_(grid), source_(source), masterKeys_(masterKeyFields), detailKeys_(detailKeyFields),
      link_(std::make_unique<LevelLink>(this))
{
    link_->SetDataSource(source);
}

TGridLevel::~TGridLevel()
{
    // Leaves the data source first, so no event arrives while the level is being destroyed.
    link_->SetDataSource(nullptr);
}

TDataSet *TGridLevel::DataSet() const
{
    // Goes through the source and not the link, and treats a closed dataset as none.
    TDataSet *ds = source_ ? source_->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

int TGridLevel::AddColumn(const QString &fieldName, const QString &caption, int width,
                          const QString &displayFormat)
{
    columns_.push_back({fieldName, caption, width, displayFormat});
    // The new column's index is returned for AddFooterItem, which names columns by number.
    grid_->RebuildView();
    return int(columns_.size()) - 1;
}

QString TGridLevel::KeyOfMaster(int masterRow) const
{
    TDataSet *ds = grid_->DataSet();
    if (!ds || masterRow < 0 || masterRow >= ds->RecordCount())
        return QString();
    const QStringList names = SplitNames(masterKeys_);
    QVariantList values;
    for (const QString &n : names) {
        TField *f = ds->FindField(n);
        values << (f ? ds->ValueAt(masterRow, f) : QVariant());
    }
    // Built the same way as the keys in BuildIndex, which is what makes them match; an Int 5 here
    // finds a detail holding 5.0.
    return KeyText(names.size() == 1 ? values.value(0) : QVariant(values));
}

void TGridLevel::BuildIndex() const
{
    index_.clear();
    // Marked valid even when no dataset is open, so an empty index is not rebuilt on each call;
    // Invalidate starts it over when the dataset changes.
    indexValid_ = true;
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    const QStringList names = SplitNames(detailKeys_);
    std::vector<TField *> fields;
    for (const QString &n : names)
        fields.push_back(ds->FindField(n));
    const int n = ds->RecordCount();
    for (int r = 0; r < n; ++r) {
        QVariantList values;
        for (TField *f : fields)
            values << (f ? ds->ValueAt(r, f) : QVariant());
        // Detail rows with the same key collect in one entry, in dataset order. A key field that
        // is not found counts as null in the key.
        index_[KeyText(fields.size() == 1 ? values.value(0) : QVariant(values))].push_back(r);
    }
}

std::vector<int> TGridLevel::DetailRows(int masterRow) const
{
    if (!indexValid_)
        BuildIndex();
    // A master without details gives an empty list, and its section then has just the titles and
    // perhaps a footer.
    return index_.value(KeyOfMaster(masterRow));
}

QString TGridLevel::CellText(int detailRow, int column) const
{
    TDataSet *ds = DataSet();
    if (!ds || column < 0 || column >= int(columns_.size()) || detailRow < 0 ||
        detailRow >= ds->RecordCount())
        return QString();
    const Column &c = columns_[size_t(column)];
    TField *f = ds->FindField(c.FieldName);
    if (!f)
        return QString();
    if (!c.DisplayFormat.isEmpty() && IsNumeric(f)) {
        const QVariant v = ds->ValueAt(detailRow, f);
        return VarIsNull(v) ? QString() : FormatFloat(c.DisplayFormat, VarToFloat(v));
    }
    return ds->DisplayTextAt(detailRow, f);
}

bool TGridLevel::Expanded(int masterRow) const
{
    if (allExpanded_)
        return true;
    // With nothing open the key is not computed at all, which matters because the rebuild asks for
    // every shown master.
    return !expanded_.isEmpty() && expanded_.contains(KeyOfMaster(masterRow));
}

void TGridLevel::SetExpanded(int masterRow, bool expanded)
{
    // Runs before anything changes, so the screen can load the detail rows first.
    if (expanded && OnExpanding)
        OnExpanding();
    const QString key = KeyOfMaster(masterRow);
    if (allExpanded_ && !expanded) {
        // From "all" to "all but this one".
        allExpanded_ = false;
        // Every shown master is entered one by one, then the chosen one is removed below. Records
        // filtered out at this moment are not entered and count as closed.
        for (int r : grid_->ShownRows())
            expanded_.insert(KeyOfMaster(r));
    }
    if (expanded)
        expanded_.insert(key);
    else
        expanded_.remove(key);
    grid_->RebuildView();
}

void TGridLevel::ExpandAll()
{
    if (OnExpanding)
        OnExpanding();
    // A flag instead of a list of keys, so masters that arrive later are open too.
    allExpanded_ = true;
    grid_->RebuildView();
}

void TGridLevel::CollapseAll()
{
    allExpanded_ = false;
    expanded_.clear();
    grid_->RebuildView();
}

void TGridLevel::AddFooterItem(int column, TSummaryKind kind, const QString &format)
{
    footer_.push_back({column, kind, format});
    grid_->RebuildView();
}

QString TGridLevel::FooterText(int masterRow, int column) const
{
    TDataSet *ds = DataSet();
    if (!ds || column < 0 || column >= int(columns_.size()))
        return QString();
    TField *f = ds->FindField(columns_[size_t(column)].FieldName);
    const auto rows = DetailRows(masterRow);
    QStringList texts;
    for (const FooterEntry &e : footer_) {
        if (e.column != column)
            continue;
        double sum = 0, mn = 0, mx = 0;
        int n = 0;
        for (int r : rows) {
            const QVariant v = f ? ds->ValueAt(r, f) : QVariant();
            // Null values are left out of sum, limits and average, but the count below is of all
            // detail rows. Without any value those results are 0, not empty as in the grid's own
            // footer.
            if (VarIsNull(v))
                continue;
            const double d = VarToFloatDef(v, 0);
            if (n == 0)
                mn = mx = d;
            sum += d;
            mn = std::min(mn, d);
            mx = std::max(mx, d);
            ++n;
        }
        double value = 0;
        switch (e.kind) {
        case skCount: value = double(rows.size()); break;
        case skSum: value = sum; break;
        case skMin: value = mn; break;
        case skMax: value = mx; break;
        case skAverage: value = n ? sum / n : 0; break;
        default: break;
        }
        texts << (e.format.isEmpty() ? FloatToStr(value) : FormatFloat(e.format, value));
    }
    return texts.join(QLatin1Char(' '));
}

// ---- the grid pack's texts --------------------------------------------------------------------

namespace {
QHash<QString, QString> &GridTexts()
{
    // Created at the first use, which avoids any dependence on the order in which global objects
    // are set up.
    static QHash<QString, QString> texts;
    return texts;
}
}  // namespace

void LoadGridTranslations(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves the built-in texts in force without an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    auto &texts = GridTexts();
    const QString content = QString::fromUtf8(file.readAll());
    for (QString line : content.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of a Windows line end.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Needs at least one character before "="; section titles and comments were skipped above.
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // Quotes protect spaces at the ends: a value written as " OK " in quotes keeps both
        // spaces. A lone quote is left as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A later line with the same name replaces the earlier one, and so does a file loaded
        // later.
        texts.insert(line.left(eq).trimmed(), value);
    }
}

void ClearGridTranslations()
{
    GridTexts().clear();
}

QString GridText(const QString &id, const QString &defaultText)
{
    // An unknown name gives the default, so each caller brings its own readable text.
    return GridTexts().value(id, defaultText);
}

TDBGrid::TDBGrid(TComponent *AOwner, TWinControl *AParent) : TCustomDBGrid(AOwner, AParent) {}

// ---- grid pack ------------------------------------------------------------------------------

TcxGrid::TcxGrid(TComponent *AOwner, TWinControl *AParent) : TCustomDBGrid(AOwner, AParent)
{
    // Differs from the plain grid in its starting settings only here: the current row stays marked
    // without focus, there is no row indicator, columns can be moved and titles offer filters.
    SetShowsInactiveCurrentRow(true);
    SetOptions(Options() & ~dgIndicator);
    SetColumnMoving(true);
    SetFilterDropDowns(true);
}

// ---- the filter drop-down -------------------------------------------------------------------

namespace {

struct FilterOperatorText {
    TFilterOperator op;
    const char *id;
    const char *text;
};

// The order is that of the list on screen. Each entry carries its operator as item data, so the
// order may change without regard to the enum.
const FilterOperatorText kFilterOperators[] = {
    {foNone, "FilterNoCondition", "(sem condição)"},
    {foEqual, "FilterEqual", "igual a"},
    {foNotEqual, "FilterNotEqual", "diferente de"},
    {foLess, "FilterLess", "menor que"},
    {foLessEqual, "FilterLessEqual", "menor ou igual a"},
    {foGreater, "FilterGreater", "maior que"},
    {foGreaterEqual, "FilterGreaterEqual", "maior ou igual a"},
    {foLike, "FilterLike", "como"},
    {foNotLike, "FilterNotLike", "não como"},
    {foBlank, "FilterBlank", "em branco"},
    {foNonBlank, "FilterNonBlank", "não em branco"},
};

}  // namespace

TGridFilterDropDown::TGridFilterDropDown(TCustomDBGrid *grid, TColumn *column, QWidget *parent)
    : QFrame(parent, Qt::Popup), grid_(grid), column_(column)
{
    // Deletes itself when closed; the grid's FilterDropDown then no longer returns it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    list_ = new QListWidget(this);
    // The values as the column shows them; every value ticked while none is filtered out.
    values_ = column->DistinctValues();
    const QStringList chosen = column->FilterValues();
    for (const QString &v : values_) {
        // An empty value shows a readable caption instead. Apply therefore takes the texts from
        // values_ by position and not from the list items, so the two must stay in the same order.
        auto *item = new QListWidgetItem(v.isEmpty() ? GridText(QStringLiteral("FilterBlanks"), QStringLiteral("(Vazios)"))
                                                     : v,
                                         list_);
        // An empty filter list means that nothing is filtered, which the boxes show as all ticked.
        bool ticked = chosen.isEmpty();
        for (const QString &c : chosen)
            ticked = ticked || c.compare(v, Qt::CaseInsensitive) == 0;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list_, 1);
    layout->addWidget(new QLabel(GridText(QStringLiteral("FilterCustom"), QStringLiteral("Condição:")), this));
    auto *row = new QHBoxLayout();
    operator_ = new QComboBox(this);
    // The texts hold accented letters and are read as UTF-8; the names are plain Latin letters.
    for (const auto &o : kFilterOperators)
        operator_->addItem(GridText(QString::fromLatin1(o.id), QString::fromUtf8(o.text)), int(o.op));
    operator_->setCurrentIndex(operator_->findData(int(column->FilterOperator())));
    operand_ = new QLineEdit(column->FilterOperand(), this);
    row->addWidget(operator_);
    row->addWidget(operand_, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout();
    auto *ok = new QPushButton(GridText(QStringLiteral("FilterOK"), QStringLiteral("OK")), this);
    auto *clear = new QPushButton(GridText(QStringLiteral("FilterClear"), QStringLiteral("Limpar")), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { TApplication::Dispatch(grid_, [this] { Apply(); }); });
    QObject::connect(clear, &QPushButton::clicked, this, [this] { TApplication::Dispatch(grid_, [this] { Clear(); }); });
    const int rowHeight = list_->count() > 0 ? list_->sizeHintForRow(0) : 18;
    // Tall enough for its rows within limits: three rows of 18 pixels still give 60, and fifty
    // give 260 with a scroll bar.
    list_->setFixedHeight(std::clamp(rowHeight * list_->count() + 2 * list_->frameWidth() + 4, 60, 260));
    adjustSize();
    resize(std::max(220, column->Width() + 40), height());
}

int TGridFilterDropDown::ValueCount() const
{
    return list_->count();
}

QString TGridFilterDropDown::ValueText(int index) const
{
    return index >= 0 && index < list_->count() ? list_->item(index)->text() : QString();
}

bool TGridFilterDropDown::ValueChecked(int index) const
{
    return index >= 0 && index < list_->count() && list_->item(index)->checkState() == Qt::Checked;
}

void TGridFilterDropDown::SetValueChecked(int index, bool checked)
{
    if (index >= 0 && index < list_->count())
        list_->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

TFilterOperator TGridFilterDropDown::Operator() const
{
    return TFilterOperator(operator_->currentData().toInt());
}

void TGridFilterDropDown::SetCondition(TFilterOperator op, const QString &operand)
{
    operator_->setCurrentIndex(operator_->findData(int(op)));
    operand_->setText(operand);
}

void TGridFilterDropDown::Apply()
{
    QStringList ticked;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            ticked << values_.value(i);
    // Every value ticked lets everything through: no value filter; none ticked lets nothing
    // through (a value no cell shows).
    const bool all = ticked.size() == values_.size();
    // Both setters rebuild the view; between Begin and EndUpdate this happens once, with the two
    // settings together.
    grid_->BeginUpdate();
    column_->SetFilterValues(all ? QStringList() : (ticked.isEmpty() ? QStringList{QStringLiteral("\x01")} : ticked));
    column_->SetFilterCondition(Operator(), operand_->text());
    grid_->EndUpdate();
    close();
}

void TGridFilterDropDown::Clear()
{
    column_->ClearFilter();
    // Last, because closing leads to the deletion of this window.
    close();
}

TWinControl::TEnterRole TcxGrid::EnterRole() const
{
    // Enter moves between cells only if the table view asks for it; otherwise it goes to the next
    // control of the form.
    return tableView_ && tableView_->GoToNextCellOnEnter() ? erDataGrid : erNextControl;
}

void TcxGrid::EnterInGrid()
{
    TCustomDBGrid::EnterInGrid();
}

void TcxGrid::TitleClicked(TColumn *column)
{
    // The grid pack sorts by the clicked column, ascending first, then flipping (a view that
    // sorts itself has set the order already).
    if (!SortInView()) {
        // The other columns lose their mark first, as this sort uses one column. The handler in
        // the base class is called after the order is set.
        for (int i = 0; i < ColumnCount(); ++i)
            if (Columns(i) != column)
                Columns(i)->SetSortOrder(soNone);
        column->SetSortOrder(column->SortOrder() == soAscending ? soDescending : soAscending);
    }
    TCustomDBGrid::TitleClicked(column);
}

QString TcxGrid::EffectiveKeyFieldNames() const
{
    const QString own = TCustomDBGrid::EffectiveKeyFieldNames();
    // Key names set on the grid itself go before those of its table view.
    if (!own.isEmpty() || !tableView_)
        return own;
    return tableView_->KeyFieldNames;
}

TcxGridDBColumn::TcxGridDBColumn(TComponent *AOwner, TColumn *column)
    : TComponent(AOwner), column_(column)
{
}

TcxGridDBTableView::TcxGridDBTableView(TComponent *AOwner, TcxGrid *grid)
    : TComponent(AOwner), grid_(grid)
{
    // The grid keeps one table view; creating another for the same grid takes the first one's
    // place there.
    grid->tableView_ = this;
}

TcxGridDBColumn *TcxGridDBTableView::CreateColumn(const QString &name, const QString &fieldName,
                                                  const QString &caption, int width)
{
    TColumn *column = grid_->AddColumn(fieldName, caption, width);
    // The new component belongs to the view's owner, or to the view if it has none. The grid owns
    // the underlying TColumn.
    auto *c = new TcxGridDBColumn(Owner() ? Owner() : this, column);
    c->SetName(name);
    columns_.push_back(c);
    return c;
}

TcxGridDBColumn *TcxGridDBTableView::Columns(int index) const
{
    if (index < 0 || index >= int(columns_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return columns_[size_t(index)];
}

TcxGridDBColumn *TcxGridDBTableView::ColumnByFieldName(const QString &fieldName) const
{
    for (TcxGridDBColumn *c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

TcxGridDBColumn *TcxGridDBTableView::FocusedColumn() const
{
    const int index = grid_->SelectedIndex();
    // The grid knows its selected column by index, so the wrapper is found through its column's
    // index.
    for (TcxGridDBColumn *c : columns_)
        if (c->Column()->Index() == index)
            return c;
    return nullptr;
}

void TcxGridDBTableView::SetMultiSelect(bool multi)
{
    // Changes one option and keeps the rest; SetOptions then adjusts the selection mode and
    // rebuilds.
    grid_->SetOptions(multi ? (grid_->Options() | dgMultiSelect) : (grid_->Options() & ~dgMultiSelect));
}

TFooterItem *TcxGridDBTableView::AddFooterSummary(TcxGridDBColumn *column, TSummaryKind kind,
                                                  const QString &format)
{
    // Adding a summary makes the footer visible, so the screen need not ask for it separately.
    grid_->SetShowFooter(true);
    return grid_->AddFooterItem(column->Column(), kind, format);
}

TcxGridDBColumn *TcxGridDBTableView::ColumnOf(const TColumn *column) const
{
    for (TcxGridDBColumn *c : columns_)
        if (c->Column() == column)
            return c;
    return nullptr;
}

// ---- banded table view ------------------------------------------------------------------------

TcxGridDBBandedTableView::TcxGridDBBandedTableView(TComponent *AOwner, TcxGrid *grid)
    : TcxGridDBTableView(AOwner, grid)
{
    // Takes over two of the grid's events and passes them to the handlers of the column concerned.
    // Code that assigns these events on the grid afterwards would cut the columns' handlers off.
    grid->OnValidateCell = [this](TColumn *column, int, QString &text, bool &error, QString &errorText) {
        TcxGridDBColumn *c = ColumnOf(column);
        if (c && c->OnValidate)
            c->OnValidate(c, text, error, errorText);
    };
    grid->OnCheckChanged = [this](TColumn *column, int, bool) {
        TcxGridDBColumn *c = ColumnOf(column);
        if (c && c->OnChange)
            c->OnChange(c);
    };
}

TGridBand *TcxGridDBBandedTableView::CreateBand(const QString &caption, TBandFixedKind fixed)
{
    return Grid()->AddBand(caption, fixed);
}

TcxGridDBColumn *TcxGridDBBandedTableView::CreateColumn(const QString &name, const QString &fieldName,
                                                        const QString &caption, int width, TGridBand *band)
{
    TcxGridDBColumn *c = TcxGridDBTableView::CreateColumn(name, fieldName, caption, width);
    // The column is created first and then placed in its band; a null band leaves it among the
    // free columns of the scrolling part.
    c->Column()->SetBand(band);
    return c;
}

int TcxGridDBBandedTableView::ViewRowCount() const
{
    return Grid()->ViewRowCount();
}

int TcxGridDBBandedTableView::ViewRowRecord(int viewRow) const
{
    return Grid()->ViewRowRecord(viewRow);
}

QVariant TcxGridDBBandedTableView::ViewRowValue(int viewRow, const TcxGridDBColumn *column) const
{
    const int row = ViewRowRecord(viewRow);
    TDataSet *ds = Grid()->DataSet();
    TField *f = column ? column->Column()->Field() : nullptr;
    // Group and new-item lines have no record and give null. A detail line answers with its
    // master's value.
    if (row < 0 || !ds || !f)
        return QVariant();
    return ds->ValueAt(row, f);
}
