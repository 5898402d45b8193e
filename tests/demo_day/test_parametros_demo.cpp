// The parameter list on the demo database: every company's row saves as it stands, through the
// list's own save rules, and the workstation buttons (which save the row first) open their list.
#include "support/erp_test_db.h"

#include <FireDAC.h>
#include <U_Global_Library.h>
#include <U_ParametrosVenda.h>
#include <U_ParametrosVendaDetalhe.h>
#include <U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h>
#include <U_PesquisaGlobalXE.h>

#include <ui/testing.h>

#include <memory>

using namespace ui::testing;

namespace {

// Opens the parameter editor from its list and saves, comparing the stored row as text around the
// save. The fixture builds in order of need: demo data, the UI environment, the logged-on library,
// the search form that takes the module's connection, and last the list. TearDown goes the other
// way, so forms are gone before the library and the environment. Checks made inside a modal script
// count only if the modal opened, which is why results are carried out in locals or pending
// scripts are counted.
class ParametrosDemo : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db->loadDemoData();
        ui = std::make_unique<ui::testing::Environment>();
        Global_Library = new TGlobal_Library(nullptr);
        // Logon settings as name=value lines ending in CRLF, pointing the library at this test's
        // own database server.
        const std::string texto = "SERVER NAME=" + db->serverName() + "\r\nUSER NAME=ADMIN\r\nPASSWORD="
                                  + erptest::settings().userPassword + "\r\nDEFAULT COMPANY=1\r\n";
        Global_Library->Conecta(QByteArray::fromStdString(texto));
        F_PesquisaGlobalXE = new TF_PesquisaGlobalXE(nullptr);
        F_PesquisaGlobalXE->SetConnection(ConexaoModulo());
        RegistraEditorParametros();
        lista = new TF_ParametrosVenda(nullptr);
        F_ParametrosVenda = lista;
        lista->Show();
    }
    void TearDown() override
    {
        // The list goes first, while the library and the UI environment still exist.
        delete lista;
        F_ParametrosVenda = nullptr;
        CriaParametrosVendaDetalhe = nullptr;
        delete F_PesquisaGlobalXE;
        F_PesquisaGlobalXE = nullptr;
        delete Global_Library;
        Global_Library = nullptr;
        ui.reset();
        DbTest::TearDown();
    }
    // The row as stored, every column as text, to compare before and after a save.
    std::string linha(int empresa)
    {
        // Turning the whole record into JSON also covers columns the editor does not show, so a
        // save that alters one of them is caught.
        return scalar("SELECT to_jsonb(p)::text FROM mirvo_ven.parametros p WHERE codigo_empresa = "
                      + std::to_string(empresa));
    }

    std::unique_ptr<ui::testing::Environment> ui;
    TF_ParametrosVenda *lista = nullptr;
};

TEST_F(ParametrosDemo, EveryCompanysRowSavesAsItStands)
{
    for (int empresa : {1, 2, 3}) {
        SCOPED_TRACE(empresa);
        ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", empresa));
        const std::string antes = linha(empresa);
        // Kept outside the script so it can be checked after the click returns. It stays false if
        // the editor never opened, which fails the test.
        bool fechou = false;
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
            Click(f.B_Grava);
            fechou = f.ModalClosed();
            if (!fechou) {
                // Queued before the exit click, which may ask about changed data; only a refused
                // save gets here.
                ui->messages.Answer(mrNo, "Dados alterados");
                f.MainTable->Cancel();
                Click(f.B_Sair);
            }
        });
        Click(lista->btnAltera);
        EXPECT_TRUE(fechou) << ui->messages.Texts().join(" | ").toStdString();
        EXPECT_TRUE(ui->messages.Texts().isEmpty()) << ui->messages.Texts().join(" | ").toStdString();
        EXPECT_EQ(linha(empresa), antes) << "a save with no change changes nothing";
        // Each company must start with an empty log, or one company's message would fail the next.
        ui->messages.Clear();
    }
}

TEST_F(ParametrosDemo, TheWorkstationButtonsSaveTheRowAndOpenTheirList)
{
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    int listas = 0;
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Expedição"));
        // Both buttons open the same form class, so a fresh script is queued for each click,
        // inside the script of the editor that is still open.
        for (const char *botao : {"EstacoesCaixaria", "EstacoesCarneOsso"}) {
            SCOPED_TRACE(botao);
            ui->modals.Expect<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao>(
                [&](TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao &d) {
                    ++listas;
                    EXPECT_GT(d.Q_ParametrosEstacao->RecordCount(), 0);
                    Click(d.B_Sair);
                });
            Click(f.Expedicao().Botao(QString::fromLatin1(botao)));
            EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join(" | ").toStdString();
        }
        // The button's text lists the workstation names joined by semicolons, here two of them.
        EXPECT_EQ(f.Expedicao().TextoBotao("EstacoesCaixaria")->Text(), "BALANÇA DOCA 1;BALANÇA DOCA 2");
        // The editor must still save and close after the two buttons have already saved its row.
        Click(f.B_Grava);
        EXPECT_TRUE(f.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    Click(lista->btnAltera);
    // One per button; a lower count means a list did not open and its row check never ran.
    EXPECT_EQ(listas, 2);
    EXPECT_TRUE(ui->messages.Texts().isEmpty()) << ui->messages.Texts().join(" | ").toStdString();
}

}  // namespace
