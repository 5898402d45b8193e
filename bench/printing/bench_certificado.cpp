// The full certificate (Quenari) and the full guide (Quenari) of the demo's big load list
// (200 orders of three products at scale 1, each item served from two entry batches), from the
// print call to the last page in the page model, on the host's certificate form with its item
// query already open, as the host calls the print. Each reports its time, its statements and its
// ratio to the same run's plain read of the list's item rows (open and walk the host's query).
// ERP_BENCH_SCALE sets the demo scale (default 1).
#include "support/erp_bench.h"
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include "certificado_host.h"

#include <certificates/CertificadoCompleto.h>
#include <guides/GuiaCompleta.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRomaneio = 200;

struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<host::THostCertificadoInspecao> form;
    int pedidos = 0;
    double leitura = 0;   // seconds: the plain read, best of five
};

double leituraSimples()
{
    std::vector<double> tempos;
    for (int k = 0; k < 5; ++k) {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SetSQLText(host::THostCertificadoInspecao::SqlRelatorio());
        QElapsedTimer t;
        t.start();
        q.Open();
        double soma = 0;
        for (q.First(); !q.Eof(); q.Next())
            soma += q.FieldByName(QStringLiteral("PESO"))->AsFloat();
        tempos.push_back(t.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(soma);
    }
    return *std::min_element(tempos.begin(), tempos.end());
}

Env &env()
{
    static Env e = [] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        x.db->loadDemoData(erpbench::demoScale(1));
        x.db->superExec("analyze");
        x.conn = x.db->connect();
        erptest::exec(x.conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = erptest::adoptDataBase(x.conn);
        x.form = std::make_unique<host::THostCertificadoInspecao>(nullptr);
        x.pedidos = x.form->PreparaDocumento(kRomaneio, {}, 1);
        if (x.pedidos < 200)
            throw std::runtime_error("the demo's big load list has fewer than 200 orders");
        x.leitura = leituraSimples();
        return x;
    }();
    return e;
}

void imprime(benchmark::State &state, void (*procedimento)(TF_CertificadoInspecao *&), int indiceTipo)
{
    Env &e = env();
    TF_CertificadoInspecao *form = e.form.get();
    double total = 0;
    long long idas = 0;
    int paginas = 0;
    for (auto _ : state) {
        e.form->AdrockRadioGroup1->SetItemIndex(indiceTipo);
        e.form->PreparaChamada(kRomaneio);
        e.form->RDprint1->Abrir();
        e.database->ResetRoundTrips();
        QElapsedTimer t;
        t.start();
        procedimento(form);
        paginas = e.form->RDprint1->QuantidadePaginas();
        total += t.nsecsElapsed() / 1e9;
        idas += e.database->RoundTrips();
    }
    const double n = double(state.iterations());
    state.counters["orders"] = e.pedidos;
    state.counters["rows"] = e.form->Q_Relatorio->RecordCount();
    state.counters["pages"] = paginas;
    state.counters["statements"] = double(idas) / n;
    state.counters["plain_read_ms"] = e.leitura * 1000;
    state.counters["ratio_to_plain_read"] = (total / n) / e.leitura;
}

void BM_CertificadoCompletoRomaneioGrande(benchmark::State &state)
{
    imprime(state, ImprimeCertificadoSanitarioQuenari, 1);
}
BENCHMARK(BM_CertificadoCompletoRomaneioGrande)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuiaCompletaRomaneioGrande(benchmark::State &state)
{
    imprime(state, ImprimeGuiaTransitoQuenari, 0);
}
BENCHMARK(BM_GuiaCompletaRomaneioGrande)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LeituraSimplesRomaneioGrande(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SetSQLText(host::THostCertificadoInspecao::SqlRelatorio());
        q.Open();
        double soma = 0;
        for (q.First(); !q.Eof(); q.Next())
            soma += q.FieldByName(QStringLiteral("PESO"))->AsFloat();
        benchmark::DoNotOptimize(soma);
    }
    state.counters["orders"] = e.pedidos;
}
BENCHMARK(BM_LeituraSimplesRomaneioGrande)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
