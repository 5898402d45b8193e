// A column of a dataset: reads and writes the current record of its dataset. Fields are made by
// the dataset when it opens (one per result column, named in upper case) and live as long as the
// dataset: a reopen with the same column names keeps the same TField objects and their settings
// (DisplayLabel, DisplayFormat, Visible, handlers ...). Calculated fields are added by code.
#pragma once

#include "types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

class TField {
public:
    TField(TDataSet *dataSet, const QString &fieldName, TFieldType type, TFieldKind kind = fkData);
    ~TField();
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *DataSet() const { return dataSet_; }
    QString FieldName() const { return fieldName_; }
    // The column's name as the server reported it (a quoted alias keeps its letter case: "Razão
    // Social"); what SQL that names the column must quote. Empty for a calculated field.
    QString ServerName() const { return serverName_; }
    void setServerName(const QString &name) { serverName_ = name; }
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return kind_; }
    bool Calculated() const { return kind_ == fkCalculated; }
    // Position in the dataset's Fields; -1 while it is not part of the open field list.
    int Index() const;
    bool IsBlob() const { return dataType_ == ftBlob || dataType_ == ftMemo; }
    bool IsNumeric() const;
    // Declared length of a text column (0 when unknown).
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }

    // Presentation and editing settings.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString &label) { displayLabel_ = label; }
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString &format);
    QString EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString &format) { editFormat_ = format; }
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString &mask) { editMask_ = mask; }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : (size_ > 0 ? size_ : 10); }
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // Whether a change of this field is a change of the row to be written (the update object's
    // statements). A screen-only mark kept in a column is not: a post that changed only such
    // fields leaves the row unmodified, so nothing is written for it.
    bool InUpdate() const { return inUpdate_; }
    void SetInUpdate(bool inUpdate) { inUpdate_ = inUpdate; }
    int Tag = 0;

    // Value of the current record. Null is QVariant().
    QVariant Value() const;
    QVariant AsVariant() const { return Value(); }
    void SetValue(const QVariant &value);
    void SetAsVariant(const QVariant &value) { SetValue(value); }
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    // Readers: null gives "" / 0 / an invalid date-time / false / empty bytes. Text of numbers
    // and dates uses the module's FormatSettings (FloatToStr, DateTimeToStr).
    QString AsString() const;
    double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    int AsInteger() const;
    qint64 AsLargeInt() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBlob() const;
    // Writers convert to the field's type; an empty text sets null on non-text fields. A text
    // that is no number or date of the module's formats throws EConvertError.
    void SetAsString(const QString &value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value) { SetAsFloat(value); }
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value);
    void SetAsBoolean(bool value);
    void SetAsBlob(const QByteArray &value);

    // Value as read from the database (before cached changes) and value being edited.
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }
    void SetNewValue(const QVariant &value) { SetValue(value); }
    // Large objects: whether the field was written in the current edit.
    bool Modified() const;
    void SetModified(bool modified);

    // Text for display (DisplayFormat, OnGetText) and for editing (EditFormat); SetText parses
    // text typed by the user (OnSetText when assigned).
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString &text);

    // Digits of a numeric column in all and after the decimal point, as the server declares
    // them (numeric(p, s)); 0 when undeclared. Known from the result when the statement reads
    // the column itself; Origin names the column when it reads an expression.
    int Precision() const { return precision_; }
    int Scale() const { return scale_; }
    void SetPrecision(int precision, int scale);
    // The table column behind the field ("SCHEMA.TABLE.COLUMN").
    QString Origin() const { return origin_; }
    void SetOrigin(const QString &origin) { origin_ = origin; }
    // A number typed for this field (thousands separators allowed), refused with an
    // EConvertError in the user's words when it is no finite number, has more decimals than
    // the column keeps or more digits than it holds: what SetText stores for a number field.
    double TypedNumber(const QString &text) const;

    // Field events. OnValidate runs before a new value is kept (throw to refuse it, the old value
    // stays); OnChange after it was kept.
    std::function<void(TField *sender)> OnValidate;
    std::function<void(TField *sender)> OnChange;
    std::function<void(TField *sender, QString &text, bool displayText)> OnGetText;
    std::function<void(TField *sender, const QString &text)> OnSetText;

    // Layer internals.
    void setDataType(TFieldType type) { dataType_ = type; }
    int fieldNo = -1;       // column in the result, or slot of a calculated field
    unsigned typeOid = 0;   // server type of the column
    unsigned tableOid = 0;  // table the column was read from unchanged (0: computed)
    int tableColumn = 0;    // its column number in that table

private:
    TDataSet *dataSet_;
    QString fieldName_;
    QString serverName_;
    TFieldType dataType_;
    TFieldKind kind_;
    int size_ = 0;
    QString displayLabel_;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
    int displayWidth_ = 0;
    Qt::Alignment alignment_ = {};
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    bool inUpdate_ = true;
    int precision_ = 0;
    int scale_ = 0;
    QString origin_;
};
