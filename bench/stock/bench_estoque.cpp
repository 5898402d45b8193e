// The stock screen over 10,000 products in two companies (20 families, 10 lines, a quota of
// today for every product): a search on either base (main query, order query, snapshots,
// restore, expand-all; 50 orders reserve every 20th product), restoring a snapshot of every row with its groups open and 500 selected
// rows, and the row refresh after a key release. Each reports its statements as a counter.
#include "support/erp_test_db.h"

#include <C_cxGridStatus.h>
#include <RotinasBanco.h>
#include <U_ConsultaEstoqueVendas.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Members are destroyed in reverse order of declaration, so database goes before the UI
// environment and the test database goes last; keep this order when adding a member. tela is a
// plain pointer to a screen created with the application as its owner.
struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_ConsultaEstoqueVendas *tela = nullptr;
};

// Built by the first call and shared by all the benchmarks. Each one calls it before its loop, so
// seeding and building the screen stay out of the timings, and whatever one benchmark leaves in
// the screen is there for the next.
Env &env()
{
    static Env e = [] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        x.db->superExec(R"SQL(
          INSERT INTO mirvo.empresas_permitidas VALUES ('ADMIN', 1), ('ADMIN', 2);
          UPDATE mirvo_fis.empresa SET ramo_atividade = 'FRIG';
          INSERT INTO mirvo_ven.parametros (codigo_empresa, corte_automatico_pedido, cota_estoque_segmentar,
              tipo_validacao_cota, fifo_descontar_qtd_reservada) VALUES (1, 1, 'P', 'D', 1), (2, 1, 'P', 'D', 1);
          INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, nome, codigo_empresa, ativo)
            VALUES (10, 10, 'CAMARA 10', 1, 1), (20, 20, 'CAMARA 20', 2, 1);
          INSERT INTO mirvo_mat.familia (codigo_familia, nome) SELECT f, 'FAMILIA ' || f FROM generate_series(1, 20) f;
          INSERT INTO mirvo_ven.linha (sequencial_linha, codigo_linha, descricao)
            SELECT l, l, 'LINHA ' || l FROM generate_series(1, 10) l;
          INSERT INTO mirvo_mat.material (codigo_material, tipo_material, codigo_familia, codigo_almoxarifado, situacao)
            SELECT p, 'P', 1 + p % 20, CASE WHEN p % 2 = 0 THEN 10 ELSE 20 END, 'D' FROM generate_series(1, 10000) p;
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido,
              codigo_unidade_medida, principal, codigo_material, sequencial_linha)
            SELECT p, 100000 + p, 'PRODUTO ' || p, 1 + p % 20, 'CX', 1, p, 1 + p % 10 FROM generate_series(1, 10000) p;
          INSERT INTO mirvo_mat.saldo_estoque_vendas
            SELECT p, p, e, 100, 10, 20, 2, 5, 1, 75, 7, 0, 0, 80, 8
              FROM generate_series(1, 10000) p, unnest(ARRAY[1, 2]) e;
          INSERT INTO mirvo_ven.disponibilidade_venda (id_disponibilidade_venda, codigo_empresa, data)
            VALUES (1, 1, trunc(sysdate())), (2, 2, trunc(sysdate()));
          INSERT INTO mirvo_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda,
              sequencial_produto, quantidade, peso, quantidade_venda, peso_venda)
            SELECT p * 2 + e, e, p, 100, 1000, 10, 100 FROM generate_series(1, 10000) p, unnest(ARRAY[1, 2]) e;
          INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, data_emissao,
              data_entrega, usuario_digitacao)
            SELECT o, o, 1, 'A', trunc(sysdate()), trunc(sysdate()) + 1, 'ADMIN' FROM generate_series(1, 50) o;
          INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
              tipo_unidade_medida, quantidade, valor_unitario)
            SELECT o * 100000 + p, o, p, 'U', 3, 20 FROM generate_series(1, 50) o, generate_series(20, 10000, 20) p;
          INSERT INTO mirvo_ven.estoque_reservado
            SELECT i.sequencial_item_pedido, i.sequencial_item_pedido, i.sequencial_produto, 3, 30
              FROM mirvo_ven.item_pedido i;
          ANALYZE;
        )SQL");
        x.conn = x.db->connect();
        // Runs on the same connection that database adopts below, so the screen works in the
        // session that made this call.
        erptest::exec(x.conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = std::make_unique<TDatabase>();
        x.database->SetDatabaseName(NomeBancoDados);
        x.database->AdoptHandle(x.conn);
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&x.ui->app());
        F_PesquisaGlobal5Report = TComponent::Create<TF_PesquisaGlobal5Report>(&x.ui->app());
        x.tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&x.ui->app());
        x.tela->Show();
        // The codes of the two warehouses seeded above; between them they hold the even and the
        // odd products, so all 10,000 are covered.
        x.tela->Memo1->Lines()->SetText("10\n20");
        return x;
    }();
    return e;
}

// One iteration is one click on the search button. The counters are assigned, not added up, so
// they show the last iteration's statements and rows.
void Busca(benchmark::State &state, int base)
{
    Env &e = env();
    e.tela->RG_BaseEstoque->SetItemIndex(base);
    for (auto _ : state) {
        e.database->ResetRoundTrips();
        e.tela->B_Localiza->Click();
        state.counters["statements"] = double(e.database->RoundTrips());
        state.counters["rows"] = double(e.tela->Q_Consulta->RecordCount());
    }
}
void BM_BuscaFisico(benchmark::State &state) { Busca(state, 0); }
void BM_BuscaCota(benchmark::State &state) { Busca(state, 1); }

// Does not click the search button itself: it works on the rows already in the grid, which the two
// search benchmarks registered before it have loaded.
void BM_RestauraSnapshot(benchmark::State &state)
{
    Env &e = env();
    e.tela->RG_BaseEstoque->SetItemIndex(0);
    TcxGrid *g = e.tela->grdFamiliaGrupo;
    g->FullExpand();
    g->ClearSelection();
    // The step of 7 spreads the selection: r = 1 picks row 7 and r = 499 picks row 3493, so the
    // 500 rows are distinct once the grid has at least 3494. An empty grid skips the loop, and
    // with it the remainder by zero.
    for (int r = 0; r < 500 && r < g->RowCount(); ++r)
        g->SelectRow(r * 7 % g->RowCount());
    // Taken once, outside the loop, so only Restore is timed.
    TcxGridStatus estado(g);
    for (auto _ : state)
        estado.Restore(g);
    state.counters["groups"] = double(estado.GroupRecords.Count());
    state.counters["selected"] = double(estado.SelectedRecords.Count());
}

void BM_AtualizaLinhaProduto(benchmark::State &state)
{
    Env &e = env();
    e.tela->RG_BaseEstoque->SetItemIndex(0);
    for (auto _ : state) {
        // The product row no longer matches its orders: the refresh reads the stock again.
        e.tela->Q_Consulta->First();
        // Reset after First, so statements caused by moving the cursor are not counted, although
        // their time is.
        e.database->ResetRoundTrips();
        e.tela->AtualizaLinhaProduto();
        state.counters["statements"] = double(e.database->RoundTrips());
    }
}

}  // namespace

// Benchmarks run in the order of registration; the searches stay ahead of the two that need a
// filled grid.
BENCHMARK(BM_BuscaFisico)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscaCota)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestauraSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtualizaLinhaProduto)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
