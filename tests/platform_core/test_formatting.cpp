/*
 * Pins how numbers and dates turn into text and back under the default settings: decimal comma,
 * thousands point, day before month. Most tests run a table of inputs and expected texts through
 * one conversion, while the parsing tests also check which input is refused. The separators and
 * date pattern are global state read by the conversions, so the fixture restores them around each
 * test. The last test needs none of this and checks the exception classes.
 */
#include <core/core.h>

#include <gtest/gtest.h>

namespace {

// The reset before a test gives it a known start; the one after it keeps changed separators, as in
// SettingsChangeEveryConversion, from leaking into other suites of the same process.
class Formatting : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

struct FloatCase {
    const char *mask;
    double value;
    const char *expected;
};

// A mask has up to three sections split by semicolons, for positive, negative and zero. With
// 0.00;(0.00);zero, -3.5 gives (3,50): a negative section of its own replaces the minus. Left
// empty, as in 0.00;;zero, it falls back to the first section and the minus returns: -3,50.
TEST_F(Formatting, FormatFloatMasks)
{
    // A 0 forces a digit and a # drops it when not needed, so ,0.# shows 2.0 as 2 without a
    // decimal comma. A comma in the mask turns on grouping. Digits flow around literals, 00-00
    // making 12-34 of 1234, and a percent sign is just text: 45 stays 45%, not 4500%.
    const FloatCase cases[] = {
        {",0.00", 1234567.5, "1.234.567,50"},
        {",0.00", -1234567.5, "-1.234.567,50"},
        {"Total:,0", 3, "Total:3"},
        {"Total:,0", 1234, "Total:1.234"},
        {",0.#", 2.0, "2"},
        {",0.#", 2.25, "2,3"},
        {",0.#", 0.04, "0"},
        {" ,0.000;- ,0.000", -1.5, "- 1,500"},
        {" ,0.000;- ,0.000", 1.5, " 1,500"},
        {",0.000000", 0.1234567, "0,123457"},
        {",0", 999.5, "1.000"},
        {",0", -0.5, "-1"},           // halves away from zero
        {"0.00", 2.675, "2,68"},        // a decimal half, though binary 2.67499...
        {"0.00", 1.005, "1,01"},
        {"0.00", -0.001, "0,00"},       // no "-0,00"
        {"0", 0.0, "0"},
        {"#", 0.0, ""},
        {"#.##", 0.5, ",5"},
        {"000", 7, "007"},
        {"#,##0", 1234567, "1.234.567"},
        {"0.00;(0.00);zero", -3.5, "(3,50)"},
        {"0.00;(0.00);zero", 0.0, "zero"},
        {"0.00;;zero", -3.5, "-3,50"},
        {"\"R$ \",0.00", 10, "R$ 10,00"},
        {"'a;b' 0", 5, "a;b 5"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E-00", 0.00012345, "1,23E-04"},
        {"0%", 45, "45%"},
        {"00-00", 1234, "12-34"},
        {",0.00", 0.0, "0,00"},
        {"", 1.5, "1,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), QString::fromUtf8(c.expected))
            << "mask \"" << c.mask << "\" value " << c.value;
}

TEST_F(Formatting, SettingsChangeEveryConversion)
{
    SetDecimalSeparator('.');
    SetThousandSeparator(',');
    EXPECT_EQ(FormatFloat(",0.00", 1234.5), "1,234.50");
    EXPECT_EQ(FloatToStr(1.25), "1.25");
    EXPECT_DOUBLE_EQ(StrToFloat("1.25"), 1.25);
    // Pattern and separator are set together so that writing and reading agree: the text DateToStr
    // gives must be the one StrToDate takes back.
    SetShortDateFormat("yyyy-mm-dd");
    SetDateSeparator('-');
    EXPECT_EQ(DateToStr(QDate(2024, 3, 7)), "2024-03-07");
    EXPECT_EQ(StrToDate("2024-03-07"), QDate(2024, 3, 7));
}

TEST_F(Formatting, FloatToStrGeneral)
{
    // Noise beyond about 15 significant digits is dropped, so 0.1 + 0.2 shows as 0,3. Very large
    // and very small values go to an exponent without plus sign or padding: 0.0001 is still plain,
    // 0.000001 becomes 1E-6.
    const std::pair<double, const char *> cases[] = {
        {0, "0"}, {1.5, "1,5"}, {-2, "-2"}, {0.1 + 0.2, "0,3"}, {123456789012.5, "123456789012,5"},
        {1e20, "1E20"}, {0.000001, "1E-6"}, {0.0001, "0,0001"},
    };
    for (const auto &[v, s] : cases)
        EXPECT_EQ(FloatToStr(v), s) << v;
}

// Outer blanks are accepted, but the rest of the text must convert as a whole: 1,5x gives the
// default, not 1.5. A point is refused even in 1.5, since the decimal separator is a comma here. A
// leading $ marks hexadecimal, so $FF is 255.
TEST_F(Formatting, StrToNumbers)
{
    EXPECT_DOUBLE_EQ(StrToFloat(" 1234,5 "), 1234.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-1,5e2"), -150);
    EXPECT_DOUBLE_EQ(StrToFloatDef("1.234,5", -1), -1);   // no grouping in input
    EXPECT_DOUBLE_EQ(StrToFloatDef("", 7), 7);
    EXPECT_DOUBLE_EQ(StrToFloatDef("abc", 7), 7);
    EXPECT_DOUBLE_EQ(StrToFloatDef("1,5x", 7), 7);
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    EXPECT_EQ(StrToInt(" 42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToIntDef("1,5", -1), -1);
    EXPECT_EQ(StrToIntDef("99999999999", -1), -1);   // out of range
    EXPECT_EQ(StrToInt64("99999999999"), 99999999999LL);
    // Caught by hand because the message itself is checked, which EXPECT_THROW can't do.
    try {
        StrToInt("x1");
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message, "'x1' is not a valid integer value");
    }
}

// The second argument counts decimals, so 2 rounds to hundredths. The sign doesn't change the
// rule: 2.675 goes to 2.68 and -2.675 to -2.68.
TEST_F(Formatting, RoundToHalvesAwayFromZero)
{
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(-2.675, 2), -2.68);
    EXPECT_DOUBLE_EQ(RoundTo(0.5, 0), 1);
    EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(RoundTo(1234.5678, 1), 1234.6);
    EXPECT_DOUBLE_EQ(RoundTo(0.004, 2), 0);
}

TEST_F(Formatting, FormatDateTimePatterns)
{
    // The 45 milliseconds show the padding of zzz, which gives 045, and the hour 14 shows that
    // am/pm switches h to the twelve-hour clock, giving 2:05 pm.
    QDateTime t(QDate(2024, 3, 7), QTime(14, 5, 9, 45));
    const std::pair<const char *, const char *> cases[] = {
        {"dd/mm/yyyy hh:nn:ss", "07/03/2024 14:05:09"},
        {"d/m/yy", "7/3/24"},
        {"hh:mm", "14:05"},             // m after h is minutes
        {"yyyymmdd", "20240307"},
        {"dd 'de' mmmm", "07 de março"},
        {"ddd mmm", "qui mar"},
        {"dddd", "quinta-feira"},
        {"c", "07/03/2024 14:05:09"},
        {"ddddd", "07/03/2024"},
        {"hh:nn:ss.zzz", "14:05:09.045"},
        {"h:nn am/pm", "2:05 pm"},
        {"\"Data: \"dd/mm", "Data: 07/03"},
    };
    for (const auto &[f, s] : cases)
        EXPECT_EQ(FormatDateTime(f, t), QString::fromUtf8(s)) << f;
    // At midnight the time is left out altogether, so a date-time without a time reads like a
    // plain date.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), "07/03/2024");
    EXPECT_EQ(DateTimeToStr(t), "07/03/2024 14:05:09");
    EXPECT_EQ(DateToStr(QDate(2024, 12, 31)), "31/12/2024");
}

TEST_F(Formatting, StrToDates)
{
    EXPECT_EQ(StrToDate("07/03/2024"), QDate(2024, 3, 7));
    EXPECT_EQ(StrToDate(" 7/3/2024 "), QDate(2024, 3, 7));
    EXPECT_EQ(StrToDate("7/3"), QDate(QDate::currentDate().year(), 3, 7));
    // Next year's last two digits, taken from the clock so the test doesn't age: in 2024 this is
    // 25 and must read as 2025. The padding to two places matters for years such as 2105.
    int yy = (QDate::currentDate().year() + 1) % 100;
    EXPECT_EQ(StrToDate(QString("1/1/%1").arg(yy, 2, 10, QChar('0'))).year(),
              QDate::currentDate().year() + 1);
    EXPECT_THROW(StrToDate("31/02/2024"), EConvertError);
    EXPECT_THROW(StrToDate("2024"), EConvertError);
    // StrToDate refuses a text with a time, whereas StrToDateTime below accepts a bare date and
    // takes it as midnight.
    EXPECT_THROW(StrToDate("07/03/2024 10:00"), EConvertError);
    EXPECT_FALSE(StrToDateDef("xx", QDate()).isValid());
    EXPECT_EQ(StrToDateTime("07/03/2024 14:05"), QDateTime(QDate(2024, 3, 7), QTime(14, 5)));
    EXPECT_EQ(StrToDateTime("07/03/2024 14:05:09"), QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    EXPECT_EQ(StrToDateTime("07/03/2024"), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(StrToDateTime("07/03/2024 2:05 PM"), QDateTime(QDate(2024, 3, 7), QTime(14, 5)));
    EXPECT_THROW(StrToDateTime("07/03/2024 25:00"), EConvertError);
}

TEST(Exceptions, Hierarchy)
{
    // Caught by reference to the base class, which keeps the real type: ClassName and the
    // dynamic_cast can still tell EAbort.
    try {
        Abort();
    } catch (const Exception &e) {
        EXPECT_EQ(e.ClassName(), "EAbort");
        EXPECT_NE(dynamic_cast<const EAbort *>(&e), nullptr);
    }
    EDatabaseError e("ORA-20001: x", "P0001");
    EXPECT_EQ(e.SqlState, "P0001");
    EXPECT_STREQ(e.what(), "ORA-20001: x");
    EXPECT_EQ(e.ServerMessage, "ORA-20001: x");
}

}  // namespace
