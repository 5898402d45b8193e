// Text of numbers in the forms the screens' messages use, with the module's FormatSettings:
//  - FloatToStrF: general (shortest, up to `precision` significant digits), exponent, fixed,
//    number (thousands grouped) and currency (symbol and its place from the settings);
//  - Format: printf-like "%[index:][-][width][.precision]type" with the types d, u, x (whole
//    numbers), f, n, e, g, m (numbers: fixed, grouped, exponent, general, currency) and s
//    (text); the letter's case does not matter; "%%" is a percent sign. A specifier that does
//    not fit its argument throws EConvertError.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstddef>

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// Currency amounts: CurrToStrF(v, ffCurrency, 4) == FloatToStrF(v, ffCurrency, 18, 4).
QString CurrToStrF(double value, TFloatFormat format, int digits);
QString CurrToStr(double value);

QString Format(const QString &format, const QVariantList &args);

inline QVariant FormatArg(const char *text) { return QString::fromUtf8(text); }
template <std::size_t N>
QVariant FormatArg(const char (&text)[N]) { return QString::fromUtf8(text); }
template <class T>
QVariant FormatArg(const T &value) { return QVariant::fromValue(value); }

template <class... Args>
QString Format(const QString &format, const Args &...args)
{
    return Format(format, QVariantList{FormatArg(args)...});
}
