// The database job queue of the stand-in: creation and removal through the packages, DBA_JOBS,
// the tick that runs due jobs (with a clock of the test's), failures and the run-now entry.
#include "support/erp_test_db.h"

using erptest::DbTest;

namespace {

class FilaJobs : public DbTest {
protected:
    const std::string acaoM =
        " begin      mirvo.pkg_mirvo.Set_Empresa(5 ) ;      "
        "MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(0, SYSDATE-1, SYSDATE-1);"
        "     COMMIT;        end;             ";
    void cria(int job, const std::string &proxima, const std::string &intervalo, const std::string &acao)
    {
        exec("select mirvo.pkg_notificacao__criar_job_notificacao(" + std::to_string(job) + ", '" +
             proxima + "', '" + intervalo + "', $w$" + acao + "$w$)");
    }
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
    EXPECT_ANY_THROW(cria(8, "2026-01-02 06:00:00", "sysdate; drop table x", acaoM))
        << "a schedule the queue cannot follow";
    EXPECT_ANY_THROW(exec("select mirvo.pkg_notificacao__drop_job_notificacao(99)"));
    exec("select mirvo_fin.pkg_cliente_acumulo_debito__drop_job_maior_exposicao(7)");
    EXPECT_EQ(scalar("select count(*) from dba_jobs"), "0");
}

TEST_F(FilaJobs, TheTickRunsOnlyDueJobsAndSchedulesTheNextRunFromTheInterval)
{
    cria(1, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1 +  0.25", acaoM);
    cria(2, "2026-01-02 08:00:00", "trunc(SYSDATE) + 1 +  0.3333",
         " begin      MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ");
    EXPECT_EQ(tick("2026-01-02 05:59:59"), 0);
    EXPECT_EQ(tick("2026-01-02 06:00:00"), 1);
    EXPECT_EQ(scalar("select last_date || '|' || next_date from dba_jobs where job = 1"),
              "2026-01-02 06:00:00|2026-01-03 06:00:00");
    EXPECT_EQ(scalar("select rotina || '|' || empresa from mirvo_sys.job_registro"),
              "MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE|5")
        << "the action ran for the company it sets";
    EXPECT_EQ(tick("2026-01-02 09:00:00"), 1);
    EXPECT_EQ(scalar("select next_date from dba_jobs where job = 2"), "2026-01-03 07:59:57");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "2");
}

TEST_F(FilaJobs, AFailingJobCountsFailuresWithoutStoppingOthersAndBreaksAfterSixteen)
{
    cria(1, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1",
         " begin MIRVO_FIN.PKG_NAO_EXISTE.ROTINA; COMMIT; end; ");
    cria(2, "2026-01-02 06:00:00", "trunc(SYSDATE) + 1", acaoM);
    EXPECT_EQ(tick("2026-01-02 06:00:00"), 1);
    EXPECT_EQ(scalar("select failures || '|' || broken from dba_jobs where job = 1"), "1|N");
    EXPECT_NE(scalar("select ultimo_erro from mirvo_sys.job_fila where job = 1"), "");
    // A failed job is tried again at the next tick a minute later.
    for (int i = 0; i < 15; ++i)
        tick("2026-01-03 06:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00");
    EXPECT_EQ(scalar("select failures || '|' || broken from dba_jobs where job = 1"), "16|Y");
}

TEST_F(FilaJobs, RunNowExecutesInTheCallersTransaction)
{
    cria(3, "2030-01-01 00:00:00", "SYSDATE + 1", acaoM);
    exec("begin; select sys.dbms_ijob__run(3, true); rollback;");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "0") << "rolled back with the caller";
    exec("select sys.dbms_ijob__run(3, true)");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"), "1");
}

TEST_F(FilaJobs, ATickRunsEachJobAsTheUserWhoScheduledIt)
{
    // A row that claims another owner keeps the user who wrote it.
    exec("insert into mirvo_sys.job_fila (job, what, next_date, \"interval\", log_user)"
         " values (9, 'begin mirvo.pkg_notificacao.notifica_titulos_vencendo_dia; end;',"
         " '2026-01-01', 'SYSDATE + 1', 'POSTGRES')");
    EXPECT_EQ(scalar("select log_user from dba_jobs where job = 9"), "ADMIN");
    superExec("call mirvo_sys.job_executa_devidos('2026-01-01 00:00:00')");
    EXPECT_EQ(scalar("select usuario from mirvo_sys.job_registro"), "ADMIN");
}

}   // namespace
