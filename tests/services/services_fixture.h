// Shared set-up of the outside-service client tests: a database clone with one card-payment
// endpoint pointing at a fake service on 127.0.0.1, an order paid by card link, and the
// module's database "Data_Base" whose logon parameters the connector copies.
#pragma once

#include "fake_http_server.h"
#include "support/erp_test_db.h"

#include <TervalioCheckout_API_Conn.h>
#include <db/database.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace servicestest {

// The service sends UTC; the local zone here is three hours behind it, for the program and
// for its database sessions alike, so conversions show.
inline const bool kLocalZone = [] {
    // Runs during static initialisation, so the zone is set before a test opens a connection:
    // libpq reads PGTZ when it connects, and tzset makes the C library take up TZ. The returned
    // value has no use of its own.
    setenv("TZ", "America/Sao_Paulo", 1);
    setenv("PGTZ", "America/Sao_Paulo", 1);
    tzset();
    return true;
}();

class ServicesTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        erptest::DbTest::SetUp();
        // The limits are shared by the whole process, so they start from defaults here and go back
        // to them in TearDown. The short timeouts keep a request without an answer from holding up
        // the run.
        TIntegracaoLimites::Atual() = TIntegracaoLimites{};
        TIntegracaoLimites::Atual().requestTimeoutMs = 5000;
        TIntegracaoLimites::Atual().connectTimeoutMs = 2000;
        shared = std::make_unique<TDatabase>();
        shared->SetDatabaseName(QStringLiteral("Data_Base"));
        // The server name comes from this test's own clone, so connections made with the copied
        // parameters reach the same data as `exec`.
        shared->SetParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(db->serverName()),
                           QStringLiteral("USER NAME=VENDEDOR"),
                           QStringLiteral("PASSWORD=")
                               + QString::fromStdString(erptest::settings().userPassword),
                           QStringLiteral("DEFAULT COMPANY=1")});
        // The stored address ends in a slash and a blank while the resource paths begin with a
        // slash, so plain joining would give "/ /api/...". The token starts with an hour left.
        exec("INSERT INTO mirvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha,"
             " token, validade_token) VALUES (1, 'CIELO CHECKOUT', '" + fake.baseUrl() + "/ ',"
             " 'cliente-id', 'cliente-segredo', 'tok-valido', sysdate() + interval '1 hour')");
        // Resources 2, 3 and 5 share one path, so that path alone does not tell their requests
        // apart.
        exec("INSERT INTO mirvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
             " nome_recurso, stored_procedure) VALUES"
             " (1, 1, 'Token', '/api/public/v2/token'),"
             " (2, 1, 'CriarLinkPagamento', '/api/public/v1/products'),"
             " (3, 1, 'ConsultarPagamentoIDLink', '/api/public/v1/products'),"
             " (4, 1, 'CancelarTransacao', '/api/public/v2/orders'),"
             " (5, 1, 'ExcluirLinkPagamento', '/api/public/v1/products')");
        exec("INSERT INTO mirvo_fin.especie_cobranca (id_especie_cobranca, descricao,"
             " tipo_integracao_api, id_integracao_api, perc_pre_autorizacao) VALUES"
             " (10, 'CARTAO CREDITO LINK', 1, 1, 0), (11, 'BOLETO', 2, 1, 5)");
        exec("INSERT INTO mirvo_ven.produto (sequencial_produto, descricao, peso_liquido,"
             " codigo_unidade_peso, codigo_unidade_medida) VALUES"
             " (1, 'PICANHA BOVINA RESFRIADA', 1, 'KG', 'KG')");
        exec("INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
             " id_especie_cobranca, situacao, data_entrega) VALUES"
             " (500, 12345, 1, 10, 'A', sysdate() + interval '2 days')");
        // The line is worth 2 x 6.17 = 12.34, the same amount `linkCreated` writes to the history;
        // change both together.
        exec("INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
             " sequencial_produto, quantidade, valor_unitario, expedido, tipo_unidade_medida)"
             " VALUES (1, 500, 1, 2, 6.17, 0, 'K')");
    }

    // The shared database object goes before the base class tears down its own set-up.
    void TearDown() override
    {
        shared.reset();
        TIntegracaoLimites::Atual() = TIntegracaoLimites{};
        erptest::DbTest::TearDown();
    }

    // A link already created for order 500, with its authorisation valid for `hours` more.
    void linkCreated(int hours = 100)
    {
        // Needs the order from SetUp. A negative `hours` gives an authorisation that has already
        // expired: -1 becomes the interval '-1 hours'.
        exec("UPDATE mirvo_ven.pedido SET id_link = 'abc-123', url_link = 'https://pay.example/x',"
             " situacao = 'E', cartao_situacao = 'P' WHERE sequencial_pedido = 500");
        exec("INSERT INTO mirvo_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
             " sequencial_pedido, operacao, data, data_evento, vigencia_autorizacao, valor, status,"
             " link_preautorizacao) VALUES (nextval('mirvo_ven.sq_historico_transacao_cartao'),"
             " 500, 'A', sysdate(), sysdate(), sysdate() + interval '" + std::to_string(hours)
             + " hours', 12.34, 1, 'https://pay.example/x')");
    }

    // Gives back a single text value, so a query over several rows has to fold them into one
    // itself, for example with string_agg.
    std::string rows(const std::string &sql) { return scalar(sql); }

    // Built with the fixture object, so its address is already known when SetUp stores it.
    erptest::FakeHttpServer fake;
    std::unique_ptr<TDatabase> shared;
};

}  // namespace servicestest
