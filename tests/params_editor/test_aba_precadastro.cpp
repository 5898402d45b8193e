// "Integração Pré Cadastro Cliente": the agent's regions by the user's rights, and the chain
// client type -> service type -> metragem, staff, level, tray and channel.
#include "abas_fixture.h"

#include <U_AbaPreCadastro.h>

using namespace ui::testing;

namespace {

// Types codes into the pre-registration page and checks what each one brings in, refuses or
// empties. SetUp seeds the lookup tables before showing the page. Tests then mostly use Digita to
// enter a code, Texto to read the resulting dataset field and ui->messages to see refusals. The
// order of typing matters, because a service type needs a client type, and metragem and level need
// a service type.
class PreCadastro : public AbasTest {
protected:
    void SetUp() override
    {
        // Called before the base fixture builds anything and again after it is torn down, so
        // client types read in one test do not carry over into the next, which seeds its own rows.
        abas::EsqueceTiposPreCadastro();
        AbasTest::SetUp();
        // Service type 5 brings items 21, 31 and 41 with the tray on, type 6 brings 20, 30 and 40
        // with it off, and type 7 has no item row so that it can be refused. Client type 10 has
        // its own channel 1, but the pair (10, 6) points to channel 2. Agent 700 covers regions 1
        // and 2, while ADMIN holds only region 2.
        exec(R"(
            INSERT INTO mirvo_ven.canal_vendas (id_canal_vendas, descricao) VALUES (1, 'VAREJO'), (2, 'ATACADO');
            INSERT INTO mirvo_fin.tipo_cliente (sequencial_tipo_cliente, codigo_tipo_cliente, descricao, detalhes, id_canal_vendas)
                 VALUES (10, '1', 'SUPERMERCADO', 'LOJAS DE AUTO SERVICO', 1), (11, '2', 'ACOUGUE', NULL, NULL);
            INSERT INTO mirvo_ven.tipo_atendimento (id_tipo_atendimento, descricao)
                 VALUES (5, 'AUTO SERVICO'), (6, 'BALCAO'), (7, 'SEM ITENS');
            INSERT INTO mirvo_fin.cliente_metragem (id_cliente_metragem, descricao) VALUES (20, 'ATE 200 M2'), (21, 'ACIMA 200 M2');
            INSERT INTO mirvo_fin.cliente_funcionarios (id_cliente_funcionarios, descricao) VALUES (30, 'ATE 10'), (31, 'MAIS DE 10');
            INSERT INTO mirvo_fin.cliente_niveis (id_cliente_niveis, descricao) VALUES (40, 'UM NIVEL'), (41, 'DOIS NIVEIS');
            INSERT INTO mirvo_ven.tipo_atendimento_item VALUES (1, 5, 21, 31, 41, 1), (2, 6, 20, 30, 40, 0);
            -- Supermarkets served at the counter go to the wholesale channel.
            INSERT INTO mirvo_fin.tipo_cliente_canal VALUES (10, 6, 2);
            INSERT INTO mirvo_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (1, 'NORTE'), (2, 'SUL'), (3, 'OESTE');
            INSERT INTO mirvo_fin.regiao_representante VALUES (700, 1), (700, 2), (701, 3);
            INSERT INTO mirvo_fin.regiao_usuario VALUES (2, 'ADMIN');
        )");
        // Shown only after the inserts, so anything the page loads on opening finds the rows.
        MostraPagina("Integração|Integração Pré Cadastro Cliente");
    }
    void TearDown() override
    {
        AbasTest::TearDown();
        abas::EsqueceTiposPreCadastro();
    }
};

TEST_F(PreCadastro, ServiceTypeNeedsAClientTypeAndBringsItsItemsAndChannel)
{
    Digita("edTipoAtendimento", "5");
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, "É Necessário informar o Tipo de Cliente!");
    // Focus goes to the field that is missing, not back to the one just typed.
    EXPECT_EQ(form->FocusedControl(), abas->Controle<TWinControl>("edTipoCliente"));
    EXPECT_TRUE(MainTable->FieldByName("ID_CLIENTE_METRAGEM")->IsNull());

    Digita("edTipoCliente", "1");
    EXPECT_EQ(Texto("DESCRICAO_TIPO_CLIENTE"), "SUPERMERCADO");
    EXPECT_EQ(Texto("DETALHE_TIPO_CLIENTE"), "LOJAS DE AUTO SERVICO");
    // The user types the code '1', but the record keeps the row's key, 10.
    EXPECT_EQ(Texto("SEQUENCIAL_TIPO_CLIENTE"), "10");

    Digita("edTipoAtendimento", "5");
    // The list was not cleared, so the count staying at 1 means this entry raised no new message.
    EXPECT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(Texto("DESCRICAO_TIPO_ATENDIMENTO"), "AUTO SERVICO");
    EXPECT_EQ(Texto("ID_CLIENTE_METRAGEM"), "21");
    EXPECT_EQ(Texto("DESCRICAO_CLIENTE_METRAGEM"), "ACIMA 200 M2");
    EXPECT_EQ(Texto("DESCRICAO_CLIENTE_FUNCIONARIO"), "MAIS DE 10");
    EXPECT_EQ(Texto("DESCRICAO_NIVEIS"), "DOIS NIVEIS");
    EXPECT_EQ(Texto("BANDEJADO"), "1");
    EXPECT_EQ(abas->Controle<TDBRadioGroup>("rgBandejado")->ItemIndex(), 1);
    // The client type's own channel: no row for this service type.
    EXPECT_EQ(Texto("ID_CANAL_VENDAS"), "1");
    EXPECT_EQ(Texto("DESCRICAO_CANAL_VENDAS"), "VAREJO");

    // The channel of the (client type, service type) row wins.
    Digita("edTipoAtendimento", "6");
    EXPECT_EQ(Texto("DESCRICAO_CLIENTE_METRAGEM"), "ATE 200 M2");
    EXPECT_EQ(Texto("DESCRICAO_CANAL_VENDAS"), "ATACADO");
    EXPECT_EQ(abas->Controle<TDBText>("txCanalVendas")->Caption(), "ATACADO");

    // A metragem the service type does not name is refused.
    Digita("edClienteMetragem", "21");
    EXPECT_EQ(ui->messages.Last().Text, "Metragem Cliente não Cadastrada para este Tipo de Atendimento!");
    EXPECT_EQ(form->FocusedControl(), abas->Controle<TWinControl>("edClienteMetragem"));
    // Metragem 21 exists but belongs to service type 5. Type 6 names 20, so that is put back
    // before the save.
    Digita("edClienteMetragem", "20");

    Grava();
    EXPECT_EQ(valor("id_tipo_atendimento"), "6");
    EXPECT_EQ(valor("sequencial_tipo_cliente"), "10");
    EXPECT_EQ(valor("id_cliente_niveis"), "40");
    EXPECT_EQ(valor("id_canal_vendas"), "2");
    EXPECT_EQ(valor("bandejado"), "0");

    // Emptying the service type empties what came with it.
    Digita("edTipoAtendimento", "");
    // The channel goes too, even though client type 10, still filled in, has a channel of its own.
    for (const char *c : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "ID_CANAL_VENDAS",
                          "DESCRICAO_CANAL_VENDAS", "DESCRICAO_CLIENTE_METRAGEM", "DESCRICAO_NIVEIS"})
        EXPECT_TRUE(MainTable->FieldByName(c)->IsNull()) << c;
}

TEST_F(PreCadastro, UnknownCodesAreRefusedOnEveryExit)
{
    // A client type with no row: refused, and refused again when left unchanged.
    for (int vez = 1; vez <= 2; ++vez) {
        // Messages add up across the two passes, so the count must equal vez: the same wrong code
        // has to be refused anew each time.
        Digita("edTipoCliente", "99");
        ASSERT_EQ(ui->messages.Count(), vez);
        EXPECT_EQ(ui->messages.Last().Text, "Tipo Cliente não Cadastrado!");
        EXPECT_EQ(form->FocusedControl(), abas->Controle<TWinControl>("edTipoCliente"));
    }
    // A valid client type has to be in place from here on, or the service type cases below would
    // stop at the missing client type message instead of their own.
    Digita("edTipoCliente", "2");
    EXPECT_EQ(Texto("DESCRICAO_TIPO_CLIENTE"), "ACOUGUE");
    ui->messages.Clear();

    // Code 7 is a real service type without items, so it fails one step later than 99. Metragem 20
    // and level 40 also exist and are refused only because no service type is filled in.
    struct Caso {
        const char *edit, *codigo, *mensagem;
    } casos[] = {
        {"edTipoAtendimento", "99", "Tipo Atendimento não Cadastrado!"},
        {"edTipoAtendimento", "7", "Itens do Tipo de Atendimento não Cadastrado!"},
        {"edClienteMetragem", "20", "É Necessário Informar o Tipo de Atendimento!"},
        {"edClienteNiveis", "40", "É Necessário Informar o Tipo de Atendimento!"},
        {"edClienteTamanho", "9", "Tamanho Cliente não Cadastrado!"},
        {"edPublicoVendas", "9", "Publico Vendas não Cadastrado!"},
    };
    for (const Caso &c : casos) {
        for (int vez = 0; vez < 2; ++vez) {
            ui->messages.Clear();
            Digita(c.edit, c.codigo);
            ASSERT_EQ(ui->messages.Count(), 1) << c.edit << " " << c.codigo;
            EXPECT_EQ(ui->messages.Last().Text, c.mensagem);
            EXPECT_EQ(form->FocusedControl(), abas->Controle<TWinControl>(c.edit)) << c.edit;
        }
        // Empties the refused field and leaves it, so the next case starts clean. It also keeps
        // the service type empty for the metragem and level cases.
        abas->Controle<TDBEdit>(c.edit)->SetText(QString());
        Sai();
    }
    // A search that needs the service type refuses before the dialog opens.
    ui->messages.Clear();
    Click(abas->Controle<TSpeedButton>("btClienteFuncionarios"));
    EXPECT_EQ(ui->messages.Last().Text, "É Necessário Informar o Tipo de Atendimento!");
    // The search button sends focus to the missing service type, whereas a typed metragem or level
    // keeps focus on its own edit.
    EXPECT_EQ(form->FocusedControl(), abas->Controle<TWinControl>("edTipoAtendimento"));
    EXPECT_TRUE(ui->modals.Runs().empty());
}

TEST_F(PreCadastro, RegionsOfTheAgentWithinTheUsersRights)
{
    Digita("edAgentePreCadastro", "700");
    EXPECT_EQ(Texto("NOME_FANTASIA_AGENTE"), "AGENTE SUL");
    // Limited to the user's regions: region 1 of the agent is not offered.
    Digita("edRegiaoPreCadastro", "1");
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text.toStdString(), "ATENÇÃO! Região de Venda não localizado. Por favor verifique.");
    EXPECT_TRUE(MainTable->FieldByName("DESCRICAO_REGIAO_VENDA")->IsNull());
    Digita("edRegiaoPreCadastro", "2");
    EXPECT_EQ(Texto("DESCRICAO_REGIAO_VENDA"), "SUL");

    // A user who sees every region gets every region of the agent.
    exec("UPDATE mirvo_rh.funcionario SET visualizar_regioes = '1' WHERE username = 'ADMIN'");
    // The UPDATE changes nothing when ADMIN has no employee row, so one is inserted with the right
    // already set. Checking first avoids a second ADMIN row.
    if (scalar("SELECT count(*) FROM mirvo_rh.funcionario WHERE username = 'ADMIN'") == "0")
        exec("INSERT INTO mirvo_rh.funcionario (codigo_funcionario, nome, username, visualizar_regioes) VALUES (1, 'Admin', 'ADMIN', '1')");
    QString sql;
    EscolheNaPesquisa("NORTE", &sql);
    Click(abas->Controle<TSpeedButton>("btRegiaoPreCadastro"));
    // The wider right lifts the user's limit, not the agent's: the search still filters by agent
    // 700. Region 1, refused when typed above, is now accepted.
    EXPECT_TRUE(sql.contains("CODIGO_REPRESENTANTE = 700")) << sql.toStdString();
    EXPECT_EQ(Texto("SEQUENCIAL_REGIAO_VENDA"), "1");
    EXPECT_EQ(Texto("DESCRICAO_REGIAO_VENDA"), "NORTE");

    // An unknown agent: the error, the name emptied, the code kept.
    ui->messages.Clear();
    Digita("edAgentePreCadastro", "999");
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text.toStdString(), "ATENÇÃO! Agente não localizado. Por favor verifique.");
    EXPECT_EQ(Texto("CODIGO_REPRESENTANTE"), "999");
}

}  // namespace
