// The error dialog as the module's exception handler: the user text from the database, the
// technical information on the clipboard, the fallback when the database cannot answer, the
// silent abort and the accounting inconsistencies.
#include "shell_fixture.h"

#include <C_Global_Form5.h>
#include <RotinasBanco.h>

#include <report/report_page.h>
#include <ui/dbgrids.h>
#include <ui/ui.h>

#include <functional>

namespace {

class ErrorDialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        handOver();
        screen = TComponent::Create<TForm>(&env->app());
        button = CriaControle<TButton>(screen, screen, "Button1");
        screen->Show();
    }
    void TearDown() override
    {
        if (screen)
            screen->Free();
        ShellTest::TearDown();
    }
    // A click whose handler does what is given.
    void clickRunning(std::function<void()> handler)
    {
        button->OnClick = [handler](TObject *) { handler(); };
        ui::testing::Click(button);
    }
    static void failingStatement(const QString &sql)
    {
        TQuery q;
        q.SetDatabaseName("Data_Base");
        q.SetSQLText(sql);
        q.Open();
    }

    TForm *screen = nullptr;
    TButton *button = nullptr;
};

TEST_F(ErrorDialogTest, DatabaseErrorShowsTheUserTextAndKeepsTheRawOne)
{
    QString memo, clipboard;
    env->modals.Expect<TF_Erro>([&](TF_Erro &f) {
        EXPECT_EQ(f.Caption(), "Mensagem");
        EXPECT_EQ(f.BorderStyle(), bsNone);
        memo = f.Memo1->Text();
        ui::testing::SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "error_dialog");
        EXPECT_TRUE(f.Memo1->ReadOnly());
        ui::testing::ClickMenu(f.Copiarinformaestcnicas1);
        clipboard = ClipboardText();
        ui::testing::Click(f.SpeedButton1);
    });
    clickRunning([] {
        failingStatement("select mirvo.raise_application_error(-20001, 'Pedido 55 sem itens')");
    });
    EXPECT_EQ(memo, "Pedido 55 sem itens");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-20001: Pedido 55 sem itens");
    EXPECT_EQ(clipboard, "****** Mensagem Exibida ******\r\n"
                         "Pedido 55 sem itens\r\n"
                         "\r\n"
                         "****** Mensagem Técnica ******\r\n"
                         "ORA-20001: Pedido 55 sem itens\r\n");
    EXPECT_EQ(env->modals.Runs(), QStringList({"TF_Erro"}));
    EXPECT_EQ(env->messages.Count(), 0);

    // Any other message is shown as the database gives it; "Fechar" closes like OK.
    env->modals.Expect<TF_Erro>([&](TF_Erro &f) {
        memo = f.Memo1->Text();
        ui::testing::ClickMenu(f.Fechar1);
    });
    clickRunning([] { throw Exception("Cliente bloqueado\nLigar para o financeiro"); });
    EXPECT_EQ(memo, "Cliente bloqueado\r\nLigar para o financeiro");
    EXPECT_EQ(F_Erro->ModalResult(), mrOk);
}

TEST_F(ErrorDialogTest, WhenTheDatabaseCannotAnswerTheRawMessageIsShown)
{
    superExec("revoke execute on function mirvo.pkg_erro__mensagem_erro(text) from public, mirvo_user");
    QString memo;
    env->modals.Expect<TF_Erro>([&](TF_Erro &f) {
        memo = f.Memo1->Text();
        ui::testing::Click(f.SpeedButton1);
    });
    clickRunning([] {
        failingStatement("select mirvo.raise_application_error(-20001, 'Pedido 55 sem itens')");
    });
    EXPECT_EQ(memo, "ORA-20001: Pedido 55 sem itens");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-20001: Pedido 55 sem itens");

    // The connection itself gone: the same.
    DataModule_Library->Database1->Close();
    env->modals.Expect<TF_Erro>([&](TF_Erro &f) {
        memo = f.Memo1->Text();
        ui::testing::Click(f.SpeedButton1);
    });
    clickRunning([] { throw Exception("Falha ao gravar o pedido"); });
    EXPECT_EQ(memo, "Falha ao gravar o pedido");
    EXPECT_EQ(env->messages.Count(), 0);
}

TEST_F(ErrorDialogTest, SilentAbortShowsNothing)
{
    clickRunning([] { Abort(); });
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    EXPECT_EQ(env->messages.Count(), 0);
}

class AccountingTest : public ErrorDialogTest {
protected:
    void pending(const std::string &lines)
    {
        exec("select set_config('mirvo.ctb_pendentes', '" + lines + "', false)");
    }
    static void accountingError()
    {
        failingStatement("select mirvo.raise_application_error(-20100, "
                         "'CTB_ONLINE: lançamento com inconsistências')");
    }
};

TEST_F(AccountingTest, InconsistenciesAreListedPrintedAndClearedForThisSessionOnly)
{
    exec("select mirvo.pkg_mirvo__set_empresa(1)");
    // Another session's inconsistencies are its own.
    PGconn *other = db->connect("VENDEDOR");
    erptest::exec(other, "insert into mirvo_fis.inconsistencia_contabilizacao"
                         " (codigo_empresa, chave, especie, documento, descricao_erro)"
                         " values (3, 'K9', 'NF', '9', 'de outra sessão')");
    pending("1|NF-1|NFS|1001|Conta contábil não informada\n2|NF-2|DUP|2002|" +
            std::string(300, 'x'));

    std::vector<TReportDocument> printed;
    TImpressaoDireta saved = ImpressaoDireta();
    ImpressaoDireta() = [&](const TReportDocument &d) { printed.push_back(d); };
    QString footer;
    int rows = 0;
    env->modals.Expect<TF_ProcessarContabilizacaoInconsistencia>(
        [&](TF_ProcessarContabilizacaoInconsistencia &f) {
            EXPECT_EQ(f.Caption(), "Inconsistências Contábeis");
            rows = f.cxGrid1->RowCount();
            ui::testing::SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()),
                                        "accounting_inconsistencies");
            footer = f.cxGrid1->ShowFooter() ? f.cxGrid1->FooterText(f.cxGrid1->Columns(0))
                                             : QStringLiteral("(no footer shown)");
            // Ordered by date, then kind; the grid shows 250 characters of the description.
            EXPECT_EQ(f.cxGrid1->Columns(3)->DisplayText(0), "DUP");
            EXPECT_EQ(f.cxGrid1->Columns(5)->DisplayText(0).size(), 250);
            ui::testing::Click(f.B_Imprime);
            ui::testing::Click(f.B_Sair);
        });
    clickRunning(&AccountingTest::accountingError);
    ImpressaoDireta() = saved;

    EXPECT_EQ(env->modals.Runs(), QStringList({"TF_ProcessarContabilizacaoInconsistencia"}));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(footer, "Total:2");
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    ASSERT_EQ(printed.size(), 1u);
    const QStringList text = printed[0].pages.at(0).texts();
    const QString today = DateToStr(DataHoraServidor().date());
    for (const QString &t : {QString("Relação Inconsistências Contabilização"), QString("Empresa:"),
                             QString("FRIGORIFICO BOM CORTE LTDA"), QString("Período:"),
                             today + " a " + today, QString("Conta contábil não informada"),
                             QString("Mirvo - Sistemas Corporativos - RB")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << " in " << text.join('|').toStdString();

    // Cleared afterwards: this session's rows and its pending list, not the other session's.
    EXPECT_EQ(scalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(scalar("select current_setting('mirvo.ctb_pendentes')"), "");
    EXPECT_EQ(erptest::scalar(other, "select count(*) from mirvo_fis.inconsistencia_contabilizacao"), "1");
    EXPECT_EQ(env->messages.Count(), 0);
}

TEST_F(AccountingTest, WithoutInconsistenciesNothingIsShownAndTheClearingStillRuns)
{
    pending("");
    superExec("insert into mirvo_fis.inconsistencia_contabilizacao_data (sid, codigo_empresa)"
              " values ('sessao-que-acabou', 1)");
    clickRunning(&AccountingTest::accountingError);
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    EXPECT_EQ(env->messages.Count(), 0);
    EXPECT_EQ(superScalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao_data"), "1");
}

TEST_F(AccountingTest, FailuresAreReportedAndTheListIsClearedOnlyOnceRecorded)
{
    // Recording fails: the failure is shown by the platform's standard message and nothing is
    // cleared, so the posting's list is not lost.
    pending("não é número|K|E|D|x");
    exec("insert into mirvo_fis.inconsistencia_contabilizacao (codigo_empresa) values (1)");
    clickRunning(&AccountingTest::accountingError);
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    ASSERT_EQ(env->messages.Count(), 1);
    EXPECT_EQ(env->messages.Last().Type, mtError);
    EXPECT_EQ(scalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao"), "1");
    EXPECT_EQ(scalar("select current_setting('mirvo.ctb_pendentes')"), "não é número|K|E|D|x");

    // Recorded, but the screen cannot be made (its company name cannot be read): the list is
    // cleared all the same and the failure shown.
    pending("1|K|E|D|x");
    superExec("revoke select on mirvo_fis.empresa from mirvo_user");
    exec("select mirvo.pkg_mirvo__set_empresa(1)");
    env->messages.Clear();
    clickRunning(&AccountingTest::accountingError);
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    ASSERT_EQ(env->messages.Count(), 1);
    EXPECT_EQ(env->messages.Last().Type, mtError);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(scalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(scalar("select current_setting('mirvo.ctb_pendentes')"), "");
}

}  // namespace
