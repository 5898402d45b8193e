// A banded, grouped grid view over 100,000 rows: opening it, sorting by a column and filtering by
// a column, each a full rebuild of the view's lines. Goal: each under 200 ms; the view's own
// memory under 100 bytes a row above the dataset's (reported as the counter "view_bytes_per_row").
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Times three operations on one grid over a generated table: building the grouped view, sorting it
// and filtering it. The database, form and open query are created once, on first use, and shared
// by the benchmarks, so reading the table is not part of any timing. The grid is shared as well:
// the opening benchmark leaves its last one behind, the sort reorders it, and the filter then
// works on it in that order. Memory figures are differences in the resident size of the process.
constexpr int kRows = 100000;

long residentKb()
{
    // The matching line looks like "VmRSS: 12345 kB"; stol skips the blanks after the
    // six-character prefix and stops at the unit, giving 12345. If the file or the line is absent,
    // the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Members are destroyed in reverse order: the UI environment, then the database object, then the
// test database. The plain pointers from the form down are not released by this struct.
struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<ui::testing::Environment> ui;
    TForm *form = nullptr;
    TQuery *query = nullptr;
    TcxGrid *grid = nullptr;
    TColumn *familia = nullptr, *linha = nullptr, *descricao = nullptr, *valor = nullptr;
    long datasetKb = 0;
};

// The environment lives from the first benchmark that needs it until main ends it, before the
// Qt application and the database clone go (a static would end them after main, in no order).
std::unique_ptr<Env> &ambiente()
{
    static std::unique_ptr<Env> e;
    return e;
}

Env &env()
{
    // The holder is assigned only after the whole setup has returned, so an exception halfway
    // leaves it empty and the next call starts over.
    if (!ambiente())
        ambiente() = std::make_unique<Env>([] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        // The series length has to equal kRows, which the per-row counters divide by. Row 100
        // becomes FAMILIA 4, LINHA 3, weight 50 and value 125. As 12 and 97 share no factor, all
        // 1,164 family and line pairs occur.
        x.db->superExec("create table public.bench_produto (codigo numeric(10) primary key,"
                        " familia varchar(20), linha varchar(20), descricao varchar(40),"
                        " peso numeric(14,3), valor numeric(14,2));"
                        " insert into bench_produto select g, 'FAMILIA ' || (g % 12),"
                        " 'LINHA ' || (g % 97), 'Produto ' || g, g % 1000 * 0.5, g * 1.25"
                        " from generate_series(1, 100000) g;"
                        " analyze bench_produto; grant select on bench_produto to public");
        x.conn = x.db->connect();
        x.database = erptest::adoptDataBase(x.conn);
        x.ui = std::make_unique<ui::testing::Environment>();
        x.form = TComponent::Create<TForm>(&x.ui->app());
        x.form->resize(900, 600);
        x.query = new TQuery(x.form);
        x.query->SetDatabaseName(QStringLiteral("Data_Base"));
        x.query->SetSQLText(QStringLiteral(
            "select codigo, familia, linha, descricao, peso, valor from bench_produto order by codigo"));
        auto *source = new TDataSource(x.form);
        source->SetDataSet(x.query);
        // Only the growth across Open is charged to the dataset, so the form and query objects are
        // created before this reading.
        const long before = residentKb();
        x.query->Open();
        x.datasetKb = residentKb() - before;
        return x;
    }());
    return *ambiente();
}

// Builds the grid over the open dataset: bands, two hidden group columns, group footers.
void buildGrid(Env &e)
{
    e.grid = new TcxGrid(e.form, e.form);
    e.grid->SetAlign(alClient);
    TGridBand *fixed = e.grid->AddBand(QStringLiteral("Produto"), fkLeft);
    TGridBand *figures = e.grid->AddBand(QStringLiteral("Valores"));
    TColumn *codigo = e.grid->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
    // These columns are kept in the environment because the callers group, total, sort and filter
    // by them; each rebuild replaces the pointers.
    e.familia = e.grid->AddColumn(QStringLiteral("FAMILIA"), QStringLiteral("Família"), 90);
    e.linha = e.grid->AddColumn(QStringLiteral("LINHA"), QStringLiteral("Linha"), 90);
    e.descricao = e.grid->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200);
    TColumn *peso = e.grid->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90);
    e.valor = e.grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    codigo->SetBand(fixed);
    e.descricao->SetBand(fixed);
    peso->SetBand(figures);
    e.valor->SetBand(figures);
    // The two grouping columns are hidden and put in no band; the callers set their group indexes
    // afterwards.
    e.familia->SetVisible(false);
    e.linha->SetVisible(false);
}

void BM_OpenBandedGroupedView(benchmark::State &state)
{
    Env &e = env();
    long viewKb = 0;
    for (auto _ : state) {
        // Disposing of the previous grid and reading memory stay outside the measured time. On the
        // first pass the pointer may be null, which delete accepts.
        state.PauseTiming();
        delete e.grid;
        e.grid = nullptr;
        const long before = residentKb();
        state.ResumeTiming();
        auto *source = new TDataSource(e.form);
        source->SetDataSet(e.query);
        buildGrid(e);
        e.grid->BeginUpdate();
        e.grid->SetDataSource(source);
        e.familia->SetGroupIndex(0);
        e.linha->SetGroupIndex(1);
        e.grid->AddGroupFooterItem(e.valor, skSum, QStringLiteral(",0.00"));
        e.grid->FullExpand();   // inside the update: one rebuild for the whole open
        e.grid->EndUpdate();
        benchmark::DoNotOptimize(e.grid->ViewRowCount());
        state.PauseTiming();
        viewKb = residentKb() - before;
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["lines"] = e.grid->ViewRowCount();
    // A growth of 9,000 kB gives 9000 * 1024 / 100000 = 92.16 bytes a row. The figure comes from
    // the last pass.
    state.counters["view_bytes_per_row"] = double(viewKb) * 1024.0 / kRows;
    state.counters["dataset_bytes_per_row"] = double(e.datasetKb) * 1024.0 / kRows;
}
BENCHMARK(BM_OpenBandedGroupedView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The open view the sort and filter work on (built here when they run alone).
Env &envComVisao()
{
    Env &e = env();
    if (!e.grid) {
        auto *source = new TDataSource(e.form);
        source->SetDataSet(e.query);
        buildGrid(e);
        e.grid->BeginUpdate();
        e.grid->SetDataSource(source);
        e.familia->SetGroupIndex(0);
        e.linha->SetGroupIndex(1);
        e.grid->AddGroupFooterItem(e.valor, skSum, QStringLiteral(",0.00"));
        e.grid->FullExpand();
        e.grid->EndUpdate();
    }
    return e;
}

void BM_SortView(benchmark::State &state)
{
    Env &e = envComVisao();
    e.grid->SetSortInView(true);
    bool down = false;
    for (auto _ : state) {
        // The direction flips on each pass, so no pass asks for the order already in place. Five
        // passes end on ascending.
        e.grid->SortBy(e.valor, down ? soDescending : soAscending);
        down = !down;
        benchmark::DoNotOptimize(e.grid->ShownRows().front());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_SortView)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterView(benchmark::State &state)
{
    Env &e = envComVisao();
    bool on = false;
    for (auto _ : state) {
        // Passes alternate between clearing and applying, three of each in six, so the reported
        // time is a mean of both. The two families match 8,334 + 8,333 = 16,667 rows.
        if (on)
            e.familia->SetFilterValues({QStringLiteral("FAMILIA 3"), QStringLiteral("FAMILIA 7")});
        else
            e.familia->ClearFilter();
        on = !on;
        benchmark::DoNotOptimize(e.grid->ShownRows().size());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_FilterView)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the library's own flags, so whatever is left is an unknown
    // argument; stopping here avoids building the database.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Does nothing when no selected benchmark created the environment.
    ambiente().reset();
    benchmark::Shutdown();
    return 0;
}
