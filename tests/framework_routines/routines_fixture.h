// The module's database "Data_Base" adopting the fixture's logon as ADMIN, as DBSync leaves it.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <RotinasBanco.h>
#include <core/core.h>
#include <db/db.h>

#include <memory>

class RoutinesTest : public erptest::DataBaseTest {
protected:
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
};
