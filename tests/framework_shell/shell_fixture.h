// orderdesk's shell in the test's process: the test's application (with its message recorder
// and modal scripts) is the module's application; the start procedure runs in SetUp, LibExit in
// TearDown, and the host's side is the fixture's logon as ADMIN.
#pragma once

#include "support/erp_test_db.h"

#include <orderdesk_shell.h>
#include <U_DataModule_Library.h>
#include <U_Erro.h>
#include <U_DigitacaoPedido.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <memory>

class ShellTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        ui::testing::EnsureQApplication();
        DbTest::SetUp();
        ResetFormatSettings();
        env = std::make_unique<ui::testing::Environment>();
        orderdesk::InicializaModulo();
    }
    void TearDown() override
    {
        if (!exited) {
            EXPECT_EQ(orderdesk::LibExit(), 0);
        }
        env.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }
    // The host's rows, then DBSync with the fixture's connection.
    void handOver(const std::string &rowsValues = "('*BDE*LANGUAGE', 1, '1')")
    {
        exec("insert into mirvo.mirvo_session (name, n_value, c_value) values " + rowsValues);
        orderdesk::DBSync(conn);
    }

    std::unique_ptr<ui::testing::Environment> env;
    bool exited = false;
};
