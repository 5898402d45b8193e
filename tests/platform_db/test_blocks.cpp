// Anonymous blocks: values inlined as literals, one exchange, a final COMMIT as the original.
#include "db_fixture.h"

TEST_F(DbLayerTest, OracleStyleBlockWithParametersRunsAndCommits)
{
    // A second connection sees committed data alone, so reading the new row through it proves that
    // the block's COMMIT took effect.
    PGconn *other = db->connect("VENDEDOR");
    auto q = query("BEGIN\n"
                   "  UPDATE t_item SET nome = :NOME, valor = :VALOR, data = :DATA WHERE id = :ID;\n"
                   "  COMMIT;\n"
                   "END;");
    // Quotes, dollar tags and a backslash in one value: inlined without proper quoting, it would
    // end its literal early and the rest would be read as SQL.
    q->ParamByName("NOME")->SetAsString("it's $$ $erp$ \\ ');");
    q->ParamByName("VALOR")->SetAsFloat(-12.5);
    q->ParamByName("DATA")->SetAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    q->ParamByName("ID")->SetAsInteger(1);
    // Reset after the parameters are set, so the count covers ExecSQL alone: block and commit must
    // travel in one exchange.
    database->ResetRoundTrips();
    q->ExecSQL();
    EXPECT_EQ(database->RoundTrips(), 1);
    EXPECT_EQ(erptest::scalar(other, "select nome || '|' || valor || '|' || data from t_item where id = 1"),
              "it's $$ $erp$ \\ ');|-12.50|2024-01-02 03:04:05");
}

// PostgreSQL doesn't allow a COMMIT inside a DO block run within an open transaction, so the final
// one has to be carried out for the transaction itself. The earlier update of obs is therefore
// committed along with the block.
TEST_F(DbLayerTest, BlockCommitInsideTransactionCommitsTheTransaction)
{
    PGconn *other = db->connect("VENDEDOR");
    database->StartTransaction();
    database->Execute("update t_item set obs = 'antes' where id = 2");
    auto q = query("DO $$ BEGIN UPDATE t_item SET nome = :NOME WHERE id = :ID; COMMIT; END $$");
    q->ParamByName("NOME")->SetAsString("no bloco");
    q->ParamByName("ID")->SetAsFloat(2);
    q->ExecSQL();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(erptest::scalar(other, "select nome || ' ' || obs from t_item where id = 2"), "no bloco antes");

    // Without a final COMMIT the block stays inside the transaction.
    database->StartTransaction();
    auto b = query("BEGIN UPDATE t_item SET nome = :NOME WHERE id = 3; END;");
    b->ParamByName("NOME")->SetAsString("pendente");
    b->ExecSQL();
    EXPECT_TRUE(database->InTransaction());
    EXPECT_EQ(erptest::scalar(other, "select nome from t_item where id = 3"), "Maminha");
    database->Rollback();
    EXPECT_EQ(s("select nome from t_item where id = 3"), "Maminha");
}

// An error normally spoils a whole PostgreSQL transaction. Here just the block may be undone: the
// name perdido is gone, while the earlier mantido survives and can be committed.
TEST_F(DbLayerTest, FailingBlockReportsTheApplicationError)
{
    database->StartTransaction();
    database->Execute("update t_item set obs = 'mantido' where id = 1");
    auto q = query("BEGIN\n"
                   "  UPDATE t_item SET nome = 'perdido' WHERE id = 1;\n"
                   "  PERFORM mirvo.raise_application_error(-20001, 'Pedido ' || :NUM || ' bloqueado');\n"
                   "END;");
    q->ParamByName("NUM")->SetAsFloat(77);
    try {
        q->ExecSQL();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.SqlState, "P0001");
        // Compared by its beginning, as the server's message may go on after the application's
        // text.
        EXPECT_TRUE(e.Message.startsWith("ORA-20001: Pedido 77 bloqueado")) << e.Message.toStdString();
    }
    EXPECT_TRUE(database->InTransaction());
    database->Commit();
    EXPECT_EQ(s("select nome || ' ' || obs from t_item where id = 1"), "Picanha mantido");
}

TEST_F(DbLayerTest, ParametersOfBlocksAreCheckedByName)
{
    auto q = query("BEGIN PERFORM :A, :B; END;");
    EXPECT_EQ(q->ParamCount(), 2);
    q->ParamByName("A")->SetAsString("x");
    q->ExecSQL();   // B unassigned: NULL
    // An empty list differs from an unassigned parameter: B above exists and goes as NULL, while C
    // can't be found by name, which is an error.
    TParams params;
    EXPECT_THROW(database->Execute("BEGIN PERFORM :C; END;", &params), EDatabaseError);
}

TEST_F(DbLayerTest, BlockEndsAreReadThroughLiteralsAndComments)
{
    // The text tries to mislead a simple scan: a double dash inside a literal, COMMIT and END
    // inside a comment, and a comment after the real END. The value of OBS adds a comment opening
    // that must stay plain text once inlined.
    auto q = query("BEGIN\n"
                   "  UPDATE t_item SET nome = 'a -- b', obs = :OBS WHERE id = 1; -- comment\n"
                   "  /* COMMIT; END; */\n"
                   "END; -- fim");
    q->ParamByName("OBS")->SetAsString("c /* d");
    q->ExecSQL();
    EXPECT_EQ(s("select nome || '|' || obs from t_item where id = 1"), "a -- b|c /* d");
}
