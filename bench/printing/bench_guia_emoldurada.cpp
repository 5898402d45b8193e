// The framed transit guide (Varusi, the form's page frames with the SIF list of the printed
// orders on every page) of a load list of 5,000 orders: the demo at scale 25 (its big load list
// holds 200 orders per scale step), from the print call to the last page in the page model, on
// the host's certificate form with its item query open, as the host calls the print. Goal:
// under 2 s. Reports its pages and statements.
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include "certificado_host.h"

#include <guides/GuiaEmoldurada.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kRomaneio = 200;
constexpr int kEscala = 25;

struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<host::THostCertificadoInspecao> form;
    int pedidos = 0;
};

// Ended by main before the Qt application and the database clone go.
std::unique_ptr<Env> &ambiente()
{
    static std::unique_ptr<Env> e;
    return e;
}

Env &env()
{
    if (!ambiente()) {
        auto x = std::make_unique<Env>();
        x->db = std::make_unique<erptest::TestDatabase>();
        x->db->loadDemoData(kEscala);
        x->db->superExec("analyze");
        x->conn = x->db->connect();
        erptest::exec(x->conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x->ui = std::make_unique<ui::testing::Environment>();
        x->database = erptest::adoptDataBase(x->conn);
        x->form = std::make_unique<host::THostCertificadoInspecao>(nullptr);
        x->pedidos = x->form->PreparaDocumento(kRomaneio, {}, 1);
        if (x->pedidos < 200 * kEscala)
            throw std::runtime_error("the demo's big load list has fewer than 5,000 orders");
        ambiente() = std::move(x);
    }
    return *ambiente();
}

void BM_GuiaEmolduradaRomaneio5000(benchmark::State &state)
{
    Env &e = env();
    TF_CertificadoInspecao *form = e.form.get();
    long long idas = 0;
    int paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.form->AdrockRadioGroup1->SetItemIndex(0);
        e.form->PreparaChamada(kRomaneio);
        e.form->RDprint1->Abrir();
        e.database->ResetRoundTrips();
        state.ResumeTiming();
        ImprimeGuiaTransitoVarusi(form);
        state.PauseTiming();
        paginas = e.form->RDprint1->QuantidadePaginas();
        idas = e.database->RoundTrips();
        state.ResumeTiming();
    }
    state.counters["orders"] = e.pedidos;
    state.counters["rows"] = e.form->Q_Relatorio->RecordCount();
    state.counters["pages"] = paginas;
    state.counters["statements"] = double(idas);
}
BENCHMARK(BM_GuiaEmolduradaRomaneio5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ambiente().reset();
    benchmark::Shutdown();
    return 0;
}
