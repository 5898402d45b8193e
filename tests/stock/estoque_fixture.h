// The stock query over a small fixture: companies 1 and 2 (both "FRIG"), warehouses 10 and 11 of
// company 1 and 20 of company 2; products 1001 (warehouse 10, stocked in both companies),
// 1002 (warehouse 11, reserved by order 1), 1003 (warehouse 11, not reserved), 1004 (not a
// principal product); a quota of today for 1001 and 1003 (the latter empty); campaign 1 of
// company 1 reserving 7 boxes of 1001; the stock-update job 900.
#pragma once

#include "support/erp_test_db.h"

#include <RotinasBanco.h>
#include <U_ConsultaEstoqueVendas.h>
#include <U_Erro.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <memory>

// Gives each test the stock data, a ui environment, a TDatabase on the test's connection and the
// two global search forms the screen works with. A test usually fills key 1 with chave1() and then
// runs a statement of its own or opens the screen with abreTela(); chave() reads back what a key
// holds. SetUp builds from the data up to the forms, and TearDown goes the other way, because the
// screen and forms belong to the app inside ui.
class EstoqueTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Repeated in TearDown, so that number and date formats changed by one test do not reach
        // the next.
        ResetFormatSettings();
        exec(R"SQL(
          INSERT INTO mirvo.empresas_permitidas VALUES ('ADMIN', 1), ('ADMIN', 2);
          UPDATE mirvo_fis.empresa SET ramo_atividade = 'FRIG';
          INSERT INTO mirvo_ven.parametros (codigo_empresa, corte_automatico_pedido, cota_estoque_segmentar,
              tipo_validacao_cota, fifo_descontar_qtd_reservada)
            VALUES (1, 1, 'P', 'D', 1), (2, 0, 'P', 'D', 1);
          UPDATE mirvo.config_mirvo SET estoque_automatico = '1', estoque_on_line = '0';
          UPDATE mirvo_rh.funcionario SET alterar_pedidos = '1', visualizar_pedidos = '1', verifica_estoque = 1,
              base_estoque_comercial = 'F' WHERE username = 'ADMIN';
          INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, nome, codigo_empresa, ativo)
            VALUES (10, 10, 'CAMARA 10', 1, 1), (11, 11, 'CAMARA 11', 1, 1), (12, 12, 'CAMARA VELHA', 1, 0),
                   (20, 20, 'NORTE', 2, 1);
          INSERT INTO mirvo_mat.familia (codigo_familia, nome) VALUES (1, 'BOVINOS'), (2, 'SUINOS');
          INSERT INTO mirvo_ven.linha (sequencial_linha, codigo_linha, descricao) VALUES (1, 10, 'NOBRES'), (2, 20, 'COMUNS');
          INSERT INTO mirvo_mat.material (codigo_material, tipo_material, codigo_familia, codigo_almoxarifado, situacao)
            VALUES (1, 'P', 1, 10, 'D'), (2, 'P', 1, 11, 'D'), (3, 'P', 2, 11, 'D'), (4, 'P', 1, 10, 'D');
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido,
              codigo_unidade_medida, principal, codigo_material, sequencial_linha)
            VALUES (1, 1001, 'PICANHA', 12, 'CX', 1, 1, 1), (2, 1002, 'ALCATRA', 10, 'CX', NULL, 2, 1),
                   (3, 1003, 'PERNIL', 8, 'CX', 1, 3, 2), (4, 1004, 'PICANHA SEGUNDA', 12, 'CX', 0, 4, 1);
          INSERT INTO mirvo_mat.saldo_estoque_vendas VALUES
            (1, 1, 1, 120, 10, 360, 30, 24, 2, -240, -20, 0, 0, -216, -18),
            (1, 1, 2, 60, 5, 0, 0, 0, 0, 60, 5, 0, 0, 60, 5),
            (2, 2, 1, 100, 10, 50, 5, 0, 0, 50, 5, 0, 0, 50, 5),
            (3, 3, 1, 80, 10, 0, 0, 0, 0, 80, 10, 0, 0, 80, 10),
            (4, 4, 1, 12, 1, 0, 0, 0, 0, 12, 1, 0, 0, 12, 1);
          INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cidade, endereco, numero,
              bairro, uf, cep, contato, fone)
            VALUES (100, 'CLIENTE UM LTDA', 'CLIENTE UM', 'SAO PAULO', 'RUA DAS FLORES', '120', 'CENTRO', 'SP',
                    '01001000', 'MARIA', '1133334444');
          INSERT INTO mirvo_fin.representante (codigo_representante) VALUES (200);
          INSERT INTO mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) VALUES (5, 'EQ5', 'EQUIPE SUL');
          INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, data_emissao,
              data_entrega, codigo_cliente, codigo_representante, usuario_digitacao)
            VALUES (1, 501, 1, 'A', trunc(sysdate()), trunc(sysdate()) + 2, 100, 200, 'ADMIN');
          INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
              tipo_unidade_medida, quantidade, valor_unitario, quantidade_corte)
            VALUES (11, 1, 2, 'U', 5, 30, 10), (12, 1, 2, 'P', 40, 28, 3);
          INSERT INTO mirvo_ven.estoque_reservado VALUES (1, 11, 2, 5, 50), (2, 12, 2, 4, 40);
          INSERT INTO mirvo_ven.disponibilidade_venda (id_disponibilidade_venda, codigo_empresa, data, id_campanha_fifo)
            VALUES (1, 1, trunc(sysdate()), NULL), (2, 1, trunc(sysdate()), 1);
          INSERT INTO mirvo_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda,
              sequencial_produto, quantidade, peso, quantidade_campanha, peso_campanha, quantidade_venda, peso_venda)
            VALUES (1, 1, 1, 100, 1200, 0, 0, 10, 120), (2, 1, 3, 0, 0, 0, 0, 0, 0), (3, 2, 1, 30, 360, 4, 48, 0, 0);
          INSERT INTO mirvo_ven.disponibilidade_vendida VALUES (1, 11);
          INSERT INTO mirvo_ven.campanha_fifo (id_campanha_fifo, id_faixa_fifo, codigo_empresa, descricao,
              data_vigencia_inicial, data_vigencia_final)
            VALUES (1, 1, 1, 'PROMO', trunc(sysdate()) - 1, trunc(sysdate()) + 1);
          INSERT INTO mirvo_ven.campanha_fifo_item VALUES (1, 1, 7);
        )SQL");
        // The trigger is off for this one insert, so the row keeps the values given here, and on
        // again before any test runs. The fixed dates give tests known values to compare with.
        superExec("ALTER TABLE mirvo_sys.job_fila DISABLE TRIGGER job_fila_dono;"
                  "INSERT INTO mirvo_sys.job_fila (job, what, next_date, \"interval\", last_date, log_user)"
                  " VALUES (900, 'MIRVO_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO;',"
                  " '2030-01-01', 'trunc(SYSDATE) + 1', '2026-01-02 03:04:05', 'ADMIN');"
                  "ALTER TABLE mirvo_sys.job_fila ENABLE TRIGGER job_fila_dono;");
        // Makes company 1 the current one; a test that needs another has to switch after SetUp.
        exec("select mirvo.pkg_mirvo__set_empresa(1)");
        ui = std::make_unique<ui::testing::Environment>();
        database = std::make_unique<TDatabase>();
        // Queries find their database by this name, so it must be the one they set themselves.
        database->SetDatabaseName(NomeBancoDados);
        // The existing connection is taken over instead of a second one being opened.
        database->AdoptHandle(conn);
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        F_PesquisaGlobal5Report = TComponent::Create<TF_PesquisaGlobal5Report>(&ui->app());
    }
    void TearDown() override
    {
        // Stays null in tests that never open the screen.
        if (tela)
            tela->Free();
        if (F_PesquisaGlobal5Report)
            F_PesquisaGlobal5Report->Free();
        // The pointer is global and outlives the fixture; left set, it would point to a freed form
        // in the next test.
        F_PesquisaGlobal5Report = nullptr;
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        F_PesquisaGlobal5 = nullptr;
        // Only after the screen and forms are gone, since the app they were created under goes
        // with it.
        ui.reset();
        database.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }

    // The screen created and shown as the module shows it (modeless), with its first search.
    TF_ConsultaEstoqueVendas *abreTela()
    {
        // Kept in tela for TearDown to free, so call this once per test. Key 1 and any other data
        // the first search depends on must be in place before.
        tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
        tela->Show();
        return tela;
    }
    // Key 1 holding these warehouses.
    void chave1(std::initializer_list<int> almoxarifados)
    {
        // The old content goes first, so the list replaces the key and does not add to it. {0}
        // names no warehouse of the fixture, and an empty list leaves the key without rows.
        exec("delete from mirvo.clausula_in where chave = 1");
        for (int a : almoxarifados)
            exec("insert into mirvo.clausula_in (chave, numero) values (1, " + std::to_string(a) + ")");
    }
    std::string chave(int k)
    {
        // Sorted, so the order of insertion does not matter: after chave1({11, 10}), chave(1)
        // gives "10,11". string_agg over no rows is null, which coalesce turns into an empty text.
        return scalar("select coalesce(string_agg(numero::text, ',' order by numero), '') from mirvo.clausula_in where chave = "
                      + std::to_string(k));
    }

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    // Not a smart pointer, because the app owns the screen; TearDown frees it earlier by hand.
    TF_ConsultaEstoqueVendas *tela = nullptr;
};
