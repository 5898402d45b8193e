// Key pipeline of the numeric edit box, as tables of
//   (start text with caret or selection, keys) -> (text with caret, beeps, value)
// per locale. In the notation, '|' is the caret and "[...]" a selection.
#include <C_NumEdit.h>

#include "numedit_cases.h"

#include <core/exceptions.h>
#include <core/formatsettings.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Each table row is one test parameter, holding its start text, keys and expected outcome. The
// fixtures below differ only in the decimal separator they pass to Run, so the steps of a case are
// written once.
class NumEditKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    void Run(QChar decimalSeparator)
    {
        const KeyCase &c = GetParam();
        TNumEditKeys k = Parse(QString::fromUtf8(c.start), decimalSeparator, c.decimals);
        QString clipboard = QString::fromUtf8(c.clipboardBefore);
        // One Latin-1 character is one key press, which lets control characters stand in the table
        // as keys; a NUL cannot, since it ends the string. The presses share one clipboard string,
        // so what an earlier key leaves there is what a later one finds.
        for (const char *p = c.keys; *p; ++p)
            k.Press(QChar(QLatin1Char(*p)), &clipboard);
        EXPECT_EQ(Show(k).toStdString(), std::string(c.expected));
        EXPECT_EQ(k.Beeps, c.beeps);
        EXPECT_DOUBLE_EQ(k.Value(), c.value);
        // A null clipboardAfter means the case makes no claim about the clipboard.
        if (c.clipboardAfter) {
            EXPECT_EQ(clipboard.toStdString(), std::string(c.clipboardAfter));
        }
    }
};

// Two classes, because a table is instantiated per fixture class: with a single one, both tables
// would run under both separators.
class NumEditKeysPtBR : public NumEditKeys {};
class NumEditKeysEnUS : public NumEditKeys {};

TEST_P(NumEditKeysPtBR, Key) { Run(QLatin1Char(',')); }
TEST_P(NumEditKeysEnUS, Key) { Run(QLatin1Char('.')); }

// GoogleTest accepts only letters, digits and underscores here, and needs the names to be unique
// within a table.
std::string CaseName(const ::testing::TestParamInfo<KeyCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(pt_BR, NumEditKeysPtBR, ::testing::ValuesIn(ptBR), CaseName);

INSTANTIATE_TEST_SUITE_P(en_US, NumEditKeysEnUS, ::testing::ValuesIn(enUS), CaseName);

// Reading the value from a text.
struct ValueCase {
    const char *text;
    char decimalSeparator;
    double value;
};

TEST(NumEditValue, TextToValue)
{
    // Characters with no meaning are skipped instead of failing: in "1,2,3" the second separator
    // drops out and leaves 1.23, and the minus in "5-" has no effect because it follows the digit.
    const ValueCase cases[] = {
        {"1.234,56", ',', 1234.56}, {"-1,5", ',', -1.5},    {"", ',', 0},
        {"-", ',', 0},              {"abc", ',', 0},         {"1,2,3", ',', 1.23},
        {"--5", ',', -5},           {"5-", ',', 5},          {",5", ',', 0.5},
        {"12,", ',', 12},           {"1,234.56", '.', 1234.56}, {"R$ 7,25", ',', 7.25},
        {"-0,001", ',', -0.001},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TNumEditKeys::TextoParaValor(QString::fromUtf8(c.text),
                                                      QLatin1Char(c.decimalSeparator)),
                         c.value);
    }
}

TEST(NumEditValue, NegativeZeroReadsAsZero)
{
    for (const char *text : {"-", "-0", "-0,00", "-,"}) {
        SCOPED_TRACE(text);
        const double v = TNumEditKeys::TextoParaValor(QString::fromUtf8(text), QLatin1Char(','));
        EXPECT_EQ(v, 0.0);
        // -0.0 compares equal to 0.0, so the line above would accept it; the sign bit tells them
        // apart.
        EXPECT_FALSE(std::signbit(v));
    }
}

TEST(NumEditValue, DigitsBeyondDoubleRangeRaiseConversionError)
{
    // About 1e400, while a double ends near 1.8e308; the conversion must throw and not hand back
    // infinity.
    const QString huge = QString(400, QLatin1Char('9'));
    EXPECT_THROW(TNumEditKeys::TextoParaValor(huge, QLatin1Char(',')), EConvertError);
}

// The two faces: plain text while editing, formatted painting while not focused.
struct FaceCase {
    double value;
    int decimals;
    const char *editing;
    const char *withSeparators;
    const char *withoutSeparators;
};

class NumEditFaces : public ::testing::Test {
protected:
    // The separators are process-wide settings that en_US changes. Resetting on both sides gives
    // pt_BR its defaults and leaves nothing behind for later tests.
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
    void Check(const std::vector<FaceCase> &cases)
    {
        for (const FaceCase &c : cases) {
            SCOPED_TRACE(c.editing);
            EXPECT_EQ(TNumEditKeys::TextoEdicao(c.value, c.decimals).toStdString(), c.editing);
            EXPECT_EQ(TNumEditKeys::TextoExibicao(c.value, c.decimals, true).toStdString(),
                      c.withSeparators);
            EXPECT_EQ(TNumEditKeys::TextoExibicao(c.value, c.decimals, false).toStdString(),
                      c.withoutSeparators);
        }
    }
};

TEST_F(NumEditFaces, pt_BR)
{
    // Rounding comes before grouping: 999.995 becomes 1000,00 and so gains a separator, 1.000,00.
    Check({
        {1234567.5, 2, "1234567,50", "1.234.567,50", "1234567,50"},
        {1234.5, 2, "1234,50", "1.234,50", "1234,50"},
        {-1234.5, 2, "-1234,50", "-1.234,50", "-1234,50"},
        {0, 2, "0,00", "0,00", "0,00"},
        {0.5, 3, "0,500", "0,500", "0,500"},
        {1234.5, 0, "1235", "1.235", "1235"},     // halves away from zero
        {-2.5, 0, "-3", "-3", "-3"},
        {999.995, 2, "1000,00", "1.000,00", "1000,00"},
    });
}

TEST_F(NumEditFaces, en_US)
{
    // Both have to be set, since the defaults are the other way round; changing one alone would
    // leave the same character in both roles.
    SetDecimalSeparator(QLatin1Char('.'));
    SetThousandSeparator(QLatin1Char(','));
    Check({
        {1234567.5, 2, "1234567.50", "1,234,567.50", "1234567.50"},
        {-0.25, 2, "-0.25", "-0.25", "-0.25"},
    });
}

}  // namespace
