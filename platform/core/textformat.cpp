/*
 * Turns numbers and argument lists into display text, reading separators and currency layout from
 * the shared FormatSettings at each call. FloatToStrF chooses the form: general and exponent text
 * are assembled from the digits std::to_chars yields, while fixed, grouped and currency text go
 * through a mask handed to FormatFloat. Format walks its pattern once with a running argument
 * index and passes floating-point specifiers to the same helpers, so %f and %m agree with
 * FloatToStrF. A specifier that does not fit its argument ends in badFormat, which throws, so the
 * caller gets no partial text.
 */
#include "textformat.h"

#include "exceptions.h"
#include "formatsettings.h"
#include "formatting.h"

#include <charconv>
#include <cmath>

namespace {

// d.ddd...E+ddd with `digits` significant digits (Delphi's exponent form: three exponent
// digits at least for Format, `expDigits` for FloatToStrF).
QString exponentText(double value, int digits, int expDigits)
{
    // At most 18 digits, a point and the exponent are written, which fits well inside the 64-byte
    // buffer.
    digits = std::clamp(digits, 1, 18);
    char buf[64];
    // The count passed is decimals after the first digit, hence digits - 1. 1234.5 with 3 digits
    // gives "1.23e+03", which leaves here as "1.23E+003" when expDigits is 3.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             digits - 1);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    const int e = s.indexOf(QLatin1Char('e'));
    QString mant = s.left(e);
    mant.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    const int exp = s.mid(e + 1).toInt();
    QString out = value < 0 ? QStringLiteral("-") : QString();
    out += mant;
    out += QLatin1Char('E');
    out += exp < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QString::number(std::abs(exp)).rightJustified(expDigits, QLatin1Char('0'));
    return out;
}

// Shortest text with at most `precision` significant digits; exponent form when the number
// needs it (as FloatToStr does for 15 digits).
QString generalText(double value, int precision)
{
    precision = std::clamp(precision, 1, 15);
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             precision - 1);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    const int e = s.indexOf(QLatin1Char('e'));
    // The exponent is read after rounding, so a carry is already in it: 9.99 at 2 digits arrives
    // as "1.0e+01", exp is 1 and the result is "10".
    const int exp = s.mid(e + 1).toInt();
    QString digits = s.left(1) + s.mid(2, e - 2);
    // Trailing zeros go here; zeros that belong to the whole part are put back by the loop below.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // Plain notation covers exponents from -5 up to precision - 1. At 15 digits 0.00001 stays
    // plain, while 0.000001 becomes "1E-6" and 1e15 becomes "1E15", with no plus sign and no
    // padding, unlike exponentText.
    if (exp >= precision || exp < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += FormatSettings.DecimalSeparator + digits.mid(1);
        out += QLatin1Char('E');
        if (exp < 0)
            out += QLatin1Char('-');
        out += QString::number(std::abs(exp));
        return out;
    }
    // For 0.0012 exp is -3, so two zeros follow the separator before the digits "12".
    if (exp < 0)
        return out + QLatin1Char('0') + FormatSettings.DecimalSeparator +
               QString(-exp - 1, QLatin1Char('0')) + digits;
    // Whole part: 1200 has digits "12" and exp 3, so two zeros are appended. 1234.5 has digits
    // "12345", and the one left over goes behind the separator.
    for (int i = 0; i <= exp; ++i)
        out += i < digits.size() ? digits[i] : QLatin1Char('0');
    if (digits.size() > exp + 1)
        out += FormatSettings.DecimalSeparator + digits.mid(exp + 1);
    return out;
}

// Builds a FormatFloat mask and leaves rounding, sign and separators to it: 2 digits grouped gives
// ",0.00", 0 digits plain gives "0".
QString fixedText(double value, int digits, bool grouped)
{
    digits = std::clamp(digits, 0, 18);
    QString mask = grouped ? QStringLiteral(",0") : QStringLiteral("0");
    if (digits > 0)
        mask += QLatin1Char('.') + QString(digits, QLatin1Char('0'));
    return FormatFloat(mask, value);
}

// Formats the absolute amount first, because the place of the minus or the parentheses depends on
// the layout number and not on the number text.
QString currencyText(double value, int digits)
{
    const QString amount = fixedText(std::fabs(value), digits, true);
    const QString cur = FormatSettings.CurrencyString;
    // A value that rounds to zero shows no minus.
    const bool negative = value < 0 && amount != fixedText(0, digits, true);
    if (!negative) {
        // Layout 2, symbol then space then amount, is served by the default branch, as is a
        // setting outside the list.
        switch (FormatSettings.CurrencyFormat) {
        case 0: return cur + amount;
        case 1: return amount + cur;
        case 3: return amount + QLatin1Char(' ') + cur;
        default: return cur + QLatin1Char(' ') + amount;
        }
    }
    const QString a = amount;
    // Each number fixes the order of sign, symbol, amount and space. Layout 9 is the default
    // branch, which also takes unknown settings.
    switch (FormatSettings.NegCurrFormat) {
    case 0: return QStringLiteral("(") + cur + a + QStringLiteral(")");
    case 1: return QStringLiteral("-") + cur + a;
    case 2: return cur + QStringLiteral("-") + a;
    case 3: return cur + a + QStringLiteral("-");
    case 4: return QStringLiteral("(") + a + cur + QStringLiteral(")");
    case 5: return QStringLiteral("-") + a + cur;
    case 6: return a + QStringLiteral("-") + cur;
    case 7: return a + cur + QStringLiteral("-");
    case 8: return QStringLiteral("-") + a + QStringLiteral(" ") + cur;
    case 10: return a + QStringLiteral(" ") + cur + QStringLiteral("-");
    case 11: return cur + QStringLiteral(" ") + a + QStringLiteral("-");
    case 12: return cur + QStringLiteral(" -") + a;
    case 13: return a + QStringLiteral("- ") + cur;
    case 14: return QStringLiteral("(") + cur + QStringLiteral(" ") + a + QStringLiteral(")");
    case 15: return QStringLiteral("(") + a + QStringLiteral(" ") + cur + QStringLiteral(")");
    default: return QStringLiteral("-") + cur + QStringLiteral(" ") + a;
    }
}

// Count of digits before the decimal point: 999.9 gives 3 and 1000 gives 4. Values below 1 count
// as one digit, which also keeps zero away from log10.
int integerDigits(double value)
{
    const double a = std::fabs(value);
    return a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
}

// Being noreturn, it lets callers use it as a guard and carry on below as if the check had passed.
[[noreturn]] void badFormat(const QString &spec)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(spec));
}

// Booleans count as whole, so %d accepts them and prints 1 or 0. Floating-point values do not,
// even when they have no fraction.
bool isWhole(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &v)
{
    return isWhole(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

}  // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    // NaN and infinity are answered first, since integerDigits could not turn their logarithm into
    // a digit count.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    switch (format) {
    case ffGeneral: return generalText(value, precision);
    // In this form digits means the least number of exponent digits, not decimals.
    case ffExponent: return exponentText(value, precision, std::clamp(digits, 0, 4));
    default: break;
    }
    // Numbers with more whole digits than the precision fall back to the exponent form.
    if (integerDigits(value) > std::clamp(precision, 1, 18))
        return exponentText(value, precision, 0);
    switch (format) {
    case ffFixed: return fixedText(value, digits, false);
    case ffNumber: return fixedText(value, digits, true);
    default: return currencyText(value, digits);
    }
}

QString CurrToStrF(double value, TFloatFormat format, int digits)
{
    // Precision 18 is the ceiling FloatToStrF applies, so amounts of up to 18 whole digits keep
    // the requested form.
    return FloatToStrF(value, format, 18, digits);
}

// General form without symbol or grouping, and without trailing zeros: 12.50 gives "12.5".
QString CurrToStr(double value)
{
    return FloatToStrF(value, ffGeneral, 15, 0);
}

// Reads each specifier in the fixed order index, minus, width, precision, type. argIndex moves on
// with every argument taken, including those a '*' consumes.
QString Format(const QString &format, const QVariantList &args)
{
    QString out;
    int argIndex = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        const int start = i;
        if (i + 1 < n && format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        ++i;
        // Reads digits, or takes the value from the next argument on '*'. With no digits it
        // returns false and sets value to 0, so "%.f" means precision 0 and not the default.
        auto readNumber = [&](int &value) -> bool {
            if (i < n && format[i] == QLatin1Char('*')) {
                if (argIndex >= args.size() || !isWhole(args[argIndex]))
                    badFormat(format.mid(start, i - start + 1));
                value = args[argIndex++].toInt();
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && format[i].isDigit()) {
                value = value * 10 + format[i].digitValue();
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        bool haveNumber = readNumber(number);
        // A number can be an index or a width, and only the colon tells. An index moves argIndex
        // for good: after "%0:s" a plain "%s" takes argument 1.
        if (haveNumber && i < n && format[i] == QLatin1Char(':')) {
            argIndex = number;
            ++i;
            haveNumber = false;
        }
        bool left = false;
        if (i < n && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        // A number already read without a colon was the width; otherwise the width is still to
        // come, after the index or the minus.
        if (!haveNumber) {
            if (readNumber(number))
                width = number;
        } else {
            width = number;
        }
        int prec = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            readNumber(prec);
        }
        if (i >= n)
            badFormat(format.mid(start));
        const QChar type = format[i].toLower();
        const QString spec = format.mid(start, i - start + 1);
        if (argIndex >= args.size())
            badFormat(spec);
        const QVariant arg = args[argIndex++];
        QString text;
        switch (type.toLatin1()) {
        case 'd':
        case 'u': {
            if (!isWhole(arg))
                badFormat(spec);
            const qint64 v = arg.toLongLong();
            QString digits = QString::number(v < 0 ? -v : v);
            // Precision is the least number of digits here. The sign is added after the zeros, so
            // "%.4d" with -7 gives "-0007".
            if (prec > digits.size())
                digits = digits.rightJustified(prec, QLatin1Char('0'));
            text = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'x': {
            if (!isWhole(arg))
                badFormat(spec);
            text = QString::number(arg.toULongLong(), 16).toUpper();
            if (prec > text.size())
                text = text.rightJustified(prec, QLatin1Char('0'));
            break;
        }
        case 'f':
        case 'n':
        case 'e':
        case 'g':
        case 'm': {
            if (!isNumber(arg))
                badFormat(spec);
            const double v = arg.toDouble();
            switch (type.toLatin1()) {
            case 'f': text = FloatToStrF(v, ffFixed, 18, prec < 0 ? 2 : prec); break;
            case 'n': text = FloatToStrF(v, ffNumber, 18, prec < 0 ? 2 : prec); break;
            case 'e': text = exponentText(v, prec < 0 ? 15 : prec, 3); break;
            case 'g': text = generalText(v, prec < 0 ? 15 : prec); break;
            default:
                text = FloatToStrF(v, ffCurrency, 18,
                                   prec < 0 ? FormatSettings.CurrencyDecimals : prec);
                break;
            }
            break;
        }
        case 's': {
            // Numbers are refused although QVariant could turn them into text, so a %s given a
            // number fails instead of printing it without the module's separators.
            if (!arg.canConvert<QString>() || isNumber(arg))
                badFormat(spec);
            text = arg.toString();
            if (prec >= 0 && text.size() > prec)
                text.truncate(prec);
            break;
        }
        default:
            badFormat(spec);
        }
        // Width only pads. Longer text is kept whole, and padding goes on the left unless a minus
        // was given.
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}
