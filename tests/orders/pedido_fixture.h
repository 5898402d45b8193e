// The order list over a small, complete set of master data (company 1, customer 100 of agent
// 200 in region 7, category 1, price table 5, condition "30D", payment kind 40), with a header
// editor of the test's own that answers the list's questions as the test sets.
#pragma once

#include "support/erp_test_db.h"

#include <C_DetailGrid5.h>
#include <U_DigitacaoPedido.h>
#include <U_Preview.h>
#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <QDate>
#include <QDateTime>

#include <map>
#include <memory>

// Stands in for the header editor in both its roles: as a TF_DetailGrid5 form and as the interface
// the list talks to. Questions are answered from the public fields, which a test sets beforehand,
// and commands are recorded in fields a test reads afterwards. Nothing is computed, so whatever a
// test observes comes from the list's own logic.
class TEditorTeste : public TF_DetailGrid5, public TEditorCabecalhoPedido {
public:
    explicit TEditorTeste(TComponent *AOwner) : TF_DetailGrid5(AOwner) {}
    TF_DetailGrid5 *Tela() override { return this; }
    // The control is recorded even when focus is refused, so a test can check which controls were
    // tried and in what order. With focoAceito false, each attempt is answered as if the control
    // could not take focus.
    bool Foca(Controle c) override
    {
        focos.push_back(c);
        return focoAceito;
    }
    // Keeps only the last state per control. A control that was never touched has no entry, which
    // differs from one that was disabled; reading it with operator[] would insert false and hide
    // that.
    void Habilita(Controle c, bool h) override { habilitado[c] = h; }
    void MostraPagina(int i) override { pagina = i; }
    bool NumeroReservadoVisivel() const override { return numeroReservado; }
    bool NotaDevolucaoVisivel() const override { return notaDevolucao; }
    bool ExportacaoVisivel() const override { return exportacao; }
    bool TabelaPrecoHabilitada() const override { return tabelaPreco; }
    bool DataEntregaMarcada() const override { return dataEntrega; }
    // Sets the same flag DataEntregaMarcada reads, so the caller sees its own mark the next time
    // it asks.
    void MarcaDataEntrega() override { dataEntrega = true; }
    QVariant LocalEntrega() const override { return localEntrega; }
    TDataSet *ItensPedido() override { return itens; }
    void MostraSituacaoSefaz(const QString &t) override { situacaoSefaz = t; }
    void MostraPainelSefazRemessa(bool v) override { painelSefazRemessa = v; }
    // The amounts passed in are ignored: a test decides the outcome through limiteCredito and
    // limitePedido, whatever the order is worth.
    bool UltrapassouLimiteCredito(double, bool) override { return limiteCredito; }
    bool UltrapassouLimitePedido(double) override { return limitePedido; }
    bool ativaConsultaSEFAZ() override { return consultaSefaz; }

    std::vector<Controle> focos;
    bool focoAceito = true;
    std::map<Controle, bool> habilitado;
    // -1 means that no page was asked for yet, since 0 could be a real page index.
    int pagina = -1;
    bool numeroReservado = false, notaDevolucao = false, exportacao = false, tabelaPreco = false;
    bool dataEntrega = false, limiteCredito = false, limitePedido = false, consultaSefaz = false;
    QVariant localEntrega;
    // Not owned by the editor, and null until a test supplies a dataset.
    TDataSet *itens = nullptr;
    QString situacaoSefaz;
    bool painelSefazRemessa = false;
};

class PedidoTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Format settings are global to the process, so they are reset before and after each test;
        // otherwise one test's separators could change the texts another compares.
        ResetFormatSettings();
        // Ids and codes differ on purpose of the lookups: customer 100 is entity id 10, agent 200
        // is entity id 20, price table number 5 is row 50 and condition "30D" is row 30. Using one
        // in place of the other finds nothing. Payment kind 41, of type CT, is there for the card
        // tests. The ADMIN employee is only updated, so its row must already exist.
        exec(R"SQL(
          INSERT INTO mirvo.empresas_permitidas VALUES ('ADMIN', 1), ('ADMIN', 2);
          INSERT INTO mirvo_ven.parametros (codigo_empresa, frete_padrao, filtro_digitacao_pedido,
              filtro_categoria_pedido, dias_maximo_entrega, tipo_dias_maximo_entrega)
            VALUES (1, 0, 'R', 0, 5, 'C'), (2, 1, 'R', 0, 5, 'C');
          UPDATE mirvo_rh.funcionario SET visualizar_pedidos = '1', alterar_pedidos = '1',
              altera_pedido_aprovado = '1', cancelar_pedido = '1', visualizar_regioes = '1'
            WHERE username = 'ADMIN';
          INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cep) VALUES
            (10, 100, 'CLIENTE UM LTDA', 'S', '01001000'), (20, 200, 'AGENTE UM', 'S', NULL);
          INSERT INTO mirvo_fin.cidade VALUES (1, 'SAO PAULO', '3550308', 'SP');
          INSERT INTO mirvo_fin.cep VALUES ('01001000', 1);
          INSERT INTO mirvo_mat.estado VALUES ('SP', 35);
          INSERT INTO mirvo_fin.situacao_cliente VALUES (1, 'NORMAL');
          INSERT INTO mirvo_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc,
              tipo_pessoa, uf, cep, sequencial_regiao_venda, sequencial_situacao_cliente)
            VALUES (100, 10, 'CLIENTE UM LTDA', 'CLIENTE UM', '11222333000181', 'J', 'SP', '01001000', 7, 1);
          INSERT INTO mirvo_fin.representante (codigo_representante, id_entidade, nome_fantasia)
            VALUES (200, 20, 'AGENTE UM');
          INSERT INTO mirvo_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (100, 200);
          INSERT INTO mirvo_fin.regiao_venda VALUES (7, 'CAPITAL', 3);
          INSERT INTO mirvo_fin.regiao_usuario VALUES (7, 'ADMIN');
          INSERT INTO mirvo_fin.regiao_representante VALUES (200, 7);
          INSERT INTO mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, permissao_empresa)
            VALUES (1, 'VENDA', 'S', 0), (2, 'BONIFICACAO', 'S', 0);
          INSERT INTO mirvo_ven.categoria_pedido_representante VALUES (1, 200, 1), (2, 200, 0);
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)
            VALUES (50, 5, 'TABELA CINCO', 1, 'UN');
          INSERT INTO mirvo_ven.condicao_pagamento VALUES (30, '30D', '30 DIAS');
          INSERT INTO mirvo_ven.parcela_condicao VALUES (30, 1, 30);
          INSERT INTO mirvo_fin.condicao_situacao VALUES (30, 1, NULL, 1);
          INSERT INTO mirvo_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES
            (40, 'BOLETO', 'CO'), (41, 'CARTAO', 'CT');
          INSERT INTO mirvo_fin.especie_cobranca_repres VALUES (200, 40, 0), (200, 41, 0);
        )SQL");
        // Selects company 1 for the session. PostgreSQL's setval counts 1000 as already used, so
        // the next number drawn comes after it.
        exec("select mirvo.pkg_mirvo__set_empresa(1); select setval('mirvo_ven.sq_pedido', 1000)");
        ui = std::make_unique<ui::testing::Environment>();
        database = std::make_unique<TDatabase>();
        // Queries find their database by this name, so a TQuery made in a test has to use the same
        // one.
        database->SetDatabaseName(QStringLiteral("Data_Base"));
        database->AdoptHandle(conn);
        lista = TComponent::Create<TF_DigitacaoPedido>(&ui->app());
        // The hook captures the fixture, which is why TearDown has to clear it. preparaEditor runs
        // before the editor is handed back, so its answers are in place when the list puts its
        // first question.
        CriaEditorCabecalhoPedido = [this](TF_DigitacaoPedido *l) {
            editor = TComponent::Create<TEditorTeste>(l);
            if (preparaEditor)
                preparaEditor(*editor);
            return editor;
        };
    }
    // Takes things down in the reverse order of their dependence: hooks, editor, list, user
    // interface, database and finally the base fixture with its connection.
    void TearDown() override
    {
        CriaEditorCabecalhoPedido = nullptr;
        ExecutaCancelamentoPedido = nullptr;
        ExecutaMoverPedido = nullptr;
        // The editor goes before the list, which is its owner; the other way round, editorProprio
        // would point to a component already freed with its owner.
        if (editorProprio)
            editorProprio->Free();
        if (lista)
            lista->Free();
        ui.reset();
        database.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }

    // Lists the company's orders.
    void abreLista() { lista->B_LocalizaClick(lista->B_Localiza); }

    // An editor of the test's own registered as the list's open editor (for direct posts).
    TEditorTeste *editorAberto()
    {
        // Bypasses the creation hook, so the member named editor stays as it was and only
        // editorProprio refers to this one.
        editorProprio = TComponent::Create<TEditorTeste>(lista);
        lista->Editor = editorProprio;
        return editorProprio;
    }

    TField *campo(const char *nome) { return lista->MainTable->FieldByName(QString::fromLatin1(nome)); }
    void poe(const char *nome, const QVariant &valor) { campo(nome)->SetValue(valor); }

    // A new row filled as the header editor leaves a valid order.
    void novoPedidoValido()
    {
        // Inserting needs an open dataset. A list that is already open is left alone, so a second
        // order can be added without listing again.
        if (!lista->MainTable->Active())
            abreLista();
        lista->MainTable->Insert();
        // The values are written straight into the row, with no editor to look them up, so they
        // must agree with the master data from SetUp: 35 is the code stored for SP, and CO is the
        // type of payment kind 40.
        poe("CODIGO_CLIENTE", 100);
        poe("CODIGO_ENTIDADE_CLIENTE", 100);
        poe("SEQUENCIAL_SITUACAO_CLIENTE", 1);
        poe("CODIGO_REGIAO_UF", 35);
        poe("RAZAO_SOCIAL_CLIENTE", QStringLiteral("CLIENTE UM LTDA"));
        poe("CODIGO_REPRESENTANTE", 200);
        poe("CODIGO_ENTIDADE_REPRESENTANTE", 200);
        poe("SEQUENCIAL_CATEGORIA_PEDIDO", 1);
        poe("NUMERO_TABELA", 5);
        poe("CODIGO_CONDICAO_PAGAMENTO", QStringLiteral("30D"));
        poe("ID_ESPECIE_COBRANCA", 40);
        poe("TIPO_ESPECIE_COBRANCA", QStringLiteral("CO"));
    }

    // Posts and writes the row in a transaction as the save protocol does; false when a check
    // aborted (the transaction is rolled back, the row stays in edit).
    bool grava()
    {
        database->StartTransaction();
        try {
            lista->MainTable->Post();
            lista->MainTable->ApplyUpdates();
            database->Commit();
            // The cached changes are discarded only after the database commit succeeded; if
            // anything fails earlier they are still pending and the row can be saved again.
            lista->MainTable->CommitUpdates();
            return true;
        } catch (const EAbort &) {
            // EAbort means a check has already told the user, so it becomes a plain false. Other
            // exceptions are rolled back too but travel on, so that a test sees the database's
            // error.
            database->Rollback();
            return false;
        } catch (...) {
            database->Rollback();
            throw;
        }
    }

    // Print shows the listing of the order grid first: its preview is closed unprinted.
    void fechaListagemDaGrade()
    {
        // Has to be called before the print starts, because the handler must be waiting when the
        // preview opens.
        ui->modals.Expect<TF_Preview>([](TF_Preview &p) { p.Close(); });
    }

    // Gives an empty string when nothing was shown, so a comparison fails cleanly instead of
    // reading a message that does not exist.
    QString ultimaMensagem() const { return ui->messages.Count() ? ui->messages.Last().Text : QString(); }

    // After the session was killed: the module's database takes a new logon, as the host's
    // reconnection would, so that the screens can be left.
    void reconecta()
    {
        // The new session knows nothing of the company chosen in SetUp, so it is selected again
        // before the screens get the connection.
        conn = db->connect();
        exec("select mirvo.pkg_mirvo__set_empresa(1)");
        database->AdoptHandle(conn);
    }

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_DigitacaoPedido *lista = nullptr;
    TEditorTeste *editor = nullptr;          // the last one the list created
    TEditorTeste *editorProprio = nullptr;
    // Set it before the list creates an editor; when empty, the editor keeps its default answers.
    std::function<void(TEditorTeste &)> preparaEditor;
};
