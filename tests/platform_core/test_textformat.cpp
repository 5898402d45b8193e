/*
 * Pins the text produced by edit masks, by the currency and number forms of FloatToStrF, and by
 * Format with its specifiers. The masks are checked both ways, from stored value to shown text and
 * back. All of it reads the global format settings, so the fixture resets them before and after
 * each test, and some tests change them midway to show that the output follows.
 */
#include <core/core.h>

#include <gtest/gtest.h>

namespace {

class TextFormat : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

struct MaskCase {
    const char *mask;
    const char *value;
    const char *expected;
};

// A mask has three parts split by semicolons: the pattern, 1 or 0 for whether the literals belong
// to the stored value, and the blank character. With 0 the value 12345678901 is poured between the
// literals, giving 123.456.789-01; with 1 the literals in the value are matched to their places.
TEST_F(TextFormat, FormatMaskTextPlacesLiteralsAsTheMaskSays)
{
    // In the pattern 9 is an optional digit and 0 a required one. Under !90:00 the value 830 fills
    // from the right, so the optional place stays blank. A > turns the letters after it to upper
    // case, a backslash makes the next character literal, and an empty mask returns the value
    // unchanged.
    const MaskCase cases[] = {
        // literals not saved: the value holds only the typed characters
        {"99.999.999/9999-99;0;_", "12345678000195", "12.345.678/0001-95"},
        {"999.999.999-99;0;_", "12345678901", "123.456.789-01"},
        {"999.999.999-99;0;_", "1234567", "123.456.7  -  "},   // missing characters are blanks
        {"99.999.999/9999-99;0;_", "", "  .   .   /    -  "},
        // literals saved: matched at their places, added where missing
        {"!99/99/9999;1;_", "17/12/2026", "17/12/2026"},
        {"!90:00;1;_", "08:30", "08:30"},
        {"!90:00;1;_", "8:30", " 8:30"},                   // '!' aligns to the right
        {"!90:00;0;_", "830", " 8:30"},
        {"00000-000;1;_", "88034-100", "88034-100"},
        {"00000-000;1;_", "88034100", "88034-100"},
        // directives and escapes
        {">LL-0000;0;_", "ab1234", "AB-1234"},
        {"\\(00\\) 0000-0000;0;_", "4833334444", "(48) 3333-4444"},
        {"", "anything", "anything"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatMaskText(QString::fromUtf8(c.mask), QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected))
            << "mask \"" << c.mask << "\" value \"" << c.value << "\"";
}

// A slash or colon in a mask means the current date or time separator, not the character itself:
// 01022026 comes out as 01-02-2026.
TEST_F(TextFormat, MaskSeparatorsFollowTheSettings)
{
    SetDateSeparator(QLatin1Char('-'));
    SetTimeSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatMaskText("99/99/9999;0;_", "01022026"), "01-02-2026");
    EXPECT_EQ(FormatMaskText("!90:00;0;_", "0830"), "08.30");
}

TEST_F(TextFormat, StoredValueAndCompleteness)
{
    const TEditMask cpf("999.999.999-99;0;_");
    EXPECT_FALSE(cpf.SaveLiterals());
    EXPECT_EQ(cpf.StoredValue("123.456.789-01"), "12345678901");
    // A mask with nothing typed stores an empty text, even where literals are saved as in the date
    // below; otherwise an untouched field would store bare slashes.
    EXPECT_EQ(cpf.StoredValue("___.___.___-__"), "");
    const TEditMask date("!99/99/9999;1;_");
    EXPECT_EQ(date.StoredValue("17/12/2026"), "17/12/2026");
    EXPECT_EQ(date.StoredValue("__/__/____"), "");
    EXPECT_EQ(date.ShownText(""), "__/__/____");
    const TEditMask hour("!90:00;1;_");
    EXPECT_TRUE(hour.IsComplete("08:30"));
    EXPECT_TRUE(hour.IsComplete("_8:30"));    // the first digit is optional
    EXPECT_FALSE(hour.IsComplete("08:3_"));
    // Qt gives the two digits the opposite meaning: there 0 is optional and 9 required. The
    // leading 9 of this mask therefore becomes 0 and the zeros become 9, and the colon is escaped
    // to stay a literal.
    EXPECT_EQ(hour.QtInputMask(), "09\\:99;_");
}

struct CurrencyCase {
    double value;
    int digits;
    const char *expected;
};

// The sign is decided after rounding: -0.00001 at four decimals is zero and loses its minus. The
// 12 passed to FloatToStrF is the number of significant digits, enough for the 11 that
// 1234567.8910 needs.
TEST_F(TextFormat, CurrencyText)
{
    const CurrencyCase cases[] = {
        {12, 4, "R$ 12,0000"},
        {1234567.891, 4, "R$ 1.234.567,8910"},
        {-12.5, 2, "-R$ 12,50"},
        {0.00001, 4, "R$ 0,0000"},
        {-0.00001, 4, "R$ 0,0000"},    // rounds to zero: no minus
        {2.675, 2, "R$ 2,68"},          // decimal halves away from zero
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrF(c.value, ffCurrency, 12, c.digits), QString::fromUtf8(c.expected))
            << c.value;
    // Format 0 puts the symbol directly before the figure, and negative format 0 uses parentheses
    // in place of a minus. These fields are changed directly and left so; the fixture's reset
    // restores them.
    FormatSettings.CurrencyString = "US$";
    FormatSettings.CurrencyFormat = 0;
    FormatSettings.NegCurrFormat = 0;
    SetDecimalSeparator('.');
    SetThousandSeparator(',');
    EXPECT_EQ(CurrToStrF(1234.5, ffCurrency, 2), "US$1,234.50");
    EXPECT_EQ(CurrToStrF(-1234.5, ffCurrency, 2), "(US$1,234.50)");
}

// The third argument limits the significant digits, the fourth sets the decimals or, for
// ffExponent, the least digits of the exponent. In general form with 3 digits, 1234.5678 has too
// many whole digits and becomes 1,23E3.
TEST_F(TextFormat, FloatToStrFForms)
{
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234,57");
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2), "1.234,57");
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 15, 0), "1234,5678");
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 3, 0), "1,23E3");
    EXPECT_EQ(FloatToStrF(1234.5678, ffExponent, 4, 2), "1,235E+03");
    // more whole digits than the precision: exponent form instead of a cut figure
    EXPECT_EQ(FloatToStrF(1234567.0, ffCurrency, 4, 2).left(6), "1,235E");
}

struct FormatCase {
    const char *format;
    QVariantList args;
    const char *expected;
};

TEST_F(TextFormat, FormatSpecifiers)
{
    // A width pads on the left, or on the right after a minus; a precision fills integers with
    // zeros (7 becomes 007) but cuts strings (abcdef becomes abc). An index counts from zero, so
    // %1:s takes the second argument. An asterisk takes the width from the list: 4, then 7, gives
    // three blanks and a 7.
    const FormatCase cases[] = {
        {"Valor unitário não pode ser menor que %.4F !", {12.34567}, "Valor unitário não pode ser menor que 12,3457 !"},
        {"(R$ %.4F )", {-0.5}, "(R$ -0,5000 )"},
        {"%f", {2.0}, "2,00"},
        {"Linha %d, Coluna %d", {3, 140}, "Linha 3, Coluna 140"},
        {"%5d|%-5d|%.3d", {42, 42, 7}, "   42|42   |007"},
        {"%s tem %d itens", {QString("Pedido"), 5}, "Pedido tem 5 itens"},
        {"%.3s", {QString("abcdef")}, "abc"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%m", {1234.5}, "R$ 1.234,50"},
        {"%.4m", {12.0}, "R$ 12,0000"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%g", {0.5}, "0,5"},
        {"%x", {255}, "FF"},
        {"100%% %1:s %0:s", {QString("a"), QString("b")}, "100% b a"},
        {"%*d", {4, 7}, "   7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
    // the variadic form takes plain values and literals
    EXPECT_EQ(Format("%s: %d / %.2f", "Total", 3, 1.5), "Total: 3 / 1,50");
    SetDecimalSeparator('.');
    EXPECT_EQ(Format("%.4F", 1.0), "1.0000");
}

// Arguments aren't converted to suit the specifier: %d refuses 1.5 instead of cutting it to 1, and
// %s refuses a number.
TEST_F(TextFormat, FormatRefusesArgumentsThatDoNotFit)
{
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    EXPECT_THROW(Format("%.2f", "x"), EConvertError);
    EXPECT_THROW(Format("%s", 3), EConvertError);
    EXPECT_THROW(Format("%d %d", 3), EConvertError);   // missing argument
    EXPECT_THROW(Format("%q", 3), EConvertError);
}

}  // namespace
