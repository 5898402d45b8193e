// The module's database "Data_Base" adopting the fixture's logon as ADMIN, as DBSync leaves it.
#pragma once

#include "support/erp_test_db.h"

#include <RotinasBanco.h>
#include <core/core.h>
#include <db/db.h>

#include <memory>

class RoutinesTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetFormatSettings();
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName("Data_Base");
        database->AdoptHandle(conn);
    }
    void TearDown() override
    {
        database.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }
    std::unique_ptr<TQuery> query(const QString &sql)
    {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName("data_base");
        q->SetSQLText(sql);
        return q;
    }
    // Message of the exception that f throws ("" when it throws none).
    template <class F>
    static QString errorOf(F &&f)
    {
        try {
            f();
        } catch (const Exception &e) {
            return e.Message;
        }
        return QString();
    }

    std::unique_ptr<TDatabase> database;
};
