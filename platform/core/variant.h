// Variant helpers over QVariant. Null is QVariant() (an invalid variant); a QVariant holding a
// null value of some type counts as null too. Conversions from text use the module settings.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>

using Variant = QVariant;

// Kinds a Variant can hold, for code that dispatches on the exact kind.
enum TVarType {
    varEmpty,
    varNull,
    varSmallint,
    varInteger,
    varSingle,
    varDouble,
    varCurrency,
    varDate,
    varBoolean,
    varByte,
    varInt64,
    varString,
    varBlob,    // QByteArray
    varArray,   // QVariantList
    varUnknown
};

inline QVariant Null() { return QVariant(); }
bool VarIsNull(const QVariant &v);
bool VarIsEmpty(const QVariant &v);   // null or an empty text
TVarType VarType(const QVariant &v);
bool VarIsNumeric(const QVariant &v);
bool VarIsStr(const QVariant &v);
bool VarIsDate(const QVariant &v);

// Text of a value: "" for null, numbers with the module's decimal separator (FloatToStr),
// dates with DateTimeToStr, booleans "True"/"False".
QString VarToStr(const QVariant &v);
QString VarToStrDef(const QVariant &v, const QString &def);
// Numeric value; text is read with StrToFloat. Throw EConvertError on null or bad text.
double VarToFloat(const QVariant &v);
double VarToFloatDef(const QVariant &v, double def);
qint64 VarToInt(const QVariant &v);
qint64 VarToIntDef(const QVariant &v, qint64 def);
QDateTime VarToDateTime(const QVariant &v);
bool VarToBool(const QVariant &v);

// Equality as the original compares Variants: null equals only null; numbers by value
// (1 == 1.0), text exactly, dates by value.
bool VarEquals(const QVariant &a, const QVariant &b);
// Null replaced by def.
QVariant NVL(const QVariant &v, const QVariant &def);
// An array of values (Locate with several key fields).
QVariant VarArrayOf(std::initializer_list<QVariant> values);
