// Seeded hostile typing into the numeric edit box: random keys, caret moves, selections and
// pastes of long digit runs or stray text. After every key the caret stays inside the text and
// the value can be read; on the form, the focus leaves the box only on a value in its range.
#include <C_NumEdit.h>

#include "support/hostile_input.h"

#include <core/formatsettings.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

using namespace ui::testing;

namespace {

// Throws random keys and clipboard texts at the numeric edit box, drawing both from a generator
// seeded anew for each round. The first test feeds TNumEditKeys directly and checks position and
// value after every key. The second sends the keys to a TNumEdit on a form and checks at the end
// of each round whether Tab may leave the box. The seed is traced on failure, and an added or
// reordered draw changes the sequence that a seed produces.
const QStringList Colagens = {"1e999", "-", "9,9,9", "9.9.9", "-0,00", "abc", " 12 ", "0,000000000000000001"};

// Four kinds of text: a digit run, a number with a separator, stray characters, or a fixed entry.
// Runs reach 400 digits, while a double ends near 1.8e308, so the longest ones cannot be held as a
// finite value.
QString Colagem(erptest::Hostil &h)
{
    switch (h.Int(0, 3)) {
    case 0: return h.Digits(h.Int(1, 400));
    case 1: return h.Digits(h.Int(1, 20)) + h.Pick(QStringList{",", "."}) + h.Digits(h.Int(1, 400));
    case 2: return h.Latin1(h.Int(0, 10));
    default: return h.Pick(Colagens);
    }
}

// Of the 20 draws, 0 to 8 give a digit, 9 to 12 a character from outras, and 13 to 19 an entry of
// controle.
QChar Tecla(erptest::Hostil &h)
{
    static const QString outras = QStringLiteral(",.-+ ae\t");
    const int k = h.Int(0, 19);
    if (k < 9)
        return QLatin1Char(char('0' + h.Int(0, 9)));
    if (k < 13)
        return outras[h.Int(0, int(outras.size()) - 1)];
    static const QChar controle[] = {numedit::Backspace, numedit::Backspace, numedit::CtrlC, numedit::CtrlV,
                                     numedit::CtrlX, QChar(char16_t(0x00E9))};
    // The upper bound must follow the six entries of controle. Backspace stands there twice and so
    // comes up twice as often as the others.
    return controle[h.Int(0, 5)];
}

TEST(NumEditHostile, EveryKeyLeavesAReadableValueAndTheCaretInsideTheText)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        erptest::Hostil h(seed);
        TNumEditKeys k;
        k.Decimals = h.Int(0, 6);
        k.DecimalSeparator = h.Chance(50) ? QLatin1Char(',') : QLatin1Char('.');
        QString clipboard;
        for (int passo = 0; passo < 200; ++passo) {
            if (h.Chance(15)) {
                k.SelStart = h.Int(0, int(k.Text.size()));
                // The length is limited to what lies behind SelStart, so Press starts from a valid
                // state: with 5 characters and SelStart 3, at most 2 are selected.
                k.SelLength = h.Chance(50) ? 0 : h.Int(0, int(k.Text.size()) - k.SelStart);
            }
            if (h.Chance(10))
                clipboard = Colagem(h);
            // Copied before Press changes the text, so that a failure can show both sides of the
            // step.
            const QString antes = k.Text;
            const QChar tecla = Tecla(h);
            k.Press(tecla, &clipboard);
            // An assertion that ends the test, since the next key would otherwise start from a
            // broken position.
            ASSERT_TRUE(k.SelStart >= 0 && k.SelLength >= 0 && k.SelStart + k.SelLength <= k.Text.size())
                << "step " << passo;
            double v = 0;
            ASSERT_NO_THROW(v = k.Value()) << "step " << passo << ", key " << int(tecla.unicode()) << ", from \""
                                           << antes.toStdString() << "\" to \"" << k.Text.toStdString() << "\"";
            // Separate from the exception check, because an infinity or NaN could be returned
            // without a throw.
            ASSERT_TRUE(std::isfinite(v));
        }
    }
}

TEST(NumEditHostile, OnTheFormTheFocusLeavesOnlyOnAValueInRange)
{
    Environment ui;
    auto *form = TComponent::Create<TForm>(&ui.app());
    form->resize(300, 100);
    auto *edit = new TNumEdit(form);
    edit->SetBounds(8, 8, 140, 24);
    auto *outro = new TEdit(form);
    outro->SetBounds(8, 40, 140, 24);
    form->Show();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        erptest::Hostil h(seed);
        edit->SetDecimals(h.Int(0, 4));
        edit->SetMinValue(h.Chance(50) ? 0 : -1000);
        // Both bounds at 0 mean no range at all, so the rounds mix unlimited, one-sided and
        // two-sided ranges around 0.
        edit->SetMaxValue(h.Chance(30) ? 0 : 1000);
        Focus(edit);
        for (int passo = 0; passo < 60; ++passo) {
            const QChar tecla = Tecla(h);
            if (tecla == numedit::CtrlV) {
                // The clipboard is refilled before each paste, so text copied or cut here is never
                // pasted back; the first test does allow that.
                QGuiApplication::clipboard()->setText(Colagem(h));
                PressKey(edit, 'V', ssCtrl);
            } else if (tecla == numedit::CtrlC || tecla == numedit::CtrlX) {
                PressKey(edit, tecla == numedit::CtrlC ? 'C' : 'X', ssCtrl);
            } else if (tecla == numedit::Backspace) {
                PressKey(edit, VK_BACK);
            } else if (tecla == QLatin1Char('\t')) {
                PressKey(edit, VK_TAB);
                // Tab moves the focus away when the value is accepted, so the box is entered again
                // before the next key.
                if (form->FocusedControl() != edit)
                    Focus(edit);
            } else {
                Type(edit, QString(tecla));
            }
        }
        double v = 0;
        ASSERT_NO_THROW(v = edit->Value()) << edit->Text().toStdString();
        PressKey(edit, VK_TAB);
        // Comparing the two conditions checks both directions: a value in range must let the focus
        // go, and one out of range must hold it.
        EXPECT_EQ(form->FocusedControl() != edit, edit->ValorNoIntervalo())
            << edit->Text().toStdString() << " = " << v;
    }
    form->Free();
}

}  // namespace
