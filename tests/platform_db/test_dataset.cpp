// Navigation, locating, events and calculated fields.
#include "db_fixture.h"

// Opens queries on the sample rows and checks what the dataset does on the client: moving and
// locating, the order of events, calculated fields, field rules and reading rows again. The state
// (inactive, browse, edit, insert) decides which calls are accepted. Handlers hook into the steps,
// and an abort from a Before handler stops the step before it takes effect. The tests that read
// again or overwrite cells guard one rule: edited or pending rows are refused, so typed values are
// not lost.
TEST_F(DbLayerTest, NavigationWalksRowsWithEofAndBof)
{
    auto q = query("select id, nome from t_item order by id");
    EXPECT_EQ(q->State(), dsInactive);
    EXPECT_EQ(q->RecNo(), 0);
    q->Open();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    QStringList names;
    for (q->First(); !q->Eof(); q->Next())
        names << q->FieldByName("NOME")->AsString();
    EXPECT_EQ(names, QStringList({"Picanha", "Alcatra", "Maminha"}));
    EXPECT_EQ(q->RecNo(), 3);
    // Moving past the end set Eof but left the cursor on row 3, so Prior goes to row 2.
    q->Prior();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 2);
    // MoveBy returns the rows really moved. From row 2 just one is left of the 5 asked for; from
    // row 3 back to the first it is -2.
    EXPECT_EQ(q->MoveBy(5), 1);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->MoveBy(-10), -2);
    EXPECT_TRUE(q->Bof());
    q->Last();
    EXPECT_TRUE(q->Eof());
    q->SetRecNo(2);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Alcatra");

    // With no rows Eof and Bof hold together, and a field can still be read, as null.
    auto empty = query("select id from t_item where false");
    empty->Open();
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->FieldByName("ID")->IsNull());
}

TEST_F(DbLayerTest, LocateAndLookupWithOptions)
{
    auto q = query("select id, nome, valor from t_item order by id");
    q->Open();
    EXPECT_TRUE(q->Locate("ID", 3));
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Maminha");
    // Letter case counts unless loCaseInsensitive is given: the stored name is 'Alcatra'.
    EXPECT_FALSE(q->Locate("NOME", "alcatra"));
    EXPECT_EQ(q->RecNo(), 3) << "a failed locate keeps the row";
    EXPECT_TRUE(q->Locate("NOME", "alcatra", loCaseInsensitive));
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_TRUE(q->Locate("nome", "Pic", loPartialKey));
    EXPECT_EQ(q->RecNo(), 1);
    // Names joined by ';' pair up with the array's values by position, and one row must match them
    // all: 2 with 'Picanha' fails although each value exists.
    EXPECT_TRUE(q->Locate("ID;NOME", VarArrayOf({2, "Alcatra"})));
    EXPECT_FALSE(q->Locate("ID;NOME", VarArrayOf({2, "Picanha"})));
    // Null can be searched for like a value; row 3 is the one without a VALOR.
    EXPECT_TRUE(q->Locate("VALOR", Null()));
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_TRUE(q->Locate("ID", "2")) << "a key typed as text matches a number";
    EXPECT_EQ(q->Lookup("ID", 1, "NOME").toString(), "Picanha");
    // Still where Locate put it: Lookup read row 1 without moving the cursor.
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_TRUE(q->Lookup("ID", 99, "NOME").isNull());
    // An unknown column is an error, unlike a key without a match, which gives false or null.
    EXPECT_THROW(q->Locate("NOPE", 1), EDatabaseError);
}

// Collects the event names in one log and compares it whole, so that a missing, extra or misplaced
// event fails the test.
TEST_F(DbLayerTest, EventsRunInOrderAndHandlersCanBeReassigned)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    QStringList log;
    // Builds a handler that keeps log by reference and the name by value; the names are string
    // literals, so the pointers stay valid.
    auto note = [&log](const char *name) { return [&log, name](TDataSet *) { log << name; }; };
    q.BeforeOpen = note("BeforeOpen");
    q.AfterOpen = note("AfterOpen");
    q.BeforeScroll = note("BeforeScroll");
    q.AfterScroll = note("AfterScroll");
    q.BeforeInsert = note("BeforeInsert");
    q.OnNewRecord = [&log](TDataSet *ds) {
        log << "OnNewRecord";
        // A default for the new row. It can be written because the dataset accepts field values by
        // now, and it is in place before AfterInsert.
        ds->FieldByName("VALOR")->SetAsFloat(1);
    };
    q.AfterInsert = note("AfterInsert");
    q.BeforeEdit = note("BeforeEdit");
    q.AfterEdit = note("AfterEdit");
    q.BeforePost = note("BeforePost");
    q.AfterPost = note("AfterPost");
    q.BeforeCancel = note("BeforeCancel");
    q.AfterCancel = note("AfterCancel");
    q.BeforeDelete = note("BeforeDelete");
    q.AfterDelete = note("AfterDelete");
    q.BeforeClose = note("BeforeClose");
    q.AfterClose = note("AfterClose");
    q.Open();
    q.Next();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("x");
    q.Post();
    q.Append();
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 1);
    // Leaving the new row through Cancel logs no scroll event, whereas the Delete after it does,
    // with AfterDelete before AfterScroll.
    q.Cancel();
    q.Delete();
    // Clearing a handler works on an open dataset: First then logs BeforeScroll alone.
    q.AfterScroll = nullptr;
    q.First();
    q.Close();
    EXPECT_EQ(log.join(" "),
              "BeforeOpen AfterOpen AfterScroll BeforeScroll AfterScroll BeforeEdit AfterEdit "
              "BeforePost AfterPost BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll "
              "BeforeCancel AfterCancel BeforeDelete BeforeScroll AfterDelete AfterScroll "
              "BeforeScroll BeforeClose AfterClose");
}

// An abort must leave things as they were: the dataset closed after BeforeOpen, the cursor on row
// 1 after BeforeScroll.
TEST_F(DbLayerTest, AbortInBeforeOpenOrScrollStopsTheAction)
{
    auto q = query("select id from t_item order by id");
    q->BeforeOpen = [](TDataSet *) { Abort(); };
    EXPECT_THROW(q->Open(), EAbort);
    EXPECT_FALSE(q->Active());
    q->BeforeOpen = nullptr;
    q->Open();
    q->BeforeScroll = [](TDataSet *) { Abort(); };
    EXPECT_THROW(q->Next(), EAbort);
    EXPECT_EQ(q->RecNo(), 1);
}

// The query is given neither cached updates nor an update object here, so a change would have
// nowhere to go and Edit refuses.
TEST_F(DbLayerTest, ReadOnlyQueryRefusesEdits)
{
    auto q = query("select id, nome from t_item");
    q->Open();
    EXPECT_THROW(q->Edit(), EDatabaseError);
    EXPECT_THROW(q->FieldByName("NOME")->SetAsString("x"), EDatabaseError) << "not in edit";
    EXPECT_EQ(q->State(), dsBrowse);
}

TEST_F(DbLayerTest, CalculatedFieldsFollowTheirRow)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    TField *dobro = q.AddCalcField("Dobro", ftFloat);
    int calls = 0;
    q.OnCalcFields = [&](TDataSet *ds) {
        ++calls;
        // Fields cannot be written in browse; this state is what lets the handler fill DOBRO
        // outside an edit.
        EXPECT_EQ(ds->State(), dsCalcFields);
        ds->FieldByName("DOBRO")->SetAsFloat(ds->FieldByName("VALOR")->AsFloat() * 2);
    };
    q.Open();
    // Three columns from the select plus the calculated one, which comes last at index 3.
    EXPECT_EQ(q.FieldCount(), 4);
    EXPECT_EQ(dobro->Index(), 3);
    EXPECT_TRUE(dobro->Calculated());
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 119.8);
    // Row indexes start at 0, so this is the second row, calculated while the cursor stays on the
    // first: 42.5 * 2 = 85.
    EXPECT_DOUBLE_EQ(q.ValueAt(1, dobro).toDouble(), 85);
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(10);
    // Follows the typed 10 before the post.
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 20);
    q.Post();
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 20);
    int before = calls;
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 20);
    EXPECT_EQ(calls, before) << "computed once per row change";
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("Dobro"), dobro) << "fields live across reopens";
}

TEST_F(DbLayerTest, FieldSettingsAndValidation)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    TField *nome = q.FieldByName("NOME");
    nome->SetDisplayLabel("Nome do corte");
    // The handler reads the new value through the field itself. Its throw puts the former value
    // back: 'ab' has 2 characters, below the 3 required.
    nome->OnValidate = [](TField *f) {
        if (f->AsString().size() < 3)
            throw Exception("Nome curto");
    };
    QStringList changes;
    nome->OnChange = [&](TField *f) { changes << f->AsString(); };
    q.Edit();
    EXPECT_THROW(nome->SetAsString("ab"), Exception);
    EXPECT_EQ(nome->AsString(), "Picanha") << "a refused value is not kept";
    nome->SetAsString("Cupim");
    // OnChange heard of 'Cupim' only; the refused 'ab' did not reach it.
    EXPECT_EQ(changes, QStringList({"Cupim"}));
    EXPECT_EQ(nome->OldValue().toString(), "Picanha");
    EXPECT_EQ(nome->NewValue().toString(), "Cupim");
    EXPECT_TRUE(nome->Modified());
    nome->SetReadOnly(true);
    EXPECT_THROW(nome->SetAsString("Outro"), EDatabaseError);
    nome->SetReadOnly(false);
    // The point groups thousands and the comma starts the decimals, so this text is 1234.5.
    q.FieldByName("VALOR")->SetText("1.234,5");
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 1234.5);
    EXPECT_THROW(q.FieldByName("VALOR")->SetAsString("abc"), EConvertError);
    // An empty text clears the number to null, whereas 'abc' cannot be converted and throws.
    q.FieldByName("VALOR")->SetAsString("");
    EXPECT_TRUE(q.FieldByName("VALOR")->IsNull());
    q.FieldByName("ID")->SetRequired(true);
    // A required field may be emptied while editing; the check comes with Post, which refuses and
    // leaves the row in edit.
    q.FieldByName("ID")->Clear();
    EXPECT_THROW(q.Post(), EDatabaseError);
    EXPECT_EQ(q.State(), dsEdit);
    q.Cancel();
    EXPECT_EQ(nome->AsString(), "Picanha");
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME")->DisplayLabel(), "Nome do corte");
}

// Refresh runs the select again and returns to the row it stood on. With a posted but unapplied
// change it refuses, because the rows read again would replace it.
TEST_F(DbLayerTest, RefreshReadsRowsAgainKeepingThePosition)
{
    auto q = query("select id, nome from t_item order by id");
    q->Open();
    q->Next();
    exec("update t_item set nome = 'Contra' where id = 2");
    q->Refresh();
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Contra");

    auto c = cachedItems();
    c.q->Open();
    c.q->Edit();
    c.q->FieldByName("NOME")->SetAsString("typed");
    c.q->Post();
    EXPECT_THROW(c.q->Refresh(), EDatabaseError);
    EXPECT_EQ(c.q->FieldByName("NOME")->AsString(), "typed");
}

TEST_F(DbLayerTest, RefreshRecordReadsOneRowAgainInOneRoundTrip)
{
    // Covers what reading one row again has to carry along: a parameter, an alias with mixed case
    // and a column that belongs to no table.
    auto q = query("select id, nome, valor, 'x' as \"Etiqueta\" from t_item where id >= :MINIMO order by id");
    q->ParamByName("MINIMO")->SetAsInteger(1);
    q->SetCachedUpdates(true);   // editable in the cache only
    q->Open();
    superExec("update public.t_item set nome = 'Alcatra Especial', valor = 99.5 where id = 2;"
              " update public.t_item set nome = 'Outra' where id = 1");
    q->SetRecNo(2);
    database->ResetRoundTrips();
    q->RefreshRecord("ID");
    EXPECT_EQ(database->RoundTrips(), 1);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Alcatra Especial");
    EXPECT_DOUBLE_EQ(q->FieldByName("VALOR")->AsFloat(), 99.5);
    EXPECT_EQ(q->FieldByName("Etiqueta")->AsString(), "x");
    // The value read again becomes the old value as well, so the row counts as unmodified.
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().toString(), "Alcatra Especial");
    EXPECT_FALSE(q->Modified());
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);
    EXPECT_EQ(q->RecNo(), 2);
    q->First();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha") << "other rows stay as read";

    // Edited or gone rows are refused with a message.
    q->Edit();
    EXPECT_THROW(q->RefreshRecord("ID"), EDatabaseError);
    q->FieldByName("VALOR")->SetAsFloat(1);
    q->Post();
    EXPECT_THROW(q->RefreshRecord("ID"), EDatabaseError) << "pending changes would be lost";
    q->CancelUpdates();
    superExec("delete from public.t_item where id = 1");
    // The cursor is on row 1, just deleted from the table. The call throws and the values shown
    // stay.
    EXPECT_THROW(q->RefreshRecord("ID"), EDatabaseError);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");
    // Without a key column nothing tells which row to read.
    EXPECT_THROW(q->RefreshRecord(""), EDatabaseError);
}

// SetValueAsRead stores a value as if the select had returned it: current and old value change
// together, so nothing becomes pending and nothing is sent.
TEST_F(DbLayerTest, ValueAsReadChangesOneCellWithoutPendingChanges)
{
    // The window count puts the same total on each row, so a new total has to be set row by row.
    auto q = query("select id, nome, count(*) over () as total from t_item order by id");
    q->SetCachedUpdates(true);
    q->Open();
    TField *total = q->FieldByName("TOTAL");
    const int linhas = q->RecordCount();
    ASSERT_GE(linhas, 2);
    database->ResetRoundTrips();
    for (int i = 0; i < linhas; ++i)
        q->SetValueAsRead(i, total, 42);
    EXPECT_EQ(database->RoundTrips(), 0);
    EXPECT_EQ(q->ValueAt(linhas - 1, total).toInt(), 42);
    EXPECT_EQ(total->AsInteger(), 42);
    EXPECT_EQ(total->OldValue().toInt(), 42);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);

    // An edited row keeps what the user typed: refused.
    q->Edit();
    EXPECT_THROW(q->SetValueAsRead(0, total, 1), EDatabaseError);
    q->FieldByName("NOME")->SetAsString("typed");
    q->Post();
    EXPECT_THROW(q->SetValueAsRead(q->ActiveRow(), total, 1), EDatabaseError) << "pending changes";
    // linhas is one past the last index.
    EXPECT_THROW(q->SetValueAsRead(linhas, total, 1), EDatabaseError);
    EXPECT_EQ(total->AsInteger(), 42);
}
