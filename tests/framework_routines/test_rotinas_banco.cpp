// Database routines on the real server: company, user and session reads, lookups, key lists and
// the record-changed check.
#include "routines_fixture.h"

#include <QThread>
#include <cmath>

#include <QBuffer>
#include <QImage>

namespace {

// Runs the database routines against a real server and compares their results with what plain SQL
// sees. The routines and the exec and scalar helpers work in the same session, so a company, clock
// offset or key list set by one is visible to the other. superExec and superScalar prepare tables
// and read behind the session's views, while db->connect opens further sessions to show that their
// rows stay apart. Where cost matters, the round-trip counter is reset just before the call and
// read just after it.
std::string str(const QString &s) { return s.toStdString(); }

// Checks the reads that take their answer from the session: company name, user, current company
// and server clock.
TEST_F(RoutinesTest, CompanyNameUserAndServerClock)
{
    // Written in mixed case, while the expected name below is in capitals.
    exec("update mirvo_fis.empresa set razao_social = 'Carnes do Cerrado s/a' where codigo_empresa = 3");
    struct Case {
        double code;
        QString name;
        bool queries;
    };
    // Codes 0 and -1 mean all companies and are answered without asking the server. Code 99 does
    // ask and gives an empty name, not an error.
    const QList<Case> cases{
        {0, "<Todas>", false},
        {-1, "<Todas>", false},
        {1, "FRIGORIFICO BOM CORTE LTDA", true},
        {3, "CARNES DO CERRADO S/A", true},
        {99, "", true},
    };
    for (const Case &c : cases) {
        // Reset for each case, so that the count belongs to this one lookup.
        database->ResetRoundTrips();
        EXPECT_EQ(NomeEmpresa(c.code), c.name) << c.code;
        EXPECT_EQ(database->RoundTrips() > 0, c.queries) << c.code;
    }

    EXPECT_EQ(UsuarioBanco(), QStringLiteral("ADMIN"));
    // The user's code is the oid of the database role.
    EXPECT_EQ(CodigoUsuarioBanco(),
              std::stoi(scalar("select oid from pg_roles where rolname = 'ADMIN'")));

    // Until a company is set the result is null, which callers must tell apart from a number;
    // afterwards it is an Int.
    EXPECT_TRUE(VarIsNull(EmpresaAtual()));
    exec("select mirvo.pkg_mirvo__set_empresa(3)");
    const QVariant company = EmpresaAtual();
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 3);

    // Moving the server clock by 3 hours, or 10800 seconds, shows that the time comes from the
    // server and not from this machine. Two seconds are allowed for the calls themselves.
    exec("set mirvo.clock_offset = '3 hours'");
    const QDateTime expected = QDateTime::currentDateTime().addSecs(3 * 3600);
    EXPECT_LE(std::abs(DataHoraServidor().secsTo(expected)), 2);
}

// Each way of having no picture gives a null image: no current company, a null column, bytes that
// are no image, and a read that fails.
TEST_F(RoutinesTest, CompanyLogoOrNothing)
{
    // No current company: no row, no picture.
    EXPECT_TRUE(LogotipoEmpresa().isNull());

    // Width and height differ, so swapped dimensions would show; PNG is lossless, so the pixel can
    // be compared exactly.
    QImage logo(12, 7, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // The bytes travel as hex text, which decode turns back into bytea.
    exec("update mirvo_fis.empresa set logotipo = decode('" + png.toHex().toStdString() +
         "', 'hex') where codigo_empresa = 2");
    exec("select mirvo.pkg_mirvo__set_empresa(2)");
    const QImage read = LogotipoEmpresa();
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(12, 7));
    EXPECT_EQ(QColor(read.pixel(3, 3)), QColor(Qt::red));

    exec("select mirvo.pkg_mirvo__set_empresa(1)");   // company 1 has a null logo
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    exec("update mirvo_fis.empresa set logotipo = 'not a picture'::bytea where codigo_empresa = 1");
    EXPECT_TRUE(LogotipoEmpresa().isNull());

    // A failing read is swallowed, and a transaction around it stays usable.
    superExec("revoke select on mirvo_fis.empresa from mirvo_user");
    // PostgreSQL refuses further statements in a transaction after an error, so the failed read
    // must be contained for the UsuarioBanco call below to work.
    database->StartTransaction();
    QImage none;
    EXPECT_NO_THROW(none = LogotipoEmpresa());
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("ADMIN"));
    database->Rollback();
}

TEST_F(RoutinesTest, SessionParametersAreImportedInOrderAndRemoved)
{
    // The rows are inserted out of order: LANGUAGE comes first but has n_value 4, so it must come
    // out last. The password holds both "=" and "*BDE*" to show that the prefix is taken from the
    // name and the value is left alone. OUTRA has no prefix and must stay.
    exec("insert into mirvo.mirvo_session (name, n_value, c_value) values"
         " ('*BDE*LANGUAGE', 4, '3'),"
         " ('*BDE*SERVER NAME', 1, 'host=127.0.0.1 dbname=erp'),"
         " ('*BDE*USER NAME', 2, 'VENDEDOR'),"
         " ('*BDE*PASSWORD', 3, 'a=b*BDE*c'),"
         " ('OUTRA', 5, 'fica')");
    // Another session's rows are its own.
    PGconn *other = db->connect("VENDEDOR");
    erptest::exec(other, "insert into mirvo.mirvo_session (name, n_value, c_value)"
                         " values ('*BDE*LANGUAGE', 1, '2')");

    // Entries follow n_value, lose the *BDE* prefix and end in CR LF, the last one included.
    EXPECT_EQ(ImportaParametrosSessao(),
              QStringLiteral("SERVER NAME=host=127.0.0.1 dbname=erp\r\nUSER NAME=VENDEDOR\r\n"
                             "PASSWORD=a=b*BDE*c\r\nLANGUAGE=3\r\n"));
    // The import removes the rows it has read, so the second call below returns an empty text.
    EXPECT_EQ(scalar("select string_agg(name, ',') from mirvo.mirvo_session"), "OUTRA");
    EXPECT_EQ(erptest::scalar(other, "select count(*) from mirvo.mirvo_session"), "1");
    EXPECT_EQ(ImportaParametrosSessao(), QString());
}

// Looks up one column by a key whose type need not match the key column's type.
TEST_F(RoutinesTest, LookupOfOneValue)
{
    // Code 11 occurs twice, which lets the condition case pick one of the two rows: only ALCATRA B
    // costs more than 2.9.
    superExec("create table public.t_prod (codigo numeric(10), nome varchar(30), preco numeric(12,2),"
              " codigo_txt varchar(10)); grant all on public.t_prod to public;"
              " insert into public.t_prod values (10, 'PICANHA', 59.9, '10'),"
              " (11, 'ALCATRA', 2.5, '11'), (11, 'ALCATRA B', 3, '11b')");
    struct Case {
        const char *what;
        QString table, column, keyColumn;
        QVariant key;
        QString condition;
        QVariant expected;
    };
    // The key 10.0 has to match the text '10', so a whole number must not be sent with decimals. A
    // missing row, a null key and a condition that fits no row all give null.
    const QList<Case> cases{
        {"integer key", "PUBLIC.T_PROD", "NOME", "CODIGO", 10, "", "PICANHA"},
        {"text key on a number column", "t_prod", "nome", "codigo", "10", "", "PICANHA"},
        {"number key on a text column", "t_prod", "nome", "codigo_txt", 10.0, "", "PICANHA"},
        {"fraction key, comma as decimal separator", "t_prod", "nome", "preco", 2.5, "", "ALCATRA"},
        {"no row", "t_prod", "nome", "codigo", 12, "", QVariant()},
        {"null key", "t_prod", "nome", "codigo", QVariant(), "", QVariant()},
        {"condition", "t_prod", "nome", "codigo", 11, "preco > 2.9", "ALCATRA B"},
        {"condition excluding every row", "t_prod", "nome", "codigo", 11, "preco > 9", QVariant()},
    };
    for (const Case &c : cases) {
        const QVariant v = BuscaValorCampo(c.table, c.column, c.keyColumn, c.key, c.condition);
        // Null is compared first, since as text a null could pass for an empty value. Values are
        // then compared as text because their types may differ.
        EXPECT_EQ(VarIsNull(v), VarIsNull(c.expected)) << c.what;
        if (!VarIsNull(c.expected)) {
            EXPECT_EQ(VarToStr(v), VarToStr(c.expected)) << c.what;
        }
    }
    // Several rows: the first one's value.
    EXPECT_TRUE(BuscaValorCampo("t_prod", "nome", "codigo", 11).toString().startsWith("ALCATRA"));
}

// Table, column and key names become part of the statement text and cannot be bound as parameters,
// so anything other than a plain name, with at most a schema in front, is refused.
TEST_F(RoutinesTest, NamesPastedIntoSqlMustBePlainIdentifiers)
{
    // The table some of the names below try to drop; the count after the loop would fail if it
    // were gone.
    superExec("create table public.t_alvo (id integer); grant all on public.t_alvo to public");
    struct Case {
        const char *what;
        std::function<void()> call;
    };
    const QList<Case> cases{
        {"table with a statement", [] { BuscaValorCampo("mirvo_fis.empresa; drop table t_alvo", "razao_social", "codigo_empresa", 1); }},
        {"column with a sub-select", [] { BuscaValorCampo("mirvo_fis.empresa", "(select 1)", "codigo_empresa", 1); }},
        {"key column with an operator", [] { BuscaValorCampo("mirvo_fis.empresa", "razao_social", "1=1 or codigo_empresa", 1); }},
        {"quoted name", [] { BuscaValorCampo("\"t_alvo\"", "id", "id", 1); }},
        {"three parts", [] { BuscaValorCampo("db.public.t_alvo", "id", "id", 1); }},
        {"empty column", [] { BuscaValorCampo("t_alvo", "", "id", 1); }},
        {"column list with an expression", [] { BuscaRegistro("mirvo_fis.empresa", "razao_social, cgc || 'x'", "codigo_empresa", 1); }},
        {"column list with a comment", [] { BuscaRegistro("mirvo_fis.empresa", "razao_social --", "codigo_empresa", 1); }},
        {"configuration column with FROM", [] { ValorConfiguracao("1 from t_alvo; drop table t_alvo; select 1"); }},
    };
    for (const Case &c : cases) {
        database->ResetRoundTrips();
        try {
            c.call();
            // Reached when the call returns without an exception, which means the name was
            // accepted.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EIdentificadorInvalido &e) {
            EXPECT_TRUE(e.Message.startsWith("Nome de ")) << c.what << ": " << str(e.Message);
        }
        // No round trip means the name was refused before anything was sent to the server.
        EXPECT_EQ(database->RoundTrips(), 0) << c.what;
    }
    EXPECT_EQ(scalar("select count(*) from t_alvo"), "0");
    // Blanks around a name and the $ of Oracle names are fine.
    EXPECT_EQ(BuscaValorCampo(" mirvo_fis.empresa ", " razao_social ", " codigo_empresa ", 3).toString(),
              "CARNES DO CERRADO S/A");
}

// Reads the listed columns of one row into a parameter list, in the order of the column list.
TEST_F(RoutinesTest, RecordAsParameterList)
{
    exec("update mirvo_fis.empresa set cgc = null where codigo_empresa = 2");
    // The key 2.0 must still find company 2 when the module writes decimals with a comma.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    auto params = BuscaRegistro("MIRVO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL,CGC",
                                "CODIGO_EMPRESA", 2.0);
    ASSERT_TRUE(params);
    ASSERT_EQ(params->Count(), 3);
    const QStringList names{"CODIGO_EMPRESA", "RAZAO_SOCIAL", "CGC"};
    // DataType follows the column, yet the value itself is held as a string, which is why the loop
    // expects varString even for the integer column.
    const QList<TFieldType> types{ftInteger, ftString, ftString};
    // The null cgc comes back as an empty string.
    const QStringList values{"2", "FRIGORIFICO BOM CORTE LTDA - FILIAL NORTE", ""};
    for (int i = 0; i < 3; ++i) {
        TParam *p = params->Items(i);
        EXPECT_EQ(p->Name(), names[i]);
        EXPECT_EQ(p->DataType(), types[i]) << str(names[i]);
        EXPECT_EQ(p->ParamType(), ptInputOutput);
        EXPECT_EQ(VarType(p->Value()), varString) << str(names[i]);
        EXPECT_EQ(p->AsString(), values[i]);
    }
    // The lookup by name ignores case: the parameter is called CODIGO_EMPRESA.
    EXPECT_EQ(params->ParamByName("codigo_empresa")->AsInteger(), 2);
    // When no row fits, whether by key or by the extra condition, the result is an empty pointer,
    // so callers must test it before use.
    EXPECT_FALSE(BuscaRegistro("MIRVO_FIS.EMPRESA", "CGC", "CODIGO_EMPRESA", 42));
    EXPECT_FALSE(BuscaRegistro("MIRVO_FIS.EMPRESA", "CGC", "CODIGO_EMPRESA", 1, "cgc is null"));
}

TEST_F(RoutinesTest, ConfigurationValueAndSequences)
{
    // The argument is a column name of the configuration table, accepted in either case. An
    // unknown column raises an error, while an empty table gives null.
    EXPECT_EQ(ValorConfiguracao("calculo_faturamento").toString(), "METODO_C");
    EXPECT_EQ(VarToInt(ValorConfiguracao("VERSAO_ESTOQUE_COMERCIAL")), 1);
    EXPECT_NE(errorOf([] { ValorConfiguracao("coluna_que_nao_existe"); }), QString());
    superExec("delete from mirvo.config_mirvo");
    EXPECT_TRUE(VarIsNull(ValorConfiguracao("calculo_faturamento")));

    superExec("create sequence public.sq_teste; grant usage on public.sq_teste to public");
    EXPECT_EQ(ProximoSequencial("public.sq_teste"), 1.0);
    // Blanks, capitals and a missing schema still lead to the same sequence, so the count goes on
    // from 1 to 2.
    EXPECT_EQ(ProximoSequencial("  SQ_TESTE "), 2.0);

    // The message shows the name with its outer blanks removed, so an empty name leaves two spaces
    // in a row. The third entry is treated as one long name and not run.
    const QList<QPair<QString, QString>> missing{
        {"mirvo.sq_nao_existe", "Sequence mirvo.sq_nao_existe não existe!"},
        {"  sq_nada  ", "Sequence sq_nada não existe!"},
        {"sq_teste'); drop sequence sq_teste; --", "Sequence sq_teste'); drop sequence sq_teste; -- não existe!"},
        {"", "Sequence  não existe!"},
    };
    for (const auto &[name, message] : missing)
        EXPECT_EQ(errorOf([&] { ProximoSequencial(name); }), message) << str(name);
    // Getting 3 shows that the failed calls used up no number and that the sequence still exists.
    EXPECT_EQ(ProximoSequencial("sq_teste"), 3.0);

    // Inside a transaction the failure leaves the transaction usable.
    database->StartTransaction();
    // The error must not abort the surrounding transaction, or the next call could not return 4.
    EXPECT_NE(errorOf([] { ProximoSequencial("sq_nenhuma"); }), QString());
    EXPECT_EQ(ProximoSequencial("sq_teste"), 4.0);
    database->Commit();
}

TEST_F(RoutinesTest, EntityActiveFlag)
{
    exec("insert into mirvo_ven.entidade (id_entidade, descricao, ativa) values"
         " (1, 'ATIVA', 'S'), (2, 'INATIVA', 'N'), (3, 'NUMERO 1', '1'), (4, 'NUMERO 0', '0'),"
         " (5, 'SEM FLAG', null)");
    // 'S' and '1' count as active. 'N', '0', a null flag and the unknown id 6 all give 0.
    const QList<QPair<double, int>> cases{{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}};
    for (const auto &[id, expected] : cases)
        EXPECT_EQ(EntidadeAtiva(id), expected) << id;
}

TEST_F(RoutinesTest, KeyListRowsGoToTheColumnOfTheirKind)
{
    // Numbers and dates must not travel as text in the module's formats.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    LimpaClausulaIn(2);
    GravaClausulaIn(2, 7);
    GravaClausulaIn(2, 1234567.25);
    // 0.5 has an exact binary form, so the stored number is exactly 0.5 even from a float.
    GravaClausulaIn(2, QVariant(float(0.5f)));
    // Larger than a 32-bit integer can hold (2147483647), so it must not be narrowed on the way.
    GravaClausulaIn(2, QVariant(qint64(9000000000LL)));
    GravaClausulaIn(2, QVariant(short(-3)));
    GravaClausulaIn(2, QDate(2024, 3, 7));
    GravaClausulaIn(2, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    GravaClausulaIn(2, QStringLiteral("O'Brien"));
    // Belongs to another key, to show later that clearing key 2 leaves it in place.
    GravaClausulaIn(3, 99);

    // Insertion order (ctid) is only visible on the table behind the session's view.
    const std::string sid = scalar("select mirvo_sys.session_id()");
    // Writes each row as number|date|text, with "-" for null, so a value in the wrong column shows
    // up. A plain date is stored as midnight.
    EXPECT_EQ(superScalar("select string_agg(coalesce(numero::text, '-') || '|' || coalesce(data::text, '-')"
                          " || '|' || coalesce(caracter, '-'), ';' order by ctid)"
                          " from mirvo.clausula_in_data where sid = '" + sid + "' and chave = 2"),
              "7|-|-;1234567.25|-|-;0.5|-|-;9000000000|-|-;-3|-|-;"
              "-|2024-03-07 00:00:00|-;-|2024-12-31 23:59:58|-;-|-|O'Brien");

    // A boolean, a null, a byte array and a list fit none of the three columns and are refused.
    for (const QVariant &bad : {QVariant(true), QVariant(), QVariant(QByteArray("x")),
                                QVariant(QVariantList{1, 2})}) {
        EXPECT_EQ(errorOf([&] { GravaClausulaIn(2, bad); }), "Tipo de dado inválido!")
            << bad.typeName();
    }
    // Five numbers, two dates and one text make 8; the refused values added nothing.
    EXPECT_EQ(scalar("select count(*) from mirvo.clausula_in where chave = 2"), "8");

    // Clearing a key leaves the other keys, and another session never sees these rows.
    LimpaClausulaIn(2);
    // One row is left and its key is 3.
    EXPECT_EQ(scalar("select count(*) || '/' || min(chave) from mirvo.clausula_in"), "1/3");
    PGconn *other = db->connect("VENDEDOR");
    EXPECT_EQ(erptest::scalar(other, "select count(*) from mirvo.clausula_in"), "0");
}

TEST_F(RoutinesTest, KeyListOfAnyLengthIsOneStatement)
{
    QList<double> pedidos;
    for (int i = 1; i <= 1000; ++i)
        pedidos.append(i * 10.0);
    // Twelve digits, so a number cut to 32 bits or rounded as text would change the sum.
    pedidos.append(123456789012.0);
    LimpaClausulaIn(2);
    database->ResetRoundTrips();
    GravaClausulaIn(2, pedidos);
    EXPECT_EQ(database->RoundTrips(), 1);
    // 10 + 20 + ... + 10000 is 5005000; with 123456789012 added the sum is 123461794012, over 1001
    // rows.
    EXPECT_EQ(scalar("select count(*) || '/' || sum(numero) || '/' || max(numero)"
                     " from mirvo.clausula_in where chave = 2"),
              "1001/123461794012/123456789012");

    // An empty list writes nothing and costs nothing; an unreadable number writes nothing.
    database->ResetRoundTrips();
    GravaClausulaIn(3, QList<double>{});
    EXPECT_EQ(database->RoundTrips(), 0);
    // The bad number follows a good one, so the zero count below shows that the list is refused as
    // a whole and 1.0 is not written either.
    for (double bad : {std::nan(""), HUGE_VAL})
        EXPECT_EQ(errorOf([&] { GravaClausulaIn(3, QList<double>{1.0, bad}); }), "Tipo de dado inválido!");
    EXPECT_EQ(scalar("select count(*) from mirvo.clausula_in where chave = 3"), "0");
}

// Rows of a closed session must go when ImportaParametrosSessao runs, while those of open sessions
// stay.
TEST_F(RoutinesTest, ScratchRowsOfEndedSessionsArePurgedAtLogonAndTheKeyIndexIsUsed)
{
    PGconn *ended = db->connect("VENDEDOR");
    erptest::exec(ended, "insert into mirvo.clausula_in (chave, numero) values (2, 1), (2, 2)");
    erptest::exec(ended, "insert into mirvo.mirvo_session (name, n_value, c_value) values ('X', 1, 'y')");
    // Read before the connection closes. The part before the colon is the backend's process id,
    // which the wait below looks for in pg_stat_activity.
    const std::string endedSid = erptest::scalar(ended, "select mirvo_sys.session_id()");
    db->close(ended);
    PGconn *alive = db->connect("VENDEDOR");
    erptest::exec(alive, "insert into mirvo.clausula_in (chave, numero) values (2, 3)");
    GravaClausulaIn(2, 4);

    // The server forgets an ended backend a moment after the logon closes.
    for (int i = 0; i < 100 && superScalar("select count(*) from pg_stat_activity where pid = "
                                           + endedSid.substr(0, endedSid.find(':'))) != "0"; ++i)
        QThread::msleep(20);
    // Run after the wait, because a backend still listed would count as alive; the wait gives it
    // up to 100 times 20 ms, or 2 seconds.
    ImportaParametrosSessao();
    EXPECT_EQ(superScalar("select count(*) from mirvo.clausula_in_data where sid = '" + endedSid + "'"), "0");
    EXPECT_EQ(superScalar("select count(*) from mirvo.mirvo_session_data where sid = '" + endedSid + "'"), "0");
    // The open session keeps its row 3 and this session its row 4, each seeing just its own.
    EXPECT_EQ(erptest::scalar(alive, "select string_agg(numero::text, ',') from mirvo.clausula_in"), "3");
    EXPECT_EQ(scalar("select string_agg(numero::text, ',') from mirvo.clausula_in"), "4");

    // The session filter can drive the (sid, chave) index: a plant's scratch table holds many
    // sessions' rows, and a scan of all of them for each use would not do.
    exec("set enable_seqscan = off");
    std::string plano;
    // EXPLAIN returns one row per line of the plan; they are joined so that the text can be
    // searched as a whole.
    PGresult *r = PQexec(conn, "explain select numero from mirvo.clausula_in where chave = 2");
    for (int i = 0; i < PQntuples(r); ++i)
        plano += std::string(PQgetvalue(r, i, 0)) + ' ';
    PQclear(r);
    EXPECT_NE(plano.find("Index Cond"), std::string::npos) << plano;
    EXPECT_NE(plano.find("sid"), std::string::npos) << plano;
}

TEST_F(RoutinesTest, SqlTextReplacedLineByLineAndQueryClosed)
{
    auto q = query("select codigo_empresa from mirvo_fis.empresa\n/*EMP*/ where codigo_empresa = 1");
    q->Open();
    // The new text contains the old one, so this also shows that the replacement is not searched
    // again. Changing the text closes the query, which must be opened again before reading.
    SubstituiTextoSQL(q.get(), "/*EMP*/", "/*EMP*/ /*EMP*/");
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->SQL(), QStringList({"select codigo_empresa from mirvo_fis.empresa",
                                     "/*EMP*/ /*EMP*/ where codigo_empresa = 1"}));
    // A text spanning two lines is not found.
    SubstituiTextoSQL(q.get(), "empresa\n/*EMP*/", "x");
    EXPECT_EQ(q->SQL()[0], "select codigo_empresa from mirvo_fis.empresa");
    // Opening again reads company 3, so the changed text is what runs.
    SubstituiTextoSQL(q.get(), "codigo_empresa = 1", "codigo_empresa = 3");
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 3);
}

// Follows one record through closed, browse, edit and insert states. What counts is a value that
// differs from the original, not the state alone.
TEST_F(RoutinesTest, RecordChangedByState)
{
    superExec("create table public.t_reg (id integer primary key, nome varchar(20), foto bytea);"
              " grant all on public.t_reg to public; insert into public.t_reg values (1, 'A', null)");
    auto q = query("select id, nome, foto from t_reg");
    auto upd = std::make_unique<TUpdateSQL>();
    upd->SetModifySQL({"update t_reg set nome = :NOME, foto = :FOTO where id = :OLD_ID"});
    upd->SetInsertSQL({"insert into t_reg (id, nome) values (:ID, :NOME)"});
    // Cached updates keep the edits in the dataset, and every edit here is cancelled, so the table
    // row stays as inserted.
    q->SetCachedUpdates(true);
    q->SetUpdateObject(upd.get());

    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(q.get()));   // closed
    q->Open();
    EXPECT_FALSE(RegistroAlterado(q.get()));   // browse
    q->Edit();
    EXPECT_FALSE(RegistroAlterado(q.get()));
    // Writing the value already there is no change, although the field was assigned.
    q->FieldByName("NOME")->SetAsString("A");   // same text
    EXPECT_FALSE(RegistroAlterado(q.get()));
    q->FieldByName("NOME")->SetAsString("B");
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->Cancel();
    q->Edit();
    // The blob was null, so a change in a binary column is noticed as well.
    q->FieldByName("FOTO")->SetAsBlob("bytes");
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->Cancel();
    q->Insert();
    // A new record with nothing filled in does not count as changed; the ID set next makes it so.
    EXPECT_FALSE(RegistroAlterado(q.get()));
    q->FieldByName("ID")->SetAsInteger(2);
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->Cancel();

    // An open query without rows has no record to compare and gives false.
    auto empty = query("select id, nome from t_reg where id < 0");
    empty->Open();
    EXPECT_FALSE(RegistroAlterado(empty.get()));
}

}  // namespace
