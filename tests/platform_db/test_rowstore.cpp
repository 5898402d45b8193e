// Rows kept compactly after a query: every value reads back as the server sent it, and a wide,
// mostly empty list costs little more than its data.
#include "db_fixture.h"

#include <db/rowstore.h>

#include <libpq-fe.h>

TEST_F(DbLayerTest, CompactRowsReadBackEveryKindOfValue)
{
    const QString longo(300, QLatin1Char('x'));   // a length that takes two prefix bytes
    auto q = query("select '' vazio, null::text nulo, repeat('x', 300) longo, 'ção' acento,"
                   " decode('00ff5c27', 'hex') bytes, 12.50::numeric valor, true ativo,"
                   " timestamp '2024-03-07 10:30:00' quando, 9000000000::bigint grande");
    q->Open();
    EXPECT_TRUE(q->FieldByName("VAZIO")->AsString().isEmpty());
    EXPECT_FALSE(q->FieldByName("VAZIO")->IsNull()) << "an empty text is not a null";
    EXPECT_TRUE(q->FieldByName("NULO")->IsNull());
    EXPECT_EQ(q->FieldByName("LONGO")->AsString(), longo);
    EXPECT_EQ(q->FieldByName("ACENTO")->AsString(), QStringLiteral("ção"));
    EXPECT_EQ(q->FieldByName("BYTES")->Value().toByteArray(), QByteArray::fromHex("00ff5c27"));
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 12.5);
    EXPECT_TRUE(q->FieldByName("ATIVO")->AsBoolean());
    EXPECT_EQ(q->FieldByName("QUANDO")->AsDateTime(), QDateTime(QDate(2024, 3, 7), QTime(10, 30)));
    EXPECT_EQ(q->FieldByName("GRANDE")->Value().toLongLong(), 9000000000LL);
}

TEST_F(DbLayerTest, WideMostlyEmptyRowsCostLittleMoreThanTheirData)
{
    // 5,000 rows of 150 columns, one a number, the others empty: libpq alone spends 16 bytes on
    // each value's entry, 2.4 KB a row here before the text.
    QString colunas = QStringLiteral("g n");
    for (int c = 1; c < 150; ++c)
        colunas += QStringLiteral(", null::text c%1").arg(c);
    PGresult *r = PQexec(conn, ("select " + colunas + " from generate_series(1, 5000) g").toUtf8().constData());
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    TRowStore store;
    store.Load(r);
    PQclear(r);
    ASSERT_EQ(store.RowCount(), 5000);
    EXPECT_LT(store.Bytes() / 5000, 200u);
    const char *s = nullptr;
    int len = 0;
    ASSERT_TRUE(store.Cell(4999, 0, &s, &len));
    EXPECT_EQ(std::string(s, size_t(len)), "5000");
    EXPECT_FALSE(store.Cell(4999, 149, &s, &len));
}

TEST_F(DbLayerTest, PagedQueryReadsAPageAtATimeInTheStatementsOrder)
{
    superExec("insert into public.t_item (id, nome) select g, 'Item ' || g from generate_series(10, 1009) g");
    auto q = query("select id, nome from t_item where id >= :minimo order by id desc");
    q->ParamByName("minimo")->SetAsInteger(10);
    q->SetFetchPageSize(300);
    database->ResetRoundTrips();
    q->Open();
    EXPECT_EQ(database->RoundTrips(), 1);
    EXPECT_EQ(q->RecordCount(), 300);
    EXPECT_TRUE(q->CanFetchMore());
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 1009);

    q->SetRecNo(120);
    q->FetchMore();
    EXPECT_EQ(q->RecordCount(), 600);
    EXPECT_EQ(q->RecNo(), 120) << "the current row stays";
    q->SetRecNo(301);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 709) << "the next page follows on in order";

    database->ResetRoundTrips();
    q->Last();
    EXPECT_EQ(database->RoundTrips(), 1) << "the rest at once";
    EXPECT_EQ(q->RecordCount(), 1000);
    EXPECT_FALSE(q->CanFetchMore());
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 10);
    EXPECT_TRUE(q->Eof());

    // A page size that holds every row reads no further, and a refresh starts from the top.
    q->Close();
    q->SetFetchPageSize(1000);
    q->Open();
    EXPECT_FALSE(q->CanFetchMore());
    EXPECT_EQ(q->RecordCount(), 1000);
}

// A statement that marks where its page is cut is cut there, so what it derives after the cut
// is derived for the page's rows only; with page key fields a later page continues after the
// last row read, whatever others inserted before it or deleted meanwhile; moving past the rows
// read reads on, so a walk meets every row.
TEST_F(DbLayerTest, PagedStatementCutAtItsMarkContinuesAfterTheLastRowRead)
{
    superExec("insert into public.t_item (id, nome) select g, 'Item ' || g from generate_series(4, 100) g;"
              "create sequence public.derivadas; grant usage, select on sequence public.derivadas to public");
    auto q = query("select P.id, P.total, nextval('public.derivadas') derivada"
                   "  from (select id, count(*) over () total from t_item"
                   "         where CAST(:PAGINA_ID AS integer) IS NULL OR id < :PAGINA_ID"
                   "         order by id desc /*PAGINA*/) P order by P.id desc");
    q->SetPageKeyFields(QStringLiteral("ID"));
    q->SetFetchPageSize(10);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 10);
    EXPECT_EQ(q->FieldByName("TOTAL")->AsInteger(), 100) << "the cut comes after what stands on every row";
    EXPECT_EQ(erptest::scalar(conn, "select last_value from public.derivadas"), "11") << "derived for the page only";

    // Others insert a row before the page read and delete the first row of the next one.
    superExec("insert into public.t_item (id, nome) values (500, 'Nova'); delete from public.t_item where id = 90");
    q->FetchMore();
    EXPECT_EQ(q->RecordCount(), 20);
    QList<int> ids;
    database->ResetRoundTrips();
    for (q->First(); !q->Eof(); q->Next())
        ids << q->FieldByName("ID")->AsInteger();
    EXPECT_EQ(database->RoundTrips(), 8) << "the walk read the remaining pages";
    EXPECT_EQ(ids.size(), 99);
    EXPECT_EQ(ids.first(), 100);
    EXPECT_EQ(ids[10], 89) << "no row repeated, none dropped";
    EXPECT_EQ(ids.last(), 1);

    // A refresh starts from the top; FetchAll reads the rest in one round trip.
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 500);
    database->ResetRoundTrips();
    q->FetchAll();
    EXPECT_EQ(database->RoundTrips(), 1);
    EXPECT_EQ(q->RecordCount(), 100);
    EXPECT_FALSE(q->CanFetchMore());
}

// A statement prepared on the server is planned by the server once per session, not at every
// run: each run is one exchange (its preparation included), the session keeps one prepared
// statement per text, a session that dropped its prepared statements prepares again, and inside
// a transaction a failing run undoes only itself.
TEST_F(DbLayerTest, StatementPreparedOnTheServerIsPlannedOncePerSession)
{
    auto q = query("select id, nome from t_item where id = :id");
    q->SetPreparedOnServer(true);
    for (int id = 1; id <= 8; ++id) {
        q->ParamByName("id")->SetAsInteger(1 + id % 3);
        database->ResetRoundTrips();
        q->Open();
        EXPECT_EQ(database->RoundTrips(), 1) << "run " << id;
        EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 1 + id % 3);
        q->Close();
    }
    EXPECT_EQ(erptest::scalar(conn, "select count(*) || ' ' || sum(generic_plans + custom_plans) || ' '"
                                    " || (sum(generic_plans) > 0) from pg_prepared_statements"
                                    " where statement like 'select id, nome from t_item%'"),
              "1 8 true")
        << "one statement, run eight times, its generic plan reused";

    erptest::exec(conn, "deallocate all");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1) << "prepared again";
    q->Close();

    auto falha = query("select 10 / :divisor as v");
    falha->SetPreparedOnServer(true);
    database->StartTransaction();
    database->Execute("update t_item set nome = 'Dentro' where id = 1");
    falha->ParamByName("divisor")->SetAsInteger(0);
    EXPECT_THROW(falha->Open(), EDatabaseError);
    falha->ParamByName("divisor")->SetAsInteger(5);
    falha->Open();
    EXPECT_EQ(falha->FieldByName("V")->AsInteger(), 2);
    database->Commit();
    EXPECT_EQ(erptest::scalar(conn, "select nome from t_item where id = 1"), "Dentro");
}
