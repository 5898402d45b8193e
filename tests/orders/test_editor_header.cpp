// The order header editor over the list: opening for New and Change, the customer, representative
// and sales-team fields, saving through the list's checks, and the rounding helpers.
#include "parte_teste.h"
#include "pedido_fixture.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>

using namespace ui::testing;

namespace {

// Fixture for the editor tests. The editor is opened by clicking the list's own buttons, so a test
// hands over a script that runs while the modal form is open and has to close it before the click
// returns. Script lambdas may therefore capture the test's locals by reference.
class EditorHeader : public PedidoTest {
protected:
    // The base set-up comes first because the lines after it use the list and database it
    // provides. The editor has to be registered before a test clicks New or Change. UsaParteTeste
    // is undone by SoltaParteTeste in TearDown, so the two must stay paired.
    void SetUp() override
    {
        PedidoTest::SetUp();
        RegistraEditorCabecalhoPedido();
        UsaParteTeste();
        // Customer 100 has one price table; the table of type UN offers condition 30D.
        exec("insert into mirvo_fin.cliente_tabela_preco values (100, 50, 1);"
             " update mirvo_ven.entidade set fantasia = 'AGENTE UM' where id_entidade = 20");
        lista->Show();
        Idle();
        abreLista();
    }
    // Undoes SetUp in reverse: the test part is released while the base fixture still stands, and
    // then the base is taken down.
    void TearDown() override
    {
        SoltaParteTeste();
        PedidoTest::TearDown();
    }
    // Runs the editor for a new order; the script must close it.
    void novo(std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        // The script is queued before the click because the click opens the modal form and returns
        // once it has closed. If the list refuses to open the editor, the script stays pending;
        // the check below then fails and prints the messages shown, which normally name the
        // reason.
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        Click(lista->B_Novo);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    // Leaves the editor without saving. The "no" is queued just when the header has changes, the
    // case in which leaving asks; queued without need, it would stay behind for some later
    // question. Checking ModalClosed catches an exit that a field check held back.
    void sai(TF_DigitacaoPedidoDetalhe &e)
    {
        if (RegistroAlterado(e.MainTable))
            ui->messages.Answer(mrNo);
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed());
    }
    // Reads a header column as text, so numbers are compared as strings such as "200", and a NULL
    // column gives the same "" as an empty one. Where that difference matters, the tests ask
    // IsNull instead.
    QString f(TF_DigitacaoPedidoDetalhe &e, const char *c) { return e.MainTable->FieldByName(c)->AsString(); }
};

// With the fixture's parameters the editor starts in region mode, "R", with agent and customer
// both free to type. This test fixes the starting state that the later tests change one piece at a
// time.
TEST_F(EditorHeader, NewOrderOpensByRegionWithFreeCustomerAndAgent)
{
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(F_DigitacaoPedidoDetalhe, &e);
        EXPECT_EQ(lista->Editor, &e);
        // The header is edited in the list's own dataset, not in a copy. Values a test writes
        // through e.MainTable are therefore the ones the list's checks and save will see.
        EXPECT_EQ(e.MainTable, lista->MainTable);
        EXPECT_EQ(e.MainTable->State(), dsInsert);
        EXPECT_EQ(e.vFiltro_digitacao_pedido, "R");
        EXPECT_FALSE(e.Panel_EquipeVenda->Visible());
        EXPECT_EQ(e.ActiveControl(), e.DBEdit1) << "the agent takes the first focus";
        EXPECT_TRUE(e.DBEdit1->Enabled());
        EXPECT_TRUE(e.DBEdit4->Enabled());
        EXPECT_TRUE(e.B_Cliente->Enabled());
        EXPECT_TRUE(e.b_representante->Enabled());
        EXPECT_TRUE(e.DBEdit9->Enabled()) << "the commercial section is chosen while the order is typed";
        EXPECT_TRUE(e.b_secao->Enabled());
        EXPECT_FALSE(e.TabSheet1->TabVisible()) << "no discounts tab on a new order";
        EXPECT_FALSE(e.tabRemessaContaOrdem->TabVisible());
        // The marks start from what is still due: agent and customer are missing, so theirs are
        // false, while no return note or delivery date is required yet, so those two are already
        // true.
        EXPECT_FALSE(e.Agente_OK);
        EXPECT_FALSE(e.Cliente_OK);
        EXPECT_TRUE(e.NotaDevolucao_Ok);
        EXPECT_TRUE(e.DataEntrega_OK);
        EXPECT_FALSE(e.pnlNotaDevolucao->Visible());
        EXPECT_FALSE(e.vRepresentanteDigitando);
        EXPECT_TRUE(e.gbObservacaoPedido->Visible());
        EXPECT_FALSE(e.gbObservacaoCorpoNota->Visible());
        // With the invoice-body box hidden, the order notes take half of the panel. The next test
        // turns on two more boxes and expects a quarter. Both are integer divisions, so an odd
        // width is rounded down.
        EXPECT_EQ(e.gbObservacaoPedido->Width(), e.pnObervacao->Width() / 2);
        sai(e);
    });
    // Once the click has returned, both the list's pointer and the global one must be null;
    // otherwise later code could reach a form that has already closed.
    EXPECT_EQ(lista->Editor, nullptr);
    EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
}

// Entity 20 belongs to agent 200, so linking it to the ADMIN user makes that user an agent who
// types their own orders. The first header row then arrives with agent, sale form and team already
// filled.
TEST_F(EditorHeader, TeamModeAndUserRepresentativeShapeTheFirstRows)
{
    exec("update mirvo_ven.parametros set filtro_digitacao_pedido = 'E', layout_exportacao_dados = 3,"
         " ped_exibir_obs_corpo = 1, ped_exibir_obs_faturamento = 1;"
         " update mirvo_rh.funcionario set id_entidade = 20 where username = 'ADMIN';"
         " update mirvo_fin.representante set tipo_agente = 'V', venda_padrao = 'VD' where codigo_representante = 200;"
         " insert into mirvo_ven.equipe_venda values (5, 'EQ5', 'EQUIPE CINCO');"
         " insert into mirvo_ven.equipe_venda_membro values (5, 200);"
         " insert into mirvo_ven.equipe_venda_usuario values (5, 'ADMIN', 0)");
    // The list keeps the parameters it has read, so they are loaded again after the update.
    // Without this the editor would still open in the earlier mode.
    lista->AbreParametros();
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.Panel_EquipeVenda->Visible());
        EXPECT_EQ(e.ActiveControl(), e.dbEquipeVenda);
        EXPECT_FALSE(e.DataEntrega_OK) << "layout 3: the delivery date is not yet valid";
        EXPECT_TRUE(e.vRepresentanteDigitando);
        // The type read from the agent's row decides whether the agent button is usable: V locks
        // it here, and S frees it in the second half of the test.
        EXPECT_EQ(e.vTipoRepresentante, "V");
        EXPECT_EQ(f(e, "CODIGO_ENTIDADE_REPRESENTANTE"), "200");
        EXPECT_EQ(f(e, "CODIGO_REPRESENTANTE"), "200");
        EXPECT_EQ(f(e, "NOME_FANTASIA_REPRESENTANTE"), "AGENTE UM");
        EXPECT_EQ(f(e, "FORMA_PEDIDO"), "VD");
        EXPECT_EQ(f(e, "CODIGO_EQUIPE_VENDA"), "EQ5") << "the user's only team with that agent";
        EXPECT_EQ(f(e, "ID_EQUIPE_VENDA"), "5");
        EXPECT_EQ(f(e, "DESCRICAO_EQUIPE_VENDA"), "EQUIPE CINCO");
        EXPECT_FALSE(e.b_representante->Enabled()) << "an agent of type V may not choose another";
        EXPECT_TRUE(e.gbObservacaoFaturamento->Visible());
        EXPECT_EQ(e.gbObservacaoPedido->Width(), e.pnObervacao->Width() / 4);
        sai(e);
    });

    // A second team of the same user leaves the team for the user to choose.
    exec("insert into mirvo_ven.equipe_venda values (6, 'EQ6', 'EQUIPE SEIS');"
         " insert into mirvo_ven.equipe_venda_membro values (6, 200);"
         " insert into mirvo_ven.equipe_venda_usuario values (6, 'ADMIN', 0);"
         " update mirvo_fin.representante set tipo_agente = 'S' where codigo_representante = 200");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        // A team is filled in just when there is a single candidate. With teams 5 and 6 both
        // holding agent 200 and both open to ADMIN, the lookup returns an empty string instead of
        // taking the first.
        EXPECT_EQ(f(e, "CODIGO_EQUIPE_VENDA"), "");
        EXPECT_EQ(e.BuscaEquipeVendaUsuario(0), "");
        EXPECT_TRUE(e.b_representante->Enabled()) << "a supervisor agent chooses";
        sai(e);
    });
}

// The full path of a good order: typing the agent and customer fills the commercial defaults,
// setting the last mark opens the first item, and saving goes through the list's checks into the
// database.
TEST_F(EditorHeader, CustomerFillsTheCommercialDefaultsAndTheOrderSaves)
{
    exec("insert into mirvo_fin.especie_cobranca_cliente values (100, 40, 1)");
    // Replaces the step that adds an item with one that merely changes a button caption. The test
    // can then see that the editor asked for the first item, without the item screen taking part.
    ParteTeste().AdicionaItem = [](TF_DigitacaoPedidoDetalhe &e) { e.B_Adiciona->SetCaption("aberto"); };
    QString pedido;
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        Type(e.DBEdit1, "200");
        Type(e.DBEdit4, "100");
        // The defaults are filled when a field is left, not while it is typed, so focus has to
        // move on from the customer field before anything can be checked.
        Focus(e.DBEdit3);
        EXPECT_TRUE(e.Agente_OK);
        EXPECT_EQ(f(e, "CODIGO_REPRESENTANTE"), "200");
        EXPECT_EQ(f(e, "NOME_FANTASIA_REPRESENTANTE"), "AGENTE UM");
        EXPECT_EQ(f(e, "CODIGO_CLIENTE"), "100");
        EXPECT_EQ(f(e, "NOME_CLIENTE"), "CLIENTE UM");
        EXPECT_EQ(f(e, "SEQUENCIAL_REGIAO_VENDA"), "7");
        EXPECT_EQ(f(e, "REGIAO_VENDA"), "CAPITAL");
        EXPECT_EQ(f(e, "SEQUENCIAL_CATEGORIA_PEDIDO"), "1") << "the agent's default category";
        EXPECT_EQ(f(e, "DESCRICAO_CATEGORIA"), "VENDA");
        EXPECT_TRUE(e.Categoria_OK);
        // The number shown to the user differs from the table's key: the customer was linked to
        // key 50 in SetUp, and the header shows number 5. The payment condition works alike, with
        // code 30D standing for key 30.
        EXPECT_EQ(f(e, "NUMERO_TABELA"), "5");
        EXPECT_EQ(f(e, "DESCRICAO_TABELA_PRECO"), "TABELA CINCO");
        EXPECT_FALSE(e.DBEdit5->Enabled()) << "a single table is fixed";
        EXPECT_EQ(f(e, "CODIGO_CONDICAO_PAGAMENTO"), "30D");
        EXPECT_EQ(f(e, "SEQUENCIAL_CONDICAO_PAGAMENTO"), "30");
        EXPECT_FALSE(e.DBEdit6->Enabled());
        EXPECT_EQ(f(e, "ID_ESPECIE_COBRANCA"), "40");
        EXPECT_EQ(f(e, "DESCRICAO_ESPECIE_COBRANCA"), "BOLETO");
        EXPECT_EQ(f(e, "TIPO_ESPECIE_COBRANCA"), "CO");
        EXPECT_EQ(f(e, "DESCR_VALOR_MIN_PARCELA"), "Não há");
        EXPECT_EQ(e.especie_pagamento_cliente, 1);
        EXPECT_TRUE(e.EspeciePagamento_OK);
        EXPECT_EQ(e.B_Adiciona->Caption(), "aberto") << "every mark set: the first item opens";
        // The key is copied out while the form is open because the query below runs after the
        // editor has closed.
        pedido = f(e, "SEQUENCIAL_PEDIDO");
        // Answering "no" to the closing question keeps the order open but still saves it, so the
        // save is tested apart from the closing rules.
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // Joins five columns into one string so that a single comparison covers them all. In SQL,
    // joining with a NULL gives NULL, so one unsaved column is enough to make the whole comparison
    // fail.
    EXPECT_EQ(scalar("select codigo_cliente || ' ' || codigo_representante || ' ' || sequencial_categoria_pedido"
                     " || ' ' || id_especie_cobranca || ' ' || sequencial_regiao_venda from mirvo_ven.pedido"
                     " where sequencial_pedido = " + pedido.toStdString()),
              "100 200 1 40 7");
}

// Runs a table of customers, each with one thing wrong, through the customer field's exit handler.
// Besides the message, it fixes how far the handler got before refusing: whether the field was
// emptied and whether the address box was already loaded.
TEST_F(EditorHeader, CustomerChecks)
{
    // Customer 101 has a link to agent 200 that carries a deletion date, 102 has no region, 103 is
    // inactive, and 104 lacks the CEP on its entity although its customer row has one. Apart from
    // that single defect each has a normal customer row, so the refusal can be traced to it.
    exec("insert into mirvo_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cep) values"
         "  (11, 101, 'CLIENTE DOIS', 'S', '01001000'), (12, 102, 'CLIENTE TRES', 'S', '01001000'),"
         "  (13, 103, 'CLIENTE QUATRO', 'N', '01001000'), (14, 104, 'CLIENTE CINCO', 'S', NULL);"
         " insert into mirvo_fin.cliente (codigo_cliente, id_entidade, uf, cep, sequencial_regiao_venda,"
         "   sequencial_situacao_cliente) values"
         "  (101, 11, 'SP', '01001000', 7, 1), (102, 12, 'SP', '01001000', NULL, 1),"
         "  (103, 13, 'SP', '01001000', 7, 1), (104, 14, 'SP', '01001000', 7, 1);"
         " insert into mirvo_fin.cliente_representante values (101, 200, now(), 'X'), (102, 200, null, null),"
         "  (103, 200, null, null), (104, 200, null, null)");
    // One refusal. The message is compared in full, so its spaces and line breaks count too.
    struct Caso {
        const char *nome;
        const char *modo;
        const char *cliente;
        const char *mensagem;
        bool limpa;      // the customer field emptied
        bool endereco;   // the address box shows the new customer (its data were taken before the refusal)
    };
    // Customer 101 appears twice because the mode changes the outcome: in team mode the typed code
    // stays in the field, while in region mode the text is longer and the field is emptied. The
    // other three defects are tried in team mode.
    const Caso casos[] = {
        {"deleted link, by team", "E", "101", "Este Cliente não é deste Representante!", false, false},
        {"deleted link, by region", "R", "101",
         "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!", true, false},
        {"no region", "E", "102",
         " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
         "região \r na tela de seleção de pedidos.", false, true},
        {"entity without CEP", "E", "104",
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!", false, true},
        {"inactive", "E", "103",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(std::string("update mirvo_ven.parametros set filtro_digitacao_pedido = '") + c.modo + "'");
        lista->AbreParametros();
        // Messages from the previous case are dropped so that the last one read below belongs to
        // this customer.
        ui->messages.Clear();
        novo([&](TF_DigitacaoPedidoDetalhe &e) {
            // Values are put straight into the dataset, which skips the focus changes that would
            // run the exit handlers. The customer check is then called by hand, with the agent
            // already in place.
            e.MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(200);
            e.MainTable->FieldByName("CODIGO_REPRESENTANTE")->SetValue(200);
            e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(QString(c.cliente).toInt());
            // EAbort is the VCL's silent exception: the handler has shown its message itself and
            // uses the exception just to stop the exit. The header must survive it, still in
            // insert state.
            EXPECT_THROW(e.DBEdit4Exit(e.DBEdit4), EAbort);
            EXPECT_EQ(ultimaMensagem(), c.mensagem);
            EXPECT_EQ(e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->IsNull(), c.limpa);
            EXPECT_EQ(e.MainTable->State(), dsInsert);
            EXPECT_EQ(e.Q_LocalEntrega->Active() && !e.Q_LocalEntrega->IsEmpty(), c.endereco);
            // The refused customer keeps the editor from closing until it is fixed.
            e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(QVariant());
            sai(e);
        });
    }
}

// The exit handler goes by CODIGO_ENTIDADE_CLIENTE, which is left empty here, and not by
// CODIGO_CLIENTE. An empty entity code therefore clears the remaining customer columns and the
// state kept in the form, while the category, which is not the customer's, stays at 2.
TEST_F(EditorHeader, ClearingTheCustomerEmptiesItsColumnsOnly)
{
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        e.MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(100);
        e.MainTable->FieldByName("NOME_CLIENTE")->SetValue("X");
        e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(2);
        e.v_UF_Cliente = "SP";
        e.DBEdit4Exit(e.DBEdit4);
        EXPECT_EQ(f(e, "CODIGO_CLIENTE"), "");
        EXPECT_EQ(f(e, "NOME_CLIENTE"), "");
        EXPECT_EQ(e.v_UF_Cliente, "");
        EXPECT_EQ(f(e, "SEQUENCIAL_CATEGORIA_PEDIDO"), "2");
        sai(e);
    });
}

// Starts from the customer with no agent typed. Customer 105 has region 7 but no row linking it to
// an agent, so the check fails at the second step, after the region is already in the header.
TEST_F(EditorHeader, CustomerWithoutAgentFindsTheRegionAndItsOnlyAgent)
{
    exec("insert into mirvo_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cep) values"
         "  (15, 105, 'SEM AGENTE', 'S', '01001000');"
         " insert into mirvo_fin.cliente (codigo_cliente, id_entidade, uf, cep, sequencial_regiao_venda,"
         "   sequencial_situacao_cliente) values (105, 15, 'EX', '01001000', 7, 1)");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(105);
        EXPECT_THROW(e.DBEdit4Exit(e.DBEdit4), EAbort);
        EXPECT_EQ(ultimaMensagem(), "Não existe Representante relacionado com este cliente!");
        EXPECT_EQ(f(e, "SEQUENCIAL_REGIAO_VENDA"), "7") << "the region was taken from the customer first";

        // The linked customer: region and name found; the empty agent field is left to the user.
        e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(100);
        // The same editor is used again after the abort, which shows that a refused customer
        // leaves no state that stops the next one from being accepted.
        e.DBEdit4Exit(e.DBEdit4);
        EXPECT_EQ(f(e, "CODIGO_CLIENTE"), "100");
        EXPECT_EQ(f(e, "SEQUENCIAL_REGIAO_VENDA"), "7");
        EXPECT_EQ(f(e, "CODIGO_ENTIDADE_REPRESENTANTE"), "");
        sai(e);
    });
}

// The same exit handler answers by two different rules: in region mode the agent must share a
// region with the user, in team mode a team. Agent 201 fails both, 202 passes the region rule but
// is inactive, and 200 belongs to the user's team.
TEST_F(EditorHeader, AgentChecksByRegionAndTeam)
{
    exec("insert into mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa) values"
         "  (21, 201, 'AGENTE DOIS', 'DOIS', 'S'), (22, 202, 'AGENTE TRES', 'TRES', 'N');"
         " insert into mirvo_fin.representante (codigo_representante, id_entidade, nome_fantasia)"
         "   values (201, 21, 'DOIS'), (202, 22, 'TRES');"
         " insert into mirvo_fin.regiao_venda values (8, 'INTERIOR', 3);"
         " insert into mirvo_fin.regiao_representante values (201, 8), (202, 7);"
         " insert into mirvo_ven.equipe_venda values (5, 'EQ5', 'EQUIPE CINCO');"
         " insert into mirvo_ven.equipe_venda_membro values (5, 200);"
         " insert into mirvo_ven.equipe_venda_usuario values (5, 'ADMIN', 0)");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        TField *rep = e.MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE");
        // By region, the header in region 7: agent 201 is only in region 8, which no user has.
        e.MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(7);
        rep->SetValue(201);
        // The handler is called with a null sender, so it has to work from the dataset and not
        // from the control that raised the event.
        EXPECT_THROW(e.DBEdit1Exit(nullptr), EAbort);
        EXPECT_EQ(ultimaMensagem(), "Este representante não está relacionado com a região de venda ou \rnão há "
                                    "permissões na região de venda para o usuário ! ");
        // With no region in the header, the question widens from "is the agent in this region" to
        // "is the agent in at least one region the user may use". Agent 201 still fails, but with
        // the other message.
        e.MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(QVariant());
        EXPECT_THROW(e.DBEdit1Exit(nullptr), EAbort);
        EXPECT_EQ(ultimaMensagem(), "Este representante não está relacionado com pelo menos uma região de venda ou "
                                    "\rnão há permissões nas regiões de venda para o usuário ! ");
        // Agent 202 is in region 7 but its entity is inactive: its columns are written first.
        rep->SetValue(202);
        EXPECT_THROW(e.DBEdit1Exit(nullptr), EAbort);
        EXPECT_EQ(ultimaMensagem(), "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                    "Entidades! ");
        EXPECT_EQ(f(e, "CODIGO_REPRESENTANTE"), "202");
        // The active check comes after the agent's columns and mark are set, and the abort does
        // not take them back, so both still show agent 202 here.
        EXPECT_TRUE(e.Agente_OK);
        // 0 is empty: no check, the columns are cleared.
        rep->SetValue(0);
        e.DBEdit1Exit(nullptr);
        EXPECT_EQ(f(e, "CODIGO_REPRESENTANTE"), "");
        EXPECT_FALSE(e.Agente_OK);

        // By team: agent 201 is in none of the user's teams; agent 200 is, and fills the team.
        e.vFiltro_digitacao_pedido = "E";
        rep->SetValue(201);
        EXPECT_THROW(e.DBEdit1Exit(nullptr), EAbort);
        EXPECT_EQ(ultimaMensagem(), "Este representante não existe ou não está relacionado\rcom a Equipe de Venda "
                                    "informada !");
        rep->SetValue(200);
        e.DBEdit1Exit(nullptr);
        EXPECT_EQ(f(e, "CODIGO_EQUIPE_VENDA"), "EQ5");
        EXPECT_EQ(f(e, "DESCRICAO_EQUIPE_VENDA"), "EQUIPE CINCO");
        // Another team typed: agent 200 is not in it, and an unknown team clears id and description.
        e.MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetValue("EQ'9");
        e.dbEquipeVendaExit(nullptr);
        EXPECT_EQ(f(e, "ID_EQUIPE_VENDA"), "");
        EXPECT_EQ(f(e, "DESCRICAO_EQUIPE_VENDA"), "");
        // Agent 200 was accepted a moment ago; what changed is the team in the header. The agent
        // is checked against the typed team, not just against the user's teams in general.
        EXPECT_THROW(e.DBEdit1Exit(nullptr), EAbort);
        sai(e);
    });
}

// Opens a stored order through the Change button. Its kind 41 is taken from the agent first, so
// the payment kind is already wrong when the editor appears, and return note 77 makes the note
// panel show with its mark still unset.
TEST_F(EditorHeader, ExistingOrderLocksCustomerAndAgentAndChecksThePaymentKind)
{
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         " codigo_representante, sequencial_regiao_venda, situacao, fechado, data_emissao, id_especie_cobranca,"
         " sequencial_categoria_pedido, nota_devolucao) values (1, 1, 1, 100, 200, 7, 'A', 0, now(), 41, 1, 77)");
    exec("delete from mirvo_fin.especie_cobranca_repres where id_especie_cobranca = 41");
    // The list is opened again because the order was inserted behind its back. Locate then puts
    // the cursor on that order, and it is an ASSERT because Change acts on the current row.
    abreLista();
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    // The script is queued directly instead of through novo(), since that helper clicks New and
    // this editor is opened with Change.
    ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.MainTable->State(), dsEdit);
        EXPECT_FALSE(e.DBEdit1->Enabled());
        EXPECT_FALSE(e.b_representante->Enabled());
        EXPECT_FALSE(e.DBEdit4->Enabled());
        EXPECT_FALSE(e.B_Cliente->Enabled());
        EXPECT_EQ(e.DBEdit4->Color(), clMenu);
        EXPECT_FALSE(e.TabSheet1->TabVisible()) << "no discount applies to this agent and customer";
        EXPECT_TRUE(e.pnlNotaDevolucao->Visible());
        EXPECT_FALSE(e.NotaDevolucao_Ok);
        EXPECT_EQ(e.Label20->Caption(), "Limite p/ Pedido");
        // The kind 41 is not among the agent's (the customer has none of its own).
        EXPECT_TRUE(ui->messages.Texts().contains("Essa Espécie Cobrança não é autorizada para este Cliente!"));
        // The payment kind stays editable although customer and agent are locked, so the user can
        // put right the value that has just been refused.
        EXPECT_TRUE(e.DBEdit11->Enabled());
        EXPECT_TRUE(e.B_EspeciePagamento->Enabled());
        ui->messages.Clear();
        e.MainTable->FieldByName("ID_ESPECIE_COBRANCA")->SetValue(40);
        // The payment check runs on activation. Activating again with kind 40, which the agent
        // has, must stay silent, so the message above came from the value and not merely from
        // opening the form.
        e.FormActivate(&e);
        EXPECT_EQ(ui->messages.Count(), 0);
        sai(e);
    });
    Click(lista->B_Altera);
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
}

// The close query treats a closed order differently from an open one. The flag exibeMensagem
// serves as a trace: the minimum-value check would set it to true, so finding it still false shows
// that the check was skipped.
TEST_F(EditorHeader, AClosedOrderLeavesWithoutTheClosingChecks)
{
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        e.MainTable->FieldByName("FECHADO")->SetValue(1);
        e.permiteFechar = false;
        e.exibeMensagem = false;   // the minimum-value check would set it again
        bool pode = true;
        e.FormCloseQuery(&e, pode);
        EXPECT_FALSE(pode);
        EXPECT_FALSE(e.exibeMensagem) << "the minimum-value check did not run";
        EXPECT_TRUE(e.sair);
        // An open order runs the checks: with nothing below a minimum they let it go.
        e.MainTable->FieldByName("FECHADO")->SetValue(0);
        e.permiteFechar = true;
        // pode goes in as false, left over from the first call, and must come out true, so the
        // handler has to write the answer itself and not rely on the value it was given.
        e.FormCloseQuery(&e, pode);
        EXPECT_TRUE(pode);
        EXPECT_TRUE(e.permiteFechar);
        sai(e);
    });
}

// No answer is queued for the closing question. The test looks just at the messages: an order that
// already has a load list must not be asked whether to close.
TEST_F(EditorHeader, OrderInALoadListIsNotAskedToClose)
{
    exec("insert into mirvo_ven.romaneio (sequencial_romaneio) values (900)");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        e.MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->SetValue(900);
        // The save is refused by the list's first check (no customer), after the question was skipped.
        try {
            // Whether the refusal arrives as an exception does not matter here, so whatever is
            // thrown is swallowed and the messages are checked afterwards.
            Click(e.B_Grava);
        } catch (...) {
        }
        EXPECT_FALSE(ui->messages.Texts().join("|").contains("Fechar o pedido?"));
        sai(e);
    });
}

// Three stored orders show how the situation drives the buttons. Order 1 is closed with one item
// of 10 x 12.50 = 125.00 against a minimum of 100, order 2 is open and empty, and order 3 is like
// order 2 but points to it as its origin.
TEST_F(EditorHeader, SituationAndControlStateFollowTheOrder)
{
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         " codigo_representante, sequencial_regiao_venda, situacao, fechado, data_emissao, id_especie_cobranca,"
         " sequencial_categoria_pedido, sequencial_tabela_preco) values"
         "  (1, 1, 1, 100, 200, 7, 'E', 1, now(), 40, 1, 50),"
         "  (2, 2, 1, 100, 200, 7, 'A', 0, now(), 40, 1, 50),"
         "  (3, 3, 1, 100, 200, 7, 'A', 0, now(), 40, 1, 50);"
         " update mirvo_ven.pedido set sequencial_pedido_origem = 2 where sequencial_pedido = 3;"
         " update mirvo_fin.especie_cobranca_repres set pedido_minimo = 100 where id_especie_cobranca = 40;"
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade, valor_unitario,"
         "   tipo_unidade_medida, expedido) values (11, 1, 10, 12.5, 'P', 0)");
    abreLista();
    // The expected state of one order. Saving and altering are separate answers: for order 3 the
    // save button is enabled while alterarPedido() says no.
    struct Caso {
        int pedido;
        const char *caption;
        bool fechar, grava, alterar;
        const char *situacao;
        TColor cor;
    };
    const Caso casos[] = {
        {1, "&Reabrir", true, false, false, "Pendente", TColor(0xFF901E)},   // closed: 125.00 >= 100
        {2, "&Fechar", true, true, true, "Incompleto", clRed},               // open, no items
        {3, "&Fechar", false, true, false, "Incompleto", clRed},             // derived from order 2
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pedido);
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", c.pedido));
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
            // Messages shown while opening are dropped, and the situation is then worked out again
            // by an explicit call, so the values below come from that call.
            ui->messages.Clear();
            e.atualizaSituacao();
            EXPECT_EQ(f(e, "SITUACAO_PED"), c.situacao);
            EXPECT_EQ(e.txtSituacaoPedido->Caption(), c.situacao);
            EXPECT_EQ(e.txtSituacaoPedido->Font()->Color(), c.cor);
            EXPECT_EQ(e.B_FecharPedido->Caption(), c.caption);
            EXPECT_EQ(e.B_FecharPedido->Enabled(), c.fechar);
            EXPECT_EQ(e.B_Grava->Enabled(), c.grava);
            EXPECT_TRUE(e.B_Sair->Enabled());
            EXPECT_EQ(e.alterarPedido(), c.alterar);
            EXPECT_FALSE(e.B_Cliente->Enabled()) << "a stored order keeps its customer";
            // Either form of lock is accepted: the field may be disabled or left enabled but
            // read-only. The check fails just when the user could really type in it.
            EXPECT_FALSE(e.DBEdit9->Enabled() && !e.DBEdit9->ReadOnly()) << "a stored order keeps its commercial section";
            EXPECT_FALSE(e.b_secao->Enabled());
            // sai() is not used here because these orders may leave without a question even when
            // the header counts as changed; exibeMensagem decides that. An answer is queued just
            // when both conditions hold.
            if (RegistroAlterado(e.MainTable) && e.exibeMensagem)
                ui->messages.Answer(mrNo);
            Click(e.B_Sair);
            EXPECT_TRUE(e.ModalClosed());
        });
        Click(lista->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
    }
}

// Tries category, price table, payment condition and payment kind in the order in which they
// depend on each other. Accepted values stay in the header, so the kinds at the end are judged
// against the condition accepted just before them.
TEST_F(EditorHeader, CommercialFieldChecks)
{
    // Rows are built so that one rule decides at a time. Table 60 belongs to the customer but its
    // later occurrence is B after an earlier L, table 70 has no link to customer or agent, and
    // condition 32 is allowed for the situation but has no instalments.
    exec("insert into mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, faturamento_produto_falta)"
         "   values (3, 'FALTAS', 'S', 1), (4, 'DE OUTRO', 'S', 0);"
         " insert into mirvo_ven.categoria_pedido_representante values (3, 200, 0);"
         " insert into mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)"
         "   values (60, 6, 'BLOQUEADA', 1, 'UN'), (70, 7, 'ALHEIA', 1, 'UN'), (80, 8, 'POR CONDICAO', 1, 'CA');"
         " insert into mirvo_fin.cliente_tabela_preco values (100, 60, 0), (100, 80, 0);"
         " insert into mirvo_ven.ocorrencia_tabela_preco values (60, '2024-01-01', 'L'), (60, '2024-02-01', 'B');"
         " insert into mirvo_ven.condicao_pagamento values (31, '60D', '60 DIAS'), (32, 'AV', 'A VISTA');"
         " insert into mirvo_ven.parcela_condicao values (31, 1, 60);"
         " insert into mirvo_fin.condicao_situacao values (31, 1, NULL, 0), (32, 1, NULL, 0);"
         " insert into mirvo_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, valida_minimo_parcelas,"
         "   valor_minimo_parcela) values (42, 'DEPOSITO', 'CA', 1, 1234.5);"
         " insert into mirvo_fin.especie_cobranca_condicao values (41, 31)");
    // The value is a QVariant because some fields take numbers and the condition takes a text
    // code.
    struct Caso {
        const char *nome;
        const char *campo;
        QVariant valor;
        const char *mensagem;   // "" = accepted
    };
    // For each field the refused values come first and the accepted one last, because the checks
    // after the loop read what the final case left in the header. Moving an accepted row up would
    // change both those checks and the later cases.
    const Caso casos[] = {
        {"category of nobody", "SEQUENCIAL_CATEGORIA_PEDIDO", 4,
         "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está ativa!"},
        {"category", "SEQUENCIAL_CATEGORIA_PEDIDO", 3, ""},
        {"blocked table", "NUMERO_TABELA", 6, "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
        {"table of nobody", "NUMERO_TABELA", 7, "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"},
        {"table", "NUMERO_TABELA", 5, ""},
        {"condition not for the situation", "CODIGO_CONDICAO_PAGAMENTO", "XX",
         "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        {"condition without instalments", "CODIGO_CONDICAO_PAGAMENTO", "AV",
         "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        {"condition", "CODIGO_CONDICAO_PAGAMENTO", "60D", ""},
        {"kind not for the condition", "ID_ESPECIE_COBRANCA", 40,
         "Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!"},
        {"kind not of the agent", "ID_ESPECIE_COBRANCA", 42, "Essa Espécie Cobrança não é deste Representante!"},
        {"kind", "ID_ESPECIE_COBRANCA", 41, ""},
    };
    // Replaces the links between kinds and conditions. Kind 40 now fits condition 30 but not 31,
    // so with 60D it fails on the condition; 42 fits 31 and so gets as far as the agent check,
    // where it fails; 41 passes both.
    exec("delete from mirvo_fin.especie_cobranca_condicao; insert into mirvo_fin.especie_cobranca_condicao values (40, 30), (41, 31),"
         " (42, 31)");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        auto poeCampo = [&](const char *c, const QVariant &v) { e.MainTable->FieldByName(c)->SetValue(v); };
        poeCampo("CODIGO_ENTIDADE_REPRESENTANTE", 200);
        poeCampo("CODIGO_REPRESENTANTE", 200);
        poeCampo("CODIGO_CLIENTE", 100);
        poeCampo("CODIGO_ENTIDADE_CLIENTE", 100);
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nome);
            ui->messages.Clear();
            poeCampo(c.campo, c.valor);
            const QString campo = c.campo;
            // This local lambda hides the fixture's sai() inside the loop. After the loop, sai(e)
            // is the fixture's method again.
            auto sai = [&] {
                if (campo == "SEQUENCIAL_CATEGORIA_PEDIDO")
                    e.DBEdit3Exit(e.DBEdit3);
                else if (campo == "NUMERO_TABELA")
                    e.DBEdit5Exit(e.DBEdit5);
                else if (campo == "CODIGO_CONDICAO_PAGAMENTO")
                    e.DBEdit6Exit(e.DBEdit6);
                else
                    e.DBEdit11Exit(e.DBEdit11);
            };
            // An empty message marks a value that must be accepted, so it has to pass with neither
            // an exception nor a message.
            if (*c.mensagem) {
                EXPECT_THROW(sai(), EAbort);
                EXPECT_EQ(ultimaMensagem(), c.mensagem);
            } else {
                EXPECT_NO_THROW(sai());
                EXPECT_EQ(ui->messages.Count(), 0) << ultimaMensagem().toStdString();
            }
        }
        EXPECT_EQ(f(e, "DESCRICAO_CATEGORIA"), "FALTAS");
        EXPECT_TRUE(e.Categoria_OK);
        EXPECT_TRUE(e.pnlNotaDevolucao->Visible()) << "the category bills missing products: a return note is due";
        EXPECT_FALSE(e.NotaDevolucao_Ok);
        EXPECT_EQ(f(e, "DESCRICAO_TABELA_PRECO"), "TABELA CINCO");
        EXPECT_EQ(f(e, "TIPO_PRECO"), "UN");
        EXPECT_TRUE(e.TabelaPreco_OK);
        EXPECT_EQ(f(e, "SEQUENCIAL_CONDICAO_PAGAMENTO"), "31");
        EXPECT_EQ(f(e, "DESCRICAO_CONDICAO_PAGAMENTO"), "60 DIAS");
        EXPECT_TRUE(e.CondicaoPagamento_OK);
        EXPECT_EQ(f(e, "DESCRICAO_ESPECIE_COBRANCA"), "CARTAO");
        EXPECT_EQ(f(e, "TIPO_ESPECIE_COBRANCA"), "CT");
        EXPECT_EQ(f(e, "DESCRICAO_CARTAO_SITUACAO"), "Aguardando geração do link.");
        EXPECT_TRUE(e.pnlSituacaoPagamento->Visible());
        EXPECT_TRUE(e.EspeciePagamento_OK);
        // The instalment minimum of a kind that checks it.
        exec("insert into mirvo_fin.especie_cobranca_repres values (200, 42, 0)");
        poeCampo("ID_ESPECIE_COBRANCA", 42);
        e.DBEdit11Exit(e.DBEdit11);
        EXPECT_EQ(f(e, "DESCR_VALOR_MIN_PARCELA"), "1.234,50");

        // The condition stays editable only while the order has no items.
        e.HabilitaCondicaoPagamento();
        EXPECT_TRUE(e.DBEdit6->Enabled());
        // The item goes straight into the database under this header's key, while the editor
        // itself has added none. The lock therefore has to come from a fresh look at the stored
        // items, not from a count kept in the form.
        exec("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) values (1, "
             + f(e, "SEQUENCIAL_PEDIDO").toStdString() + ")");
        e.HabilitaCondicaoPagamento();
        EXPECT_FALSE(e.DBEdit6->Enabled());
        EXPECT_EQ(e.DBEdit6->Color(), clMenu);
        exec("delete from mirvo_ven.item_pedido");
        poeCampo("CODIGO_ENTIDADE_CLIENTE", QVariant());
        sai(e);
    });
}

// Opens the search dialogs from the editor and checks that they offer what the field checks would
// accept. Customer 101 is linked to the agent but lies in region 8, so it must drop out once the
// header says region 7.
TEST_F(EditorHeader, LookupsListWhatTheFieldsAccept)
{
    ui->app().CreateForm(&F_PesquisaGlobal5);
    exec("insert into mirvo_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cep) values"
         "  (11, 101, 'OUTRA REGIAO', 'S', '01001000');"
         " insert into mirvo_fin.cliente (codigo_cliente, id_entidade, uf, cep, sequencial_regiao_venda,"
         "   sequencial_situacao_cliente) values (101, 11, 'SP', '01001000', 8, 1);"
         " insert into mirvo_fin.cliente_representante values (101, 200, null, null);"
         " insert into mirvo_ven.equipe_venda values (5, 'EQ5', 'EQUIPE CINCO');"
         " insert into mirvo_ven.equipe_venda_membro values (5, 200);"
         " insert into mirvo_ven.equipe_venda_usuario values (5, 'ADMIN', 0)");
    // Each lookup: the rows offered; a click on every title and a search for the first row's word
    // (the columns are quoted aliases such as "Razão Social"), then that row is chosen.
    auto escolhe = [&](int linhas) {
        // Queues the script for one dialog, so it has to be called before the click that opens it.
        // The row count is captured by value because the script runs after this lambda has
        // returned.
        ui->modals.Expect<TF_PesquisaGlobal5>([this, linhas](TF_PesquisaGlobal5 &d) {
            EXPECT_EQ(d.Query->RecordCount(), linhas) << d.Query->SQLText().toStdString();
            if (d.Query->IsEmpty()) {
                Click(d.B_Cancela);
                return;
            }
            const int mensagens = ui->messages.Count();
            // The default column, or the first that has a word to search for.
            QString campo = d.ComboBox1->Text();
            // Starts with the column the dialog proposes and walks through the fields until the
            // first row has some text in one. The bound on i ends the walk when the row is blank
            // throughout.
            for (int i = 0; d.Query->FieldByName(campo)->AsString().trimmed().isEmpty() && i < d.Query->FieldCount(); ++i)
                campo = d.Query->Fields(i)->FieldName();
            d.ComboBox1->SetItemIndex(d.ComboBox1->Items()->IndexOf(campo));
            const QString palavra = d.Query->FieldByName(campo)->AsString();
            // By position: a title click reopens the query, and the grid makes its columns anew.
            for (int i = 0; i < int(d.DBGrid1->VisibleColumns().size()); ++i) {
                TColumn *c = d.DBGrid1->VisibleColumns()[size_t(i)];
                // The name is copied before the click, because the click makes the columns anew
                // and c may no longer be used after it.
                const std::string nome = c->FieldName().toStdString();
                ClickTitle(d.DBGrid1, c->Index());
                EXPECT_TRUE(d.Query->Active()) << nome;
            }
            Type(d.Word_Search, palavra);
            PressKey(d.Word_Search, VK_RETURN);
            EXPECT_EQ(ui->messages.Count(), mensagens) << ui->messages.Texts().join("|").toStdString();
            // The search itself may already have chosen the row and closed the dialog. When it has
            // not, the row is located again, since the search may have moved the cursor, and Enter
            // in the grid picks it.
            if (!d.ModalClosed()) {
                ASSERT_TRUE(d.Query->Locate(campo, palavra)) << campo.toStdString() << " = " << palavra.toStdString();
                PressKey(d.DBGrid1, VK_RETURN);
            }
        });
    };
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        escolhe(1);   // agents of the user's regions
        Click(e.b_representante);
        EXPECT_EQ(f(e, "CODIGO_ENTIDADE_REPRESENTANTE"), "200");
        EXPECT_EQ(f(e, "CODIGO_REPRESENTANTE"), "200");
        e.MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(7);
        escolhe(1);   // the agent's live customers in region 7 only
        Click(e.B_Cliente);
        EXPECT_EQ(f(e, "CODIGO_CLIENTE"), "100");
        EXPECT_EQ(f(e, "NUMERO_TABELA"), "5");
        EXPECT_FALSE(e.B_CondicaoPagamento->Enabled()) << "the only condition is fixed";
        // The customer has a single condition, so the editor locked both the field and its button.
        // They are enabled by hand just to reach the lookup behind them.
        e.DBEdit6->SetEnabled(true);
        e.B_CondicaoPagamento->SetEnabled(true);
        escolhe(1);
        Click(e.B_CondicaoPagamento);
        EXPECT_EQ(f(e, "CODIGO_CONDICAO_PAGAMENTO"), "30D");
        escolhe(2);   // the agent's two kinds
        e.DBEdit11->SetEnabled(true);
        e.B_EspeciePagamento->SetEnabled(true);
        Click(e.B_EspeciePagamento);
        EXPECT_EQ(f(e, "TIPO_ESPECIE_COBRANCA"), "CO");
        e.vFiltro_digitacao_pedido = "E";
        // The editor was opened in region mode, where the team panel is hidden, so it is shown by
        // hand before its button is clicked.
        e.Panel_EquipeVenda->Show();
        escolhe(1);
        Click(e.b_EquipeVenda);
        EXPECT_EQ(f(e, "DESCRICAO_EQUIPE_VENDA"), "EQUIPE CINCO");
        e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(QVariant());
        sai(e);
    });
}

// The discount rows depend on three sources together: the agent's flags, the customer's
// permissions and the discount conditions. The test changes the stored rows between calls to
// Visualiza_Descontos, which therefore has to read them afresh.
TEST_F(EditorHeader, DiscountsTabFollowsAgentCustomerAndConditions)
{
    exec("update mirvo_fin.representante set desconto_promocional = 1, desconto_concedido = 0, desconto_especial = 1;"
         " insert into mirvo_ven.condicao_desconto_pedido (id_condicao_desconto_pedido, codigo_empresa,"
         "   codigo_representante, desconto_financeiro, desconto_financeiro_ate, desconto_promocional_ate,"
         "   desconto_especial_ate) values (1, 1, 200, 2, 5, 7, 9), (2, 1, NULL, 0, 1, 1, 1);"
         " insert into mirvo_ven.item_grupo_icms values (1, 35, 1, 12)");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        auto poeCampo = [&](const char *c, const QVariant &v) { e.MainTable->FieldByName(c)->SetValue(v); };
        poeCampo("CODIGO_REPRESENTANTE", 200);
        poeCampo("CODIGO_CLIENTE", 100);
        poeCampo("SEQUENCIAL_CATEGORIA_PEDIDO", 1);
        // A special discount of 3 is entered beforehand so that the reset can be seen: when the
        // row is hidden the value must fall to 0, or an unseen discount would stay in the order.
        poeCampo("DESCONTO_ESPECIAL", 3);
        e.Visualiza_Descontos();
        EXPECT_TRUE(e.TabSheet1->TabVisible());
        EXPECT_EQ(e.promocional_ate, 7) << "the agent's own condition wins over the company's";
        EXPECT_EQ(e.financeiro_ate, 5);
        EXPECT_EQ(e.especial_ate, 9);
        EXPECT_TRUE(e.pnlDescontoPromocional->Visible());
        EXPECT_FALSE(e.DBEditDescontoPromocional->ReadOnly());
        EXPECT_TRUE(e.pnlDescontoFinanceiro->Visible()) << "a condition's financial discount shows the row";
        EXPECT_TRUE(e.DBEditDescontoFinanceiro->ReadOnly());
        // The 2 is the condition's own desconto_financeiro, written into the header by the call.
        // The field is read-only because the agent may not grant this discount, and 5 is just the
        // upper limit.
        EXPECT_EQ(f(e, "DESCONTO_DUPLICATA"), "2");
        EXPECT_FALSE(e.pnlDescontoEspecial->Visible()) << "the customer does not permit special discounts";
        EXPECT_EQ(f(e, "DESCONTO_ESPECIAL"), "0");

        // A SUFRAMA registration valid on the issue date gives the promotional discount.
        exec("update mirvo_fin.cliente set suframa = '123', data_validade_suframa = now() + interval '1 day'");
        e.Visualiza_Descontos();
        EXPECT_TRUE(e.lblDescontoSuframa->Visible());
        EXPECT_TRUE(e.DBEditDescontoPromocional->ReadOnly());
        // The 12 comes from the item_grupo_icms row inserted above and not from the agent's limit
        // of 7. The field turns read-only because the discount now follows from the registration
        // and is not typed.
        EXPECT_EQ(f(e, "DESCONTO_PROMOCIONAL"), "12");
        exec("update mirvo_fin.cliente set data_validade_suframa = now() - interval '10 days'");
        e.Visualiza_Descontos();
        EXPECT_FALSE(e.lblDescontoSuframa->Visible()) << "expired";

        // Nothing applies: the tab goes.
        exec("update mirvo_fin.representante set desconto_promocional = 0, desconto_especial = 0;"
             " delete from mirvo_ven.condicao_desconto_pedido");
        e.Visualiza_Descontos();
        EXPECT_FALSE(e.TabSheet1->TabVisible());
        // The limits start from zero at each call. Otherwise the 5 from the deleted condition
        // would still be in force here.
        EXPECT_EQ(e.financeiro_ate, 0);
        sai(e);
    });
}

// Two independent parts of the header. The box and its date must agree, with no date kept behind a
// cleared box, and the category decides which extra tab is shown and which of its columns may hold
// a value.
TEST_F(EditorHeader, DeliveryDateBoxAndCategoryTabs)
{
    exec("insert into mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, gerar_nota_remessa,"
         "   sub_operacao) values (5, 'REMESSA', 'S', 1, NULL), (6, 'EXPORTACAO', 'S', 0, 'EXP');"
         " insert into mirvo_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, tipo_motivo)"
         "   values (1, 100, 7)");
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        // Delivery date: the box enables the date; unticking clears it; leaving the date validates it.
        EXPECT_FALSE(e.CheckBox1->Checked());
        EXPECT_FALSE(e.AdrockDBDateTimeEdit1->Enabled());
        Click(e.CheckBox1);
        EXPECT_TRUE(e.AdrockDBDateTimeEdit1->Enabled());
        EXPECT_EQ(e.AdrockDBDateTimeEdit1->Color(), clWindow);
        e.MainTable->FieldByName("DATA_ENTREGA")->SetValue(QDateTime(QDate(2030, 5, 3), QTime(0, 0)));
        // The mark is set to false by hand so that the true below can come just from leaving the
        // field.
        e.DataEntrega_OK = false;
        e.AdrockDBDateTimeEdit1Exit(e.AdrockDBDateTimeEdit1);
        EXPECT_TRUE(e.DataEntrega_OK);
        Click(e.CheckBox1);
        EXPECT_TRUE(e.MainTable->FieldByName("DATA_ENTREGA")->IsNull());
        EXPECT_FALSE(e.AdrockDBDateTimeEdit1->Enabled());
        EXPECT_EQ(e.AdrockDBDateTimeEdit1->Color(), clMenu);

        // Category tabs: remittance with the blocked remittance customer, export, neither.
        auto poeCampo = [&](const char *c, const QVariant &v) { e.MainTable->FieldByName(c)->SetValue(v); };
        // Both the remittance customer and the port are filled before the category is applied,
        // which makes visible what each category throws away: remittance keeps the customer and
        // drops the port, and export does the reverse.
        poeCampo("CODIGO_CLIENTE_REMESSA", 100);
        poeCampo("SEQUENCIAL_PORTO", 3);
        poeCampo("SEQUENCIAL_CATEGORIA_PEDIDO", 5);
        e.HabilitaRemessaPorContaOrdem();
        EXPECT_TRUE(e.tabRemessaContaOrdem->TabVisible());
        // The panel shows because customer 100 has a block history row with tipo_motivo 7,
        // inserted above.
        EXPECT_TRUE(e.tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
        EXPECT_FALSE(e.Tab_Exp->TabVisible());
        EXPECT_TRUE(e.MainTable->FieldByName("SEQUENCIAL_PORTO")->IsNull());
        // The port is filled again because the remittance category has just cleared it; without
        // this, the check that export keeps it would prove nothing.
        poeCampo("SEQUENCIAL_PORTO", 3);
        poeCampo("SEQUENCIAL_CATEGORIA_PEDIDO", 6);
        e.HabilitaRemessaPorContaOrdem();
        EXPECT_TRUE(e.Tab_Exp->TabVisible());
        EXPECT_EQ(f(e, "SEQUENCIAL_PORTO"), "3");
        EXPECT_FALSE(e.tabRemessaContaOrdem->TabVisible());
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_CLIENTE_REMESSA")->IsNull());
        poeCampo("SEQUENCIAL_CATEGORIA_PEDIDO", 99);   // not found: the export tab goes, the port too
        e.HabilitaRemessaPorContaOrdem();
        EXPECT_FALSE(e.Tab_Exp->TabVisible());
        EXPECT_TRUE(e.MainTable->FieldByName("SEQUENCIAL_PORTO")->IsNull());
        sai(e);
    });
}

// Freight shows here with both the order parameter and the user's own flag turned on. The
// customer's defaults are applied first, and then the modality is changed by hand to see what
// follows from it.
TEST_F(EditorHeader, FreightModalityAndCharge)
{
    exec("insert into mirvo_fis.modalidade_frete_nfe values (0, 'EMITENTE'), (1, 'DESTINATARIO'), (3, 'PROPRIO');"
         " update mirvo_fin.cliente set codigo_modalidade_frete = '0', cobrar_frete_venda = 1;"
         " update mirvo_ven.parametros set utiliza_frete_pedido = 1;"
         " update mirvo_rh.funcionario set visualiza_frete_pedido = 1 where username = 'ADMIN'");
    lista->AbreParametros();
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.chkCobrarFrete->Visible()) << "the user sees freight";
        e.MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(100);
        e.BuscaModalidadeFretePadrao();
        EXPECT_EQ(e.Q_ModalidadePadrao->RecordCount(), 2) << "modality 3 needs invoice layout 4";
        EXPECT_EQ(f(e, "CODIGO_MODALIDADE_FRETE"), "0") << "the customer's own modality";
        EXPECT_EQ(f(e, "COBRAR_FRETE_VENDA"), "1");
        EXPECT_TRUE(e.chkCobrarFrete->Checked());
        EXPECT_FALSE(e.edtValorFrete->ReadOnly());
        e.MainTable->FieldByName("VALOR_FRETE")->SetValue(50);
        // Changing the modality from 0 to 1 turns the charge off. The 50 entered just before must
        // then become 0 and the field must lock, so that no uncharged freight value remains in the
        // order.
        e.MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")->SetValue(1);
        e.dblkModalidadeFreteCloseUp(nullptr);
        EXPECT_FALSE(e.chkCobrarFrete->Checked());
        EXPECT_FALSE(e.chkCobrarFrete->Enabled());
        EXPECT_EQ(f(e, "COBRAR_FRETE_VENDA"), "0");
        EXPECT_EQ(f(e, "VALOR_FRETE"), "0") << "freight not charged: no value";
        EXPECT_TRUE(e.edtValorFrete->ReadOnly());
        e.MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(QVariant());
        sai(e);
    });
}

// Save-and-new keeps the same form open, so whatever the first order left in it must be reset:
// marks, locks, address box and focus. The first order must still have reached the database.
TEST_F(EditorHeader, SaveAndNewStartsTheNextOrder)
{
    exec("insert into mirvo_fin.especie_cobranca_cliente values (100, 40, 1)");
    QString primeiro;
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        Type(e.DBEdit1, "200");
        Type(e.DBEdit4, "100");
        Focus(e.DBEdit3);
        primeiro = f(e, "SEQUENCIAL_PEDIDO");
        // This is an ASSERT because the next line reads a field of the current row. It also shows
        // that the address box held the first customer, which gives meaning to the later check
        // that it is empty.
        ASSERT_FALSE(e.Q_LocalEntrega->IsEmpty());
        EXPECT_EQ(e.Q_LocalEntrega->FieldByName("CEP_CLIENTE")->AsString(), "Cep: 01001000");
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Novo);
        EXPECT_FALSE(e.GravandoPedido);
        EXPECT_EQ(e.MainTable->State(), dsInsert) << "a fresh header";
        // The new header must have its own key. Comparing it with the one kept from the first
        // order shows that the editor did not simply reopen the saved row.
        EXPECT_NE(f(e, "SEQUENCIAL_PEDIDO"), primeiro);
        EXPECT_EQ(f(e, "CODIGO_CLIENTE"), "");
        EXPECT_FALSE(e.Cliente_OK) << "the marks start over";
        EXPECT_TRUE(!e.Q_LocalEntrega->Active() || e.Q_LocalEntrega->IsEmpty())
            << "the address box no longer shows the previous order's customer";
        EXPECT_TRUE(e.DBEdit4->Enabled());
        EXPECT_EQ(e.ActiveControl(), e.DBEdit1);
        sai(e);
    });
    EXPECT_EQ(scalar("select codigo_cliente from mirvo_ven.pedido where sequencial_pedido = " + primeiro.toStdString()),
              "100");
}

// These helpers are static and take the number of decimals first, so a plain TEST without list or
// editor is enough.
TEST(EditorRounding, HalvesToEvenAndCutTowardsZero)
{
    // 0.125 and 0.375 have exact binary forms, so they are true halves at two decimals: 12.5 goes
    // to the even 12 and 37.5 to the even 38. Rounding halves up would give 0.13 for the first. A
    // value such as 0.145 is not exact and would not test the rule.
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(2, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(2, 0.375), 0.38);
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(4, 1.23456), 1.2346);
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(2, -0.125), -0.12);
    // Cutting goes towards zero and not downwards: -12345.6 becomes -12345, where a floor would
    // give -12346. The positive value below loses its last digit in the same way, although
    // rounding would have raised it.
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::TruncaDecimais(4, -1.23456), -1.2345);
    EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::TruncaDecimais(4, 1.23459), 1.2345);
}

} // namespace
