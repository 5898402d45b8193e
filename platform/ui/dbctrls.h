// Data-aware controls: each shows one field of its data source's current row and edits it.
// As in the original: typing puts the dataset into edit (a read-only field, a read-only control
// or a dataset that cannot be modified refuses the key); leaving the control writes its text into
// the field (a refused value keeps the focus in the control), then OnExit runs; Esc gives the
// field's value back. Check boxes, radio groups and list choices write the field at once.
#pragma once

#include "stdctrls.h"

#include <db/datasource.h>
#include <db/dataset.h>
#include <db/field.h>

#include <functional>

// The link between one control and one field of a data source.
class TFieldDataLink : public TDataLink {
public:
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &name);
    // The field while the dataset is open and has it; nullptr otherwise.
    TField *Field() const { return field_; }
    // A field that the control may change now or after Edit.
    bool CanModify() const;
    // Puts the dataset into edit when it can; true when it is editing.
    bool Edit();
    // The control's text differs from the field (written on UpdateRecord).
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field's value again, dropping what was typed.
    void Reset();
    // Writes the control's pending text into the field.
    void UpdateRecord();
    // Editing and modifiable (the control accepts keys).
    bool IsEditing() const { return editing_; }
    // Re-evaluates IsEditing after the control's ReadOnly changed.
    void RecheckEditing() { StateChanged(); }
    // Drops the control's handlers and leaves the data source: a control being destroyed must not
    // be called back.
    void Detach();

    std::function<void()> OnDataChange;      // show the field's value
    std::function<void()> OnEditingChange;   // editing started or ended
    std::function<void()> OnUpdateData;      // write the text into the field
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override { RecordChanged(nullptr); }
    void RecordChanged(TField *field) override;
    void DataSetScrolled(int) override { RecordChanged(nullptr); }
    void StateChanged() override;
    void UpdateData() override { UpdateRecord(); }
    void LayoutChanged() override;

private:
    void UpdateField();
    QString fieldName_;
    TField *field_ = nullptr;
    bool modified_ = false;
    bool editing_ = false;
};

// Members shared by the data-aware controls.
#define ERP_DB_CONTROL_MEMBERS                                                                   \
public:                                                                                          \
    TDataSource *DataSource() const { return dataLink_.DataSource(); }                           \
    void SetDataSource(TDataSource *source) { dataLink_.SetDataSource(source); }                 \
    QString DataField() const { return dataLink_.FieldName(); }                                  \
    void SetDataField(const QString &name) { dataLink_.SetFieldName(name); }                     \
    TField *Field() const { return dataLink_.Field(); }                                          \
    TFieldDataLink &DataLink() { return dataLink_; }                                             \
                                                                                                 \
protected:                                                                                       \
    TFieldDataLink dataLink_;

// What the edit and the memo share over their text box (Base: TCustomEdit or TCustomMemo): the
// box is read-only unless the control allows it and the field is being edited; Delete and
// Shift+Insert need the dataset in edit like a typed key; a change the user makes marks the link
// modified (not one made while the field's value is loaded).
template <class Base>
class TDBTextControl : public Base {
    ERP_DB_CONTROL_MEMBERS
public:
    using Base::Base;
    void SetReadOnly(bool readOnly) override
    {
        this->readOnly_ = readOnly;
        dataLink_.ReadOnly = readOnly;
        dataLink_.RecheckEditing();
        SyncReadOnly();
    }
    void KeyDown(int &Key, TShiftState Shift) override
    {
        Base::KeyDown(Key, Shift);
        if (Key == VK_DELETE || (Key == VK_INSERT && (Shift & ssShift))) {
            if (!dataLink_.Edit())
                Key = 0;
        }
    }
    void Change() override
    {
        if (!loading_)
            dataLink_.Modified();
        Base::Change();
    }

protected:
    void SyncReadOnly() override { this->setReadOnly(this->readOnly_ || !dataLink_.IsEditing()); }
    bool loading_ = false;
};

class TDBEdit : public TDBTextControl<TCustomEdit> {
public:
    explicit TDBEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBEdit() override;
    void KeyPress(QChar &Key) override;
    void DoEnter() override;
    void DoExit() override;
    // The mask of the control; the field's edit mask, when it has one, takes its place.
    void SetEditMask(const QString &mask) override;

protected:
    void DataChange();
    // Shows the field: its edit text while focused, its display text otherwise (the masked
    // text with its blanks under a mask).
    void ShowField(bool editing);
    // The field's value as the mask takes it.
    virtual QString MaskedFieldText() const;
    QString controlMask_;
};

class TDBMemo : public TDBTextControl<TCustomMemo> {
public:
    explicit TDBMemo(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBMemo() override;
    void KeyPress(QChar &Key) override;
    void DoExit() override;

protected:
    void DataChange();
};

// The field's display text in a label.
class TDBText : public TLabel {
    ERP_DB_CONTROL_MEMBERS
public:
    explicit TDBText(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBText() override;
};

// Checked and unchecked values are texts ("1" / "0", "S;s" ...; several accepted values are
// separated by ";", the first one is written). A null field shows unchecked.
class TDBCheckBox : public TCheckBox {
    ERP_DB_CONTROL_MEMBERS
public:
    explicit TDBCheckBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBCheckBox() override;
    QString ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString &value);
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString &value);
    bool ReadOnly() const { return dataLink_.ReadOnly; }
    void SetReadOnly(bool readOnly) { dataLink_.ReadOnly = readOnly; }
    void Toggle() override;

private:
    void DataChange();
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};

// Items are the captions shown; Values the texts stored (Items when Values is empty).
class TDBRadioGroup : public TCustomRadioGroup {
    ERP_DB_CONTROL_MEMBERS
public:
    explicit TDBRadioGroup(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBRadioGroup() override;
    TStrings *Values() { return &values_; }
    // The stored text of the chosen item ("" when none).
    QString Value() const;
    bool ReadOnly() const { return dataLink_.ReadOnly; }
    void SetReadOnly(bool readOnly) { dataLink_.ReadOnly = readOnly; }

    void SetItemIndex(int index) override;

private:
    void DataChange();
    QString ValueOf(int index) const;
    TStrings values_;
    bool loading_ = false;
};

// A list or editable combo over a text field.
class TDBComboBox : public TCustomComboBox {
    ERP_DB_CONTROL_MEMBERS
public:
    explicit TDBComboBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBComboBox() override;
    bool ReadOnly() const { return dataLink_.ReadOnly; }
    void SetReadOnly(bool readOnly) { dataLink_.ReadOnly = readOnly; }
    void KeyPress(QChar &Key) override;
    void Select() override;
    void Change() override;
    void DoExit() override;

private:
    void DataChange();
    bool loading_ = false;
};

// Chooses a row of a list data source: shows ListField of the row whose KeyField equals the
// data field's value, and stores the key of the row chosen. Without DataSource it only keeps
// KeyValue.
class TDBLookupComboBox : public TCustomComboBox {
    ERP_DB_CONTROL_MEMBERS
public:
    explicit TDBLookupComboBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TDBLookupComboBox() override;
    TDataSource *ListSource() const { return listLink_.DataSource(); }
    void SetListSource(TDataSource *source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString &name);
    // One field, or several separated by ";" (the first is the text shown).
    QString ListField() const { return listField_; }
    void SetListField(const QString &names);
    int DropDownRows() const { return DropDownCount(); }
    void SetDropDownRows(int rows) { SetDropDownCount(rows); }
    QVariant KeyValue() const { return keyValue_; }
    void SetKeyValue(const QVariant &value);
    bool ReadOnly() const { return dataLink_.ReadOnly; }
    void SetReadOnly(bool readOnly) { dataLink_.ReadOnly = readOnly; }
    // Key of list row (0-based), as listed.
    QVariant KeyAt(int row) const;
    void Select() override;

private:
    class ListLink : public TDataLink {
    public:
        explicit ListLink(TDBLookupComboBox *owner) : owner_(owner) {}

    protected:
        void ActiveChanged() override { owner_->FillList(); }
        void DataSetChanged() override { owner_->FillList(); }
        void RecordChanged(TField *) override {}
        void DataSetScrolled(int) override {}
        void LayoutChanged() override { owner_->FillList(); }

    private:
        TDBLookupComboBox *owner_;
    };
    void FillList();
    void DataChange();
    void ShowKey();
    ListLink listLink_;
    QString keyField_;
    QString listField_;
    QVariant keyValue_;
    std::vector<QVariant> keys_;
    bool loading_ = false;
};

// Date edit typed through the date mask; emptying it, or leaving a position blank, stores null.
class TDBDateEdit : public TDBEdit {
public:
    explicit TDBDateEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
    // Null while the text holds no whole date (a position of the mask still blank).
    QDate Date() const;
    bool Incompleta() const;

protected:
    QString MaskedFieldText() const override;
};

#undef ERP_DB_CONTROL_MEMBERS
