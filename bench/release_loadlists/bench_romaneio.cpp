// The plain load-list screen over the demo data of company 1 (2 * scale closed orders of today
// and the fixed demo orders; ERP_BENCH_SCALE, default 500: about 1,000 candidates among 100,000
// orders): opening the candidate box, adding every candidate to a new list, removing them all
// and sending a list of all of them with the reversal of the loading order. Each reports its
// statements (round trips) as a counter, per order where it grows with the orders.
#include "support/erp_bench.h"
#include "support/erp_test_order_list.h"

#include <RotinasBanco.h>
#include <U_AdicionaPedidoRomaneio.h>
#include <U_PesquisaGlobal5.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>


#include <memory>
#include <stdexcept>

namespace {

struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_DigitacaoPedido *lista = nullptr;
    TF_AdicionaPedidoRomaneio *tela = nullptr;
};

Env &env()
{
    static Env e = [] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        x.db->loadDemoData(erpbench::demoScale(500));
        // One freight modality for the whole load, so that the send goes through.
        x.db->superExec("update mirvo_ven.parametros set validar_tipo_frete_romaneio = 0; analyze");
        x.conn = x.db->connect();
        ui::testing::EnsureQApplication();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = erptest::adoptDataBase(x.conn);
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&x.ui->app());
        x.lista = erptest::abreListaPedidos(*x.ui, x.conn, 1, erptest::Periodo::Inicial);
        LimpaClausulaIn(2);
        x.tela = TComponent::Create<TF_AdicionaPedidoRomaneio>(&x.ui->app());
        x.tela->vFiltro_digitacao_pedido = QStringLiteral("R");
        x.tela->Show();
        return x;
    }();
    return e;
}

// Every order of the lists made here back to being a candidate.
void desfaz(Env &e)
{
    erptest::exec(e.conn, "update mirvo_ven.pedido set sequencial_romaneio = null, ordem_carregamento = 0"
                          " where sequencial_romaneio >= 7100;"
                          " delete from mirvo_ven.romaneio where sequencial_romaneio >= 7100");
    e.tela->ReiniciaTela();
    e.tela->AbreCandidatos();
}

void adicionaTodos(Env &e)
{
    e.ui->messages.Answer(mrYes, QStringLiteral("Deseja gerar um novo romaneio? "));
    ui::testing::Click(e.tela->b_Adiciona_Todos);
}

void BM_AbreCandidatos(benchmark::State &state)
{
    Env &e = env();
    long long idas = 0;
    for (auto _ : state) {
        e.database->ResetRoundTrips();
        e.tela->AbreCandidatos();
        idas = e.database->RoundTrips();
    }
    state.counters["candidatos"] = e.tela->Q_Pedidos->RecordCount();
    state.counters["idas"] = double(idas);
}
BENCHMARK(BM_AbreCandidatos)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AdicionaTodos(benchmark::State &state)
{
    Env &e = env();
    long long idas = 0;
    int pedidos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(e);
        pedidos = e.tela->Q_Pedidos->RecordCount();
        e.database->ResetRoundTrips();
        state.ResumeTiming();
        adicionaTodos(e);
        idas = e.database->RoundTrips();
    }
    state.counters["pedidos"] = pedidos;
    state.counters["idas_por_pedido"] = pedidos ? double(idas) / pedidos : 0;
    desfaz(e);
}
BENCHMARK(BM_AdicionaTodos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveTodos(benchmark::State &state)
{
    Env &e = env();
    long long idas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(e);
        adicionaTodos(e);
        e.database->ResetRoundTrips();
        state.ResumeTiming();
        ui::testing::Click(e.tela->b_Remove_Todos);
        idas = e.database->RoundTrips();
    }
    state.counters["idas"] = double(idas);
}
BENCHMARK(BM_RemoveTodos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EnviaComInversao(benchmark::State &state)
{
    Env &e = env();
    long long idas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(e);
        adicionaTodos(e);
        e.database->ResetRoundTrips();
        state.ResumeTiming();
        ui::testing::Click(e.tela->b_enviar);
        idas = e.database->RoundTrips();
    }
    state.counters["idas"] = double(idas);
    desfaz(e);
}
BENCHMARK(BM_EnviaComInversao)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
