// Screens on the demo data: the demo rows in the test's own clone, headless screens and the
// module's "Data_Base" over the fixture's logon. Header-only: only tests that link the screens
// include it.
#pragma once

#include "support/erp_test_module_db.h"

#include <ui/testing.h>

#include <memory>

namespace erptest {

class DemoScreenTest : public DbTest {
protected:
    // The demo's scale; a test of the scaled-up demo raises it.
    virtual int demoScale() const { return 1; }

    void SetUp() override
    {
        DbTest::SetUp();
        db->loadDemoData(demoScale());
        ResetFormatSettings();
        ui = std::make_unique<ui::testing::Environment>();
        database = adoptDataBase(conn);
    }
    void TearDown() override
    {
        ui.reset();
        database.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
};

}  // namespace erptest
