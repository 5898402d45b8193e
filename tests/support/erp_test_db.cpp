/*
 * Gives each database test a PostgreSQL database of its own, cloned from a template and dropped at
 * the end. DbTest::SetUp creates the TestDatabase and opens conn on it; TearDown destroys it.
 * TestDatabase owns the connections it hands out and closes them before the drop. Creating,
 * dropping and preparing data go through superuser connections, while connect() logs in as the
 * user it is given. Failed connections and statements surface as std::runtime_error.
 */
#include "erp_test_db.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace erptest {
namespace {

// Quotes a value for a libpq connection string: a'b becomes 'a\'b'. An empty value becomes '',
// which libpq needs to see an empty value at all.
std::string quoteConnValue(const std::string &v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// Splits each line at its first '=', so a value may contain more of them. Lines without one are
// skipped, a repeated key keeps its last value, and a file that cannot be opened gives an empty
// map.
std::map<std::string, std::string> readEnvFile()
{
    std::map<std::string, std::string> values;
    std::ifstream in(std::string(ERP_SOURCE_DIR) + "/.pg/env");
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// The environment wins, then the file, then the fallback. An empty environment variable counts as
// unset, but an empty value in the file is used.
std::string pick(const std::map<std::string, std::string> &file, const char *key, const char *fallback)
{
    if (const char *v = std::getenv(key); v && *v) return v;
    auto it = file.find(key);
    return it != file.end() ? it->second : fallback;
}

PGconn *open(const std::string &db, const std::string &user, const std::string &password)
{
    const auto &s = settings();
    std::string conninfo = serverName(db) + " user=" + quoteConnValue(user) +
                           " password=" + quoteConnValue(password) + " connect_timeout=10";
    PGconn *c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The text belongs to the connection, so it is copied before PQfinish frees it. A failed
        // connection needs PQfinish too.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect to " + db + " at " + s.host + ":" + s.port +
                                 " as " + user + ": " + msg);
    }
    return c;
}

// The process id separates parallel runs, the counter the databases of one run, and the random
// part helps against leftovers when a process id is reused. Only lower-case letters, digits and
// underscores appear, so the name needs no quoting in SQL.
std::string uniqueName()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    return "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(rd() % 100000);
}

}  // namespace

const PgSettings &settings()
{
    // Built on the first call and then kept, so later changes to the environment have no effect.
    static const PgSettings s = [] {
        auto file = readEnvFile();
        PgSettings r;
        r.host = pick(file, "ERP_PGHOST", "127.0.0.1");
        r.port = pick(file, "ERP_PGPORT", "54329");
        r.superUser = pick(file, "ERP_PGSUPERUSER", "postgres");
        r.superPassword = pick(file, "ERP_PGSUPERPASSWORD", "");
        r.userPassword = pick(file, "ERP_USER_PASSWORD", "");
        return r;
    }();
    return s;
}

std::string templateName()
{
    const char *t = std::getenv("ERP_TEMPLATE");
    return t && *t ? t : "erp_template";
}

std::string outputDir()
{
    const char *d = std::getenv("ERP_TEST_OUTPUT");
    std::string dir = d && *d ? d : std::filesystem::temp_directory_path().string() + "/erp-test-output";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string serverName(const std::string &dbName)
{
    const auto &s = settings();
    return "host=" + s.host + " port=" + s.port + " dbname=" + dbName;
}

void exec(PGconn *conn, const std::string &sql)
{
    PGresult *r = PQexec(conn, sql.c_str());
    auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg + " [" + sql + "]");
    }
    PQclear(r);
}

std::string scalar(PGconn *conn, const std::string &sql)
{
    PGresult *r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg + " [" + sql + "]");
    }
    // No row, a null and an empty text all come back as "".
    std::string v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

TestDatabase::TestDatabase() : name_(uniqueName())
{
    const auto &s = settings();
    PGconn *admin = open("postgres", s.superUser, s.superPassword);
    try {
        // Kept apart from the next statement because CREATE DATABASE cannot run in a transaction
        // block, and statements sent in one PQexec share a transaction.
        exec(admin, "CREATE DATABASE " + name_ + " TEMPLATE " + templateName());
        exec(admin, "ALTER DATABASE " + name_ + " SET search_path = mirvo_sys, oracle, public");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
}

TestDatabase::~TestDatabase()
{
    // Own sessions are closed first; FORCE ends others still connected, which would block the
    // drop.
    for (PGconn *c : conns_) PQfinish(c);
    conns_.clear();
    try {
        const auto &s = settings();
        PGconn *admin = open("postgres", s.superUser, s.superPassword);
        PGresult *r = PQexec(admin, ("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").c_str());
        PQclear(r);
        PQfinish(admin);
    } catch (...) {
        // A clone left behind is harmless; the next scripts/test run recreates the cluster's template.
    }
}

// An empty password means the one from the settings. The connection stays owned by this object:
// end it early with close(), not PQfinish, or it would be freed twice.
PGconn *TestDatabase::connect(const std::string &user, const std::string &password)
{
    PGconn *c = open(name_, user, password.empty() ? settings().userPassword : password);
    conns_.push_back(c);
    return c;
}

PGconn *TestDatabase::connectSuper()
{
    const auto &s = settings();
    PGconn *c = open(name_, s.superUser, s.superPassword);
    conns_.push_back(c);
    return c;
}

// Ignores a connection that is not in the list. It returns right after erase, which makes the
// iterator invalid.
void TestDatabase::close(PGconn *conn)
{
    for (auto it = conns_.begin(); it != conns_.end(); ++it) {
        if (*it == conn) {
            PQfinish(conn);
            conns_.erase(it);
            return;
        }
    }
}

void DbTest::SetUp()
{
    db = std::make_unique<TestDatabase>();
    conn = db->connect();
}

void DbTest::TearDown()
{
    // conn points to a connection that db frees, so it is cleared first.
    conn = nullptr;
    db.reset();
}

void TestDatabase::superExec(const std::string &sql)
{
    PGconn *s = connectSuper();
    // If this throws, the connection stays in the list and the destructor closes it.
    erptest::exec(s, sql);
    close(s);
}

// Makes the server end the session that updates a matching row, to test a connection lost midway.
// The condition is pasted in as PL/pgSQL and may use NEW and OLD. SECURITY DEFINER lets an
// ordinary user's update do this with the superuser's rights. The function name is fixed, so call
// it once per database.
void DbTest::derrubaQuando(const std::string &tabela, const std::string &quando)
{
    superExec("CREATE FUNCTION public.derruba() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
              " IF " + quando + " THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$;"
              " CREATE TRIGGER derruba BEFORE UPDATE ON " + tabela + " FOR EACH ROW EXECUTE FUNCTION public.derruba()");
}

void DbTest::superExec(const std::string &sql)
{
    db->superExec(sql);
}

std::string DbTest::superScalar(const std::string &sql)
{
    PGconn *s = db->connectSuper();
    std::string v = erptest::scalar(s, sql);
    db->close(s);
    return v;
}

// Runs the files in name order, so a later one can build on an earlier one. The scale is put in as
// text: with 3, ":demo_scale" becomes "3". An error stops the load, and files already run stay
// loaded.
void TestDatabase::loadDemoData(int scale)
{
    const QDir dir(ERP_DEMO_DIR);
    for (const QString &name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("demo file " + f.fileName().toStdString() + ": " + f.errorString().toStdString());
        superExec(QString::fromUtf8(f.readAll()).replace(":demo_scale", QString::number(scale)).toStdString());
    }
}

}  // namespace erptest
