/*
 * Reads the environment to decide which benchmark database to log on to and which demo scale to
 * expect, and turns bad input into exceptions.
 */
#include "support/erp_bench.h"

#include "support/erp_test_db.h"

#include <QByteArray>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace erpbench {

PGconn *connectBenchDatabase()
{
    const char *nome = std::getenv("ERP_BENCH_DB");
    // A variable set to an empty string counts as unset, so the name falls back to erp_bench.
    const std::string banco = nome && *nome ? nome : "erp_bench";
    const std::string info = erptest::serverName(banco) + " user=ADMIN password='"
        + erptest::settings().userPassword + "'";
    PGconn *conn = PQconnectdb(info.c_str());
    if (PQstatus(conn) != CONNECTION_OK)
        throw std::runtime_error("benchmark database " + banco + ": " + PQerrorMessage(conn));
    return conn;
}

int demoScale(int byDefault)
{
    const QByteArray escala = qgetenv("ERP_BENCH_SCALE");
    if (escala.isEmpty())
        return byDefault;
    bool ok = false;
    const int n = escala.toInt(&ok);
    // "0", "-5" and "5000x" all end here.
    if (!ok || n < 1)
        throw std::runtime_error("ERP_BENCH_SCALE is not a positive whole number: " + escala.toStdString());
    return n;
}

}  // namespace erpbench
