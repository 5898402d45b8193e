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
#include <limits>

namespace {

// Feeds failures to the module's exception handler and checks what the user gets to see. Each test
// queues a script for the dialog, then clicks a button whose handler throws; the dialog opens and
// closes inside that click, so the script copies what it reads into locals that are compared
// afterwards. The set-up hands the test's connection to the module first, because both the failing
// statements and the look-up of the user text run on it. The accounting tests add a pending list,
// kept in a session setting, and an error that opens the inconsistency list instead of the error
// dialog.
class ErrorDialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        // Has to run first: it makes env and starts the module, and the lines below use both.
        ShellTest::SetUp();
        handOver();
        screen = TComponent::Create<TForm>(&env->app());
        button = Cria<TButton>(screen, screen, "Button1");
        screen->Show();
    }
    void TearDown() override
    {
        // Freed while env still exists: the base TearDown runs LibExit and then drops env, whose
        // application was given as the form's owner.
        if (screen)
            screen->Free();
        ShellTest::TearDown();
    }
    // A click whose handler does what is given.
    void clickRunning(std::function<void()> handler)
    {
        // The failure must leave an event handler, as that is where the application's exception
        // handler takes over. The wrapper drops the sender, which no test needs.
        button->OnClick = [handler](TObject *) { handler(); };
        ui::testing::Click(button);
    }
    // Static, so that the lambdas can call it without capturing the test. SQL that unexpectedly
    // succeeds throws nothing, and the test then fails on the dialog that did not come.
    static void failingStatement(const QString &sql)
    {
        // A local: it is destroyed while the exception unwinds, before the dialog opens.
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
        // The copy is made while the dialog is open, and the clipboard is read at once so that
        // nothing later in the test can replace it.
        ui::testing::ClickMenu(f.Copiarinformaestcnicas1);
        clipboard = ClipboardText();
        ui::testing::Click(f.SpeedButton1);
    });
    clickRunning([] {
        failingStatement("select mirvo.raise_application_error(-20001, 'Pedido 55 sem itens')");
    });
    EXPECT_EQ(memo, "Pedido 55 sem itens");
    // F_Erro can still be read after the modal run, since it is one of the shared objects made at
    // the module's start. It keeps the "ORA-20001: " prefix that the memo dropped.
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
    // A plain exception, not from the database. Its single line feed comes back from the memo as a
    // carriage return and line feed pair.
    clickRunning([] { throw Exception("Cliente bloqueado\nLigar para o financeiro"); });
    EXPECT_EQ(memo, "Cliente bloqueado\r\nLigar para o financeiro");
    EXPECT_EQ(F_Erro->ModalResult(), mrOk);
}

TEST_F(ErrorDialogTest, WhenTheDatabaseCannotAnswerTheRawMessageIsShown)
{
    // Both grantees are needed: PostgreSQL gives execute on a new function to public by default,
    // so revoking it from mirvo_user alone could leave the right in force.
    superExec("revoke execute on function mirvo.pkg_erro__mensagem_erro(text) from public, mirvo_user");
    QString memo;
    env->modals.Expect<TF_Erro>([&](TF_Erro &f) {
        memo = f.Memo1->Text();
        ui::testing::Click(f.SpeedButton1);
    });
    clickRunning([] {
        failingStatement("select mirvo.raise_application_error(-20001, 'Pedido 55 sem itens')");
    });
    // With the function out of reach the prefix stays, so the memo and the technical text are the
    // same here.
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
    // The failed look-up is not reported on its own: the user gets one dialog about the first
    // error and no message box on top.
    EXPECT_EQ(env->messages.Count(), 0);
}

// Failures of the database itself reach the user in Portuguese from the message table; the raw
// text stays the technical information, and an application error keeps its own text.
TEST_F(ErrorDialogTest, DatabaseFailuresShowTheMessageTablesText)
{
    // Made so that each case breaks one rule. Id 1 is taken, which gives the duplicate;
    // numeric(5,2) ends at 999.99, so 1e10 overflows; valor must not be negative. The grant is
    // needed because the superuser owns the table and the module's statements run as another user.
    superExec("create table public.t_cadastro (id numeric primary key, senha varchar(20) not null,"
              " valor numeric(5,2) check (valor >= 0)); grant all on public.t_cadastro to public;"
              " insert into public.t_cadastro values (1, 'x', 1)");
    struct Caso {
        std::function<void()> falha;
        const char *mostrado;
        const char *tecnico;   // the start of the raw text
    };
    // The failing inserts carry 'Segredo1' in senha, the value looked for in the technical text
    // after each case. Those meant to break some other rule use id 2, so that the duplicate key
    // does not get in first.
    const Caso casos[] = {
        {[] { failingStatement("insert into t_cadastro values (1, 'Segredo1', 1)"); },
         "Já existe um registro com estes dados. Nada foi gravado.", "duplicate key value violates unique constraint"},
        {[] { failingStatement("insert into t_cadastro values (2, 'Segredo1', -1)"); },
         "Um dos valores informados não é permitido. Nada foi gravado.", "new row for relation \"t_cadastro\" violates check"},
        {[] { failingStatement("insert into t_cadastro values (2, null, 1)"); },
         "Um campo obrigatório não foi preenchido. Nada foi gravado.", "null value in column \"senha\""},
        {[] { failingStatement("insert into t_cadastro values (2, 'Segredo1', 1e10)"); },
         "Um valor numérico está fora dos limites do campo. Nada foi gravado.", "numeric field overflow"},
        {[] { failingStatement("select * from t_cadastro where id = 'abc'"); },
         "Valor inválido: o texto informado não corresponde ao tipo do campo.", "invalid input syntax for type numeric"},
        {[] {
             // Needs a query of its own, as the error under test is about a parameter's number and
             // failingStatement takes only text.
             TQuery q;
             q.SetDatabaseName("Data_Base");
             q.SetSQLText("select * from t_cadastro where id = :ID");
             q.ParamByName("ID")->SetAsFloat(std::numeric_limits<double>::infinity());
             q.Open();
         },
         "Valor numérico inválido.", "Invalid number for a parameter"},
        {[] { failingStatement("select mirvo.raise_application_error(-20001, 'Pedido 55 sem itens')"); },
         "Pedido 55 sem itens", "ORA-20001: Pedido 55 sem itens"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mostrado);
        QString memo;
        env->modals.Expect<TF_Erro>([&](TF_Erro &f) {
            memo = f.Memo1->Text();
            ui::testing::Click(f.SpeedButton1);
        });
        // All cases share one connection. A failure that left its transaction aborted would make
        // the following cases show PostgreSQL's complaint about that instead of their own text.
        clickRunning(c.falha);
        EXPECT_EQ(memo, c.mostrado);
        EXPECT_TRUE(F_Erro->sMensagemTecnica.startsWith(c.tecnico)) << F_Erro->sMensagemTecnica.toStdString();
        // For a check or not-null violation PostgreSQL's error detail lists the whole failing row,
        // so copying that detail into the technical information would expose the column's value.
        EXPECT_FALSE(F_Erro->InformacoesTecnicas().contains("Segredo1"));
    }
    EXPECT_EQ(env->messages.Count(), 0);
}

// A module without the error dialog shows the standard message: the table's text, the raw
// one under "Detalhes"; any other exception as it is.
TEST_F(ErrorDialogTest, StandardMessageOfAModuleWithoutTheDialog)
{
    // Replaces the handler that opens TF_Erro. It need not be put back, because SetUp makes a new
    // environment for each test.
    env->app().OnException = MostraExcecaoPadrao;
    // The insert below gives dias the value 0, which breaks dias > 0, while senha_ws holds the
    // text that must not turn up in the details.
    superExec("create table public.t_parametro (id numeric primary key, senha_ws varchar(20),"
              " dias numeric check (dias > 0)); grant all on public.t_parametro to public");
    clickRunning([] { failingStatement("insert into t_parametro values (1, 'S3nha-WS', 0)"); });
    ASSERT_EQ(env->messages.Count(), 1);
    EXPECT_EQ(env->messages.Last().Text, "Um dos valores informados não é permitido. Nada foi gravado.");
    EXPECT_TRUE(env->messages.Last().Details.startsWith("new row for relation \"t_parametro\" violates check constraint"))
        << env->messages.Last().Details.toStdString();
    EXPECT_FALSE(env->messages.Last().Details.contains("S3nha-WS"));
    clickRunning([] { throw Exception("Informe a empresa"); });
    // The standard message closes the sentence itself: "Informe a empresa" is shown with a full
    // stop added.
    EXPECT_EQ(env->messages.Last().Text, "Informe a empresa.");
    EXPECT_TRUE(env->messages.Last().Details.isEmpty());
    EXPECT_TRUE(env->modals.Runs().isEmpty());
}

TEST_F(ErrorDialogTest, SilentAbortShowsNothing)
{
    // Abort leaves the handler by an exception too, so it takes the same path as the errors above.
    // Both checks are needed: one covers the dialog, the other the standard message.
    clickRunning([] { Abort(); });
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    EXPECT_EQ(env->messages.Count(), 0);
}

class AccountingTest : public ErrorDialogTest {
protected:
    void pending(const std::string &lines)
    {
        // The last argument, false, makes the setting last for the session and not just for the
        // transaction. The lines are pasted into an SQL literal, so they must not contain a single
        // quote.
        exec("select set_config('mirvo.ctb_pendentes', '" + lines + "', false)");
    }
    // Static, so that its address can be passed to clickRunning as a function without arguments.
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
    // Recorded on a second connection. The list must show two rows and not three, and this row
    // must survive the clearing.
    erptest::exec(other, "insert into mirvo_fis.inconsistencia_contabilizacao"
                         " (codigo_empresa, chave, especie, documento, descricao_erro)"
                         " values (3, 'K9', 'NF', '9', 'de outra sessão')");
    // One entry per line, with its fields split by "|" and a number first. The second description
    // has 300 characters, more than the grid shows.
    pending("1|NF-1|NFS|1001|Conta contábil não informada\n2|NF-2|DUP|2002|" +
            std::string(300, 'x'));

    std::vector<TReportDocument> printed;
    // ImpressaoDireta gives a reference to a shared hook. It is saved because the replacement
    // writes to this test's local vector and must not stay in place once the test ends.
    TImpressaoDireta saved = ImpressaoDireta();
    ImpressaoDireta() = [&](const TReportDocument &d) { printed.push_back(d); };
    QString footer;
    int rows = 0;
    env->modals.Expect<TF_ProcessarContabilizacaoInconsistencia>(
        [&](TF_ProcessarContabilizacaoInconsistencia &f) {
            EXPECT_EQ(f.Caption(), "Inconsistências Contábeis");
            // Counted inside the script, since the form no longer exists when the click returns.
            rows = f.cxGrid1->RowCount();
            ui::testing::SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()),
                                        "accounting_inconsistencies");
            // A footer that is switched off gives a text that cannot match, so the check fails
            // readably instead of passing on a hidden total.
            footer = f.cxGrid1->ShowFooter() ? f.cxGrid1->FooterText(f.cxGrid1->Columns(0))
                                             : QStringLiteral("(no footer shown)");
            // Ordered by date, then kind; the grid shows 250 characters of the description.
            EXPECT_EQ(f.cxGrid1->Columns(3)->DisplayText(0), "DUP");
            // Row 0 is the second pending line, as DUP sorts before NFS, so its 300 characters are
            // the ones cut to 250.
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
    // Stops the test here if nothing was printed, because the next line reads the first document.
    ASSERT_EQ(printed.size(), 1u);
    const QStringList text = printed[0].pages.at(0).texts();
    // The server's date, not the computer's. The period printed is a single day, so the same date
    // stands on both sides.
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
    // Written by the superuser with a sid given by hand, to stand for a session that has ended.
    superExec("insert into mirvo_fis.inconsistencia_contabilizacao_data (sid, codigo_empresa)"
              " values ('sessao-que-acabou', 1)");
    clickRunning(&AccountingTest::accountingError);
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    EXPECT_EQ(env->messages.Count(), 0);
    // The clearing goes by session: the row under the foreign sid is still there.
    EXPECT_EQ(superScalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao_data"), "1");
}

TEST_F(AccountingTest, FailuresAreReportedAndTheListIsClearedOnlyOnceRecorded)
{
    // Recording fails: the failure is shown by the platform's standard message and nothing is
    // cleared, so the posting's list is not lost.
    pending("não é número|K|E|D|x");
    // A row this session already has. It would vanish if the clearing ran although the recording
    // had failed.
    exec("insert into mirvo_fis.inconsistencia_contabilizacao (codigo_empresa) values (1)");
    clickRunning(&AccountingTest::accountingError);
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    ASSERT_EQ(env->messages.Count(), 1);
    EXPECT_EQ(env->messages.Last().Type, mtError);
    // Still exactly one: nothing was cleared and no part of the bad line was recorded.
    EXPECT_EQ(scalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao"), "1");
    EXPECT_EQ(scalar("select current_setting('mirvo.ctb_pendentes')"), "não é número|K|E|D|x");

    // Recorded, but the screen cannot be made (its company name cannot be read): the list is
    // cleared all the same and the failure shown.
    pending("1|K|E|D|x");
    superExec("revoke select on mirvo_fis.empresa from mirvo_user");
    exec("select mirvo.pkg_mirvo__set_empresa(1)");
    // Drops the message of the first half, so that the count of one below belongs to this failure
    // alone.
    env->messages.Clear();
    clickRunning(&AccountingTest::accountingError);
    EXPECT_TRUE(env->modals.Runs().isEmpty());
    ASSERT_EQ(env->messages.Count(), 1);
    EXPECT_EQ(env->messages.Last().Type, mtError);
    // A form that fails while being made must not leave the global pointing at it.
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // Both rows are gone: the one inserted by hand above and the one just recorded from the
    // pending list.
    EXPECT_EQ(scalar("select count(*) from mirvo_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(scalar("select current_setting('mirvo.ctb_pendentes')"), "");
}

}  // namespace
