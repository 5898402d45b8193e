// The stand-in ERP database: Oracle compatibility, session-private tables, session packages.
#include "support/erp_test_db.h"

using erptest::DbTest;

// Checks the database layer the other tests stand on, through plain SQL. The fixture's own session
// runs as ADMIN; where isolation matters a second session logs on as VENDEDOR, one side changes
// something and both are read. Values come back as text, so numbers and booleans are compared as
// strings such as "3" or "t". Failures are expected as std::runtime_error, except where a test
// needs the raw libpq result.
TEST_F(DbTest, EachTestWorksOnItsOwnClone)
{
    EXPECT_EQ(scalar("select current_database()"), db->name());
    EXPECT_NE(db->name(), erptest::templateName());
    // Inserts no row, because the select yields none, yet the statement still fails if the table
    // or its id column is absent or not writable.
    exec("insert into mirvo.config_mirvo (id) select 1 where false");
    EXPECT_EQ(scalar("select count(*) from mirvo_fis.empresa"), "3");
}

TEST_F(DbTest, OracleFunctionsResolveWithoutSchema)
{
    EXPECT_EQ(scalar("select nvl(null::text, 'x')"), "x");
    // Pairs are tried in turn: 2 is not 1, then matches 2 and gives 'dois'; 'outro' is the default
    // when nothing matches.
    EXPECT_EQ(scalar("select decode(2, 1, 'um', 2, 'dois', 'outro')"), "dois");
    EXPECT_EQ(scalar("select 1 from dual"), "1");
    // sysdate() is the server's local clock to the second.
    EXPECT_EQ(scalar("select abs(extract(epoch from sysdate() - localtimestamp(0))) < 2"), "t");
    EXPECT_EQ(scalar("select session_user"), "ADMIN");
}

TEST_F(DbTest, ClockShiftAppliesToOneSessionOnly)
{
    PGconn *other = db->connect("VENDEDOR");
    exec("set mirvo.clock_offset = '3 hours'");
    // Three hours are 3 * 3600 = 10800 seconds. The real clock is cut to whole seconds to match
    // sysdate(), and clock_timestamp() moves on within a transaction where now() would not.
    EXPECT_EQ(scalar("select round(extract(epoch from sysdate() - date_trunc('second', clock_timestamp()::timestamp)))"), "10800");
    EXPECT_EQ(erptest::scalar(other, "select round(extract(epoch from sysdate() - date_trunc('second', clock_timestamp()::timestamp)))"), "0");
}

TEST_F(DbTest, SessionPrivateTablesKeepEachSessionsRowsAcrossCommits)
{
    PGconn *other = db->connect("VENDEDOR");
    // An explicit transaction, so that the commit is a real one: the rows must outlive it and not
    // vanish as with a table emptied on commit.
    exec("begin");
    exec("insert into mirvo.clausula_in (chave, numero) values (2, 10), (2, 11)");
    exec("insert into mirvo.mirvo_session (name, n_value, c_value) values ('*BDE*PASSWORD', 3, 'segredo')");
    exec("commit");
    // Uses the same chave on purpose, so only the session can keep 99 apart from 10 and 11.
    erptest::exec(other, "insert into mirvo.clausula_in (chave, numero) values (2, 99)");

    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from mirvo.clausula_in where chave = 2"), "10,11");
    // No filter on chave: 99 must be the only row this session sees at all.
    EXPECT_EQ(erptest::scalar(other, "select string_agg(numero::text, ',') from mirvo.clausula_in"), "99");
    EXPECT_EQ(erptest::scalar(other, "select count(*) from mirvo.mirvo_session"), "0");

    // Another session's delete touches nothing of ours.
    erptest::exec(other, "delete from mirvo.clausula_in");
    erptest::exec(other, "delete from mirvo.mirvo_session");
    // The other session's delete had no condition, so both rows surviving shows that it reached
    // only its own.
    EXPECT_EQ(scalar("select count(*) from mirvo.clausula_in"), "2");
    EXPECT_EQ(scalar("select c_value from mirvo.mirvo_session"), "segredo");

    // The rows behind the views are out of an ERP user's reach.
    for (const char *table : {"mirvo.mirvo_session_data", "mirvo.clausula_in_data",
                              "mirvo_fis.inconsistencia_contabilizacao_data"})
        EXPECT_THROW(erptest::scalar(other, std::string("select count(*) from ") + table), std::runtime_error)
            << table;
}

TEST_F(DbTest, CompanyIsPerSession)
{
    PGconn *other = db->connect("VENDEDOR");
    exec("select mirvo.pkg_mirvo__set_empresa(3)");
    EXPECT_EQ(scalar("select mirvo.pkg_mirvo__get_empresa()"), "3");
    EXPECT_EQ(erptest::scalar(other, "select mirvo.pkg_mirvo__get_empresa()"), "");
}

TEST_F(DbTest, SessionRightsComeFromTheUserOrAPerSessionSetting)
{
    // The right is changed on the user's row while the ADMIN session is already open, and the next
    // line sees it without a new logon.
    superExec("update mirvo_rh.funcionario set no_delete = 1 where username = 'ADMIN'");
    EXPECT_EQ(scalar("select nvl(mirvo.pkg_mirvo__get_no_delete(), 0)"), "1");
    EXPECT_EQ(scalar("select nvl(mirvo.pkg_mirvo__get_no_insert(), 0)"), "0");
    exec("set mirvo.no_insert = '1'");
    exec("set mirvo.no_delete = ''");
    // This was 0 three statements earlier and the user's row was not touched for it, so the
    // session setting alone turned it to 1.
    EXPECT_EQ(scalar("select nvl(mirvo.pkg_mirvo__get_no_insert(), 0)"), "1");
    EXPECT_EQ(scalar("select mirvo.pkg_mirvo__get_no_delete() is null"), "t");
}

TEST_F(DbTest, ApplicationErrorsCarryOracleTextAndTheirUserText)
{
    // Called through libpq directly because the test reads a single field of the error: the
    // primary message, which comes without the severity prefix.
    PGresult *r = PQexec(conn, "select mirvo.raise_application_error(-20001, 'Pedido 55 sem itens')");
    ASSERT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY), "ORA-20001: Pedido 55 sem itens");
    PQclear(r);

    // Each raw text is paired with what the user should read. The ORA code goes, with a leading
    // "ERROR:" if present, and so does the ORA-06512 line after the break; a text with no ORA code
    // comes back unchanged.
    struct Case { const char *raw; const char *user; };
    const Case cases[] = {
        {"ORA-20001: Pedido 55 sem itens", "Pedido 55 sem itens"},
        {"ORA-20001: Cliente bloqueado\nORA-06512: at \"MIRVO_VEN.PKG_PEDIDO\", line 10", "Cliente bloqueado"},
        {"ERROR:  ORA-20005: x", "x"},
        {"duplicate key value violates unique constraint", "duplicate key value violates unique constraint"},
    };
    for (const auto &c : cases) {
        const char *params[] = {c.raw};
        // The text is bound as a parameter, so its line break and double quotes need no escaping.
        PGresult *m = PQexecParams(conn, "select mirvo.pkg_erro__mensagem_erro($1)", 1, nullptr, params,
                                   nullptr, nullptr, 0);
        ASSERT_EQ(PQresultStatus(m), PGRES_TUPLES_OK);
        EXPECT_STREQ(PQgetvalue(m, 0, 0), c.user) << c.raw;
        PQclear(m);
    }
}

TEST_F(DbTest, ErpUsersLogOnWithTheirPasswordOnly)
{
    PGconn *ok = db->connect("SUPERVISOR");
    EXPECT_EQ(erptest::scalar(ok, "select session_user"), "SUPERVISOR");
    // 'member' also accepts membership through another role, not just a direct grant.
    EXPECT_EQ(erptest::scalar(ok, "select pg_has_role('SUPERVISOR', 'mirvo_user', 'member')"), "t");
    // The same user was accepted above, so the password is the only difference that can cause the
    // refusal.
    EXPECT_THROW(db->connect("SUPERVISOR", "wrong-password"), std::runtime_error);
}
