// Hostile answers of the registry relay made from seeds: random bytes and tag soup of the answer's
// own tags, entities and digit runs. Every answer is read without a crash, decided the way the
// callers know (-1 not consulted, 0 active, 1 not active), never cached without its block, and
// read in time linear in its size.
#include "registry_answer.h"

#include "support/hostile_input.h"

#include <gtest/gtest.h>

using namespace registry;

namespace {

const QStringList Pecas = {
    "<retConsCad>", "<infCons>", "<cStat>", "</cStat>", "111", "112", "<infCad>", "</infCad>",
    "<cSit>", "1", "0", "</cSit>", "<IE>", "</IE>", "<CEP>", "</CEP>", "<xMun>", "-", "</xMun>",
    "<cMun>", "</cMun>", "<xNome>", "</xNome>", "<ender>", "</ender>", "<xLgr>", "</xLgr>",
    "&amp;", "&#x", "&#", ";", "&", "&Atilde;", "&#0;", "&#xD800;", "&#99999999999;", "<", ">",
    "</", "EXCEPTION", "EspdManNFeException", "exception", "|", " ", "\n", "<cSit>1</cSit>",
    "<cStat>111</cStat>", "<infCad><IE>1</IE><cSit>1</cSit><CEP>74-000</CEP></infCad>"};

// Everything a lookup does with an answer, as the relay client and the load-list check do it.
int LeResposta(const QString &xml, const QString &ie)
{
    const ParsedAnswer p = ParseAnswer(xml);
    TXMLCadastro um;
    const int unico = DecideSingle(p.record, um);
    TXMLCadastro varios = p.record;
    const int multiplos = DecideSeveral(varios, ie);
    IsCacheable(xml);
    if (IsServerException(xml))
        CleanServerException(xml);
    DecodeEntities(xml);
    return HasRegistrations(p.record.SituacaoRetorno) && p.record.SituacaoRetorno == QLatin1String("111") ? unico
                                                                                                         : multiplos;
}

TEST(RegistryHostileAnswers, AnyAnswerIsReadAndDecidedAsTheCallersExpect)
{
    int lidos[3] = {0, 0, 0};   // answers decided -1, 0 and 1: the inputs reach every outcome
    for (unsigned seed = 1; seed <= 500; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        erptest::Hostil h(seed);
        const QString xml = h.Chance(15) ? h.Latin1(h.Int(0, 4000)) : h.Mix(Pecas, h.Int(0, 400));
        const QString ie = h.Digits(9);
        const ParsedAnswer p = ParseAnswer(xml);
        const bool semBloco = InfCadBlocks(xml).isEmpty();

        TXMLCadastro um;
        const int unico = DecideSingle(p.record, um);
        EXPECT_TRUE(unico >= -1 && unico <= 1);
        EXPECT_EQ(unico == -1, semBloco && !xml.isEmpty()) << "not consulted exactly when no block was read";
        TXMLCadastro varios = p.record;
        const int multiplos = DecideSeveral(varios, ie);
        EXPECT_TRUE(multiplos >= -1 && multiplos <= 1);
        EXPECT_EQ(multiplos == -1, semBloco);
        ++lidos[multiplos + 1];

        if (IsCacheable(xml)) {
            EXPECT_LE(xml.size(), MaxCachedAnswer);
            EXPECT_FALSE(GetValueTag("cStat", xml).isEmpty());
            EXPECT_FALSE(HasRegistrations(GetValueTag("cStat", xml)) && semBloco);
        }
        const QString limpo = CleanServerException(xml);
        EXPECT_FALSE(limpo.contains('|') || limpo.contains(';'));
        EXPECT_LE(DecodeEntities(xml).size(), xml.size());
        EXPECT_EQ(SomenteNumeros(p.record.CEP), p.record.CEP);
    }
    for (int n : lidos)
        EXPECT_GT(n, 10);
}

TEST(RegistryHostileAnswers, ReadingTimeGrowsLinearlyWithTheAnswer)
{
    // Shapes that make a careless reader search the rest of the text again and again: runs of
    // "&" and of "&#" digits, openings without their closing tag, many tiny blocks.
    const std::vector<std::pair<const char *, QString>> formas = {
        {"ampersands", QStringLiteral("&")},
        {"numeric entities", QStringLiteral("&#1234567")},
        {"open blocks", QStringLiteral("<infCad><cStat>")},
        {"tiny blocks", QStringLiteral("<infCad><cSit>0</cSit><IE>9</IE></infCad>")},
        {"tags", QStringLiteral("<cStat><xMun><cMun></cSit>")},
    };
    for (const auto &[nome, forma] : formas) {
        SCOPED_TRACE(nome);
        const auto resposta = [&forma](int chars) {
            QString xml = QStringLiteral("<retConsCad><cStat>112</cStat>");
            while (xml.size() < chars)
                xml += forma;
            return xml;
        };
        const QString pequena = resposta(128 * 1024), grande = resposta(1024 * 1024);
        const double tPequena = erptest::MelhorTempo([&] { LeResposta(pequena, "1"); });
        const double tGrande = erptest::MelhorTempo([&] { LeResposta(grande, "1"); });
        // Eight times the text: a linear reader takes about eight times as long, a quadratic
        // one sixty-four times; the margin absorbs a loaded machine.
        EXPECT_LT(tGrande, 24 * tPequena + 0.05) << tPequena << " s for 128 KB, " << tGrande << " s for 1 MB";
    }
}

}  // namespace
