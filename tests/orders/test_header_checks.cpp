// The header's save checks, one refusal per case on an otherwise valid order (each case in a
// database of its own), and the columns the checks fill.
#include "pedido_fixture.h"

#include "fake_http_server.h"
#include "services_registry/relay_answers.h"

using namespace ui::testing;
using Controle = TEditorCabecalhoPedido::Controle;

namespace {

// One row of the table below. The test runs sql before the editor opens and ajusta after a valid
// order has been filled in, so ajusta may overwrite fields of the row as well as set flags of the
// editor. An empty mensagem turns the row into a case that must save without any dialog. With a
// message, mtCustom as tipo means that the dialog type is not compared.
struct Recusa {
    const char *nome;
    // May hold several statements separated by semicolons; an empty string is not sent at all.
    const char *sql;                                  // master data of the case
    std::function<void(PedidoTest &, TEditorTeste &)> ajusta;   // the row and the editor
    const char *mensagem;                             // the text shown ("" = the save passes)
    TMsgDlgType tipo;
};

void Poe(PedidoTest &t, const char *campo, const QVariant &v);

// The using-declaration gives poe public access here, so that the free function Poe, and through
// it the lambdas of the table, can set fields of the order from outside the class.
class HeaderChecks : public PedidoTest, public ::testing::WithParamInterface<Recusa> {
public:
    using PedidoTest::poe;
};

void Poe(PedidoTest &t, const char *campo, const QVariant &v)
{
    // The downcast is valid because the table's lambdas receive *this from the HeaderChecks test
    // body. Calling Poe with an object of another fixture, such as HeaderDerivations, would be
    // undefined behaviour.
    static_cast<HeaderChecks &>(t).poe(campo, v);
}

// Each row starts from the same valid order, so the outcome depends on its own SQL and adjustment.
// Messages are compared whole, including double spaces, leading or trailing blanks and line
// breaks. Rows that save mark the edge of a neighbouring refusal: with block rows 5 ('B') and 6
// ('D') on one date, row 6 decides and the customer is not blocked. A new row needs a name of its
// own, because the name becomes part of the test's name.
const Recusa casos[] = {
    {"ValidOrder", "", nullptr, "", mtCustom},
    {"InactiveCategory", "update mirvo_ven.categoria_pedido set ativa = 'N' where sequencial_categoria_pedido = 1",
     nullptr, "Atenção! Esta categoria está desativada!", mtCustom},
    {"EntityWithoutCep", "update mirvo_ven.entidade set cep = null where id_entidade = 10", nullptr,
     "Verifique o cadastro de entidade!\nCEP da entidade do cliente não informado!", mtWarning},
    {"CityWithoutIbgeCode", "update mirvo_fin.cidade set codigo_municipio_ibge = null", nullptr,
     "Verifique o cadastro de cidade!\nCódigo do município no IBGE não informado!\nCidade: 1 - SAO PAULO", mtWarning},
    {"CustomerCepWithoutCity",
     "insert into mirvo_fin.cep values ('99999999', null); update mirvo_fin.cliente set cep = '99999999'", nullptr,
     "Verifique o cadastro de CEP!\nCidade não informada para o CEP do cliente!\nCEP: 99999999", mtWarning},
    {"CustomerWithoutRegion", "update mirvo_fin.cliente set sequencial_regiao_venda = null", nullptr,
     " Este cliente não tem uma região de venda cadastrada.\n Cadastre uma região para o cliente ou informe uma "
     "região \n na tela de seleção de pedidos.",
     mtInformation},
    {"RegionNotTheUsers",
     "update mirvo_rh.funcionario set visualizar_pedidos = '0' where username = 'ADMIN';"
     " delete from mirvo_fin.regiao_usuario",
     nullptr, "Região de Venda não permitida para o usuário! ", mtError},
    {"ReservedNumberWithoutSeries", "",
     [](PedidoTest &t, TEditorTeste &e) {
         // The flag and the number are set together while the series field is left alone, which is
         // the combination the expected text complains about.
         e.numeroReservado = true;
         Poe(t, "NUMERO_RESERVADO_NOTA", 123);
     },
     "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
     mtWarning},
    {"TeamRequiredWhenFilteringByTeam", "update mirvo_ven.parametros set filtro_digitacao_pedido = 'E'", nullptr,
     "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.", mtInformation},
    {"BlockedCustomer",
     "insert into mirvo_fin.historico_bloqueio_cliente values (1, 100, now(), 'X', 'B', 'ADMIN', 1)", nullptr,
     "Não é possível realizar esta operação com um Cliente Bloqueado!", mtError},
    {"BlockedCustomerPaysByCard",
     "insert into mirvo_fin.historico_bloqueio_cliente values (1, 100, now(), 'X', 'B', 'ADMIN', 1)",
     [](PedidoTest &t, TEditorTeste &) {
         // The customer has the same block row that refuses the order in the case before this one.
         // Changing the charging kind to 41 with type "CT" is the whole difference, so this pair
         // pins down the exemption from the block.
         Poe(t, "ID_ESPECIE_COBRANCA", 41);
         Poe(t, "TIPO_ESPECIE_COBRANCA", QStringLiteral("CT"));
     },
     "", mtCustom},
    {"SameDateBlockRowsTheHigherIdDecides",
     "insert into mirvo_fin.historico_bloqueio_cliente values (5, 100, '2024-01-01', 'X', 'B', 'ADMIN', 1),"
     " (6, 100, '2024-01-01', 'Y', 'D', 'ADMIN', 1)",
     nullptr, "", mtCustom},
    {"BlockedRemittanceCustomer",
     "insert into mirvo_fin.historico_bloqueio_cliente values (1, 300, now(), 'X', 'B', 'ADMIN', 7)",
     [](PedidoTest &t, TEditorTeste &) { Poe(t, "CODIGO_CLIENTE_REMESSA", 300); },
     "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!",
     mtError},
    {"CustomerOfAnotherRepresentative", "delete from mirvo_fin.cliente_representante", nullptr,
     "Esse Cliente não é deste Representante!", mtError},
    {"BlockedTable",
     "insert into mirvo_ven.ocorrencia_tabela_preco values (50, '2024-01-01', 'L'), (50, '2024-02-01', 'B')",
     nullptr, "Não é possível realizar esta operação com uma Tabela Bloqueada!", mtError},
    {"TableNotTheRepresentatives", "",
     [](PedidoTest &, TEditorTeste &e) { e.tabelaPreco = true; },
     "Essa Tabela de Preço não pertence a este Representante!", mtWarning},
    {"ConditionNotAllowedForTheCustomer", "delete from mirvo_fin.condicao_situacao", nullptr,
     "Esta Condição de Pagamento não é autorizada para este Cliente!", mtError},
    {"ConditionNotInTheTable", "update mirvo_ven.tabela_preco set tipo_preco = 'CA'", nullptr,
     "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", mtWarning},
    {"KindNotTheRepresentatives", "delete from mirvo_fin.especie_cobranca_repres where id_especie_cobranca = 40",
     nullptr, "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
     mtError},
    {"KindLeftEmpty", "", [](PedidoTest &t, TEditorTeste &) { Poe(t, "ID_ESPECIE_COBRANCA", QVariant()); },
     "É necessário informar a Espécie Cobrança!", mtInformation},
    {"KindNotPermittedForTheCondition", "insert into mirvo_fin.especie_cobranca_condicao values (40, 999)", nullptr,
     "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!", mtError},
    {"KindNotTheCustomers", "",
     [](PedidoTest &, TEditorTeste &e) { e.especie_pagamento_cliente = 1; },
     "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!",
     mtError},
    {"KindNotAllowedInTheRegion", "insert into mirvo_fin.regiao_especie_cobranca values (7, 41)", nullptr,
     "Espécie de Cobrança não permitida para esta Região de Venda! ", mtError},
    {"RegionKindZeroTakesAnyKind", "insert into mirvo_fin.regiao_especie_cobranca values (7, 0)", nullptr, "",
     mtCustom},
    {"AgentNotOfTheRegion", "delete from mirvo_fin.regiao_representante", nullptr,
     "Este agente não é permitido para a região do cliente!", mtInformation},
    {"CategoryNotTheAgents", "delete from mirvo_ven.categoria_pedido_representante", nullptr,
     "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!", mtInformation},
    {"CategoryOfTheCustomerUnderRule1",
     "delete from mirvo_ven.categoria_pedido_representante;"
     " update mirvo_ven.parametros set filtro_categoria_pedido = 1",
     nullptr, "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
     mtInformation},
    {"Rule3BehavesAsRule2",
     "delete from mirvo_ven.categoria_pedido_representante;"
     " insert into mirvo_ven.categoria_pedido_cliente values (1, 100, 1);"
     " update mirvo_ven.parametros set filtro_categoria_pedido = 3",
     nullptr, "", mtCustom},
    {"CategoryClosedToTheCompany", "update mirvo_ven.categoria_pedido set permissao_empresa = 1", nullptr,
     "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!", mtInformation},
    {"ProcessingReturnWithoutWarehouse", "update mirvo_ven.categoria_pedido set retorno_benef_terceiro = 1", nullptr,
     "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 100 - CLIENTE UM LTDA",
     mtError},
    {"PerOrderLimit", "", [](PedidoTest &, TEditorTeste &e) { e.limitePedido = true; },
     "Valor do Pedido Ultrapassou o limite por pedido do Cliente !", mtWarning},
    {"PromotionalDiscountAboveTheMaximum", "",
     [](PedidoTest &t, TEditorTeste &e) {
         // A ceiling of 5 against a discount of 6 is refused. The ceiling is a member of the
         // editor and the discount a field of the row, so both have to be set.
         e.promocional_ate = 5;
         Poe(t, "DESCONTO_PROMOCIONAL", 6);
     },
     "O desconto promocional informado é maior que o desconto promocional máximo permitido.", mtError},
    {"FinancialDiscountAtTheMaximum", "",
     [](PedidoTest &t, TEditorTeste &e) {
         // The discount equals the ceiling and the save passes, so the limit is inclusive. The
         // value 2.5 has an exact binary form, which keeps rounding out of the comparison.
         e.financeiro_ate = 2.5;
         Poe(t, "DESCONTO_DUPLICATA", 2.5);
     },
     "", mtCustom},
    {"SectionNotTheCustomers", "insert into mirvo_ven.secao_comercial_cliente values (1, 100, null)",
     [](PedidoTest &t, TEditorTeste &) { Poe(t, "ID_SECAO_COMERCIAL", 2); },
     "Seção inválida para o cliente informado !", mtError},
    {"SuframaExpired",
     "update mirvo_ven.categoria_pedido set valida_suframa = 1;"
     " update mirvo_fin.cliente set suframa = '123', data_validade_suframa = '2020-03-04'",
     nullptr,
     "A data de validade SUFRAMA deste cliente venceu dia 04/03/2020!\nAtualize o cadastro do Cliente ou escolha "
     "outra Categoria de Pedido que não valide clientes suframa.",
     mtError},
    {"ReturnNoteRequired", "", [](PedidoTest &, TEditorTeste &e) { e.notaDevolucao = true; },
     "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!", mtError},
    {"DeliveryDateRequiredByTheLayout", "update mirvo_ven.parametros set layout_exportacao_dados = 5", nullptr,
     "É necessário informar a data de entrega!", mtInformation},
    {"InactiveCustomer", "update mirvo_ven.entidade set ativa = 'N' where id_entidade = 10", nullptr,
     "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError},
    {"InactiveAgent", "update mirvo_ven.entidade set ativa = 'N' where id_entidade = 20", nullptr,
     "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError},
    {"FreightChargedWithModality1", "",
     [](PedidoTest &t, TEditorTeste &) {
         // Freight is charged here and in the next case alike, so the modality alone decides: 1 is
         // refused, 3 is accepted. The message names zero and three as the permitted ones.
         Poe(t, "CODIGO_MODALIDADE_FRETE", 1);
         Poe(t, "COBRAR_FRETE_VENDA", 1);
     },
     "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ", mtError},
    {"FreightChargedWithModality3", "",
     [](PedidoTest &t, TEditorTeste &) {
         Poe(t, "CODIGO_MODALIDADE_FRETE", 3);
         Poe(t, "COBRAR_FRETE_VENDA", 1);
     },
     "", mtCustom},
};

// Runs one row of casos: prepare the data, open the editor, fill a valid order, spoil it, save.
// Afterwards it checks either a silent save with one stored order, or exactly one message, a row
// still being inserted and nothing stored.
TEST_P(HeaderChecks, RefusesWithItsMessageOrSaves)
{
    const Recusa &c = GetParam();
    if (*c.sql)
        exec(c.sql);
    // Opened after the row's SQL because several rows change mirvo_ven.parametros; opened earlier,
    // the parameters could still hold the values from before the change.
    lista->AbreParametros();
    TEditorTeste *e = editorAberto();
    // Has to come before ajusta, otherwise filling in the valid order could overwrite the values
    // the case puts in.
    novoPedidoValido();
    // Rows without an adjustment carry nullptr, which makes an empty std::function; calling that
    // would throw std::bad_function_call.
    if (c.ajusta)
        c.ajusta(*this, *e);
    const bool gravou = grava();
    // A row that must save also has to stay silent: a warning that lets the order through still
    // fails the case. The stored count is 1 because the case has its own database with no other
    // order in it.
    if (!*c.mensagem) {
        EXPECT_TRUE(gravou) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(ui->messages.Count(), 0);
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido"), "1");
        // Leaves before the expectations for a refusal, which contradict the ones just checked.
        return;
    }
    EXPECT_FALSE(gravou);
    // An assertion rather than an expectation, because the following lines read the last message
    // and need one to exist. The count of exactly one also shows that the save stops at the first
    // refusal instead of stacking up dialogs.
    ASSERT_EQ(ui->messages.Count(), 1) << ui->messages.Texts().join("|").toStdString();
    EXPECT_EQ(ui->messages.Last().Text.toStdString(), c.mensagem);
    // InactiveCategory is the row that has a message and mtCustom, so its text is checked but its
    // dialog type is not.
    if (c.tipo != mtCustom) {
        EXPECT_EQ(ui->messages.Last().Type, c.tipo);
    }
    // A refused save must not post or cancel the row: the user's input stays in the insert state
    // for correction, and the next line confirms that nothing reached the table.
    EXPECT_EQ(lista->MainTable->State(), dsInsert) << "the row stays in edit";
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido"), "0");
}

// The name generator replaces the default index with the row's nome, giving for example
// Steps/HeaderChecks.RefusesWithItsMessageOrSaves/ValidOrder. GoogleTest requires these names to
// be unique, non-empty and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Steps, HeaderChecks, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.nome); });

// Plain tests that need no table row. They call the fixture's poe directly instead of going
// through Poe.
class HeaderDerivations : public PedidoTest {};

TEST_F(HeaderDerivations, FreightTypeRegionKeysSectorAndAgreement)
{
    // Both rules fit customer 100. The first has no representative and gives 2 and 1; the second
    // names representative 200 and gives 3 and 0.5. With different numbers in each, the values
    // found in the order tell which rule was taken.
    exec(R"SQL(
      INSERT INTO mirvo_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, desconto_financeiro,
          desconto_financeiro_acrescido) VALUES (1, 100, 2, 1);
      INSERT INTO mirvo_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, codigo_representante,
          desconto_instrucao, desconto_instrucao_acrescido) VALUES (2, 100, 200, 3, 0.5);
    )SQL");
    editorAberto();
    // Modalities 0 and 3 give "C"; 1, 2 and 4 give "F". The last pair, 9, covers a modality
    // outside that run and gives "C".
    const std::pair<int, const char *> fretes[] = {{0, "C"}, {1, "F"}, {2, "F"}, {3, "C"}, {4, "F"}, {9, "C"}};
    for (const auto &[modalidade, tipo] : fretes) {
        // Every modality gets a new order, so no freight type can be left over from the previous
        // save. The expectations after the loop therefore look at the sixth order, the one with
        // modality 9.
        novoPedidoValido();
        poe("CODIGO_MODALIDADE_FRETE", modalidade);
        ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
        EXPECT_EQ(campo("TIPO_FRETE")->AsString().toStdString(), tipo) << "modality " << modalidade;
    }
    EXPECT_EQ(campo("SEQUENCIAL_REGIAO_VENDA")->AsInteger(), 7) << "taken from the customer";
    EXPECT_EQ(campo("SEQUENCIAL_SETOR_VENDA")->AsInteger(), 3);
    EXPECT_EQ(campo("SEQUENCIAL_TABELA_PRECO")->AsInteger(), 50);
    EXPECT_EQ(campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->AsInteger(), 30);
    EXPECT_EQ(campo("ID_EQUIPE_VENDA")->IsNull(), true);
    // Ordered by customer, then representative descending with empty values first: the rule
    // without representative comes first.
    EXPECT_EQ(campo("CONDICAO_DESCONTO_VALOR")->AsFloat(), 2);
    EXPECT_EQ(campo("CONDICAO_DESCONTO_ACRESCER")->AsFloat(), 1);
    // Reads the last order back from the database, to show that the derived values were stored and
    // not merely set in the dataset. In SQL a null operand makes the whole concatenation null, so
    // one column left empty is enough to fail the comparison. The leading "C" comes from modality
    // 9.
    const std::string seq = campo("SEQUENCIAL_PEDIDO")->AsString().toStdString();
    EXPECT_EQ(scalar("select tipo_frete || ' ' || sequencial_regiao_venda || ' ' || sequencial_tabela_preco"
                     " || ' ' || sequencial_condicao_pagamento || ' ' || condicao_desconto_valor"
                     " from mirvo_ven.pedido where sequencial_pedido = " + seq),
              "C 7 50 30 2");
}

// A lookup that fails must not hold up the order: the save passes, the order is marked "N", the
// editor shows a text about it and the enabling button becomes available. No customer occurrence
// is written, as there was no answer to record.
TEST_F(HeaderDerivations, RegistryLookupWithoutAnswerLeavesTheOrderNotConsulted)
{
    TEditorTeste *e = editorAberto();
    e->consultaSefaz = true;   // no relay settings for the company: no answer can be obtained
    novoPedidoValido();
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(campo("SITUACAO_SINTEGRA")->AsString(), "N");
    EXPECT_EQ(e->situacaoSefaz, "Não foi possível consultar...");
    EXPECT_TRUE(e->habilitado[Controle::btnHabilitaPedido]);
    EXPECT_EQ(scalar("select count(*) from mirvo_fin.ocorrencia_cliente"), "0");

    // A natural person is not looked up.
    exec("update mirvo_fin.cliente set tipo_pessoa = 'F'");
    // A second order is filled in after the customer's type changes, so the save sees the new
    // type. It ends with "H" and the button disabled although the relay settings are still absent,
    // which shows that no lookup was needed.
    novoPedidoValido();
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(campo("SITUACAO_SINTEGRA")->AsString(), "H");
    EXPECT_EQ(e->situacaoSefaz, "HABILITADO");
    EXPECT_FALSE(e->habilitado[Controle::btnHabilitaPedido]);
}

// Counterpart of the test before it: here a local server plays the relay and answers with an
// active registration, so the order becomes "H" and the answer is recorded in an occurrence of the
// customer.
TEST_F(HeaderDerivations, RegistryAnswerIsKeptUnderTheDayOfTheModulesClock)
{
    erptest::FakeHttpServer relay;
    relaytest::Registration cadastro;
    cadastro.cnpj = "11222333000181";
    cadastro.uf = "SP";
    erptest::FakeAnswer resposta = erptest::FakeAnswer::text(200, relaytest::active(cadastro));
    resposta.contentType = "application/xml; charset=utf-8";
    relay.on("GET", "/ManagerAPIWeb/nfe/conscad", resposta);
    // The server's port is known only at run time, so it is written into the company's relay
    // settings here, before the save that performs the lookup.
    exec("insert into mirvo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, edoc_senha)"
         " values (1, '127.0.0.1', '" + std::to_string(relay.port()) + "', 'GRUPO1', 'relay', 'senha')");
    // Fixes the day that goes into the file name, which would otherwise change with each run. The
    // name is the customer's CNPJ followed by day, month and year: 11222333000181 and 10032020
    // give 1122233300018110032020.xml.
    FakeClock relogio(QDateTime(QDate(2020, 3, 10), QTime(9, 0)));
    TEditorTeste *e = editorAberto();
    e->consultaSefaz = true;
    novoPedidoValido();
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(campo("SITUACAO_SINTEGRA")->AsString(), "H");
    EXPECT_EQ(scalar("select nome_arquivo from mirvo_fin.ocorrencia_cliente"), "1122233300018110032020.xml");
}

TEST_F(HeaderDerivations, ChangingOnlyTheObservationSkipsTheChecksOfUnchangedColumns)
{
    TEditorTeste *e = editorAberto();
    novoPedidoValido();
    // Set by hand because the lookup is off during this first save. It acts as a marker: a lookup
    // in the later save, with no relay settings present, would turn it into "N".
    poe("SITUACAO_SINTEGRA", QStringLiteral("H"));
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // Each of these would refuse or rewrite a changed order.
    exec("update mirvo_ven.categoria_pedido set ativa = 'N';"
         " insert into mirvo_ven.condicao_desconto (id_condicao_desconto, desconto_financeiro) values (1, 9)");
    // Switched on after the first save, so the flags can act only on the edits of the stored order
    // that follow.
    e->limiteCredito = true;
    e->consultaSefaz = true;
    lista->MainTable->Edit();
    poe("OBS_CONT", QStringLiteral("ligar antes"));
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(campo("SITUACAO_SINTEGRA")->AsString(), "H");
    // The discount rule with 9 was inserted after the order had been stored. A value here would
    // mean that the agreement had been searched for again although none of its columns changed.
    EXPECT_TRUE(campo("CONDICAO_DESCONTO_VALOR")->IsNull());
    // The per-order limit is checked on every save.
    e->limitePedido = true;
    // The same kind of edit as the one that just passed; the difference is the limitePedido flag.
    // The category is still inactive, yet the message is the one about the limit.
    lista->MainTable->Edit();
    poe("OBS_CONT", QStringLiteral("ligar depois"));
    EXPECT_FALSE(grava());
    EXPECT_EQ(ultimaMensagem().toStdString(), "Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
}

TEST_F(HeaderDerivations, RemittanceCustomerRegistry)
{
    // Customer 300 is a company and 301 a natural person. The block row of 300 has 'L', which lets
    // the save pass and turns the panel on, whereas the same customer with 'B' is refused in the
    // BlockedRemittanceCustomer case.
    exec("update mirvo_ven.categoria_pedido set gerar_nota_remessa = 1 where sequencial_categoria_pedido = 1;"
         " insert into mirvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc) values"
         "   (300, 'REMESSA SA', 'J', '99888777000166'), (301, 'PESSOA', 'F', '12345678901');"
         " insert into mirvo_fin.historico_bloqueio_cliente values (1, 300, '2024-01-01', 'X', 'L', 'ADMIN', 7)");
    TEditorTeste *e = editorAberto();
    e->consultaSefaz = true;   // no relay settings: the lookup obtains no answer
    novoPedidoValido();
    poe("CODIGO_CLIENTE_REMESSA", 300);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(campo("SITUACAO_SEFAZ_REMESSA")->AsString(), "N");
    EXPECT_TRUE(e->painelSefazRemessa) << "the remittance customer has a registry block row";

    // The same order is edited again rather than a new one made, so the result for customer 300
    // has to be replaced: "N" becomes "H" and the panel goes off.
    lista->MainTable->Edit();
    poe("CODIGO_CLIENTE_REMESSA", 301);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(campo("SITUACAO_SEFAZ_REMESSA")->AsString(), "H") << "a natural person is not looked up";
    EXPECT_FALSE(e->painelSefazRemessa);

    lista->MainTable->Edit();
    // An empty QVariant clears the customer. The status must then go back to null rather than keep
    // the "H" of customer 301.
    poe("CODIGO_CLIENTE_REMESSA", QVariant());
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_TRUE(campo("SITUACAO_SEFAZ_REMESSA")->IsNull());
    // The coalesce tells null from an empty string, which would come back as "" instead of "-". No
    // filter is needed, as the three saves all concern one order.
    EXPECT_EQ(scalar("select coalesce(situacao_sefaz_remessa, '-') from mirvo_ven.pedido"), "-");
}

TEST_F(HeaderDerivations, DuplicateOrderQuestion)
{
    // An open order of customer 100 for delivery on 2030-05-06, issued on 2030-05-01. Both dates
    // return in the question as day/month/year: 06/05/2030 and 01/05/2030.
    exec("update mirvo_ven.parametros set validar_duplicidade_pedido = 1;"
         " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
         "   data_entrega, data_emissao) values (1, 1, 1, 100, 'A', '2030-05-06', '2030-05-01')");
    lista->AbreParametros();
    editorAberto();
    novoPedidoValido();
    // Matches the delivery date of the existing order; together with the same customer, this is
    // what raises the question.
    poe("DATA_ENTREGA", QDateTime(QDate(2030, 5, 6), QTime(0, 0)));
    // Answers have to be registered before the save, because the question is asked while grava is
    // running. This one also states the text the question must have.
    ui->messages.Answer(mrNo, "Esse cliente já possui pedido para a entrega no dia 06/05/2030. Este pedido foi "
                              "digitado em 01/05/2030! Deseja continuar?");
    EXPECT_FALSE(grava());
    // Refusing the question left the new order in edit, so the second save uses the same row
    // without filling it in again.
    ui->messages.Answer(mrYes);
    EXPECT_TRUE(grava()) << ultimaMensagem().toStdString();
    // One order from the setup and one from the save; the attempt answered with "no" added
    // nothing.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where codigo_cliente = 100"), "2");
}

TEST_F(HeaderDerivations, IcmsGroupsOfTheItemsOnACategoryChange)
{
    editorAberto();
    novoPedidoValido();
    // The order is stored first because the items inserted below need its key, and because the
    // check under test concerns a category change on an existing order.
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    const QString seq = campo("SEQUENCIAL_PEDIDO")->AsString();
    exec(("insert into mirvo_ven.produto (sequencial_produto, codigo_produto, nome, codigo_grupo_icms) values"
          " (1, 11, 'PICANHA BOVINA RESFRIADA PECA', 8), (2, 12, 'ALCATRA', 9);"
          " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
          "   quantidade, valor_unitario) values (1, " + seq.toStdString() + ", 1, 1, 1), (2, "
          + seq.toStdString() + ", 2, 1, 1);"
          " insert into mirvo_ven.item_grupo_icms values (9, 35, 2, null)").c_str());
    lista->MainTable->Edit();
    // Two items are in the order, yet the refusal names product 11 alone. Its name is cut to 20
    // characters, so "PICANHA BOVINA RESFRIADA PECA" appears as "PICANHA BOVINA RESFR".
    poe("SEQUENCIAL_CATEGORIA_PEDIDO", 2);
    EXPECT_FALSE(grava());
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Caption, "Digitação Pedido Venda");
    EXPECT_EQ(ui->messages.Last().Text.toStdString(),
              "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e "
              "destino 35\nGrupo ICMS: 9\nProdutos: \n11 PICANHA BOVINA RESFR");
}

} // namespace

// Under the platform configuration a platform order whose grouping order has a live invoice keeps
// its header; the grouping's invoices are the invoices of the order the grouping made.
TEST_F(HeaderDerivations, GroupedPlatformOrderWithALiveInvoiceKeepsItsHeader)
{
    exec("update mirvo.config_mirvo set utiliza_pedido_plataforma = '1'");
    TEditorTeste *e = editorAberto();
    novoPedidoValido();
    poe("PEDIDO_PLATAFORMA", 1);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    const std::string seq = campo("SEQUENCIAL_PEDIDO")->AsString().toStdString();
    const std::string agrupado = "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!";
    // Changes the observation, saves, and returns the refusal text, or an empty string when the
    // save passes. After a refusal it cancels the edit, so that the next call starts again from
    // the stored row. Callers pass a different text each time to make every save a real change.
    auto altera = [&](const char *obs) {
        lista->MainTable->Edit();
        poe("OBS_CONT", QString::fromLatin1(obs));
        const bool gravou = grava();
        if (!gravou)
            lista->MainTable->Cancel();
        return gravou ? std::string() : ultimaMensagem().toStdString();
    };
    // Grouping 2 contains this order and produced order 990. The invoice is attached to 990, so it
    // can be found only by way of the grouping, not by the order's own key.
    exec("insert into mirvo_ven.distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) values (2, 990);"
         " insert into mirvo_ven.item_distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) values (2, " + seq + ");"
         " insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values (72, 990, 'C')");
    EXPECT_EQ(altera("so cancelada"), "") << "a cancelled invoice of the grouping does not count";
    // An invoice whose situacao is null counts as live. The cancelled invoice 72 stays in place,
    // so one live invoice beside it is enough for the refusal.
    exec("insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values (71, 990, null)");
    EXPECT_EQ(altera("agrupado"), agrupado);
    // Invoice 71 is still there; the flag alone lifts the refusal.
    e->modifica_item = true;
    EXPECT_EQ(altera("pelos itens"), "") << "a change coming from the items is not checked here";
}

// Once invoiced with a transmitted invoice the order's status stays; a denied invoice ("D") lets
// it change.
TEST_F(HeaderDerivations, StatusOfAnOrderInvoicedWithATransmittedInvoiceStays)
{
    editorAberto();
    novoPedidoValido();
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    const std::string seq = campo("SEQUENCIAL_PEDIDO")->AsString().toStdString();
    const QString antes = campo("SITUACAO")->AsString();
    // Written straight to the database, behind the open dataset, whose SITUACAO still holds the
    // value kept in antes.
    exec("update mirvo_ven.pedido set situacao = 'F' where sequencial_pedido = " + seq + ";"
         " insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values (81, " + seq + ", 'I');"
         " insert into mirvo_nfe.nota_fiscal (sequencial_nota, situacao) values (81, 'A')");
    // Works like altera in the previous test, but changes SITUACAO: an empty result means saved,
    // and a refusal cancels the edit so the next attempt starts afresh.
    auto mudaSituacao = [&](const char *nova) {
        lista->MainTable->Edit();
        poe("SITUACAO", QString::fromLatin1(nova));
        const bool gravou = grava();
        if (!gravou)
            lista->MainTable->Cancel();
        return gravou ? std::string() : ultimaMensagem().toStdString();
    };
    // Picks a status different from the one the dataset holds, so that the save sees a changed
    // column. With "A" loaded it takes "E"; otherwise it takes "A".
    const char *outra = antes == "A" ? "E" : "A";
    EXPECT_EQ(mudaSituacao(outra), "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!")
        << antes.toStdString();
    lista->MainTable->Edit();
    poe("OBS_CONT", QStringLiteral("so a observacao"));
    EXPECT_TRUE(grava()) << "an unchanged status is not checked: " << ultimaMensagem().toStdString();
    exec("update mirvo_nfe.nota_fiscal set situacao = 'D' where sequencial_nota = 81");
    // Repeats the change that was refused above. The fiscal note's status, now 'D' instead of 'A',
    // is what makes the difference.
    EXPECT_EQ(mudaSituacao(outra), "");
}
