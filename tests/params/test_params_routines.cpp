// The module's conversions and its own database routines.
#include "params_fixture.h"

#include <U_Conversoes.h>
#include <U_MIRVO7.h>

namespace {

// The result is hours / 24 plus minutes / 1440, so "06:00" gives 6 / 24 = 0.25. Neither part is
// range-checked: "25:90" gives 25 / 24 + 90 / 1440, more than a whole day. Text that does not fit
// the pattern gives 0, and that includes "6:00" with its one-digit hour, so a result of 0 does not
// prove the text was midnight.
TEST(Conversoes, HoraParaFracaoDia)
{
    struct Caso {
        QString texto;
        double esperado;
    };
    for (const Caso &c : std::vector<Caso>{{"06:00", 0.25},
                                            {"23:59", 23.0 / 24 + 59.0 / 1440},
                                            {"00:00", 0},
                                            {"25:90", 25.0 / 24 + 90.0 / 1440},
                                            {"", 0},
                                            {"ab:cd", 0},
                                            {"6:00", 0}})
        EXPECT_DOUBLE_EQ(HoraParaFracaoDia(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Conversoes, TextoParaNumeroFollowsTheDecimalSeparator)
{
    // The separator outlives the call that sets it, so the test ends by resetting it; otherwise
    // later conversions would depend on the order of the tests.
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_DOUBLE_EQ(TextoParaNumero("1.234,5", -1), 1234.5);
    EXPECT_DOUBLE_EQ(TextoParaNumero("12", -1), 12);
    // The second argument comes back for empty or unreadable text, which lets a caller tell "no
    // number" from a real 0.
    EXPECT_DOUBLE_EQ(TextoParaNumero("", -1), -1);
    EXPECT_DOUBLE_EQ(TextoParaNumero("abc", 7), 7);
    EXPECT_DOUBLE_EQ(VariantParaNumero(QVariant(2.5)), 2.5) << "a number's text uses the separator";
    SetDecimalSeparator(QLatin1Char('.'));
    // With the point as separator, a comma is still read as the decimal mark: 1234.5, not 12345.
    EXPECT_DOUBLE_EQ(TextoParaNumero("1234,5", -1), 1234.5);
    EXPECT_DOUBLE_EQ(TextoParaNumero("12", -1), 12);
    EXPECT_DOUBLE_EQ(VariantParaNumero(QVariant()), 0);
    EXPECT_DOUBLE_EQ(VariantParaNumero(QVariant(QStringLiteral("x"))), 0);
    ResetFormatSettings();
}

TEST(Rotinas, NomeEstacaoTrabalho)
{
    // A terminal name is kept only if it has at least 4 characters after trimming and is not one
    // of the refused texts; otherwise the machine name is used. Either way the result is in
    // capitals.
    EXPECT_EQ(EscolheNomeEstacao("abc", "maquina-01"), "MAQUINA-01") << "shorter than 4";
    EXPECT_EQ(EscolheNomeEstacao(" ab ", "maq"), "MAQ") << "shorter than 4 once trimmed";
    EXPECT_EQ(EscolheNomeEstacao("Console", "maq"), "MAQ");
    EXPECT_EQ(EscolheNomeEstacao(" MS Sans Serif ", "maq"), "MAQ");
    EXPECT_EQ(EscolheNomeEstacao("term?nal", "maq"), "MAQ");
    EXPECT_EQ(EscolheNomeEstacao(QString::fromUtf8("termÿ01"), "maq"), "MAQ");
    EXPECT_EQ(EscolheNomeEstacao("", "maq"), "MAQ");
    EXPECT_EQ(EscolheNomeEstacao("caixa07", "maq"), "CAIXA07");
    // The result is cut to 15 characters, leaving one place of the 16 for the terminator.
    EXPECT_EQ(EscolheNomeEstacao("x", "nome-de-computador-longo"), "NOME-DE-COMPUTA") << "16-char buffer";
}

TEST(Rotinas, SubstituiTodosNeverSearchesReplacedText)
{
    // Each "a" is replaced once, giving four letters; searching the inserted text again would keep
    // finding new matches.
    EXPECT_EQ(SubstituiTodos("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(SubstituiTodos("0,25", ",", "."), "0.25");
}

class RotinasBanco : public ParamsTest {};

TEST_F(RotinasBanco, LayoutExpAtivoAndTheSharedRoutinesRunOnTheModulesLogon)
{
    exec("insert into mirvo_ven.layout_exp (id_layout_exp, descricao, ativo) values (1, 'A', 1), (2, 'B', 0)");
    EXPECT_EQ(LayoutExpAtivo(1), 1);
    EXPECT_EQ(LayoutExpAtivo(2), 0);
    // A layout that does not exist answers 0, the same as an inactive one.
    EXPECT_EQ(LayoutExpAtivo(99), 0);
    EXPECT_EQ(BuscaValorCampo("MIRVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 2).toString(),
              "FRIGORIFICO BOM CORTE LTDA - FILIAL NORTE");
    // The extra condition is added to the key match: company 2 exists but is not above 5, so the
    // answer is null.
    EXPECT_TRUE(BuscaValorCampo("MIRVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 2,
                                "CODIGO_EMPRESA > 5").isNull());
    EXPECT_THROW(ProximoSequencial(" MIRVO.NAO_EXISTE "), Exception);
    try {
        // The call is repeated to read the message, which quotes the name without its outer
        // spaces. Only the EXPECT_THROW before it proves that something is thrown, since this
        // block passes quietly if nothing is.
        ProximoSequencial(" MIRVO.NAO_EXISTE ");
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message, "Sequence MIRVO.NAO_EXISTE não existe!");
    }
}

}   // namespace
