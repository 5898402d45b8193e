// The plain load-list screen over the demo data of company 1 (ERP_BENCH_SCALE, default 500:
// 100,000 orders), with exactly 500 candidates (the closed orders of today beyond the first 500
// are reopened): opening the candidate box, adding every candidate to a new list (goal: under
// 0.5 s in a constant number of statements), removing them all and sending a list of all of them
// with the reversal of the loading order. Each reports its statements (round trips) as a counter.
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

// Leaves `quantos` candidates that all join a list and may all leave it again (no invoiced or
// Marchant order, no batch rows bound): the other candidates are reopened (no longer closed).
void limitaCandidatos(Env &x, int quantos)
{
    x.tela->AbreCandidatos();
    TQuery *q = x.tela->Q_Pedidos;
    QStringList todos, alem;
    for (int i = 0; i < q->RecordCount(); ++i) {
        const QString p = QString::number(x.tela->PedidoDaLinha(q, i), 'f', 0);
        const bool fica = todos.size() < quantos && !x.tela->EhMarchant(i)
            && x.tela->ValorDaLinha(q, i, QStringLiteral("SITUACAO")).toString() != QLatin1String("F");
        (fica ? todos : alem) << p;
    }
    const std::string lista = "'{" + alem.join(QLatin1Char(',')).toStdString() + "}'";
    erptest::exec(x.conn, "update mirvo_ven.pedido set fechado = 0 where sequencial_pedido = any(" + lista + "::numeric[])");
    x.db->superExec("delete from mirvo_ven.item_pedido_lote l using mirvo_ven.item_pedido i"
                    " where i.sequencial_item_pedido = l.sequencial_item_pedido"
                    "   and i.sequencial_pedido = any('{" + todos.join(QLatin1Char(',')).toStdString() + "}'::numeric[])");
    x.tela->AbreCandidatos();
}

bool envCriado = false;

Env &env()
{
    static Env e = [] {
        envCriado = true;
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
        limitaCandidatos(x, 500);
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
    state.counters["idas"] = double(idas);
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

// The screens and the database go while the application is still there (a static left to the
// exit handlers outlives Qt's own globals).
void encerra()
{
    if (!envCriado)
        return;
    Env &e = env();
    e.ui.reset();
    e.database.reset();
    e.db.reset();
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    encerra();
    return 0;
}
