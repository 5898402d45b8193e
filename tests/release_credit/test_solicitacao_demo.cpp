// The credit-limit requests of the demo as a supervisor reads them: the list with every request
// of the week and an approved request in its editor, each figure and name whole.
#include "support/erp_test_demo.h"
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"

#include <U_Solicita_Alteracao_Limite_Credito.h>

#include <QDate>

using namespace ui::testing;

namespace {

class SolicitacaoDemo : public erptest::DemoScreenTest {
protected:
    void TearDown() override
    {
        if (F_Solicita_Alteracao_Limite_Credito)
            F_Solicita_Alteracao_Limite_Credito->Free();
        DemoScreenTest::TearDown();
    }
};

TEST_F(SolicitacaoDemo, ListaEEditorMostramCadaValorInteiro)
{
    // The company controls credit analysis (the demo's users may already ask for credit).
    exec("UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1 WHERE codigo_empresa = 1;"
         "SELECT mirvo.pkg_mirvo__set_empresa(1)");
    auto *l = TComponent::Create<TF_Solicita_Alteracao_Limite_Credito>(&ui->app());
    l->Show();
    Idle();
    ASSERT_TRUE(l->Visible()) << ui->messages.Texts().join("|").toStdString();
    l->edtDataInicial->SetText(QDate::currentDate().addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    Click(l->B_Localiza);
    ASSERT_EQ(l->MainTable->RecordCount(), 5) << "the demo's requests";
    TcxGrid *g = l->gridManutencaoCredito;
    erptest::ExpectScreenFits(l);
    // The request whole at the list's opening size: who, why, from where and how much.
    erptest::ExpectColumnsInView(g, {"ORIGEM_SOLICITACAO", "RAZAO_SOCIAL", "DATA", "MOTIVO", "VALOR_SOLICITADO"});
    SaveScreenshot(l, QString::fromStdString(erptest::outputDir()), "demo_credit_list");

    ASSERT_TRUE(l->MainTable->Locate("INFO_SITUACAO", QStringLiteral("Aprovada")));
    ui->modals.Expect<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe &d) {
        EXPECT_EQ(d.DBT_UsuarioAprovacao->Caption(), "GERENTE");
        erptest::ExpectScreenFits(&d);
        SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "demo_credit_editor_approved");
        Click(d.B_Sair);
    });
    Click(l->B_Altera);
    EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
}

}  // namespace
