// The parameter row's save rules one at a time: (configuration of the row) -> the refusal of that
// rule alone; and the order of the list, the job rules in their two places.
#include "params_fixture.h"

#include <C_RegrasGravacao.h>

#include <optional>

namespace {

// One row of the table: ajusta changes a parameter row that is otherwise filled in, then the rule
// named in regra is run alone and its outcome compared with tipo and mensagem.
struct CasoRegra {
    const char *nome;
    const char *regra;
    std::function<void(TFDQuery *)> ajusta;
    std::optional<TTipoRecusa> tipo;   // nullopt: the rule passes
    const char *mensagem;
};

void Poe(TFDQuery *m, const char *campo, const QVariant &v)
{
    m->FieldByName(QString::fromLatin1(campo))->SetValue(v);
}

// Each case sets only the fields its rule needs, on top of the values LinhaNova.SetUp writes. To
// add a case, use a rule name that is in the list and a nome of letters and digits only, because
// nome becomes part of the test's name.
const CasoRegra casos[] = {
    {"LoadListDaysPass", "DiasDaDataDoRomaneio",
     [](TFDQuery *m) {
         Poe(m, "LIMITA_DATA_ROMANEIO", 1);
         Poe(m, "DIAS_DATA_ROMANEIO", 3);
     },
     std::nullopt, ""},
    {"LoadListDaysMustBePositive", "DiasDaDataDoRomaneio",
     [](TFDQuery *m) {
         // The limit has to be switched on for the day count to matter; 0 is the highest count
         // that is refused, while the case before passes with 3.
         Poe(m, "LIMITA_DATA_ROMANEIO", 1);
         Poe(m, "DIAS_DATA_ROMANEIO", 0);
     },
     TTipoRecusa::Erro, "Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0"},
    {"OutgoingRuralSeriesOutOfRange", "SeriesNfeDoProdutorRural",
     [](TFDQuery *m) { Poe(m, "SERIE_NFE_SAI_PRODUTOR_RURAL", QStringLiteral("970")); }, TTipoRecusa::Erro,
     "Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"},
    {"CancellationInstructionRequired", "BaixaEInstrucaoDoCancelamentoDeNota",
     [](TFDQuery *m) { Poe(m, "CODIGO_INSTRUCAO_CANCELAMENTO", QVariant()); }, TTipoRecusa::Erro,
     "É necessário informar a \"Instrução\", aba Faturamento / Cancelamento Nota. Verifique!"},
    {"OrderHoursNeedAStart", "HorarioDeDigitacaoDePedidos",
     [](TFDQuery *m) { Poe(m, "ATIVA_HORARIO_PEDIDOS", 1); }, TTipoRecusa::Erro,
     "Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi configurado, por favor "
     "verifique!"},
    {"FlexAccountNeedsAStartDate", "ContaCorrenteFlex", [](TFDQuery *m) { Poe(m, "CONTA_CORRENTE_FLEX_UTILIZA", 1); },
     TTipoRecusa::Aviso, "Atenção! É necessário informar a Data Início da Conta Corrente Flex. Por favor verifique"},
    {"DefaultRoutineMustBeARoutineName", "RotinaDeBloqueioPorInadimplencia",
     [](TFDQuery *m) {
         Poe(m, "PROCESSA_BLOQUEIO_AUTOMATICO", 1);
         // The semicolon and the spaces do not fit the ESQUEMA.PACOTE.ROTINA form, so the text is
         // refused as a routine name, with a warning and not an error.
         Poe(m, "ROTINA_BLOQUEIO_INADIMPLENCIA", QStringLiteral("x; drop table y"));
     },
     TTipoRecusa::Aviso,
     "A rotina de bloqueio por inadimplência deve ser o nome de uma rotina do banco de dados (ESQUEMA.PACOTE.ROTINA)."},
};

// Gives each test a list form whose query holds one new, unposted row. The rules read the field
// values straight from that row, so nothing has to be saved for them to run.
class LinhaNova : public ParamsTest {
protected:
    void SetUp() override
    {
        ParamsTest::SetUp();
        lista = TComponent::Create<TF_ParametrosVenda>(&ui->app());
        // The global points to the same form for the length of the test; TearDown clears it after
        // the Free so that it is not left pointing to a deleted form.
        F_ParametrosVenda = lista;
        TFDQuery *m = lista->MainTable;
        m->Open();
        // The query stays in insert state from here on, which is what lets the tests write fields
        // through Poe without an Edit call.
        m->Insert();
        m->FieldByName("CODIGO_EMPRESA")->SetAsInteger(1);
        m->FieldByName("CODIGO_BAIXA_CANCELAMENTO_NOTA")->SetAsInteger(1);
        // The write-off and the instruction are filled in beforehand; the case
        // CancellationInstructionRequired sets the instruction back to null to get its refusal.
        m->FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO")->SetAsInteger(1);
        // 920 is the lowest series of the allowed range 920 to 969, so both series start out
        // valid; the refused case moves the outgoing one to 970, just past the end.
        m->FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL")->SetAsString("920");
        m->FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL")->SetAsString("920");
    }
    void TearDown() override
    {
        // The unposted row is dropped first, then the form is freed, and the base TearDown comes
        // last because the form was created under the application of its ui environment.
        lista->MainTable->Cancel();
        lista->Free();
        F_ParametrosVenda = nullptr;
        ParamsTest::TearDown();
    }
    TF_ParametrosVenda *lista = nullptr;
};

class RegraParametro : public LinhaNova, public ::testing::WithParamInterface<CasoRegra> {};

}   // namespace

TEST_P(RegraParametro, RefusesAloneWithItsKindAndText)
{
    const CasoRegra &c = GetParam();
    c.ajusta(lista->MainTable);
    // Only the named rule runs, so a refusal from another rule cannot hide the one under test.
    const TResultadoRegra r = VerificaRegra(lista->RegrasGravacao(), QString::fromLatin1(c.regra));
    // This has to be an ASSERT: the lines below dereference both optionals, which is valid only
    // when both hold a value. When both are empty the rule passed as expected and the test ends
    // there.
    ASSERT_EQ(r.has_value(), c.tipo.has_value()) << (r ? r->Mensagem.toStdString() : std::string("passed"));
    if (!r)
        return;
    EXPECT_EQ(r->Tipo, *c.tipo);
    EXPECT_EQ(r->Mensagem.toStdString(), c.mensagem);
    EXPECT_EQ(ui->messages.Count(), 0) << "a single rule is checked, not shown";
}

INSTANTIATE_TEST_SUITE_P(Rules, RegraParametro, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<CasoRegra> &i) { return std::string(i.param.nome); });

// "Today" is the module's clock's, which a test sets.
TEST_F(LinhaNova, BillingDateControlRefusesAStartAfterToday)
{
    // The clock stands at 23:30 on 10 March, so the comparison is by date: a start on 10 March
    // passes, and one at midnight on 11 March is refused although it is only 30 minutes away.
    ui::testing::FakeClock relogio(QDateTime(QDate(2020, 3, 10), QTime(23, 30)));
    TFDQuery *m = lista->MainTable;
    Poe(m, "ATIVAR_CONTROLE_DT_FATURAMENTO", 1);
    const struct {
        QVariant inicio;
        const char *mensagem;   // "" passes
    } casos[] = {
        {QDateTime(QDate(2020, 3, 10), QTime(0, 0)), ""},
        {QDateTime(QDate(2020, 3, 11), QTime(0, 0)),
         "A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data atual!"},
        {QVariant(), "Precisa ser informado data \"Validar Notas A Partir de\" no botão Ativar Controle Data Faturamento, Verifique!"},
    };
    for (const auto &c : casos) {
        // The same row serves all three cases; only the start date changes between them, and the
        // null one gets the message asking for a date.
        Poe(m, "DATA_INICIO_CONTROLE_FAT", c.inicio);
        const TResultadoRegra r = VerificaRegra(lista->RegrasGravacao(), QStringLiteral("ControleDeDataDeFaturamento"));
        EXPECT_EQ(r ? r->Mensagem.toStdString() : std::string(), c.mensagem) << c.inicio.toString().toStdString();
    }
}

TEST_F(LinhaNova, RuleListKeepsItsOrderWithTheJobRulesInTheirPlaces)
{
    const QStringList nomes = NomesRegras(lista->RegrasGravacao());
    QStringList unicos = nomes;
    // removeDuplicates returns how many entries it took out, so 0 means the names are unique.
    // VerificaRegra picks a rule by its name, which a repeated name would make ambiguous.
    EXPECT_EQ(unicos.removeDuplicates(), 0);
    // These are landmarks, not the whole list: other rules may stand between them, but their
    // relative order must hold.
    const QStringList marcos{"DiasDaDataDoRomaneio", "TrechoDoConsumidorFinal", "EntidadesAtivas",
                             "JobLembreteDeVencimento", "JobCancelamentoDePedidos", "IntegracaoSafeTrace",
                             "JobPontualidade", "RotinaDeBloqueioPorInadimplencia", "JobMaiorExposicao",
                             "EspecieDeCobrancaPadrao", "IntegracaoMultiCte"};
    // Starting at -1 lets the first landmark be at index 0. A landmark that is missing also gives
    // -1, which is never greater than the previous index, so it fails the same check.
    int anterior = -1;
    for (const QString &m : marcos) {
        const int i = nomes.indexOf(m);
        EXPECT_GT(i, anterior) << m.toStdString();
        anterior = i;
    }
    EXPECT_EQ(nomes.last(), "IntegracaoMultiCte");
}
