// What the benchmarks share: the logon on the benchmark database and the demo scale they ask for.
#pragma once

#include <libpq-fe.h>

namespace erpbench {

// A logon as ADMIN on the benchmark database that scripts/bench builds (ERP_BENCH_DB, default
// erp_bench); throws std::runtime_error when the database cannot be reached.
PGconn *connectBenchDatabase();

// ERP_BENCH_SCALE, or the benchmark's own scale when it is unset; throws std::runtime_error when
// it is not a positive whole number.
int demoScale(int byDefault);

}  // namespace erpbench
