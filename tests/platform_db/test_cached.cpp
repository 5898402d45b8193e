// Cached updates: nothing reaches the database before ApplyUpdates; cancel brings rows back.
#include "db_fixture.h"

// Edits, inserts and deletes rows through a query with cached updates, then compares the table
// with the cache. Post and Delete only mark rows as pending; ApplyUpdates sends them, in a
// transaction of its own or inside the caller's, and CommitUpdates follows once the write is to
// stand. CancelUpdates goes the other way and drops what is pending. The last test turns the cache
// off for contrast.
TEST_F(DbLayerTest, EditsOfTwoRowsSendNothingUntilApplyUpdates)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    // Zeroed after Open so that the open's own select is not counted.
    database->ResetRoundTrips();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Picanha Premium");
    q.Post();
    q.Next();
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(45);
    q.Post();
    // UpdateStatus speaks of the current row (id 2), UpdatesPending of the cache as a whole.
    EXPECT_EQ(q.UpdateStatus(), usModified);
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(database->RoundTrips(), 0);
    EXPECT_EQ(s("select nome from t_item where id = 1"), "Picanha");

    q.ApplyUpdates();
    // Its own transaction: BEGIN, two statements, COMMIT.
    EXPECT_EQ(database->RoundTrips(), 4);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(s("select nome || ' ' || (select valor from t_item where id = 2) from t_item where id = 1"),
              "Picanha Premium 45.00");
    q.CommitUpdates();
    // Finds nothing pending and opens no transaction either: even an empty BEGIN and COMMIT would
    // take the count from 4 to 6.
    q.ApplyUpdates();
    EXPECT_EQ(database->RoundTrips(), 4) << "nothing applied twice";
}

TEST_F(DbLayerTest, AChangeOfScreenOnlyFieldsAloneIsNotWritten)
{
    // A mark kept in a column (NOME here) must not make the row pending: applying the cache for
    // another row's change would otherwise write this row back with the values it was read with.
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    q.FieldByName("NOME")->SetInUpdate(false);
    q.Edit();
    q.FieldByName("NOME")->SetAsString("marcado");
    q.Post();
    EXPECT_EQ(q.UpdateStatus(), usUnmodified);
    EXPECT_FALSE(q.UpdatesPending());
    // Row 1 was read before this update. If the apply for row 2 also rewrote row 1, the 99 would
    // be lost.
    exec("update t_item set valor = 99 where id = 1");   // someone else's change meanwhile
    q.Next();
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(45);
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    // Row 1 keeps the 99 and its stored name. Without the coalesce, row 3's null valor would make
    // its whole entry null and string_agg would skip it.
    EXPECT_EQ(s("select string_agg(id || '=' || nome || '/' || coalesce(valor::text, '-'), ','"
                " order by id) from t_item"),
              "1=Picanha/99.00,2=Alcatra/45.00,3=Maminha/-");

    // A written field changed together with the mark: the row is written as usual.
    q.First();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("outro");
    // NOME is still left out of updates, so VALOR alone makes the row pending here.
    q.FieldByName("VALOR")->SetAsFloat(7);
    q.Post();
    EXPECT_EQ(q.UpdateStatus(), usModified);
}

// Changes the key from 2 to 20, applies, then edits the same row again. The second update finds
// its row only if the old key has moved on to 20; an OLD_ID still at 2 would match nothing and the
// name would stay 'Alcatra nova'.
TEST_F(DbLayerTest, OldParametersCarryTheValuesRead)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    q.Locate("ID", 2);
    q.Edit();
    q.FieldByName("ID")->SetAsFloat(20);   // the key itself changes: OLD_ID finds the row
    q.FieldByName("NOME")->SetAsString("Alcatra nova");
    q.Post();
    EXPECT_DOUBLE_EQ(q.FieldByName("ID")->OldValue().toDouble(), 2);
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(s("select string_agg(id || '=' || nome, ',' order by id) from t_item"),
              "1=Picanha,3=Maminha,20=Alcatra nova");
    // After the write, the values written are the new old values.
    EXPECT_DOUBLE_EQ(q.FieldByName("ID")->OldValue().toDouble(), 20);
    q.Edit();
    q.FieldByName("NOME")->SetAsString("de novo");
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(s("select nome from t_item where id = 20"), "de novo");
}

// Holds one change of each kind (row 1 edited, row 2 deleted, row 9 inserted) and undoes them with
// one call.
TEST_F(DbLayerTest, CancelUpdatesBringsBackDeletedAndChangedRows)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("mudado");
    q.Post();
    q.Locate("ID", 2);
    q.Delete();
    // The deleted row leaves the count at once, 3 - 1 = 2, although the table still has it.
    EXPECT_EQ(q.RecordCount(), 2);
    q.Append();
    q.FieldByName("ID")->SetAsFloat(9);
    q.Post();
    EXPECT_EQ(q.UpdateStatus(), usInserted);
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    QStringList rows;
    // Starts from First so that the result does not depend on where the cancel left the cursor.
    // The order counts too: row 2 must be back between 1 and 3.
    for (q.First(); !q.Eof(); q.Next())
        rows << q.FieldByName("ID")->AsString() + "=" + q.FieldByName("NOME")->AsString();
    EXPECT_EQ(rows, QStringList({"1=Picanha", "2=Alcatra", "3=Maminha"}));
    EXPECT_EQ(s("select count(*) from t_item"), "3");
}

// Abort throws EAbort out of BeforePost, so Post ends before the row is stored or the state
// changes. The typed values stay in the fields, and a corrected one can be posted from the same
// edit.
TEST_F(DbLayerTest, AbortInBeforePostLeavesTheRowInEditWithTypedValues)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.BeforePost = [](TDataSet *ds) {
        if (ds->FieldByName("VALOR")->AsFloat() <= 0)
            Abort();
    };
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Digitado");
    q.FieldByName("VALOR")->SetAsFloat(-1);
    EXPECT_THROW(q.Post(), EAbort);
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Digitado");
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), -1);
    // True as soon as one part is false, so it rules out just one case: a refused post that still
    // marked the row as modified.
    EXPECT_FALSE(q.UpdatesPending() && q.UpdateStatus() == usModified);
    q.FieldByName("VALOR")->SetAsFloat(3);
    q.Post();
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(q.UpdateStatus(), usModified);
}

// An apply that fails halfway must take back its own writes, whoever owns the transaction. The
// first half lets ApplyUpdates open one, the second runs inside the caller's.
TEST_F(DbLayerTest, FailedApplyWritesNothingAndKeepsTheCache)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("primeiro");
    q.Post();
    q.Append();
    q.FieldByName("ID")->SetAsFloat(2);   // duplicate key: the insert fails
    q.Post();
    EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
    EXPECT_EQ(s("select nome from t_item where id = 1"), "Picanha") << "all or nothing";
    EXPECT_TRUE(q.UpdatesPending());
    // The refused insert is still the current row, so its key can be corrected from 2 to 4. The
    // next apply then sends it together with the edit of row 1.
    q.Edit();
    q.FieldByName("ID")->SetAsFloat(4);
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(s("select string_agg(coalesce(nome, '-'), ',' order by id) from t_item where id in (1, 4)"), "primeiro,-");

    // Inside the caller's transaction a failed apply leaves the transaction usable.
    database->StartTransaction();
    database->Execute("update t_item set obs = 'kept' where id = 3");
    q.First();
    q.Delete();
    q.Append();
    // The delete of row 1 could succeed by itself; this insert repeats key 3, which the table
    // still has, and so fails the whole apply.
    q.FieldByName("ID")->SetAsFloat(3);
    q.Post();
    EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
    EXPECT_TRUE(database->InTransaction());
    // In PostgreSQL, committing a transaction left in its error state rolls it back. That obs is
    // kept shows the failed apply did not leave it so.
    database->Commit();
    EXPECT_EQ(s("select count(*) from t_item where id = 1"), "1") << "the delete was undone";
    EXPECT_EQ(s("select obs from t_item where id = 3"), "kept");
}

// Inside the caller's transaction a successful apply is provisional. The rows stop being pending,
// but a rollback must make them pending again with the typed values, or the next apply would skip
// them.
TEST_F(DbLayerTest, RollbackAfterApplyMakesChangesPendingAgain)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    // The record editor's protocol: post, apply inside a transaction, hook fails, roll back.
    database->StartTransaction();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("gravar");
    q.Post();
    q.ApplyUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    database->Rollback();
    EXPECT_TRUE(q.UpdatesPending()) << "the rolled-back write must be applied again";
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "gravar");
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(s("select nome from t_item where id = 1"), "gravar");

    // Delete applied and rolled back: CancelUpdates brings the row back.
    database->StartTransaction();
    q.Locate("ID", 2);
    q.Delete();
    q.ApplyUpdates();
    database->Rollback();
    // The rollback made the delete pending again, which is why there is something left to cancel.
    q.CancelUpdates();
    EXPECT_TRUE(q.Locate("ID", 2));
    EXPECT_EQ(s("select count(*) from t_item"), "3");
}

// A statement with nothing but a comment or blanks is treated as nothing to run: applying costs no
// round trip and the rows live in memory alone.
TEST_F(DbLayerTest, CommentStatementsKeepChangesInTheCacheOnly)
{
    // 'where false' returns no rows; the select just supplies columns, and the casts give them
    // their lengths, such as the 30 checked for CAMPO.
    auto q = query("select cast(null as varchar(2)) as conector, cast(null as varchar(30)) as campo,"
                   " cast(null as varchar(40)) as valor1 where false");
    TUpdateSQL upd;
    upd.SetModifySQL({"/* cache only */"});
    upd.SetInsertSQL({"-- cache only"});
    upd.SetDeleteSQL({"  "});
    q->SetCachedUpdates(true);
    q->SetUpdateObject(&upd);
    q->Open();
    EXPECT_EQ(q->FieldByName("CAMPO")->Size(), 30);
    database->ResetRoundTrips();
    for (const char *campo : {"Cliente", "Produto", "Data"}) {
        q->Append();
        q->FieldByName("CONECTOR")->SetAsString("E");
        q->FieldByName("CAMPO")->SetAsString(campo);
        q->Post();
    }
    q->First();
    q->Delete();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(database->RoundTrips(), 0);
    EXPECT_EQ(q->RecordCount(), 2);
    q->First();
    EXPECT_EQ(q->FieldByName("CAMPO")->AsString(), "Produto");
}

// Post and Delete run the update statements themselves. A database error comes out of Post and the
// dataset stays in insert, so the key can be changed from 1 to 7 and posted again.
TEST_F(DbLayerTest, WithoutCachedUpdatesEachPostWritesAtOnce)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.SetCachedUpdates(false);
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("direto");
    q.Post();
    EXPECT_EQ(s("select nome from t_item where id = 1"), "direto");
    q.Append();
    q.FieldByName("ID")->SetAsFloat(1);   // duplicate: the post fails and the row stays in insert
    EXPECT_THROW(q.Post(), EDatabaseError);
    EXPECT_EQ(q.State(), dsInsert);
    q.FieldByName("ID")->SetAsFloat(7);
    q.Post();
    q.Locate("ID", 3);
    q.Delete();
    EXPECT_EQ(s("select string_agg(id::text, ',' order by id) from t_item"), "1,2,7");
}
