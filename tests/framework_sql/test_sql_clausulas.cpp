// The SQL rewriting of the screens as tables of (lines before, action, lines after).
#include <SqlClausulas.h>

#include <core/formatsettings.h>

#include <QDate>

#include <gtest/gtest.h>

using namespace SqlClausulas;

namespace {

// Checks, without a database, the functions that rewrite a statement kept as a list of lines. Two
// markers divide the text: the conditions stand after the WHERE marker, the sorting after the
// ORDER BY marker. A later sort, search or filter finds its part by them and replaces it, so
// several tests feed a result back in and expect the part to be replaced, not doubled. What the
// user typed is returned as parameter values, compared apart from the text. The last test covers a
// builder that gives one condition alone and uses no markers.
std::string show(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// The two markers under short names, for use in the expected lists below.
const QString W = MarcaWhere;
const QString O = MarcaOrderBy;

TEST(SqlClausulas, QuotedFieldNameIsWhatPostgresResolves)
{
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so a column
    // created as CODIGO_CLIENTE is found only as "codigo_cliente".
    EXPECT_EQ(NomeCampoSQL(QStringLiteral("CODIGO_CLIENTE")), QStringLiteral("\"codigo_cliente\""));
    EXPECT_EQ(NomeCampoSQL(QStringLiteral("  NOME ")), QStringLiteral("\"nome\""));
    // A quote inside the name is doubled; otherwise it would end the identifier and the rest would
    // be read as SQL.
    EXPECT_EQ(NomeCampoSQL(QStringLiteral("A\"B")), QStringLiteral("\"a\"\"b\""));
}

TEST(SqlClausulas, TitleClickSorting)
{
    struct Case {
        const char *what;
        QStringList before;
        ModoOrdenacao modo;
        // An empty direcao adds no word after the field, which leaves PostgreSQL's ascending
        // default.
        QString field, direcao;
        QStringList after;
    };
    const QString sel = QStringLiteral("SELECT * FROM T");
    // The text is cut at the last ORDER BY marker, unless that is on the first line, and a new
    // marker and sort line are added. The modes differ in the WHERE marker: Browse adds one only
    // if none is found, even inside a line, while ConsultaDetalhe adds one whenever the ORDER BY
    // marker is missing. That is why {sel, W} ends up with two of them in the consult row.
    const QList<Case> cases{
        {"no markers: both added (browse)", {sel}, ModoOrdenacao::Browse, "NOME", "",
         {sel, W, O, "ORDER BY \"nome\""}},
        {"no markers: both added (consult)", {sel}, ModoOrdenacao::ConsultaDetalhe, "NOME", "",
         {sel, W, O, "ORDER BY \"nome\""}},
        {"second click replaces the order", {sel, W, O, "ORDER BY \"nome\""},
         ModoOrdenacao::Browse, "CODIGO", "", {sel, W, O, "ORDER BY \"codigo\""}},
        {"second click (consult) keeps one WHERE marker", {sel, W, O, "ORDER BY \"nome\""},
         ModoOrdenacao::ConsultaDetalhe, "CODIGO", "", {sel, W, O, "ORDER BY \"codigo\""}},
        {"filter conditions stay", {sel, W, "WHERE ", "  \"a\" = :X", O, "ORDER BY \"a\""},
         ModoOrdenacao::Browse, "B", "", {sel, W, "WHERE ", "  \"a\" = :X", O, "ORDER BY \"b\""}},
        {"WHERE marker inside a line counts for the browse screen",
         {"SELECT * FROM T " + W}, ModoOrdenacao::Browse, "A", "",
         {"SELECT * FROM T " + W, O, "ORDER BY \"a\""}},
        {"consult adds WHERE when no ORDER BY marker, even if WHERE exists", {sel, W},
         ModoOrdenacao::ConsultaDetalhe, "A", "", {sel, W, W, O, "ORDER BY \"a\""}},
        {"an ORDER BY marker on the first line is not removed", {O + " SELECT 1 A"},
         ModoOrdenacao::Browse, "A", "", {O + " SELECT 1 A", W, O, "ORDER BY \"a\""}},
        {"only the last ORDER BY marker counts", {sel, O, "x", W, O, "ORDER BY 1"},
         ModoOrdenacao::Browse, "A", "DESC", {sel, O, "x", W, O, "ORDER BY \"a\" DESC"}},
        {"grid view direction", {sel, W, O}, ModoOrdenacao::Browse, "A", "ASC",
         {sel, W, O, "ORDER BY \"a\" ASC"}},
    };
    for (const Case &c : cases) {
        // Kept as input for the second call. By then an ORDER BY marker is there, so even the
        // consult row with two WHERE markers does not get a third.
        QStringList once = OrdenaPorCampo(c.before, c.field, c.modo, c.direcao);
        EXPECT_EQ(once, c.after) << c.what << "\n" << show(once);
        // Clicking the same title again gives the same text.
        EXPECT_EQ(OrdenaPorCampo(once, c.field, c.modo, c.direcao), c.after) << c.what;
    }
}

TEST(SqlClausulas, LookupWrappingAndSort)
{
    // Holds a line break but stays one element of the list, so the expected lists have it as a
    // single line.
    const QString stmt = QStringLiteral("SELECT CODIGO, NOME\nFROM CLIENTE");
    // Without a sort field both markers are still written, which gives a later search or title
    // click its place.
    EXPECT_EQ(MontaPesquisa(stmt, QString()),
              (QStringList{"SELECT * FROM (", stmt, ") PESQUISA", W, O}));
    // The name is trimmed before quoting. The next check shows that a name of blanks only counts
    // as no name.
    EXPECT_EQ(MontaPesquisa(stmt, QStringLiteral("  NOME  ")),
              (QStringList{"SELECT * FROM (", stmt, ") PESQUISA", W, O, "ORDER BY \"nome\""}));
    EXPECT_EQ(MontaPesquisa(stmt, QStringLiteral("   ")),
              (QStringList{"SELECT * FROM (", stmt, ") PESQUISA", W, O}));

    // Title click keeps the search condition and replaces the order.
    const QStringList searched{"SELECT * FROM (", stmt, ") PESQUISA", W, "WHERE x", O,
                               "ORDER BY \"nome\""};
    // Only the lines after the ORDER BY marker change; "WHERE x" stands before it and stays.
    EXPECT_EQ(OrdenaPesquisa(searched, QStringLiteral("CODIGO")),
              (QStringList{"SELECT * FROM (", stmt, ") PESQUISA", W, "WHERE x", O,
                           "ORDER BY \"codigo\""}));
}

TEST(SqlClausulas, LookupSearchCondition)
{
    // Already sorted by nome, so the cases also show that the condition goes in between the two
    // markers and leaves the sorting alone.
    const QStringList base = MontaPesquisa(QStringLiteral("SELECT 1"), QStringLiteral("NOME"));
    struct Case {
        CaixaPesquisa caixa;
        int op;
        QString word;
        QString line;
        QString value;
    };
    // UPPER and LIKE work on text, and PostgreSQL does not turn a number or date column into text
    // for them, hence the cast.
    const QString up = QStringLiteral("UPPER(CAST(\"nome\" AS TEXT))");
    const QString low = QStringLiteral("LOWER(CAST(\"nome\" AS TEXT))");
    const QString txt = QStringLiteral("CAST(\"nome\" AS TEXT)");
    // The chosen case applies to both sides: " silva " is trimmed, raised to SILVA and given a "%"
    // for opIniciado, while the column is wrapped in UPPER. Identico with a plain comparison uses
    // the bare column, so numbers compare as numbers. A "%" typed by the user becomes "\%", as in
    // "O'BRIEN\%%", where only the last one is a wildcard; the backslash is PostgreSQL's default
    // LIKE escape, so no ESCAPE is written.
    const QList<Case> cases{
        {CaixaPesquisa::Maiusculas, opIniciado, " silva ", "WHERE " + up + " LIKE :PALAVRA_PESQUISA", "SILVA%"},
        {CaixaPesquisa::Minusculas, opFinalizado, "SiLva", "WHERE " + low + " LIKE :PALAVRA_PESQUISA", "%silva"},
        {CaixaPesquisa::Identico, opContendo, "SiLva", "WHERE " + txt + " LIKE :PALAVRA_PESQUISA", "%SiLva%"},
        {CaixaPesquisa::Identico, opIgual, "12", "WHERE \"nome\" = :PALAVRA_PESQUISA", "12"},
        {CaixaPesquisa::Identico, opMenor, "12", "WHERE \"nome\" < :PALAVRA_PESQUISA", "12"},
        {CaixaPesquisa::Identico, opMenorIgual, "12", "WHERE \"nome\" <= :PALAVRA_PESQUISA", "12"},
        {CaixaPesquisa::Identico, opMaior, "12", "WHERE \"nome\" > :PALAVRA_PESQUISA", "12"},
        {CaixaPesquisa::Identico, opMaiorIgual, "12", "WHERE \"nome\" >= :PALAVRA_PESQUISA", "12"},
        {CaixaPesquisa::Maiusculas, opDiferente, "ab", "WHERE " + up + " <> :PALAVRA_PESQUISA", "AB"},
        // Quotes and SQL stay in the value; LIKE wildcards typed by the user match literally.
        {CaixaPesquisa::Maiusculas, opIniciado, "O'BRIEN%", "WHERE " + up + " LIKE :PALAVRA_PESQUISA", "O'BRIEN\\%%"},
        {CaixaPesquisa::Identico, opContendo, "a_b\\c", "WHERE " + txt + " LIKE :PALAVRA_PESQUISA", "%a\\_b\\\\c%"},
        {CaixaPesquisa::Identico, opIgual, "x'; DROP TABLE t; --", "WHERE \"nome\" = :PALAVRA_PESQUISA", "x'; DROP TABLE t; --"},
    };
    for (const Case &c : cases) {
        ParametroSQL p;
        const QStringList after = CondicaoPesquisa(base, QStringLiteral("NOME"), c.caixa, c.op, c.word, &p);
        // Exactly one line more than the base, right after the WHERE marker.
        const QStringList expected{"SELECT * FROM (", "SELECT 1", ") PESQUISA", W, c.line, O,
                                   "ORDER BY \"nome\""};
        EXPECT_EQ(after, expected) << show(after);
        EXPECT_EQ(p.nome, ParametroPalavra);
        EXPECT_EQ(p.valor.toString(), c.value) << c.word.toStdString();
    }

    // A second search holds only the second condition.
    ParametroSQL p;
    QStringList twice = CondicaoPesquisa(base, "NOME", CaixaPesquisa::Identico, opIgual, "a", &p);
    // Starts from the result of the first search. The condition on nome disappears, but the
    // sorting by nome stays, as a search does not touch it.
    twice = CondicaoPesquisa(twice, "CODIGO", CaixaPesquisa::Identico, opIgual, "b", &p);
    EXPECT_EQ(twice, (QStringList{"SELECT * FROM (", "SELECT 1", ") PESQUISA", W,
                                  "WHERE \"codigo\" = :PALAVRA_PESQUISA", O, "ORDER BY \"nome\""}));
    EXPECT_EQ(p.valor.toString(), QStringLiteral("b"));
    // 10 is not one of the operator codes; it is refused rather than treated as some default.
    EXPECT_THROW(CondicaoPesquisa(base, "NOME", CaixaPesquisa::Identico, 10, "a", &p),
                 ECriterioInvalido);
}

TEST(SqlClausulas, FilterBuildsOneWherePart)
{
    // The EMPRESA condition is part of the first line, before the marker, and must survive. The
    // old condition uses the name the first new parameter will get, so it has to go completely.
    const QStringList query{"SELECT * FROM T WHERE EMPRESA = :EMPRESA", W, "WHERE ", "  \"old\" = :CRITERIO_FILTRO_1", O,
                            "ORDER BY \"nome\""};
    // Tells the filter each field's type, which decides whether a value is parsed as a date, cast
    // to a number or bound as text.
    auto tipo = [](const QString &f) {
        if (f == QLatin1String("DATA"))
            return TipoCampo::Data;
        if (f == QLatin1String("VALOR"))
            return TipoCampo::Numero;
        return TipoCampo::Texto;
    };
    struct Case {
        const char *what;
        QList<CriterioFiltro> criterios;
        QStringList where;   // the lines after the statement's own
        QList<QVariant> values;
    };
    const QString P1 = ":CRITERIO_FILTRO_1", P2 = ":CRITERIO_FILTRO_2", P3 = ":CRITERIO_FILTRO_3";
    // The first criterion's connector is dropped, whether "E" or empty; later ones become AND or
    // OR. Parameters are numbered by value and not by criterion: ENTRE takes two, DENTRO one for
    // each item, NULO none. So "'A', B ,'C D'" gives three parameters holding A, B and C D,
    // without quotes or outer blanks. Dates arrive as QDate, while numbers stay text and are cast
    // in the SQL.
    const QList<Case> cases{
        {"no criteria: conditions disappear", {}, {}, {}},
        {"IGUAL and OU CONTENDO",
         {{"E", "NOME", "IGUAL", " ANA ", ""}, {"OU", " CIDADE ", "CONTENDO", "PAULO", ""}},
         {W, "WHERE ", "  \"nome\" = " + P1, "OR  \"cidade\" LIKE " + P2},
         {"ANA", "%PAULO%"}},
        {"each comparison",
         {{"E", "NOME", "DIFERENTE", "a", ""}, {"E", "NOME", "MAIOR", "b", ""},
          {"E", "NOME", "MAIOR IGUAL", "c", ""}},
         {W, "WHERE ", "  \"nome\" <> " + P1, "AND  \"nome\" > " + P2, "AND  \"nome\" >= " + P3},
         {"a", "b", "c"}},
        {"MENOR, MENOR IGUAL, INICIADO",
         {{"E", "NOME", "MENOR", "a", ""}, {"E", "NOME", "MENOR IGUAL", "b", ""},
          {"E", "NOME", "INICIADO", "c%", ""}},
         {W, "WHERE ", "  \"nome\" < " + P1, "AND  \"nome\" <= " + P2, "AND  \"nome\" LIKE " + P3},
         {"a", "b", "c\\%%"}},
        {"FINALIZADO and NULO", {{"", "NOME", "FINALIZADO", "O'BRIEN", ""}, {"E", "NOME", "NULO", "", ""}},
         {W, "WHERE ", "  \"nome\" LIKE " + P1, "AND  \"nome\" IS NULL"}, {"%O'BRIEN"}},
        {"ENTRE on dates", {{"E", "DATA", "ENTRE", "01/01/2024", " 31/01/2024 "}},
         {W, "WHERE ", "  \"data\" BETWEEN " + P1 + " AND " + P2},
         {QDate(2024, 1, 1), QDate(2024, 1, 31)}},
        {"numbers are cast", {{"E", "VALOR", "MAIOR", "-12.5", ""}},
         {W, "WHERE ", "  \"valor\" > CAST(" + P1 + " AS NUMERIC)"}, {"-12.5"}},
        {"DENTRO: one parameter per item, quotes removed",
         {{"E", "NOME", "DENTRO", "'A', B ,'C D'", ""}},
         {W, "WHERE ", "  \"nome\" IN (" + P1 + ", " + P2 + ", " + P3 + ")"}, {"A", "B", "C D"}},
        {"DENTRO of numbers",
         {{"E", "VALOR", "DENTRO", "1, 2", ""}},
         {W, "WHERE ", "  \"valor\" IN (CAST(" + P1 + " AS NUMERIC), CAST(" + P2 + " AS NUMERIC))"},
         {"1", "2"}},
    };
    for (const Case &c : cases) {
        const FiltroMontado f = MontaFiltro(query, c.criterios, tipo);
        EXPECT_EQ(f.linhas, QStringList{query[0]} + c.where) << c.what << "\n" << show(f.linhas);
        // The sorting is returned apart from the conditions, so that Sql can append it and
        // SqlTeste can leave it out.
        EXPECT_EQ(f.ordem, (QStringList{O, "ORDER BY \"nome\""})) << c.what;
        EXPECT_EQ(f.Sql(), f.linhas + f.ordem);
        // The test text gets one more line, whose keyword depends on what stands before it: WHERE
        // 1 = 0 when there are no criteria, AND 1 = 0 after existing conditions.
        EXPECT_EQ(f.SqlTeste(), f.linhas + QStringList{c.criterios.isEmpty() ? "WHERE 1 = 0" : "AND 1 = 0"});
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(f.parametros.size(), c.values.size()) << c.what;
        for (int i = 0; i < c.values.size(); ++i) {
            // Names count from 1, so index 0 belongs to CRITERIO_FILTRO_1.
            EXPECT_EQ(f.parametros[i].nome, PrefixoParametroFiltro + QString::number(i + 1));
            EXPECT_EQ(f.parametros[i].valor, c.values[i]) << c.what << " #" << i;
        }
        // Filtering the filtered statement again replaces the conditions.
        const FiltroMontado again = MontaFiltro(f.Sql(), c.criterios, tipo);
        // Also shows that the numbering starts at 1 again instead of going on from the names
        // already in the text.
        EXPECT_EQ(again.Sql(), f.Sql()) << c.what;
    }
}

TEST(SqlClausulas, FilterWithoutMarkers)
{
    const QStringList query{"SELECT * FROM T"};
    // A null type function is accepted; the value is then bound without a cast, as for text.
    const FiltroMontado f = MontaFiltro(query, {{"E", "A", "IGUAL", "1", ""}}, nullptr);
    // Only the WHERE marker is added. Unlike the title click, a filter does not put in an ORDER BY
    // marker that was missing.
    EXPECT_EQ(f.Sql(), (QStringList{"SELECT * FROM T", W, "WHERE ", "  \"a\" = :CRITERIO_FILTRO_1"}));
    // Markers on the very first line count as absent.
    const QStringList first{"SELECT * FROM T " + W + " " + O};
    // Nothing is cut from that line, and an empty list of criteria adds nothing, so the text comes
    // back unchanged.
    EXPECT_EQ(MontaFiltro(first, {}, nullptr).Sql(), first);
}

TEST(SqlClausulas, FilterRejectsBadValues)
{
    auto tipo = [](const QString &f) {
        return f == QLatin1String("DATA") ? TipoCampo::Data
               : f == QLatin1String("VALOR") ? TipoCampo::Numero : TipoCampo::Texto;
    };
    struct Case {
        CriterioFiltro c;
        bool date;   // EDataInvalida, else ECriterioInvalido
    };
    // Dates must exist and be written day first. ENTRE needs its second value too, and each item
    // of DENTRO is checked, so the "x" spoils the whole list. Numbers take a decimal point only:
    // no comma, no exponent, no empty text. A text match such as CONTENDO is refused on a number
    // field, and an unknown operator on any type of field used here.
    const QList<Case> cases{
        {{"E", "DATA", "IGUAL", "31/02/2024", ""}, true},
        {{"E", "DATA", "IGUAL", "2024-01-01", ""}, true},
        {{"E", "DATA", "INICIADO", "01/01/2024", ""}, true},   // the "%" makes it no date
        {{"E", "DATA", "ENTRE", "01/01/2024", ""}, true},
        {{"E", "DATA", "DENTRO", "01/01/2024, x", ""}, true},
        {{"E", "VALOR", "IGUAL", "abc", ""}, false},
        {{"E", "VALOR", "IGUAL", "1,5", ""}, false},
        {{"E", "VALOR", "IGUAL", "1e5", ""}, false},
        {{"E", "VALOR", "IGUAL", "", ""}, false},
        {{"E", "VALOR", "CONTENDO", "1", ""}, false},
        {{"E", "NOME", "PARECIDO", "1", ""}, false},
    };
    for (const Case &c : cases) {
        if (c.date)
            EXPECT_THROW(MontaFiltro({"SELECT 1"}, {c.c}, tipo), EDataInvalida) << c.c.valor1.toStdString();
        else
            EXPECT_THROW(MontaFiltro({"SELECT 1"}, {c.c}, tipo), ECriterioInvalido) << c.c.valor1.toStdString();
    }
    // If nothing were thrown here the message would go unchecked, but the first round of the loop
    // already requires this same input to throw.
    try {
        MontaFiltro({"SELECT 1"}, {cases[0].c}, tipo);
    } catch (const EDataInvalida &e) {
        EXPECT_EQ(e.Message, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
    }
    // A bad connector on a later row.
    EXPECT_THROW(MontaFiltro({"SELECT 1"}, {{"E", "A", "NULO", "", ""}, {"XOR", "A", "NULO", "", ""}}, tipo),
                 ECriterioInvalido);
}

}   // namespace

TEST(SqlClausulas, ListSearchConditionGoldenRows)
{
    struct Linha {
        const char *coluna;
        // Decides how a comparison is made: true binds a number, false compares both sides as
        // varchar.
        bool numerica;
        const char *operador;
        const char *palavra;
        const char *sql;
        QVariant valor;
    };
    // Contendo, Iniciado and Finalizado cast the column to varchar even when it is numeric, and
    // bind a pattern. Comparisons on a numeric column bind a double, read with the local
    // separator, so "7,5" arrives as 7.5. The column expression goes into the text as given,
    // without quotes; the word goes only into the value, as the row with "or '1'='1" shows.
    const Linha linhas[] = {
        {"P.NUMERO", true, "Contendo", "12", "CAST(P.NUMERO AS varchar) LIKE :V ESCAPE '\\'", QStringLiteral("%12%")},
        {"P.NUMERO", true, "Iniciado", "12", "CAST(P.NUMERO AS varchar) LIKE :V ESCAPE '\\'", QStringLiteral("12%")},
        {"C.CGC", false, "Finalizado", "0001", "CAST(C.CGC AS varchar) LIKE :V ESCAPE '\\'", QStringLiteral("%0001")},
        // The word's own wildcards and escape match literally.
        {"C.CGC", false, "Contendo", "5%_\\x", "CAST(C.CGC AS varchar) LIKE :V ESCAPE '\\'",
         QStringLiteral("%5\\%\\_\\\\x%")},
        {"P.NUMERO", true, ">=", "100", "P.NUMERO >= CAST(:V AS numeric)", 100.0},
        {"P.NUMERO", true, "<>", "7,5", "P.NUMERO <> CAST(:V AS numeric)", 7.5},
        {"C.CGC", false, "<", "123", "CAST(C.CGC AS varchar) < CAST(:V AS varchar)", QStringLiteral("123")},
        // An unknown operator counts as "="; the word never reaches the text.
        {"C.CGC", false, "'; drop", "x' or '1'='1", "CAST(C.CGC AS varchar) = CAST(:V AS varchar)",
         QStringLiteral("x' or '1'='1")},
    };
    for (const Linha &l : linhas) {
        SCOPED_TRACE(std::string(l.operador) + " " + l.palavra);
        // The last argument names the parameter, which appears in the text as :V.
        const CondicaoBusca c = CondicaoDeBusca(QString::fromLatin1(l.coluna), l.numerica, QString::fromUtf8(l.operador),
                                                QString::fromUtf8(l.palavra), QStringLiteral("V"));
        EXPECT_EQ(c.sql, QString::fromUtf8(l.sql));
        EXPECT_EQ(c.valor, l.valor);
        // Checked separately because QVariant treats an int and a double of the same value as
        // equal, and the type decides how the value is bound.
        EXPECT_EQ(c.valor.typeId(), l.valor.typeId());
    }
    // A number column takes only a finite number in the local format (decimal comma here).
    for (const char *palavra : {"abc", "", "nan", "-Infinity", "1e999", "7.5", "0x10", "1 2"})
        EXPECT_THROW(CondicaoDeBusca("P.NUMERO", true, "<", QString::fromUtf8(palavra), "V"), ECriterioInvalido)
            << palavra;
    // The separator is shared by the whole process. With a point the rule turns round: "7.5" is
    // now taken and "7,5" refused.
    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(CondicaoDeBusca("P.NUMERO", true, "<", "7.5", "V").valor, 7.5);
    EXPECT_THROW(CondicaoDeBusca("P.NUMERO", true, "<", "7,5", "V"), ECriterioInvalido);
    // Put back by hand, as there is no fixture here to reset it and later tests in the same
    // process would read numbers with a point. A failed EXPECT does not leave the function, so
    // this line is still reached.
    SetDecimalSeparator(QLatin1Char(','));
}
