/*
 * Turns numbers and dates into text through masks, and reads text back into values. Numbers pass
 * through Decimal, a digit string with an exponent, so rounding works on decimal digits; the mask
 * is split into sections, its places are counted, and then it is written character by character.
 * Dates are written by walking the mask, with nested formats handled by calling FormatDateTime
 * again. The Try readers report failure and leave the result untouched, and the throwing and
 * default-returning readers build on them. Readers use the module-wide FormatSettings, while the
 * main writers can be handed other settings.
 */
#include "formatting.h"

#include "exceptions.h"

#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// |value| as up to 15 significant decimal digits (no trailing zeros) and the decimal exponent
// of the first digit: 1234.5 -> "12345", 3. Zero gives "" and 0.
struct Decimal {
    // The first digit is never '0', and an empty array means zero. The value equals 0.digits times
    // ten to the power exponent + 1, which RoundTo relies on.
    QByteArray digits;
    int exponent = 0;
};

// Drops the sign, so callers test value < 0 themselves. NaN and infinity come back without digits,
// as zero does, so FormatFloat and FloatToStr deal with them before calling.
Decimal toDecimal(double value)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value))
        return d;
    // Locale-independent: d.dddddddddddddde[+-]xx
    char buf[64];
    // Precision 14 gives 15 digits in all, which hides binary noise: 0.1 + 0.2 comes out as
    // 3.00000000000000e-01, so only the digit 3 remains.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    QByteArray s(buf, int(res.ptr - buf));
    int e = s.indexOf('e');
    d.exponent = s.mid(e + 1).toInt();
    d.digits = s.left(1) + s.mid(2, e - 2);
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

// Rounds d to `decimals` digits after the decimal point, halves away from zero.
void roundDecimal(Decimal &d, int decimals)
{
    if (d.digits.isEmpty())
        return;
    // 1234.5 has exponent 3, so with no decimals 3 + 1 + 0 = 4 digits stay and the fifth decides.
    // Negative decimals keep fewer: 1250 at -2 keeps two and becomes 1300.
    int keep = d.exponent + 1 + decimals;  // digits kept
    if (keep >= d.digits.size())
        return;
    // The value is below a tenth of the last kept unit, so it rounds to zero: 0.004 to one decimal
    // has keep = -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // keep may be 0 here, when the first digit itself decides: 0.05 to one decimal loses its only
    // digit, has nothing left to raise and gets a 1 prepended, which gives 0.1.
    bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        // Carries through nines: 9.99 to one decimal keeps 99, turns it into 00, then prepends 1
        // and raises the exponent, which makes 10.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            d.exponent += 1;
        } else {
            d.digits[i] = char(d.digits[i] + 1);
        }
    }
    // Restores the form toDecimal gives. Optional # places show whatever digits are left, so
    // trailing zeros must not remain.
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.exponent = 0;
}

// Splits a mask into its sections at ';' outside quotes.
QStringList splitSections(const QString &format)
{
    // Quotes stay in the sections because analyse and formatSection read them again. Empty
    // sections are kept too, so that a section's position still tells its role, and the list has
    // at least one entry.
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

struct SectionInfo {
    int intPlaces = 0;      // digit placeholders before the decimal point
    int intMin = 0;         // of which from the first '0' on
    int fracPlaces = 0;     // placeholders after the decimal point
    int fracMin = 0;        // up to and including the last '0' after it
    bool grouping = false;
    bool hasDecimal = false;
    bool scientific = false;
    int expMin = 0;
    bool hasDigits = false;
};

// Counts the places before anything is written, since what a placeholder prints depends on how
// many follow it. "#,##0.0#" gives intPlaces 4, intMin 1, fracPlaces 2, fracMin 1 and grouping.
SectionInfo analyse(const QString &s)
{
    SectionInfo info;
    QChar quote;
    bool afterPoint = false;
    bool seenZero = false;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (info.scientific) {
            continue;  // exponent part handled in the writer
        } else if (c == '0' || c == '#') {
            info.hasDigits = true;
            if (afterPoint) {
                ++info.fracPlaces;
                if (c == '0')
                    info.fracMin = info.fracPlaces;
            } else {
                ++info.intPlaces;
                if (c == '0')
                    seenZero = true;
                // A # after the first 0 counts as well, so "0##" pads to three digits and shows 7
                // as 007.
                if (seenZero)
                    ++info.intMin;
            }
        } else if (c == '.') {
            if (!afterPoint) {
                afterPoint = true;
                info.hasDecimal = true;
            }
        } else if (c == ',') {
            // One comma anywhere before the point groups the whole integer part; where it stands
            // there has no effect.
            if (!afterPoint)
                info.grouping = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')
                   && info.hasDigits) {
            // Once this is set, the exponent's zeros no longer count as fraction places:
            // "0.00E+00" has fracPlaces 2 and expMin 2.
            info.scientific = true;
            int j = i + 2;
            while (j < s.size() && s[j] == '0') {
                ++info.expMin;
                ++j;
            }
        }
    }
    return info;
}

QString formatSection(const QString &s, const SectionInfo &info, double value, bool minus,
                      const TFormatSettings &fs)
{
    Decimal d = toDecimal(value);
    int expValue = 0;
    if (info.scientific && !d.digits.isEmpty()) {
        // Mantissa with intPlaces digits (at least one) before the point.
        int lead = std::max(1, info.intPlaces);
        // 1234.5 under "0.00E+00" has lead 1, so expValue is 3 and the digits now read 1.2345,
        // rounded below to 1.23. Under "00.0E+0" lead is 2, which gives 12.3E+2.
        expValue = d.exponent - (lead - 1);
        d.exponent = lead - 1;
    }
    roundDecimal(d, info.fracPlaces);
    if (info.scientific && d.exponent >= std::max(1, info.intPlaces)) {
        // Rounding carried into a new digit (9.99 -> 10.0): renormalise.
        d.exponent -= 1;
        expValue += 1;
    }

    QString intDigits;
    QString fracDigits;
    if (!d.digits.isEmpty()) {
        // Places beyond the stored digits are zeros: 1200 is held as 12 with exponent 3, so two
        // zeros are added.
        for (int i = 0; i <= d.exponent; ++i)
            intDigits += i < d.digits.size() ? QChar(d.digits[i]) : QChar('0');
        // Below 1 all digits belong to the fraction, and the exponent tells how many zeros precede
        // them: 0.05 has exponent -2, so one zero goes before the 5.
        for (int i = std::max(0, d.exponent + 1); i < d.digits.size(); ++i)
            fracDigits += QChar(d.digits[i]);
        if (d.exponent < -1)
            fracDigits.prepend(QString(-d.exponent - 1, '0'));
    }
    // The integer part of a value below 1 is empty unless a 0 asks for digits: 0.5 shows as 0,5
    // under "0.0" but as ,5 under "#.0".
    while (intDigits.size() < info.intMin)
        intDigits.prepend('0');
    while (fracDigits.size() < info.fracMin)
        fracDigits += '0';
    if (fracDigits.size() > info.fracPlaces)
        fracDigits.truncate(info.fracPlaces);

    QString out;
    // The minus goes ahead of the literals too: -5 under "R$ 0.00" gives -R$ 5,00.
    if (minus)
        out += '-';
    QChar quote;
    bool afterPoint = false;
    int intPlaceIndex = 0;
    int intPos = 0;   // next digit of intDigits to write
    int fracPos = 0;
    const int L = intDigits.size();
    // Groups count from the right: a separator goes in when the digits left are a multiple of
    // three, so with seven digits it stands before the second and the fifth.
    auto writeIntDigit = [&](int count) {
        for (int k = 0; k < count && intPos < L; ++k) {
            if (info.grouping && intPos > 0 && (L - intPos) % 3 == 0)
                out += fs.ThousandSeparator;
            out += intDigits[intPos++];
        }
    };
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (!afterPoint) {
                // The first placeholder takes the digits that have no place of their own.
                int extra = (intPlaceIndex == 0) ? std::max(0, L - info.intPlaces) : 0;
                // A placeholder prints nothing until the digits left fill the places left: 12
                // under "#,##0" skips two # and fills the last two places. 1234567 has three
                // digits too many for four places, so the first placeholder writes four.
                int remainingPlaces = info.intPlaces - intPlaceIndex;
                ++intPlaceIndex;
                if (L - intPos >= remainingPlaces || extra > 0)
                    writeIntDigit(1 + extra);
            } else if (fracPos < fracDigits.size()) {
                out += fracDigits[fracPos++];
            }
        } else if (c == '.') {
            if (!afterPoint) {
                afterPoint = true;
                if (intPlaceIndex == 0)
                    writeIntDigit(L);  // no integer placeholders: digits still go before the point
                // Without fraction digits the separator goes too: 3 under "0.##" shows as 3.
                if (!fracDigits.isEmpty())
                    out += fs.DecimalSeparator;
            }
        } else if (c == ',') {
            // grouping flag only
        } else if ((c == 'E' || c == 'e') && info.scientific && i + 1 < s.size()
                   && (s[i + 1] == '+' || s[i + 1] == '-')) {
            out += c;
            // "E+" writes a sign for every exponent, "E-" only for negative ones. The mask's zeros
            // set the least width, so they are skipped afterwards and not printed.
            if (expValue < 0)
                out += '-';
            else if (s[i + 1] == '+')
                out += '+';
            QString e = QString::number(std::abs(expValue));
            while (e.size() < info.expMin)
                e.prepend('0');
            out += e;
            i += 1;
            while (i + 1 < s.size() && s[i + 1] == '0')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Picks the section and leaves the writing to formatSection: the first is for positive values, the
// second for negative ones, the third for zero. A missing or empty section falls back to the
// first.
QString FormatFloat(const QString &format, double value, const TFormatSettings &fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return FloatToStr(value);
    QStringList sections = splitSections(format);
    QString first = sections[0];
    SectionInfo firstInfo = analyse(first);
    // The sign is judged on the value as the first section would show it.
    Decimal rounded = toDecimal(value);
    roundDecimal(rounded, firstInfo.scientific ? 15 : firstInfo.fracPlaces);
    bool isZero = rounded.digits.isEmpty();
    // A value that rounds away counts as zero: -0.004 under "0.00" has no digits left, so it
    // prints 0,00 without a minus.
    bool negative = value < 0 && !isZero;

    if (isZero && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], analyse(sections[2]), 0.0, false, fs);
    // No minus is added here because the second section brings its own marks: -5 under
    // "0.00;(0.00)" gives (5,00).
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], analyse(sections[1]), value, false, fs);
    return formatSection(first, firstInfo, isZero ? 0.0 : value, negative, fs);
}

QString FormatFloat(const QString &format, double value)
{
    return FormatFloat(format, value, FormatSettings);
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    Decimal d = toDecimal(value);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    if (value < 0)
        out += '-';
    // Exponents from -5 to 14 are written in full: 0.00001 keeps its zeros, while 0.000001 becomes
    // 1E-6 and 1e15 becomes 1E15.
    if (d.exponent >= 15 || d.exponent < -5) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            out += FormatSettings.DecimalSeparator;
            out += QString::fromLatin1(d.digits.mid(1));
        }
        out += 'E';
        if (d.exponent < 0)
            out += '-';
        out += QString::number(std::abs(d.exponent));
        return out;
    }
    if (d.exponent < 0) {
        out += '0';
        out += FormatSettings.DecimalSeparator;
        out += QString(-d.exponent - 1, '0');
        out += QString::fromLatin1(d.digits);
        return out;
    }
    for (int i = 0; i <= d.exponent; ++i)
        out += i < d.digits.size() ? QChar(d.digits[i]) : QChar('0');
    if (d.digits.size() > d.exponent + 1) {
        out += FormatSettings.DecimalSeparator;
        out += QString::fromLatin1(d.digits.mid(d.exponent + 1));
    }
    return out;
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

// Halves go away from zero as judged on 15 significant digits: 1.005 to two decimals gives 1.01,
// although the stored double lies slightly below 1.005.
double RoundTo(double value, int decimals)
{
    Decimal d = toDecimal(value);
    roundDecimal(d, decimals);
    if (d.digits.isEmpty())
        return 0.0;
    // Digits 13 with exponent 3 are read back as 0.13e4, that is 1300. Parsing the text gives the
    // double nearest to the decimal result, with no error from scaling by powers of ten.
    QByteArray text = (value < 0 ? "-0." : "0.") + d.digits + "e" + QByteArray::number(d.exponent + 1);
    double out = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dates

QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &fs)
{
    const QDate date = value.date();
    // A value without a valid time is treated as midnight, so "c" shows its date alone.
    const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
    QString out;
    const QString f = format.isEmpty() ? QStringLiteral("c") : format;
    bool lastWasHour = false;
    auto two = [](int v) { return QString::number(v).rightJustified(2, '0'); };
    // Whether an am/pm marker follows, which switches hours to 12-hour clock.
    auto hasAmPm = [&]() {
        QString l = f.toLower();
        return l.contains(QLatin1String("am/pm")) || l.contains(QLatin1String("a/p"))
            || l.contains(QLatin1String("ampm"));
    };
    // Settled before the walk because the marker may come after the hours it changes. A nested
    // format decides this again from its own text.
    const bool twelve = hasAmPm();
    int i = 0;
    // Length of the run of one letter at i, in either case. The length picks the form: "d" gives
    // 5, "dd" gives 05 and "ddd" a short name.
    auto count = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        QChar c = f[i];
        QChar lc = c.toLower();
        if (c == '"' || c == '\'') {
            // An unclosed quote makes the whole rest of the mask literal text.
            int j = f.indexOf(c, i + 1);
            if (j < 0)
                j = f.size();
            out += f.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (lc == 'd') {
            // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so % 7 moves Sunday to the head
            // of the name lists. Runs of five, and of six or more, insert the short and the long
            // date format.
            int n = count('d');
            i += n;
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += two(date.day());
            else if (n == 3) out += fs.ShortDayNames.value(date.dayOfWeek() % 7);
            else if (n == 4) out += fs.LongDayNames.value(date.dayOfWeek() % 7);
            else if (n == 5) out += FormatDateTime(fs.ShortDateFormat, value, fs);
            else out += FormatDateTime(fs.LongDateFormat, value, fs);
            lastWasHour = false;
            continue;
        }
        if (lc == 'm') {
            int n = count('m');
            i += n;
            // After hours, m means minutes, as in "hh:mm": separators leave lastWasHour set, while
            // fields such as s or d clear it. Three or more m name the month even there.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            } else if (n == 1) out += QString::number(date.month());
            else if (n == 2) out += two(date.month());
            else if (n == 3) out += fs.ShortMonthNames.value(date.month() - 1);
            else out += fs.LongMonthNames.value(date.month() - 1);
            lastWasHour = false;
            continue;
        }
        if (lc == 'y') {
            int n = count('y');
            i += n;
            out += n <= 2 ? two(date.year() % 100) : QString::number(date.year()).rightJustified(4, '0');
            lastWasHour = false;
            continue;
        }
        if (lc == 'h') {
            int n = count('h');
            i += n;
            int h = time.hour();
            if (twelve) {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : two(h);
            lastWasHour = true;
            continue;
        }
        if (lc == 'n') {
            int n = count('n');
            i += n;
            out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            lastWasHour = false;
            continue;
        }
        if (lc == 's') {
            int n = count('s');
            i += n;
            out += n == 1 ? QString::number(time.second()) : two(time.second());
            lastWasHour = false;
            continue;
        }
        if (lc == 'z') {
            int n = count('z');
            i += n;
            out += n >= 3 ? QString::number(time.msec()).rightJustified(3, '0') : QString::number(time.msec());
            continue;
        }
        if (lc == 't') {
            int n = count('t');
            i += n;
            out += FormatDateTime(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs);
            continue;
        }
        if (lc == 'c' ) {
            ++i;
            out += FormatDateTime(fs.ShortDateFormat, value, fs);
            // Midnight counts as no time given, so a plain date does not gain 00:00:00.
            if (time != QTime(0, 0)) {
                out += ' ';
                out += FormatDateTime(fs.LongTimeFormat, value, fs);
            }
            continue;
        }
        if (lc == 'a') {
            QString rest = f.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                // The marker is copied from the mask and keeps its case: "AM/PM" gives PM, "am/pm"
                // gives pm. Only "ampm" takes its texts from the settings.
                QString marker = time.hour() < 12 ? rest.left(2) : rest.mid(3, 2);
                out += marker;
                i += 5;
                continue;
            }
            if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += time.hour() < 12 ? rest.left(1) : rest.mid(2, 1);
                i += 3;
                continue;
            }
            if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += time.hour() < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
                continue;
            }
        }
        // '/' and ':' stand for the separators of the settings, so a mask that needs these very
        // characters has to quote them.
        if (c == '/') {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString FormatDateTime(const QString &format, const QDateTime &value)
{
    return FormatDateTime(format, value, FormatSettings);
}

QString DateToStr(const QDate &value)
{
    return FormatDateTime(FormatSettings.ShortDateFormat, QDateTime(value, QTime(0, 0)));
}

QString DateToStr(const QDateTime &value)
{
    return FormatDateTime(FormatSettings.ShortDateFormat, value);
}

QString TimeToStr(const QDateTime &value)
{
    return FormatDateTime(FormatSettings.LongTimeFormat, value);
}

QString DateTimeToStr(const QDateTime &value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// ---------------------------------------------------------------------------------------------
// Text to numbers and dates

bool TryStrToFloat(const QString &text, double &value)
{
    // Rewrites the text into the plain form from_chars reads, checking the order of its parts.
    // Thousand separators are refused: under the default settings 1234,5 is read but 1.234,5
    // fails.
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QByteArray b;
    b.reserve(t.size());
    int i = 0;
    if (t[i] == '+' || t[i] == '-')
        b += char(t[i++].unicode());
    bool digits = false, point = false, exp = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            b += char(c.unicode());
        } else if (c == FormatSettings.DecimalSeparator && !point && !exp) {
            point = true;
            b += '.';
        } else if ((c == 'e' || c == 'E') && digits && !exp) {
            exp = true;
            b += 'e';
            // The exponent's sign has to be taken here, since the loop refuses signs. Text that
            // stops after the e or its sign, such as 1e+, fails.
            if (i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-'))
                b += char(t[++i].unicode());
            if (i + 1 >= t.size())
                return false;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    // from_chars takes no leading '+' and ignores the C locale.
    const char *first = b.constData();
    if (*first == '+')
        ++first;
    double v = 0;
    auto res = std::from_chars(first, b.constData() + b.size(), v);
    // The whole text must be used up, and a number too large for a double fails instead of
    // becoming infinity.
    if (res.ec != std::errc() || res.ptr != b.constData() + b.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString &text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

double StrToFloatDef(const QString &text, double def)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

namespace {
// Reads a sign, then $ or 0x for hexadecimal, then the digits: "-$10" gives -16.
bool tryStrToInt64(const QString &text, qint64 &value)
{
    QString t = text.trimmed();
    bool neg = false;
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        neg = t[i] == '-';
        ++i;
    }
    int base = 10;
    if (t.mid(i, 1) == QLatin1String("$")) {
        base = 16;
        ++i;
    } else if (t.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    QString digits = t.mid(i);
    if (digits.isEmpty())
        return false;
    // toLongLong would take a sign or leading blanks of its own, so "--5" would be read as 5
    // without this check. Letters beyond F pass here and fail in the conversion.
    for (QChar c : digits)
        if (c.unicode() >= 128 || !(base == 16 ? c.isLetterOrNumber() : c.isDigit()))
            return false;
    bool ok = false;
    qint64 v = digits.toLongLong(&ok, base);
    if (!ok)
        return false;
    value = neg ? -v : v;
    return true;
}
}  // namespace

bool TryStrToInt(const QString &text, int &value)
{
    qint64 v = 0;
    // The range is checked on the 64-bit value, so nothing is cut to fit: "$FFFFFFFF" is
    // 4294967295 and is refused, not turned into -1.
    if (!tryStrToInt64(text, v) || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString &text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int StrToIntDef(const QString &text, int def)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

qint64 StrToInt64(const QString &text)
{
    qint64 v = 0;
    if (!tryStrToInt64(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

qint64 StrToInt64Def(const QString &text, qint64 def)
{
    qint64 v = 0;
    return tryStrToInt64(text, v) ? v : def;
}

namespace {

// Order of day, month and year in the short date format: "dmy", "mdy" or "ymd".
QString dateOrder(const QString &fmt)
{
    // The first appearance of each letter counts: "yyyy-mm-dd" gives ymd. The fallback guarantees
    // three letters, which scanDate indexes.
    QString order;
    for (QChar c : fmt) {
        QChar l = c.toLower();
        if ((l == 'd' || l == 'm' || l == 'y') && !order.contains(l))
            order += l;
    }
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    return order;
}

int expandYear(int year, int digits)
{
    // Three or four typed digits are the year itself, so 0024 means the year 24.
    if (digits > 2)
        return year;
    int now = QDate::currentDate().year();
    int window = FormatSettings.TwoDigitYearCenturyWindow;
    // The result lies in the hundred years that begin at start. With 2024 as the current year and
    // a window of 50, start is 1974: 74 gives 1974, while 73 gives 1973, which is too early and
    // becomes 2073.
    int start = now - window;
    int y = (start / 100) * 100 + year;
    if (y < start)
        y += 100;
    return y;
}

// Reads the date at the start of t from position pos; leaves pos after it.
bool scanDate(const QString &t, int &pos, QDate &out)
{
    QChar sep = FormatSettings.DateSeparator;
    int nums[3] = {0, 0, 0};
    int lens[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        int start = pos;
        int v = 0;
        // A number takes four digits at most; a fifth stays unread, so TryStrToDate then refuses
        // the text.
        while (pos < t.size() && t[pos].isDigit() && t[pos].unicode() < 128 && pos - start < 4) {
            v = v * 10 + t[pos].digitValue();
            ++pos;
        }
        // A separator must be followed by a number, so 12/05/ fails instead of passing as day and
        // month.
        if (pos == start)
            return false;
        nums[count] = v;
        lens[count] = pos - start;
        ++count;
        if (pos < t.size() && t[pos] == sep && count < 3)
            ++pos;
        else
            break;
    }
    QString order = dateOrder(FormatSettings.ShortDateFormat);
    int d = 0, m = 0, y = 0;
    if (count == 3) {
        for (int k = 0; k < 3; ++k) {
            if (order[k] == 'd') d = nums[k];
            else if (order[k] == 'm') m = nums[k];
            else y = expandYear(nums[k], lens[k]);
        }
    } else if (count == 2) {
        // Day and month of the current year.
        QString dm = order;
        // Without the year, two numbers follow the order of the format: Christmas is 25/12 under
        // dmy but 12/25 under mdy and ymd.
        dm.remove('y');
        for (int k = 0; k < 2; ++k) {
            if (dm[k] == 'd') d = nums[k];
            else m = nums[k];
        }
        y = QDate::currentDate().year();
    } else {
        return false;
    }
    QDate date(y, m, d);
    // Catches days the month does not have, such as 31/04. pos has moved by then, so a caller that
    // tries another reading must reset it.
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

bool scanTime(const QString &t, int &pos, QTime &out)
{
    QChar sep = FormatSettings.TimeSeparator;
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    // Minutes and seconds may be left out and count as 0, so 8 alone reads as 08:00.
    while (count < 3) {
        int start = pos;
        int v = 0;
        while (pos < t.size() && t[pos].isDigit() && t[pos].unicode() < 128 && pos - start < 2) {
            v = v * 10 + t[pos].digitValue();
            ++pos;
        }
        if (pos == start)
            return false;
        parts[count++] = v;
        if (pos < t.size() && t[pos] == sep && count < 3)
            ++pos;
        else
            break;
    }
    if (count == 3 && pos < t.size() && (t[pos] == '.' || t[pos] == FormatSettings.DecimalSeparator)) {
        ++pos;
        int start = pos, v = 0;
        while (pos < t.size() && t[pos].isDigit() && pos - start < 3) {
            v = v * 10 + t[pos].digitValue();
            ++pos;
        }
        // Scales the fraction to milliseconds by the digits read: ,5 gives 500 and ,05 gives 50.
        for (int k = pos - start; k < 3; ++k)
            v *= 10;
        parts[3] = v;
    }
    while (pos < t.size() && t[pos] == ' ')
        ++pos;
    QString rest = t.mid(pos);
    int h = parts[0];
    for (const auto &[marker, pm] : {std::pair{FormatSettings.TimeAMString, false},
                                     std::pair{FormatSettings.TimePMString, true},
                                     std::pair{QStringLiteral("AM"), false},
                                     std::pair{QStringLiteral("PM"), true}}) {
        // Every text starts with an empty marker, so one left empty in the settings has to be
        // skipped or it would match here.
        if (!marker.isEmpty() && rest.startsWith(marker, Qt::CaseInsensitive)) {
            if (h < 1 || h > 12)
                return false;
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
            h = (h % 12) + (pm ? 12 : 0);
            pos += marker.size();
            break;
        }
    }
    QTime time(h, parts[1], parts[2], parts[3]);
    if (!time.isValid())
        return false;
    out = time;
    return true;
}

bool atEnd(const QString &t, int pos)
{
    while (pos < t.size() && t[pos].isSpace())
        ++pos;
    return pos == t.size();
}

}  // namespace

bool TryStrToDate(const QString &text, QDate &value)
{
    QString t = text.trimmed();
    int pos = 0;
    QDate d;
    // Anything after the date, even a time, makes the text fail.
    if (!scanDate(t, pos, d) || !atEnd(t, pos))
        return false;
    value = d;
    return true;
}

QDate StrToDate(const QString &text)
{
    QDate d;
    if (!TryStrToDate(text, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

QDate StrToDateDef(const QString &text, const QDate &def)
{
    QDate d;
    return TryStrToDate(text, d) ? d : def;
}

bool TryStrToDateTime(const QString &text, QDateTime &value)
{
    QString t = text.trimmed();
    int pos = 0;
    QDate d;
    QTime tm(0, 0);
    // scanDate moves pos even when it fails: on 10:30 it has read the 10 before giving up, so the
    // time scan has to start over from here.
    int save = pos;
    if (scanDate(t, pos, d)) {
        if (!atEnd(t, pos)) {
            while (pos < t.size() && t[pos].isSpace())
                ++pos;
            // Once a date has been read, the rest must be a complete time; the text is not tried
            // again as a time alone.
            if (!scanTime(t, pos, tm) || !atEnd(t, pos))
                return false;
        }
    } else {
        // A time alone is a time on day zero of the calendar the original counts from.
        pos = save;
        if (!scanTime(t, pos, tm) || !atEnd(t, pos))
            return false;
        d = QDate(1899, 12, 30);
    }
    value = QDateTime(d, tm);
    return true;
}

QDateTime StrToDateTime(const QString &text)
{
    QDateTime d;
    if (!TryStrToDateTime(text, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return d;
}
