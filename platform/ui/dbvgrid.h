// The vertical property grid of the grid pack ("TcxDBVerticalGrid"): one record shown as a list
// of rows, each a caption and an in-place editor bound to a field of the data source's current
// row. Category rows (a bold caption, no value) and editor rows nest: a row may stand under a
// category or under another row, and every row with rows under it expands and collapses.
//
// Editors: text, number and currency (display format), integer spin, date, time, a switch
// showing "Sim"/"Não", radio items, a drop-down of fixed items, a lookup combo over a list data
// source and a button edit. A switch, a radio item or a list choice is written to the field at
// once; a typed value when the row is left (or Enter), after the row's OnValidate let it through.
// Each write puts the dataset into edit (it is not posted: the record is saved with its screen)
// and then runs the row's OnEditValueChanged, so a handler sees the new value in the field.
// Changes made by code repaint the grid and fire no user event.
//
// Per row: visible, editable (Options.Editing: no editor at all when off), read-only (the editor
// shows but changes nothing; a button still runs), grey text, hint. Rows without a field show the
// text the screen gives them (SetText), for instance a button row that lists names.
#pragma once

#include "controls.h"

#include <db/datasource.h>
#include <db/dataset.h>
#include <db/field.h>

#include <QFrame>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QTreeView;
class TcxDBVerticalGrid;
class VerticalGridModel;
class VerticalGridDelegate;
class VerticalGridLink;

enum TVerticalRowEditor {
    veCategory,      // a category row: caption only
    veText,          // plain text
    veNumber,        // number with the row's display format (or the field's)
    veCurrency,      // the same, right-aligned money
    veSpin,          // whole number, MinValue..MaxValue
    veDate,          // date typed through the short-date mask; emptied stores null
    veTime,          // hh:mm; emptied stores null
    veSwitch,        // "Sim" / "Não" storing ValueChecked / ValueUnchecked
    veRadio,         // Items the captions, Values the stored texts (Items when Values is empty)
    veDropDown,      // a fixed list: Items / Values as for radio
    veLookupCombo,   // a row of ListSource: stores KeyField, shows the first of ListFields
    veButton,        // text with a button (OnButtonClick; F3 in the row clicks it too)
};

class TVerticalGridRow {
public:
    TVerticalGridRow(TcxDBVerticalGrid *grid, TVerticalGridRow *parent, TVerticalRowEditor kind);
    ~TVerticalGridRow();
    TcxDBVerticalGrid *Grid() const { return grid_; }
    TVerticalGridRow *Parent() const { return parent_; }
    const std::vector<TVerticalGridRow *> &Children() const { return children_; }
    // Place among all rows of the grid, in screen order (depth first).
    int Index() const;
    // Nesting depth: 0 for a row at the top.
    int Level() const;
    bool IsCategory() const { return kind_ == veCategory; }
    TVerticalRowEditor EditorKind() const { return kind_; }

    QString Name() const { return name_; }
    void SetName(const QString &name) { name_ = name; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    QString Hint() const { return hint_; }
    void SetHint(const QString &hint) { hint_ = hint; }
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &name);
    // The field while the data source's dataset is open and has it.
    TField *Field() const;

    // Visible (a row under a hidden or collapsed row is not shown, see Shown).
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Visible, and every row above it visible and expanded.
    bool Shown() const;
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    // Takes an editor at all (off: the value cannot be changed nor its button clicked).
    bool Editable() const { return editable_; }
    void SetEditable(bool editable);
    // The editor shows but does not change the value (a button still runs).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The value shows in grey (the "disabled" content style of the screens).
    bool Greyed() const { return greyed_; }
    void SetGreyed(bool greyed);
    // The row's button (button edits).
    bool ButtonEnabled() const { return buttonEnabled_; }
    void SetButtonEnabled(bool enabled);
    QString ButtonHint() const { return buttonHint_; }
    void SetButtonHint(const QString &hint) { buttonHint_ = hint; }

    // Display format of number and currency rows ("0.00; ,0.00", ",0.000;-,0.000" ...); the
    // field's own when empty.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString &format);
    // Decimals a number row accepts (-1: any).
    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    // Spin rows: the range (a typed value outside it is refused).
    double MinValue() const { return minValue_; }
    double MaxValue() const { return maxValue_; }
    void SetRange(double minValue, double maxValue);
    // Switch rows.
    QString ValueChecked() const { return valueChecked_; }
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetSwitchValues(const QString &checked, const QString &unchecked);
    QString CaptionChecked() const { return captionChecked_; }
    QString CaptionUnchecked() const { return captionUnchecked_; }
    void SetSwitchCaptions(const QString &checked, const QString &unchecked);
    bool Checked() const;
    // Radio and drop-down rows: the captions and the stored values.
    QStringList Items() const { return items_; }
    QStringList Values() const { return values_; }
    void SetItems(const QStringList &items, const QStringList &values = QStringList());
    // The item whose value the field holds, -1 when none.
    int ItemIndex() const;
    // Radio rows: items per line (0: as many as fit).
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    // Lookup-combo rows.
    TDataSource *ListSource() const;
    void SetListSource(TDataSource *source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString &name) { keyField_ = name; InvalidateList(); }
    // One field or several separated by ";"; the first is the one shown.
    QString ListFields() const { return listFields_; }
    void SetListFields(const QString &names) { listFields_ = names; InvalidateList(); }
    // The list's rows as the drop-down offers them: key and shown text.
    int ListCount() const;
    QVariant ListKey(int index) const;
    QString ListText(int index) const;

    // The value (the field's; a row without a field keeps its own).
    QVariant Value() const;
    // Rows without a field: the text shown.
    void SetText(const QString &text);
    // The text the row shows.
    QString DisplayText() const;
    // The text its editor starts with.
    QString EditText() const;

    // The user changed the value (written to the field already).
    std::function<void(TVerticalGridRow *Sender)> OnEditValueChanged;
    // Each change of the typed text (before it is validated).
    std::function<void(TVerticalGridRow *Sender, const QString &Text)> OnChange;
    // A typed value about to be written: Error refuses it (ErrorText is shown when not empty;
    // an EAbort refuses silently); the row keeps the typed text in its editor. Text may be
    // changed by the handler.
    std::function<void(TVerticalGridRow *Sender, QString &Text, bool &Error, QString &ErrorText)>
        OnValidate;
    // The button of a button edit, or F3 in the row.
    std::function<void(TVerticalGridRow *Sender)> OnButtonClick;
    // Adjusts the text shown.
    std::function<void(TVerticalGridRow *Sender, QString &Text)> OnGetDisplayText;

private:
    friend class TcxDBVerticalGrid;
    friend class VerticalGridModel;
    friend class VerticalGridDelegate;
    friend class VerticalGridListLink;
    void Changed(bool layout = false);
    void InvalidateList();
    void BuildList() const;
    TcxDBVerticalGrid *grid_;
    TVerticalGridRow *parent_;
    std::vector<TVerticalGridRow *> children_;
    TVerticalRowEditor kind_;
    QString name_;
    QString caption_;
    QString hint_;
    QString fieldName_;
    bool visible_ = true;
    bool expanded_ = true;
    bool editable_ = true;
    bool readOnly_ = false;
    bool greyed_ = false;
    bool buttonEnabled_ = true;
    QString buttonHint_;
    QString displayFormat_;
    int decimals_ = -1;
    double minValue_ = 0;
    double maxValue_ = 0;   // max <= min: no range
    QString valueChecked_ = QStringLiteral("1");
    QString valueUnchecked_ = QStringLiteral("0");
    QString captionChecked_ = QStringLiteral("Sim");
    QString captionUnchecked_ = QStringLiteral("Não");
    QStringList items_;
    QStringList values_;
    int columns_ = 0;
    QString keyField_;
    QString listFields_;
    QString text_;
    std::unique_ptr<class VerticalGridListLink> listLink_;
    mutable bool listValid_ = false;
    mutable std::vector<std::pair<QVariant, QString>> list_;
    mutable QHash<QString, int> listIndex_;
    QString pendingText_;     // a refused typed text the editor shows again
    bool hasPendingText_ = false;
};

class TcxDBVerticalGrid : public TQtControl<QFrame, TWinControl> {
public:
    explicit TcxDBVerticalGrid(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TcxDBVerticalGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;

    // Rows, added in screen order under parent (nullptr: at the top).
    TVerticalGridRow *AddCategory(const QString &caption, TVerticalGridRow *parent = nullptr);
    TVerticalGridRow *AddRow(const QString &fieldName, const QString &caption,
                             TVerticalRowEditor kind, TVerticalGridRow *parent = nullptr);
    int RowCount() const { return int(order_.size()); }
    // In screen order (depth first).
    TVerticalGridRow *Rows(int index) const;
    TVerticalGridRow *RowByName(const QString &name) const;
    TVerticalGridRow *RowByFieldName(const QString &fieldName) const;
    TVerticalGridRow *RowByCaption(const QString &caption) const;

    // Expands / collapses every row that has rows under it.
    void FullExpand();
    void FullCollapse();

    // The whole grid changes nothing when read-only.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // Width of the caption column.
    int RowHeaderWidth() const { return headerWidth_; }
    void SetRowHeaderWidth(int width);

    // The focused row (nullptr: none); focusing expands the rows above it, scrolls it into view
    // and gives the grid the focus when it can take it.
    TVerticalGridRow *FocusedRow() const { return focused_; }
    void FocusRow(TVerticalGridRow *row);
    // Hands an open in-place editor's text to the record (as leaving the row does); false when
    // the value was refused.
    bool PostEditValue();
    // Where a row stands in the grid (an empty rectangle when not shown or scrolled away).
    QRect RowRect(const TVerticalGridRow *row) const;
    QRect ValueRect(const TVerticalGridRow *row) const;
    // The text a row's value cell paints: whole, or marked as cut where the cell (less the
    // style's margins and a button edit's button) is too narrow: "###" for a number, date or
    // time, "…" at the end of other text. The first form measures a cell `cellWidth` wide.
    QString ShownValueText(const TVerticalGridRow *row) const;
    QString ShownValueText(const TVerticalGridRow *row, const QFontMetrics &metrics, int cellWidth) const;

    // What the user does (the test driver and Qt's events come here). Each acts only on a shown
    // row that takes an editor; the switch, radio and list actions also need it not read-only.
    void UserClickRow(TVerticalGridRow *row);
    void UserToggle(TVerticalGridRow *row);
    // Radio and drop-down rows: the item; lookup combos: the list row (ListKey / ListText).
    void UserSelectItem(TVerticalGridRow *row, int index);
    // Types the text into the row and leaves it: true when the value was written.
    bool UserEditRow(TVerticalGridRow *row, const QString &text);
    void UserClickButton(TVerticalGridRow *row);
    void UserToggleExpanded(TVerticalGridRow *row);

    void KeyDown(int &Key, TShiftState Shift) override;
    bool TakesFocusOnClick() const override { return true; }

    QTreeView *View() const { return view_; }
    // Re-reads the values (after the record changed by code).
    void DataChanged();

private:
    friend class TVerticalGridRow;
    friend class VerticalGridModel;
    friend class VerticalGridDelegate;
    friend class VerticalGridLink;
    bool CanChange(const TVerticalGridRow *row, bool forTyping) const;
    bool WriteValue(TVerticalGridRow *row, const QVariant &value);
    bool WriteText(TVerticalGridRow *row, const QString &text);
    void RowChanged(TVerticalGridRow *row, bool layout);
    void Relayout();
    void SetFocusedFromView(TVerticalGridRow *row);

    std::unique_ptr<VerticalGridLink> link_;
    QTreeView *view_;
    VerticalGridModel *model_;
    VerticalGridDelegate *delegate_;
    std::vector<std::unique_ptr<TVerticalGridRow>> rows_;   // ownership
    std::vector<TVerticalGridRow *> top_;
    std::vector<TVerticalGridRow *> order_;                 // screen order
    TVerticalGridRow *focused_ = nullptr;
    bool readOnly_ = false;
    int headerWidth_ = 300;
    bool syncing_ = false;
};
