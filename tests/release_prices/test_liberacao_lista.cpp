// The hidden release list: a new release's defaults and the ordered save checks, each refusal
// leaving the record in edit, and the record editor's field exits and lookups.
#include "orders/pedido_fixture.h"
#include "support/erp_test_grid.h"

#include <U_LiberacaoPreco.h>
#include <U_LiberacaoPrecoDetalhe.h>
#include <U_PesquisaGlobal5.h>
#include <C_DetailGrid5.h>

namespace {

// The fixture drives the release list without showing it unless a test asks for that. Tests fill a
// record through f and nova, save it with grava and read the stored row back with guardada.
class LiberacaoLista : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Three tables serve the tests: 51 is flat at 12, 52 varies by quantity from a base of 20,
        // and 50, which is not inserted here, gets a price of 10. ADMIN is granted discounts of 0
        // to 10% and has no right to go beyond them, so a test that needs more changes these rows
        // itself.
        exec(R"SQL(
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (7, 1007, 'PICANHA KG');
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
              tipo_preco, variacao_unidade_vendida, cancelado)
            VALUES (51, 6, 'TABELA CA', 1, 'CA', 0, 0), (52, 7, 'TABELA VARIA', 1, 'CA', 1, 0);
          INSERT INTO mirvo_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento)
            VALUES (51, 30), (52, 30);
          INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor, preco_custo,
              faixa1, vlr_desconto_faixa) VALUES (50, 7, 10, 4, NULL, NULL), (51, 7, 12, 4, NULL, NULL),
              (52, 7, 20, 4, 100, -1);
          INSERT INTO mirvo_fin.cliente_tabela_preco VALUES (100, 51, 1);
          INSERT INTO mirvo_ven.faixa_liberacao_preco VALUES (1, 0, 10, 'P');
          INSERT INTO mirvo_ven.faixa_liberacao_preco_user VALUES (1, 1, 'ADMIN');
          UPDATE mirvo_rh.funcionario SET permite_prec_fora_fx_liberacao = 0 WHERE username = 'ADMIN';
        )SQL");
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        liberacao = TComponent::Create<TF_LiberacaoPreco>(&ui->app());
        // The company comes before the search, so the list is filled for company 1.
        liberacao->EscolheEmpresa(1);
        liberacao->B_LocalizaClick(liberacao->B_Localiza);
    }
    void TearDown() override
    {
        liberacao->Free();
        F_PesquisaGlobal5->Free();
        F_PesquisaGlobal5 = nullptr;
        PedidoTest::TearDown();
    }
    // The record editor works on this same MainTable, so f also shows what was typed into an open
    // editor.
    TField *f(const char *n) { return liberacao->MainTable->FieldByName(QString::fromLatin1(n)); }
    // A new release filled as the editor leaves a valid one (table 6, condition 30, 9,50 of 10).
    void nova()
    {
        // Insert applies the new release's defaults first; the values below then fill the keys and
        // prices over them.
        liberacao->MainTable->Insert();
        // 11,50 against the table's 12 is a discount of about 4,2%, inside ADMIN's 0 to 10%. A
        // test changes one or two fields from here to reach the case it wants.
        const std::pair<const char *, QVariant> valores[] = {
            {"CODIGO_CLIENTE", 100}, {"CODIGO_ENTIDADE_CLIENTE", 100}, {"CODIGO_REPRESENTANTE", 200},
            {"CODIGO_ENTIDADE_REPRESENTANTE", 200}, {"SEQUENCIAL_TABELA_PRECO", 51}, {"NUMERO_TABELA", 6},
            {"SEQUENCIAL_CONDICAO_PAGAMENTO", 30}, {"CODIGO_CONDICAO_PAGAMENTO", QStringLiteral("30D")},
            {"SEQUENCIAL_PRODUTO", 7}, {"CODIGO_PRODUTO", 1007}, {"PRECO_ANTERIOR", 12}, {"PRECO_LIBERADO", 11.5}};
        for (const auto &[c, v] : valores)
            f(c)->SetValue(v);
    }
    // Returns true when the release was stored and false when a save check refused it. The caller
    // must have the record in insert or edit.
    bool grava()
    {
        database->StartTransaction();
        try {
            liberacao->MainTable->Post();
            // Post moves the record into the cached changes and ApplyUpdates sends them to the
            // database. CommitUpdates follows the database commit, so the cache treats the changes
            // as saved only once they really are.
            liberacao->MainTable->ApplyUpdates();
            database->Commit();
            liberacao->MainTable->CommitUpdates();
            return true;
        } catch (const EAbort &) {
            // A refusal arrives as EAbort after its message was shown. The rollback ends the
            // transaction so the next grava can start one; another kind of exception is not a
            // refusal and fails the test.
            database->Rollback();
            return false;
        }
    }
    std::string guardada(const std::string &coluna)
    {
        // The argument goes into the select as it stands, so it may be a whole expression joining
        // several columns. The highest id is the latest release.
        return scalar("select " + coluna + " from mirvo_ven.liberacao_preco order by id_liberacao_preco desc limit 1");
    }
    TF_LiberacaoPreco *liberacao = nullptr;
};

TEST_F(LiberacaoLista, DefaultsDeUmaNovaLiberacao)
{
    liberacao->Show();
    erptest::ExpectTitlesFit(liberacao->DBGrid1);
    erptest::ExpectCellsFit(liberacao->DBGrid1, std::min(liberacao->DBGrid1->RowCount(), 20));
    liberacao->MainTable->Insert();
    EXPECT_EQ(f("CODIGO_EMPRESA")->AsInteger(), 1);
    // The due date carries no time of day.
    EXPECT_EQ(f("DATA_VENCIMENTO")->AsDateTime().time(), QTime(0, 0));
    EXPECT_EQ(f("USUARIO")->AsString(), "ADMIN");
    EXPECT_EQ(f("VENDA_LIBERADA")->AsInteger(), 0);
    EXPECT_TRUE(f("CODIGO_CLIENTE")->IsNull());   // not METODO_C
    // The untouched record is dropped so that nova can start its own insert.
    liberacao->MainTable->Cancel();

    // "METODO_C": the company's latest release gives client, representative, table and condition.
    nova();
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // The setting changes after the list was opened and the first release saved, so the next
    // Insert has to read it afresh and has a latest release to copy from.
    exec("UPDATE mirvo.config_mirvo SET calculo_faturamento = 'METODO_C'");
    liberacao->MainTable->Insert();
    EXPECT_EQ(f("CODIGO_ENTIDADE_CLIENTE")->AsInteger(), 100);
    EXPECT_EQ(f("NUMERO_TABELA")->AsInteger(), 6);
    EXPECT_EQ(f("CODIGO_CONDICAO_PAGAMENTO")->AsString(), "30D");
    // The product is not carried over from the latest release.
    EXPECT_TRUE(f("SEQUENCIAL_PRODUTO")->IsNull());
}

TEST_F(LiberacaoLista, VerificacoesNaOrdemCadaUmaDeixaOEmEdicao)
{
    // Each case names the step that spoils a valid release and the one message expected from it.
    struct Caso { const char *nome; std::function<void()> estraga; const char *mensagem; };
    // The rows follow the order of the checks. Database changes made by a row stay for the later
    // ones, except for the agent's status, so the later rows must still pass the earlier checks:
    // with the ranges narrowed to 0 to 5 and 10 to 15, the usual 4,2% still fits.
    const Caso casos[] = {
        {"cliente sem entidade", [&] { f("CODIGO_ENTIDADE_CLIENTE")->SetValue(999); },
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"agente inativo", [&] { exec("UPDATE mirvo_ven.entidade SET ativa = 'N' WHERE id_entidade = 20"); },
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"sem produto", [&] { f("SEQUENCIAL_PRODUTO")->Clear(); }, "Não foi informado o produto. Por favor, verifique!"},
        {"sem preço liberado", [&] { f("PRECO_LIBERADO")->Clear(); },
         "Não foi informado o Preço Liberado. Por favor, verifique!"},
        // 5% and 15% granted apart: 7% falls between them.
        {"desconto entre duas faixas", [&] {
             exec("UPDATE mirvo_ven.faixa_liberacao_preco SET percentual_maximo = 5;"
                  "INSERT INTO mirvo_ven.faixa_liberacao_preco VALUES (2, 10, 15, 'P');"
                  "INSERT INTO mirvo_ven.faixa_liberacao_preco_user VALUES (2, 2, 'ADMIN')");
             // 12 * 0.93 is 11,16, exactly 7% off.
             f("PRECO_LIBERADO")->SetValue(12 * 0.93);
         }, "Usuário não tem permissão de liberação de preço de 7%"},
        {"tabela desconhecida", [&] { f("NUMERO_TABELA")->SetValue(77); },
         "Tabela de Preço não existente ou não permitida para a empresa selecionada! "},
        {"condição fora da tabela", [&] { exec("DELETE FROM mirvo_ven.tabela_preco_condicao WHERE sequencial_tabela_preco = 51"); },
         "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        {"tabela que varia sem quantidade", [&] {
             // The table's key, number and variation flag change together, as they describe one
             // table. 19,50 is 2,5% below 20 and so no discount refusal gets in first; the
             // expected quantity is left empty on purpose.
             f("SEQUENCIAL_TABELA_PRECO")->SetValue(52);
             f("NUMERO_TABELA")->SetValue(7);
             f("VARIACAO_UNIDADE_VENDIDA")->SetValue(1);
             f("PRECO_LIBERADO")->SetValue(19.5);
         }, "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique."},
    };
    for (const Caso &c : casos) {
        nova();
        c.estraga();
        // Old messages are cleared after the record is spoiled, so the last message can come only
        // from this save.
        ui->messages.Clear();
        EXPECT_FALSE(grava()) << c.nome;
        EXPECT_EQ(ultimaMensagem().toStdString(), std::string(c.mensagem)) << c.nome;
        // The record is still being inserted after the refusal, so the user could correct it and
        // save again.
        EXPECT_EQ(liberacao->MainTable->State(), dsInsert) << c.nome;
        liberacao->MainTable->Cancel();
        // This undoes the inactive agent, which would otherwise stop every later row at an earlier
        // check.
        exec("UPDATE mirvo_ven.entidade SET ativa = 'S'");
    }
    // None of the refused saves left a row behind.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.liberacao_preco"), "0");
}

TEST_F(LiberacaoLista, MarcaForaDaAlcadaEAlteracaoGravaSoNoveColunas)
{
    // Within range: stored unmarked, with the table's price as the previous price.
    nova();
    // The typed 99 must not survive: the save looks the previous price up again and stores the
    // table's 12, along with its cost of 4.
    f("PRECO_ANTERIOR")->SetValue(99);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(guardada("preco_anterior || '/' || liberado_preco_fora_alcada || '/' || preco_custo_anterior"), "12/0/4");

    // Outside with the right: marked; saved again within range: unmarked.
    exec("UPDATE mirvo_rh.funcionario SET permite_prec_fora_fx_liberacao = 1 WHERE username = 'ADMIN'");
    liberacao->MainTable->Edit();
    // 9 against 12 is 25% off, beyond the granted 10%, so the save passes by the right alone and
    // is marked.
    f("PRECO_LIBERADO")->SetValue(9);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    EXPECT_EQ(guardada("liberado_preco_fora_alcada"), "1");
    liberacao->MainTable->Edit();
    // Back at about 4,2%, the mark goes although the user still has the right: it follows the
    // price of the latest save.
    f("PRECO_LIBERADO")->SetValue(11.5);
    f("PRECO_CUSTO_ANTERIOR")->SetValue(50);    // not written by a change
    f("DATA_VENCIMENTO")->SetValue(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));   // nor this
    f("COMISSAO")->SetValue(2);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // The cost stays at 4 and the due date stays later than 2001, while the commission and the
    // released price change. The condition is read as well to show that the save kept it.
    EXPECT_EQ(guardada("liberado_preco_fora_alcada || '/' || preco_custo_anterior || '/' || sequencial_condicao_pagamento"
                       " || '/' || comissao || '/' || preco_liberado || '/' || (data_vencimento > date '2001-01-01')"),
              "0/4/30/2/11.5000/true");
}

// A supervisor releases 9,00 outside the range while the clerk, without the right to do so, has the
// release open: the clerk's save is refused and the supervisor's release stays as it was.
TEST_F(LiberacaoLista, AlteracaoSobreALiberacaoQueOSupervisorMudouEnquantoEstavaAbertaERecusada)
{
    nova();
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // The supervisor works on a separate connection, as a second user would.
    PGconn *supervisor = db->connect("VENDEDOR");
    ui->modals.Expect<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe &d) {
        // The update runs once the editor is open, so the editor holds values older than the row
        // it is about to save.
        erptest::exec(supervisor, "UPDATE mirvo_ven.liberacao_preco SET preco_liberado = 9,"
                                  " liberado_preco_fora_alcada = 1, usuario = 'VENDEDOR'");
        // 11 against 12 is about 8,3% off, within the clerk's own range; the refusal can therefore
        // come only from the changed record.
        ui::testing::Type(d.DBEdit4, QStringLiteral("11"));
        ui->messages.Clear();
        ui::testing::Click(d.B_Grava);
        EXPECT_EQ(ui->messages.Texts(), QStringList{MensagemRegistroAlterado});
        EXPECT_FALSE(d.ModalClosed()) << "the editor stays open";
        // The refused value stays in the record instead of being replaced by the supervisor's.
        EXPECT_DOUBLE_EQ(f("PRECO_LIBERADO")->AsFloat(), 11);
        // Leaving with an unsaved change asks a question, so its answer must be queued before the
        // click.
        ui->messages.Answer(mrNo);
        ui::testing::Click(d.B_Sair);
        EXPECT_TRUE(d.ModalClosed());
    });
    liberacao->B_AlteraClick(liberacao->B_Altera);
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
    // Price, mark and user are checked together, since a partial overwrite would be as wrong as a
    // full one.
    EXPECT_EQ(erptest::scalar(supervisor, "select preco_liberado || '/' || liberado_preco_fora_alcada || '/' || usuario"
                                          " from mirvo_ven.liberacao_preco"),
              "9.0000/1/VENDEDOR");
}

TEST_F(LiberacaoLista, TabelaUNLimpaACondicaoAoGravar)
{
    nova();
    // nova left condition 30 in the record; moving to table 50 alone does not clear it here, since
    // the editor is not involved. The save has to do it.
    f("SEQUENCIAL_TABELA_PRECO")->SetValue(50);
    f("NUMERO_TABELA")->SetValue(5);
    f("PRECO_LIBERADO")->SetValue(9.5);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // The previous price becomes table 50's 10 instead of the 12 that nova set for table 51.
    EXPECT_EQ(guardada("coalesce(sequencial_condicao_pagamento::text, 'vazia') || '/' || preco_anterior"), "vazia/10");
}

// The editor from the list's New: exits of each key, defaults from the client, the "UN" lock and
// the lookups.
TEST_F(LiberacaoLista, EditorValidaCadaCampoAoSair)
{
    ui->modals.Expect<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe &d) {
        // Types a value and leaves the edit with Tab. Messages are cleared between the two, so
        // what remains afterwards comes from the exit check.
        auto digita = [&](TDBEdit *e, const QString &t) {
            ui::testing::Type(e, t);
            ui->messages.Clear();
            ui::testing::PressKey(e, VK_TAB);
        };
        digita(d.DBEdit3, QStringLiteral("555"));
        EXPECT_EQ(ultimaMensagem().toStdString(), "Representante não cadastrado!");
        // An unknown code keeps the focus in its edit, so the user cannot move on with it.
        EXPECT_EQ(d.ActiveControl(), d.DBEdit3);
        digita(d.DBEdit3, QStringLiteral("200"));
        EXPECT_EQ(f("CODIGO_REPRESENTANTE")->AsInteger(), 200);
        digita(d.DBEdit1, QStringLiteral("555"));
        EXPECT_EQ(ultimaMensagem().toStdString(), "Cliente não cadastrado!");
        EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
        digita(d.DBEdit1, QStringLiteral("100"));
        // The client's default table and the single condition of its situation that fits it.
        EXPECT_EQ(f("NUMERO_TABELA")->AsInteger(), 6);
        EXPECT_EQ(f("CODIGO_CONDICAO_PAGAMENTO")->AsString(), "30D");
        EXPECT_EQ(f("SEQUENCIAL_CONDICAO_PAGAMENTO")->AsInteger(), 30);
        digita(d.DBEdit5, QStringLiteral("88"));
        EXPECT_EQ(ultimaMensagem().toStdString(), "Tabela de preço não cadastrada!");
        digita(d.DBEdit5, QStringLiteral("5"));   // a "UN" table locks and clears the condition
        EXPECT_TRUE(d.DBEdit6->ReadOnly());
        EXPECT_FALSE(d.SpeedButton4->Enabled());
        EXPECT_TRUE(f("SEQUENCIAL_CONDICAO_PAGAMENTO")->IsNull());
        digita(d.DBEdit2, QStringLiteral("4444"));
        EXPECT_EQ(ultimaMensagem().toStdString(), "Produto não cadastrado!");
        digita(d.DBEdit2, QStringLiteral("1007"));
        // Product code 1007 leads to key 7, whose price in table 50 is 10; the table has to be
        // chosen before the product for this.
        EXPECT_DOUBLE_EQ(f("PRECO_ANTERIOR")->AsFloat(), 10);
        // The commission box enables its edit; unticked it zeroes the value.
        ui::testing::Click(d.AdrockDBCheckBox1);
        EXPECT_TRUE(d.DBEdit7->Enabled());
        // The value is set directly on the field so that unticking the box has something to reset.
        f("COMISSAO")->SetValue(3);
        ui::testing::Click(d.AdrockDBCheckBox1);
        EXPECT_FALSE(d.DBEdit7->Enabled());
        EXPECT_EQ(f("COMISSAO")->AsFloat(), 0);
        // F3 opens the product lookup of the table; nothing chosen changes nothing.
        ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) {
            // The lookup is limited to the chosen table, where product 7 is the one with a price.
            EXPECT_EQ(p.Query->RecordCount(), 1);
            p.Close();
        });
        ui::testing::PressKey(d.DBEdit2, VK_F3);
        // A price the release's column cannot hold is refused on leaving the edit.
        for (const char *absurdo : {"1e308", "1e26", "9,00001"}) {
            // The first two are far too large; 9,00001 has five decimals, while the stored price
            // has four.
            digita(d.DBEdit4, QString::fromLatin1(absurdo));
            EXPECT_EQ(ui->messages.Count(), 1) << absurdo;
            EXPECT_TRUE(ultimaMensagem().contains("Preço Liberado")) << ultimaMensagem().toStdString();
            EXPECT_EQ(d.ActiveControl(), d.DBEdit4);
            // The edit is emptied so that the next value starts from a clean field.
            d.DBEdit4->SetText(QString());
        }
        // A valid price passes the same exit check without a message: 9,50 against 10 is 5% off,
        // so the save below also finds it in range.
        digita(d.DBEdit4, QStringLiteral("9,5"));
        EXPECT_EQ(ui->messages.Count(), 0);
        ui->messages.Clear();
        ui::testing::Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // The list is never shown: its New is driven as the order line drives it.
    liberacao->B_NovoClick(liberacao->B_Novo);
    // An editor that never opened would leave its script pending and its checks unrun.
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
    // A release made from the list belongs to no order item; coalesce turns the null into 0 so
    // that the joined text is not null itself.
    EXPECT_EQ(guardada("preco_liberado || '/' || sequencial_tabela_preco || '/' || coalesce(sequencial_item_pedido, 0)"),
              "9.5000/50/0");
}

}   // namespace
