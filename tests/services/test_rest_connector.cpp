// The REST integration connector against a fake service and the real database.
#include "services_fixture.h"

#include <core/exceptions.h>

#include <QElapsedTimer>

using erptest::FakeAnswer;
using ojson = nlohmann::ordered_json;
using servicestest::ServicesTest;

namespace {

// Gathers the three results of one RequestJson call: the return value and the two arguments it
// fills by reference. status is also an input, because request() seeds it before the call.
struct Call {
    QString result;
    int status = 0;
    QString retorno;
};

// Calls RequestJson with a fixed first argument "1" and the key "77", which the log assertions
// later find in the chave column. letra is passed twice, as the operation letter and again after
// retorno. The defaults give a bearer-token call that takes no part in the expired-authorisation
// handling.
Call request(TTervalioCheckoutConn &c, const QString &letra, const QString &servico,
             const QString &recurso, const ojson &body = ojson::object(),
             const QString &parametro = QString(), TAutenticacao auth = OAUTH2,
             bool verifica = false, bool vigente = true, int statusIn = 0)
{
    Call r;
    // Must be set before the call: when no HTTP answer arrives, the connector leaves this value as
    // it was and picks the log outcome from it.
    r.status = statusIn;
    r.result = c.RequestJson(QStringLiteral("1"), letra, servico, recurso, QStringLiteral("77"),
                             body, parametro, r.status, r.retorno, letra, auth, verifica, vigente);
    return r;
}

}  // namespace

using RestConnector = ServicesTest;

TEST_F(RestConnector, EveryMethodSendsItsBodyToTheJoinedAddress)
{
    // The wildcard lets one script answer all five verbs, so the verb has to be proved from the
    // recorded request below.
    fake.on("*", "/svc/op/42", FakeAnswer::json(200, R"({"ok":1})"));
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"I", "POST", "INCLUSÃO"}, {"U", "PUT", "ALTERAÇÃO"}, {"G", "GET", "CONSULTA"},
        {"D", "DELETE", "EXCLUSÃO"}, {"X", "PATCH", "PATCH"}};
    // Stored as 'Operacao' but called as "OPERACAO", so the log and last-message checks also rely
    // on the name being matched without regard to case. The fixed id 9 lets the final query read
    // this row back.
    exec("INSERT INTO mirvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
         " nome_recurso, stored_procedure) VALUES (9, 1, 'Operacao', 'svc/op')");
    for (const auto &[letter, method, word] : cases) {
        SCOPED_TRACE(method);
        // Without this the request count would grow with each pass, and the check for exactly one
        // request would fail from the second letter on.
        fake.clearRequests();
        TTervalioCheckoutConn c;
        // The path has no leading slash here and the parameter comes separately; base, "svc/op"
        // and "42" must still join with single slashes into /svc/op/42.
        const Call r = request(c, QString::fromLatin1(letter), QStringLiteral("svc/op"),
                               QStringLiteral("OPERACAO"), ojson::object(), QStringLiteral("42"));
        EXPECT_EQ(r.result, "OK");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.retorno, R"({"ok":1})");
        ASSERT_EQ(fake.requestCount(), 1u);
        const auto rec = fake.lastRequest();
        EXPECT_EQ(rec.method, method);
        EXPECT_EQ(rec.path, "/svc/op/42");   // base stored as ".../ " lost its blank and "/"
        EXPECT_EQ(rec.body, "{}");
        EXPECT_EQ(rec.header("Content-Type"), "application/json");
        EXPECT_EQ(rec.header("Authorization"), "Bearer tok-valido");
        // Takes the newest row, since each pass adds one. In SQL a null operand makes the whole
        // concatenation null, so a match also proves that none of the seven columns is null. The 0
        // is resolve_integracao after a success; failures store 1.
        EXPECT_EQ(rows("SELECT identificador || '|' || chave || '|' || situacao || '|' ||"
                       " resolve_integracao || '|' || json_envio || '|' || json_retorno || '|' ||"
                       " mensagem_retorno FROM mirvo_mat.integracao_log"
                       " ORDER BY id_integracao_log DESC LIMIT 1"),
                  std::string(word) + R"(|77|Integração Concluida|0|{}|{"ok":1}|{"ok":1})");
    }
    // The pointer holds a moment that changes from run to run, so its shape is matched by a
    // pattern and the boolean joins the text as "true".
    EXPECT_EQ(rows("SELECT ultima_mensagem || '|' || (ponteiro_integracao ~ '^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d')"
                   " FROM mirvo_mat.integracao_recurso WHERE id_integracao_recurso = 9"),
              "Integração OK|true");
}

TEST_F(RestConnector, BodyMemberOrderAndBasicAuthentication)
{
    fake.on("POST", "/svc", FakeAnswer::json(201, "{}"));
    // ordered_json keeps members in insertion order, which makes it possible to compare the sent
    // body as exact text.
    ojson body;
    body["Type"] = "Asset";
    body["name"] = "Pedido (1)";
    body["shipping"] = ojson::object({{"type", "Free"}});
    TTervalioCheckoutConn c;
    const Call r = request(c, QStringLiteral("I"), QStringLiteral("/svc"), QString(), body,
                           QString(), BASIC);
    EXPECT_EQ(r.result, "OK");
    // The j delimiter is needed because the value "Pedido (1)" contains a parenthesis followed by
    // a quote, which would end a plain raw string early.
    EXPECT_EQ(fake.lastRequest().body, R"j({"Type":"Asset","name":"Pedido (1)","shipping":{"type":"Free"}})j");
    EXPECT_EQ(fake.lastRequest().basicCredentials(), "cliente-id:cliente-segredo");
    // No operation name: nothing logged.
    EXPECT_EQ(rows("SELECT count(*) FROM mirvo_mat.integracao_log"), "0");
}

TEST_F(RestConnector, ErrorStatusesBecomeTheErrorAnswerAndAreLoggedByRange)
{
    // The statuses sit on both sides of the upper edges: 414 still counts as a client fault and
    // 415 is unknown, 511 still counts as a server fault and 512 is unknown. The message kept on
    // the operation is the same for all of them.
    const std::tuple<int, const char *, const char *> cases[] = {
        {302, "Integração Pendente (Cliente)", "Integração com pendências"},
        {414, "Integração Pendente (Cliente)", "Integração com pendências"},
        {415, "ERRO DESCONHECIDO", "Integração com pendências"},
        {500, "Integração Pendente (Servidor)", "Integração com pendências"},
        {511, "Integração Pendente (Servidor)", "Integração com pendências"},
        {512, "ERRO DESCONHECIDO", "Integração com pendências"}};
    for (const auto &[status, situacao, mensagem] : cases) {
        SCOPED_TRACE(status);
        fake.clearScripts();
        fake.on("*", "/api/public/v1/products", FakeAnswer::text(status, "x"));
        TTervalioCheckoutConn c;
        const Call r = request(c, QStringLiteral("I"), QStringLiteral("/api/public/v1/products"),
                               QStringLiteral("criarlinkpagamento"));
        // errorCode is the fixed text "404" whatever the HTTP status was; the real status travels
        // in r.status. The body "x" is appended to the message, while r.retorno keeps it
        // unwrapped.
        const QString expected = R"({"errorCode":"404","status":"Erro","message":"Erro ao executar x"})";
        EXPECT_EQ(r.result, expected);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.retorno, "x");
        // json_retorno receives the built error answer, not the raw "x" of the service, and
        // resolve_integracao is 1 for every status in the table.
        EXPECT_EQ(rows("SELECT situacao || '|' || resolve_integracao || '|' || json_retorno"
                       " FROM mirvo_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1"),
                  std::string(situacao) + "|1|" + expected.toStdString());
        EXPECT_EQ(rows("SELECT ultima_mensagem FROM mirvo_mat.integracao_recurso"
                       " WHERE id_integracao_recurso = 2"),
                  mensagem);
    }
}

// Three things must meet for the substitute answer: a 404, an empty body, and verifica true with
// vigente false. The two calls at the end each change one of them, first vigente and then the
// body, and fall back to the ordinary error.
TEST_F(RestConnector, ExpiredOrderAnswerOnlyForAnEmpty404OfAnExpiredAuthorisation)
{
    fake.on("GET", "/p/empty", FakeAnswer::empty(404));
    fake.on("GET", "/p/body", FakeAnswer::text(404, "nao achei"));

    TTervalioCheckoutConn c;
    Call r = request(c, QStringLiteral("G"), QStringLiteral("/p"),
                     QStringLiteral("ConsultarPagamentoIDLink"), ojson::object(),
                     QStringLiteral("empty"), OAUTH2, true, false);
    EXPECT_EQ(r.result, "OK");
    EXPECT_EQ(r.status, 404);
    // Parsed as ordered_json so that the order of the top-level keys survives and can be compared
    // below.
    const ojson expired = ojson::parse(r.retorno.toStdString());
    EXPECT_EQ(expired["orders"][0]["payment"]["status"], "EXPIRED");
    EXPECT_EQ(expired["orders"][0]["payment"]["price"], "0");
    EXPECT_EQ(expired["orders"][0]["orderNumber"], "");
    std::vector<std::string> keys;
    for (auto it = expired.begin(); it != expired.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"$id", "productId", "createdDate", "orders"}));
    // The date is the current instant in UTC.
    const QDateTime when = DataUtcParaLocal(QString::fromStdString(expired["createdDate"]));
    // secsTo is signed, hence the absolute value. Five seconds allow for the time between building
    // the answer and reading the clock here.
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(QString::fromStdString(expired["createdDate"]).endsWith(QLatin1String("Z")));
    // The caller is told OK, yet the log still records a pending client fault and no returned
    // JSON. coalesce is needed because a null json_retorno would turn the whole concatenation into
    // null.
    EXPECT_EQ(rows("SELECT situacao || '|' || resolve_integracao || '|' || coalesce(json_retorno, '<null>')"
                   " FROM mirvo_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1"),
              "Integração Pendente (Cliente)|1|<null>");

    // Same empty 404, but with vigente true: the error answer comes back, and its message ends
    // after the blank because there is no body to append.
    r = request(c, QStringLiteral("G"), QStringLiteral("/p"), QString(), ojson::object(),
                QStringLiteral("empty"), OAUTH2, true, true);
    EXPECT_EQ(r.result, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
    r = request(c, QStringLiteral("G"), QStringLiteral("/p"), QString(), ojson::object(),
                QStringLiteral("body"), OAUTH2, true, false);
    EXPECT_EQ(r.result, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar nao achei"})");
}

TEST_F(RestConnector, NetworkFailuresKeepTheCallersStatusAndAreBounded)
{
    // The service answers after 4000 ms while the limit is 400 ms. The 2500 ms bound below leaves
    // room for a loaded machine and still proves that the call did not wait for the answer.
    fake.on("*", "/slow", FakeAnswer::slow(4000, FakeAnswer::json(200, "{}")));
    TIntegracaoLimites::Atual().requestTimeoutMs = 400;
    TTervalioCheckoutConn c;
    QElapsedTimer t;
    t.start();
    Call r = request(c, QStringLiteral("G"), QStringLiteral("/slow"),
                     QStringLiteral("CriarLinkPagamento"));
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(r.result, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
    // No HTTP status was ever received, so the 0 passed in remains, and 0 falls outside the known
    // ranges and is logged as unknown.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.retorno, "");
    EXPECT_EQ(rows("SELECT situacao FROM mirvo_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1"),
              "ERRO DESCONHECIDO");

    // A status the caller passed in chooses the log outcome.
    exec("UPDATE mirvo_mat.integracao_api SET url = 'http://127.0.0.1:1'");
    // The 10061 goes in through statusIn, survives the failed request and selects the
    // refused-connection text. The timeout above, which started from 0, was logged as ERRO
    // DESCONHECIDO.
    r = request(c, QStringLiteral("G"), QStringLiteral("/x"), QStringLiteral("CriarLinkPagamento"),
                ojson::object(), QString(), OAUTH2, false, true, 10061);
    EXPECT_EQ(r.status, 10061);
    EXPECT_EQ(rows("SELECT situacao FROM mirvo_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1"),
              "Conexão Recusada (Servidor não está online)");
}

TEST_F(RestConnector, MissingAddressAndMissingDatabase)
{
    exec("UPDATE mirvo_mat.integracao_api SET url = '  '");
    {
        // The inner block destroys this connector before shared is reset further down, so the
        // second half starts with a new one.
        TTervalioCheckoutConn c;
        const Call r = request(c, QStringLiteral("I"), QStringLiteral("/x"),
                               QStringLiteral("CriarLinkPagamento"));
        const QString expected = R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})";
        EXPECT_EQ(r.result, expected);
        EXPECT_EQ(r.retorno, expected);
        // Unlike a network failure, a blank address overwrites the caller's 0 with 500, which
        // places the log row in the server range.
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(rows("SELECT situacao FROM mirvo_mat.integracao_log"), "Integração Pendente (Servidor)");
        // Blanks are an address (not null): the operation is there, the call names the fault.
        EXPECT_TRUE(c.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("CriarLinkPagamento")));
        EXPECT_EQ(c.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("CriarLinkPagamento")),
                  "/api/public/v1/products");
        // Null (or the empty text, which is null to the ERP): the endpoint is not usable.
        for (const char *url : {"NULL", "''"}) {
            // The list entries are pasted in as SQL text, so NULL arrives as a real null and '' as
            // an empty literal.
            exec(std::string("UPDATE mirvo_mat.integracao_api SET url = ") + url);
            EXPECT_FALSE(c.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("CriarLinkPagamento")))
                << url;
            // When the endpoint is not usable the operation's own name comes back instead of its
            // path, the same fallback as for an unknown operation.
            EXPECT_EQ(c.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("CriarLinkPagamento")),
                      "CriarLinkPagamento");
        }
    }
    shared.reset();   // no module database: the connector cannot log on
    TTervalioCheckoutConn c;
    const Call r = request(c, QStringLiteral("I"), QStringLiteral("/x"), QStringLiteral("CriarLinkPagamento"));
    EXPECT_EQ(r.result,
              R"({"errorCode":"404","status":"Erro","message":"Não foi possível conectar ao banco de dados."})");
    // The connector gives up at the logon, before any HTTP request is made.
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(RestConnector, OperationsAreFoundIgnoringCase)
{
    TTervalioCheckoutConn c;
    EXPECT_TRUE(c.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("cRIARlinkPAGAMENTO")));
    EXPECT_FALSE(c.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("Outra")));
    // "Token" exists under "1", as the next check shows, but not under "2": the lookup is limited
    // to the first argument as well as the name.
    EXPECT_FALSE(c.RecursoHabilitado(QStringLiteral("2"), QStringLiteral("Token")));
    EXPECT_EQ(c.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("token")), "/api/public/v2/token");
    EXPECT_EQ(c.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("Outra")), "Outra");
    // The first argument is text but must convert to a number; "1x" raises an error instead of
    // being treated as not found.
    EXPECT_THROW(c.RetornaNomeServico(QStringLiteral("1x"), QStringLiteral("Token")), EConvertError);
    // Blanks around the sequence name are ignored. Just a positive value is expected, because the
    // sequence moves with every logged call.
    EXPECT_GT(c.RetornaSequencial(QStringLiteral(" mirvo_mat.sq_integracao_log ")), 0);
    try {
        // Everything after the semicolon is taken as part of the name, so the exception repeats
        // the whole text as a sequence that does not exist. ADD_FAILURE is needed because a call
        // that did not throw would otherwise pass unnoticed.
        c.RetornaSequencial(QStringLiteral("mirvo_mat.nada; drop table x"));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message, "Sequence mirvo_mat.nada; drop table x não existe!");
    }
}

TEST_F(RestConnector, TheCallLogNeverHoldsSecretsInTheClear)
{
    // The sample mixes a top-level token, members nested under card, and a securityCode sent as a
    // number rather than text, so masking has to handle each form.
    fake.on("POST", "/svc", FakeAnswer::json(200,
        R"({"access_token":"eyJsegredo-muito-longo-1234","token_type":"bearer","card":{"cardNumber":"4111111111111111","securityCode":123}})"));
    ojson body;
    body["password"] = "senha-do-cliente";
    body["price"] = "1234";
    TTervalioCheckoutConn c;
    const Call r = request(c, QStringLiteral("I"), QStringLiteral("/svc"),
                           QStringLiteral("CriarLinkPagamento"), body);
    EXPECT_EQ(r.result, "OK");
    EXPECT_TRUE(r.retorno.contains(QLatin1String("4111111111111111")));   // the caller gets it all
    // Joins the three text columns of the single logged call so that one search covers what was
    // sent, what came back and the message.
    const std::string log = rows("SELECT json_envio || json_retorno || mensagem_retorno"
                                 " FROM mirvo_mat.integracao_log");
    // The last entry is "123}" and not "123", because the price "1234" legitimately contains 123.
    // With the brace it can match just an unmasked securityCode, the last member of card.
    for (const char *secret : {"senha-do-cliente", "eyJsegredo", "4111111111111111", "123}"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
    EXPECT_NE(log.find(R"("cardNumber":"****1111")"), std::string::npos) << log;
    // Masking goes by member name, not by how a value looks, so an ordinary price stays readable
    // in the log.
    EXPECT_NE(log.find(R"("price":"1234")"), std::string::npos);

    // A service that quotes the bearer token in free text: masked in what is shown and logged.
    fake.on("POST", "/svc", FakeAnswer::text(401, "token tok-valido recusado"));
    TTervalioCheckoutConn c2;
    const Call e = request(c2, QStringLiteral("I"), QStringLiteral("/svc"), QStringLiteral("CriarLinkPagamento"), body);
    EXPECT_FALSE(e.result.contains(QLatin1String("tok-valido"))) << e.result.toStdString();
    // Free text has no member name to go by, so the bearer token itself must be recognised. It is
    // replaced whole, without the last four characters that longer member values keep.
    EXPECT_TRUE(e.result.contains(QLatin1String("token **** recusado"))) << e.result.toStdString();
    const std::string erro = rows("SELECT json_retorno || mensagem_retorno FROM mirvo_mat.integracao_log"
                                  " ORDER BY id_integracao_log DESC LIMIT 1");
    EXPECT_EQ(erro.find("tok-valido"), std::string::npos) << erro;

    // Here the JSON sits inside a JSON string, so its quotes are escaped. The member must still be
    // found and the escapes kept, with the sixteen letters reduced to ****mnop.
    EXPECT_EQ(MascaraDadosSensiveis(QStringLiteral(R"({"message":"Erro ao executar {\"access_token\":\"abcdefghijklmnop\"}"})")),
              QStringLiteral(R"({"message":"Erro ao executar {\"access_token\":\"****mnop\"}"})"));
}
