// The stock screen on the benchmark database that scripts/bench builds (the demo at --scale 5000:
// 10,033 products, 2.44 M reservations of open orders on 30 of them, a quota of today for every
// product): a search on the physical base with one warehouse chosen (the products of the others
// are listed only when they hold reservations due by the date), and a search on the quota base.
// Goal: each under 0.5 s. Each reports its statements and rows.
#include "support/erp_bench.h"
#include "support/erp_test_module_db.h"

#include <U_ConsultaEstoqueVendas.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Env {
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_ConsultaEstoqueVendas *tela = nullptr;
};

// Left alive to the end of the process: the screens must not outlive the Qt application.
Env &env()
{
    static Env &e = *[] {
        auto *x = new Env;
        x->conn = erpbench::connectBenchDatabase();
        erptest::exec(x->conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x->ui = std::make_unique<ui::testing::Environment>();
        x->database = erptest::adoptDataBase(x->conn);
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&x->ui->app());
        F_PesquisaGlobal5Report = TComponent::Create<TF_PesquisaGlobal5Report>(&x->ui->app());
        x->tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&x->ui->app());
        x->tela->Show();
        return x;
    }();
    return e;
}

void Busca(benchmark::State &state, int base, const QString &almoxarifados)
{
    Env &e = env();
    e.tela->RG_BaseEstoque->SetItemIndex(base);
    e.tela->Memo1->Lines()->SetText(almoxarifados);
    for (auto _ : state) {
        e.database->ResetRoundTrips();
        e.tela->B_Localiza->Click();
        state.counters["statements"] = double(e.database->RoundTrips());
        state.counters["rows"] = double(e.tela->Q_Consulta->RecordCount());
    }
}
// Cold room 1 of company 1: most products are the other rooms'.
void BuscaFisicoDemo(benchmark::State &state) { Busca(state, 0, QStringLiteral("10")); }
void BuscaCotaDemo(benchmark::State &state) { Busca(state, 1, QStringLiteral("10\n11\n20")); }

BENCHMARK(BuscaFisicoDemo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BuscaCotaDemo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
