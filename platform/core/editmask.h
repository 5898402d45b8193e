// Edit masks of masked edits and masked field texts, written "mask;save;blank":
//  - mask characters: '0' digit, 'L' letter, 'A' letter or digit, 'C' any character (required);
//    '9' digit, '#' digit or sign, 'l' letter, 'a' letter or digit, 'c' any (optional);
//  - directives: '!' optional blanks lead (the text aligns to the right), '>' upper case, '<'
//    lower case, "<>" case as typed, '\' takes the next character literally;
//  - ':' and '/' are the time and date separators of the format settings, '_' a blank literal;
//    any other character is a literal;
//  - save: "0" keeps the literals out of the stored value, anything else keeps them in;
//  - blank: the character shown for an empty position ('_' when left out).
#pragma once

#include <QChar>
#include <QString>
#include <QVector>

class TEditMask {
public:
    enum SlotKind { skLiteral, skRequired, skOptional };
    enum CaseConv { ccNone, ccUpper, ccLower };
    struct Slot {
        SlotKind kind = skLiteral;
        QChar ch;            // the literal, or the mask character ('0', '9', 'L' ...)
        CaseConv caseConv = ccNone;
    };

    TEditMask() = default;
    explicit TEditMask(const QString &editMask);

    bool IsEmpty() const { return slots_.isEmpty(); }
    const QVector<Slot> &Slots() const { return slots_; }
    bool SaveLiterals() const { return saveLiterals_; }
    QChar BlankChar() const { return blank_; }
    bool LeadingBlanks() const { return reverse_; }

    // Whether c may stand at the mask position `slot` (a literal position takes only itself).
    bool Accepts(int slot, QChar c) const;
    // The text of a stored value with the literals in place and `blank` for missing characters
    // (FormatMaskText semantics; a value saved with its literals is matched literal by literal).
    QString FormatValue(const QString &value, QChar blank) const;
    // The shown text for a stored value: empty positions show the blank character.
    QString ShownText(const QString &value) const { return FormatValue(value, blank_); }
    // The value to store for a shown text: blanks become spaces, literals are dropped unless
    // the mask saves them, trailing spaces go; a text with no position filled stores "".
    QString StoredValue(const QString &shownText) const;
    // Whether every required position of the shown text is filled.
    bool IsComplete(const QString &shownText) const;
    // The same mask in Qt's input-mask syntax (QLineEdit::setInputMask).
    QString QtInputMask() const;

private:
    QVector<Slot> slots_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
    bool reverse_ = false;
};

// The value formatted with the edit mask; missing characters become blanks.
QString FormatMaskText(const QString &editMask, const QString &value);

// The mask for typing a date in the short date format of the settings ("dd/mm/yyyy" gives
// "!99/99/9999;1;_").
QString ShortDateEditMask();
