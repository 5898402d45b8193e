// Numeric edit box: quantities, prices, percentages, page numbers.
//
// The key handling lives in TNumEditKeys, a plain value type over the box's text, caret and
// selection, so that it can be checked key by key without a window; TNumEdit runs it on every
// typed character and shows two faces: the plain text while focused, the value formatted with
// thousands separators otherwise.
#pragma once

#include <ui/stdctrls.h>

#include <QChar>
#include <QString>

#include <memory>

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
    // limit, digits limit (for Ctrl+V on the text in *clipboard). The text, caret and selection
    // may change; returns the key that is left for the box (a null QChar when the key was
    // dropped).
    QChar Filter(QChar key, const QString *clipboard = nullptr);

    // What the edit box itself does with a key that is left: a character replaces the
    // selection, backspace deletes the selection or the character before the caret, Ctrl+C
    // copies, Ctrl+X cuts and Ctrl+V pastes through *clipboard (may be null).
    void Apply(QChar key, QString *clipboard = nullptr);

    // Filter, then Apply: one key typed into the box.
    void Press(QChar key, QString *clipboard = nullptr) { Apply(Filter(key, clipboard), clipboard); }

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
    void LimitaDigitos(QChar &key, const QString *clipboard);
    // The text once the box has applied the key (Apply's effect, without changing anything).
    QString TextoApos(QChar key, const QString *clipboard) const;
    void Refuse(QChar &key);
    void SetTextKeepCaret(const QString &text, int caret);
};

// The numeric edit box. The value lives only in the text: Value parses it on every read.
//
// Focused, the box shows its plain text (fixed decimals, no thousands separators) and every
// typed character runs through TNumEditKeys. Leaving it checks MinValue..MaxValue (both 0: no
// range): out of range, OnOutOfRange runs (or the standard beep sounds), the text is selected,
// the focus stays and no exit step runs (OnExit does not fire). Unfocused, it paints the value
// with Decimals decimals and, with ShowSeparator, thousands separators.
class TNumEdit : public TCustomEdit {
public:
    explicit TNumEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TNumEdit() override;

    TAlignment Alignment() const { return TCustomEdit::Alignment(); }
    void SetAlignment(TAlignment alignment);
    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);

    // 0 when the text is the component's name; otherwise the number the text stands for
    // (EConvertError when code put a text there that holds no valid number).
    double Value() const;
    // Shows the value with Decimals fixed decimals; selects everything when focused.
    void SetValue(double value);

    // Called instead of the beep when the user leaves the box with a value out of range.
    TNotifyEvent OnOutOfRange;

    // MinValue and MaxValue both 0, or MinValue <= Value <= MaxValue.
    bool ValorNoIntervalo() const;
    // The text the box paints: the plain text while focused, the formatted value otherwise.
    QString PaintedText() const;

    void KeyPress(QChar &Key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    bool MousePressed(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool refocusing_ = false;      // the focus comes back after a value out of range
    bool selectOnClick_ = false;   // a click that focused the box ends with all text selected
    std::unique_ptr<QLineEdit> face_;   // paints the unfocused face
};
