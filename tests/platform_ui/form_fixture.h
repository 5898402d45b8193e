// The fixture the screen-control tests share: a form over a query on the test database, made
// after the test's own tables, and freed before the database goes.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <memory>

class FormOverQueryTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetFormatSettings();
    }
    void TearDown() override
    {
        form->Free();
        ui.reset();
        database.reset();
        DbTest::TearDown();
    }
    // The logon adopted as the screens' database, the application, and a form of that caption
    // (a null one leaves the form's own) and size holding `query` on `sql`; returns the query's
    // update object, still without statements.
    TUpdateSQL *CriaFormComConsulta(const QString &titulo, int largura, int altura, const QString &sql)
    {
        database = erptest::adoptDataBase(conn);
        ui = std::make_unique<ui::testing::Environment>();
        form = TComponent::Create<TForm>(&ui->app());
        if (!titulo.isNull())
            form->SetCaption(titulo);
        form->resize(largura, altura);
        query = new TQuery(form);
        query->SetDatabaseName(QStringLiteral("Data_Base"));
        query->SetSQLText(sql);
        return new TUpdateSQL(form);
    }

    std::unique_ptr<TDatabase> database;
    std::unique_ptr<ui::testing::Environment> ui;
    TForm *form = nullptr;
    TQuery *query = nullptr;
};
