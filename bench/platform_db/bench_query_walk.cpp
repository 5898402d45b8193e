// Opening and walking a 100,000-row query through TQuery, against a plain libpq loop over the
// same statement that converts the same values. The layer should stay within 2x of the loop.
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <core/core.h>
#include <db/db.h>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <memory>

namespace {

// Reads the same rows once through the dataset layer and once with bare libpq, on one connection
// and one seeded table held by env(). Each walk converts the same four columns and returns the
// same kind of checksum, so the difference in time is the layer's cost. Two benchmarks time the
// walks separately; the third runs them back to back in each iteration, so that slow spells of the
// machine tend to affect both. The row count is repeated in the seed SQL.
constexpr int kRows = 100000;
// walkLibpq reads these columns by position, 0 to 3, so their order must not change without it.
const char *const kSql = "select id, nome, valor, data from bench_item order by id";

struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<TDatabase> database;
};

Env &env()
{
    static Env e = [] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        // Row 100000 gets valor 125000.00 and data 2024-03-10 10:40.
        x.db->superExec("create table public.bench_item (id numeric(10) primary key,"
                        " nome varchar(40), valor numeric(14,2), data timestamp(0));"
                        " insert into bench_item select g, 'Produto ' || g, g * 1.25,"
                        " timestamp '2024-01-01' + g * interval '1 minute'"
                        " from generate_series(1, 100000) g;"
                        " analyze bench_item; grant select on bench_item to public");
        x.conn = x.db->connect();
        x.database = erptest::adoptDataBase(x.conn);
        return x;
    }();
    return e;
}

// One pass through the layer; returns a checksum so nothing is optimised away.
double walkQuery()
{
    // A new query per pass, so opening and destroying it are timed along with the walk.
    TQuery q;
    q.SetDatabaseName("data_base");
    q.SetSQLText(kSql);
    q.Open();
    // Looked up once: a field object gives the value of the current row, so the loop avoids
    // 100,000 searches by name.
    TField *id = q.FieldByName("ID");
    TField *nome = q.FieldByName("NOME");
    TField *valor = q.FieldByName("VALOR");
    TField *data = q.FieldByName("DATA");
    double sum = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        // Row 1 adds 1 + 1.25 + 9 characters of "Produto 1" + day 1 = 12.25.
        sum += id->AsFloat() + valor->AsFloat() + nome->AsString().size()
            + data->AsDateTime().date().day();
    }
    if (q.RecordCount() != kRows)
        throw std::runtime_error("row count");
    return sum;
}

// "YYYY-MM-DD HH:MM:SS" as the server sends timestamp(0).
QDateTime isoTimestamp(const char *s)
{
    // Reads len digits at a fixed position: in "2024-03-10 10:40:00", n(5, 2) is 3. If no digits
    // are found, v stays 0.
    auto n = [s](int pos, int len) {
        int v = 0;
        std::from_chars(s + pos, s + pos + len, v);
        return v;
    };
    return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

double walkLibpq()
{
    PGresult *r = PQexec(env().conn, kSql);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(r));
    double sum = 0;
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) {
        double id = 0, valor = 0;
        const char *s = PQgetvalue(r, i, 0);
        std::from_chars(s, s + PQgetlength(r, i, 0), id);
        // The string and the date are built in full because the layer builds them too; skipping
        // them would make the ratio unfair.
        QString nome = QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1));
        s = PQgetvalue(r, i, 2);
        std::from_chars(s, s + PQgetlength(r, i, 2), valor);
        QDateTime data = isoTimestamp(PQgetvalue(r, i, 3));
        sum += id + valor + nome.size() + data.date().day();
    }
    // libpq does not free results by itself; without this each pass would keep 100,000 rows in
    // memory.
    PQclear(r);
    return sum;
}

void BM_TQueryWalk(benchmark::State &state)
{
    // Called for its effect: seeding must happen before the timed loop.
    env();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkQuery());
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TQueryWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibpqWalk(benchmark::State &state)
{
    env();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkLibpq());
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibpqWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both walks alternately; "ratio" is the layer's time over the plain loop's (goal: <= 2).
void BM_LayerOverLibpqRatio(benchmark::State &state)
{
    env();
    using clock = std::chrono::steady_clock;
    double layer = 0, plain = 0;
    for (auto _ : state) {
        // t1 ends the first span and starts the second. Each span includes freeing that walk's
        // rows.
        auto t0 = clock::now();
        benchmark::DoNotOptimize(walkQuery());
        auto t1 = clock::now();
        benchmark::DoNotOptimize(walkLibpq());
        auto t2 = clock::now();
        layer += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    // 1.5 s in the layer against 1.0 s in the loop gives 1.5.
    state.counters["ratio"] = layer / plain;
    // Already divided by its own seconds, so no kIsRate: ten iterations in 0.8 s give 1,250,000
    // rows/s.
    state.counters["layer_rows/s"] = double(kRows) * double(state.iterations()) / layer;
    state.counters["libpq_rows/s"] = double(kRows) * double(state.iterations()) / plain;
}
BENCHMARK(BM_LayerOverLibpqRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
