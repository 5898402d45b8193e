/*
 * Parses an edit mask into a list of slots, each a literal or a required or optional character
 * position with its case rule, and answers every later question from that list. FormatValue turns
 * a stored value into the shown text and StoredValue goes the other way, while Accepts and
 * IsComplete check what was typed. QtInputMask translates the slots into Qt's own notation. Date
 * and time separators are taken from FormatSettings during parsing, so a later change there does
 * not reach a mask already built.
 */
#include "editmask.h"

#include "formatsettings.h"

#include <algorithm>

namespace {

bool isRequiredChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('L') || c == QLatin1Char('A') ||
           c == QLatin1Char('C');
}

bool isOptionalChar(QChar c)
{
    return c == QLatin1Char('9') || c == QLatin1Char('#') || c == QLatin1Char('l') ||
           c == QLatin1Char('a') || c == QLatin1Char('c');
}

// Splits "mask;save;blank" at the separators that are not escaped.
QStringList splitFields(const QString &editMask)
{
    QStringList fields;
    QString cur;
    for (int i = 0; i < editMask.size(); ++i) {
        const QChar c = editMask[i];
        // The backslash is kept with the character it protects, because the constructor still has
        // to see it: 00\;00;1 splits into 00\;00 and 1.
        if (c == QLatin1Char('\\') && i + 1 < editMask.size()) {
            cur += c;
            cur += editMask[++i];
        } else if (c == QLatin1Char(';')) {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields << cur;
    return fields;
}

}  // namespace

TEditMask::TEditMask(const QString &editMask)
{
    const QStringList fields = splitFields(editMask);
    const QString mask = fields.value(0);
    // Only "0" in the second field turns the saving of literals off; without that field the
    // default stands.
    if (fields.size() > 1)
        saveLiterals_ = fields[1].trimmed() != QLatin1String("0");
    if (fields.size() > 2 && !fields[2].isEmpty())
        blank_ = fields[2][0];
    // The case rule applies to the slots that follow, until another mark changes it.
    CaseConv conv = ccNone;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Slot s;
        s.caseConv = conv;
        if (c == QLatin1Char('!')) {
            reverse_ = true;
            continue;
        }
        // The pair must be tested before the single marks, or "<>" would be read as lower case
        // followed by upper case.
        if (c == QLatin1Char('<') && i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
            conv = ccNone;
            ++i;
            continue;
        }
        if (c == QLatin1Char('>')) {
            conv = ccUpper;
            continue;
        }
        if (c == QLatin1Char('<')) {
            conv = ccLower;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size()) {
                // An escaped character becomes a literal even when it is a mask letter, so \0 is a
                // fixed 0 and not a digit position. A backslash at the very end adds no slot.
                s.ch = mask[++i];
                slots_ << s;
            }
            continue;
        }
        if (isRequiredChar(c)) {
            s.kind = skRequired;
            s.ch = c;
        } else if (isOptionalChar(c)) {
            s.kind = skOptional;
            s.ch = c;
        } else if (c == QLatin1Char(':')) {
            s.ch = FormatSettings.TimeSeparator;
        } else if (c == QLatin1Char('/')) {
            s.ch = FormatSettings.DateSeparator;
        } else if (c == QLatin1Char('_')) {
            s.ch = QLatin1Char(' ');
        } else {
            s.ch = c;
        }
        slots_ << s;
    }
}

bool TEditMask::Accepts(int slot, QChar c) const
{
    // The index counts slots, not characters of the mask text: marks such as "!" and ">" take no
    // slot.
    if (slot < 0 || slot >= slots_.size())
        return false;
    const Slot &s = slots_[slot];
    // A literal can be one of these letters too, after a backslash. The kind tests send it past
    // the character classes to the plain comparison at the end.
    switch (s.ch.toLatin1()) {
    case '0':
    case '9':
        if (s.kind != skLiteral)
            return c.isDigit();
        break;
    case '#':
        if (s.kind != skLiteral)
            return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
        break;
    case 'L':
    case 'l':
        if (s.kind != skLiteral)
            return c.isLetter();
        break;
    case 'A':
    case 'a':
        if (s.kind != skLiteral)
            return c.isLetterOrNumber();
        break;
    case 'C':
    case 'c':
        if (s.kind != skLiteral)
            return c.isPrint();
        break;
    default:
        break;
    }
    return c == s.ch;
}

QString TEditMask::FormatValue(const QString &value, QChar blank) const
{
    // Walks the mask from the start (or from the end under '!'), taking the value's characters
    // for the mask positions; a value saved with its literals has them at their places.
    QVector<Slot> seq = slots_;
    QString v = value;
    // Under "!" the value is laid in from its last character, so 123 in the mask !99-99 gives
    // _1-23 when the blank is "_".
    if (reverse_) {
        std::reverse(seq.begin(), seq.end());
        std::reverse(v.begin(), v.end());
    }
    QString out;
    int j = 0;
    for (const Slot &s : seq) {
        if (s.kind == skLiteral) {
            // The literal is skipped in the value only if it is really there, so with literals
            // saved both 12-34 and 1234 show as 12-34 in the mask 99-99.
            if (saveLiterals_ && j < v.size() && v[j] == s.ch)
                ++j;
            out += s.ch;
            continue;
        }
        if (j < v.size()) {
            QChar c = v[j++];
            if (s.caseConv == ccUpper)
                c = c.toUpper();
            else if (s.caseConv == ccLower)
                c = c.toLower();
            // StoredValue writes an empty position as a space, and here that space turns back into
            // the blank.
            out += c == QLatin1Char(' ') ? blank : c;
        } else {
            out += blank;
        }
    }
    if (reverse_)
        std::reverse(out.begin(), out.end());
    return out;
}

QString TEditMask::StoredValue(const QString &shownText) const
{
    QString out;
    bool filled = false;
    for (int i = 0; i < slots_.size(); ++i) {
        const Slot &s = slots_[i];
        // A text shorter than the mask counts as blank for the remaining positions.
        const QChar c = i < shownText.size() ? shownText[i] : blank_;
        if (s.kind == skLiteral) {
            if (saveLiterals_)
                out += s.ch;
            continue;
        }
        if (c == blank_ || c == QLatin1Char(' ')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
            filled = true;
        }
    }
    // Literals alone do not count as input: an untouched date mask is stored as an empty text, not
    // as its bare separators.
    if (!filled)
        return QString();
    // Only blanks at the end are cut; inner ones hold later characters in place. With literals
    // saved, 12-__ is stored as "12-" and 1_-34 as "1 -34".
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

bool TEditMask::IsComplete(const QString &shownText) const
{
    for (int i = 0; i < slots_.size(); ++i) {
        // Optional positions and literals do not matter here, so a mask made of 9s is complete
        // even when empty.
        if (slots_[i].kind != skRequired)
            continue;
        const QChar c = i < shownText.size() ? shownText[i] : blank_;
        if (c == blank_ || c == QLatin1Char(' '))
            return false;
    }
    return true;
}

QString TEditMask::QtInputMask() const
{
    if (slots_.isEmpty())
        return QString();
    QString out;
    CaseConv conv = ccNone;
    for (const Slot &s : slots_) {
        // A case mark is written only where the rule changes; in Qt's notation "!" switches the
        // conversion off.
        if (s.caseConv != conv) {
            out += s.caseConv == ccUpper ? QStringLiteral(">")
                   : s.caseConv == ccLower ? QStringLiteral("<") : QStringLiteral("!");
            conv = s.caseConv;
        }
        if (s.kind == skLiteral) {
            // Literals are escaped so that Qt does not read one as a mask character.
            out += QLatin1Char('\\');
            out += s.ch;
            continue;
        }
        switch (s.ch.toLatin1()) {
        // Qt uses the two digits the other way round, 9 for required and 0 for optional, so 00-99
        // becomes 99\-00. The letters shift as well: L becomes A, and A becomes N.
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        default: out += QLatin1Char('x'); break;
        }
    }
    out += QLatin1Char(';');
    out += blank_;
    return out;
}

QString FormatMaskText(const QString &editMask, const QString &value)
{
    const TEditMask mask(editMask);
    if (mask.IsEmpty())
        return value;
    // Empty positions come out as spaces whatever blank the mask names, so 123 in !99-99 gives "
    // 1-23".
    return mask.FormatValue(value, QLatin1Char(' '));
}

QString ShortDateEditMask()
{
    const QString f = FormatSettings.ShortDateFormat.toLower();
    // The format dd/mm/yyyy gives !99/99/9999;1;_ and dd.mm.yyyy gives !99\.99\.9999;1;_, where
    // the points are escaped literals.
    QString mask = QStringLiteral("!");
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        int run = 1;
        while (i + run < f.size() && f[i + run] == c)
            ++run;
        // A single d or m also gets two positions, since days and months go beyond 9.
        if (c == QLatin1Char('d') || c == QLatin1Char('m'))
            mask += QStringLiteral("99");
        else if (c == QLatin1Char('y'))
            mask += run <= 2 ? QStringLiteral("99") : QStringLiteral("9999");
        else if (c == QLatin1Char('/'))
            mask += QString(run, QLatin1Char('/'));
        else
            for (int k = 0; k < run; ++k)
                mask += QLatin1Char('\\') + c;
        i += run;
    }
    return mask + QStringLiteral(";1;_");
}
