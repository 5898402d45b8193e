/*
 * Finds where quoted literals, quoted names and dollar-quoted runs end in SQL text. The answer of
 * BackslashEscapes() is the flag QuotedEnd() takes, and a nonzero DollarTagLength() is the tag
 * length DollarQuotedEnd() takes. Positions passed in must lie inside the text, and a run that is
 * never closed reaches to the end of it.
 */
#include "sqltext.h"

#include <algorithm>

namespace sqltext {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

int DollarTagLength(const QString &s, int i)
{
    if (s[i] != QLatin1Char('$'))
        return 0;
    // A dollar sign right after an identifier character belongs to that name, so a$b$ opens no
    // tag.
    if (i > 0 && IsIdentChar(s[i - 1]))
        return 0;
    int j = i + 1;
    // A tag cannot start with a digit, so a parameter such as $1 gives 0.
    if (j < s.size() && (s[j].isLetter() || s[j] == QLatin1Char('_'))) {
        while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
            ++j;
    }
    if (j < s.size() && s[j] == QLatin1Char('$'))
        return j - i + 1;
    return 0;
}

bool BackslashEscapes(const QString &s, int i)
{
    // The E must stand alone: in nameE'...' it is the tail of a longer word.
    return s[i] == QLatin1Char('\'') && i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e'))
        && (i < 2 || !IsIdentChar(s[i - 2]));
}

int QuotedEnd(const QString &s, int i, bool backslashEscapes)
{
    const QChar quote = s[i];
    const int n = s.size();
    int j = i + 1;
    while (j < n) {
        if (backslashEscapes && s[j] == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (s[j] == quote) {
            // For 'it''s' the pair at 3 and 4 is skipped and the quote at 6 closes, giving 7.
            if (j + 1 < n && s[j + 1] == quote) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    // Without a closing quote j is already at n, or past it after a final backslash, so the result
    // is capped.
    return std::min(j + 1, n);
}

int DollarQuotedEnd(const QString &s, int i, int tagLength)
{
    // Searching starts after the opening tag, which would otherwise match itself.
    const int e = s.indexOf(QStringView(s).mid(i, tagLength), i + tagLength);
    return e < 0 ? int(s.size()) : e + tagLength;
}

}  // namespace sqltext
