#include "dbgrids.h"

#include "application.h"
#include "forms.h"

#include <core/formatting.h>
#include <core/variant.h>

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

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
    for (const QString &v : values.split(QLatin1Char(';')))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// ---- the link to the data source ------------------------------------------------------------

class GridLink : public TDataLink {
public:
    explicit GridLink(TCustomDBGrid *grid) : grid_(grid) {}

protected:
    void ActiveChanged() override { grid_->FieldsMayHaveChanged(); }
    void DataSetChanged() override { grid_->DataChanged(); }
    void RecordChanged(TField *) override { grid_->DataChanged(); }
    void DataSetScrolled(int) override { grid_->SyncFromDataSet(); }
    void LayoutChanged() override { grid_->FieldsMayHaveChanged(); }
    void StateChanged() override {}

private:
    TCustomDBGrid *grid_;
};

// ---- the Qt model ---------------------------------------------------------------------------

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TCustomDBGrid *grid) : grid_(grid) {}

    void Reset()
    {
        beginResetModel();
        visible_ = grid_->VisibleColumns();
        endResetModel();
    }

    TColumn *ColumnAt(int viewColumn) const
    {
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

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : grid_->RowCount();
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
        const int row = index.row();
        switch (role) {
        case Qt::DisplayRole:
            return c->CheckBox() ? QVariant() : QVariant(c->DisplayText(row));
        case Qt::EditRole: {
            TField *f = c->Field();
            TDataSet *ds = grid_->DataSet();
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
            TCellStyle style;
            style.Color = c->Color();
            if (grid_->OnGetCellStyle)
                grid_->OnGetCellStyle(grid_, row, c, style);
            if (role == Qt::BackgroundRole)
                return style.Color == clDefault ? QVariant() : QVariant(ToQColor(style.Color));
            if (role == Qt::ForegroundRole)
                return style.FontColor == clDefault ? QVariant() : QVariant(ToQColor(style.FontColor));
            if (!style.Bold)
                return QVariant();
            QFont f = grid_->View()->font();
            f.setBold(true);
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
        if (role == Qt::DisplayRole)
            return c->Caption();
        if (role == Qt::TextAlignmentRole)
            return int(QtAlign(c->TitleAlignment()));
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TColumn *c = ColumnAt(index.column());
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
        if (!c)
            return false;
        const int columnIndex = c->Index();
        if (role == Qt::CheckStateRole && c->CheckBox()) {
            grid_->UserToggleCheck(index.row(), columnIndex);
            return true;
        }
        if (role == Qt::EditRole) {
            grid_->UserEditCell(index.row(), columnIndex, value.toString());
            return true;
        }
        return false;
    }

    bool Editable(TColumn *c) const
    {
        TDataSet *ds = grid_->DataSet();
        TField *f = c->Field();
        return !grid_->ReadOnly() && (grid_->Options() & dgEditing) && !c->ReadOnly() && f &&
               !f->ReadOnly() && ds && ds->CanModify();
    }

    void RowChanged(int row)
    {
        if (row >= 0 && row < rowCount(QModelIndex()) && !visible_.empty())
            emit dataChanged(index(row, 0), index(row, int(visible_.size()) - 1));
    }

private:
    TCustomDBGrid *grid_;
    std::vector<TColumn *> visible_;
};

// ---- footer ---------------------------------------------------------------------------------

class GridFooter : public QWidget {
public:
    explicit GridFooter(TCustomDBGrid *grid, QWidget *parent) : QWidget(parent), grid_(grid)
    {
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        QTableView *view = grid_->View();
        QHeaderView *header = view->horizontalHeader();
        const int offset = view->frameWidth() + (view->verticalHeader()->isVisible()
                                                     ? view->verticalHeader()->width()
                                                     : 0);
        for (TColumn *c : grid_->VisibleColumns()) {
            const QString text = grid_->FooterText(c);
            if (text.isEmpty())
                continue;
            const int viewColumn = grid_->ViewColumnOf(c->Index());
            if (viewColumn < 0)
                continue;
            const int x = offset + header->sectionViewportPosition(viewColumn);
            const QRect cell(x, 1, header->sectionSize(viewColumn), height() - 2);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(cell.adjusted(3, 0, -3, 0), int(QtAlign(c->Alignment())), text);
        }
    }

private:
    TCustomDBGrid *grid_;
};

// ---- TColumn --------------------------------------------------------------------------------

int TColumn::Index() const
{
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (grid_->Columns(i) == this)
            return i;
    return -1;
}

void TColumn::SetFieldName(const QString &name)
{
    fieldName_ = name;
    Changed();
}

TField *TColumn::Field() const
{
    TDataSet *ds = grid_->DataSet();
    return ds && ds->Active() && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

QString TColumn::Caption() const
{
    if (!caption_.isEmpty())
        return caption_;
    if (TField *f = Field())
        return f->DisplayLabel();
    return fieldName_;
}

void TColumn::SetCaption(const QString &caption)
{
    caption_ = caption;
    grid_->ApplyHeader();
}

void TColumn::SetWidth(int width)
{
    width_ = width;
    grid_->ApplyHeader();
}

void TColumn::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

TAlignment TColumn::Alignment() const
{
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
    if (ds && f && row >= 0 && row < ds->RecordCount()) {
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
    if (!grid_ || !Column)
        return QVariant();
    TDataSet *ds = grid_->DataSet();
    TField *f = Column->Field();
    const int rows = grid_->RowCount();
    if (Kind == skCount)
        return rows;
    if (Kind == skNone || !ds || !f)
        return QVariant();
    double sum = 0, mn = 0, mx = 0;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        const QVariant v = ds->ValueAt(r, f);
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
    switch (Kind) {
    case skSum: return sum;
    case skMin: return n ? QVariant(mn) : QVariant();
    case skMax: return n ? QVariant(mx) : QVariant();
    case skAverage: return n ? QVariant(sum / n) : QVariant();
    default: return QVariant();
    }
}

QString TFooterItem::Text() const
{
    const QVariant v = Value();
    QString text;
    if (Kind == skNone)
        text = FixedText;
    else if (!VarIsNull(v))
        text = Format.isEmpty() ? FloatToStr(VarToFloat(v)) : FormatFloat(Format, VarToFloat(v));
    if (OnGetText)
        OnGetText(const_cast<TFooterItem *>(this), v, text);
    return text;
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
    view_ = new QTableView(this);
    model_ = new GridModel(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setFixedWidth(12);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setTabKeyNavigation(false);
    layout->addWidget(view_);
    footerWidget_ = new GridFooter(this, this);
    footerWidget_->hide();
    layout->addWidget(footerWidget_);
    setFocusProxy(view_);
    resize(320, 120);

    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                     [this](const QModelIndex &current, const QModelIndex &previous) {
                         if (syncing_ || !current.isValid())
                             return;
                         const int columnIndex = ColumnIndexOfView(current.column());
                         const int row = current.row();
                         TApplication::Dispatch(this, [this, row, columnIndex, previous] {
                             if (!MoveToRow(row)) {
                                 SyncFromDataSet();
                                 return;
                             }
                             if (columnIndex >= 0 && columnIndex != selectedIndex_)
                                 SetSelectedIndexFromView(columnIndex);
                             (void)previous;
                         });
                     });
    QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, view_,
                     [this](int section) {
                         const int columnIndex = ColumnIndexOfView(section);
                         TApplication::Dispatch(this, [this, columnIndex] {
                             if (columnIndex >= 0)
                                 TitleClicked(columns_[size_t(columnIndex)].get());
                         });
                     });
    QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionResized, view_,
                     [this](int section, int, int size) {
                         const int columnIndex = ColumnIndexOfView(section);
                         if (!syncing_ && columnIndex >= 0)
                             columns_[size_t(columnIndex)]->width_ = size;
                         footerWidget_->update();
                     });
    QObject::connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footerWidget_,
                     [this] { footerWidget_->update(); });
    QObject::connect(view_, &QTableView::clicked, view_, [this](const QModelIndex &index) {
        const int columnIndex = ColumnIndexOfView(index.column());
        TApplication::Dispatch(this, [this, columnIndex] {
            if (OnCellClick && columnIndex >= 0)
                OnCellClick(columns_[size_t(columnIndex)].get());
        });
    });
}

TCustomDBGrid::~TCustomDBGrid()
{
    link_->SetDataSource(nullptr);
}

TDataSource *TCustomDBGrid::DataSource() const
{
    return link_->DataSource();
}

void TCustomDBGrid::SetDataSource(TDataSource *source)
{
    link_->SetDataSource(source);
    FieldsMayHaveChanged();
}

TDataSet *TCustomDBGrid::DataSet() const
{
    TDataSet *ds = link_->DataSet();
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
    if (defaultColumns_) {
        columns_.clear();
        defaultColumns_ = false;
    }
    auto column = std::make_unique<TColumn>(this);
    column->fieldName_ = fieldName;
    column->caption_ = caption;
    column->width_ = width;
    columns_.push_back(std::move(column));
    ColumnsChanged();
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
    columns_.clear();
    footer_.clear();
    defaultColumns_ = true;
    BuildDefaultColumns();
    ColumnsChanged();
}

std::vector<TColumn *> TCustomDBGrid::VisibleColumns() const
{
    std::vector<TColumn *> list;
    for (const auto &c : columns_)
        if (c->Visible())
            list.push_back(c.get());
    return list;
}

void TCustomDBGrid::BuildDefaultColumns()
{
    if (!defaultColumns_)
        return;
    columns_.clear();
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField *f = ds->Fields(i);
        if (!f->Visible())
            continue;
        auto column = std::make_unique<TColumn>(this);
        column->fieldName_ = f->FieldName();
        column->width_ = std::clamp(f->DisplayWidth() * 8, 40, 300);
        columns_.push_back(std::move(column));
    }
}

void TCustomDBGrid::FieldsMayHaveChanged()
{
    BuildDefaultColumns();
    ColumnsChanged();
}

void TCustomDBGrid::ColumnsChanged()
{
    if (selectedIndex_ >= int(columns_.size()))
        selectedIndex_ = std::max(0, int(columns_.size()) - 1);
    DataChanged();
}

void TCustomDBGrid::ApplyHeader()
{
    syncing_ = true;
    const auto visible = VisibleColumns();
    for (size_t i = 0; i < visible.size(); ++i)
        view_->horizontalHeader()->resizeSection(int(i), visible[i]->Width());
    if (model_->columnCount(QModelIndex()) > 0)
        emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount(QModelIndex()) - 1);
    syncing_ = false;
    footerWidget_->update();
}

void TCustomDBGrid::DataChanged()
{
    if (updateCount_ > 0)
        return;
    syncing_ = true;
    model_->Reset();
    syncing_ = false;
    ApplyHeader();
    view_->horizontalHeader()->setVisible(options_ & dgTitles);
    view_->verticalHeader()->setVisible(options_ & dgIndicator);
    SyncFromDataSet();
    footerWidget_->update();
}

void TCustomDBGrid::SyncFromDataSet()
{
    TDataSet *ds = DataSet();
    const int row = ds ? ds->ActiveRow() : -1;
    syncing_ = true;
    const int viewColumn = std::max(0, ViewColumnOf(selectedIndex_));
    if (row >= 0 && row < RowCount() && model_->columnCount(QModelIndex()) > 0) {
        const QModelIndex index = model_->index(row, viewColumn);
        view_->selectionModel()->setCurrentIndex(
            index, (options_ & dgMultiSelect) ? QItemSelectionModel::NoUpdate
                                              : QItemSelectionModel::ClearAndSelect);
        view_->scrollTo(index);
    }
    syncing_ = false;
    if (row != focusedRow_) {
        const int previous = focusedRow_;
        focusedRow_ = row;
        if (OnFocusedRowChanged)
            TApplication::Dispatch(this, [this, previous, row] { OnFocusedRowChanged(this, previous, row); });
    }
}

bool TCustomDBGrid::MoveToRow(int row)
{
    TDataSet *ds = DataSet();
    if (!ds || row < 0 || row >= ds->RecordCount())
        return false;
    if (ds->ActiveRow() != row)
        ds->SetRecNo(row + 1);   // BeforeScroll may refuse (throws)
    return ds->ActiveRow() == row;
}

int TCustomDBGrid::ViewColumnOf(int columnIndex) const
{
    if (columnIndex < 0 || columnIndex >= int(columns_.size()))
        return -1;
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
    for (int step = 1; step <= count; ++step) {
        const int next = (selectedIndex_ + step) % count;
        if (columns_[size_t(next)]->Visible()) {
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
    view_->setSelectionMode((options & dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior((options & (dgRowSelect | dgMultiSelect))
                                    ? QAbstractItemView::SelectRows
                                    : QAbstractItemView::SelectItems);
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
    if (!(options_ & dgMultiSelect))
        return rows;
    for (const QModelIndex &i : view_->selectionModel()->selectedRows())
        rows.push_back(i.row());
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
    view_->selectionModel()->select(model_->index(row, 0),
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
    for (const auto &item : footer_)
        if (item->Column == column)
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
    UserClickCell(row, columnIndex);
    TApplication::Dispatch(this, [this] { DblClick(); });
}

void TCustomDBGrid::UserClickTitle(int columnIndex)
{
    TApplication::Dispatch(this, [this, columnIndex] {
        if (columnIndex >= 0 && columnIndex < int(columns_.size()))
            TitleClicked(columns_[size_t(columnIndex)].get());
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
        const bool check = !c->IsChecked(row);
        TField *f = c->Field();
        ds->Edit();
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(check);
        else
            f->SetAsString(c->ValueChecked().section(QLatin1Char(';'), 0, 0).isEmpty() && !check
                               ? QString()
                               : (check ? c->ValueChecked() : c->ValueUnchecked())
                                     .section(QLatin1Char(';'), 0, 0));
        ds->Post();   // the mark is kept at once
    });
    DataChanged();
}

void TCustomDBGrid::UserEditCell(int row, int columnIndex, const QString &text)
{
    TApplication::Dispatch(this, [this, row, columnIndex, &text] {
        if (columnIndex < 0 || columnIndex >= int(columns_.size()))
            return;
        TColumn *c = columns_[size_t(columnIndex)].get();
        TDataSet *ds = DataSet();
        if (!ds || !model_->Editable(c) || !MoveToRow(row))
            return;
        ds->Edit();
        c->Field()->SetText(text);
    });
}

void TCustomDBGrid::BeginUpdate()
{
    ++updateCount_;
    view_->setUpdatesEnabled(false);
}

void TCustomDBGrid::EndUpdate()
{
    if (updateCount_ > 0 && --updateCount_ == 0) {
        view_->setUpdatesEnabled(true);
        DataChanged();
    }
}

TDBGrid::TDBGrid(TComponent *AOwner, TWinControl *AParent) : TCustomDBGrid(AOwner, AParent) {}

// ---- grid pack ------------------------------------------------------------------------------

TcxGrid::TcxGrid(TComponent *AOwner, TWinControl *AParent) : TCustomDBGrid(AOwner, AParent)
{
    SetOptions(Options() & ~dgIndicator);
}

TWinControl::TEnterRole TcxGrid::EnterRole() const
{
    return tableView_ && tableView_->GoToNextCellOnEnter() ? erDataGrid : erNextControl;
}

void TcxGrid::EnterInGrid()
{
    TCustomDBGrid::EnterInGrid();
}

void TcxGrid::TitleClicked(TColumn *column)
{
    // The grid pack sorts by the clicked column, ascending first, then flipping.
    for (int i = 0; i < ColumnCount(); ++i)
        if (Columns(i) != column)
            Columns(i)->SetSortOrder(soNone);
    column->SetSortOrder(column->SortOrder() == soAscending ? soDescending : soAscending);
    TCustomDBGrid::TitleClicked(column);
}

TcxGridDBColumn::TcxGridDBColumn(TComponent *AOwner, TColumn *column)
    : TComponent(AOwner), column_(column)
{
}

TcxGridDBTableView::TcxGridDBTableView(TComponent *AOwner, TcxGrid *grid)
    : TComponent(AOwner), grid_(grid)
{
    grid->tableView_ = this;
}

TcxGridDBColumn *TcxGridDBTableView::CreateColumn(const QString &name, const QString &fieldName,
                                                  const QString &caption, int width)
{
    TColumn *column = grid_->AddColumn(fieldName, caption, width);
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
    for (TcxGridDBColumn *c : columns_)
        if (c->Column()->Index() == index)
            return c;
    return nullptr;
}

void TcxGridDBTableView::SetMultiSelect(bool multi)
{
    grid_->SetOptions(multi ? (grid_->Options() | dgMultiSelect) : (grid_->Options() & ~dgMultiSelect));
}

TFooterItem *TcxGridDBTableView::AddFooterSummary(TcxGridDBColumn *column, TSummaryKind kind,
                                                  const QString &format)
{
    grid_->SetShowFooter(true);
    return grid_->AddFooterItem(column->Column(), kind, format);
}
