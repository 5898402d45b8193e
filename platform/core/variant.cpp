/*
 * Classifies, converts and compares QVariant values for code that treats them as loosely typed
 * variants. VarType is the base: it folds Qt's type ids into a small set of kinds, and the
 * conversions and VarEquals dispatch on that kind. VarToFloat carries the shared numeric rules,
 * and VarToInt, VarToDateTime and VarToBool fall back on it for kinds they do not treat
 * themselves. Null raises EConvertError in the plain numeric, date and boolean conversions,
 * whereas the Def forms return the given default.
 */
#include "variant.h"

#include "exceptions.h"
#include "formatting.h"

#include <cmath>

bool VarIsNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool VarIsEmpty(const QVariant &v)
{
    if (VarIsNull(v))
        return true;
    return VarIsStr(v) && v.toString().isEmpty();
}

TVarType VarType(const QVariant &v)
{
    // Validity is tested first because an invalid variant also reports isNull, and varEmpty would
    // otherwise never be returned.
    if (!v.isValid())
        return varEmpty;
    if (v.isNull())
        return varNull;
    switch (v.typeId()) {
    case QMetaType::Short: return varSmallint;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::Long: return varInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::ULong: return varInt64;
    case QMetaType::Float: return varSingle;
    case QMetaType::Double: return varDouble;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: return varDate;
    case QMetaType::Bool: return varBoolean;
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char: return varByte;
    case QMetaType::QString:
    case QMetaType::QChar: return varString;
    case QMetaType::QByteArray: return varBlob;
    case QMetaType::QVariantList: return varArray;
    default: return varUnknown;
    }
}

// Booleans and dates are not numeric here, although VarToFloat converts both. VarEquals relies on
// this to keep them out of its numeric comparison.
bool VarIsNumeric(const QVariant &v)
{
    switch (VarType(v)) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varByte: case varInt64:
        return true;
    default:
        return false;
    }
}

bool VarIsStr(const QVariant &v)
{
    return VarType(v) == varString;
}

bool VarIsDate(const QVariant &v)
{
    return VarType(v) == varDate;
}

QString VarToStr(const QVariant &v)
{
    switch (VarType(v)) {
    case varEmpty:
    case varNull: return QString();
    case varSingle:
    case varDouble:
    case varCurrency: return FloatToStr(v.toDouble());
    case varDate:
        // A bare date has no time part, so it is written with DateToStr and not through a
        // conversion to date and time.
        if (v.typeId() == QMetaType::QDate)
            return DateToStr(v.toDate());
        return DateTimeToStr(v.toDateTime());
    case varBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case varBlob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// The default replaces null only; an empty text stays empty.
QString VarToStrDef(const QVariant &v, const QString &def)
{
    return VarIsNull(v) ? def : VarToStr(v);
}

double VarToFloat(const QVariant &v)
{
    switch (VarType(v)) {
    case varEmpty:
    case varNull: throw EConvertError(QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
    case varString: return StrToFloat(v.toString());
    // True is -1, the value automation variants use, so VarToInt gives -1 for it as well. Test the
    // result against zero, not against 1.
    case varBoolean: return v.toBool() ? -1.0 : 0.0;
    case varDate: {
        // Days since the original's day zero, with the time as a fraction.
        QDateTime dt = v.toDateTime();
        static const QDate zero(1899, 12, 30);
        double days = zero.daysTo(dt.date());
        // 1 January 1900 at noon gives 2 + 0.5 = 2.5. VarToDateTime reverses this.
        return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    default: {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("Could not convert variant into type (Double)"));
        return d;
    }
    }
}

// Covers null and unreadable text alike, as both raise EConvertError; other exceptions pass
// through.
double VarToFloatDef(const QVariant &v, double def)
{
    try {
        return VarToFloat(v);
    } catch (const EConvertError &) {
        return def;
    }
}

qint64 VarToInt(const QVariant &v)
{
    switch (VarType(v)) {
    case varString: return StrToInt64(v.toString());
    case varSingle:
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case varDouble: return qint64(std::llround(v.toDouble()));
    // Null throws inside VarToFloat. A date becomes its nearest day number, so one from noon on
    // counts as the next day.
    default: return qint64(std::llround(VarToFloat(v)));
    }
}

qint64 VarToIntDef(const QVariant &v, qint64 def)
{
    try {
        return VarToInt(v);
    } catch (const EConvertError &) {
        return def;
    }
}

QDateTime VarToDateTime(const QVariant &v)
{
    switch (VarType(v)) {
    case varEmpty:
    case varNull: throw EConvertError(QStringLiteral("Could not convert variant of type (Null) into type (Date)"));
    case varDate:
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    case varString: return StrToDateTime(v.toString());
    default: {
        double d = VarToFloat(v);
        // floor, not truncation, keeps the time part positive before day zero: -1.25 splits into
        // day -2 and 0.75, which is 28 December 1899 at 18:00. Rounding to milliseconds absorbs
        // the binary error of the fraction.
        double days = std::floor(d);
        QDate date = QDate(1899, 12, 30).addDays(qint64(days));
        return QDateTime(date, QTime(0, 0)).addMSecs(qint64(std::llround((d - days) * 86400000.0)));
    }
    }
}

bool VarToBool(const QVariant &v)
{
    switch (VarType(v)) {
    case varEmpty:
    case varNull: throw EConvertError(QStringLiteral("Could not convert variant of type (Null) into type (Boolean)"));
    case varBoolean: return v.toBool();
    case varString: {
        QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Text other than true or false must be a number, non-zero meaning true; anything else
        // throws from StrToFloat.
        return StrToFloat(s) != 0;
    }
    default: return VarToFloat(v) != 0;
    }
}

// The tests run from specific to general: null, both numeric, both dates, both text, number
// against another kind, then the rest as text.
bool VarEquals(const QVariant &a, const QVariant &b)
{
    bool na = VarIsNull(a), nb = VarIsNull(b);
    if (na || nb)
        return na && nb;
    if (VarIsNumeric(a) && VarIsNumeric(b))
        return a.toDouble() == b.toDouble();
    // Both sides become date and time first, so a bare date equals the same day at midnight.
    if (VarIsDate(a) && VarIsDate(b))
        return VarToDateTime(a) == VarToDateTime(b);
    if (VarIsStr(a) && VarIsStr(b))
        return a.toString() == b.toString();
    if (VarIsNumeric(a) != VarIsNumeric(b)) {
        // Number against text: compare as numbers when the text is one.
        const QVariant &num = VarIsNumeric(a) ? a : b;
        const QVariant &other = VarIsNumeric(a) ? b : a;
        double d = 0;
        // The text "5" equals 5, while unreadable text, a boolean or a date is unequal to a number
        // without an exception.
        if (VarIsStr(other) && TryStrToFloat(other.toString(), d))
            return d == num.toDouble();
        return false;
    }
    // Remaining pairs compare by their VarToStr text, case included: a true boolean equals "True"
    // but not "true".
    return VarToStr(a) == VarToStr(b);
}

QVariant NVL(const QVariant &v, const QVariant &def)
{
    return VarIsNull(v) ? def : v;
}

// The list is wrapped in one variant, so VarType reports varArray for the result.
QVariant VarArrayOf(std::initializer_list<QVariant> values)
{
    return QVariant(QVariantList(values));
}
