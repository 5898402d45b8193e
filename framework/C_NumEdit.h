// Numeric edit box: quantities, prices, percentages, page numbers.
//
// The key handling lives in TNumEditKeys, a plain value type over the box's text, caret and
// selection, so that it can be checked key by key without a window; TNumEdit runs it on every
// typed character and shows two faces: the plain text while focused, the value formatted with
// thousands separators otherwise.
#pragma once

#include <QChar>
#include <QString>

// Characters the key pipeline knows besides printable ones.
namespace numedit {
constexpr QChar Backspace = QChar(0x08);
constexpr QChar CtrlC = QChar(0x03);
constexpr QChar CtrlV = QChar(0x16);
constexpr QChar CtrlX = QChar(0x18);
}  // namespace numedit

// The text of a numeric edit box with its caret and selection, and the steps every typed key
// goes through before it reaches the box.
class TNumEditKeys {
public:
    QString Text;
    int SelStart = 0;    // caret, or start of the selection
    int SelLength = 0;
    int Decimals = 2;
    QChar DecimalSeparator = QLatin1Char(',');

    // Number of standard beeps the steps asked for (a refused key beeps once).
    int Beeps = 0;

    // Runs the pipeline on a typed key: validation, sign toggle, decimal separator, decimals
    // limit. The text, caret and selection may change; returns the key that is left for the
    // box (a null QChar when the key was dropped).
    QChar Filter(QChar key);

    // What the edit box itself does with a key that is left: a character replaces the
    // selection, backspace deletes the selection or the character before the caret, Ctrl+C
    // copies, Ctrl+X cuts and Ctrl+V pastes through *clipboard (may be null).
    void Apply(QChar key, QString *clipboard = nullptr);

    // Filter, then Apply: one key typed into the box.
    void Press(QChar key, QString *clipboard = nullptr) { Apply(Filter(key), clipboard); }

    // The number the text stands for.
    double Value() const { return TextoParaValor(Text, DecimalSeparator); }

    bool WholeTextSelected() const { return SelLength == Text.size(); }
    void SelectAll() { SelStart = 0; SelLength = int(Text.size()); }

    // Digits and the first decimal separator of the text form the number; everything else
    // (signs, thousands separators, letters, further separators) is dropped; a leading "-"
    // makes it negative. Throws EConvertError when the digits do not form a finite number.
    static double TextoParaValor(const QString &text, QChar decimalSeparator);

    // The value as the focused box shows it: fixed decimals, no thousands separators.
    static QString TextoEdicao(double value, int decimals);
    // The value as the unfocused box paints it.
    static QString TextoExibicao(double value, int decimals, bool showSeparator);

private:
    void ValidaTecla(QChar &key);
    void InverteSinal(QChar &key);
    void TrataSeparadorDecimal(QChar &key);
    void LimitaDecimais(QChar &key);
    void Refuse(QChar &key);
    void SetTextKeepCaret(const QString &text, int caret);
};
