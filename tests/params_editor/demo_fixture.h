// The parameter editor on the demo database: the module's session logged on as ADMIN, and the
// list's own statement reading the parameter rows (so the display columns hold the descriptions
// a user sees); company 1 comes first.
#pragma once

#include "support/erp_test_db.h"

#include <FireDAC.h>
#include <U_AbasParametros.h>
#include <U_Global_Library.h>
#include <U_ParametrosVenda.h>
#include <U_PesquisaGlobalXE.h>

#include <ui/testing.h>

#include <memory>

class EditorDemo : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db->loadDemoData();
        ui = std::make_unique<ui::testing::Environment>();
        Global_Library = new TGlobal_Library(nullptr);
        const std::string texto = "SERVER NAME=" + db->serverName() + "\r\nUSER NAME=ADMIN\r\nPASSWORD="
                                  + erptest::settings().userPassword + "\r\nDEFAULT COMPANY=1\r\n";
        Global_Library->Conecta(QByteArray::fromStdString(texto));
        F_PesquisaGlobalXE = new TF_PesquisaGlobalXE(nullptr);
        F_PesquisaGlobalXE->SetConnection(ConexaoModulo());
        // The row as the list reads it (its own statement, so the display columns hold the
        // descriptions a user sees); company 1 comes first.
        MainTable = new TFDQuery(nullptr);
        MainTable->SetConnection(ConexaoModulo());
        MainTable->SetSQL(SqlParametrosVenda());
        MainTable->SetCachedUpdates(true);
        MainTable->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS"));
        MainTable->SetKeyFields(QStringLiteral("CODIGO_EMPRESA"));
        for (const QString &c : abas::ColunasDescricao())
            MainTable->SetProviderFlags(c, {});
        MainTable->Open();
    }
    void TearDown() override
    {
        delete MainTable;
        delete F_PesquisaGlobalXE;
        F_PesquisaGlobalXE = nullptr;
        delete Global_Library;
        Global_Library = nullptr;
        ui.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<ui::testing::Environment> ui;
    TFDQuery *MainTable = nullptr;
};

