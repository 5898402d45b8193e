// The HTTP client against the recording fake server on 127.0.0.1.
#include "HttpClient.h"
#include "fake_http_server.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

using erptest::FakeAnswer;
using erptest::FakeHttpServer;

namespace {

THttpRequest requestTo(const FakeHttpServer &srv, const std::string &target,
                       THttpMethod method = THttpMethod::Get)
{
    THttpRequest r;
    r.method = method;
    r.url = QString::fromStdString(srv.baseUrl() + target);
    r.connectTimeoutMs = 2000;
    r.timeoutMs = 5000;
    return r;
}

}  // namespace

TEST(HttpClient, EveryMethodCarriesTheJsonBodyExactly)
{
    FakeHttpServer srv;
    srv.on("*", "/svc/op", FakeAnswer::json(200, R"({"ok":true})"));
    const std::pair<THttpMethod, std::string> cases[] = {
        {THttpMethod::Get, "GET"}, {THttpMethod::Post, "POST"}, {THttpMethod::Put, "PUT"},
        {THttpMethod::Delete, "DELETE"}, {THttpMethod::Patch, "PATCH"}};
    for (const auto &[method, word] : cases) {
        SCOPED_TRACE(word);
        srv.clearRequests();
        THttpRequest r = requestTo(srv, "/svc/op", method);
        r.setBody("{}", "application/json");
        const THttpResponse resp = THttpClient::execute(r);
        ASSERT_TRUE(resp.completed) << resp.errorText.toStdString();
        EXPECT_EQ(resp.status, 200);
        EXPECT_EQ(resp.body, R"({"ok":true})");
        EXPECT_EQ(resp.header("content-type"), "application/json");
        ASSERT_EQ(srv.requestCount(), 1u);
        const auto rec = srv.lastRequest();
        EXPECT_EQ(rec.method, word);
        EXPECT_EQ(rec.body, "{}");
        EXPECT_EQ(rec.header("Content-Type"), "application/json");
        EXPECT_EQ(rec.header("Content-Length"), "2");
        EXPECT_FALSE(rec.hasHeader("Expect"));
    }
}

TEST(HttpClient, BodyBytesArriveUnchanged)
{
    FakeHttpServer srv;
    srv.on("POST", "/echo", FakeAnswer::empty(204));
    const QByteArray body(R"j({"name":"Pedido (12)","d":"Açúcar & \"x\""})j");
    THttpRequest r = requestTo(srv, "/echo", THttpMethod::Post);
    r.setBody(body, "application/json");
    const THttpResponse resp = THttpClient::execute(r);
    EXPECT_EQ(resp.status, 204);
    EXPECT_TRUE(resp.body.isEmpty());
    EXPECT_EQ(srv.lastRequest().body, body.toStdString());
}

TEST(HttpClient, BasicIsSentWithTheFirstRequestAndBearerAsToken)
{
    FakeHttpServer srv;
    srv.on("*", "/a", FakeAnswer::json(200, "{}"));
    THttpRequest basic = requestTo(srv, "/a", THttpMethod::Post);
    basic.setBasicAuth("cliente", "s3cr:et");
    basic.setBody("{}", "application/json");
    EXPECT_TRUE(THttpClient::execute(basic).isSuccess());
    ASSERT_EQ(srv.requestCount(), 1u);   // no challenge round trip
    EXPECT_EQ(srv.lastRequest().basicCredentials(), "cliente:s3cr:et");

    THttpRequest bearer = requestTo(srv, "/a");
    bearer.setBearerAuth("tok-123");
    EXPECT_TRUE(THttpClient::execute(bearer).isSuccess());
    EXPECT_EQ(srv.lastRequest().header("Authorization"), "Bearer tok-123");

    THttpRequest none = requestTo(srv, "/a");
    EXPECT_TRUE(THttpClient::execute(none).isSuccess());
    EXPECT_FALSE(srv.lastRequest().hasHeader("Authorization"));
}

TEST(HttpClient, CustomHeadersAndPercentEncodedQueryValues)
{
    FakeHttpServer srv;
    srv.on("GET", "/ManagerAPIWeb/nfe/conscad", FakeAnswer::text(200, "<cStat>111</cStat>"));
    const QString group = QStringLiteral("grupo 1&x=y/é+");
    THttpRequest r = requestTo(srv, "");
    r.url += QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=") + THttpClient::percentEncode(group)
           + QStringLiteral("&cnpj=") + THttpClient::percentEncode(QStringLiteral("11222333000181"));
    r.setHeader("encode", "true");
    r.setHeader("cnpj", "11222333000181");
    r.setHeader("grupo", group.toUtf8());
    r.setBasicAuth("u", "p");
    r.readTimeoutMs = 12000;
    const THttpResponse resp = THttpClient::execute(r);
    ASSERT_TRUE(resp.isSuccess()) << resp.errorText.toStdString();
    EXPECT_EQ(resp.body, "<cStat>111</cStat>");
    const auto rec = srv.lastRequest();
    EXPECT_EQ(rec.param("grupo"), group.toStdString());
    EXPECT_EQ(rec.param("cnpj"), "11222333000181");
    EXPECT_EQ(rec.query.find(' '), std::string::npos);
    EXPECT_EQ(rec.header("encode"), "true");
    EXPECT_EQ(rec.header("grupo"), group.toStdString());
    EXPECT_EQ(rec.basicCredentials(), "u:p");
    EXPECT_TRUE(rec.body.empty());
    EXPECT_FALSE(rec.hasHeader("Content-Type"));
}

TEST(HttpClient, ErrorStatusesKeepTheirBody)
{
    FakeHttpServer srv;
    srv.on("*", "/500", FakeAnswer::text(500, "x"));
    srv.on("*", "/404", FakeAnswer::empty(404));
    srv.on("*", "/401", FakeAnswer::json(401, R"({"message":"expired"})"));
    const std::tuple<std::string, int, QByteArray> cases[] = {
        {"/500", 500, "x"}, {"/404", 404, ""}, {"/401", 401, R"({"message":"expired"})"}};
    for (const auto &[path, status, body] : cases) {
        SCOPED_TRACE(path);
        const THttpResponse resp = THttpClient::execute(requestTo(srv, path));
        EXPECT_TRUE(resp.completed);
        EXPECT_FALSE(resp.isSuccess());
        EXPECT_EQ(resp.failure, THttpFailure::None);
        EXPECT_EQ(resp.status, status);
        EXPECT_EQ(resp.body, body);
    }
}

TEST(HttpClient, RedirectsAreFollowedWithoutPassingCredentialsToAnotherHost)
{
    FakeHttpServer first, other;
    other.on("*", "/there", FakeAnswer::json(200, R"({"at":"other"})"));
    FakeAnswer toOther = FakeAnswer::empty(302);
    toOther.headers = {{"Location", other.baseUrl() + "/there"}};
    first.on("*", "/away", toOther);
    FakeAnswer local = FakeAnswer::empty(301);
    local.headers = {{"Location", "/here"}};
    first.on("*", "/moved", local);
    first.on("*", "/here", FakeAnswer::json(200, R"({"at":"here"})"));

    THttpRequest r = requestTo(first, "/moved");
    r.setBearerAuth("tok");
    THttpResponse resp = THttpClient::execute(r);
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, R"({"at":"here"})");
    EXPECT_EQ(first.lastRequest().header("Authorization"), "Bearer tok");

    r = requestTo(first, "/away");
    r.setBasicAuth("u", "secret");
    resp = THttpClient::execute(r);
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, R"({"at":"other"})");
    ASSERT_EQ(other.requestCount(), 1u);
    EXPECT_FALSE(other.lastRequest().hasHeader("Authorization"));

    r.followRedirects = false;
    resp = THttpClient::execute(r);
    EXPECT_EQ(resp.status, 302);
    EXPECT_EQ(other.requestCount(), 1u);
}

TEST(HttpClient, TimeOutsBoundEveryCall)
{
    FakeHttpServer srv;
    srv.on("*", "/slow", FakeAnswer::slow(4000, FakeAnswer::json(200, "{}")));

    THttpRequest whole = requestTo(srv, "/slow");
    whole.timeoutMs = 400;
    THttpResponse resp = THttpClient::execute(whole);
    EXPECT_FALSE(resp.completed);
    EXPECT_EQ(resp.failure, THttpFailure::Timeout);
    EXPECT_FALSE(resp.errorText.isEmpty());
    EXPECT_LT(resp.elapsedMs, 2500);

    THttpRequest read = requestTo(srv, "/slow");
    read.timeoutMs = 0;
    read.readTimeoutMs = 500;
    resp = THttpClient::execute(read);
    EXPECT_EQ(resp.failure, THttpFailure::Timeout);
    EXPECT_TRUE(resp.errorText.contains(QStringLiteral("500 ms")));
    EXPECT_LT(resp.elapsedMs, 2500);
}

TEST(HttpClient, NoAnswerIsAFailureNotAStatus)
{
    int freePort;
    {
        FakeHttpServer gone;
        freePort = gone.port();
    }
    THttpRequest r;
    r.url = QStringLiteral("http://127.0.0.1:%1/x").arg(freePort);
    r.connectTimeoutMs = 2000;
    THttpResponse resp = THttpClient::execute(r);
    EXPECT_FALSE(resp.completed);
    EXPECT_EQ(resp.status, 0);
    EXPECT_EQ(resp.failure, THttpFailure::Connect);

    FakeHttpServer srv;
    FakeAnswer drop;
    drop.drop = true;
    srv.on("*", "/drop", drop);
    resp = THttpClient::execute(requestTo(srv, "/drop"));
    EXPECT_FALSE(resp.completed);
    EXPECT_EQ(resp.failure, THttpFailure::Connect);

    r.url = QStringLiteral("ftp://127.0.0.1/x");
    resp = THttpClient::execute(r);
    EXPECT_EQ(resp.failure, THttpFailure::Other);
}

TEST(HttpClient, ServerCertificateIsVerified)
{
    FakeHttpServer srv(FakeHttpServer::Options{true});
    srv.on("*", "/secure", FakeAnswer::json(200, R"({"tls":1})"));

    THttpRequest r = requestTo(srv, "/secure");
    THttpResponse resp = THttpClient::execute(r);
    EXPECT_FALSE(resp.completed);
    EXPECT_EQ(resp.failure, THttpFailure::Tls);
    EXPECT_EQ(srv.requestCount(), 0u);

    r.caFile = QString::fromStdString(srv.caFile());
    resp = THttpClient::execute(r);
    ASSERT_TRUE(resp.isSuccess()) << resp.errorText.toStdString();
    EXPECT_EQ(resp.body, R"({"tls":1})");

    // The certificate names 127.0.0.1 and localhost only.
    r.url = QStringLiteral("https://127.0.0.2:%1/secure").arg(srv.port());
    resp = THttpClient::execute(r);
    EXPECT_FALSE(resp.completed);
}

namespace {
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log << msg; }
}  // namespace

TEST(HttpClient, CredentialsNeverReachTheLog)
{
    FakeHttpServer srv;
    srv.on("*", "/api/*", FakeAnswer::text(500, "boom"));
    QLoggingCategory::setFilterRules(QStringLiteral("erp.net.debug=true"));
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    THttpRequest r;
    r.url = QStringLiteral("http://user:pw-in-url@127.0.0.1:%1/api/x?token=tok-in-query")
                .arg(srv.port());
    r.setBasicAuth("user", "basic-password");
    r.setBody(R"({"card":"4111111111111111"})", "application/json");
    const THttpResponse resp = THttpClient::execute(r);
    r.auth = THttpAuth::Bearer;
    r.bearerToken = QStringLiteral("bearer-token");
    THttpClient::execute(r);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_EQ(resp.status, 500);
    ASSERT_EQ(g_log.size(), 2);
    const QString all = g_log.join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("/api/x")));
    for (const char *secret : {"pw-in-url", "tok-in-query", "basic-password", "bearer-token",
                               "4111111111111111"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
}

TEST(HttpClient, Helpers)
{
    EXPECT_EQ(THttpClient::percentEncode(QStringLiteral("a b&c=d/é~")),
              QStringLiteral("a%20b%26c%3Dd%2F%C3%A9~"));
    EXPECT_EQ(THttpClient::redactUrl(QStringLiteral("https://u:p@h.example:8443/p/q?x=1#f")),
              QStringLiteral("https://h.example:8443/p/q"));
    EXPECT_EQ(maskSecret(QString()), QString());
    EXPECT_EQ(maskSecret(QStringLiteral("short")), QStringLiteral("****"));
    EXPECT_EQ(maskSecret(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.abcd")), QStringLiteral("****abcd"));
}
