// The module's side of a test database: its "Data_Base" over the fixture's logon, and queries by
// database name. Header-only: only tests that link the database layer include it.
#pragma once

#include "support/erp_test_db.h"

#include <core/core.h>
#include <db/db.h>

#include <libpq-fe.h>

#include <memory>

namespace erptest {

// The module's database "Data_Base" adopting the fixture's logon (ADMIN), as the module's start
// leaves it. The logon stays the fixture's: the database does not close it.
inline std::unique_ptr<TDatabase> adoptDataBase(PGconn *conn)
{
    auto database = std::make_unique<TDatabase>();
    database->SetDatabaseName(QStringLiteral("Data_Base"));
    database->AdoptHandle(conn);
    return database;
}

// A query on the session's database of that name (any letter case, as the screens write it).
inline std::unique_ptr<TQuery> queryOn(const QString &databaseName, const QString &sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(databaseName);
    q->SetSQLText(sql);
    return q;
}

// A test on its own database with the module's "Data_Base" over the logon, the format settings
// reset before and after.
class DataBaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetFormatSettings();
        database = adoptDataBase(conn);
    }
    void TearDown() override
    {
        database.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }
    // A query on "data_base" (the name in another letter case, as the screens write it).
    std::unique_ptr<TQuery> query(const QString &sql) { return queryOn(QStringLiteral("data_base"), sql); }

    std::unique_ptr<TDatabase> database;
};

}  // namespace erptest
