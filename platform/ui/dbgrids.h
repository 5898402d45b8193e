// Data grids over a data source: TDBGrid ("TDBGrid") and the grid table view of the grid pack
// (TcxGrid with a TcxGridDBTableView and its columns). One engine serves both: columns with
// field, caption, width, visibility, read-only, alignment and display format; a selected
// column; a read-only grid; title click, double click and focused-row change events; check-box
// columns that post their checked / unchecked value at once; footer summaries (count, sum, min,
// max, average, fixed text) rendered with Delphi-style display formats; multi-select.
// The current row is the dataset's current row.
//
// The view shapes what it shows without touching the dataset's order: bands over the columns
// (fixed at the left or right while the rest scrolls), sorting by columns, column filters and a
// filter row, grouping with group rows and group footers, detail rows of a detail level under
// each expanded master row, and a new-item row. "row" in this interface is always a record
// index of the dataset (0-based, the dataset's order); "view row" is a line of the view.
#pragma once

#include "controls.h"

#include <db/datasource.h>
#include <db/dataset.h>
#include <db/field.h>

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QTableView;
class QListWidget;
class QComboBox;
class QLineEdit;
class TCustomDBGrid;
class GridModel;
class GridFooter;
class GridLink;
class GridBandHeader;
class GridDelegate;
class TGridBand;
class TGridLevel;
class TGridFilterDropDown;

enum TSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TColumnSortOrder { soNone, soAscending, soDescending };
enum TBandFixedKind { fkNone, fkLeft, fkRight };
// In-place editor of a column.
enum TColumnEditorKind { ekText, ekNumeric, ekCurrency, ekDate, ekLookupCombo, ekButton };
// A column's custom filter condition.
enum TFilterOperator { foNone, foEqual, foNotEqual, foLess, foLessEqual, foGreater,
                       foGreaterEqual, foLike, foNotLike, foBlank, foNonBlank };
// What a line of the view is.
enum TGridRowKind { rkData, rkGroup, rkGroupFooter, rkDetailHeader, rkDetail, rkDetailFooter,
                    rkNewItem };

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
    // The width set by the screen (or by the user dragging the title); until one is set, a width
    // that shows the caption and the column's typical content.
    int Width() const;
    void SetWidth(int width);
    bool WidthSet() const { return width_ > 0; }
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
    // The cell text of a row (0-based), as shown when it has the room.
    QString DisplayText(int row) const;
    // Numbers, dates and times: a cell too narrow for one shows "###", never a shorter figure.
    bool Figure() const;
    bool IsChecked(int row) const;
    std::function<void(TColumn *Sender, int Row, QString &Text)> OnGetDisplayText;

    // Band the column stands in (nullptr: none; a grid with bands puts such columns last).
    TGridBand *Band() const { return band_; }
    void SetBand(TGridBand *band);
    // Shown: visible and in a visible band.
    bool Shown() const;
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int width);
    // The user may drag the column elsewhere / filter by it.
    bool Moving() const { return moving_; }
    void SetMoving(bool moving) { moving_ = moving; }
    bool Filtering() const { return filtering_; }
    void SetFiltering(bool filtering) { filtering_ = filtering; }
    // Sorting in the view (grids with SortInView): the place among the sort keys, -1 none.
    int SortIndex() const { return sortIndex_; }
    // Grouping: the place among the group levels, -1 when the column does not group.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    // Column filter: the display texts let through ("" stands for blank cells) and a custom
    // condition; both apply when set.
    QStringList FilterValues() const { return filterValues_; }
    void SetFilterValues(const QStringList &values);
    void SetFilterCondition(TFilterOperator op, const QString &value = QString());
    TFilterOperator FilterOperator() const { return filterOp_; }
    QString FilterOperand() const { return filterOperand_; }
    void ClearFilter();
    bool IsFiltered() const { return !filterValues_.isEmpty() || filterOp_ != foNone; }
    // The texts of the column over the rows of the dataset, sorted, once each (the filter
    // drop-down's list).
    QStringList DistinctValues() const;
    // In-place editor.
    TColumnEditorKind EditorKind() const { return editorKind_; }
    void SetEditorKind(TColumnEditorKind kind) { editorKind_ = kind; }
    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    // Letters typed into the cell's editor, and a value handed to the cell, take this case.
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase charCase) { charCase_ = charCase; }
    // Lookup combo: the list and its key / shown fields.
    TDataSource *ListSource = nullptr;
    QString ListKeyField;
    QString ListField;
    // Button editor (F3 or the button): usually opens a lookup and writes the chosen code.
    std::function<void(TColumn *Sender, int Row)> OnButtonClick;
    // Hyperlink column: link style; a click runs OnHyperlinkClick of the grid.
    bool Hyperlink() const { return hyperlink_; }
    void SetHyperlink(bool on);

private:
    friend class TCustomDBGrid;
    friend class TGridBand;
    void Changed();
    TCustomDBGrid *grid_;
    QString fieldName_;
    QString caption_;
    int width_ = 0;   // 0: not set
    mutable int autoWidth_ = 0;   // 0: to be measured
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
    TGridBand *band_ = nullptr;
    int minWidth_ = 10;
    bool moving_ = true;
    bool filtering_ = true;
    int sortIndex_ = -1;
    int groupIndex_ = -1;
    QStringList filterValues_;
    TFilterOperator filterOp_ = foNone;
    QString filterOperand_;
    TColumnEditorKind editorKind_ = ekText;
    int decimals_ = -1;
    TEditCharCase charCase_ = ecNormal;
    bool hyperlink_ = false;
};

// A band: a caption over a run of columns ("\n" in the caption gives two lines), shown and
// hidden as a unit, fixed at the left or right edge or scrolling with the rest.
class TGridBand {
public:
    explicit TGridBand(TCustomDBGrid *grid) : grid_(grid) {}
    TCustomDBGrid *Grid() const { return grid_; }
    int Index() const;
    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TBandFixedKind FixedKind() const { return fixed_; }
    void SetFixedKind(TBandFixedKind kind);
    // Its columns in order, and the width of those shown.
    std::vector<TColumn *> Columns() const;
    // The width set (SetWidth) or else the sum of the shown columns' widths.
    int Width() const;
    // Sets the band's width: the shown columns share it (none narrower than its minimum width);
    // 0 goes back to the columns' own widths.
    void SetWidth(int width);

private:
    friend class TCustomDBGrid;
    TCustomDBGrid *grid_;
    QString caption_;
    bool visible_ = true;
    TBandFixedKind fixed_ = fkNone;
    int width_ = 0;
};

class TFooterItem {
public:
    TColumn *Column = nullptr;
    TSummaryKind Kind = skSum;
    QString Format;        // FormatFloat mask, "Total:,0" ...
    QString FixedText;     // skNone: the text shown
    // Adjusts the text (for instance "N Pedidos", or empty for 0).
    std::function<void(TFooterItem *Sender, const QVariant &Value, QString &Text)> OnGetText;
    QVariant Value() const;   // computed over the rows the view lets through
    QString Text() const;
    // Over the given rows (a group's).
    QVariant ValueOf(const std::vector<int> &rows) const;
    QString TextOf(const std::vector<int> &rows) const;
    // A group footer item (shown under each group) rather than the grid footer's.
    bool Group = false;

private:
    friend class TCustomDBGrid;
    TCustomDBGrid *grid_ = nullptr;
};

// Kept state of a view across a refresh: rows are found again by key (KeyFieldNames).
struct TGridViewState {
    QVariant FocusedKey;
    int FocusedColumn = -1;
    std::vector<QVariant> SelectedKeys;
    int SelectedColumnFirst = -1;
    int SelectedColumnLast = -1;
    QVariant TopKey;
    int TopRowIndex = 0;
    // Expanded groups: (level, the group values from the first level down).
    std::vector<std::pair<int, QVariantList>> ExpandedGroups;
    std::vector<QVariant> ExpandedMasters;
    bool Valid = false;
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
    // width 0: measured from the caption and the content.
    TColumn *AddColumn(const QString &fieldName = QString(), const QString &caption = QString(),
                       int width = 0);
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
    // Where the footer shows a column's text, in the grid's coordinates: the column's visible
    // part, grown over the neighbour when a whole column's figure is wider than it; a column cut
    // by its pane's edge keeps to its visible part. Empty when the column is not shown.
    QRect FooterTextRect(const TColumn *column) const;
    // The footer's text under a column as painted in that rectangle: whole, or "###" for a
    // summary that does not fit ("…" ends a fixed text that does not).
    QString ShownFooterText(const TColumn *column) const;
    // A line's cell as painted: its text in the column's part in view (the pane's edge or a fixed
    // band may hide the rest), whole or marked as cut (FitText); "" when out of view.
    QString ShownCellText(int viewRow, const TColumn *column) const;
    // The text of a cell `cellWidth` pixels wide (the style's margins are left each side).
    QString FitCellText(const TColumn *column, const QString &text, const QFontMetrics &metrics,
                        int cellWidth) const;
    // The margin the style leaves each side of a cell's text.
    int CellTextMargin() const;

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
    void UserClickTitle(int columnIndex, bool ctrl = false);
    void UserToggleCheck(int row, int columnIndex);
    void UserEditCell(int row, int columnIndex, const QString &text);

    void KeyDown(int &Key, TShiftState Shift) override;

    // Suspends repainting while rows are walked.
    void BeginUpdate();
    void EndUpdate();

    QTableView *View() const { return view_; }
    void DataChanged();   // re-reads rows, columns and footer

    // ---- key -------------------------------------------------------------------------------
    // Key fields of the rows ("A;B"); a composite key is a QVariantList.
    QString KeyFieldNames() const { return keyFieldNames_; }
    void SetKeyFieldNames(const QString &names) { keyFieldNames_ = names; }
    QVariant RecordKey(int row) const;
    // The key fields in force (the table view's KeyFieldNames for grid-pack grids).
    virtual QString EffectiveKeyFieldNames() const { return keyFieldNames_; }
    // The row with the key, -1 when none (a hash lookup, not a walk).
    int RowOfKey(const QVariant &key) const;

    // ---- bands and geometry ------------------------------------------------------------------
    TGridBand *AddBand(const QString &caption = QString(), TBandFixedKind fixed = fkNone);
    int BandCount() const { return int(bands_.size()); }
    TGridBand *Bands(int index) const;
    // Columns fill the width when on, each wider in proportion to its own width; where they do
    // not fit, each keeps its own width and the grid scrolls.
    bool AutoWidth() const { return autoWidth_; }
    void SetAutoWidth(bool on);
    int HeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int height);
    // Where a column's title and a band's caption stand, in the grid's coordinates (an empty
    // rectangle when not shown or scrolled out).
    QRect ColumnRect(const TColumn *column) const;
    // The same without cutting it to the part in view.
    QRect FullColumnRect(const TColumn *column) const;
    QRect BandRect(const TGridBand *band) const;
    // The horizontal scroll of the scrolling part, in pixels.
    int HorizontalScroll() const;
    void SetHorizontalScroll(int pixels);
    // The width the grid lacks to show these columns whole with its scroll at the start (0 when
    // it has it): what a screen sized by its content grows by.
    int WidthLackingFor(const std::vector<TColumn *> &columns) const;
    // Columns in the order the view shows them (left-fixed bands, scrolling, right-fixed).
    std::vector<TColumn *> ShownColumns() const;

    // ---- moving columns and the filter drop-down -----------------------------------------------
    // The user may drag a title elsewhere (not a column whose Moving is off; a column stays in
    // its band). Columns(i) keeps its index: only the order the view shows changes.
    bool ColumnMoving() const { return columnMoving_; }
    void SetColumnMoving(bool on);
    // Moves column before another of its band (nullptr: to the end of its band); false when
    // not allowed.
    bool UserMoveColumn(TColumn *column, TColumn *before);
    // A drop-down button in the title of each column whose Filtering is on: the column's values
    // to tick and a condition (grid-pack grids have it, plain data grids do not).
    bool FilterDropDowns() const { return filterDropDowns_; }
    void SetFilterDropDowns(bool on);
    TGridFilterDropDown *UserOpenFilterDropDown(TColumn *column);
    // The open drop-down, nullptr when none.
    TGridFilterDropDown *FilterDropDown() const;

    // ---- sorting and filtering in the view ---------------------------------------------------
    // With SortInView the view orders its rows by the columns' sort orders itself (a title
    // click sorts by the clicked column, Ctrl adds it as a further key).
    bool SortInView() const { return sortInView_; }
    void SetSortInView(bool on);
    void SortBy(TColumn *column, TColumnSortOrder order, bool addKey = false);
    void ClearSorting();
    std::vector<TColumn *> SortColumns() const;
    void ClearFilters();
    bool FilterRowVisible() const { return filterRow_; }
    void SetFilterRowVisible(bool on);
    // The filter row's text under a column: rows whose text starts with it (a '%' anywhere
    // makes it a LIKE pattern; '%' and '_' stand for any text / character).
    QString FilterRowText(const TColumn *column) const;
    void SetFilterRowText(TColumn *column, const QString &text);
    // The dataset sees the view's filters (it is filtered to the same rows) while on.
    bool FilterDataSet() const { return filterDataSet_; }
    void SetFilterDataSet(bool on);
    bool RowPassesFilters(int row) const;

    // ---- the rows the view shows -------------------------------------------------------------
    // Rows after the view's filters, in the view's order (rows of collapsed groups included).
    const std::vector<int> &ShownRows() const { return shownRows_; }
    std::vector<QVariant> ShownKeys() const;
    int ViewRowCount() const;
    TGridRowKind ViewRowKind(int viewRow) const;
    // The row (record) of a data line, the master row of a detail line; -1 otherwise.
    int ViewRowRecord(int viewRow) const;
    // The view line of a row; -1 when filtered out or inside a collapsed group.
    int ViewRowOf(int row) const;
    // The text of a cell of a line as painted (group captions, footers, detail cells).
    QString ViewCellText(int viewRow, const TColumn *column) const;
    int TopRowIndex() const;
    void SetTopRowIndex(int viewRow);
    // Scrolls a row (record) into view under as many of its group lines as fit above it, the
    // outermost first; only the row itself when none fits. Asked before the grid shows, it
    // runs when the grid shows (unless the current row moved meanwhile).
    void MakeRowVisibleWithGroups(int row);

    // ---- grouping ------------------------------------------------------------------------------
    std::vector<TColumn *> GroupColumns() const;
    // Group lines: level (0 the outermost), caption ("Família : BOVINOS"), rows, expansion.
    int GroupLevel(int viewRow) const;
    QVariantList GroupValues(int viewRow) const;
    std::vector<int> GroupRows(int viewRow) const;
    bool GroupExpanded(int viewRow) const;
    void ExpandGroup(int viewRow, bool recursive = false);
    void CollapseGroup(int viewRow, bool recursive = false);
    void FullExpand();
    void FullCollapse();
    // View lines of the groups, in order.
    std::vector<int> GroupViewRows() const;
    TFooterItem *AddGroupFooterItem(TColumn *column, TSummaryKind kind,
                                    const QString &format = QString());
    // Group footers show even under collapsed groups.
    bool GroupFootersAlways() const { return groupFootersAlways_; }
    void SetGroupFootersAlways(bool on);
    // A group footer's text under a column (viewRow: the group's line or its footer line).
    QString GroupFooterText(int viewRow, const TColumn *column) const;
    QString GroupCaption(int viewRow) const;

    // ---- detail level --------------------------------------------------------------------------
    TGridLevel *AddDetailLevel(TDataSource *source, const QString &masterKeyFields,
                               const QString &detailKeyFields);
    TGridLevel *DetailLevel() const { return detailLevel_.get(); }
    // "Expandir" / "Retrair": every master row's details shown / none.
    void ExpandAllMasters();
    void CollapseAllMasters();

    // ---- editing -------------------------------------------------------------------------------
    // Leaving a cell with a new value: the handler may refuse it (Error with ErrorText shown);
    // a refused value is not written and the cell keeps the focus.
    std::function<void(TColumn *Column, int Row, QString &Text, bool &Error, QString &ErrorText)>
        OnValidateCell;
    // Post the row after each cell (otherwise when the row changes).
    bool PostOnCellExit() const { return postOnCellExit_; }
    void SetPostOnCellExit(bool on) { postOnCellExit_ = on; }
    // Ins / Ctrl+Del in the grid insert / delete a row (off until the screen turns them on).
    bool AllowInsert() const { return allowInsert_; }
    void SetAllowInsert(bool on) { allowInsert_ = on; }
    bool AllowDelete() const { return allowDelete_; }
    void SetAllowDelete(bool on) { allowDelete_ = on; }
    // The new-item line at the top ("Clique aqui para incluir um novo registro").
    bool NewItemRow() const { return newItemRow_; }
    void SetNewItemRow(bool on);
    QString NewItemRowText() const;
    // A tick changed: the handler may take it back (Allow = false) before it is posted.
    std::function<void(TColumn *Column, int Row, bool Checked, bool &Allow)> OnCheckChanging;
    // A tick was posted: the handler may set it back (through the dataset); the grid shows the
    // row as the handler left it.
    std::function<void(TColumn *Column, int Row, bool Checked)> OnCheckChanged;
    // Whether a row may take the focus.
    std::function<void(int Row, bool &Allow)> OnCanFocusRecord;
    // The user's cell edit: true when the value was written.
    bool UserEditCellChecked(int row, int columnIndex, const QString &text);
    // Inserts a row through the new-item line (Append) and focuses its first editable column.
    void UserClickNewItemRow();
    // Ins / Ctrl+Del in the grid (when allowed).
    void UserInsertRow();
    void UserDeleteRow();
    // The button of a button-editor cell, or F3 in it.
    void UserClickCellButton(int row, int columnIndex);

    // ---- hints and links ---------------------------------------------------------------------
    std::function<void(int Row, TColumn *Column, QString &Hint)> OnGetCellHint;
    std::function<void(int Row, TColumn *Column)> OnCellHover;
    std::function<void(TColumn *Column, int Row)> OnHyperlinkClick;
    // The mouse over a cell (its hint shows) / out of the grid (the hint goes).
    void UserHoverCell(int row, int columnIndex);
    void UserLeaveGrid();
    QString ShownHint() const { return shownHint_; }
    void UserClickHyperlink(int row, int columnIndex);
    // A click on a group line's expand box / a master row's expand box.
    void UserToggleGroup(int viewRow);
    void UserToggleMaster(int row);

    // ---- state ----------------------------------------------------------------------------------
    TGridViewState SaveViewState() const;
    void RestoreViewState(const TGridViewState &state);

    // Rebuilds the view lines (after a change of sorting, filters, grouping or expansion).
    void RebuildView();

    // Grid-pack grids keep the current row in sight while another control has the focus: it
    // shows in the inactive selection colour (a focused grid paints as before).
    bool ShowsInactiveCurrentRow() const { return inactiveCurrentRow_; }
    // Off for a screen whose cell style draws the current row itself.
    void SetShowsInactiveCurrentRow(bool on) { inactiveCurrentRow_ = on; }
    // The screen's cell style draws the whole current row (the original's custom-draw handlers
    // that paint the focused row): no selection colour over its current cell. Off by default.
    bool StyleDrawsCurrentRow() const { return styleDrawsCurrentRow_; }
    void SetStyleDrawsCurrentRow(bool on) { styleDrawsCurrentRow_ = on; }
    // Whether a view line is the current row painted that way now.
    bool LineShowsInactive(int viewRow) const;
    QColor InactiveSelectionColor() const;

protected:
    void DoEnter() override;
    void DoExit() override;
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
    friend class GridBandHeader;
    friend class GridHeaderView;
    friend class GridDelegate;
    friend class TGridBand;
    friend class TGridLevel;
    struct ViewLine {
        int record;   // data row; master row of detail lines; -1 otherwise
        int aux;      // group index; detail record
        TGridRowKind kind;
    };
    struct Group {
        int level;
        int parent;
        QVariantList values;
        QString text;
        std::vector<int> rows;
        bool expanded;
    };
    void BuildDefaultColumns();
    QTableView *ViewOfColumn(const TColumn *column) const;
    void LayoutViews();
    void FitColumnsToWidth();
    void ApplyColumnVisibility();
    void SyncViewsFromCenter();
    QString GroupPath(int level, const QVariantList &values) const;
    bool ColumnFilterAccepts(const TColumn *c, const QVariant &value, const QString &text) const;
    void InstallDataSetFilter();
    void RemoveDataSetFilter();
    bool Shaped() const;
    int LineOfRow(int row) const;
    void ShowCellError(const QString &text);
    bool CanFocusRow(int row) const;
    void RepaintRows();
    int ViewColumnOf(int columnIndex) const;
    int ColumnIndexOfView(int viewColumn) const;
    void ApplyHeader();
    void FieldsMayHaveChanged();
    int MeasureColumn(const TColumn *column) const;

    std::vector<TColumn *> OrderedColumns() const;
    std::unique_ptr<GridLink> link_;
    std::vector<TColumn *> viewOrder_;   // the user's order; columns_ order until a move
    bool columnMoving_ = false;
    bool filterDropDowns_ = false;
    QPointer<TGridFilterDropDown> filterDropDown_;
    QTableView *view_;
    GridModel *model_;
    GridFooter *footerWidget_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    std::vector<std::unique_ptr<TFooterItem>> footer_;
    bool defaultColumns_ = true;
    int selectedIndex_ = 0;
    int focusedRow_ = -1;
    bool inactiveCurrentRow_ = false;
    bool styleDrawsCurrentRow_ = false;
    bool readOnly_ = false;
    bool showFooter_ = false;
    TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize;
    bool syncing_ = false;
    int updateCount_ = 0;

    QString keyFieldNames_;
    mutable QHash<QString, int> keyIndex_;
    mutable bool keyIndexValid_ = false;
    std::vector<std::unique_ptr<TGridBand>> bands_;
    bool autoWidth_ = false;
    int headerHeight_ = 0;
    QTableView *leftView_ = nullptr;
    QTableView *rightView_ = nullptr;
    GridBandHeader *bandHeader_ = nullptr;
    std::vector<GridDelegate *> delegates_;
    bool sortInView_ = false;
    bool filterRow_ = false;
    QHash<const TColumn *, QString> filterRowTexts_;
    bool filterDataSet_ = false;
    bool dataSetFilterInstalled_ = false;
    std::function<void(TDataSet *, bool &)> savedFilterRecord_;
    bool savedFiltered_ = false;
    std::vector<ViewLine> lines_;   // empty while the view shows the dataset's rows as they are
    std::vector<int> lineOfRow_;
    std::vector<int> shownRows_;
    std::vector<Group> groups_;
    QSet<QString> expandedGroups_;
    bool defaultExpanded_ = false;
    bool expandAllPending_ = false;
    int rowToShowWithGroups_ = -1;   // asked for before the view had its size
    bool groupFootersAlways_ = false;
    std::unique_ptr<TGridLevel> detailLevel_;
    bool postOnCellExit_ = false;
    bool allowInsert_ = false;
    bool allowDelete_ = false;
    bool newItemRow_ = false;
    QString shownHint_;
    int hoverRow_ = -1;
    int hoverColumn_ = -1;
};

// A detail level: under each expanded master row, the rows of the detail dataset whose detail
// key equals the master's key. The detail dataset is read as the screen opened it (one query
// for every master); the level indexes its rows by key.
class TGridLevel {
public:
    TGridLevel(TCustomDBGrid *grid, TDataSource *source, const QString &masterKeyFields,
               const QString &detailKeyFields);
    ~TGridLevel();
    TCustomDBGrid *Grid() const { return grid_; }
    TDataSource *DataSource() const { return source_; }
    TDataSet *DataSet() const;
    QString MasterKeyFieldNames() const { return masterKeys_; }
    QString DetailKeyFieldNames() const { return detailKeys_; }
    struct Column {
        QString FieldName;
        QString Caption;
        int Width = 64;
        QString DisplayFormat;
    };
    int AddColumn(const QString &fieldName, const QString &caption = QString(), int width = 64,
                  const QString &displayFormat = QString());
    int ColumnCount() const { return int(columns_.size()); }
    const Column &Columns(int index) const { return columns_[size_t(index)]; }
    // Detail rows (of the detail dataset) of a master row.
    std::vector<int> DetailRows(int masterRow) const;
    QString CellText(int detailRow, int column) const;
    bool Expanded(int masterRow) const;
    void SetExpanded(int masterRow, bool expanded);
    void ExpandAll();
    void CollapseAll();
    // Runs before details are shown (one master or all), so a screen can read them only when
    // they are first asked for.
    std::function<void()> OnExpanding;
    // Footer sums of the details of one master.
    void AddFooterItem(int column, TSummaryKind kind, const QString &format = QString());
    QString FooterText(int masterRow, int column) const;
    bool HasFooter() const { return !footer_.empty(); }
    // Dropped after the detail dataset changed.
    void Invalidate() { indexValid_ = false; }

private:
    friend class TCustomDBGrid;
    QString KeyOfMaster(int masterRow) const;
    void BuildIndex() const;
    TCustomDBGrid *grid_;
    TDataSource *source_;
    QString masterKeys_;
    QString detailKeys_;
    std::vector<Column> columns_;
    struct FooterEntry {
        int column;
        TSummaryKind kind;
        QString format;
    };
    std::vector<FooterEntry> footer_;
    mutable QHash<QString, std::vector<int>> index_;
    mutable bool indexValid_ = false;
    QSet<QString> expanded_;
    bool allExpanded_ = false;
    std::unique_ptr<class LevelLink> link_;
};

// The filter drop-down of a column title: the column's values to tick ("(Vazios)" for blank
// cells) and a condition with its operand; OK filters the view by both, "Limpar" drops the
// column's filter.
class TGridFilterDropDown : public QFrame {
public:
    TGridFilterDropDown(TCustomDBGrid *grid, TColumn *column, QWidget *parent);
    TColumn *Column() const { return column_; }
    int ValueCount() const;
    QString ValueText(int index) const;
    bool ValueChecked(int index) const;
    void SetValueChecked(int index, bool checked);
    TFilterOperator Operator() const;
    void SetCondition(TFilterOperator op, const QString &operand = QString());
    // The OK and "Limpar" buttons.
    void Apply();
    void Clear();

private:
    TCustomDBGrid *grid_;
    TColumn *column_;
    QStringList values_;
    QListWidget *list_;
    QComboBox *operator_;
    QLineEdit *operand_;
};

// The grid's own texts (new-item line, delete question, filter drop-down): read from a
// translation file of "Name=Text" lines ("traducaodevexpress.ini" next to the host program).
void LoadGridTranslations(const QString &path);
void ClearGridTranslations();
QString GridText(const QString &id, const QString &defaultText);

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
    QString EffectiveKeyFieldNames() const override;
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
    // Properties.OnValidate of a banded view's column: a cell of the column is left with a new
    // text (empty for an emptied cell); Error refuses it with ErrorText.
    std::function<void(TcxGridDBColumn *Sender, QString &Text, bool &Error, QString &ErrorText)> OnValidate;
    // Properties.OnChange of a banded view's check column: runs after the tick was posted.
    std::function<void(TcxGridDBColumn *Sender)> OnChange;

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
                                  const QString &caption = QString(), int width = 0);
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

protected:
    TcxGridDBColumn *ColumnOf(const TColumn *column) const;

private:
    friend class TcxGrid;
    TcxGrid *grid_;
    std::vector<TcxGridDBColumn *> columns_;
    bool goToNextCellOnEnter_ = false;
};

// The banded table view of the grid pack: the table view with bands over its columns (a band
// row above the column titles), the options the banded screens set, per-column validate and
// change events, and the walk of the rows the view shows (its filters and sorting applied).
class TcxGridDBBandedTableView : public TcxGridDBTableView {
public:
    TcxGridDBBandedTableView(TComponent *AOwner, TcxGrid *grid);
    TGridBand *CreateBand(const QString &caption = QString(), TBandFixedKind fixed = fkNone);
    int BandCount() const { return Grid()->BandCount(); }
    TGridBand *Bands(int index) const { return Grid()->Bands(index); }
    using TcxGridDBTableView::CreateColumn;
    TcxGridDBColumn *CreateColumn(const QString &name, const QString &fieldName, const QString &caption,
                                  int width, TGridBand *band);
    // OptionsView: header height, automatic column width.
    void SetHeaderHeight(int height) { Grid()->SetHeaderHeight(height); }
    bool ColumnAutoWidth() const { return Grid()->AutoWidth(); }
    void SetColumnAutoWidth(bool on) { Grid()->SetAutoWidth(on); }
    // OptionsData: post after each cell, inserting and deleting rows.
    void SetImmediatePost(bool on) { Grid()->SetPostOnCellExit(on); }
    void SetInserting(bool on) { Grid()->SetAllowInsert(on); }
    void SetDeleting(bool on) { Grid()->SetAllowDelete(on); }
    // Sorting and filtering in the view (the dataset keeps its order).
    void SetSortInView(bool on) { Grid()->SetSortInView(on); }
    // The rows the view shows, in its order: their number, dataset row and a column's value.
    int ViewRowCount() const;
    int ViewRowRecord(int viewRow) const;
    QVariant ViewRowValue(int viewRow, const TcxGridDBColumn *column) const;
    // Expands every group (nothing to do while nothing is grouped).
    void ExpandAll() { Grid()->FullExpand(); }
};
