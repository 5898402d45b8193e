// Database sessions: registry, adopted and own logons, transactions, statement atomicity.
#include "db_fixture.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>

// Exercises database sessions against a live PostgreSQL server: lookup by name, adopted handles
// and logons, transactions, error reports, lock waits and lost connections. A statement outside a
// transaction commits at once; inside one, a savepoint lets a failing statement undo only itself.
// Failures arrive as exceptions with an SQLSTATE and separate text fields, which are checked one
// by one. Where it matters whether work is committed, a second connection does the reading, since
// it sees committed rows only.
TEST_F(DbLayerTest, DatabaseFoundByNameInAnyLetterCase)
{
    EXPECT_EQ(TDatabase::FindDatabase("data_base"), database.get());
    EXPECT_EQ(TDatabase::FindDatabase("DATA_BASE"), database.get());
    EXPECT_EQ(TDatabase::FindDatabase("other"), nullptr);
    auto q = query("select 1 as um");
    EXPECT_EQ(q->Database(), database.get());
    q->Open();
    EXPECT_EQ(q->FieldByName("um")->AsInteger(), 1);
}

// An adopted handle still belongs to whoever opened it. Close shuts the datasets and lets go of
// the connection without ending it, and destroying the TDatabase leaves it open too.
TEST_F(DbLayerTest, AdoptedConnectionOutlivesTheDatabase)
{
    auto q = query("select nome from t_item order by id");
    q->Open();
    EXPECT_FALSE(database->OwnsHandle());
    database->Close();
    EXPECT_FALSE(q->Active()) << "closing the database closes its datasets";
    EXPECT_EQ(PQstatus(conn), CONNECTION_OK);
    database.reset();
    EXPECT_EQ(TDatabase::FindDatabase("Data_Base"), nullptr);
    EXPECT_EQ(PQstatus(conn), CONNECTION_OK);
    EXPECT_EQ(s("select count(*) from t_item"), "3");
    // The query survives its database and says so when used.
    EXPECT_THROW(q->Open(), EDatabaseError);
}

// Logs on from a list of name=value parameters. AfterConnect runs on a session that already works,
// so it can query and read other parameters. If the hook throws, Open fails and the database ends
// up disconnected, just as after a refused password.
TEST_F(DbLayerTest, OwnLogonFromParametersRunsAfterConnect)
{
    // A password with quotes, a backslash and blanks must reach the server as typed.
    // Roles are cluster-wide: one per test database.
    const std::string role = "LOGON_" + db->name();
    superExec("create role \"" + role + "\" login password 'a b''c\\d' in role mirvo_user");
    // Drops the role from a destructor so that it also goes when an assertion or an exception ends
    // the test early. Errors are swallowed because a throw from a destructor would end the
    // program. Declared before own, it is destroyed after it.
    struct DropRole {
        DbLayerTest *t;
        std::string role;
        ~DropRole() { try { t->dropRole(role); } catch (...) {} }
    } dropRole{this, role};
    TDatabase own;
    own.SetDatabaseName("Own");
    own.SetParams({"SERVER NAME=" + QString::fromStdString(db->serverName()), "USER NAME=" + QString::fromStdString(role),
                   "PASSWORD=a b'c\\d", "DEFAULT COMPANY=3"});
    QStringList seen;
    own.AfterConnect = [&](TDatabase *d) {
        auto q = std::make_unique<TQuery>();
        q->SetDatabase(d);
        q->SetSQLText("select session_user as u");
        q->Open();
        // The lower-case name finds the parameter given as DEFAULT COMPANY.
        seen << q->FieldByName("U")->AsString() << d->ParamValue("default company");
    };
    own.Open();
    EXPECT_TRUE(own.Connected());
    EXPECT_TRUE(own.OwnsHandle());
    EXPECT_EQ(seen, QStringList({QString::fromStdString(role), "3"}));
    own.Close();
    EXPECT_FALSE(own.Connected());

    own.SetParamValue("PASSWORD", "wrong");
    try {
        own.Open();
        FAIL() << "logon with a wrong password";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message.contains("password")) << e.Message.toStdString();
        // 'wrong' is the password just tried, so this checks that the message does not repeat it.
        EXPECT_FALSE(e.Message.contains("wrong"));
    }
    EXPECT_FALSE(own.Connected());

    own.SetParamValue("PASSWORD", "a b'c\\d");
    own.AfterConnect = [](TDatabase *) { throw EDatabaseError("ORA-20001: hook failed"); };
    EXPECT_THROW(own.Open(), EDatabaseError);
    EXPECT_FALSE(own.Connected()) << "a failing after-connect step fails the logon";
}

TEST_F(DbLayerTest, AutoCommitOutsideTransactions)
{
    // Another session cannot see uncommitted rows, so finding the new name through it shows that
    // the update was committed without a call to Commit.
    PGconn *other = db->connect("VENDEDOR");
    auto q = query("update t_item set nome = :NOME where id = 1");
    q->ParamByName("NOME")->SetAsString("Fraldinha");
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(erptest::scalar(other, "select nome from t_item where id = 1"), "Fraldinha");
}

// After an error PostgreSQL refuses everything else in the transaction until a rollback, at least
// to a savepoint. The failed insert must therefore be undone by itself: row 10 stays, the dialog's
// query runs and row 11 follows, all in one transaction.
TEST_F(DbLayerTest, FailedStatementInsideTransactionUndoesOnlyItself)
{
    PGconn *other = db->connect("VENDEDOR");
    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    // Transactions do not nest: a second start is refused, and the open one goes on.
    EXPECT_THROW(database->StartTransaction(), EDatabaseError);
    database->Execute("insert into t_item (id, nome) values (10, 'antes')");
    try {
        database->Execute("insert into t_item (id, nome) values (1, 'duplicado')");
        FAIL() << "duplicate key accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.SqlState, "23505");
        EXPECT_TRUE(e.ServerMessage.contains("t_item_pkey")) << e.ServerMessage.toStdString();
    }
    EXPECT_TRUE(database->InTransaction());
    // The error dialog's own query still works.
    auto q = query("select mirvo.pkg_erro__mensagem_erro(:1) as mensagem");
    // The whole error text goes in and just the user's sentence comes back: the ORA prefix and the
    // stack line after the line break are dropped.
    q->ParamByName("1")->SetAsString("ORA-20001: Pedido bloqueado\nORA-06512: linha 3");
    q->Open();
    EXPECT_EQ(q->FieldByName("MENSAGEM")->AsString(), "Pedido bloqueado");
    q->Close();
    database->Execute("insert into t_item (id, nome) values (11, 'depois')");
    // Read from the other session before the commit, when rows 10 and 11 exist only inside the
    // open transaction.
    EXPECT_EQ(erptest::scalar(other, "select count(*) from t_item where id >= 10"), "0");
    database->Commit();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(erptest::scalar(other, "select string_agg(nome, ',' order by id) from t_item where id >= 10"),
              "antes,depois");

    database->StartTransaction();
    database->Execute("delete from t_item where id = 10");
    database->Rollback();
    EXPECT_EQ(s("select count(*) from t_item where id = 10"), "1");
}

TEST_F(DbLayerTest, ErrorsCarrySqlStateAndWholeServerText)
{
    try {
        database->Execute("select mirvo.raise_application_error(-20001, 'Cliente bloqueado')");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.SqlState.isEmpty());
        // Message must begin with the raised text, while ServerMessage need only contain it, since
        // the server's report puts its own prefix in front.
        EXPECT_TRUE(e.Message.startsWith("ORA-20001: Cliente bloqueado")) << e.Message.toStdString();
        EXPECT_TRUE(e.ServerMessage.contains("ORA-20001: Cliente bloqueado"));
    }
    auto q = query("select * from no_such_table");
    try {
        q->Open();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.SqlState, "42P01");
    }
    // A select that fails on Open leaves the dataset closed.
    EXPECT_FALSE(q->Active());
}

TEST_F(DbLayerTest, RoundTripsCountStatementsSavepointsIncluded)
{
    database->ResetRoundTrips();
    database->Execute("update t_item set nome = nome where id = 1");
    EXPECT_EQ(database->RoundTrips(), 1);
    database->StartTransaction();
    database->Execute("update t_item set nome = nome where id = 1");
    database->Commit();
    // BEGIN, the statement with its savepoint in one exchange, COMMIT.
    EXPECT_EQ(database->RoundTrips(), 4);
    auto q = query("select * from t_item");
    q->Open();
    // Walking to the end adds nothing, as the rows came with Open's single exchange: 4 + 1 = 5.
    while (!q->Eof())
        q->Next();
    EXPECT_EQ(database->RoundTrips(), 5);
    // The static form takes the connection handle and gives the same count as the object.
    EXPECT_EQ(TDatabase::RoundTrips(conn), 5);
}

// A refused row may hold a password: no error text carries its values, in whatever field of
// the report or whatever the constraint (check, not null, unique key, foreign key).
TEST_F(DbLayerTest, ErrorsNeverCarryTheValuesOfTheRefusedRow)
{
    // One constraint of each kind the cases break. Row 1 is there for the duplicate key to collide
    // with.
    superExec("create table public.t_segredo (id numeric primary key, senha varchar(40),"
              " valor numeric check (valor >= 0), obrigatorio varchar(10) not null,"
              " item numeric references public.t_item (id));"
              " grant all on public.t_segredo to public;"
              " insert into public.t_segredo values (1, 'x', 1, 'x', null)");
    struct Caso {
        const char *sql;
        const char *estado;
        const char *detalhe;   // what is left of the server's detail
    };
    // Each statement breaks one constraint: valor -1 the check, the null the not null, id 1 the
    // key, item 424242 the foreign key. For the first two the server's detail is the refused row
    // itself, so nothing of it may remain; for the others the column's name stays without its
    // value. The first text has a line break, so a detail stripped of its first line only would
    // not compare equal to the empty one.
    const Caso casos[] = {
        {"insert into t_segredo values (2, 'S3nh@Secreta\n2a linha', -1, 'x', null)", "23514", ""},
        {"insert into t_segredo values (2, 'S3nh@Secreta', 1, null, null)", "23502", ""},
        {"insert into t_segredo values (1, 'S3nh@Secreta', 1, 'x', null)", "23505", "Key (id) already exists."},
        {"insert into t_segredo values (2, 'S3nh@Secreta', 1, 'x', 424242)", "23503",
         "Key (item) is not present in table \"t_item\"."},
    };
    // Makes the t_segredo row point at an item, so that the delete at the end is refused.
    superExec("update t_segredo set item = (select id from t_item order by id limit 1)");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            database->Execute(c.sql);
            ADD_FAILURE() << "statement accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.SqlState, c.estado);
            EXPECT_EQ(e.Detail, c.detalhe);
            for (const QString &texto : {e.Message, e.ServerMessage, e.Detail, e.Context, QString::fromUtf8(e.what())}) {
                EXPECT_FALSE(texto.contains("S3nh@")) << texto.toStdString();
                // These digits are part of the missing item 424242; finding them would mean the
                // foreign key's value got through.
                EXPECT_FALSE(texto.contains("4242")) << texto.toStdString();
            }
            EXPECT_TRUE(e.ServerMessage.startsWith("ERROR:  ")) << e.ServerMessage.toStdString();
        }
    }
    // A row still referenced: the key's name stays, its value goes.
    try {
        database->Execute("delete from t_item");
        FAIL() << "referenced rows deleted";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.SqlState, "23503");
        EXPECT_EQ(e.Detail, "Key (id) is still referenced from table \"t_segredo\".");
    }
}

// A row another session holds: a statement gives up after the limit, in a transaction or not,
// with the lock's own SQLSTATE (the editors and the error dialog show their message for it).
TEST_F(DbLayerTest, AStatementWaitsForAHeldRowNoLongerThanTheLimitInATransactionOrNot)
{
    PGconn *other = db->connect("VENDEDOR");
    // 'for update' in an open transaction holds row 1 until this session ends that transaction.
    erptest::exec(other, "begin; select * from t_item where id = 1 for update");
    // The other lets go after a while: a statement without the limit would then succeed.
    std::thread solta([other] {
        // Four seconds is well above two waits of 300 ms, so both tries must give up while the row
        // is still held.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        PQclear(PQexec(other, "rollback"));
    });
    database->SetLockTimeoutMs(300);
    EXPECT_EQ(scalar("select current_setting('lock_timeout')"), "300ms");
    for (bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "in a transaction" : "on its own");
        if (transacao)
            database->StartTransaction();
        try {
            database->Execute("update t_item set nome = 'espera' where id = 1");
            // Records the failure and goes on. FAIL would return from the test with the thread not
            // joined, and its destructor would then end the program.
            ADD_FAILURE() << "the statement waited for the row";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.SqlState, "55P03") << e.ServerMessage.toStdString();
        }
        if (transacao)
            database->Rollback();
    }
    // Waits for the other session's rollback; a std::thread must be joined before it is destroyed.
    solta.join();
    EXPECT_EQ(s("select nome from t_item where id = 1"), "Picanha");

    // A handle the database adopts takes the limit at once.
    PGconn *adotada = db->connect("VENDEDOR");
    TDatabase outra;
    outra.AdoptHandle(adotada);
    // Compared as intervals because the server may show the limit in another unit, for example
    // 5000 ms as 5s. 't' is PostgreSQL's text for true.
    EXPECT_EQ(erptest::scalar(adotada, "select current_setting('lock_timeout')::interval = interval '"
                                           + std::to_string(outra.LockTimeoutMs()) + " milliseconds'"),
              "t");
}

// The server ends the session, noticed by the next statement or while idle: every statement
// then fails with the user's text (the server's own kept aside), and the transaction lost with
// the session never passes for committed.
TEST_F(DbLayerTest, ALostConnectionSpeaksTheUsersWordsAndNeverPassesForACommit)
{
    for (bool ocioso : {false, true}) {
        SCOPED_TRACE(ocioso ? "noticed while idle" : "noticed by a statement");
        // A session to be killed, so it is not the shared conn, which is adopted again at the end
        // of each round.
        PGconn *sessao = db->connect();
        database->AdoptHandle(sessao);
        database->StartTransaction();
        database->Execute("insert into t_item (id, nome) values (30, 'perdido')");
        TTransactionScope transacao(database.get(), TTransactionScope::Own);
        // The second argument makes the server wait up to 5000 ms for the session to end, so that
        // the loss has happened before the next step.
        superExec("select pg_terminate_backend(" + std::to_string(PQbackendPID(sessao)) + ", 5000)");
        if (ocioso) {
            EXPECT_TRUE(database->ConnectionLost());
            EXPECT_THROW(transacao.Commit(), EConnectionLost);
        }
        // Runs twice because the second statement meets a loss that is already known. It must fail
        // in the same words, but the server's own text is expected only from the first one to
        // notice.
        for (int vez = 0; vez < 2; ++vez) {
            try {
                database->Execute("update t_item set nome = 'x' where id = 1");
                ADD_FAILURE() << "a statement ran on a lost connection";
            } catch (const EConnectionLost &e) {
                EXPECT_EQ(e.Message, "A conexão com o banco de dados foi interrompida. Entre no sistema novamente.");
                if (!ocioso && vez == 0)
                    EXPECT_TRUE(e.ServerMessage.contains("terminating connection")) << e.ServerMessage.toStdString();
            }
        }
        EXPECT_TRUE(database->ConnectionLost());
        // Returning quietly here would tell the caller that row 30 was written, while the count
        // below finds none.
        EXPECT_THROW(database->Commit(), EConnectionLost);
        if (!ocioso)
            EXPECT_THROW(transacao.Commit(), EConnectionLost);
        EXPECT_EQ(superScalar("select count(*) from t_item where id = 30"), "0");
        database->AdoptHandle(conn);
    }
}
