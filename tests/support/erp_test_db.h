// Test support: each test gets its own database cloned from the template built from erpdb/.
#pragma once

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace erptest {

// Connection settings of the private cluster: ERP_PG* environment variables, else the .pg/env
// file that scripts/pg writes in the checkout.
struct PgSettings {
    std::string host;
    std::string port;
    std::string superUser;
    std::string superPassword;
    std::string userPassword;   // password of the stand-in ERP users (ADMIN, VENDEDOR, ...)
};
const PgSettings &settings();

// Name of the template database the clones come from (ERP_TEMPLATE, default erp_template).
std::string templateName();

// Folder for files a person may want to look at after a run (screenshots, PDFs).
std::string outputDir();

// libpq connection text without user and password: the module's "SERVER NAME".
std::string serverName(const std::string &dbName);

class TestDatabase {
public:
    TestDatabase();                 // clones the template; throws when the server is unreachable
    ~TestDatabase();                // closes what it opened and drops the clone
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &name() const { return name_; }
    std::string serverName() const { return erptest::serverName(name_); }

    // A logon as an ERP user (password defaults to the ERP users' password). Closed by the
    // destructor unless the caller closes it first with close().
    PGconn *connect(const std::string &user = "ADMIN", const std::string &password = {});
    PGconn *connectSuper();
    void close(PGconn *conn);
    // Statements as superuser on a logon of their own, closed after them (test tables, grants).
    void superExec(const std::string &sql);
    // The demo data of erpdb/demo (what scripts/erpdb --demo adds) at that scale; throws
    // std::runtime_error when a file cannot be read.
    void loadDemoData(int scale = 1);

private:
    std::string name_;
    std::vector<PGconn *> conns_;
};

// Runs SQL that must succeed; throws std::runtime_error with the server's message otherwise.
void exec(PGconn *conn, const std::string &sql);
// First column of the first row as text ("" for NULL or no row).
std::string scalar(PGconn *conn, const std::string &sql);

// Fixture: its own database clone and an open logon as ADMIN.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const std::string &sql) { erptest::exec(conn, sql); }
    std::string scalar(const std::string &sql) { return erptest::scalar(conn, sql); }
    // Superuser statements on the clone (creating test tables owned by nobody in particular).
    void superExec(const std::string &sql);
    // A value read as superuser (tables ERP users may not read, such as the rows behind the
    // session-private views).
    std::string superScalar(const std::string &sql);
    // A trigger that kills the session of the UPDATE that fires it on `tabela` when `quando`
    // holds (NEW and OLD at hand): a connection lost half way through an action.
    void derrubaQuando(const std::string &tabela, const std::string &quando);

    std::unique_ptr<TestDatabase> db;
    PGconn *conn = nullptr;
};

}  // namespace erptest
