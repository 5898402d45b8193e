// The parameters module on a clone of the template: the module started as the host starts it
// (session form, lookup dialog), its own logon made by DBSyncXE from the connection text as the
// ERP user VENDEDOR, and the screen layer's recorder and modal scripts.
#pragma once

#include "support/erp_test_db.h"

#include <C_DetailGridXE.h>
#include <U_Global_Library.h>
#include <U_ParametrosVenda.h>
#include <paramdesk_shell.h>

#include <core/core.h>
#include <core/formatsettings.h>
#include <db/db.h>
#include <ui/dbctrls.h>
#include <ui/testing.h>

#include <memory>

class ParamsTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetFormatSettings();
        // Companies 1 to 3 come with the template; VENDEDOR may work in 1 and 2.
        exec("insert into mirvo.empresas_permitidas values ('VENDEDOR', 1), ('VENDEDOR', 2),"
             " ('ADMIN', 1), ('ADMIN', 2), ('ADMIN', 3)");
        ui = std::make_unique<ui::testing::Environment>();
        paramdesk::InicializaModulo();
        paramdesk::DBSyncXE(textoConexao("VENDEDOR", erptest::settings().userPassword, "1"));
    }
    void TearDown() override
    {
        CriaParametrosVendaDetalhe = nullptr;
        paramdesk::LibExit();
        ui.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }
    QByteArray textoConexao(const std::string &user, const std::string &password,
                            const std::string &empresa)
    {
        std::string t = "SERVER NAME=" + db->serverName() + "\r\nUSER NAME=" + user +
                        "\r\nPASSWORD=" + password + "\r\n";
        if (!empresa.empty())
            t += "DEFAULT COMPANY=" + empresa + "\r\n";
        return QByteArray::fromStdString(t);
    }
    // A value read on the module's own logon.
    QVariant noModulo(const QString &sql)
    {
        TQuery q;
        q.SetDatabase(Global_Library->DBXConnection);
        q.SetSQLText(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
    }
    // What another session sees (committed rows).
    std::string committed(const std::string &sql)
    {
        if (!other)
            other = db->connect("ADMIN");
        return erptest::scalar(other, sql);
    }
    QStringList textos() const { return ui->messages.Texts(); }

    std::unique_ptr<ui::testing::Environment> ui;
    PGconn *other = nullptr;
};
