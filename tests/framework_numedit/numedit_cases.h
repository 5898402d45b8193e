// Tables of typed keys for the numeric edit box, shared by the key-pipeline test and the
// control test. In the notation, '|' is the caret and "[...]" a selection.
#pragma once

#include <C_NumEdit.h>

#include <QString>

#include <ostream>

// Drives the numeric edit box from rows of data: each row holds a start state, the keys to press,
// and the state, beep count and value expected afterwards. Parse turns the notation into text plus
// caret or selection, and Show turns such a state back into notation, so a test compares two
// strings. A row does not carry its decimal separator. The test must set up the one its table is
// written for, ',' for ptBR and '.' for enUS, before it runs the row.
struct KeyCase {
    const char *name;
    int decimals;
    const char *start;
    // The string is walked up to its terminating NUL, so a NUL key cannot be listed. A \x escape
    // takes in every hex digit that follows it, so a digit typed after ^V needs a separate
    // literal.
    const char *keys;       // one key per character; \b backspace, \x03 ^C, \x16 ^V, \x18 ^X
    // Compared with the output of Show, which writes either a caret or brackets, so a row without
    // a marker can never match.
    const char *expected;
    // Total over all keys of the row: two refused digits in "1,00|" count 2.
    int beeps;
    // Read after the last key. An empty text, a lone "-" and a lone "," are all expected to read
    // as 0.
    double value;
    const char *clipboardBefore = "";
    // Null skips the check, while "" would demand an empty clipboard. "x" before and after shows
    // that ^C without a selection leaves the clipboard alone.
    const char *clipboardAfter = nullptr;   // checked when set
};

// GoogleTest finds this overload through the namespace of KeyCase and prints the row's name
// instead of the bytes of the struct.
inline void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

// Markers are dropped while the text is collected, so the text's length at a marker is that
// marker's position. "1[2,3]4" gives the text "12,34", selStart 1 and selEnd 4, hence a selection
// of length 3.
inline TNumEditKeys Parse(const QString &notation, QChar decimalSeparator, int decimals)
{
    TNumEditKeys k;
    k.DecimalSeparator = decimalSeparator;
    k.Decimals = decimals;
    QString text;
    // -1 means the marker was not seen, since 0 is a real position, as in "|12".
    int caret = -1, selStart = -1, selEnd = -1;
    for (QChar c : notation) {
        if (c == QLatin1Char('|'))
            caret = int(text.size());
        else if (c == QLatin1Char('['))
            selStart = int(text.size());
        else if (c == QLatin1Char(']'))
            selEnd = int(text.size());
        else
            text += c;
    }
    k.Text = text;
    // A selection takes precedence over a '|'. Every '[' needs its ']', because selEnd would
    // otherwise stay at -1 and make the length negative.
    if (selStart >= 0) {
        k.SelStart = selStart;
        k.SelLength = selEnd - selStart;
    } else {
        // Without any marker the caret goes behind the last character.
        k.SelStart = caret >= 0 ? caret : int(text.size());
    }
    return k;
}

// Reverse of Parse for the text and positions; separator and decimals do not show in the result.
inline QString Show(const TNumEditKeys &k)
{
    QString s = k.Text;
    if (k.SelLength > 0) {
        // The closing bracket goes in first, because inserting '[' shifts everything behind it by
        // one. For "12,34" with start 1 and length 3, ']' at 4 and then '[' at 1 give "1[2,3]4";
        // the other order would give "1[2,]34".
        s.insert(k.SelStart + k.SelLength, QLatin1Char(']'));
        s.insert(k.SelStart, QLatin1Char('['));
    } else {
        s.insert(k.SelStart, QLatin1Char('|'));
    }
    return s;
}

// Decimal separator ',' (Brazilian settings).
inline const KeyCase ptBR[] = {
    // Typing a number from the focused box (all text selected).
    {"TypeNumberOverSelection", 2, "[0,00]", "1234,5", "1234,5|", 0, 1234.5},
    {"TypeDotBecomesComma", 2, "[0,00]", "12.5", "12,5|", 0, 12.5},
    {"DigitReplacesSelection", 2, "[12,50]", "5", "5|", 0, 5},
    {"LetterRefused", 2, "12|", "a", "12|", 1, 12},
    {"BlankRefused", 2, "12|", " ", "12|", 1, 12},
    {"CtrlARefused", 2, "12|", "\x01", "12|", 1, 12},
    // Decimals limit.
    {"DecimalsFullAtEndBeeps", 2, "12,34|", "5", "12,34|", 1, 12.34},
    {"DecimalsFullBeforeLastReplaces", 2, "12,3|4", "9", "12,39|", 0, 12.39},
    {"DecimalsFullAfterSeparatorPushesLastOut", 2, "12,|34", "9", "12,9|3", 0, 12.93},
    {"DigitInIntegerPart", 2, "1|2,34", "9", "19|2,34", 0, 192.34},
    {"DecimalsNotFullAccepts", 2, "12,3|", "4", "12,34|", 0, 12.34},
    {"ThreeDecimalsFull", 3, "1,23|4", "5", "1,235|", 0, 1.235},
    {"TwoKeysAtEndTwoBeeps", 2, "1,00|", "12", "1,00|", 2, 1},
    // Backspace deletes exactly one character, also with all decimals present.
    {"BackspaceBehindSeparatorFullDecimals", 2, "12,3|4", "\b", "12,|4", 0, 12.4},
    {"BackspaceAtEndFullDecimals", 2, "12,34|", "\b", "12,3|", 0, 12.3},
    {"BackspaceRightBehindSeparator", 2, "12,|34", "\b", "12|34", 0, 1234},
    {"BackspaceDeletesSelection", 2, "[12,34]", "\b", "|", 0, 0},
    {"BackspaceAtStartNothing", 2, "|12", "\b", "|12", 0, 12},
    // Decimal separator.
    {"SeparatorWithZeroDecimalsBeeps", 0, "12|", ",", "12|", 1, 12},
    {"DotWithZeroDecimalsBeeps", 0, "12|", ".", "12|", 1, 12},
    {"SeparatorInserted", 2, "12|", ",", "12,|", 0, 12},
    {"SeparatorInsideKeepsDecimalsDigits", 2, "12|34", ",", "12,|34", 0, 12.34},
    {"SeparatorCutsExtraDigits", 2, "1|2345", ",", "1,|23", 0, 1.23},
    {"SeparatorCutsWithThreeDecimals", 3, "1|234567", ",", "1,|234", 0, 1.234},
    {"SeparatorPresentMovesCaretBehindIt", 2, "1|2,34", ",", "12,|34", 0, 12.34},
    {"SeparatorPresentFromEnd", 2, "12,34|", ".", "12,|34", 0, 12.34},
    {"SeparatorReplacesWholeSelection", 2, "[12,34]", ",", ",|", 0, 0},
    {"SeparatorThenDigits", 2, "[0,00]", ",5", ",5|", 0, 0.5},
    // Sign toggle.
    {"MinusMakesNegative", 2, "12|,50", "-", "-12|,50", 0, -12.5},
    {"MinusTwiceBackToPositive", 2, "12|,50", "--", "12|,50", 0, 12.5},
    {"MinusOnNegative", 2, "-12,5|0", "-", "12,5|0", 0, 12.5},
    {"MinusOnNegativeCaretAtStart", 2, "|-12,50", "-", "|12,50", 0, 12.5},
    {"MinusOnZeroUnchanged", 2, "0,0|0", "-", "0,0|0", 0, 0},
    {"MinusOnZeroKeepsSelection", 2, "0[,0]0", "-", "0[,0]0", 0, 0},
    {"MinusWithPartialSelection", 2, "1[2,]50", "-", "-1|2,50", 0, -12.5},
    {"MinusReplacesWholeSelection", 2, "[12,50]", "-", "-|", 0, 0},
    {"MinusOverSelectionThenDigits", 2, "[0,00]", "-7,25", "-7,25|", 0, -7.25},
    {"NothingInFrontOfMinus", 2, "|-12,50", "5", "|-12,50", 1, -12.5},
    {"NoBackspaceInFrontOfMinus", 2, "|-12,50", "\b", "|-12,50", 1, -12.5},
    {"DigitAfterMinus", 2, "-|12,50", "5", "-5|12,50", 0, -512.5},
    {"SelectionAtStartOfNegativeReplaced", 2, "[-1]2,50", "3", "3|2,50", 0, 32.5},
    // Clipboard keys.
    {"CopySelection", 2, "1[2,3]4", "\x03", "1[2,3]4", 0, 12.34, "", "2,3"},
    {"CopyNothingSelectedFullDecimals", 2, "12,3|4", "\x03", "12,3|4", 0, 12.34, "x", "x"},
    {"CutSelection", 2, "[12,34]", "\x18", "|", 0, 0, "", "12,34"},
    {"PasteAtCaret", 2, "1|2", "\x16", "134|2", 0, 1342, "34"},
    {"PasteAtEndFullDecimalsBeeps", 2, "12,34|", "\x16", "12,34|", 1, 12.34, "9"},
    {"PasteOverSelection", 2, "[12,34]", "\x16", "7,5|", 0, 7.5, "7,5"},
};
// Decimal separator '.' (settings of an English-speaking country): ',' typed becomes '.'.
inline const KeyCase enUS[] = {
    {"TypeNumberOverSelection", 2, "[0.00]", "1234,5", "1234.5|", 0, 1234.5},
    {"CommaBecomesDot", 2, "12|", ",", "12.|", 0, 12},
    {"DecimalsFullBeforeLastReplaces", 2, "12.3|4", "9", "12.39|", 0, 12.39},
    {"ThousandsInPastedTextIgnored", 2, "1,234.5|", "6", "1,234.56|", 0, 1234.56},
    {"MinusMakesNegative", 2, "1|2.50", "-", "-1|2.50", 0, -12.5},
    {"DecimalsFullAtEndBeeps", 2, "0.99|", "1", "0.99|", 1, 0.99},
};
