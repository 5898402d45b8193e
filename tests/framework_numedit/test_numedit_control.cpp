// The numeric edit box on a form, driven as a user would: keys through the screen layer's key
// pipeline, Tab and clicks moving the focus, beeps counted by the message recorder.
#include <C_NumEdit.h>

#include "numedit_cases.h"
#include "support/erp_test_qstring.h"

#include <core/exceptions.h>
#include <core/formatsettings.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>
#include <support/erp_test_db.h>

#include <QImage>
#include <QLineEdit>
#include <QStringList>

#include <ostream>
#include <string>

using namespace ui::testing;

namespace {

class TF_Numeros : public TForm {
public:
    explicit TF_Numeros(TComponent *owner) : TForm(owner)
    {
        SetName(QStringLiteral("F_Numeros"));
        resize(300, 160);
        NumEdit1 = new TNumEdit(this);
        NumEdit1->SetName(QStringLiteral("NumEdit1"));
        NumEdit1->SetBounds(8, 8, 140, 24);
        Edit1 = new TEdit(this);
        Edit1->SetName(QStringLiteral("Edit1"));
        Edit1->SetBounds(8, 40, 140, 24);
        B_OK = new TButton(this);
        B_OK->SetName(QStringLiteral("B_OK"));
        B_OK->SetCaption(QStringLiteral("&OK"));
        B_OK->SetBounds(8, 72, 75, 25);
        NumEdit1->OnExit = [this](TObject *) { log << QStringLiteral("NumEdit1Exit"); };
        NumEdit1->OnEnter = [this](TObject *) { log << QStringLiteral("NumEdit1Enter"); };
        Edit1->OnEnter = [this](TObject *) { log << QStringLiteral("Edit1Enter"); };
        B_OK->OnClick = [this](TObject *) { log << QStringLiteral("B_OKClick"); };
    }
    TNumEdit *NumEdit1;
    TEdit *Edit1;
    TButton *B_OK;
    QStringList log;
};

class NumEditControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        form = TComponent::Create<TF_Numeros>(&ui.app());
        form->Show();
        edit = form->NumEdit1;
    }
    void TearDown() override
    {
        form->Free();
        ResetFormatSettings();
    }
    // The box's text with '|' at the caret or "[...]" around the selection.
    QString State() const
    {
        TNumEditKeys k;
        k.Text = edit->Text();
        k.SelStart = edit->SelStart();
        k.SelLength = edit->SelLength();
        return Show(k);
    }
    void SetState(const QString &notation)
    {
        TNumEditKeys k = Parse(notation, FormatSettings.DecimalSeparator, edit->Decimals());
        edit->SetText(k.Text);
        if (k.SelLength > 0)
            edit->setSelection(k.SelStart, k.SelLength);
        else
            edit->setCursorPosition(k.SelStart);
    }
    void Press(char key)
    {
        switch (key) {
        case '\b': PressKey(edit, VK_BACK); break;
        case '\x01': PressKey(edit, 'A', ssCtrl); break;
        case '\x03': PressKey(edit, 'C', ssCtrl); break;
        case '\x16': PressKey(edit, 'V', ssCtrl); break;
        case '\x18': PressKey(edit, 'X', ssCtrl); break;
        default: Type(edit, QString(QLatin1Char(key))); break;
        }
    }

    Environment ui;
    TF_Numeros *form = nullptr;
    TNumEdit *edit = nullptr;
};

TEST_F(NumEditControl, DefaultsAfterConstruction)
{
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    EXPECT_EQ(edit->Decimals(), 2);
    EXPECT_EQ(edit->MinValue(), 0);
    EXPECT_EQ(edit->MaxValue(), 0);
    EXPECT_TRUE(edit->ShowSeparator());
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->Text(), QStringLiteral("0,00"));
    EXPECT_EQ(edit->ClassName(), QStringLiteral("TNumEdit"));
}

// The key tables again, this time as Qt key events through the screen layer into the box.
class NumEditControlKeys : public NumEditControl,
                           public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditControlKeys, Key)
{
    const KeyCase &c = GetParam();
    edit->SetDecimals(c.decimals);
    Focus(edit);
    SetState(QString::fromUtf8(c.start));
    SetClipboardText(QString::fromUtf8(c.clipboardBefore));
    ui.messages.Clear();
    for (const char *p = c.keys; *p; ++p)
        Press(*p);
    EXPECT_EQ(State().toStdString(), std::string(c.expected));
    EXPECT_EQ(ui.messages.Beeps(), c.beeps);
    EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    if (c.clipboardAfter) {
        EXPECT_EQ(ClipboardText().toStdString(), std::string(c.clipboardAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(pt_BR, NumEditControlKeys, ::testing::ValuesIn(ptBR),
                         [](const ::testing::TestParamInfo<KeyCase> &caso) {
                             return std::string(caso.param.name);
                         });

TEST_F(NumEditControl, TypeThenTabShowsFormattedValue)
{
    Focus(edit);
    EXPECT_EQ(State(), QStringLiteral("[0,00]"));
    Type(edit, QStringLiteral("1234,5"));
    PressKey(edit, VK_TAB);
    EXPECT_EQ(form->FocusedControl(), form->Edit1);
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1.234,50"));
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(form->log, QStringList({"NumEdit1Enter", "NumEdit1Exit", "Edit1Enter"}));
    EXPECT_EQ(ui.messages.Beeps(), 0);

    // Back in the box: the plain text with fixed decimals, all selected.
    Focus(edit);
    EXPECT_EQ(State(), QStringLiteral("[1234,50]"));
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1234,50"));
    // Right after entering, '-' replaces the selected text.
    Type(edit, QStringLiteral("-"));
    EXPECT_EQ(State(), QStringLiteral("-|"));
}

TEST_F(NumEditControl, UnfocusedFacePaintsFormattedValue)
{
    edit->SetValue(1234567.5);
    Focus(form->Edit1);
    ASSERT_FALSE(edit->Focused());
    EXPECT_EQ(edit->Text(), QStringLiteral("1234567,50"));
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1.234.567,50"));

    // The painting is that of an ordinary edit box showing the formatted text right-aligned.
    QLineEdit reference;
    reference.setFont(edit->font());
    reference.setPalette(edit->palette());
    reference.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reference.resize(edit->size());
    reference.setText(QStringLiteral("1.234.567,50"));
    reference.setCursorPosition(0);
    const QImage painted = edit->grab().toImage();
    const QImage expected = reference.grab().toImage().convertToFormat(painted.format());
    painted.save(QString::fromStdString(erptest::outputDir()) +
                 QStringLiteral("/numedit_unfocused.png"));
    EXPECT_TRUE(painted == expected);

    // Without separators it paints something else.
    edit->SetShowSeparator(false);
    EXPECT_FALSE(edit->grab().toImage() == painted);

    // Focused, the box shows and paints its plain text.
    Focus(edit);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1234567,50"));
}

TEST_F(NumEditControl, OutOfRangeKeepsFocusSelectsTextBeepsOnceAndRunsNoExit)
{
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    Focus(edit);
    Type(edit, QStringLiteral("11"));
    form->log.clear();
    PressKey(edit, VK_TAB);
    EXPECT_EQ(form->FocusedControl(), edit);
    EXPECT_EQ(State(), QStringLiteral("[11]"));   // the typed text stays, all selected
    EXPECT_EQ(ui.messages.Beeps(), 1);
    EXPECT_TRUE(ui.messages.Texts().isEmpty());
    EXPECT_TRUE(form->log.isEmpty()) << form->log.join(QLatin1Char(',')).toStdString();

    // A click elsewhere is stopped the same way: the button's click does not happen.
    Click(form->B_OK);
    EXPECT_EQ(form->FocusedControl(), edit);
    EXPECT_EQ(ui.messages.Beeps(), 2);
    EXPECT_TRUE(form->log.isEmpty()) << form->log.join(QLatin1Char(',')).toStdString();

    // The bounds are inclusive.
    Type(edit, QStringLiteral("10"));
    PressKey(edit, VK_TAB);
    EXPECT_EQ(form->FocusedControl(), form->Edit1);
    EXPECT_EQ(form->log, QStringList({"NumEdit1Exit", "Edit1Enter"}));
    EXPECT_EQ(ui.messages.Beeps(), 2);
    Focus(edit);
    Type(edit, QStringLiteral("1"));
    PressKey(edit, VK_TAB);
    EXPECT_EQ(form->FocusedControl(), form->Edit1);
    Focus(edit);
    Type(edit, QStringLiteral("0,99"));
    PressKey(edit, VK_TAB);
    EXPECT_EQ(form->FocusedControl(), edit);
    EXPECT_EQ(ui.messages.Beeps(), 3);
}

TEST_F(NumEditControl, DigitsBeyondWhatANumberHoldsAreRefused)
{
    // 400 typed digits: only the first 15 integer digits go in, the rest beep, and the value stays
    // readable, so the range check on leaving still applies.
    edit->SetMinValue(0);
    edit->SetMaxValue(1000);
    Focus(edit);
    Type(edit, QString(400, QLatin1Char('9')));
    EXPECT_EQ(ui.messages.Beeps(), 385);
    EXPECT_DOUBLE_EQ(edit->Value(), 999999999999999.0);
    PressKey(edit, VK_TAB);
    EXPECT_EQ(form->FocusedControl(), edit) << "out of range: the focus stays";
    EXPECT_EQ(ui.messages.Beeps(), 386);

    // Decimals still go in after the 15 integer digits.
    Type(edit, QString(15, QLatin1Char('1')) + QStringLiteral(",25"));
    EXPECT_DOUBLE_EQ(edit->Value(), 111111111111111.25);
}

TEST_F(NumEditControl, OutOfRangeHandlerReplacesTheBeep)
{
    edit->SetMinValue(-5);
    edit->SetMaxValue(0);   // a range, since not both bounds are 0
    int calls = 0;
    TObject *sender = nullptr;
    edit->OnOutOfRange = [&](TObject *s) {
        ++calls;
        sender = s;
    };
    Focus(edit);
    Type(edit, QStringLiteral("3"));
    PressKey(edit, VK_TAB);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(ui.messages.Beeps(), 0);
    EXPECT_EQ(form->FocusedControl(), edit);
    Type(edit, QStringLiteral("-5"));
    PressKey(edit, VK_TAB);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form->FocusedControl(), form->Edit1);
}

TEST_F(NumEditControl, WritingValueAndDecimals)
{
    edit->SetValue(1234.5);
    EXPECT_EQ(edit->Text(), QStringLiteral("1234,50"));
    edit->SetDecimals(0);
    EXPECT_EQ(edit->Text(), QStringLiteral("1235"));   // halves away from zero
    edit->SetDecimals(3);
    EXPECT_EQ(edit->Text(), QStringLiteral("1235,000"));
    edit->SetValue(-0.5);
    EXPECT_EQ(edit->Text(), QStringLiteral("-0,500"));
    EXPECT_DOUBLE_EQ(edit->Value(), -0.5);

    // Focused, writing the value selects all of it.
    Focus(edit);
    edit->setCursorPosition(1);
    edit->SetValue(7);
    EXPECT_EQ(State(), QStringLiteral("[7,000]"));

    // A text equal to the component's name reads as 0.
    edit->SetText(QStringLiteral("NumEdit1"));
    EXPECT_EQ(edit->Value(), 0);

    // A text set by code that holds no valid number fails the read, never the painting.
    edit->SetText(QString(400, QLatin1Char('9')));
    EXPECT_THROW(edit->Value(), EConvertError);
    Focus(form->Edit1);
    EXPECT_EQ(edit->PaintedText(), QString(400, QLatin1Char('9')));
}

TEST_F(NumEditControl, ClickIntoUnfocusedBoxSelectsAll)
{
    edit->SetValue(12.5);
    Focus(form->Edit1);
    Click(edit);
    EXPECT_EQ(form->FocusedControl(), edit);
    EXPECT_EQ(State(), QStringLiteral("[12,50]"));
    // A click inside the focused box just places the caret.
    Click(edit);
    EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(NumEditControl, KeyPressHandlerSeesTheKeyFirst)
{
    QString seen;
    edit->OnKeyPress = [&](TObject *, QChar &Key) {
        seen += Key;
        if (Key == QLatin1Char('7'))
            Key = QChar();   // consumed by the handler: the box never sees it
    };
    Focus(edit);
    Type(edit, QStringLiteral("17a2"));
    EXPECT_EQ(seen, QStringLiteral("17a2"));
    EXPECT_EQ(State(), QStringLiteral("12|"));
    EXPECT_EQ(ui.messages.Beeps(), 1);   // the letter
}

TEST_F(NumEditControl, ReadOnlyBoxKeepsItsValue)
{
    edit->SetValue(12.5);
    edit->SetReadOnly(true);
    Focus(edit);
    edit->setCursorPosition(3);
    Type(edit, QStringLiteral("-9,"));
    PressKey(edit, VK_BACK);
    EXPECT_EQ(edit->Text(), QStringLiteral("12,50"));
    // Copying still works.
    edit->selectAll();
    PressKey(edit, 'C', ssCtrl);
    EXPECT_EQ(ClipboardText(), QStringLiteral("12,50"));
}

TEST_F(NumEditControl, EnglishSettingsTakeCommaAsDecimalPoint)
{
    SetDecimalSeparator(QLatin1Char('.'));
    SetThousandSeparator(QLatin1Char(','));
    edit->SetValue(0);
    Focus(edit);
    EXPECT_EQ(State(), QStringLiteral("[0.00]"));
    Type(edit, QStringLiteral("1234,5"));
    EXPECT_EQ(State(), QStringLiteral("1234.5|"));
    PressKey(edit, VK_TAB);
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1,234.50"));
}

}  // namespace
