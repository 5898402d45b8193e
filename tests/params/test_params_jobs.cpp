// The database job queue of the stand-in: creation and removal through the packages, DBA_JOBS,
// the tick that runs due jobs (with a clock of the test's), failures and the run-now entry.
#include "support/erp_test_db.h"

using erptest::DbTest;

namespace {

// Both helpers go through the same session that exec and scalar use, which the queue knows as
// ADMIN. A test that needs another owner opens its own connection and writes the SQL out.
class FilaJobs : public DbTest {
protected:
    // The uneven spacing and the trailing blanks matter: the first test compares the stored action
    // with this text character by character. The pieces join without a separator, so each carries
    // its own blanks.
    const std::string acaoM =
        " begin      mirvo.pkg_mirvo.Set_Empresa(5 ) ;      "
        "MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(0, SYSDATE-1, SYSDATE-1);"
        "     COMMIT;        end;             ";
    // The date and interval go between plain quotes and so must not hold a quote themselves. The
    // action is dollar-quoted with $w$, so quotes, semicolons and even $job$ inside it arrive
    // unchanged, as long as the text has no $w$ of its own.
    void cria(int job, const std::string &proxima, const std::string &intervalo, const std::string &acao)
    {
        exec("select mirvo.pkg_notificacao__criar_job_notificacao(" + std::to_string(job) + ", '" +
             proxima + "', '" + intervalo + "', $w$" + acao + "$w$)");
    }
    // The time is handed over as text, so what is due depends on the argument and not on the
    // machine's clock. The number that comes back counts runs that succeeded: with two jobs due
    // and one failing it is 1.
    int tick(const std::string &agora)
    {
        return std::stoi(scalar("call mirvo_sys.job_executa_devidos('" + agora + "')"));
    }
};

TEST_F(FilaJobs, CreatedJobsShowInDbaJobsAndDuplicatesOrMissingJobsAreRefused)
{
    cria(7, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1 +  0.25", acaoM);
    EXPECT_EQ(scalar("select job || '|' || next_date || '|' || \"interval\" || '|' || log_user from dba_jobs"),
              "7|2026-01-02 06:00:00|trunc(SYSDATE) + 1 +  0.25|ADMIN");
    EXPECT_EQ(scalar("select what from dba_jobs where job = 7"), acaoM) << "the action text as given";
    EXPECT_ANY_THROW(cria(7, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1", acaoM));
    // Job 8 is a free number and the action is one already accepted above, so only the interval
    // text can cause the refusal.
    EXPECT_ANY_THROW(cria(8, "2026-01-02 06:00:00", "sysdate; drop table x", acaoM))
        << "a schedule the queue cannot follow";
    // Dropping a number that is not in the queue must raise an error, not pass silently.
    EXPECT_ANY_THROW(exec("select mirvo.pkg_notificacao__drop_job_notificacao(99)"));
    // The drop goes through another package than the one that created job 7, which shows that both
    // work on the same queue.
    exec("select mirvo_fin.pkg_cliente_acumulo_debito__drop_job_maior_exposicao(7)");
    EXPECT_EQ(scalar("select count(*) from dba_jobs"), "0");
}

TEST_F(FilaJobs, TheTickRunsOnlyDueJobsAndSchedulesTheNextRunFromTheInterval)
{
    // The two jobs fall due two hours apart, so each tick below finds exactly one of them.
    cria(1, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1 +  0.25", acaoM);
    cria(2, "2026-01-02 08:00:00", "trunc(SYSDATE) + 1 +  0.3333",
         " begin      MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ");
    // One second early runs nothing, while a clock equal to next_date does run the job: the limit
    // is inclusive.
    EXPECT_EQ(tick("2026-01-02 05:59:59"), 0);
    EXPECT_EQ(tick("2026-01-02 06:00:00"), 1);
    // The interval is worked out from the tick's clock: trunc(2026-01-02 06:00) + 1 is midnight of
    // the 3rd, and 0.25 of a day adds six hours. With the real date the expected value would
    // change daily.
    EXPECT_EQ(scalar("select last_date || '|' || next_date from dba_jobs where job = 1"),
              "2026-01-02 06:00:00|2026-01-03 06:00:00");
    EXPECT_EQ(scalar("select rotina || '|' || empresa from mirvo_sys.job_registro"),
              "MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE|5")
        << "the action ran for the company it sets";
    // Job 1 already waits for the 3rd by now, so the single run is job 2, an hour late.
    EXPECT_EQ(tick("2026-01-02 09:00:00"), 1);
    // 0.3333 of a day is 28797.12 seconds, that is 07:59:57 and not 08:00:00. The fraction of four
    // decimals costs three seconds, and the late run at 09:00 does not shift the next one.
    EXPECT_EQ(scalar("select next_date from dba_jobs where job = 2"), "2026-01-03 07:59:57");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "2");
}

TEST_F(FilaJobs, AFailingJobCountsFailuresWithoutStoppingOthersAndBreaksAfterSixteen)
{
    // The package does not exist, yet the text has the accepted form, so creation succeeds and the
    // error only appears when the job runs.
    cria(1, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1",
         " begin MIRVO_FIN.PKG_NAO_EXISTE.ROTINA; COMMIT; end; ");
    cria(2, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1", acaoM);
    // Both jobs are due at the same moment. The result of 1 shows that job 2 still ran after job 1
    // failed.
    EXPECT_EQ(tick("2026-01-02 06:00:00"), 1);
    EXPECT_EQ(scalar("select failures || '|' || broken from dba_jobs where job = 1"), "1|N");
    EXPECT_NE(scalar("select ultimo_erro from mirvo_sys.job_fila where job = 1"), "");
    // A failed job is tried again at the next tick a minute later.
    for (int i = 0; i < 15; ++i)
        tick("2026-01-03 06:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00");
    // One failure from the first tick plus fifteen from the loop make 16, the count at which
    // broken turns to Y.
    EXPECT_EQ(scalar("select failures || '|' || broken from dba_jobs where job = 1"), "16|Y");
}

TEST_F(FilaJobs, RunNowExecutesInTheCallersTransaction)
{
    // With a date in 2030 no tick would pick this job up, so a registered run can only come from
    // the run-now call.
    cria(3, "2030-01-01 00:00:00", "SYSDATE + 1", acaoM);
    // The action contains a COMMIT of its own. The rollback must still undo its work, so that
    // COMMIT may not end the caller's transaction.
    exec("begin; select sys.dbms_ijob__run(3, true); rollback;");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "0") << "rolled back with the caller";
    exec("select sys.dbms_ijob__run(3, true)");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "1");
}

TEST_F(FilaJobs, EachUsersTickRunsOnlyThatUsersJobs)
{
    // A row that claims another owner keeps the user who wrote it.
    exec("insert into mirvo_sys.job_fila (job, what, next_date, \"interval\", log_user)"
         " values (9, 'begin mirvo.pkg_notificacao.notifica_titulos_vencendo_dia; end;',"
         " '2026-01-01', 'SYSDATE + 1', 'POSTGRES')");
    EXPECT_EQ(scalar("select log_user from dba_jobs where job = 9"), "ADMIN");
    PGconn *vendedor = db->connect("VENDEDOR");
    // The action stands here without begin and end; a bare call closed by a semicolon is accepted
    // too.
    erptest::exec(vendedor, "select mirvo.pkg_notificacao__criar_job_notificacao(10, '2026-01-01', 'SYSDATE + 1',"
                            " 'MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;')");

    // This tick comes first, while both jobs are still due. Had it run either of them, the two
    // ticks below would no longer return 1 each.
    EXPECT_EQ(superScalar("call mirvo_sys.job_executa_devidos('2026-01-01 00:00:00')"), "0")
        << "a superuser's tick runs nobody else's job";
    EXPECT_EQ(tick("2026-01-01 00:00:00"), 1);
    EXPECT_EQ(erptest::scalar(vendedor, "call mirvo_sys.job_executa_devidos('2026-01-01 00:00:00')"), "1");
    // usuario shows under whose name each routine ran, so a job run by the wrong session would be
    // visible here even if the counts agreed.
    EXPECT_EQ(scalar("select string_agg(rotina || '|' || usuario, ',' order by id) from mirvo_sys.job_registro"),
              "MIRVO.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA|ADMIN,"
              "MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES|VENDEDOR");
}

TEST_F(FilaJobs, OnlyTheOwnerOrAnAdministratorChangesOrDropsAJob)
{
    cria(9, "2026-01-01", "SYSDATE + 1", "begin mirvo.pkg_notificacao.notifica_titulos_vencendo_dia; end;");
    PGconn *vendedor = db->connect("VENDEDOR");
    erptest::exec(vendedor, "select mirvo.pkg_notificacao__criar_job_notificacao(10, '2026-01-01', 'SYSDATE + 1',"
                            " 'MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;')");
    // A snapshot of every column a refused statement could have changed. The same query is
    // repeated after the attempts, and the fixed order by job keeps the two texts comparable.
    const std::string antes = scalar("select string_agg(job || '|' || log_user || '|' || next_date || '|' ||"
                                     " \"interval\" || '|' || what, ',' order by job) from dba_jobs");

    // Another user may not reschedule, rewrite, run or drop the administrator's job.
    const char *recusados[] = {
        "update mirvo_sys.job_fila set \"interval\" = 'SYSDATE + 0.0007', next_date = '2025-01-01' where job = 9",
        "update mirvo_sys.job_fila set what = 'MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE;' where job = 9",
        "delete from mirvo_sys.job_fila where job = 9",
        "select mirvo.pkg_notificacao__drop_job_notificacao(9)",
        "select sys.dbms_ijob__run(9, true)",
    };
    for (const char *sql : recusados) {
        try {
            erptest::exec(vendedor, sql);
            // ADD_FAILURE records the failure without throwing, so the loop goes on and every
            // accepted statement gets reported.
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const std::runtime_error &e) {
            // The message itself is checked, because a refusal for some other reason, such as a
            // missing table right, would also throw and would hide a lost ownership rule.
            EXPECT_NE(std::string(e.what()).find("O job 9 pertence ao usuário ADMIN: só ele ou um administrador"),
                      std::string::npos)
                << e.what();
        }
    }
    // Nor may another user who is no administrator touch the salesman's.
    PGconn *supervisor = db->connect("SUPERVISOR");
    EXPECT_ANY_THROW(erptest::exec(supervisor, "update mirvo_sys.job_fila set next_date = '2025-01-01' where job = 10"));
    EXPECT_EQ(scalar("select string_agg(job || '|' || log_user || '|' || next_date || '|' ||"
                     " \"interval\" || '|' || what, ',' order by job) from dba_jobs"),
              antes);

    // The owner reschedules his own job and keeps it.
    erptest::exec(vendedor, "update mirvo_sys.job_fila set next_date = '2026-02-01' where job = 10");
    EXPECT_EQ(scalar("select log_user || '|' || next_date from dba_jobs where job = 10"), "VENDEDOR|2026-02-01 00:00:00");
    // An administrator may change anyone's: rewriting the action makes the job his own.
    exec("update mirvo_sys.job_fila set what = 'MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE;' where job = 10");
    EXPECT_EQ(scalar("select log_user from dba_jobs where job = 10"), "ADMIN");
    exec("select mirvo.pkg_notificacao__drop_job_notificacao(10)");
    // Job 10 belongs to the administrator since its action was rewritten, so the owner's own drop
    // needs a fresh job.
    erptest::exec(vendedor, "select mirvo.pkg_notificacao__criar_job_notificacao(11, '2026-01-01', 'SYSDATE + 1',"
                            " 'MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;')");
    erptest::exec(vendedor, "select mirvo.pkg_notificacao__drop_job_notificacao(11)");
    EXPECT_EQ(scalar("select string_agg(job::text, ',') from dba_jobs"), "9");
}

TEST_F(FilaJobs, AListedExecutorRunsAnotherUsersJobNowButChangesNothingElse)
{
    cria(9, "2026-01-01", "SYSDATE + 1", "begin mirvo.pkg_notificacao.notifica_titulos_vencendo_dia; end;");
    PGconn *vendedor = db->connect("VENDEDOR");
    EXPECT_ANY_THROW(erptest::exec(vendedor, "insert into mirvo_sys.job_executor values ('VENDEDOR')"))
        << "the list is the administrator's";
    // Tried before the user is on the list, so that the success further down can only be due to
    // the entry added in between.
    EXPECT_ANY_THROW(erptest::exec(vendedor, "select sys.dbms_ijob__run(9, true)"));
    superExec("insert into mirvo_sys.job_executor values ('VENDEDOR')");

    erptest::exec(vendedor, "select sys.dbms_ijob__run(9, true)");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "1");
    // Running the job sets last_date but leaves owner and interval as they were: an executor does
    // not become the owner.
    EXPECT_EQ(scalar("select log_user || '|' || (last_date is not null) || '|' || \"interval\" from dba_jobs where job = 9"),
              "ADMIN|true|SYSDATE + 1");
    const char *recusados[] = {
        "update mirvo_sys.job_fila set \"interval\" = 'SYSDATE + 0.0007' where job = 9",
        "update mirvo_sys.job_fila set what = 'MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE;' where job = 9",
        "update mirvo_sys.job_fila set broken = 'Y' where job = 9",
        "delete from mirvo_sys.job_fila where job = 9",
    };
    for (const char *sql : recusados)
        EXPECT_ANY_THROW(erptest::exec(vendedor, sql)) << sql;
    EXPECT_EQ(scalar("select \"interval\" || '|' || broken from dba_jobs where job = 9"), "SYSDATE + 1|N");
}

TEST_F(FilaJobs, OnlyCallsOfPackageRoutinesWithPlainArgumentsAreAcceptedAsActions)
{
    // Each text departs from the accepted form in its own way: unqualified calls, other
    // statements, unpaired begin or end, comments, dollar quotes, unclosed literals, or arguments
    // that are expressions. The last has three well-formed parts and is refused all the same, so
    // the form alone is not enough.
    const char *recusadas[] = {
        "begin set_config('role', 'postgres', true); end;",
        "begin pg_catalog.set_config('role', 'postgres', true); end;",
        "begin mirvo.pkg_mirvo.set_empresa(1); set role postgres; end;",
        "begin execute immediate 'set role postgres'; end;",
        "mirvo.pkg_mirvo.set_empresa((select 1))",
        "mirvo.pkg_mirvo.set_empresa(1); drop table mirvo_sys.job_registro",
        "begin mirvo.pkg_mirvo.set_empresa(1); end; select 1",
        "begin mirvo.pkg_mirvo.set_empresa(1);",
        "mirvo.pkg_mirvo.set_empresa(1); end;",
        "mirvo.pkg_mirvo.set_empresa(1)--",
        "mirvo.pkg_mirvo.set_empresa(1 /* x */)",
        "mirvo.pkg_mirvo.set_empresa($$1$$)",
        "mirvo.pkg_teste.grava('x' || current_user)",
        "mirvo.pkg_teste.grava('x)",
        "mirvo.pkg_teste.grava(current_user)",
        "mirvo.pkg_mirvo.set_empresa(-SYSDATE)",
        "mirvo.pkg_mirvo.set_empresa(1,)",
        "mirvo.pkg_mirvo.set_empresa(1",
        "mirvo.pkg_mirvo.",
        "public.dblink_exec('x')",
        "oracle.pkg.routine",
    };
    // Every text is tried through the package and as a direct insert, since the rule has to hold
    // for the table and not just for the routine that fills it.
    for (const char *acao : recusadas) {
        EXPECT_ANY_THROW(cria(20, "2026-01-01 00:00:00", "SYSDATE + 1", acao)) << acao;
        EXPECT_ANY_THROW(exec(std::string("insert into mirvo_sys.job_fila (job, what, next_date) values (21, $w$") +
                              acao + "$w$, '2026-01-01')"))
            << acao;
    }
    // The update below needs a row to act on; over an empty queue it would change nothing and
    // raise no error.
    cria(22, "2026-01-01 00:00:00", "SYSDATE + 1", acaoM);
    EXPECT_ANY_THROW(exec(std::string("update mirvo_sys.job_fila set what = $w$") + recusadas[0] + "$w$"));
    EXPECT_EQ(scalar("select string_agg(job::text, ',') from dba_jobs"), "22");

    // What is accepted reaches the routine as written, whatever the session's quoting rules.
    superExec("create function mirvo.pkg_teste__grava(p text) returns void language sql as"
              " $$ insert into mirvo_sys.job_registro (rotina) values (p) $$");
    // After C++ unescaping the first argument ends in one backslash just before its closing quote.
    // It also holds a semicolon, a doubled quote and $job$, each of which would break a naive
    // split or quoting of the action.
    cria(23, "2030-01-01 00:00:00", "",
         "BEGIN MIRVO.PKG_TESTE.GRAVA('a;b''c $job$ \\'); mirvo.pkg_teste.grava ( 'x' ) ; NULL; COMMIT; END;");
    // With this setting off, PostgreSQL reads a backslash before a quote in a plain literal as an
    // escape, so an argument pasted in unchanged would never close.
    exec("set standard_conforming_strings = off");
    exec("select sys.dbms_ijob__run(23, true)");
    exec("reset standard_conforming_strings");
    EXPECT_EQ(scalar("select string_agg(rotina, '|' order by id) from mirvo_sys.job_registro"),
              "a;b'c $job$ \\|x");
}

TEST_F(FilaJobs, AJobThatTriesToBecomeSuperuserFailsWithItsOwnersRights)
{
    // A routine the shape check cannot see into, and an action written past the check.
    superExec("create function mirvo.pkg_teste__escala() returns void language plpgsql as"
              " $$ begin perform set_config('role', 'postgres', true);"
              " perform mirvo_sys.job_registra('ESCALOU'); end $$");
    cria(30, "2026-01-01 00:00:00", "SYSDATE + 1", "begin MIRVO.PKG_TESTE.ESCALA; end;");
    // In the replica role ordinary triggers do not fire, so the row is stored with an action that
    // a normal insert refuses, and with the owner columns as written.
    superExec("set session_replication_role = replica;"
              " insert into mirvo_sys.job_fila (job, what, next_date, log_user, priv_user, schema_user)"
              " values (31, 'begin set_config(''role'', ''postgres'', true); mirvo_sys.job_registra(''X''); end;',"
              " '2026-01-01', 'ADMIN', 'ADMIN', 'ADMIN')");

    EXPECT_EQ(superScalar("call mirvo_sys.job_executa_devidos('2026-01-01 00:00:00')"), "0");
    EXPECT_EQ(tick("2026-01-01 00:00:00"), 0);
    // One failure each: the administrator's tick counted them, and the superuser's tick before it
    // left both rows alone.
    EXPECT_EQ(scalar("select string_agg(job || '|' || failures, ',' order by job) from dba_jobs"), "30|1,31|1");
    // The error comes from set_config inside the routine. Had the role change worked, the next
    // statement would have registered ESCALOU.
    EXPECT_NE(scalar("select ultimo_erro from mirvo_sys.job_fila where job = 30").find("permission denied to set role"),
              std::string::npos);
    // Job 31 is stopped by its text, so the action is checked again when it runs and not only when
    // it is stored.
    EXPECT_NE(scalar("select ultimo_erro from mirvo_sys.job_fila where job = 31").find("Ação de job não aceita"),
              std::string::npos);
    EXPECT_ANY_THROW(exec("select sys.dbms_ijob__run(31, true)")) << "run now refuses it too";
    EXPECT_EQ(superScalar("select count(*) from mirvo_sys.job_registro"), "0");
}

}   // namespace
