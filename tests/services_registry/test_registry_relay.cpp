// The GET to the relay, against the fake relay server on 127.0.0.1.
#include "registry_relay.h"

#include "fake_http_server.h"
#include "relay_answers.h"

#include <gtest/gtest.h>

using namespace registry;
using erptest::FakeAnswer;
using erptest::FakeHttpServer;

namespace {

// The tests run one lookup from settings to reply: settingsFor points the relay settings at a fake
// server, BuildLookupRequest turns them into a request, and SendLookup sends it and returns a
// RelayReply. The server has to exist before settingsFor is called, because its port is copied at
// that moment. What went out is then read back from the server's last recorded request, and what
// came in from the reply. DecodeBody is tested on bare bytes, without a server.
const char *const LookupPath = "/ManagerAPIWeb/nfe/conscad";

RelaySettings settingsFor(const FakeHttpServer &server)
{
    RelaySettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = QString::number(server.port());
    s.group = QStringLiteral("GRUPO A");
    s.user = QStringLiteral("relay");
    // Basic credentials are split at the first colon, so a password with a colon of its own must
    // still arrive whole; the @ would end the user part if it were put into a URL.
    s.password = QStringLiteral("s3nh@:secreta");
    // Differs from the CNPJ being looked up, so a request that swaps the two fails the test.
    s.companyCnpj = QStringLiteral("11222333000181");
    return s;
}

}  // namespace

TEST(RegistryRelay, GetCarriesTheHeadersTheQueryAndPreemptiveBasicAuth)
{
    FakeHttpServer server;
    server.on("GET", LookupPath, FakeAnswer::text(200, relaytest::active()));
    const THttpRequest request = BuildLookupRequest(settingsFor(server),
        QStringLiteral("11.444.777/0001-61"), QStringLiteral("GO"), RelayTimeouts{});
    // Default RelayTimeouts give a read limit of 12000 ms.
    EXPECT_EQ(request.readTimeoutMs, 12000);
    EXPECT_GT(request.connectTimeoutMs, 0);

    const RelayReply reply = SendLookup(request);
    ASSERT_TRUE(reply.obtained) << reply.error.toStdString();
    EXPECT_EQ(reply.body.toStdString(), relaytest::active());
    ASSERT_EQ(server.requestCount(), 1u);   // no 401 round trip: credentials go at once
    const erptest::RecordedRequest r = server.lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.header("encode"), "true");
    EXPECT_EQ(r.header("cnpj"), "11222333000181");
    EXPECT_EQ(r.header("grupo"), "GRUPO A");
    EXPECT_EQ(r.basicCredentials(), "relay:s3nh@:secreta");
    EXPECT_EQ(r.param("grupo"), "GRUPO A");
    EXPECT_EQ(r.param("cnpj"), "11222333000181");
    // The CNPJ asked about travels as typed, punctuation included.
    EXPECT_EQ(r.param("CNPJConsCad"), "11.444.777/0001-61");
    EXPECT_EQ(r.param("UF"), "GO");
    EXPECT_EQ(r.query.find("secreta"), std::string::npos);
}

TEST(RegistryRelay, FailuresGiveNoAnswerAndNoCredentialInTheReason)
{
    FakeHttpServer server;
    server.on("GET", "/ManagerAPIWeb/nfe/conscad",
              FakeAnswer::slow(2000, FakeAnswer::text(200, relaytest::active())));
    RelaySettings s = settingsFor(server);
    RelayTimeouts quick;
    // Far below the 2000 of the slow answer, so the read limit runs out first.
    quick.readMs = 200;

    struct Case { const char *name; RelaySettings settings; FakeAnswer answer; };
    RelaySettings unreachable = s;
    // Just the port changes, so this case fails while connecting and its scripted answer is not
    // reached.
    unreachable.port = QString::number(relaytest::closedPort());
    const Case cases[] = {
        {"slow", s, FakeAnswer::slow(2000, FakeAnswer::text(200, relaytest::active()))},
        {"error status", s, FakeAnswer::text(500, "<html>Internal error</html>")},
        {"dropped", s, [] { FakeAnswer a; a.drop = true; return a; }()},
        {"unreachable", unreachable, FakeAnswer::text(200, "")},
    };
    for (const Case &c : cases) {
        // Every case scripts the same path, so the previous answer is removed first.
        server.clearScripts();
        server.on("GET", LookupPath, c.answer);
        const RelayReply reply = SendLookup(BuildLookupRequest(c.settings, QStringLiteral("1"),
                                                               QStringLiteral("GO"), quick));
        EXPECT_FALSE(reply.obtained) << c.name;
        // Holds for the 500 answer too: its HTML page is not handed on as a body.
        EXPECT_TRUE(reply.body.isEmpty()) << c.name;
        EXPECT_FALSE(reply.error.isEmpty()) << c.name;
        EXPECT_FALSE(reply.error.contains(QStringLiteral("secreta"))) << c.name;
    }
}

TEST(RegistryRelay, BodyIsDecodedInTheDeclaredCharset)
{
    // C3 83 is Ã in UTF-8, the charset used when the content type names none.
    EXPECT_EQ(DecodeBody(QByteArray("S\xC3\x83O"), "text/xml"), QStringLiteral("SÃO"));
    // In ISO-8859-1 the single byte C3 is Ã; the quotes around the charset name must not hide it.
    EXPECT_EQ(DecodeBody(QByteArray("S\xC3O"), "text/xml; charset=\"ISO-8859-1\""),
              QStringLiteral("SÃO"));
    EXPECT_EQ(DecodeBody(QByteArray("S\xC3\x83O"), "text/xml;charset=utf-8"), QStringLiteral("SÃO"));
}
