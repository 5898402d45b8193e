// The module's database "Data_Base" on the test's own clone (logged on as ADMIN, company 1),
// the screen layer's test services, and a fake relay server configured as company 1's
// electronic-invoice manager.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"
#include "support/erp_test_qstring.h"

#include "fake_http_server.h"
#include "relay_answers.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <QString>

#include <memory>
#include <ostream>
#include <string>

inline const char *const RelayPath = "/ManagerAPIWeb/nfe/conscad";
inline const char *const RelayPassword = "Rel@y-S3nha-Secreta";

class RegistryTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ui = std::make_unique<ui::testing::Environment>();
        database = erptest::adoptDataBase(conn);
        exec("select mirvo.pkg_mirvo__set_empresa(1)");
        server = std::make_unique<erptest::FakeHttpServer>();
        exec("insert into mirvo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo,"
             " edoc_usuario, edoc_senha) values (1, '127.0.0.1', '" + std::to_string(server->port())
             + "', 'GRUPO1', 'relay', '" + RelayPassword + "')");
    }
    void TearDown() override
    {
        server.reset();
        database.reset();
        ui.reset();
        DbTest::TearDown();
    }

    // Answers every lookup with body (status 200, XML).
    void answer(const std::string &body, int delayMs = 0)
    {
        server->clearScripts();
        erptest::FakeAnswer a = erptest::FakeAnswer::text(200, body);
        a.contentType = "application/xml; charset=utf-8";
        a.delayMs = delayMs;
        server->on("GET", RelayPath, a);
    }
    void answer(const erptest::FakeAnswer &a)
    {
        server->clearScripts();
        server->on("GET", RelayPath, a);
    }

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<erptest::FakeHttpServer> server;
};
