// Two users on one row: a write never overwrites or removes what the other committed after this
// one read the row. Different columns: both changes stay; the same column: the second write fails
// and nothing of it is written.
#include "db_fixture.h"

namespace {

// Adds a second session to the fixture. A test reads rows through its dataset, lets the other
// session commit a change, then writes and checks what the table holds.
class RowGuardTest : public DbLayerTest {
protected:
    void SetUp() override
    {
        DbLayerTest::SetUp();
        other = db->connect("VENDEDOR");
    }
    // Returns "nome|valor" as the second session sees it, so only committed work counts. The
    // coalesce calls are needed because joining a null with || makes the whole text null; for a
    // deleted row the tests expect an empty text.
    std::string item(int id)
    {
        return erptest::scalar(other, "select coalesce(nome, '-') || '|' || coalesce(valor::text, '-')"
                                      " from t_item where id = " + std::to_string(id));
    }
    // Runs outside any explicit transaction, so each statement sent through it is committed at
    // once.
    PGconn *other = nullptr;
};

}   // namespace

TEST_F(RowGuardTest, AnotherUsersChangeOfOtherColumnsStaysAndOfTheSameColumnRefusesTheWrite)
{
    struct Caso {
        const char *nome;
        bool cached;
        const char *outroUsuario;   // committed by the other user after this one read the rows
        // Whether this user's write must be refused.
        bool conflito;
        const char *depois;         // row 1 afterwards
    };
    // This user always changes NOME. A change of VALOR by the other is kept beside it, a change of
    // NOME makes a conflict, and so does a row that is gone, since there is nothing left to
    // update.
    const Caso casos[] = {
        {"other column, cached", true, "update t_item set valor = 10 where id = 1", false, "Picanha Nova|10.00"},
        {"other column, at once", false, "update t_item set valor = 10 where id = 1", false, "Picanha Nova|10.00"},
        {"same column, cached", true, "update t_item set nome = 'Fraldinha' where id = 1", true, "Fraldinha|59.90"},
        {"same column, at once", false, "update t_item set nome = 'Fraldinha' where id = 1", true, "Fraldinha|59.90"},
        {"row deleted", true, "delete from t_item where id = 1", true, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts row 1 back, because each case changes or deletes it.
        superExec("delete from t_item where id = 1;"
                  " insert into t_item values (1, 'Picanha', 59.9, '2024-03-07 10:30:00', true, null, null)");
        auto ci = cachedItems();
        TQuery &q = *ci.q;
        // With cached updates Post only keeps the change and ApplyUpdates writes it; without them
        // Post writes at once. Both paths must apply the same check.
        q.SetCachedUpdates(c.cached);
        q.Open();
        // Has to come after Open and before the write: the dataset now holds old values that the
        // table no longer has.
        erptest::exec(other, c.outroUsuario);
        bool falhou = false;
        try {
            q.Edit();
            q.FieldByName("NOME")->SetAsString("Picanha Nova");
            q.Post();
            if (c.cached)
                q.ApplyUpdates();
        } catch (const EUpdateFailed &e) {
            falhou = true;
            EXPECT_EQ(e.Kind, ukModify);
            // The refusal shows as an update that touched no row, not as an error from the server.
            EXPECT_EQ(e.RowsAffected, 0);
        }
        EXPECT_EQ(falhou, c.conflito);
        EXPECT_EQ(item(1), c.depois);
        // Holds after a refusal too: the failed write may not leave its transaction open.
        EXPECT_FALSE(database->InTransaction());
        if (c.conflito) {
            EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Picanha Nova") << "the typing stays";
            // What stays for a retry depends on the mode: a cached change is still pending, while
            // a direct Post that failed leaves the row in edit.
            if (c.cached)
                EXPECT_TRUE(q.UpdatesPending());
            else
                EXPECT_EQ(q.State(), dsEdit);
        }
    }
}

TEST_F(RowGuardTest, ADeleteOfARowAnotherUserChangedIsRefused)
{
    auto ci = cachedItems();
    TQuery &q = *ci.q;
    q.Open();
    // This user never touches VALOR, but a delete would take the new value away with the row, so
    // it counts as a conflict.
    erptest::exec(other, "update t_item set valor = 10 where id = 1");
    q.Delete();
    EXPECT_THROW(q.ApplyUpdates(), EUpdateFailed);
    EXPECT_EQ(item(1), "Picanha|10.00");
    // A row as it was read goes.
    q.CancelUpdates();
    ASSERT_TRUE(q.Locate("ID", 2));
    q.Delete();
    q.ApplyUpdates();
    EXPECT_EQ(item(2), "");
}

TEST_F(RowGuardTest, AfterAWriteTheRowAsWrittenIsWhatWasReadSoTheSameUserWritesAgain)
{
    // The column rounds the value and the statement writes a default for an empty name: what
    // the row holds is not what was typed.
    auto q = query("select id, nome, valor from t_item where id = 1");
    TUpdateSQL upd;
    upd.SetModifySQL({"update t_item set nome = coalesce(:NOME, 'S/N'), valor = :VALOR where id = :OLD_ID"});
    q->SetCachedUpdates(true);
    q->SetUpdateObject(&upd);
    q->Open();
    // Reset after Open, so only the write is counted.
    database->ResetRoundTrips();
    q->Edit();
    // The double nearest to 1.005 lies just below it. Getting 1.01 means the value travels as the
    // short decimal 1.005, which the two-decimal column rounds up; all of its digits would give
    // 1.00.
    q->FieldByName("VALOR")->SetAsFloat(1.005);
    q->FieldByName("NOME")->Clear();
    q->Post();
    q->ApplyUpdates();
    EXPECT_EQ(database->RoundTrips(), 3) << "BEGIN, the statement, COMMIT: the row comes back with it";
    q->CommitUpdates();
    EXPECT_EQ(item(1), "S/N|1.01");
    // The dataset was not reopened: these values came back with the update.
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 1.01);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "S/N");
    // If the row still held 1.005 and a null name as its old values, they would not match the
    // stored 1.01 and S/N, and this second write would be refused as another user's change.
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(2);
    q->FieldByName("NOME")->SetAsString("Picanha");
    q->Post();
    EXPECT_NO_THROW(q->ApplyUpdates());
    EXPECT_EQ(item(1), "Picanha|2.00");
}

TEST_F(RowGuardTest, OnlyAFieldReadFromTheWrittenColumnIsComparedWithIt)
{
    // NOME comes from another table and VALOR is computed: neither tells what t_item holds, so
    // neither may refuse the write (the statement still writes only what changed).
    superExec("create table public.t_marca (id numeric primary key, nome text);"
              " grant all on public.t_marca to public; insert into public.t_marca values (1, 'Marca')");
    // NOME and VALOR carry the names of columns of t_item without being read from them. Only ID
    // and DATA come straight from that table.
    auto q = query("select i.id, m.nome, coalesce(i.valor, 0) * 1 valor, i.data"
                   " from t_item i join t_marca m on m.id = i.id");
    TUpdateSQL upd;
    upd.SetModifySQL({"update t_item set nome = :NOME, valor = :VALOR, data = :DATA where id = :OLD_ID"});
    q->SetCachedUpdates(true);
    q->SetUpdateObject(&upd);
    q->Open();
    // Changes exactly the two columns that cannot be compared, so the write goes through and
    // replaces both values.
    erptest::exec(other, "update t_item set nome = 'Outro', valor = 1 where id = 1");
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Picanha Nova");
    q->FieldByName("VALOR")->SetAsFloat(70);
    q->Post();
    EXPECT_NO_THROW(q->ApplyUpdates());
    EXPECT_EQ(item(1), "Picanha Nova|70.00");
    EXPECT_EQ(erptest::scalar(other, "select data from t_item where id = 1"), "2024-03-07 10:30:00")
        << "an unchanged column is not written";
}

TEST_F(RowGuardTest, EveryTypeIsComparedExactlyAsItWasRead)
{
    // One column for each type whose text or comparison needs care, each tested separately.
    superExec("create table public.t_tipos (id integer primary key, num numeric, dt timestamp, d date,"
              " ch char(6), tx text, vazio varchar(10), bo boolean, by bytea, f4 real, f8 double precision,"
              " js json, n bigint);"
              " grant all on public.t_tipos to public");
    // Values that a loose comparison gets wrong: a third with many digits, microseconds, a padded
    // char, an empty text that is not null, and 9007199254740993, which is 2^53 + 1 and does not
    // fit a double. The json type has no equality operator at all.
    const char *linha =
        "delete from t_tipos; insert into t_tipos values (1, 1/3::numeric, '2024-03-07 10:30:00.123456',"
        " '2024-03-07', 'ab', 'texto', '', true, '\\x0102', 1.1, 0.1, '{\"a\": 1}', 9007199254740993)";
    struct Coluna {
        const char *campo;
        const char *outroValor;   // SQL literal the other user writes
        // The change this user types into the field, always different from the value in the row.
        std::function<void(TField *)> muda;
    };
    // BO can only flip, so there both users write false; the write must be refused even though the
    // outcome would be the same.
    const Coluna colunas[] = {
        {"NUM", "1", [](TField *f) { f->SetAsFloat(2); }},
        {"DT", "'2024-03-07 10:30:00.2'", [](TField *f) { f->SetAsDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4))); }},
        {"D", "'2024-03-08'", [](TField *f) { f->SetAsDateTime(QDateTime(QDate(2025, 1, 2), QTime(0, 0))); }},
        {"CH", "'cd'", [](TField *f) { f->SetAsString("ef"); }},
        {"TX", "'outro'", [](TField *f) { f->SetAsString("novo"); }},
        {"VAZIO", "'x'", [](TField *f) { f->SetAsString("y"); }},
        {"BO", "false", [](TField *f) { f->SetAsBoolean(false); }},
        {"BY", "'\\x03'", [](TField *f) { f->SetAsBlob(QByteArray("\x05", 1)); }},
        {"F4", "2.2", [](TField *f) { f->SetAsFloat(3.3); }},
        {"F8", "0.3", [](TField *f) { f->SetAsFloat(0.4); }},
        {"JS", "'{\"b\": 2}'", [](TField *f) { f->SetAsString("{\"c\": 3}"); }},
        {"N", "1", [](TField *f) { f->SetAsLargeInt(2); }},
    };
    auto q = query("select * from t_tipos");
    TUpdateSQL upd;
    QStringList sets;
    // Yields pairs such as "num = :NUM", so one statement naming every column serves all the cases
    // although each of them changes a single field.
    for (const Coluna &c : colunas)
        sets << QStringLiteral("%1 = :%2").arg(QString::fromLatin1(c.campo).toLower(), c.campo);
    upd.SetModifySQL({"update t_tipos set " + sets.join(", ") + " where id = :OLD_ID"});
    q->SetCachedUpdates(true);
    q->SetUpdateObject(&upd);
    for (const Coluna &c : colunas) {
        // The false pass proves that an untouched value compares equal to itself, the true pass
        // that a changed one is noticed; either alone could pass with a check that always gives
        // one answer.
        for (bool outroMudou : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.campo << (outroMudou ? ", changed by the other user" : ""));
            // The row is restored before the query is reopened, so the dataset reads the fresh
            // values and not those of the previous pass.
            superExec(linha);
            q->Close();
            q->Open();
            if (outroMudou)
                erptest::exec(other, std::string("update t_tipos set ") + QString::fromLatin1(c.campo).toLower().toStdString()
                                         + " = " + c.outroValor);
            q->Edit();
            c.muda(q->FieldByName(c.campo));
            q->Post();
            if (outroMudou) {
                EXPECT_THROW(q->ApplyUpdates(), EUpdateFailed);
                // Discards the refused change so that it does not stay pending into the next pass.
                q->CancelUpdates();
            } else {
                EXPECT_NO_THROW(q->ApplyUpdates());
                q->CommitUpdates();
            }
        }
    }
}
