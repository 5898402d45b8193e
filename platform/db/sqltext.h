#pragma once

#include <QString>

// How the data layer reads SQL text: names, literals, quoted names and dollar quotes. The
// parameter scan and the save statements' rewrite read text the same way through these.
namespace sqltext {

// A character of a :NAME mark (Oracle's names take $ and #).
bool IsNameChar(QChar c);
// A character of an unquoted identifier.
bool IsIdentChar(QChar c);
// Length of the dollar-quote tag starting at i ("$$" or "$tag$"), 0 when there is none.
int DollarTagLength(const QString &s, int i);
// Whether the literal opening at i is an escape string (E'...'), where a backslash escapes.
bool BackslashEscapes(const QString &s, int i);
// The end (one past the closing quote, or the end of the text) of the quoted run opening at i:
// a literal '...' or a quoted name "...", where a doubled quote stands for itself.
int QuotedEnd(const QString &s, int i, bool backslashEscapes);
// The end of the dollar-quoted run opening at i with a tag of tagLength characters.
int DollarQuotedEnd(const QString &s, int i, int tagLength);

}  // namespace sqltext
