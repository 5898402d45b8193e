// The data module: a logon of its own runs the three session steps; the grid pack's translation
// file is used when the host's folder has one.
#include "shell_fixture.h"

#include <RotinasBanco.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

TEST_F(ShellTest, OwnLogonEnablesTheRoleNationalSettingsAndCompany)
{
    TDatabase *db1 = DataModule_Library->Database1;
    const QList<QPair<QString, int>> cases{{"3", 3}, {"", 1}, {"x", 1}, {"2,0", 2}};
    for (const auto &[company, expected] : cases) {
        QStringList params{"SERVER NAME=" + QString::fromStdString(db->serverName()),
                           "USER NAME=VENDEDOR",
                           "PASSWORD=" + QString::fromStdString(erptest::settings().userPassword)};
        if (!company.isEmpty())
            params << "DEFAULT COMPANY=" + company;
        db1->Close();
        db1->SetParams(params);
        db1->Open();
        EXPECT_TRUE(db1->OwnsHandle());
        EXPECT_EQ(VarToInt(EmpresaAtual()), expected) << company.toStdString();
        TQuery q;
        q.SetDatabaseName("data_base");
        q.SetSQLText("select current_user::text u, session_user::text s,"
                     " current_setting('DateStyle') d");
        q.Open();
        EXPECT_EQ(q.FieldByName("U")->AsString(), "mirvo_user");
        EXPECT_EQ(q.FieldByName("S")->AsString(), "VENDEDOR");
        EXPECT_EQ(q.FieldByName("D")->AsString(), "ISO, DMY");
        EXPECT_EQ(UsuarioBanco(), "VENDEDOR");
        db1->Close();
    }
    // A wrong password fails the logon with the server's error and leaves the database closed.
    db1->SetParams({"SERVER NAME=" + QString::fromStdString(db->serverName()), "USER NAME=VENDEDOR",
                    "PASSWORD=errada"});
    EXPECT_THROW(db1->Open(), EDatabaseError);
    EXPECT_FALSE(db1->Connected());
}

TEST_F(ShellTest, GridTranslationFileIsUsedOnlyWhenPresent)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini");
    QFile::remove(path);
    // Absent (the module was started in SetUp): the built-in texts, and no message.
    EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
    EXPECT_EQ(DataModule_Library->cxLocalizer->Text("sdxGridNoDataInfo", "<No data to display>"),
              "<No data to display>");
    EXPECT_EQ(env->messages.Count(), 0);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Portugu\xc3\xaas (Brasil)]\r\nsdxGridNoDataInfo=<Sem dados para exibir>\r\n"
            "[English]\r\nsdxGridNoDataInfo=<No data>\r\nsdxGridGroupByBox=Group\r\n");
    f.close();
    EXPECT_EQ(orderdesk::LibExit(), 0);
    orderdesk::InicializaModulo();
    QFile::remove(path);
    TcxLocalizer *loc = DataModule_Library->cxLocalizer;
    EXPECT_TRUE(loc->Active());
    EXPECT_EQ(loc->Locale(), 1);
    EXPECT_EQ(loc->FileName(), path);
    EXPECT_EQ(loc->Text("SDXGRIDNODATAINFO", "<No data to display>"), "<Sem dados para exibir>");
    // A text the chosen language lacks stays the built-in one.
    EXPECT_EQ(loc->Text("sdxGridGroupByBox", "Arraste"), "Arraste");
    EXPECT_EQ(GridLocalizer(), loc);
}

}  // namespace
