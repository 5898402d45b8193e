// The header's save rules one at a time: (configuration, input) -> the refusal of that rule
// alone, on an otherwise valid new order; and the order in which the list runs them.
#include "pedido_fixture.h"

#include <C_RegrasGravacao.h>

using Controle = TEditorCabecalhoPedido::Controle;

namespace {

// One row of the table below. The test runs sql first, fills a valid order, then calls ajusta, and
// compares the outcome of the one rule named in regra with tipo, mensagem and titulo.
struct CasoRegra {
    // Becomes the last part of the gtest name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *nome;
    const char *regra;
    const char *sql;                                  // configuration of the case
    // Changes the valid order or the editor for this case. With nullptr the std::function is empty
    // and tests false, so the step is skipped.
    std::function<void(PedidoTest &, TEditorTeste &)> ajusta;
    std::optional<TTipoRecusa> tipo;                  // nullopt: the rule passes
    // Compared byte for byte, so a trailing space or a line break in a message counts. It is not
    // read when tipo is nullopt.
    const char *mensagem;
    const char *titulo;                               // "" = the dialog's standard caption
};

// The public using declaration opens poe to the free function Poe, which the table's lambdas need
// because they are not members of the fixture.
class HeaderRule : public PedidoTest, public ::testing::WithParamInterface<CasoRegra> {
public:
    using PedidoTest::poe;
};

void Poe(PedidoTest &t, const char *campo, const QVariant &v)
{
    // The cast holds because ajusta is called in one place, the TEST_P body, with *this being a
    // HeaderRule. Passing another PedidoTest would be undefined behaviour.
    static_cast<HeaderRule &>(t).poe(campo, v);
}

// Some cases work in pairs: the two blocked-customer rows run the same insert and differ just in
// the charge type CT, so the pass comes from that value and not from a missing block.
const CasoRegra casos[] = {
    {"ActiveCategoryPasses", "CategoriaAtiva", "", nullptr, std::nullopt, "", ""},
    {"InactiveCategoryOnlyFocuses", "CategoriaAtiva",
     "update mirvo_ven.categoria_pedido set ativa = 'N' where sequencial_categoria_pedido = 1", nullptr,
     TTipoRecusa::Silenciosa, "", ""},
    {"BlockedCustomer", "ClienteBloqueadoNoCadastro",
     "insert into mirvo_fin.historico_bloqueio_cliente values (1, 100, now(), 'X', 'B', 'ADMIN', 1)", nullptr,
     TTipoRecusa::Erro, "Não é possível realizar esta operação com um Cliente Bloqueado!", ""},
    {"BlockedCustomerPayingByCard", "ClienteBloqueadoNoCadastro",
     "insert into mirvo_fin.historico_bloqueio_cliente values (1, 100, now(), 'X', 'B', 'ADMIN', 1)",
     [](PedidoTest &t, TEditorTeste &) { Poe(t, "TIPO_ESPECIE_COBRANCA", QStringLiteral("CT")); },
     std::nullopt, "", ""},
    {"EntityWithoutCep", "EnderecoDaEntidadeDoCliente", "update mirvo_ven.entidade set cep = null where id_entidade = 10",
     nullptr, TTipoRecusa::Aviso, "Verifique o cadastro de entidade!\nCEP da entidade do cliente não informado!", ""},
    {"TeamRequired", "EquipeDeVendaDoUsuario", "update mirvo_ven.parametros set filtro_digitacao_pedido = 'E'", nullptr,
     TTipoRecusa::Informacao, "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.", ""},
    {"SameDayOrderAsks", "PedidoDoClienteNoMesmoDia",
     "update mirvo_ven.parametros set validar_duplicidade_pedido = 1;"
     " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
     "   data_entrega, data_emissao) values (1, 1, 1, 100, 'A', '2030-05-06', '2030-05-01')",
     [](PedidoTest &t, TEditorTeste &) { Poe(t, "DATA_ENTREGA", QDateTime(QDate(2030, 5, 6), QTime(0, 0))); },
     TTipoRecusa::Pergunta,
     "Esse cliente já possui pedido para a entrega no dia 06/05/2030. Este pedido foi digitado em 01/05/2030! "
     "Deseja continuar?",
     ""},
    {"PerOrderLimitHasItsOwnCaption", "LimitePorPedidoDoCliente", "",
     [](PedidoTest &, TEditorTeste &e) { e.limitePedido = true; }, TTipoRecusa::Aviso,
     "Valor do Pedido Ultrapassou o limite por pedido do Cliente !", ".:: Advertência ::."},
    {"FreightChargedWithModalityOne", "FreteCobradoSoComModalidadeZeroOuTres", "",
     [](PedidoTest &t, TEditorTeste &) {
         // Modality 1 is neither zero nor three, and freight is charged on the next line; the
         // refusal needs both values together.
         Poe(t, "CODIGO_MODALIDADE_FRETE", 1);
         Poe(t, "COBRAR_FRETE_VENDA", 1);
     },
     TTipoRecusa::Erro, "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ", ""},
    // The region's agents are listed by the representative's own code, which need not be his
    // entity's code.
    {"AgentOfTheRegionByHisOwnCode", "AgenteERegiaoDoUsuario",
     "update mirvo_ven.parametros set filtro_digitacao_pedido = 'R';"
     " update mirvo_ven.entidade set codigo_entidade = 20 where id_entidade = 20",
     [](PedidoTest &t, TEditorTeste &) {
         Poe(t, "SEQUENCIAL_REGIAO_VENDA", 7);
         Poe(t, "CODIGO_ENTIDADE_REPRESENTANTE", 20);
     },
     std::nullopt, "", ""},
    {"AgentOutsideTheRegion", "AgenteERegiaoDoUsuario",
     "update mirvo_ven.parametros set filtro_digitacao_pedido = 'R';"
     " update mirvo_ven.entidade set codigo_entidade = 20 where id_entidade = 20;"
     " insert into mirvo_fin.regiao_representante values (20, 7);"
     " delete from mirvo_fin.regiao_representante where codigo_representante = 200",
     [](PedidoTest &t, TEditorTeste &) {
         // The sql adds the region row (20, 7) and removes the rows of representative 200. A check
         // keyed on the entity's code 20 would find that added row and pass, so the refusal shows
         // which code is used.
         Poe(t, "SEQUENCIAL_REGIAO_VENDA", 7);
         Poe(t, "CODIGO_ENTIDADE_REPRESENTANTE", 20);
     },
     TTipoRecusa::Informacao, "Este agente não é permitido para a região do cliente!", ""},
    {"ReturnNoteRequired", "NotaDeDevolucaoDaCategoria", "",
     [](PedidoTest &, TEditorTeste &e) { e.notaDevolucao = true; }, TTipoRecusa::Erro,
     "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!", ""},
};

}   // namespace

// Order matters here: configuration, parameters, editor, valid order, and the case's change last,
// so that the change overrides what novoPedidoValido filled in.
TEST_P(HeaderRule, RefusesAloneWithItsKindAndText)
{
    const CasoRegra &c = GetParam();
    // An empty sql starts with the terminating zero, so nothing is executed. Running it before
    // AbreParametros puts the case's settings in the database before the parameters are opened.
    if (*c.sql)
        exec(c.sql);
    lista->AbreParametros();
    TEditorTeste *e = editorAberto();
    novoPedidoValido();
    if (c.ajusta)
        c.ajusta(*this, *e);
    const TResultadoRegra r = VerificaRegra(lista->RegrasGravacao(), QString::fromLatin1(c.regra));
    // An ASSERT, because a mismatch must end the test: past the return below, both r and c.tipo
    // are known to hold a value and can be dereferenced.
    ASSERT_EQ(r.has_value(), c.tipo.has_value()) << (r ? r->Mensagem.toStdString() : std::string("passed"));
    if (!r)
        return;
    EXPECT_EQ(r->Tipo, *c.tipo);
    EXPECT_EQ(r->Mensagem.toStdString(), c.mensagem);
    EXPECT_EQ(r->Titulo.toStdString(), c.titulo);
}

// The generator replaces gtest's numeric suffixes with nome, so a failure names its case, for
// instance BlockedCustomer.
INSTANTIATE_TEST_SUITE_P(Rules, HeaderRule, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<CasoRegra> &i) { return std::string(i.param.nome); });

// A fixture without a parameter, so the list check runs once and not once for each row of casos.
class HeaderRuleList : public PedidoTest {};

// The order users meet the checks in; a new rule goes where it belongs in this list.
TEST_F(HeaderRuleList, RunsInTheOrderUsersMeetThem)
{
    lista->AbreParametros();
    editorAberto();
    novoPedidoValido();
    const QStringList nomes = NomesRegras(lista->RegrasGravacao());
    // removeDuplicates works in place and returns how many entries it dropped, so it gets a copy;
    // nomes must stay whole for the positions and the count below.
    QStringList unicos = nomes;
    EXPECT_EQ(unicos.removeDuplicates(), 0) << "names are unique";
    // Fifteen landmarks out of the full list. Rules that are not named here may move without
    // failing the order check.
    const QStringList marcos{"CategoriaAtiva", "GrupoIcmsDosItensNaCategoria", "RegiaoDeVendaDoCliente",
                             "ClienteBloqueadoNoCadastro", "TabelaDePrecoDoNumero", "CondicaoDePagamentoDoCodigo",
                             "EspecieDeCobrancaInformada", "EspecieDeCobrancaPermitida", "CategoriaDoAgenteOuDoCliente",
                             "AlmoxarifadoDoTerceiro",
                             "LimiteDeCreditoDoCliente", "SituacaoSefazDoCliente", "AcordoComercial",
                             "DistribuicaoRedeDesligada", "FreteCobradoSoComModalidadeZeroOuTres"};
    // Starting at -1 lets the first landmark stand at index 0.
    int anterior = -1;
    for (const QString &m : marcos) {
        // A missing name gives -1, which is not greater than any earlier position, so it fails.
        // The next landmark is then compared with -1, so one lost name does not make the following
        // ones fail too.
        const int i = nomes.indexOf(m);
        EXPECT_GT(i, anterior) << m.toStdString();
        anterior = i;
    }
    // The total catches a rule added or removed between landmarks, which the loop cannot see.
    // Update it together with the list.
    EXPECT_EQ(nomes.size(), 47);
}
