// Data grids over a data source: TDBGrid ("TDBGrid") and the grid table view of the grid pack
// (TcxGrid with a TcxGridDBTableView and its columns). One engine serves both: columns with
// field, caption, width, visibility, read-only, alignment and display format; a selected
// column; a read-only grid; title click, double click and focused-row change events; check-box
// columns that post their checked / unchecked value at once; footer summaries (count, sum, min,
// max, average, fixed text) rendered with Delphi-style display formats; multi-select.
// The current row is the dataset's current row.
#pragma once

#include "controls.h"

#include <db/datasource.h>
#include <db/dataset.h>
#include <db/field.h>

#include <QFrame>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTableView;
class TCustomDBGrid;
class GridModel;
class GridFooter;
class GridLink;

enum TSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TColumnSortOrder { soNone, soAscending, soDescending };

struct TCellStyle {
    TColor Color = clDefault;       // background
    TColor FontColor = clDefault;
    bool Bold = false;
};

class TColumn {
public:
    explicit TColumn(TCustomDBGrid *grid) : grid_(grid) {}
    TCustomDBGrid *Grid() const { return grid_; }
    int Index() const;

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &name);
    TField *Field() const;
    // The title; the field's display label until set.
    QString Caption() const;
    void SetCaption(const QString &caption);
    int Width() const { return width_; }
    void SetWidth(int width);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Numbers right, other fields left, until set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    TAlignment TitleAlignment() const { return titleAlignment_; }
    void SetTitleAlignment(TAlignment alignment);
    // Overrides the field's display format for this column.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString &format);
    // Check-box column: shows the field as a box; a click writes the checked or unchecked
    // value (several accepted values separated by ";", the first written) and posts at once.
    bool CheckBox() const { return checkBox_; }
    void SetCheckBox(bool checkBox, const QString &checked = QStringLiteral("1"),
                     const QString &unchecked = QStringLiteral("0"));
    QString ValueChecked() const { return valueChecked_; }
    QString ValueUnchecked() const { return valueUnchecked_; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColumnSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TColumnSortOrder order) { sortOrder_ = order; }
    // The cell text of a row (0-based), as shown.
    QString DisplayText(int row) const;
    bool IsChecked(int row) const;
    std::function<void(TColumn *Sender, int Row, QString &Text)> OnGetDisplayText;

private:
    friend class TCustomDBGrid;
    void Changed();
    TCustomDBGrid *grid_;
    QString fieldName_;
    QString caption_;
    int width_ = 64;
    bool visible_ = true;
    bool readOnly_ = false;
    bool alignmentSet_ = false;
    TAlignment alignment_ = taLeftJustify;
    TAlignment titleAlignment_ = taLeftJustify;
    QString displayFormat_;
    bool checkBox_ = false;
    QString valueChecked_ = QStringLiteral("1");
    QString valueUnchecked_ = QStringLiteral("0");
    TColor color_ = clDefault;
    TColumnSortOrder sortOrder_ = soNone;
};

class TFooterItem {
public:
    TColumn *Column = nullptr;
    TSummaryKind Kind = skSum;
    QString Format;        // FormatFloat mask, "Total:,0" ...
    QString FixedText;     // skNone: the text shown
    // Adjusts the text (for instance "N Pedidos", or empty for 0).
    std::function<void(TFooterItem *Sender, const QVariant &Value, QString &Text)> OnGetText;
    QVariant Value() const;   // computed over every row of the grid
    QString Text() const;

private:
    friend class TCustomDBGrid;
    TCustomDBGrid *grid_ = nullptr;
};

enum TDBGridOption : unsigned {
    dgEditing = 1,
    dgTitles = 2,
    dgIndicator = 4,
    dgColumnResize = 8,
    dgRowSelect = 16,
    dgAlwaysShowSelection = 32,
    dgMultiSelect = 64,
};
using TDBGridOptions = unsigned;

class TCustomDBGrid : public TQtControl<QFrame, TWinControl> {
public:
    explicit TCustomDBGrid(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TCustomDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;

    // Columns. Without columns added by code the grid shows one per visible field.
    int ColumnCount() const { return int(columns_.size()); }
    TColumn *Columns(int index) const;
    TColumn *AddColumn(const QString &fieldName = QString(), const QString &caption = QString(),
                       int width = 64);
    TColumn *ColumnByFieldName(const QString &fieldName) const;
    void ClearColumns();
    std::vector<TColumn *> VisibleColumns() const;

    // The selected column (index into Columns) and its field.
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    TField *SelectedField() const;
    // Data grids: Enter moves to the next visible column, wrapping to the first.
    TEnterRole EnterRole() const override { return erDataGrid; }
    void EnterInGrid() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);

    // Rows as shown (0-based, the dataset's order); the focused row is the current row.
    int RowCount() const;
    int FocusedRow() const;
    // Multi-select: the rows selected besides the focused one (Ctrl-click), in list order.
    std::vector<int> SelectedRows() const;
    int SelectedRowCount() const { return int(SelectedRows().size()); }
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool selected = true);
    void SelectAllRows();
    void ClearSelection();

    // Footer.
    bool ShowFooter() const { return showFooter_; }
    void SetShowFooter(bool show);
    TFooterItem *AddFooterItem(TColumn *column, TSummaryKind kind, const QString &format = QString());
    int FooterItemCount() const { return int(footer_.size()); }
    TFooterItem *FooterItems(int index) const;
    // The footer text under a column ("" when it has no item).
    QString FooterText(const TColumn *column) const;

    // Events.
    std::function<void(TColumn *Column)> OnTitleClick;
    std::function<void(TColumn *Column)> OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    // The focused row changed (by the user or by the dataset moving).
    std::function<void(TObject *Sender, int PreviousRow, int Row)> OnFocusedRowChanged;
    std::function<void(TObject *Sender, int Row, TColumn *Column, TCellStyle &Style)> OnGetCellStyle;

    // What the user does (the test driver and Qt's events come here).
    void UserClickCell(int row, int columnIndex, bool ctrl = false);
    void UserDoubleClickCell(int row, int columnIndex);
    void UserClickTitle(int columnIndex);
    void UserToggleCheck(int row, int columnIndex);
    void UserEditCell(int row, int columnIndex, const QString &text);

    // Suspends repainting while rows are walked.
    void BeginUpdate();
    void EndUpdate();

    QTableView *View() const { return view_; }
    void DataChanged();   // re-reads rows, columns and footer

protected:
    void ColumnsChanged();
    virtual void TitleClicked(TColumn *column);
    void SyncFromDataSet();
    bool MoveToRow(int row);
    void SetSelectedIndexFromView(int index);

private:
    friend class TColumn;
    friend class GridModel;
    friend class GridLink;
    friend class TFooterItem;
    friend class GridFooter;
    void BuildDefaultColumns();
    int ViewColumnOf(int columnIndex) const;
    int ColumnIndexOfView(int viewColumn) const;
    void ApplyHeader();
    void FieldsMayHaveChanged();

    std::unique_ptr<GridLink> link_;
    QTableView *view_;
    GridModel *model_;
    GridFooter *footerWidget_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    std::vector<std::unique_ptr<TFooterItem>> footer_;
    bool defaultColumns_ = true;
    int selectedIndex_ = 0;
    int focusedRow_ = -1;
    bool readOnly_ = false;
    bool showFooter_ = false;
    TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize;
    bool syncing_ = false;
    int updateCount_ = 0;
};

class TDBGrid : public TCustomDBGrid {
public:
    explicit TDBGrid(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// The grid pack's grid: the control ("TcxGrid") and its table view, a component of the form with
// named columns (the read-only freeze and the listing report look these up by class).
class TcxGridDBTableView;

class TcxGrid : public TCustomDBGrid {
public:
    explicit TcxGrid(TComponent *AOwner, TWinControl *AParent = nullptr);
    TcxGridDBTableView *View() const { return tableView_; }
    // Data grids of the grid pack keep Enter for the form (next control) unless the view moves
    // to the next cell on Enter.
    TEnterRole EnterRole() const override;
    void EnterInGrid() override;

protected:
    void TitleClicked(TColumn *column) override;

private:
    friend class TcxGridDBTableView;
    TcxGridDBTableView *tableView_ = nullptr;
};

class TcxGridDBColumn : public TComponent {
public:
    TcxGridDBColumn(TComponent *AOwner, TColumn *column);
    TColumn *Column() const { return column_; }
    // Shorthands of the column's settings.
    QString FieldName() const { return column_->FieldName(); }
    QString Caption() const { return column_->Caption(); }
    void SetCaption(const QString &caption) { column_->SetCaption(caption); }
    bool Visible() const { return column_->Visible(); }
    void SetVisible(bool visible) { column_->SetVisible(visible); }
    int Width() const { return column_->Width(); }
    void SetWidth(int width) { column_->SetWidth(width); }
    TColumnSortOrder SortOrder() const { return column_->SortOrder(); }
    void SetSortOrder(TColumnSortOrder order) { column_->SetSortOrder(order); }

private:
    TColumn *column_;
};

class TcxGridDBTableView : public TComponent {
public:
    // The view of grid (its only level), owned by AOwner (the form).
    TcxGridDBTableView(TComponent *AOwner, TcxGrid *grid);
    TcxGrid *Grid() const { return grid_; }
    TDataSource *DataSource() const { return grid_->DataSource(); }
    void SetDataSource(TDataSource *source) { grid_->SetDataSource(source); }
    // A named column component owned by the view's owner.
    TcxGridDBColumn *CreateColumn(const QString &name, const QString &fieldName,
                                  const QString &caption = QString(), int width = 64);
    int ColumnCount() const { return int(columns_.size()); }
    TcxGridDBColumn *Columns(int index) const;
    TcxGridDBColumn *ColumnByFieldName(const QString &fieldName) const;
    TcxGridDBColumn *FocusedColumn() const;
    // OptionsData.Editing, OptionsSelection.MultiSelect, OptionsView.Footer.
    bool Editing() const { return !grid_->ReadOnly(); }
    void SetEditing(bool editing) { grid_->SetReadOnly(!editing); }
    bool MultiSelect() const { return grid_->Options() & dgMultiSelect; }
    void SetMultiSelect(bool multi);
    bool Footer() const { return grid_->ShowFooter(); }
    void SetFooter(bool footer) { grid_->SetShowFooter(footer); }
    bool GoToNextCellOnEnter() const { return goToNextCellOnEnter_; }
    void SetGoToNextCellOnEnter(bool go) { goToNextCellOnEnter_ = go; }
    // Key field names (";" separated) of the data controller.
    QString KeyFieldNames;
    TFooterItem *AddFooterSummary(TcxGridDBColumn *column, TSummaryKind kind,
                                  const QString &format = QString());

private:
    friend class TcxGrid;
    TcxGrid *grid_;
    std::vector<TcxGridDBColumn *> columns_;
    bool goToNextCellOnEnter_ = false;
};
