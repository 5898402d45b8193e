#include "C_NumEdit.h"

#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/dialogs.h>
#include <ui/forms.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

bool IsClipboardKey(QChar key)
{
    return key == numedit::CtrlC || key == numedit::CtrlV || key == numedit::CtrlX;
}

QString DecimalsMask(int decimals, bool separators)
{
    QString mask = separators ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return mask;
}

}  // namespace

double TNumEditKeys::TextoParaValor(const QString &text, QChar decimalSeparator)
{
    QString digits = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == decimalSeparator && !separatorSeen) {
            digits += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    bool ok = false;
    double value = digits.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    // A lone "-" or "-0,00" is zero, not minus zero.
    if (digits != QLatin1String("0") && text.startsWith(QLatin1Char('-')) && value != 0.0)
        value = -value;
    return value;
}

QString TNumEditKeys::TextoEdicao(double value, int decimals)
{
    return FormatFloat(DecimalsMask(decimals, false), value);
}

QString TNumEditKeys::TextoExibicao(double value, int decimals, bool showSeparator)
{
    return FormatFloat(DecimalsMask(decimals, showSeparator), value);
}

QChar TNumEditKeys::Filter(QChar key, const QString *clipboard)
{
    if (!key.isNull())
        ValidaTecla(key);
    if (key == QLatin1Char('-'))
        InverteSinal(key);
    if (!key.isNull() && key == DecimalSeparator)
        TrataSeparadorDecimal(key);
    if (!key.isNull())
        LimitaDecimais(key);
    if (!key.isNull())
        LimitaDigitos(key, clipboard);
    return key;
}

namespace {
// A double holds 15 significant digits: more integer digits than that could not be read back.
constexpr int MaximoDigitosInteiros = 15;

int DigitosInteiros(const QString &text, QChar decimalSeparator)
{
    int n = 0;
    for (QChar c : text) {
        if (c == decimalSeparator)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++n;
    }
    return n;
}
}  // namespace

void TNumEditKeys::LimitaDigitos(QChar &key, const QString *clipboard)
{
    // A key that would make the number unreadable is refused, like any other wrong key: a digit,
    // a paste, or a deleted decimal separator that joins the decimals to the integer digits.
    const int depois = DigitosInteiros(TextoApos(key, clipboard), DecimalSeparator);
    if (depois > MaximoDigitosInteiros && depois > DigitosInteiros(Text, DecimalSeparator))
        Refuse(key);
}

QString TNumEditKeys::TextoApos(QChar key, const QString *clipboard) const
{
    const int inicio = qBound(0, SelStart, int(Text.size()));
    const int tamanho = qBound(0, SelLength, int(Text.size()) - inicio);
    QString depois = Text;
    if (key == numedit::Backspace) {
        if (tamanho > 0)
            depois.remove(inicio, tamanho);
        else if (inicio > 0)
            depois.remove(inicio - 1, 1);
    } else if (key == numedit::CtrlX) {
        depois.remove(inicio, tamanho);
    } else if (key == numedit::CtrlV) {
        if (clipboard)
            depois.replace(inicio, tamanho, *clipboard);
    } else if (key != numedit::CtrlC) {
        depois.replace(inicio, tamanho, QString(key));
    }
    return depois;
}

void TNumEditKeys::Refuse(QChar &key)
{
    ++Beeps;
    key = QChar();
}

void TNumEditKeys::SetTextKeepCaret(const QString &text, int caret)
{
    Text = text;
    SelStart = qBound(0, caret, int(Text.size()));
    SelLength = 0;
}

void TNumEditKeys::ValidaTecla(QChar &key)
{
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = DecimalSeparator;
    const bool allowed = (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
                         || key == DecimalSeparator || key == QLatin1Char('-')
                         || key == numedit::Backspace || IsClipboardKey(key);
    if (!allowed) {
        Refuse(key);
        return;
    }
    // Nothing goes in front of the minus sign.
    if (key != QLatin1Char('-') && SelStart == 0 && SelLength == 0 && Value() < 0) {
        Refuse(key);
        return;
    }
    if (key == DecimalSeparator && Decimals == 0)
        Refuse(key);
}

void TNumEditKeys::InverteSinal(QChar &key)
{
    // With everything selected the minus replaces the text like any other character.
    if (WholeTextSelected())
        return;
    const double value = Value();
    if (value > 0)
        SetTextKeepCaret(QLatin1Char('-') + Text, SelStart + 1);
    else if (value < 0)
        SetTextKeepCaret(Text.mid(1), SelStart - 1);
    key = QChar();
}

void TNumEditKeys::TrataSeparadorDecimal(QChar &key)
{
    if (WholeTextSelected())
        return;
    const qsizetype separator = Text.indexOf(DecimalSeparator);
    if (separator >= 0) {
        SetTextKeepCaret(Text, int(separator) + 1);
        key = QChar();
        return;
    }
    // No more than Decimals digits may follow the new separator.
    if (SelStart + Decimals < Text.size())
        SetTextKeepCaret(Text.left(SelStart + Decimals), SelStart);
}

void TNumEditKeys::LimitaDecimais(QChar &key)
{
    const qsizetype separator = Text.indexOf(DecimalSeparator);
    if (separator < 0 || SelStart <= separator || SelLength != 0)
        return;
    if (Text.size() - separator - 1 < Decimals)
        return;
    // Backspace deletes one character; Ctrl+C and Ctrl+X with nothing selected change nothing.
    if (key == numedit::Backspace || key == numedit::CtrlC || key == numedit::CtrlX)
        return;
    if (SelStart < Text.size()) {
        // The new digit pushes the last one out, so the count of decimals stays.
        Text.chop(1);
    } else {
        Refuse(key);
    }
}

void TNumEditKeys::Apply(QChar key, QString *clipboard)
{
    if (key.isNull())
        return;
    SelStart = qBound(0, SelStart, int(Text.size()));
    SelLength = qBound(0, SelLength, int(Text.size()) - SelStart);
    const QString selected = Text.mid(SelStart, SelLength);
    auto replaceSelection = [this](const QString &with) {
        Text.replace(SelStart, SelLength, with);
        SelStart += int(with.size());
        SelLength = 0;
    };
    if (key == numedit::Backspace) {
        if (SelLength > 0) {
            replaceSelection(QString());
        } else if (SelStart > 0) {
            Text.remove(SelStart - 1, 1);
            --SelStart;
        }
    } else if (key == numedit::CtrlC) {
        if (clipboard && SelLength > 0)
            *clipboard = selected;
    } else if (key == numedit::CtrlX) {
        if (SelLength > 0) {
            if (clipboard)
                *clipboard = selected;
            replaceSelection(QString());
        }
    } else if (key == numedit::CtrlV) {
        QString depois = Text;
        if (clipboard)
            depois.replace(SelStart, SelLength, *clipboard);
        // A pasted text too long to read as a number leaves the box as it was.
        if (clipboard && DigitosInteiros(depois, DecimalSeparator) > MaximoDigitosInteiros)
            ++Beeps;
        else if (clipboard)
            replaceSelection(*clipboard);
    } else {
        replaceSelection(QString(key));
    }
}

// ---------------------------------------------------------------------------------------------
// TNumEdit

TNumEdit::TNumEdit(TComponent *AOwner, TWinControl *AParent) : TCustomEdit(AOwner, AParent)
{
    TCustomEdit::SetAlignment(taRightJustify);
    SetText(TNumEditKeys::TextoEdicao(0, decimals_));
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::SetAlignment(TAlignment alignment)
{
    TCustomEdit::SetAlignment(alignment);
    if (Focused())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int decimals)
{
    const double value = Value();
    decimals_ = qBound(0, decimals, 255);
    SetValue(value);
}

void TNumEdit::SetShowSeparator(bool show)
{
    showSeparator_ = show;
    update();
}

double TNumEdit::Value() const
{
    const QString text = QLineEdit::text();
    if (!Name().isEmpty() && text == Name())
        return 0;
    return TNumEditKeys::TextoParaValor(text, FormatSettings.DecimalSeparator);
}

void TNumEdit::SetValue(double value)
{
    SetText(TNumEditKeys::TextoEdicao(value, decimals_));
    if (Focused())
        selectAll();
    update();
}

bool TNumEdit::ValorNoIntervalo() const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double value = Value();
    return minValue_ <= value && value <= maxValue_;
}

QString TNumEdit::PaintedText() const
{
    if (Focused())
        return QLineEdit::text();
    try {
        return TNumEditKeys::TextoExibicao(Value(), decimals_, showSeparator_);
    } catch (const Exception &) {
        // Painting never fails: a text that holds no number is shown as it stands.
        return QLineEdit::text();
    }
}

void TNumEdit::KeyPress(QChar &Key)
{
    TCustomEdit::KeyPress(Key);
    if (Key.isNull() || Key == QChar(KEY_ENTER) || Key == QChar(KEY_ESC))
        return;   // Enter and Esc belong to the form (default and cancel buttons, key preview)
    // A read-only box keeps its value: no sign toggle or decimals cut behind the user's back.
    if (ReadOnly())
        return;
    TNumEditKeys keys;
    keys.Text = QLineEdit::text();
    keys.SelStart = SelStart();
    keys.SelLength = SelLength();
    keys.Decimals = decimals_;
    keys.DecimalSeparator = FormatSettings.DecimalSeparator;
    const QString colado = Key == numedit::CtrlV ? QGuiApplication::clipboard()->text() : QString();
    Key = keys.Filter(Key, &colado);
    if (keys.Text != QLineEdit::text())
        SetText(keys.Text);
    if (keys.SelLength > 0)
        setSelection(keys.SelStart, keys.SelLength);
    else if (keys.SelStart != SelStart() || SelLength() > 0)
        setCursorPosition(keys.SelStart);
    for (int i = 0; i < keys.Beeps; ++i)
        Beep();
}

void TNumEdit::DoEnter()
{
    if (refocusing_) {
        // Back after a value out of range: the text stays as typed, and this is no new entry.
        selectAll();
        update();
        return;
    }
    SetText(TNumEditKeys::TextoEdicao(Value(), decimals_));
    TCustomEdit::DoEnter();
    selectAll();
    update();
}

void TNumEdit::DoExit()
{
    if (ValorNoIntervalo()) {
        update();
        TCustomEdit::DoExit();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        Beep();
    selectAll();
    if (CanFocus()) {
        refocusing_ = true;
        try {
            SetFocus();
        } catch (...) {
            refocusing_ = false;
            throw;
        }
        refocusing_ = false;
    }
    update();
}

bool TNumEdit::MousePressed(QEvent *event)
{
    const bool wasFocused = Focused();
    const bool swallowed = TCustomEdit::MousePressed(event);
    selectOnClick_ = !wasFocused && !swallowed
                     && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    return swallowed;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    TCustomEdit::mousePressEvent(event);
    if (selectOnClick_)
        selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    TCustomEdit::mouseReleaseEvent(event);
    if (selectOnClick_) {
        selectOnClick_ = false;
        selectAll();
    }
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (Focused()) {
        TCustomEdit::paintEvent(event);
        return;
    }
    // Unfocused: an ordinary edit box, never shown, showing the formatted value with this box's
    // frame, font, colours, alignment and size, painted in place of this one; so the text sits
    // exactly where the focused face puts it and the two faces line up.
    if (!face_) {
        face_ = std::make_unique<QLineEdit>();
        face_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    face_->setFrame(hasFrame());
    face_->setFont(font());
    face_->setPalette(palette());
    face_->setEnabled(isEnabled());
    face_->setAlignment(alignment());
    face_->setTextMargins(textMargins());
    face_->resize(size());
    face_->setText(PaintedText());
    face_->setCursorPosition(0);
    // Through a picture of its own: a face rendered straight into this painter is lost when the
    // box itself is being rendered into a picture (a screenshot of the form).
    const QPixmap picture = face_->grab();
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}
