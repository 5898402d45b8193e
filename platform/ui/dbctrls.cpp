/*
 * Binds edits, memos, labels, check boxes, radio groups, combos and date edits to dataset fields
 * through a TFieldDataLink held by each control. The link turns dataset events into handlers:
 * OnDataChange fills the control, OnUpdateData writes its pending text, and the editing and active
 * handlers refresh a text box's read-only state. Text controls mark the link modified as the user
 * types and write on exit or when the dataset asks for pending data; check boxes, radio groups and
 * list choices write at once. A control must get true from Edit before it accepts a change.
 * Destructors detach the link before anything else.
 */
#include "dbctrls.h"

#include "application.h"
#include "dialogs.h"
#include "forms.h"
#include "textfit.h"

#include <core/formatsettings.h>
#include <core/formatting.h>
#include <core/variant.h>

// ---- TFieldDataLink -------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    UpdateField();
    RecordChanged(nullptr);
}

// Looks the field up again by name, because the pointer may not outlive a close, a reopen or a
// layout change. StateChanged follows since a missing field also ends the editing state.
void TFieldDataLink::UpdateField()
{
    field_ = nullptr;
    if (Active() && !fieldName_.isEmpty())
        field_ = DataSet()->FindField(fieldName_);
    StateChanged();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly && field_ && !field_->ReadOnly() && !field_->Calculated() && DataSet() &&
           DataSet()->CanModify();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    // Answers from editing_, which StateChanged alone sets, so a dataset that refused to enter
    // edit gives false here without a further test.
    return editing_;
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void TFieldDataLink::UpdateRecord()
{
    // Without pending text nothing is written, so leaving an untouched control does not rewrite
    // its field.
    if (!modified_)
        return;
    if (field_ && OnUpdateData)
        OnUpdateData();
    // Cleared after the handler: if writing throws, the link stays modified and the next exit
    // tries again.
    modified_ = false;
}

void TFieldDataLink::Detach()
{
    OnDataChange = nullptr;
    OnEditingChange = nullptr;
    OnActiveChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSource(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
    RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A null field means the whole record changed; a change of some other field leaves this
    // control, and what is typed in it, alone.
    if (field && field != field_)
        return;
    if (OnDataChange)
        OnDataChange();
    // Reset after the handler, since filling the control may itself raise change notices that mark
    // the link modified.
    modified_ = false;
}

void TFieldDataLink::StateChanged()
{
    // Editing needs both the dataset state and a field that may change, so a read-only control
    // stays out of editing while its neighbours are edited.
    const bool editing = Editing() && CanModify();
    if (editing == editing_)
        return;
    editing_ = editing;
    // Losing the edit state drops the pending mark, so a later exit does not write text left over
    // from a cancelled edit.
    if (!editing)
        modified_ = false;
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
    RecordChanged(nullptr);
}

namespace {

// What a user may type into a field of this type (the rest beeps).
bool IsValidChar(const TField *field, QChar c)
{
    // Control characters such as Backspace pass through; IsEditingKey and the Esc test deal with
    // them afterwards.
    if (!field || !c.isPrint())
        return true;
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case ftFloat:
    case ftCurrency:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
               c == FormatSettings.DecimalSeparator || c == QLatin1Char('e') ||
               c == QLatin1Char('E');
    default:
        return true;
    }
}

bool IsEditingKey(QChar c)
{
    // Keys that change text: printable ones, Backspace, paste and cut. Ctrl+C is left out, so
    // copying works on a record that cannot be edited.
    return c.isPrint() || c == QChar(KEY_BACKSPACE) || c == QChar(KEY_CTRL_V) ||
           c == QChar(KEY_CTRL_X);
}

QString FirstValue(const QString &values)
{
    // From "S;s" takes "S", the value that gets written; ValueMatches accepts either of them.
    return values.section(QLatin1Char(';'), 0, 0);
}

bool ValueMatches(const QString &values, const QString &text)
{
    const QStringList parts = values.split(QLatin1Char(';'));
    for (const QString &p : parts)
        if (p.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An edit or memo: shows the field, follows the editing state, writes its text with `write`.
void LinkTextControl(TFieldDataLink &link, const std::function<void()> &dataChange,
                     const std::function<void()> &syncReadOnly, const std::function<void()> &write)
{
    link.OnDataChange = dataChange;
    link.OnEditingChange = syncReadOnly;
    link.OnActiveChange = syncReadOnly;
    link.OnUpdateData = write;
}

Qt::Alignment HorizontalOf(Qt::Alignment a)
{
    return a & Qt::AlignHorizontal_Mask;
}

}  // namespace

// ---- TDBEdit --------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent *AOwner, TWinControl *AParent)
    : TDBTextControl<TCustomEdit>(AOwner, AParent)
{
    LinkTextControl(dataLink_, [this] { DataChange(); }, [this] { SyncReadOnly(); },
                    [this] {
                        // An empty text skips the mask test, so a masked field can still be
                        // cleared. The exception reaches DoExit through UpdateRecord, which keeps
                        // the focus in the control.
                        const QString value = Text();
                        // A mask with required positions takes all of them or none.
                        if (IsMasked() && !value.isEmpty() && !Mask().IsComplete(EditText()))
                            throw EConvertError(QStringLiteral(
                                "Valor de entrada inválido. Use a tecla Esc para abandonar as "
                                "alterações."));
                        Field()->SetText(value);
                    });
    // The box starts read-only, because a new link is not editing yet.
    SyncReadOnly();
}

TDBEdit::~TDBEdit()
{
    dataLink_.Detach();
}

void TDBEdit::DataChange()
{
    // While loading_ is set, Change does not mark the link modified, so showing a record is not
    // taken for typing.
    loading_ = true;
    TField *f = Field();
    if (f) {
        const Qt::Alignment a = HorizontalOf(f->Alignment());
        if (a)
            setAlignment(a | Qt::AlignVCenter);
        // Only a text field with a known size limits the typing; other fields leave the control's
        // own MaxLength as it is.
        if (f->DataType() == ftString && f->Size() > 0 && f->Size() != MaxLength())
            SetMaxLength(f->Size());
        const QString mask = f->EditMask().isEmpty() ? controlMask_ : f->EditMask();
        // Calls the base version on purpose: TDBEdit::SetEditMask would store the field's mask as
        // the control's own in controlMask_.
        if (mask != EditMask())
            TCustomEdit::SetEditMask(mask);
        ShowField(Focused());
    } else if (!QLineEdit::text().isEmpty()) {
        setText(QString());
    }
    setModified(false);
    loading_ = false;
    SyncReadOnly();
}

void TDBEdit::ShowField(bool editing)
{
    TField *f = Field();
    // An unchanged text keeps the caret and selection (the dataset entering edit state
    // re-announces the record).
    if (IsMasked()) {
        const QString shown = Mask().ShownText(MaskedFieldText());
        if (shown != QLineEdit::displayText())
            setText(shown);
        return;
    }
    const QString text = editing ? f->Text() : f->DisplayText();
    if (text != QLineEdit::text())
        setText(text);
}

QString TDBEdit::MaskedFieldText() const
{
    return Field()->Text();
}

void TDBEdit::SetEditMask(const QString &mask)
{
    controlMask_ = mask;
    // The control's mask is remembered in any case, but applied now only when the field brings
    // none of its own.
    if (!Field() || Field()->EditMask().isEmpty())
        TCustomEdit::SetEditMask(mask);
}

void TDBEdit::KeyPress(QChar &Key)
{
    // The base class sees the key first and may consume it by clearing it. Then the character is
    // checked against the field type, and only after that is the dataset put into edit, so a wrong
    // character does not open an edit.
    TCustomEdit::KeyPress(Key);
    if (Key.isNull())
        return;
    if (Key.isPrint() && !IsValidChar(Field(), Key)) {
        ::Beep();
        Key = QChar();
        return;
    }
    if (IsEditingKey(Key)) {
        if (!dataLink_.Edit())
            Key = QChar();   // nothing to edit: the key is refused
        return;
    }
    // Esc is consumed only when it had typed text to drop; otherwise it goes on to whoever handles
    // it next.
    if (Key == QChar(KEY_ESC) && dataLink_.IsModified()) {
        dataLink_.Reset();
        selectAll();
        Key = QChar();
    }
}

void TDBEdit::DoEnter()
{
    // The edit text (EditFormat) while focused, the display text otherwise.
    if (Field() && !dataLink_.IsModified()) {
        loading_ = true;
        ShowField(true);
        setModified(false);
        loading_ = false;
    }
    TCustomEdit::DoEnter();
}

void TDBEdit::DoExit()
{
    // A refused write selects the text, takes the focus back and rethrows, so neither the base
    // DoExit nor the display text below it runs.
    try {
        dataLink_.UpdateRecord();
    } catch (...) {
        selectAll();
        if (CanFocus())
            SetFocus();
        throw;
    }
    if (Field() && !dataLink_.IsModified()) {
        loading_ = true;
        ShowField(false);
        setModified(false);
        loading_ = false;
    }
    TCustomEdit::DoExit();
}

// ---- TDBMemo --------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent *AOwner, TWinControl *AParent)
    : TDBTextControl<TCustomMemo>(AOwner, AParent)
{
    LinkTextControl(dataLink_, [this] { DataChange(); }, [this] { SyncReadOnly(); },
                    [this] { Field()->SetAsString(Text()); });
    SyncReadOnly();
}

TDBMemo::~TDBMemo()
{
    dataLink_.Detach();
}

void TDBMemo::DataChange()
{
    loading_ = true;
    const QString text = Field() ? Field()->AsString() : QString();
    // An equal text is not set again, which leaves the caret where it was when the dataset enters
    // edit.
    if (text != Text())
        SetText(text);
    loading_ = false;
    SyncReadOnly();
}

void TDBMemo::KeyPress(QChar &Key)
{
    TCustomMemo::KeyPress(Key);
    if (Key.isNull())
        return;
    // Enter counts as an editing key here, since it adds a line to the memo.
    if (IsEditingKey(Key) || Key == QChar(KEY_ENTER)) {
        if (!dataLink_.Edit())
            Key = QChar();
        return;
    }
    if (Key == QChar(KEY_ESC) && dataLink_.IsModified()) {
        dataLink_.Reset();
        Key = QChar();
    }
}

void TDBMemo::DoExit()
{
    try {
        dataLink_.UpdateRecord();
    } catch (...) {
        if (CanFocus())
            SetFocus();
        throw;
    }
    TCustomMemo::DoExit();
}

// ---- TDBText --------------------------------------------------------------------------------

TDBText::TDBText(TComponent *AOwner, TWinControl *AParent) : TLabel(AOwner, AParent)
{
    // The figure flag is set before the caption, so the label already knows whether its new text
    // is a number.
    dataLink_.OnDataChange = [this] {
        SetFigure(IsFigureField(Field()));
        SetCaption(Field() ? Field()->DisplayText() : QString());
    };
}

TDBText::~TDBText()
{
    dataLink_.Detach();
}

// ---- TDBCheckBox ----------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent *AOwner, TWinControl *AParent) : TCheckBox(AOwner, AParent)
{
    dataLink_.OnDataChange = [this] { DataChange(); };
}

TDBCheckBox::~TDBCheckBox()
{
    dataLink_.Detach();
}

void TDBCheckBox::SetValueChecked(const QString &value)
{
    valueChecked_ = value;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const QString &value)
{
    valueUnchecked_ = value;
    DataChange();
}

void TDBCheckBox::DataChange()
{
    TField *f = Field();
    // A text field is checked when it matches any value of valueChecked_; whatever else it holds,
    // listed in valueUnchecked_ or not, shows unchecked.
    if (!f || f->IsNull()) {
        state_ = cbUnchecked;
    } else if (f->DataType() == ftBoolean) {
        state_ = f->AsBoolean() ? cbChecked : cbUnchecked;
    } else {
        const QString text = f->AsString();
        state_ = ValueMatches(valueChecked_, text) ? cbChecked : cbUnchecked;
    }
    ShowState();
}

void TDBCheckBox::Toggle()
{
    if (!dataLink_.Edit()) {
        ShowState();   // a read-only field keeps its box as it is
        return;
    }
    const bool check = state_ != cbChecked;
    try {
        TField *f = Field();
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(check);
        else
            f->SetAsString(FirstValue(check ? valueChecked_ : valueUnchecked_));
    } catch (...) {
        // The field refused the value, so the box is read back from the field before the error
        // goes on.
        DataChange();
        throw;
    }
    state_ = check ? cbChecked : cbUnchecked;
    ShowState();
    Click();
}

// ---- TDBRadioGroup --------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(TComponent *AOwner, TWinControl *AParent)
    : TCustomRadioGroup(AOwner, AParent)
{
    dataLink_.OnDataChange = [this] { DataChange(); };
    // New captions need new buttons first; DataChange then ticks the button that matches the
    // field.
    items_.OnChange = [this] {
        Rebuild();
        DataChange();
    };
    values_.OnChange = [this] { DataChange(); };
}

TDBRadioGroup::~TDBRadioGroup()
{
    dataLink_.Detach();
}

QString TDBRadioGroup::ValueOf(int index) const
{
    if (index < 0)
        return QString();
    const QStringList values = values_.ToStringList();
    // Falls back to the caption by position: with Values "A" and Items "Active", "Blocked", index
    // 0 stores "A" and index 1 stores "Blocked".
    if (index < values.size())
        return values[index];
    const QStringList items = items_.ToStringList();
    return index < items.size() ? items[index] : QString();
}

QString TDBRadioGroup::Value() const
{
    return ValueOf(itemIndex_);
}

void TDBRadioGroup::DataChange()
{
    // A null field, or a text that no item stores, leaves every button off.
    int index = -1;
    if (TField *f = Field(); f && !f->IsNull()) {
        const QString text = f->AsString();
        for (int i = 0; i < int(buttons_.size()); ++i)
            if (ValueOf(i) == text) {
                index = i;
                break;
            }
    }
    itemIndex_ = index;
    for (size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->setChecked(int(k) == itemIndex_);
}

void TDBRadioGroup::SetItemIndex(int index)
{
    if (index == itemIndex_)
        return;
    if (Field()) {
        if (!dataLink_.Edit()) {
            DataChange();
            return;
        }
        Field()->SetAsString(ValueOf(index));   // shows the new item through DataChange
        Click();
        return;
    }
    TCustomRadioGroup::SetItemIndex(index);
}

// ---- TDBComboBox ----------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent *AOwner, TWinControl *AParent) : TCustomComboBox(AOwner, AParent)
{
    dataLink_.OnDataChange = [this] { DataChange(); };
    dataLink_.OnUpdateData = [this] { Field()->SetText(currentText()); };
    items_.OnChange = [this] {
        Refill();
        DataChange();
    };
}

TDBComboBox::~TDBComboBox()
{
    dataLink_.Detach();
}

void TDBComboBox::DataChange()
{
    // SetTextValue may raise Change; loading_ keeps that from counting as the user's edit.
    loading_ = true;
    SetTextValue(Field() ? Field()->Text() : QString());
    loading_ = false;
}

void TDBComboBox::KeyPress(QChar &Key)
{
    TCustomComboBox::KeyPress(Key);
    if (!Key.isNull() && IsEditingKey(Key) && !dataLink_.Edit())
        Key = QChar();
}

void TDBComboBox::Select()
{
    // A refused choice is undone by showing the field's value again.
    if (!dataLink_.Edit()) {
        DataChange();
        return;
    }
    Field()->SetText(currentText());
    TCustomComboBox::Select();
}

void TDBComboBox::Change()
{
    if (!loading_)
        dataLink_.Modified();
    TCustomComboBox::Change();
}

void TDBComboBox::DoExit()
{
    try {
        dataLink_.UpdateRecord();
    } catch (...) {
        if (CanFocus())
            SetFocus();
        throw;
    }
    TCustomComboBox::DoExit();
}

// ---- TDBLookupComboBox ----------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(TComponent *AOwner, TWinControl *AParent)
    : TCustomComboBox(AOwner, AParent), listLink_(this)
{
    SetStyle(csDropDownList);
    SetDropDownCount(7);
    dataLink_.OnDataChange = [this] { DataChange(); };
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    dataLink_.Detach();
    listLink_.SetDataSource(nullptr);
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    listLink_.SetDataSource(source);
    FillList();
}

void TDBLookupComboBox::SetKeyField(const QString &name)
{
    keyField_ = name;
    FillList();
}

void TDBLookupComboBox::SetListField(const QString &names)
{
    listField_ = names;
    FillList();
}

QVariant TDBLookupComboBox::KeyAt(int row) const
{
    return row >= 0 && row < int(keys_.size()) ? keys_[size_t(row)] : QVariant();
}

void TDBLookupComboBox::FillList()
{
    // Rebuilds keys_ and the texts side by side: keys_[i] belongs to list row i, which KeyAt and
    // ShowKey rely on. A closed list or an unknown field leaves both empty.
    loading_ = true;
    keys_.clear();
    QStringList texts;
    TDataSet *ds = listLink_.DataSet();
    if (ds && ds->Active() && !keyField_.isEmpty()) {
        TField *key = ds->FindField(keyField_);
        const QString first = listField_.isEmpty() ? keyField_ : listField_.section(QLatin1Char(';'), 0, 0);
        TField *list = ds->FindField(first.trimmed());
        if (key && list) {
            const int rows = ds->RecordCount();
            for (int r = 0; r < rows; ++r) {
                keys_.push_back(ds->ValueAt(r, key));
                texts << ds->DisplayTextAt(r, list);
            }
        }
    }
    items_.Assign(texts);
    loading_ = false;
    ShowKey();
}

void TDBLookupComboBox::DataChange()
{
    // With a data source but no field the key is cleared; without a data source the key given to
    // SetKeyValue is kept.
    if (Field())
        keyValue_ = Field()->Value();
    else if (DataSource())
        keyValue_ = QVariant();
    ShowKey();
}

void TDBLookupComboBox::ShowKey()
{
    int index = -1;
    if (!VarIsNull(keyValue_))
        for (size_t i = 0; i < keys_.size(); ++i)
            if (VarEquals(keys_[i], keyValue_)) {
                index = int(i);
                break;
            }
    // Calls the base version, which moves the shown item without writing the field; index -1 shows
    // none when the key is not listed.
    TCustomComboBox::SetItemIndex(index);
}

void TDBLookupComboBox::SetKeyValue(const QVariant &value)
{
    keyValue_ = value;
    ShowKey();
}

void TDBLookupComboBox::Select()
{
    const int index = currentIndex();
    const QVariant key = KeyAt(index);
    if (DataSource()) {
        if (!dataLink_.Edit()) {
            DataChange();
            return;
        }
        if (Field())
            Field()->SetValue(key);
    }
    keyValue_ = key;
    ShowKey();
    Click();
}

// ---- TDBDateEdit ----------------------------------------------------------------------------

TDBDateEdit::TDBDateEdit(TComponent *AOwner, TWinControl *AParent) : TDBEdit(AOwner, AParent)
{
    SetEditMask(ShortDateEditMask());
    // A date typed only in part reads as no date: the field is emptied, as when the text is
    // erased, instead of completing the year or the day on its own.
    std::function<void()> escreve = dataLink_.OnUpdateData;
    dataLink_.OnUpdateData = [this, escreve] {
        if (Incompleta()) {
            Field()->Clear();
            return;
        }
        escreve();
    };
}

bool TDBDateEdit::Incompleta() const
{
    // A wholly blank text is not incomplete; it takes the normal path and is stored as an empty
    // text.
    return IsMasked() && !Text().trimmed().isEmpty() && EditText().contains(Mask().BlankChar());
}

QDate TDBDateEdit::Date() const
{
    if (Incompleta())
        return QDate();
    QDate d;
    if (TryStrToDate(Text().trimmed(), d))
        return d;
    return QDate();
}

QString TDBDateEdit::MaskedFieldText() const
{
    TField *f = Field();
    if (f->IsNull())
        return QString();
    const TFieldType t = f->DataType();
    // Date fields are given in the short date form that the mask expects, leaving out the field's
    // display format and any time of day.
    if (t == ftDate || t == ftDateTime)
        return DateToStr(f->AsDateTime());
    return f->Text();
}
