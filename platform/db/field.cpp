/*
 * Converts between the values a dataset holds for a column and the types, display texts and typed
 * texts that callers use. A field stores no value itself: reads go through Value to the dataset's
 * row, and the typed setters end in SetValue, which coerces to the column's type before the
 * dataset sees the value. DisplayText and Text format for showing and for editing. SetText is the
 * way back from typed text, and for numbers TypedNumber checks the digits the column can hold
 * before anything is stored.
 */
#include "field.h"

#include "database.h"
#include "dataset.h"

#include <core/editmask.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <core/variant.h>

#include <cmath>

namespace {

bool isNumeric(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftFloat || t == ftCurrency;
}

bool isDate(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}

// A value converted to the storage kind of a field type.
QVariant coerce(const TField *field, const QVariant &value)
{
    if (VarIsNull(value))
        return QVariant();
    const TFieldType t = field->DataType();
    switch (t) {
    case ftString:
    case ftMemo: {
        // The server's text holds no NUL character, and the wire would cut the text at it:
        // it is dropped here, so the record holds what will be stored, all of it.
        if (value.typeId() == QMetaType::QString && !value.toString().contains(QChar(u'\0')))
            return value;
        // Reached by text containing a NUL and by values that are not strings, such as a number
        // assigned to a text field.
        QString texto = VarToStr(value);
        texto.remove(QChar(u'\0'));
        return texto;
    }
    case ftSmallint:
    case ftInteger:
        // Blank text means null for numbers, booleans and dates, so an emptied input does not turn
        // into 0 or fail to convert. Text fields keep their blanks.
        if (VarIsStr(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        return int(VarToInt(value));
    case ftLargeint:
        if (VarIsStr(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        return qlonglong(VarToInt(value));
    case ftFloat:
    case ftCurrency:
        if (VarIsStr(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        return VarToFloat(value);
    case ftBoolean:
        if (VarIsStr(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        return VarToBool(value);
    case ftDate:
    case ftTime:
    case ftDateTime: {
        if (VarIsStr(value) && value.toString().trimmed().isEmpty())
            return QVariant();
        QDateTime dt = VarToDateTime(value);
        // A date that cannot be made valid is stored as null, not as an invalid QDateTime.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ftBlob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        // Text goes into a blob as UTF-8, the encoding AsString assumes when it reads the bytes
        // back.
        return VarToStr(value).toUtf8();
    default:
        return value;
    }
}

}  // namespace

TField::TField(TDataSet *dataSet, const QString &fieldName, TFieldType type, TFieldKind kind)
    : dataSet_(dataSet), fieldName_(fieldName), dataType_(type), kind_(kind)
{
}

TField::~TField() = default;

int TField::Index() const
{
    return dataSet_ ? dataSet_->fieldIndex(this) : -1;
}

void TField::SetDisplayFormat(const QString &format)
{
    displayFormat_ = format;
}

Qt::Alignment TField::Alignment() const
{
    // No alignment flag set means none was chosen, and the field's type decides.
    if (alignment_)
        return alignment_;
    return isNumeric(dataType_) ? Qt::AlignRight : Qt::AlignLeft;
}

void TField::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (dataSet_)
        dataSet_->fieldVisibilityChanged();
}

// Reading or writing a value needs a dataset behind the field; Index and SetVisible also work
// without one.
QVariant TField::Value() const
{
    return dataSet_->fieldValue(this);
}

void TField::SetValue(const QVariant &value)
{
    dataSet_->setFieldValue(this, coerce(this, value));
}

bool TField::IsNull() const
{
    return VarIsNull(Value());
}

// Null reads as an empty string here, so a caller that must tell null from empty text has to ask
// IsNull.
QString TField::AsString() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return QString();
    if (dataType_ == ftBlob)
        return QString::fromUtf8(v.toByteArray());
    return VarToStr(v);
}

double TField::AsFloat() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return 0.0;
    // A text field may hold only blanks; these count as 0 and are not handed to the number
    // conversion.
    if (VarIsStr(v) && v.toString().trimmed().isEmpty())
        return 0.0;
    return VarToFloat(v);
}

int TField::AsInteger() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return 0;
    if (VarIsStr(v) && v.toString().trimmed().isEmpty())
        return 0;
    return int(VarToInt(v));
}

qint64 TField::AsLargeInt() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return 0;
    return VarToInt(v);
}

QDateTime TField::AsDateTime() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return QDateTime();
    return VarToDateTime(v);
}

bool TField::AsBoolean() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return false;
    return VarToBool(v);
}

QByteArray TField::AsBlob() const
{
    QVariant v = Value();
    if (VarIsNull(v))
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return AsString().toUtf8();
}

// Empty text clears a number, date, boolean or blob, but is passed on as text for ftString and
// ftMemo, where an empty string is a value of its own.
void TField::SetAsString(const QString &value)
{
    if (value.isEmpty() && dataType_ != ftString && dataType_ != ftMemo) {
        Clear();
        return;
    }
    SetValue(value);
}

void TField::SetAsFloat(double value) { SetValue(value); }
void TField::SetAsInteger(int value) { SetValue(value); }
void TField::SetAsLargeInt(qint64 value) { SetValue(qlonglong(value)); }
void TField::SetAsDateTime(const QDateTime &value)
{
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}
// Dates are held as QDateTime, so a plain date is stored as midnight of that day.
void TField::SetAsDate(const QDate &value)
{
    SetValue(value.isValid() ? QVariant(QDateTime(value, QTime(0, 0))) : QVariant());
}
void TField::SetAsBoolean(bool value) { SetValue(value); }
void TField::SetAsBlob(const QByteArray &value) { SetValue(value); }

QVariant TField::OldValue() const
{
    return dataSet_->fieldOldValue(this);
}

bool TField::Modified() const
{
    return dataSet_->fieldModified(this);
}

void TField::SetModified(bool modified)
{
    dataSet_->setFieldModified(this, modified);
}

namespace {
QString formatValue(const TField *f, const QVariant &v, const QString &format)
{
    if (VarIsNull(v))
        return QString();
    const TFieldType t = f->DataType();
    if (isNumeric(t)) {
        double d = v.toDouble();
        if (!format.isEmpty())
            return FormatFloat(format, d);
        // Without a format, integer types print from the 64-bit value, because a double is exact
        // only up to 2^53. Only a format takes them through the double.
        return t == ftFloat || t == ftCurrency ? FloatToStr(d) : QString::number(v.toLongLong());
    }
    if (isDate(t)) {
        QDateTime dt = v.toDateTime();
        if (!format.isEmpty())
            return FormatDateTime(format, dt);
        if (t == ftDate)
            return DateToStr(dt);
        if (t == ftTime)
            return TimeToStr(dt);
        return DateTimeToStr(dt);
    }
    if (t == ftBoolean) {
        if (!format.isEmpty()) {
            // "Yes;No" style pairs.
            QStringList parts = format.split(QLatin1Char(';'));
            // A format without a semicolon leaves the second part empty: "Yes" shows "Yes" for
            // true and nothing for false.
            return v.toBool() ? parts.value(0) : parts.value(1);
        }
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (t == ftBlob)
        return QStringLiteral("(BLOB)");
    return v.toString();
}
}  // namespace

bool TField::IsNumeric() const
{
    return isNumeric(dataType_);
}

QString TField::DisplayText() const
{
    // The handler starts from AsString and may replace it; whatever it leaves is final, so mask
    // and display format do not apply. The last argument is true here and false in Text, so one
    // handler can serve both showing and editing.
    if (OnGetText) {
        QString text = AsString();
        OnGetText(const_cast<TField *>(this), text, true);
        return text;
    }
    if (dataType_ == ftMemo)
        return AsString();
    // A text with an edit mask shows its literals (a CNPJ stored as digits reads
    // "12.345.678/0001-95").
    if (dataType_ == ftString && !editMask_.isEmpty() && !IsNull())
        return FormatMaskText(editMask_, AsString());
    return formatValue(this, Value(), displayFormat_);
}

QString TField::Text() const
{
    if (OnGetText) {
        QString text = AsString();
        OnGetText(const_cast<TField *>(this), text, false);
        return text;
    }
    if (isNumeric(dataType_)) {
        // Editing shows the plain number unless an edit format is set.
        return formatValue(this, Value(), editFormat_);
    }
    if (dataType_ == ftBlob || dataType_ == ftMemo)
        return AsString();
    // Dates and booleans fall back to the display format when there is no edit format. Numbers,
    // handled above, do not, so their display decoration stays out of the editor.
    return formatValue(this, Value(), editFormat_.isEmpty() ? displayFormat_ : editFormat_);
}

void TField::SetText(const QString &text)
{
    // A handler takes over completely: nothing is stored unless it sets the value itself.
    if (OnSetText) {
        OnSetText(this, text);
        return;
    }
    if (isNumeric(dataType_)) {
        if (text.trimmed().isEmpty()) {
            Clear();
            return;
        }
        // TypedNumber throws before SetValue runs, so a refused text leaves the field's value as
        // it was.
        SetValue(TypedNumber(text));
        return;
    }
    SetAsString(text);
}

// A precision of 0 stands for no limit set here, and a scale counts only beside a precision: (0,
// 2) becomes 0 and 0, (10, -1) becomes 10 and 0.
void TField::SetPrecision(int precision, int scale)
{
    precision_ = precision > 0 ? precision : 0;
    scale_ = precision_ > 0 && scale > 0 ? scale : 0;
}

double TField::TypedNumber(const QString &text) const
{
    // Typed numbers may carry thousands separators.
    const QString t = text.trimmed();
    double d = 0;
    // The text is tried as typed first, and separators are removed only if that fails. With '.'
    // for thousands and ',' for decimals, "1.234,56" can then be read as "1234,56".
    if (!TryStrToFloat(t, d)) {
        QString stripped = t;
        stripped.remove(FormatSettings.ThousandSeparator);
        if (!TryStrToFloat(stripped, d))
            throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido.").arg(t));
    }
    int precision = precision_, scale = scale_;
    // Digits given through SetPrecision win; the database is asked only when there are none and
    // the field has an origin.
    if (precision == 0 && !origin_.isEmpty())
        if (TDatabase *db = dataSet_ ? dataSet_->database() : nullptr) {
            const auto digits = db->DeclaredDigits(origin_);
            precision = digits.first;
            scale = digits.second;
        }
    // With no limits known from either place, the number is accepted unchecked.
    if (precision == 0)
        return d;
    // What the column cannot hold is refused here, not rounded or overflowed by the server.
    const double fator = std::pow(10.0, scale);
    const double unidades = d * fator;
    // The bound sits half a unit of the last decimal below the power of ten, so a number that
    // would round up past the limit is refused too. Precision 5 and scale 2 give 1000 - 0.005 =
    // 999.995: 999.99 passes and 999.996 does not. The isfinite test also catches an overflow in
    // the multiplication.
    if (!std::isfinite(unidades) || std::abs(d) >= std::pow(10.0, precision - scale) - 0.5 / fator)
        throw EConvertError(QStringLiteral("Valor fora dos limites do campo %1: no máximo %2 dígitos antes da vírgula.")
                                .arg(DisplayLabel())
                                .arg(precision - scale));
    // Most decimals have no exact double, so the scaled number may miss a whole one slightly, by a
    // margin that grows with its size. At scale 2, 12.34 scales to about 1234 and passes; 12.345
    // scales to 1234.5, off by 0.5 against a tolerance near 0.0012, and is refused.
    if (std::abs(unidades - std::nearbyint(unidades)) > 1e-6 * std::max(1.0, std::abs(unidades)))
        throw EConvertError(scale == 0 ? QStringLiteral("O campo %1 aceita apenas números inteiros.").arg(DisplayLabel())
                                       : QStringLiteral("O campo %1 aceita no máximo %2 casas decimais.")
                                             .arg(DisplayLabel())
                                             .arg(scale));
    return d;
}
