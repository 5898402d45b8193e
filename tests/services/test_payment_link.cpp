// The card-payment-link client against a fake payment service and the real database.
#include "services_fixture.h"

#include <Cielo_API_Checkout.h>

#include <QElapsedTimer>

#include "support/hostile_input.h"

using erptest::FakeAnswer;
using ojson = nlohmann::ordered_json;
using servicestest::ServicesTest;

namespace {

const char *const kLinkPath = "/api/public/v1/products";
const char *const kTokenPath = "/api/public/v2/token";

std::string paymentsAnswer(const std::string &status, const std::string &orderNumber = "ORD-778",
                           const std::string &price = "1234")
{
    return R"({"$id":"1","productId":"abc-123","createdDate":"2026-12-17T14:00:00.000Z","orders":[)"
           R"({"$id":"2","orderNumber":")" + orderNumber
         + R"(","createdDate":"2026-12-17T15:30:00.000Z","payment":{"$id":"3","price":)" + price
         + R"(,"numberOfPayments":1,"createdDate":"2026-12-17T15:30:00.000Z","status":")" + status
         + R"("}}]})";
}

}  // namespace

class PaymentLink : public ServicesTest {
protected:
    QString run(QString (TCieloCheckout::*op)(const QString &, QString &),
                const QString &pedido = QStringLiteral("500"))
    {
        TCieloCheckout client;
        retorno = QStringLiteral("antes");
        return (client.*op)(pedido, retorno);
    }
    std::string pedido(const std::string &columns)
    {
        return rows("SELECT " + columns + " FROM mirvo_ven.pedido WHERE sequencial_pedido = 500");
    }
    std::string lastHistory()
    {
        return rows("SELECT operacao || '|' || coalesce(valor::text, '-') || '|' || status || '|' ||"
                    " coalesce(vigencia_autorizacao::text, '-') || '|' || coalesce(link_preautorizacao, '-')"
                    " FROM mirvo_ven.historico_transacao_cartao WHERE sequencial_pedido = 500"
                    " ORDER BY id_historico_transacao_cartao DESC LIMIT 1");
    }
    std::string historyCount()
    {
        return rows("SELECT count(*) FROM mirvo_ven.historico_transacao_cartao");
    }
    QString retorno;
};

TEST_F(PaymentLink, CreatingALinkFetchesATokenSendsTheLinkAndRecordsIt)
{
    exec("UPDATE mirvo_mat.integracao_api SET validade_token = sysdate() - interval '1 minute'");
    fake.on("POST", kTokenPath,
            FakeAnswer::json(200, R"({"access_token":"novo-token-1234567890","token_type":"bearer","expires_in":1200})"));
    fake.on("POST", kLinkPath,
            FakeAnswer::json(201, R"({"id":"abc-123","shortUrl":"https://pay.example/xyz","price":1234,)"
                                  R"("expirationDate":"2026-12-20T15:00:00.000Z","type":"Asset"})"));

    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento), "OK");
    EXPECT_EQ(retorno.left(13), R"({"id":"abc-12)");

    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kTokenPath);
    EXPECT_EQ(requests[0].basicCredentials(), "cliente-id:cliente-segredo");
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, kLinkPath);
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer novo-token-1234567890");

    const ojson body = ojson::parse(requests[1].body);
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Type", "name", "description", "showDescription",
                                              "price", "weight", "shipping", "SoftDescriptor"}));
    EXPECT_EQ(body["Type"], "Asset");
    EXPECT_EQ(body["name"], "Pedido (12345)");
    EXPECT_EQ(body["showDescription"], "true");
    EXPECT_EQ(body["price"], "1234");    // 2 x 6.17 in cents, as text
    EXPECT_EQ(body["weight"], "2000");   // 2 kg in grams
    EXPECT_EQ(body["shipping"].dump(), R"({"type":"Free"})");
    EXPECT_EQ(body["SoftDescriptor"], "Pedido12345");
    const std::string description = body["description"];
    EXPECT_EQ(description.rfind("PICANHA BOVINA RESFR - ", 0), 0u) << description;
    EXPECT_NE(description.find("2.000(KG) - "), std::string::npos) << description;
    EXPECT_NE(description.find("12.34|"), std::string::npos) << description;

    EXPECT_EQ(pedido("id_link || '|' || url_link || '|' || situacao || '|' || cartao_situacao"),
              "abc-123|https://pay.example/xyz|E|P");
    // The service's UTC expiry is kept as local time (three hours behind).
    EXPECT_EQ(lastHistory(), "A|12.34|1|2026-12-20 12:00:00|https://pay.example/xyz");
    EXPECT_EQ(rows("SELECT count(*) FROM mirvo_ven.historico_transacao_cartao"
                   " WHERE data = data_evento AND abs(extract(epoch from data - localtimestamp)) < 5"),
              "1");
    EXPECT_EQ(rows("SELECT count(*) || '|' || max(url_link) FROM mirvo_ven.notificacao_link_pgto"
                   " WHERE sequencial_pedido = 500"),
              "1|https://pay.example/xyz");
    // The new token is stored with its expiry; the token call itself is not logged.
    EXPECT_EQ(rows("SELECT token || '|' || (validade_token BETWEEN localtimestamp + interval '1190 s'"
                   " AND localtimestamp + interval '1210 s') FROM mirvo_mat.integracao_api"),
              "novo-token-1234567890|true");
    EXPECT_EQ(rows("SELECT count(*) || '|' || max(identificador) || '|' || max(chave) || '|' ||"
                   " max(situacao) || '|' || max(resolve_integracao) || '|' ||"
                   " (max(json_envio) = '" + requests[1].body + "') || '|' ||"
                   " (max(json_retorno) = max(mensagem_retorno)) FROM mirvo_mat.integracao_log l"
                   " JOIN mirvo_mat.integracao_recurso r USING (id_integracao_recurso)"
                   " WHERE r.nome_recurso = 'CriarLinkPagamento'"),
              "1|INCLUSÃO|500|Integração Concluida|0|true|true");
    EXPECT_EQ(rows("SELECT count(*) FROM mirvo_mat.integracao_log"), "1");
}

TEST_F(PaymentLink, ATokenIsRefreshedOnceAndReusedWhileValid)
{
    // A validity equal to the current second counts as expired.
    exec("UPDATE mirvo_mat.integracao_api SET validade_token = date_trunc('second', localtimestamp)");
    linkCreated();
    fake.on("POST", kTokenPath,
            FakeAnswer::json(200, R"({"access_token":"tok-2","token_type":"bearer","expires_in":"600"})"));
    fake.on("GET", "/api/public/v1/products/abc-123/payments", FakeAnswer::json(200, paymentsAnswer("Pending")));

    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, kTokenPath);
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer tok-2");
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer tok-2");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].body, "{}");
}

TEST_F(PaymentLink, TokenFailuresStopTheOperationBeforeItsCall)
{
    exec("UPDATE mirvo_mat.integracao_api SET validade_token = NULL");
    const std::pair<const char *, FakeAnswer> cases[] = {
        {"refused", FakeAnswer::json(401, R"({"error":"invalid_client"})")},
        {"no expiry", FakeAnswer::json(200, R"({"access_token":"t","token_type":"bearer"})")},
        {"fractional expiry", FakeAnswer::json(200, R"({"access_token":"t","expires_in":1.5})")},
        {"not json", FakeAnswer::text(200, "ok")}};
    for (const auto &[name, answer] : cases) {
        SCOPED_TRACE(name);
        fake.clearScripts();
        fake.clearRequests();
        fake.on("POST", kTokenPath, answer);
        EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento), "Falha ao gerar novo token.");
        EXPECT_EQ(fake.requestCount(), 1u);
        EXPECT_EQ(retorno, "antes");
    }
    exec("DELETE FROM mirvo_mat.integracao_recurso WHERE nome_recurso = 'Token'");
    fake.clearRequests();
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento), "Falha ao gerar novo token.");
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_EQ(pedido("coalesce(id_link, '-') || cartao_situacao IS NULL"), "t");
    EXPECT_EQ(historyCount(), "0");
}

TEST_F(PaymentLink, OrderChecksComeBeforeAnyCall)
{
    exec("UPDATE mirvo_fin.especie_cobranca SET perc_pre_autorizacao = 10 WHERE id_especie_cobranca = 11");
    exec("UPDATE mirvo_ven.pedido SET id_especie_cobranca = 11 WHERE sequencial_pedido = 500");
    const QString wrongKind =
        QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento), wrongKind);
    EXPECT_EQ(pedido("perc_pre_autorizacao"), "10");   // the pre-authorisation block ran first
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), wrongKind);
    EXPECT_EQ(run(&TCieloCheckout::CancelarTransacao), wrongKind);
    EXPECT_EQ(run(&TCieloCheckout::ExcluirLinkPagamento), wrongKind);

    exec("UPDATE mirvo_ven.pedido SET id_especie_cobranca = 10 WHERE sequencial_pedido = 500");
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink),
              "ID Link Checkout Cielo não localizado, Verifique.");
    EXPECT_EQ(run(&TCieloCheckout::ExcluirLinkPagamento),
              "ID Link Checkout Cielo não localizado, Verifique.");
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento, QStringLiteral("999")),
              "Pedido não foi encontrado, Verifique.");
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento, QStringLiteral("abc")),
              "Pedido não foi encontrado, Verifique.");
    exec("UPDATE mirvo_ven.pedido SET id_especie_cobranca = NULL WHERE sequencial_pedido = 500");
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento), "Pedido não foi encontrado, Verifique.");
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_EQ(retorno, "antes");
}

TEST_F(PaymentLink, PaymentsOfTheLinkAreRecordedByStatusWord)
{
    struct Case {
        const char *word;
        const char *expectPedido;   // situacao|cartao_situacao, or "" when nothing is recorded
        const char *expectHistory;
    };
    const Case cases[] = {
        {"Paid", "A|A|ORD-778", "P|12.34|2"},
        {"AUTHORIZED", "A|A|ORD-778", "P|12.34|7"},
        {"Denied", "C|R|ORD-778", "C|12.34|3"},
        {"Expired", "C|C|ORD-778", "C|12.34|4"},
        {"Voided", "C|C|ORD-778", "C|12.34|5"},
        {"canceled", "C|C|ORD-778", "C|12.34|5"},
        {"Chargeback", "C|C|ORD-778", "C|12.34|8"},
        {"Pending", "", ""},
        {"Not Finished", "", ""},
        {"Estornado", "", ""}};
    fake.on("GET", "/api/public/v1/products/abc-123/payments", FakeAnswer::json(200, "{}"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        exec("DELETE FROM mirvo_ven.historico_transacao_cartao");
        exec("UPDATE mirvo_ven.pedido SET order_number_link = NULL, data_alteracao = NULL");
        linkCreated();
        fake.clearScripts();
        fake.on("GET", "/api/public/v1/products/abc-123/payments",
                FakeAnswer::json(200, paymentsAnswer(c.word)));
        EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
        EXPECT_EQ(retorno.toStdString(), paymentsAnswer(c.word));
        if (*c.expectPedido) {
            EXPECT_EQ(pedido("situacao || '|' || cartao_situacao || '|' || order_number_link"), c.expectPedido);
            EXPECT_EQ(pedido("abs(extract(epoch from data_alteracao - localtimestamp)) < 5"), "t");
            EXPECT_EQ(rows("SELECT operacao || '|' || valor || '|' || status FROM mirvo_ven.historico_transacao_cartao"
                           " ORDER BY id_historico_transacao_cartao DESC LIMIT 1"),
                      c.expectHistory);
            // The payment's UTC creation time, in local time; validity 360 hours on.
            EXPECT_EQ(rows("SELECT data_evento || '|' || (vigencia_autorizacao - data = interval '360 hours')"
                           " || '|' || coalesce(link_preautorizacao, '-') FROM mirvo_ven.historico_transacao_cartao"
                           " ORDER BY id_historico_transacao_cartao DESC LIMIT 1"),
                      "2026-12-17 12:30:00|true|-");
        } else {
            EXPECT_EQ(pedido("situacao || '|' || cartao_situacao || '|' || coalesce(order_number_link, '-')"), "E|P|-");
            EXPECT_EQ(historyCount(), "1");
        }
    }
    EXPECT_EQ(rows("SELECT count(*) FROM mirvo_mat.integracao_log WHERE identificador = 'CONSULTA'"), "10");
}

TEST_F(PaymentLink, PaymentsAnswerEdgeCases)
{
    linkCreated();
    const std::string path = "/api/public/v1/products/abc-123/payments";
    // No payment yet.
    fake.on("GET", path, FakeAnswer::json(200, R"({"orders":[]})"));
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(historyCount(), "1");
    // An empty order number keeps the stored one.
    exec("UPDATE mirvo_ven.pedido SET order_number_link = 'ORD-1'");
    fake.on("GET", path, FakeAnswer::json(200, paymentsAnswer("Paid", "")));
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(pedido("order_number_link || cartao_situacao"), "ORD-1A");
    // Malformed answers fail the recording with the parser's message and write nothing.
    const std::pair<const char *, std::string> bad[] = {
        {"no orders", R"({"productId":"x"})"},
        {"price not a number", paymentsAnswer("Paid", "ORD-2", R"("doze")")},
        {"not json", "<html>"}};
    for (const auto &[name, answer] : bad) {
        SCOPED_TRACE(name);
        fake.on("GET", path, FakeAnswer::json(200, answer));
        const QString r = run(&TCieloCheckout::ConsultarPagamentoIDLink);
        EXPECT_NE(r, "OK");
        EXPECT_FALSE(r.isEmpty());
        EXPECT_EQ(historyCount(), "2");
    }
    // An answer nested far too deep is refused with a message, not a crash.
    const std::string fundo = R"({"orders":[{"orderNumber":)" + std::string(100000, '[')
        + std::string(100000, ']') + "}]}";
    fake.on("GET", path, FakeAnswer::json(200, fundo));
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink),
              "Resposta da API inválida: mais de 64 níveis de aninhamento.");
    EXPECT_EQ(historyCount(), "2");
    std::string objetos;
    for (int i = 0; i < 75000; ++i)
        objetos += R"({"a":)";
    objetos += "1" + std::string(75000, '}');
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(QString::fromStdString(objetos), QStringLiteral("a")), "");
    fake.on("GET", path, FakeAnswer::empty(200));
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "Retorno da API vazio. Por favor verifique.");
}

TEST_F(PaymentLink, AnExpiredLinkIsRecordedAsCancelled)
{
    linkCreated(-1);   // the authorisation ran out an hour ago
    exec("UPDATE mirvo_ven.pedido SET order_number_link = 'ORD-9'");
    fake.on("GET", "/api/public/v1/products/abc-123/payments", FakeAnswer::empty(404));
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(retorno, QStringLiteral("orderNumber")), "");
    EXPECT_EQ(pedido("situacao || '|' || cartao_situacao || '|' || order_number_link"), "C|C|ORD-9");
    EXPECT_EQ(rows("SELECT operacao || '|' || valor || '|' || status || '|' ||"
                   " (abs(extract(epoch from data_evento - localtimestamp)) < 5)"
                   " FROM mirvo_ven.historico_transacao_cartao ORDER BY id_historico_transacao_cartao DESC LIMIT 1"),
              "C|0.00|4|true");
    EXPECT_EQ(rows("SELECT situacao FROM mirvo_mat.integracao_log"), "Integração Pendente (Cliente)");

    // While the authorisation holds, the same answer is an error and nothing is recorded.
    exec("DELETE FROM mirvo_ven.historico_transacao_cartao");
    linkCreated(5);
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink),
              R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
    EXPECT_EQ(historyCount(), "1");
    // Without any validity the delivery date counts (two days ahead here).
    exec("UPDATE mirvo_ven.historico_transacao_cartao SET vigencia_autorizacao = NULL");
    EXPECT_NE(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    exec("UPDATE mirvo_ven.pedido SET data_entrega = sysdate() - interval '1 day'");
    EXPECT_EQ(run(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
}

TEST_F(PaymentLink, VoidingTheTransaction)
{
    linkCreated();
    exec("UPDATE mirvo_ven.pedido SET order_number_link = 'ORD 7/x', situacao = 'A', cartao_situacao = 'A'");
    const std::string voidPath = "/api/public/v2/orders/ORD%207%2Fx/void";
    for (int status = 0; status <= 9; ++status) {
        SCOPED_TRACE(status);
        exec("DELETE FROM mirvo_ven.historico_transacao_cartao WHERE operacao = 'C'");
        exec("UPDATE mirvo_ven.pedido SET cartao_situacao = 'A'");
        fake.clearScripts();
        fake.on("PUT", voidPath, FakeAnswer::json(200, R"({"status":)" + std::to_string(status) + "}"));
        EXPECT_EQ(run(&TCieloCheckout::CancelarTransacao), "OK");
        const auto rec = fake.lastRequest();
        EXPECT_EQ(rec.target, voidPath);   // equal amounts: no amount
        EXPECT_EQ(rec.body, "{}");
        if (status >= 1 && status <= 8) {
            EXPECT_EQ(pedido("cartao_situacao"), "C");
            EXPECT_EQ(lastHistory(), "C|12.34|" + std::to_string(status) + "|-|-");
        } else {
            EXPECT_EQ(pedido("cartao_situacao"), "A");
            EXPECT_EQ(historyCount(), "1");
        }
    }

    // Invoiced for less than was sent: a partial void of the invoice total in cents.
    exec("DELETE FROM mirvo_ven.historico_transacao_cartao WHERE operacao = 'C'");
    exec("UPDATE mirvo_ven.pedido SET cartao_situacao = 'A'");
    exec("INSERT INTO mirvo_fin.titulo_receber VALUES (1, 5.00), (2, 5.10)");
    exec("INSERT INTO mirvo_fin.relacionamento_titulo_receber VALUES (1, 500), (2, 500)");
    fake.on("PUT", voidPath, FakeAnswer::json(200, R"({"status":"5"})"));
    EXPECT_EQ(run(&TCieloCheckout::CancelarTransacao), "OK");
    EXPECT_EQ(fake.lastRequest().target, voidPath + "?amount=1010");
    EXPECT_EQ(lastHistory(), "C|10.10|5|-|-");

    // Already cancelled, or invoiced above what was sent: refused without a call.
    const size_t calls = fake.requestCount();
    EXPECT_EQ(run(&TCieloCheckout::CancelarTransacao),
              "A Transação já está cancelado no sistema Cielo, Verifique.");
    exec("UPDATE mirvo_ven.pedido SET cartao_situacao = 'A'");
    exec("UPDATE mirvo_fin.titulo_receber SET valor = 20");
    EXPECT_EQ(run(&TCieloCheckout::CancelarTransacao),
              "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
    EXPECT_EQ(fake.requestCount(), calls);
}

TEST_F(PaymentLink, DeletingTheLink)
{
    linkCreated();
    fake.on("DELETE", "/api/public/v1/products/abc-123", FakeAnswer::empty(204));
    EXPECT_EQ(run(&TCieloCheckout::ExcluirLinkPagamento), "OK");
    EXPECT_EQ(retorno, "");
    EXPECT_EQ(fake.lastRequest().body, "{}");
    EXPECT_EQ(pedido("coalesce(id_link, '-') || '|' || coalesce(url_link, '-') || '|' || situacao || '|' || cartao_situacao"),
              "-|-|E|C");
    EXPECT_EQ(lastHistory(), "C|-|5|-|-");
    EXPECT_EQ(rows("SELECT identificador || '|' || situacao FROM mirvo_mat.integracao_log"),
              "EXCLUSÃO|Integração Concluida");

    // Without the operation at the endpoint: no call, and the link is still cleared.
    linkCreated();
    exec("UPDATE mirvo_mat.integracao_recurso SET nome_recurso = 'ExcluirLinkAntigo'"
         " WHERE nome_recurso = 'ExcluirLinkPagamento'");
    const size_t calls = fake.requestCount();
    EXPECT_EQ(run(&TCieloCheckout::ExcluirLinkPagamento), "OK");
    EXPECT_EQ(retorno, "antes");
    EXPECT_EQ(fake.requestCount(), calls);
    EXPECT_EQ(pedido("coalesce(id_link, '-') || cartao_situacao"), "-C");
    EXPECT_EQ(lastHistory(), "C|-|5|-|-");

    // An endpoint whose address holds only blanks has one (it is not null): the call fails on
    // the missing address and the link stays, instead of being cleared without the service.
    exec("UPDATE mirvo_mat.integracao_recurso SET nome_recurso = 'ExcluirLinkPagamento'"
         " WHERE nome_recurso = 'ExcluirLinkAntigo'");
    exec("UPDATE mirvo_mat.integracao_api SET url = '   '");
    linkCreated();
    const std::string antes = historyCount();
    EXPECT_EQ(run(&TCieloCheckout::ExcluirLinkPagamento),
              R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
    EXPECT_EQ(fake.requestCount(), calls);
    EXPECT_EQ(pedido("coalesce(id_link, '-') || cartao_situacao"), "abc-123P");
    EXPECT_EQ(historyCount(), antes);
    // A null address: the endpoint is not usable, as an operation it lacks.
    exec("UPDATE mirvo_mat.integracao_api SET url = NULL");
    EXPECT_EQ(run(&TCieloCheckout::ExcluirLinkPagamento), "OK");
    EXPECT_EQ(pedido("coalesce(id_link, '-') || cartao_situacao"), "-C");
}

TEST_F(PaymentLink, ServiceFailuresComeBackAsTextsAndRecordNothing)
{
    fake.on("POST", kLinkPath, FakeAnswer::text(500, "x"));
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento),
              R"({"errorCode":"404","status":"Erro","message":"Erro ao executar x"})");
    EXPECT_EQ(retorno, "x");
    EXPECT_EQ(pedido("coalesce(id_link, '-')"), "-");
    EXPECT_EQ(historyCount(), "0");
    EXPECT_EQ(rows("SELECT situacao FROM mirvo_mat.integracao_log"), "Integração Pendente (Servidor)");

    // A link answer that is not JSON, or lacks a member.
    fake.on("POST", kLinkPath, FakeAnswer::text(201, "created"));
    QString r = run(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_NE(r, "OK");
    EXPECT_TRUE(r.contains(QLatin1String("parse"))) << r.toStdString();
    fake.on("POST", kLinkPath, FakeAnswer::json(201, R"({"id":"abc","price":100})"));
    r = run(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_TRUE(r.contains(QLatin1String("shortUrl"))) << r.toStdString();
    EXPECT_EQ(historyCount(), "0");
    EXPECT_EQ(pedido("coalesce(id_link, '-')"), "-");

    // A service that does not answer in time: an error text within the bound.
    TIntegracaoLimites::Atual().requestTimeoutMs = 500;
    fake.on("POST", kLinkPath, FakeAnswer::slow(5000, FakeAnswer::json(201, "{}")));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento),
              R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(historyCount(), "0");
}

TEST_F(PaymentLink, AnOrderLockedByTheHostsSessionGivesAnErrorNotAWait)
{
    TIntegracaoLimites::Atual().lockTimeoutMs = 300;
    fake.on("POST", kLinkPath,
            FakeAnswer::json(201, R"({"id":"abc-123","shortUrl":"https://pay.example/xyz","price":1234})"));
    exec("BEGIN");
    exec("UPDATE mirvo_ven.pedido SET situacao = situacao WHERE sequencial_pedido = 500");
    QElapsedTimer t;
    t.start();
    const QString r = run(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(r.contains(QLatin1String("lock timeout"))) << r.toStdString();
    exec("ROLLBACK");
    EXPECT_EQ(historyCount(), "0");

    // Once the row is free the same operation goes through; the validity defaults to 360 hours.
    EXPECT_EQ(run(&TCieloCheckout::CriarLinkPagamento), "OK");
    EXPECT_EQ(rows("SELECT vigencia_autorizacao - data = interval '360 hours'"
                   " FROM mirvo_ven.historico_transacao_cartao"),
              "t");
}

TEST(PaymentLinkJson, FieldSearchAndStatusWords)
{
    const std::pair<const char *, const char *> search[] = {
        {R"({"a":1,"orders":[{"orderNumber":"N1"},{"orderNumber":"N2"}]})", "N1"},
        {R"({"x":{"y":{" ORDERNUMBER ":42}}})", "42"},
        {R"({"orderNumber":"","z":{"orderNumber":"deep"}})", ""},   // the first match ends that object
        {R"({"z":{"orderNumber":""},"orderNumber":"top"})", "top"},
        {R"({"orders":[]})", ""},
        {R"({"name":"Ação","orderNumber":"çx"})", "?x"},
        {"not json", ""},
        {"", ""}};
    for (const auto &[json, expected] : search)
        EXPECT_EQ(TCieloCheckout::getCamposJsonString(QString::fromUtf8(json), QStringLiteral("orderNumber")),
                  QString::fromUtf8(expected))
            << json;

    const std::pair<const char *, int> words[] = {
        {"pendente", 1}, {"PENDING", 1}, {"Pago", 2}, {"paid", 2}, {"negado", 3}, {"Denied", 3},
        {"expirado", 4}, {"EXPIRED", 4}, {"cancelado", 5}, {"Canceled", 5}, {"anulado", 5},
        {"voided", 5}, {"NÃO FINALIZADO", 6}, {"not finished", 6}, {"autorizado", 7},
        {"Authorized", 7}, {"chargeback", 8}, {"não finalizado", 0}, {"refunded", 0}, {"", 0}};
    for (const auto &[word, code] : words)
        EXPECT_EQ(TCieloCheckout::RetornaCodigoStatus(QString::fromUtf8(word)), code) << word;
}

// Hostile answers of the payment service made from seeds: a real answer cut short, with bytes
// thrown in, numbers too long or too large, nesting about the reader's depth limit, unknown
// words. The operation never throws, never reports a failure as success, and records nothing
// when it fails.
namespace {

std::string answerMutated(erptest::Hostil &h)
{
    std::string a = paymentsAnswer(h.Chance(50) ? "Paid" : h.Latin1(h.Int(0, 12)).toStdString());
    switch (h.Int(0, 6)) {
    case 0:
        a.resize(size_t(h.Int(0, int(a.size()))));
        break;
    case 1:
        a.insert(size_t(h.Int(0, int(a.size()))), h.Bytes(h.Int(1, 8)));
        break;
    case 2:
        a = paymentsAnswer("Paid", "ORD-9", h.Digits(h.Int(15, 400)).toStdString());
        break;
    case 3:
        a = paymentsAnswer("Paid", "ORD-9", h.Pick(QStringList{"1e999", "-1e999", "NaN", "1.5e3", "\"12\"", "null", "-0"}).toStdString());
        break;
    case 4: {
        const int n = h.Int(60, 70);
        a = R"({"orders":[{"orderNumber":)" + std::string(size_t(n), '[') + "1" + std::string(size_t(n), ']')
          + R"(,"payment":{"price":1,"status":"Paid","createdDate":"2026-12-17T15:30:00.000Z"}}]})";
        break;
    }
    case 5:
        a = h.Bytes(h.Int(0, 300));
        break;
    default:
        a = paymentsAnswer("Paid", h.Latin1(h.Int(0, 2000)).toStdString());
        break;
    }
    return a;
}

}  // namespace

TEST_F(PaymentLink, HostilePaymentAnswersNeverPassForSuccess)
{
    const std::string path = "/api/public/v1/products/abc-123/payments";
    int ok = 0, falhas = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        erptest::Hostil h(seed);
        exec("DELETE FROM mirvo_ven.historico_transacao_cartao");
        exec("UPDATE mirvo_ven.pedido SET order_number_link = NULL");
        linkCreated();
        const std::string antes = pedido("situacao || cartao_situacao || coalesce(order_number_link, '-')");
        fake.clearScripts();
        fake.on("GET", path, FakeAnswer::json(200, answerMutated(h)));
        QString r;
        EXPECT_NO_THROW(r = run(&TCieloCheckout::ConsultarPagamentoIDLink));
        EXPECT_FALSE(r.isEmpty());
        if (r == "OK") {
            ++ok;
        } else {
            ++falhas;
            EXPECT_EQ(historyCount(), "1") << r.toStdString();
            EXPECT_EQ(pedido("situacao || cartao_situacao || coalesce(order_number_link, '-')"), antes);
        }
    }
    EXPECT_GT(ok, 2) << "the inputs reach both outcomes";
    EXPECT_GT(falhas, 10);
}

TEST(PaymentLinkJson, HostileTextsAreSearchedInTimeLinearInTheirSize)
{
    const QStringList pecas = {"{", "}", "[", "]", ",", ":", "\"orderNumber\"", "\"a\"", "\"", "\\", "\\u00",
                               "1e999", "-", "null", "true", " ", "\"x\":{", "\"y\":["};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        erptest::Hostil h(seed);
        const QString json = h.Chance(20) ? h.Latin1(h.Int(0, 3000)) : h.Mix(pecas, h.Int(0, 400));
        QString v;
        EXPECT_NO_THROW(v = TCieloCheckout::getCamposJsonString(json, QStringLiteral("orderNumber"))) << seed;
        EXPECT_LE(v.size(), json.size()) << seed;
    }
    // Wide and long rather than deep: many members, long strings, long digit runs.
    const auto texto = [](int membros) {
        std::string s = "{";
        for (int i = 0; i < membros; ++i)
            s += "\"k" + std::to_string(i) + "\":{\"v\":[" + std::string(40, '9') + ",\"" + std::string(40, 'x')
               + "\"]},";
        return QString::fromStdString(s + "\"orderNumber\":\"fim\"}");
    };
    const QString pequeno = texto(4000), grande = texto(32000);
    QString achado;
    const double tPequeno = erptest::MelhorTempo([&] { TCieloCheckout::getCamposJsonString(pequeno, "orderNumber"); });
    const double tGrande = erptest::MelhorTempo([&] { achado = TCieloCheckout::getCamposJsonString(grande, "orderNumber"); });
    EXPECT_EQ(achado, "fim");
    EXPECT_LT(tGrande, 24 * tPequeno + 0.05) << tPequeno << " s, then " << tGrande << " s for eight times the text";
}
