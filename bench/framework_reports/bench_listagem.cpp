// The grid listing of a browse screen: a 10,000-row query listed through the listing report
// (columns of a data grid, texts as the grid shows them, page template with the company name)
// and written to PDF. Reports pages per second.
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <U_Listagem5.h>

#include <core/core.h>
#include <db/db.h>
#include <report/report_render.h>
#include <ui/dbgrids.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Times how fast a grid becomes a PDF once its data is in place. The first env() call seeds a
// table, opens one query over it and ties a grid to that query; each iteration then creates a
// listing from the grid, lays it out, writes the file and frees it. Seeding and the opening of the
// query stay outside the timing because env() is called before the loop. The row count is also a
// literal in the seed SQL, so both change together.
constexpr int kRows = 10000;

// Destruction runs from the bottom up, so source and query go before the database, and the test
// database goes last. Env itself does not delete form and grid.
struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TQuery> query;
    std::unique_ptr<TDataSource> source;
    TForm *form = nullptr;
    TDBGrid *grid = nullptr;
};

Env &env()
{
    static Env e = [] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        // Row 100 gets quantidade 3 * 1.25 = 3.75, valor 375.00 and cadastro 2024-04-10. The grant
        // lets the connection opened below read the table.
        x.db->superExec("create table public.bench_prod (codigo integer primary key, descricao varchar(60),"
                        " unidade varchar(4), quantidade numeric(14,3), valor numeric(14,2), cadastro timestamp(0));"
                        " insert into bench_prod select g, 'Produto de teste número ' || g, 'KG',"
                        " (g % 97) * 1.25, g * 3.75, timestamp '2024-01-01' + (g % 365) * interval '1 day'"
                        " from generate_series(1, 10000) g;"
                        " analyze bench_prod; grant select on bench_prod to public");
        x.conn = x.db->connect();
        erptest::exec(x.conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = erptest::adoptDataBase(x.conn);
        x.query = std::make_unique<TQuery>();
        x.query->SetDatabaseName("Data_Base");
        x.query->SetSQLText("select codigo, descricao, unidade, quantidade, valor, cadastro"
                            " from bench_prod order by codigo");
        x.query->Open();
        // The listing prints what the grid shows, so applying these formats is part of the
        // measured work.
        x.query->FieldByName("QUANTIDADE")->SetDisplayFormat(",0.000");
        x.query->FieldByName("VALOR")->SetDisplayFormat(",0.00");
        x.query->FieldByName("CADASTRO")->SetDisplayFormat("dd/mm/yyyy");
        x.source = std::make_unique<TDataSource>();
        x.source->SetDataSet(x.query.get());
        x.form = x.ui->app().CreateForm<TForm>();
        x.grid = new TDBGrid(x.form, x.form);
        x.grid->SetDataSource(x.source.get());
        x.grid->AddColumn("CODIGO", "Código", 60);
        x.grid->AddColumn("DESCRICAO", "Descrição", 260);
        x.grid->AddColumn("UNIDADE", "Un", 40);
        x.grid->AddColumn("QUANTIDADE", "Quantidade", 100);
        x.grid->AddColumn("VALOR", "Valor", 100);
        x.grid->AddColumn("CADASTRO", "Cadastro", 90);
        if (x.query->RecordCount() != kRows)
            throw std::runtime_error("row count");
        return x;
    }();
    return e;
}

void BM_Listagem10kToPdf(benchmark::State &state)
{
    Env &e = env();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        auto *listagem = TComponent::Create<TF_Listagem5>(&e.ui->app());
        listagem->CriaRelatorio(e.grid);
        listagem->SetTitulo("Listagem Produtos");
        const TReportDocument doc = listagem->Prepara();
        writeReportPdf(doc, dir.filePath("listagem.pdf"));
        pages += doc.pageCount();
        listagem->Free();
    }
    // The sum covers all iterations: 600 pages over 3 iterations report 200 per listing.
    state.counters["pages"] = benchmark::Counter(pages / double(state.iterations()));
    // kIsRate divides the undivided total by the elapsed time, wall time here because of
    // UseRealTime.
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Listagem10kToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // Must run before env() creates the QApplication; a platform already set by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
