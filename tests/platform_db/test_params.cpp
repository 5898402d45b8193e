// Parameters: finding them in SQL text and binding them like the original.
#include "db_fixture.h"

// One statement with what ParseSQL must make of it; a parameter gets its number at its first
// appearance and keeps it when repeated.
struct ParseCase {
    const char *sql;
    const char *names;        // distinct names, comma-separated
    const char *serverText;
};

// Checks which colons start a parameter. Quoted text, quoted identifiers, dollar quotes and
// comments are copied as they are, and a cast's double colon is not a parameter.
TEST(ParamParsing, NamesCastsAssignmentsLiteralsAndComments)
{
    // The first spelling of a name wins: :EMP and :emp give the single name EMP and both become
    // $1. Comments nest, so :F and the text after the inner close are still comment. The escaped
    // quote in E'it\'s :J' does not end the literal. The spaced colon in a[1 : 2] stays, while ::=
    // is sent as :=.
    const ParseCase cases[] = {
        {"select * from t where a = :A and b = :b", "A,b", "select * from t where a = $1 and b = $2"},
        {"where x = :EMP or y = :emp", "EMP", "where x = $1 or y = $1"},
        {"select a::numeric, :P::text", "P", "select a::numeric, $1::text"},
        {"select ':X' as t, \":Y\" from d", "", "select ':X' as t, \":Y\" from d"},
        {"select 1 -- :C\n, :D /* :E /* :F */ */", "D", "select 1 -- :C\n, $1 /* :E /* :F */ */"},
        {"select $$ :G $$, $q$ :H $q$, :I", "I", "select $$ :G $$, $q$ :H $q$, $1"},
        {"select E'it\\'s :J', 'a''b :K', :L", "L", "select E'it\\'s :J', 'a''b :K', $1"},
        {"x := 1; y ::= 2", "", "x := 1; y := 2"},
        {"where c = :1 and d = :SEQUENCIAL_PEDIDO", "1,SEQUENCIAL_PEDIDO", "where c = $1 and d = $2"},
        {"select '10:30', a[1 : 2]", "", "select '10:30', a[1 : 2]"},
        {"/*PRG# 0263*/ select :A_B$1", "A_B$1", "/*PRG# 0263*/ select $1"},
    };
    for (const auto &c : cases) {
        TQuery::Parsed p = TQuery::ParseSQL(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.names.join(","), QString::fromUtf8(c.names)) << c.sql;
        EXPECT_EQ(p.serverText, QString::fromUtf8(c.serverText)) << c.sql;
        // None of these is a block, not even the one that contains assignments.
        EXPECT_FALSE(p.isBlock) << c.sql;
    }
}

TEST(ParamParsing, BlocksAreRecognised)
{
    // BEGIN counts as a block only with a body and its END. Alone, with TRANSACTION or with just a
    // semicolon it is the SQL command that opens a transaction. Leading comments and a trailing
    // one do not hide a block.
    const std::pair<const char *, bool> cases[] = {
        {"BEGIN mirvo.x(:A); END;", true},
        {"begin\n  perform 1;\nend;", true},
        {"DECLARE v int; BEGIN v := :A; END;", true},
        {"/*PRG*/ BEGIN PERFORM 1; END; -- tail", true},
        {"DO $$ BEGIN PERFORM :A; END $$", true},
        {"BEGIN", false},
        {"BEGIN TRANSACTION", false},
        {"begin;", false},
        {"select 1", false},
    };
    for (const auto &[sql, block] : cases)
        EXPECT_EQ(TQuery::ParseSQL(sql).isBlock, block) << sql;
    // The dollar-quoted body of a DO is searched for parameters, unlike a dollar-quoted literal in
    // an ordinary statement. :a repeats :A, so two names remain.
    EXPECT_EQ(TQuery::ParseSQL("DO $b$ BEGIN PERFORM :A, :B, :a; END $b$").names.join(","), "A,B");
}

TEST_F(DbLayerTest, ParameterNamedTwiceTakesOneValue)
{
    auto q = query("select :V as a, :v || '-' || :V as b from t_item where id = :ID");
    // :V, :v and :V are one parameter and :ID the other, so setting v once fills all three places.
    EXPECT_EQ(q->ParamCount(), 2);
    q->ParamByName("v")->SetAsString("x");
    q->ParamByName("ID")->SetAsFloat(2);
    q->Open();
    EXPECT_EQ(q->FieldByName("A")->AsString(), "x");
    EXPECT_EQ(q->FieldByName("b")->AsString(), "x-x");
    EXPECT_THROW(q->ParamByName("NOPE"), EDatabaseError);
}

TEST_F(DbLayerTest, CastsAndAssignmentsReachTheServerUnchanged)
{
    // 12 + 30 gives the 42 expected below; the quoted ':X' must come back as text and must not ask
    // for a value.
    auto q = query("select '12'::numeric + :N::numeric as total, ':X' as lit");
    q->ParamByName("N")->SetAsInteger(30);
    q->Open();
    EXPECT_DOUBLE_EQ(q->FieldByName("TOTAL")->AsFloat(), 42);
    EXPECT_EQ(q->FieldByName("LIT")->AsString(), ":X");
    // v := 5 has to stay an assignment inside the block. If the colon were taken for a parameter,
    // the statement would not run as written.
    auto b = query("DO $$ DECLARE v int; BEGIN v := 5; UPDATE t_item SET valor = v WHERE id = 3; END $$");
    b->ExecSQL();
    EXPECT_EQ(s("select valor from t_item where id = 3"), "5.00");
}

TEST_F(DbLayerTest, BoundTextIsStoredAsTyped)
{
    // Each text holds something that would break a statement built by joining strings, or a
    // careless quoting: a quote, a whole second statement, a backslash, the dollar-quote mark,
    // letters outside ASCII.
    const QString values[] = {"O'Brien", "'; drop table t_item; --", "a\\b", "x $$ y", "Açougue ç"};
    int id = 100;
    for (const QString &v : values) {
        auto q = query("insert into t_item (id, nome) values (:ID, :NOME)");
        q->ParamByName("ID")->SetAsInteger(id);
        q->ParamByName("NOME")->SetAsString(v);
        q->ExecSQL();
        auto r = query("select nome from t_item where id = :ID");
        r->ParamByName("ID")->SetAsInteger(id);
        r->Open();
        EXPECT_EQ(r->FieldByName("NOME")->AsString(), v);
        ++id;
    }
    // The three rows of the fixture plus the five inserted here; it also shows that the table
    // outlived the second text.
    EXPECT_EQ(s("select count(*) from t_item"), "8");
}

// The server's text holds no NUL and the wire would cut a text at it: a NUL is dropped, never
// the rest of the text, whichever way the text travels (a parameter, a block's literal, a field
// of a cached row).
TEST_F(DbLayerTest, ANulCharacterIsDroppedNeverTheRestOfTheText)
{
    // Built from a QChar because a "\0" literal converted to QString would stop at the NUL and
    // come out empty.
    const QString nul(QChar(u'\0'));
    struct Caso {
        QString digitado;
        const char *gravado;   // null: stored as NULL
    };
    const Caso casos[] = {{"antes" + nul + "depois", "antesdepois"}, {nul + "motivo", "motivo"},
                          {"fim" + nul, "fim"}, {nul + nul, nullptr}};
    int id = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        auto q = query("insert into t_item (id, nome) values (:ID, :NOME)");
        q->ParamByName("ID")->SetAsInteger(id);
        q->ParamByName("NOME")->SetAsString(c.digitado);
        q->ExecSQL();
        // The same text goes through a block into OBS, while the insert above took it as an
        // ordinary parameter into NOME; both columns must end up alike.
        auto bloco = query("BEGIN UPDATE t_item SET obs = :OBS WHERE id = :ID; END;");
        bloco->ParamByName("ID")->SetAsInteger(id);
        bloco->ParamByName("OBS")->SetAsString(c.digitado);
        bloco->ExecSQL();
        // The queries turn a null column into the word (null), so a text stored as NULL can be
        // told from one stored empty.
        const std::string esperado = c.gravado ? c.gravado : "(null)";
        EXPECT_EQ(s(("select coalesce(nome, '(null)') from t_item where id = " + std::to_string(id)).c_str()), esperado);
        EXPECT_EQ(s(("select coalesce(obs, '(null)') from t_item where id = " + std::to_string(id)).c_str()), esperado);
        ++id;
    }
    // A field of a cached row holds what will be stored.
    Cached c = cachedItems();
    c.q->Open();
    c.q->Edit();
    c.q->FieldByName("NOME")->SetAsString("antes" + nul + "depois");
    EXPECT_EQ(c.q->FieldByName("NOME")->AsString(), "antesdepois");
    c.q->Post();
    c.q->ApplyUpdates();
    c.q->CommitUpdates();
    // Two rows: number 200 from the first case of the loop, and the cached row just applied.
    EXPECT_EQ(s("select count(*) from t_item where nome = 'antesdepois'"), "2");
}

TEST_F(DbLayerTest, EmptyTextBindsAsNullAndNullFieldsReadEmpty)
{
    auto q = query("update t_item set nome = :NOME, obs = :OBS where id = 1");
    q->ParamByName("NOME")->SetAsString("");
    q->ParamByName("OBS")->Clear();
    q->ExecSQL();
    // A text parameter and a cleared one both arrive as NULL.
    EXPECT_EQ(s("select nome is null and obs is null from t_item where id = 1"), "t");
    auto r = query("select nome, valor, data, ativo from t_item where id = 3");
    r->Open();
    // A null reads as zero or as an invalid date through the typed getters without throwing, so
    // only IsNull tells it from a real 0.
    for (TField *f : {r->FieldByName("VALOR"), r->FieldByName("DATA"), r->FieldByName("ATIVO")}) {
        EXPECT_TRUE(f->IsNull()) << f->FieldName().toStdString();
        EXPECT_EQ(f->AsString(), "");
        EXPECT_EQ(f->AsFloat(), 0);
        EXPECT_EQ(f->AsInteger(), 0);
        EXPECT_FALSE(f->AsDateTime().isValid());
    }
    // The same row has a name, so IsNull is not simply true for whatever is read from it.
    EXPECT_FALSE(r->FieldByName("NOME")->IsNull());
}

TEST_F(DbLayerTest, NumbersAndDatesBindIndependentOfTheLocale)
{
    // The module's formats are set to a decimal comma and day first, so a value bound through them
    // would reach the server as 1234,56 or 31/12/2024.
    SetDecimalSeparator(',');
    SetShortDateFormat("dd/mm/yyyy");
    auto q = query("update t_item set valor = :V, data = :D where id = 1");
    q->ParamByName("V")->SetAsFloat(1234.56);
    q->ParamByName("D")->SetAsDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    q->ExecSQL();
    EXPECT_EQ(s("select valor || ' ' || data from t_item where id = 1"), "1234.56 2024-12-31 23:59:58");
    auto sum = query("select :A::numeric as a, :B::numeric as b, :C::numeric as c");
    // The double sum is 0.30000000000000004, yet it must read back as 0,3. The other two values
    // are very large and very small, where number formatting tends to switch to an exponent.
    sum->ParamByName("A")->SetAsFloat(0.1 + 0.2);
    sum->ParamByName("B")->SetAsFloat(-1e20);
    sum->ParamByName("C")->SetAsFloat(1.5e-7);
    sum->Open();
    EXPECT_EQ(sum->FieldByName("A")->AsString(), "0,3");
    EXPECT_DOUBLE_EQ(sum->FieldByName("B")->AsFloat(), -1e20);
    EXPECT_DOUBLE_EQ(sum->FieldByName("C")->AsFloat(), 1.5e-7);

    // A typed text against a numeric column (untyped binding), and numbers typed as text in the
    // module's format into a float parameter.
    auto t = query("select nome from t_item where id = :ID");
    t->ParamByName("ID")->SetAsString("2");
    t->Open();
    EXPECT_EQ(t->FieldByName("NOME")->AsString(), "Alcatra");
    auto f = query("update t_item set valor = :V where id = 2");
    // The type is set both before and after the text, so the parameter is a float when it runs;
    // "7,25" is then read with the decimal comma set above and stored as 7.25.
    f->ParamByName("V")->SetDataType(ftFloat);
    f->ParamByName("V")->SetAsString("7,25");
    f->ParamByName("V")->SetDataType(ftFloat);
    f->ExecSQL();
    EXPECT_EQ(s("select valor from t_item where id = 2"), "7.25");
}

TEST_F(DbLayerTest, FieldTypesAndNamesFromTheResult)
{
    SetDecimalSeparator(',');
    auto q = query("select id, nome, valor, data, ativo, foto, obs, 1::int as i, 2::bigint as g,"
                   " current_date as hoje from t_item where id = 1");
    q->Open();
    // Names come back in upper case though the query writes them in lower case. Numeric columns
    // map to ftFloat, int to ftInteger and bigint to ftLargeint; a date and a timestamp share
    // ftDateTime.
    const std::pair<const char *, TFieldType> expected[] = {
        {"ID", ftFloat}, {"NOME", ftString}, {"VALOR", ftFloat}, {"DATA", ftDateTime},
        {"ATIVO", ftBoolean}, {"FOTO", ftBlob}, {"OBS", ftString}, {"I", ftInteger},
        {"G", ftLargeint}, {"HOJE", ftDateTime},
    };
    // An ASSERT, because the loop below indexes both the fields and the expected list up to ten.
    ASSERT_EQ(q->FieldCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(q->Fields(i)->FieldName(), expected[i].first);
        EXPECT_EQ(q->Fields(i)->DataType(), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(q->FieldByName("nome")->Size(), 40);
    EXPECT_EQ(q->FieldByName("Valor")->AsString(), "59,9");
    EXPECT_EQ(q->FieldByName("DATA")->AsDateTime(), QDateTime(QDate(2024, 3, 7), QTime(10, 30)));
    EXPECT_EQ(q->FieldByName("DATA")->AsString(), "07/03/2024 10:30:00");
    EXPECT_TRUE(q->FieldByName("ATIVO")->AsBoolean());
    // The format changes DisplayText only in its digits: 59,9 is shown as 59,90. The point in the
    // pattern marks the decimal place and is shown as the module's comma.
    q->FieldByName("VALOR")->SetDisplayFormat(",0.00");
    EXPECT_EQ(q->FieldByName("VALOR")->DisplayText(), "59,90");
    EXPECT_THROW(q->FieldByName("NOPE"), EDatabaseError);
    // FindField answers a missing name with null, where FieldByName throws.
    EXPECT_EQ(q->FindField("NOPE"), nullptr);
}

TEST_F(DbLayerTest, BlobsRoundTrip)
{
    // The length is given because the first byte is zero and would end a C string at once. The
    // other bytes include a quote, a backslash and 0xff, which is not valid UTF-8.
    QByteArray bytes("\x00\x01\xff'\\x", 6);
    auto q = query("update t_item set foto = :F where id = 1");
    q->ParamByName("F")->SetAsBlob(bytes);
    q->ExecSQL();
    auto r = query("select foto from t_item where id = 1");
    r->Open();
    EXPECT_EQ(r->FieldByName("FOTO")->AsBlob(), bytes);
}

TEST_F(DbLayerTest, ParameterValuesSurviveASqlRewrite)
{
    auto q = query("select nome from t_item where id = :ID /*FILTRO*/");
    // Bound before the rewrite: the value of ID must survive when the changed text brings in a
    // second parameter.
    q->ParamByName("ID")->SetAsFloat(2);
    // The loop takes references, so it edits the query's own lines with no call that announces the
    // change; the next ParamByName must still find NOME.
    for (QString &line : q->SQL())
        line.replace("/*FILTRO*/", "and nome like :NOME");
    q->ParamByName("NOME")->SetAsString("Al%");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Alcatra");
}
