// Conversions between text and numbers or dates with the module's FormatSettings, in the
// pattern languages the screens and reports are written in:
//  - FormatFloat masks: sections "positive;negative;zero", '0' (digit), '#' (optional digit),
//    '.' (decimal point), ',' (thousands grouping), "E+00" (exponent), "..." and '...'
//    (literals); any other character is copied. Halves round away from zero.
//  - FormatDateTime patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, h hh,
//    n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, '/' and ':' (the separators), quoted literals.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "formatsettings.h"

QString FormatFloat(const QString &format, double value);
QString FormatFloat(const QString &format, double value, const TFormatSettings &settings);
QString FormatDateTime(const QString &format, const QDateTime &value);
QString FormatDateTime(const QString &format, const QDateTime &value,
                       const TFormatSettings &settings);

// General number text: up to 15 significant digits, the module's decimal separator, no grouping.
QString FloatToStr(double value);
QString IntToStr(qint64 value);
QString DateToStr(const QDate &value);
QString DateToStr(const QDateTime &value);
QString TimeToStr(const QDateTime &value);
// Short date and long time; the time is left out at midnight.
QString DateTimeToStr(const QDateTime &value);

// Throw EConvertError on text that is not a number / date of the module's formats.
double StrToFloat(const QString &text);
double StrToFloatDef(const QString &text, double def);
bool TryStrToFloat(const QString &text, double &value);
int StrToInt(const QString &text);
int StrToIntDef(const QString &text, int def);
bool TryStrToInt(const QString &text, int &value);
qint64 StrToInt64(const QString &text);
qint64 StrToInt64Def(const QString &text, qint64 def);
QDate StrToDate(const QString &text);
QDate StrToDateDef(const QString &text, const QDate &def);
bool TryStrToDate(const QString &text, QDate &value);
QDateTime StrToDateTime(const QString &text);
bool TryStrToDateTime(const QString &text, QDateTime &value);

// Rounds to the given number of decimals, halves away from zero (decimal, not binary halves).
double RoundTo(double value, int decimals);
