// Text, number and date routines, as tables of cases. The print procedures count on these
// results to the character, so texts are compared whole.
#include <RotinasTexto.h>

#include <core/exceptions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fixes the exact results of the text, number and date routines, edge inputs included. The usual
// shape is a local list of inputs with expected results and a loop that compares them; EXPECT does
// not stop the loop, so one run reports every failing row. show() puts quotes round a text in the
// failure message, which makes leading and trailing blanks visible. The tests share no state and
// can run in any order.
std::string show(const QString &s) { return "'" + s.toStdString() + "'"; }

TEST(RotinasTexto, DigitsAndBlanks)
{
    EXPECT_EQ(SomenteNumeros(QStringLiteral("12.345/6-7")), QStringLiteral("1234567"));
    // The superscripts ² and ³ are numbers in Unicode but not decimal digits, so they must go. A
    // filter built on QChar::isNumber would keep them and give 16 characters instead of 14.
    EXPECT_EQ(SomenteNumeros(QStringLiteral("CNPJ: 01.234.567/0001-89 ²³")), QStringLiteral("01234567000189"));
    // Qt compares a null and an empty QString as equal, so either one passes here.
    EXPECT_EQ(SomenteNumeros(QStringLiteral("sem dígitos")), QString());

    struct Case {
        QString in, left, right, both;
    };
    // Inner blanks stay in all three results, and a text of blanks alone becomes empty. In the
    // last row the tab stops the trimming on the left and the line break stops it on the right.
    const QList<Case> cases{
        {"   ab", "ab", "   ab", "ab"},
        {"ab  ", "ab  ", "ab", "ab"},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        // Only the space is a blank: tabs and line breaks stay.
        {"\t a \t", "\t a \t", "\t a \t", "\t a \t"},
        {" \ta\n ", "\ta\n ", " \ta\n", "\ta\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RetiraBrancosEsquerda(c.in), c.left) << show(c.in);
        EXPECT_EQ(RetiraBrancosDireita(c.in), c.right) << show(c.in);
        EXPECT_EQ(RetiraBrancos(c.in), c.both) << show(c.in);
    }
}

TEST(RotinasTexto, PreencheEsquerdaCountsTheTextAsGivenAndNeverCuts)
{
    struct Case {
        QString text;
        int width;
        QString expected;
    };
    // The number of blanks comes from the untrimmed length. " 12" has three characters, so 5 - 3 =
    // 2 blanks go before the trimmed "12", giving four characters, not five. A caller that needs
    // an exact column must pass a text without outer blanks. "São Paulo" counts as nine
    // characters, not as its ten UTF-8 bytes, hence three blanks.
    const QList<Case> cases{
        {"12", 5, "   12"},
        {"12345678", 5, "12345678"},
        {" 12", 5, "  12"},        // the leading blank counts, then goes
        {"12 ", 5, "  12"},        // so does a trailing one
        {" 12 ", 4, "12"},         // no room left: the text trimmed, shorter than the width
        {"1.234,50", 10, "  1.234,50"},
        {"", 3, "   "},
        {"abc", 0, "abc"},
        {"abc", -2, "abc"},
        {"São Paulo", 12, "   São Paulo"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreencheEsquerda(c.text, c.width), c.expected) << show(c.text) << " width " << c.width;
}

TEST(RotinasTexto, Repetitions)
{
    EXPECT_EQ(RepeteCaractere(QLatin1Char('-'), 3), QStringLiteral("---"));
    EXPECT_EQ(RepeteCaractere(QChar(u'é'), 2), QStringLiteral("éé"));
    // A count of zero or less gives an empty text, so a caller may pass a computed difference
    // without checking its sign.
    EXPECT_EQ(RepeteCaractere(QLatin1Char('-'), 0), QString());
    EXPECT_EQ(RepeteCaractere(QLatin1Char('-'), -1), QString());
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    // The count is the total number of copies, not the number added to the first.
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), 1), QStringLiteral("ab"));
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), -5), QString());
    EXPECT_EQ(RepeteTexto(QString(), 5), QString());
}

TEST(RotinasTexto, MonthNamesAndDateParts)
{
    const QStringList names{"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                            "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Months count from 1 and the list from 0, hence m - 1.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(NomeMes(m), names[m - 1]) << m;
    // A month outside 1..12 gives an empty text and raises nothing.
    EXPECT_EQ(NomeMes(0), QString());
    EXPECT_EQ(NomeMes(13), QString());

    struct Case {
        QDateTime value;
        TDataHoraDecodificada parts;
    };
    // Milliseconds are kept, and a null date-time gives zero in every part instead of an error.
    const QList<Case> cases{
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 250)), {2024, 12, 31, 23, 59, 58, 250}},
        {QDateTime(QDate(2000, 2, 29), QTime(0, 0)), {2000, 2, 29, 0, 0, 0, 0}},
        {QDateTime(QDate(1899, 12, 30), QTime(6, 7, 8, 9)), {1899, 12, 30, 6, 7, 8, 9}},
        {QDateTime(), {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // Kept in a variable because the failure message writes the parts one by one.
        const TDataHoraDecodificada p = DecodificaDataHora(c.value);
        EXPECT_EQ(p, c.parts) << c.value.toString(Qt::ISODateWithMs).toStdString() << " gives "
                              << p.Ano << "-" << p.Mes << "-" << p.Dia << " " << p.Hora << ":"
                              << p.Minuto << ":" << p.Segundo << "." << p.Milissegundo;
    }

    // The date-time form also drops the time of day: 15:30:01 on the 29th becomes midnight on the
    // 1st.
    EXPECT_EQ(PrimeiroDiaMes(QDateTime(QDate(2024, 2, 29), QTime(15, 30, 1))),
              QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(PrimeiroDiaMes(QDateTime(QDate(2025, 1, 1), QTime(0, 0))),
              QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(PrimeiroDiaMes(QDate(2025, 12, 31)), QDate(2025, 12, 1));
    // An invalid input stays invalid, so a missing date does not turn into a real one.
    EXPECT_FALSE(PrimeiroDiaMes(QDateTime()).isValid());
    EXPECT_FALSE(PrimeiroDiaMes(QDate()).isValid());
}

TEST(RotinasTexto, JustificaTextoSpreadsBlanksLeftToRight)
{
    struct Case {
        QString text;
        int width;
        QString expected;
    };
    // One blank is added per step, moving right without going back to the first gap. "ab cd ef"
    // needs 12 - 8 = 4: the first goes to gap one, the second to gap two, and the last two also to
    // gap two, giving gaps of 2 and 4. An even spread of 3 and 3 would fail here.
    const QList<Case> cases{
        {"a b c", 8, "a  b   c"},          // after each blank, then gathered at the end
        {"abc", 8, "abc"},                 // no blank: unchanged
        {"abcdefghij", 8, "abcdefgh"},     // longer: cut
        {"abcdefgh", 8, "abcdefgh"},
        {"a b c d", 7, "a b c d"},
        {"ab cd ef", 12, "ab  cd    ef"},
        {"a b", 6, "a    b"},
        {" ab", 5, "   ab"},               // a leading blank takes the first one
        {"ab ", 5, "ab   "},
        {"um  dois", 10, "um    dois"},    // a double blank: each round finds the next one
        {"a\tb", 6, "a\tb"},               // a tab is no blank
        {"abc", -1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JustificaTexto(c.text, c.width), c.expected) << show(c.text) << " width " << c.width;
}

TEST(RotinasTexto, TruncaDecimaisRoundsHalvesToEvenUnderBothNames)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes to 12 and 37.5 to 38.
    // The 2.675 row also guards the precision of the scaling: multiplied by 100 in plain double it
    // becomes exactly 267.5, a false tie that would give 2.68.
    const QList<Case> cases{
        {0.125, 2, 0.12},    // ties go to the even neighbour
        {0.375, 2, 0.38},
        {1.999, 2, 2.0},     // rounded, not cut
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-2.5, 0, -2.0},
        {-0.125, 2, -0.12},
        {-0.375, 2, -0.38},
        {2.675, 2, 2.67},    // 2.675 is 2.67499999... in binary
        {1.005, 2, 1.0},
        {123.456789, 4, 123.4568},
        {-1234.56785, 4, -1234.5678},
        {7.0, 0, 7.0},
        {0.1, 255, 0.1},
        // Beyond ten decimals a power of ten computed in single precision is inexact, and from
        // 39 on it overflows: the power is exact here.
        {0.123456789012, 11, 0.12345678901},
        {1.23456e-39, 39, 1e-39},
        {1e-45, 40, 0.0},
        {1e300, 2, 1e300},
        // Decimals outside 0..255 are taken as the nearest end.
        {2.5, -1, 2.0},
        {0.1, 300, 0.1},
    };
    for (const Case &c : cases) {
        const double got = TruncaDecimais(c.value, c.decimals);
        EXPECT_DOUBLE_EQ(got, c.expected) << c.value << " at " << c.decimals;
        // This name takes the decimals first and the value second. Its result is compared exactly,
        // while the line above allows the few last-place units of EXPECT_DOUBLE_EQ.
        EXPECT_EQ(ArredondaDecimais(c.decimals, c.value), got) << c.value << " at " << c.decimals;
    }
    // NaN is not equal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(TruncaDecimais(std::nan(""), 2)));
    EXPECT_EQ(TruncaDecimais(HUGE_VAL, 2), HUGE_VAL);
    // A discount percentage as the price release computes it: (P - R) / P * 100 at 2 decimals.
    EXPECT_DOUBLE_EQ(ArredondaDecimais(2, (40.0 - 39.95) / 40.0 * 100), 0.12);
}

TEST(RotinasTexto, SubstituiTodosNeverSearchesWhatItInserted)
{
    struct Case {
        QString text, oldText, newText, expected;
    };
    // In the first row a search that restarted in the inserted "aa" would never end; in the second
    // it would shrink "aaaa" to "a". An empty search text matches nothing. In the SQL row the
    // replacement holds the marker again, so the marker survives for a further condition.
    const QList<Case> cases{
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},
        {"abc", "", "x", "abc"},
        {"abc", "b", "", "ac"},
        {"ABC", "b", "x", "ABC"},   // letter case counts
        {"", "a", "b", ""},
        {"WHERE 1=1 /*FILTRO*/ AND 2=2 /*FILTRO*/", "/*FILTRO*/", "AND X = :X /*FILTRO*/",
         "WHERE 1=1 AND X = :X /*FILTRO*/ AND 2=2 AND X = :X /*FILTRO*/"},
        {"ação ação", "ção", "cao", "acao acao"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstituiTodos(c.text, c.oldText, c.newText), c.expected)
            << show(c.text) << " " << show(c.oldText) << " -> " << show(c.newText);
}

TEST(RotinasTexto, JuntaLinhasMakesOneLine)
{
    struct Case {
        QString text, expected;
    };
    // Each line is trimmed, tabs included, and the lines are joined with one blank. A CR LF pair
    // is one break, as is a lone CR or LF. A final break leaves no blank at the end.
    const QList<Case> cases{
        {"  linha 1  \r\n linha 2\r\n\r\nlinha 4 ", "linha 1 linha 2  linha 4"},   // empty line: one more blank
        {"a\nb\rc", "a b c"},
        {"a\r\n", "a"},
        {"\r\n", ""},
        {"", ""},
        {"\tobs\t\r\n  fim", "obs fim"},
        {"uma só linha", "uma só linha"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JuntaLinhas(c.text), c.expected) << show(c.text);
}

TEST(RotinasTexto, IIFConvertsTheCondition)
{
    // The two values differ in type and content, so a swapped result cannot compare equal.
    const QVariant a(QStringLiteral("sim")), b(42);
    struct Case {
        QVariant condition;
        bool then;
    };
    // 0.5 is true: the number is tested against zero, not first cut to an integer.
    const QList<Case> cases{
        {true, true},
        {false, false},
        {1, true},
        {0, false},
        {0.5, true},
        {QStringLiteral("True"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("0"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IIF(c.condition, a, b), c.then ? a : b) << c.condition.toString().toStdString();
    // A null condition raises an error instead of counting as false, and so does a text that is no
    // boolean.
    EXPECT_THROW(IIF(QVariant(), a, b), EConvertError);
    EXPECT_THROW(IIF(QStringLiteral("talvez"), a, b), EConvertError);
}

TEST(RotinasTexto, ArredondaMoedaRoundsHalfUpAndCutsNegatives)
{
    struct Case {
        double value;
        qint64 expected;
    };
    // Positive values round at the half, while negative ones lose their fraction toward zero: -2.7
    // gives -2, where rounding would give -3.
    const QList<Case> cases{
        {2.5, 3},
        {2.4999, 2},
        {2.49994, 2},
        {2.0, 2},
        {100.5, 101},
        {0.0, 0},
        {-2.5, -2},
        {-2.7, -2},
        {-0.9999, 0},
        {922337203685.5, 922337203686},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArredondaMoeda(c.value), c.expected) << c.value;
    // 1e16 would still fit in a qint64, so the accepted range ends below that type's limit.
    EXPECT_THROW(ArredondaMoeda(1e16), EConvertError);
    EXPECT_THROW(ArredondaMoeda(std::nan("")), EConvertError);
}

}  // namespace
