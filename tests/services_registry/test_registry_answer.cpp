// Reading the relay's answer and the decisions on it, without network or database.
#include "registry_answer.h"
#include "registry_check.h"

#include <QDate>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace registry;

namespace {

// The IE is repeated inside the name, as in "NOME 101", so a test can tell which block a field was
// read from. extra goes in before the closing tag and may hold further elements or a whole
// address.
QString infCad(const QString &cSit, const QString &ie, const QString &extra = QString())
{
    return QStringLiteral("<infCad><IE>%1</IE><CNPJ>11444777000161</CNPJ><UF>GO</UF>"
                          "<cSit>%2</cSit><xNome>NOME %1</xNome>%3</infCad>")
        .arg(ie, cSit, extra);
}

// blocks may be empty or several infCad results joined together. cStat is not derived from them,
// so a status that disagrees with the content can be built on purpose.
QString answer(const QString &cStat, const QString &blocks)
{
    return QStringLiteral("<retConsCad><infCons><verAplic>GO</verAplic><cStat>%1</cStat>"
                          "<xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>GO</UF>"
                          "%2</infCons></retConsCad>")
        .arg(cStat, blocks);
}

}  // namespace

TEST(RegistryAnswer, GetValueTagTakesTheFirstOccurrenceExactly)
{
    // An absent tag, a broken one and an empty one all give the same empty text, so a caller
    // cannot tell them apart by the value. The search takes the first closing tag in the text,
    // which is why one placed before the opening yields nothing.
    struct Case { const char *tag; const char *xml; const char *value; };
    const Case cases[] = {
        {"cStat", "<a><cStat>111</cStat><cStat>112</cStat></a>", "111"},
        {"cStat", "<CSTAT>111</CSTAT>", ""},                 // case-sensitive
        {"cStat", "<cStat>111", ""},                         // no closing tag
        {"cStat", "111</cStat>", ""},                        // no opening tag
        {"cStat", "</cStat><cStat>111</cStat>", ""},         // first closing before the opening
        {"IE", "<infCad><IE></IE></infCad>", ""},
        {"xNome", "<xNome>A &amp; B</xNome>", "A &amp; B"},  // raw: decoding is the caller's
        {"CEP", "<ender><CEP>74000000</CEP></ender>", "74000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetValueTag(QString::fromUtf8(c.tag), QString::fromUtf8(c.xml)),
                  QString::fromUtf8(c.value)) << c.xml;
    // The text sought comes first and the text searched second; swapping the two would make the
    // first check fail.
    EXPECT_TRUE(FindString(QStringLiteral("<ender>"), QStringLiteral("x<ender>y")));
    EXPECT_FALSE(FindString(QStringLiteral("<Ender>"), QStringLiteral("x<ender>y")));
}

TEST(RegistryAnswer, EntitiesAreDecodedInOnePass)
{
    // One pass means decoded output is not read again: "&amp;lt;" becomes "&lt;" and stops there,
    // not "<". Numeric forms work in decimal and in hex with either case of x, so &#65; gives A
    // and &#x42; gives B. Whatever cannot be decoded, including &#0; and a bare &, stays as
    // written.
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"CARNES &amp; CIA", "CARNES & CIA"},
        {"A&lt;B&gt;C &quot;x&quot; &apos;y&apos;", "A<B>C \"x\" 'y'"},
        {"A&ccedil;OUGUE S&Atilde;O JO&Atilde;O", "AçOUGUE SÃO JOÃO"},
        {"&#65;&#x42;&#X43;&#231;", "ABCç"},
        {"&amp;lt;", "&lt;"},
        {"R&D &unknown; fim &", "R&D &unknown; fim &"},
        {"&#0; &#xZZ; &#;", "&#0; &#xZZ; &#;"},
        {"sem entidades", "sem entidades"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(RegistryAnswer, ServerAddressesAndQuery)
{
    EXPECT_EQ(BaseAddress(QStringLiteral(" nfe.local "), QStringLiteral("8080")),
              QStringLiteral("http://nfe.local:8080"));
    EXPECT_EQ(BaseAddress(QStringLiteral("https://nfe.local"), QStringLiteral("443")),
              QStringLiteral("https://nfe.local:443"));
    EXPECT_EQ(BaseAddress(QStringLiteral("http://127.0.0.1"), QStringLiteral("9")),
              QStringLiteral("http://127.0.0.1:9"));
    // Values are query values: nothing a customer record holds can add a parameter.
    EXPECT_EQ(LookupPath(QStringLiteral("GRUPO 1"), QStringLiteral("11222333000181"),
                         QStringLiteral("11.444&UF=SP"), QStringLiteral("GO")),
              QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=GRUPO%201&cnpj=11222333000181"
                             "&CNPJConsCad=11.444%26UF%3DSP&UF=GO"));
}

TEST(RegistryAnswer, ServerExceptionsAndCaching)
{
    // Detection is case-sensitive, yet cleaning also removes the lower-case word. From this sample
    // the two exception names, the bars, the semicolon and the final "exception" go, leaving
    // "Certificado vencido" joined to "x" and one blank.
    const QString exc = QStringLiteral("EspdManNFeException|Certificado vencido;EXCEPTION|x exception");
    EXPECT_TRUE(IsServerException(exc));
    EXPECT_TRUE(IsServerException(QStringLiteral("java EXCEPTION")));
    EXPECT_FALSE(IsServerException(QStringLiteral("an exception in lower case")));
    EXPECT_EQ(CleanServerException(exc), QStringLiteral("Certificado vencidox "));

    const QString bloco = QStringLiteral("<infCad><cSit>1</cSit></infCad>");
    EXPECT_TRUE(IsCacheable(answer(QStringLiteral("111"), bloco)));
    EXPECT_FALSE(IsCacheable(QStringLiteral("<html>erro</html>")));
    // The 4000 blanks plus the surrounding elements exceed the limit. Cut to exactly 4000
    // characters the text is accepted, so the limit is inclusive. The cStat stands near the start
    // and survives the cut, and the lost closing tags do not matter for 259.
    QString big = answer(QStringLiteral("259"), QString(4000, QLatin1Char(' ')));
    EXPECT_FALSE(IsCacheable(big));
    big.truncate(4000);
    EXPECT_TRUE(IsCacheable(big));
}

TEST(RegistryAnswer, ARegistrationAnswerWithoutItsBlockIsNotConsultedAndNotCached)
{
    const QString bloco = QStringLiteral("<infCad><IE>1</IE><cSit>1</cSit></infCad>");
    // Two broken answers with status 111: this one has no infCad at all, and cortado has one that
    // never closes although its cSit reads 1. Both must count as not consulted, so that a
    // truncated reply is neither taken as an active registration nor kept.
    const QString semBloco = QStringLiteral("<retConsCad><infCons><cStat>111</cStat><xMotivo>x</xMotivo>");
    const QString cortado = semBloco + QStringLiteral("<infCad><IE>1</IE><cSit>1</cSit>");
    for (const QString &xml : {semBloco, cortado}) {
        EXPECT_FALSE(IsCacheable(xml)) << xml.toStdString();
        TXMLCadastro lido = ParseAnswer(xml).record, out;
        EXPECT_EQ(lido.SituacaoRetorno, QStringLiteral("111"));
        // ParseAnswer still reads the 111, so the missing block is noticed by the decision and not
        // by the parsing.
        EXPECT_EQ(DecideSingle(lido, out), -1) << xml.toStdString();
    }
    EXPECT_FALSE(IsCacheable(QStringLiteral("<cStat>112</cStat>")));
    // The outer elements are still unclosed here; a complete infCad block is enough.
    const QString inteiro = semBloco + bloco;
    EXPECT_TRUE(IsCacheable(inteiro));
    TXMLCadastro lido = ParseAnswer(inteiro).record, out;
    EXPECT_EQ(DecideSingle(lido, out), 0);
    EXPECT_TRUE(IsCacheable(QStringLiteral("<cStat>259</cStat>"))) << "no registration: a real answer";
}

TEST(RegistryAnswer, EntityDecodingIsLinearInTheTextSize)
{
    // Two megabytes of "&" with no ";" nearby, then with a far ";" at the end.
    QString text(2 * 1024 * 1024, QLatin1Char('&'));
    // The tail holds the one real entity. The ";" before it follows a bare "&", which makes "&;",
    // not an entity, so that pair stays as it is.
    text += QStringLiteral(";&amp;");
    QElapsedTimer relogio;
    relogio.start();
    const QString decoded = DecodeEntities(text);
    EXPECT_LT(relogio.elapsed(), 3000) << "a quadratic search takes minutes here";
    // Just "&amp;" shrinks, from five characters to one, hence four fewer in total.
    EXPECT_EQ(decoded.size(), text.size() - 4);
    EXPECT_TRUE(decoded.endsWith(QStringLiteral(";&")));
}

TEST(RegistryAnswer, ParseTakesTheFirstBlockAndDigitsOfTheCep)
{
    const QString ender = QStringLiteral(
        "<ender><xLgr>RUA 7 &amp; 8</xLgr><nro>100</nro><xCpl>QD 1</xCpl><xBairro>SET&Atilde;O"
        "</xBairro><cMun>5208707</cMun><xMun>GOI&Acirc;NIA</xMun><CEP>74000-000</CEP></ender>");
    // The second block is inactive and has another IE, so a field read from the wrong block would
    // show up in the checks below.
    const QString xml = answer(QStringLiteral("111"),
                               infCad(QStringLiteral("1"), QStringLiteral("101"),
                                      QStringLiteral("<xFant>BOI &amp; CIA</xFant><xRegApur>NORMAL"
                                                     "</xRegApur><CNAE>4634601</CNAE>") + ender)
                                   + infCad(QStringLiteral("0"), QStringLiteral("202")));
    const ParsedAnswer p = ParseAnswer(xml);
    const TXMLCadastro &r = p.record;
    EXPECT_EQ(r.XML, xml);
    EXPECT_EQ(r.SituacaoRetorno, QStringLiteral("111"));
    EXPECT_EQ(r.MotivoRetorno, QStringLiteral("Consulta cadastro com uma ocorrência"));
    EXPECT_EQ(r.SituacaoCadastro, QStringLiteral("1"));
    EXPECT_EQ(r.IE, QStringLiteral("101"));
    EXPECT_EQ(r.Nome, QStringLiteral("NOME 101"));
    EXPECT_EQ(r.Fantasia, QStringLiteral("BOI & CIA"));
    // Street and complement are joined with a comma and a blank, after their entities have been
    // decoded.
    EXPECT_EQ(r.Endereco, QStringLiteral("RUA 7 & 8, QD 1"));
    EXPECT_EQ(r.Numero, QStringLiteral("100"));
    EXPECT_EQ(r.Bairro, QStringLiteral("SETÃO"));
    EXPECT_EQ(r.Cidade, QStringLiteral("GOIÂNIA"));
    // The record holds the CEP as bare digits, "74000-000" becoming "74000000". The hyphen returns
    // when DecideSingle fills its output record.
    EXPECT_EQ(r.CEP, QStringLiteral("74000000"));
    EXPECT_EQ(r.UF, QStringLiteral("GO"));
    EXPECT_EQ(r.RegimeApuracao, QStringLiteral("NORMAL"));
    EXPECT_EQ(r.CNAE, QStringLiteral("4634601"));
    EXPECT_FALSE(p.needsCityLookup);

    TXMLCadastro out;
    EXPECT_EQ(DecideSingle(r, out), 0);
    EXPECT_EQ(out.CEP, QStringLiteral("74000-000"));
    EXPECT_EQ(out.Nome, r.Nome);
}

TEST(RegistryAnswer, CityComesFromTheTableWhenTheNameIsMissing)
{
    // A name that is missing, empty or "-" asks for a lookup, provided there is a cMun to search
    // by. The parser leaves Cidade as it found it, so a "-" stays there until the caller replaces
    // it.
    struct Case { const char *ender; bool lookup; const char *cidade; };
    const Case cases[] = {
        {"<ender><cMun>5208707</cMun><xMun>-</xMun></ender>", true, "-"},
        {"<ender><cMun>5208707</cMun><xMun></xMun></ender>", true, ""},
        {"<ender><cMun>5208707</cMun></ender>", true, ""},
        {"<ender><xMun>-</xMun></ender>", false, "-"},
        {"<ender><cMun>5208707</cMun><xMun>ANAPOLIS</xMun></ender>", false, "ANAPOLIS"},
    };
    for (const Case &c : cases) {
        const ParsedAnswer p = ParseAnswer(answer(QStringLiteral("111"),
            infCad(QStringLiteral("1"), QStringLiteral("1"), QString::fromUtf8(c.ender))));
        EXPECT_EQ(p.needsCityLookup, c.lookup) << c.ender;
        EXPECT_EQ(p.record.Cidade, QString::fromUtf8(c.cidade)) << c.ender;
        // The code and UF are compared just where a lookup is due; the UF comes from the
        // registration block, since these addresses carry none.
        if (c.lookup) {
            EXPECT_EQ(p.cityCode, QStringLiteral("5208707"));
            EXPECT_EQ(p.cityUf, QStringLiteral("GO"));
        }
    }
}

TEST(RegistryAnswer, SingleRegistrationDecision)
{
    // Just "1" gives 0; "0" and an empty situation both give 1. The hyphen goes after the first
    // five digits, so 74000000 becomes 74000-000 and the short 7400 becomes "7400-", while an
    // empty CEP stays empty.
    struct Case { const char *cSit; const char *cep; int result; const char *cepOut; };
    const Case cases[] = {
        {"1", "74000000", 0, "74000-000"},
        {"0", "74000000", 1, "74000-000"},
        {"", "", 1, ""},
        {"1", "7400", 0, "7400-"},
    };
    for (const Case &c : cases) {
        TXMLCadastro fetched, out;
        fetched.SituacaoCadastro = QString::fromUtf8(c.cSit);
        fetched.CEP = QString::fromUtf8(c.cep);
        EXPECT_EQ(DecideSingle(fetched, out), c.result) << c.cSit;
        EXPECT_EQ(out.CEP, QString::fromUtf8(c.cepOut));
    }
}

TEST(RegistryAnswer, SeveralRegistrationsWalk)
{
    const QString ender2 = QStringLiteral("<ender><xLgr>AV 2</xLgr><nro>2</nro><xBairro>B2</xBairro>"
                                          "<xMun>ANAPOLIS</xMun><CEP>75000000</CEP></ender>");
    const QString ender3 = QStringLiteral("<ender><xLgr>AV 3</xLgr><xMun>RIO VERDE</xMun>"
                                          "<CEP>74000000</CEP></ender>");
    struct Case {
        const char *name;
        QString blocks;
        QString registeredIe;
        int result;
        const char *ie;       // the block the record was left on
        const char *cep;
    };
    // The walk stops at the first block that is active or has the registered IE, whichever comes
    // first. In the second case 111 is passed over, 222 matches and ends the walk with 1, and the
    // active 333 is not reached. In the third, the last block has no address, so the CEP is still
    // that of the block before it.
    const Case cases[] = {
        {"first inactive other IE, second active",
         infCad("0", "111") + infCad("1", "222", ender2), QStringLiteral("999"), 0, "222", "75000-000"},
        {"registered IE matches an inactive block first",
         infCad("0", "111") + infCad("0", "222", ender2) + infCad("1", "333", ender3),
         QStringLiteral("222"), 1, "222", "75000-000"},
        {"all inactive, none matching: the last block",
         infCad("0", "111", ender3) + infCad("0", "222") , QStringLiteral("999"), 1, "222", "74000-000"},
        {"active first block wins", infCad("1", "111", ender3) + infCad("0", "222"),
         QString(), 0, "111", "74000-000"},
        {"no block at all", QString(), QStringLiteral("111"), -1, "", ""},
    };
    for (const Case &c : cases) {
        TXMLCadastro out;
        // The record is both input and output: DecideSeveral reads the blocks from XML and leaves
        // the fields of the block it stopped on in the same object.
        out.XML = answer(QStringLiteral("112"), c.blocks);
        EXPECT_EQ(DecideSeveral(out, c.registeredIe), c.result) << c.name;
        EXPECT_EQ(out.IE, QString::fromUtf8(c.ie)) << c.name;
        EXPECT_EQ(out.CEP, QString::fromUtf8(c.cep)) << c.name;
    }
}

TEST(RegistryCheck, ReportLinesAreSeventyThreeCharacters)
{
    EXPECT_EQ(ReportRule().size(), 73);
    EXPECT_EQ(ReportHeading().size(), 73);
    // Both codes are right-aligned to eight characters, while the name is passed in already padded
    // to 22. With the three bars and the hyphen that makes 42, which leaves 31 for each line end.
    const QString start = ReportLineStart(QStringLiteral("1234"), QStringLiteral("77"),
                                          QStringLiteral("ACOUGUE BOM           "));
    EXPECT_EQ(start, QStringLiteral("|    1234|      77-ACOUGUE BOM           |"));
    // The 5 has no row in the outcome table further down, so the line end for an unlisted outcome
    // is measured too.
    for (int outcome : {0, 1, -1, 2, 9, 5}) {
        const OutcomeAction a = ActionFor(outcome);
        EXPECT_EQ((start + a.lineEnd).size(), 73) << outcome;
    }
    // Converting from UTF-8 first matters for the width: the letter à in NÃO takes two bytes but
    // counts as one character.
    EXPECT_EQ((start + QString::fromUtf8(LineEndBlockedNotConsulted)).size(), 73);
}

TEST(RegistryCheck, OutcomesOfTheLookup)
{
    // The flag separates two meanings of -1: with false it becomes ResultNotConsulted, with true
    // it stays -1 and is reported as ISENTO. The results 0 and 1 pass through.
    EXPECT_EQ(CheckOutcomeOf(-1, false), ResultNotConsulted);
    EXPECT_EQ(CheckOutcomeOf(-1, true), -1);
    EXPECT_EQ(CheckOutcomeOf(0, true), 0);
    EXPECT_EQ(CheckOutcomeOf(1, true), 1);

    struct Case { int outcome; char situation; bool block; bool blocked; bool notConsulted; const char *history; };
    // Of these outcomes, 1 alone writes a block and marks the customer as blocked. Outcome 9
    // stands apart with its own situation letter and history text, so a failed lookup is not
    // recorded as an automatic consultation.
    const Case cases[] = {
        {0, 'H', false, false, false, "Consulta Automática Sefaz"},
        {1, 'B', true, true, false, "Consulta Automática Sefaz"},
        {-1, 'H', false, false, false, "Consulta Automática Sefaz"},
        {2, 'H', false, false, false, "Consulta Automática Sefaz"},
        {9, 'N', false, false, true, HistoryNotConsulted},
    };
    for (const Case &c : cases) {
        const OutcomeAction a = ActionFor(c.outcome);
        EXPECT_EQ(a.situation, QLatin1Char(c.situation)) << c.outcome;
        EXPECT_EQ(a.writeBlock, c.block) << c.outcome;
        EXPECT_EQ(a.blocked, c.blocked) << c.outcome;
        EXPECT_EQ(a.notConsulted, c.notConsulted) << c.outcome;
        EXPECT_EQ(a.history, QString::fromUtf8(c.history)) << c.outcome;
    }
    EXPECT_EQ(ActionFor(9).lineEnd, QStringLiteral(" NAO CONSULTADO  |     NÃO    |"));
    EXPECT_EQ(ActionFor(9).colour, ReportBlack());
    EXPECT_EQ(ActionFor(1).colour, ReportRed());
    EXPECT_EQ(ActionFor(-1).lineEnd, QStringLiteral(" ISENTO          |     NÃO    |"));
}

TEST(RegistryCheck, OccurrenceFile)
{
    // The name is the CNPJ followed by day, month and year without separators, here 07032026, so a
    // second file for the same CNPJ on the same day would have the same name.
    EXPECT_EQ(OccurrenceFileName(QStringLiteral("11444777000161"), QDate(2026, 3, 7)),
              QStringLiteral("1144477700016107032026.xml"));
    // Bare line feeds and existing CR LF pairs both end up as one CR LF, and the last line gets
    // one as well.
    EXPECT_EQ(OccurrenceFileText(QStringLiteral("<a>\n<b/>\r\n</a>")),
              QStringLiteral("<a>\r\n<b/>\r\n</a>\r\n"));
    // A lone carriage return at the end is absorbed into the final line ending and not doubled.
    EXPECT_EQ(OccurrenceFileText(QStringLiteral("<a/>\r")), QStringLiteral("<a/>\r\n"));
}
