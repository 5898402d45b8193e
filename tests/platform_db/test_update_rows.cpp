// An update object's plain statement must change exactly one row: a change that went nowhere (or
// to several rows) fails instead of being reported as stored.
#include "db_fixture.h"

namespace {

class UpdateRowsTest : public DbLayerTest {
protected:
    void SetUp() override
    {
        DbLayerTest::SetUp();
        // Group n has n rows, so a statement on group n changes n rows.
        superExec("create table public.t_grupo (grupo integer, nome text);"
                  " grant all on public.t_grupo to public;"
                  " insert into public.t_grupo values (1, 'a'), (2, 'b'), (2, 'c')");
    }

    // One cached row per group 0, 1 and 2, written by the given statements.
    struct Grupos {
        std::unique_ptr<TQuery> q;
        std::unique_ptr<TUpdateSQL> upd;
    };
    Grupos grupos(const QString &modify, const QString &insert, const QString &remove)
    {
        Grupos g;
        g.q = query("select n grupo, 'lido'::text nome from generate_series(0, 2) n order by n");
        g.upd = std::make_unique<TUpdateSQL>();
        g.upd->SetModifySQL({modify});
        g.upd->SetInsertSQL({insert});
        g.upd->SetDeleteSQL({remove});
        g.q->SetCachedUpdates(true);
        g.q->SetUpdateObject(g.upd.get());
        g.q->Open();
        return g;
    }
    std::string tabela()
    {
        return scalar("select coalesce(string_agg(grupo || '=' || nome, ',' order by grupo, nome), '')"
                      " from t_grupo");
    }
};

const QString kModify = QStringLiteral("/*PRG# 0001*/\nUPDATE t_grupo SET nome = :NOME WHERE grupo = :OLD_GRUPO");
const QString kInsert = QStringLiteral(
    "/*PRG# 0001*/ INSERT INTO t_grupo (grupo, nome)\n"
    "SELECT CAST(:GRUPO AS integer), :NOME FROM generate_series(1, CAST(:GRUPO AS integer))");
const QString kDelete = QStringLiteral("-- by group\nDELETE FROM t_grupo WHERE grupo = :OLD_GRUPO");

struct Caso {
    TUpdateKind kind;
    int rows;
    const char *after;   // the table after the apply; "" = unchanged
};

}  // namespace

TEST_F(UpdateRowsTest, OnlyAStatementThatChangesOneRowIsStored)
{
    const std::string antes = "1=a,2=b,2=c";
    const Caso casos[] = {
        {ukModify, 0, ""},
        {ukModify, 1, "1=novo,2=b,2=c"},
        {ukModify, 2, ""},
        {ukDelete, 0, ""},
        {ukDelete, 1, "2=b,2=c"},
        {ukDelete, 2, ""},
        {ukInsert, 0, ""},
        {ukInsert, 1, "1=a,1=novo,2=b,2=c"},
        {ukInsert, 2, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", rows " << c.rows);
        exec("delete from t_grupo; insert into t_grupo values (1, 'a'), (2, 'b'), (2, 'c')");
        Grupos g = grupos(kModify, kInsert, kDelete);
        TQuery &q = *g.q;
        ASSERT_TRUE(q.Locate("GRUPO", c.rows));
        if (c.kind == ukDelete) {
            q.Delete();
        } else {
            if (c.kind == ukInsert)
                q.Insert();
            else
                q.Edit();
            q.FieldByName("GRUPO")->SetAsInteger(c.rows);
            q.FieldByName("NOME")->SetAsString("novo");
            q.Post();
        }
        if (c.rows == 1) {
            EXPECT_NO_THROW(q.ApplyUpdates());
            EXPECT_FALSE(q.UpdatesPending());
            EXPECT_EQ(tabela(), c.after);
            continue;
        }
        try {
            q.ApplyUpdates();
            ADD_FAILURE() << "applied without error";
        } catch (const EUpdateFailed &e) {
            EXPECT_EQ(e.Kind, c.kind);
            EXPECT_EQ(e.RowsAffected, c.rows);
            EXPECT_TRUE(e.Message.startsWith("Update failed")) << e.Message.toStdString();
            EXPECT_EQ(e.Detail, QStringLiteral("rows affected: %1").arg(c.rows));
        }
        EXPECT_EQ(tabela(), antes) << "nothing stays written";
        EXPECT_FALSE(database->InTransaction());
        EXPECT_TRUE(q.UpdatesPending()) << "the change stays in the cache";
    }
}

TEST_F(UpdateRowsTest, BlocksCallsAndTheSwitchAreNotCounted)
{
    struct Forma {
        const char *nome;
        QString modify;
        bool check;
    };
    const Forma formas[] = {
        {"block", QStringLiteral("BEGIN UPDATE t_grupo SET nome = :NOME WHERE grupo = :OLD_GRUPO; END;"), true},
        {"do", QStringLiteral("DO $$ BEGIN UPDATE t_grupo SET nome = 'x' WHERE false; END $$"), true},
        {"call", QStringLiteral("SELECT nome FROM t_grupo WHERE grupo = :OLD_GRUPO"), true},
        {"switch off", kModify, false},
    };
    for (const Forma &f : formas) {
        SCOPED_TRACE(f.nome);
        Grupos g = grupos(f.modify, kInsert, kDelete);
        g.upd->SetCheckRowsAffected(f.check);
        TQuery &q = *g.q;
        for (int grupo : {0, 2}) {
            ASSERT_TRUE(q.Locate("GRUPO", grupo));
            q.Edit();
            q.FieldByName("NOME")->SetAsString("mudado");
            q.Post();
        }
        EXPECT_NO_THROW(q.ApplyUpdates());
        EXPECT_FALSE(q.UpdatesPending());
    }
    EXPECT_EQ(tabela(), "1=a,2=mudado,2=mudado") << "the block and the switch wrote group 2";
}
