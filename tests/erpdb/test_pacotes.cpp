// The stand-in's package functions where a screen's result depends on them: the price rows of a
// line honour the price releases, the awaiting-release count follows them, an order records its
// creation, and the sequences are checked against the rows they number.
#include "support/erp_test_db.h"

using erptest::DbTest;

namespace {

class PrecoLiberadoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Table 1 of company 1 sells product 1 at 40; customers 1 and 2 belong to one chain
        // (head office tax number 111), customer 3 does not; representative 7 sells to them.
        exec("insert into mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_empresa) values (1, 1, 1);"
             "insert into mirvo_ven.produto (sequencial_produto, sequencial_linha) values (1, 1), (2, 1);"
             "insert into mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor) values (1, 1, 40), (1, 2, 50);"
             "insert into mirvo_fin.cliente (codigo_cliente, cgc, cgc_matriz) values"
             "  (1, '111', '111'), (2, '222', '111'), (3, '333', null);"
             "insert into mirvo_fin.representante (codigo_representante) values (7)");
    }

    void libera(int id, int cliente, const std::string &preco, const std::string &extra = "",
                const std::string &valores = "")
    {
        exec("insert into mirvo_ven.liberacao_preco (id_liberacao_preco, codigo_cliente, codigo_empresa,"
             " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_liberado, data_vencimento" +
             extra + ") values (" + std::to_string(id) + ", " + std::to_string(cliente) + ", 1, 7, 1, 1, " + preco +
             ", date '2026-03-10'" + valores + ")");
    }

    // The price row of product 1 for customer c on day d (condition 2, forecast q, line 500).
    std::string preco(int cliente, const std::string &dia = "2026-03-10", const std::string &colunas =
                      "preco_liberado || '/' || preco_minimo || '/' || venda_liberada",
                      const std::string &quantidade = "0", const std::string &condicao = "2")
    {
        return scalar("select " + colunas + " from mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(1, 1, 1, " +
                      std::to_string(cliente) + ", " + condicao + ", timestamp '" + dia +
                      " 00:00', 1, null, 7, null, null, 0, " + quantidade + ", 500, 0)");
    }
};

TEST_F(PrecoLiberadoTest, AReleaseOfTheCustomerGivesItsPriceAndLowersTheFloorOnItsDaysOnly)
{
    EXPECT_EQ(preco(1), "0/40/1");
    libera(1, 1, "36.5");
    EXPECT_EQ(preco(1), "36.5000/36.5000/1");
    // Not for another customer, day, representative, company, table or product.
    EXPECT_EQ(preco(3), "0/40/1");
    EXPECT_EQ(preco(1, "2026-03-11"), "0/40/1");
    EXPECT_EQ(scalar("select preco_liberado from mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(1, 1, 1, 1, 2,"
                     " timestamp '2026-03-10', 1, null, 8, null, null, 0, 0, 500, 0)"), "0");
    EXPECT_EQ(scalar("select preco_liberado from mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(1, 1, 2, 1, 2,"
                     " timestamp '2026-03-10', 1, null, 7, null, null, 0, 0, 500, 0)"), "0");
    EXPECT_EQ(scalar("select preco_liberado from mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(1, 2, 1, 1, 2,"
                     " timestamp '2026-03-10', 1, null, 7, null, null, 0, 0, 500, 0)"), "0");
    // A validity of several days holds each of them; a release above the floor keeps the floor.
    exec("update mirvo_ven.liberacao_preco set data_vencimento_final = date '2026-03-12', preco_liberado = 45");
    EXPECT_EQ(preco(1, "2026-03-12"), "45.0000/40/1");
    EXPECT_EQ(preco(1, "2026-03-13"), "0/40/1");
}

TEST_F(PrecoLiberadoTest, TheLinesOwnReleaseComesFirstThenTheConditionQuantityAndChainRules)
{
    libera(1, 1, "38");
    libera(2, 1, "35", ", sequencial_item_pedido", ", 500");
    libera(3, 1, "34", ", sequencial_item_pedido", ", 501");   // another line's
    EXPECT_EQ(preco(1), "35.0000/35.0000/1");
    exec("delete from mirvo_ven.liberacao_preco where id_liberacao_preco in (2, 3)");

    // A release for another condition does not apply; one for this condition does.
    exec("update mirvo_ven.liberacao_preco set sequencial_condicao_pagamento = 3");
    EXPECT_EQ(preco(1), "0/40/1");
    EXPECT_EQ(preco(1, "2026-03-10", "preco_liberado", "0", "3"), "38.0000");
    exec("update mirvo_ven.liberacao_preco set sequencial_condicao_pagamento = null");

    // A release for a planned quantity applies once the order plans that much, the highest first.
    libera(4, 1, "33", ", peso_minimo_liberacao", ", 500");
    EXPECT_EQ(preco(1, "2026-03-10", "preco_liberado || '/' || peso_minimo_negociado", "100"), "38.0000/0");
    EXPECT_EQ(preco(1, "2026-03-10", "preco_liberado || '/' || peso_minimo_negociado", "600"), "33.0000/500");

    // A chain release covers the chain's other store, not a customer outside it.
    EXPECT_EQ(preco(2), "0/40/1");
    exec("update mirvo_ven.liberacao_preco set rede = 1 where id_liberacao_preco = 1");
    EXPECT_EQ(preco(2), "38.0000/38.0000/1");
    EXPECT_EQ(preco(3), "0/40/1");
}

TEST_F(PrecoLiberadoTest, AReleaseMayForceTheSaleOfABlockedProduct)
{
    exec("insert into mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, venda_liberada,"
         " preco_tabela, preco_minimo, preco_minimo_tabela) values (1, 1, 0, 40, 39, 39)");
    EXPECT_EQ(preco(1), "0/39/0");
    libera(1, 1, "37", ", venda_liberada", ", 0");
    EXPECT_EQ(preco(1), "37.0000/37.0000/0");
    exec("update mirvo_ven.liberacao_preco set venda_liberada = 1");
    EXPECT_EQ(preco(1), "37.0000/37.0000/1");
}

TEST_F(PrecoLiberadoTest, AnOrderAwaitsAReleaseWhileALiveLineIsPricedBelowItsFloor)
{
    exec("insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,"
         " sequencial_tabela_preco, sequencial_condicao_pagamento, data_emissao) values"
         " (10, 1, 1, 7, 1, 2, date '2026-03-10');"
         "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, valor_unitario,"
         " rotulo) values (500, 10, 1, 36.5, null), (501, 10, 2, 50, null), (502, 10, 2, 20, 'CANCELADO')");
    const std::string aguardando =
        "select mirvo_ven.pkg_item_pedido__aguardando_liberacao_preco(10, 1, 1, 1, 2, timestamp '2026-03-10',"
        " null, 7, null, null, 0)";
    EXPECT_EQ(scalar(aguardando), "1");
    libera(1, 1, "36.5", ", sequencial_item_pedido", ", 500");
    EXPECT_EQ(scalar(aguardando), "0");
    exec("update mirvo_ven.liberacao_preco set preco_liberado = 37");
    EXPECT_EQ(scalar(aguardando), "1");
}

TEST_F(DbTest, AnOrderRecordsWhenAndByWhomItWasCreated)
{
    exec("set mirvo.clock_offset = '-2 days'");
    exec("insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa) values (1, 1)");
    EXPECT_EQ(scalar("select abs(extract(epoch from data_criacao - sysdate())) < 3 from mirvo_ven.pedido"), "t");
    EXPECT_EQ(scalar("select data_criacao < localtimestamp - interval '1 day' from mirvo_ven.pedido"), "t");
    EXPECT_EQ(scalar("select usuario_criacao from mirvo_ven.pedido"), "ADMIN");
    // A copied order keeps the creation it brings.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, data_criacao, usuario_criacao)"
         " values (2, 1, timestamp '2025-01-02 08:30', 'VENDEDOR')");
    EXPECT_EQ(scalar("select data_criacao || ' ' || usuario_criacao from mirvo_ven.pedido where sequencial_pedido = 2"),
              "2025-01-02 08:30:00 VENDEDOR");
}

TEST_F(DbTest, SequencesBehindTheirRowsAreFoundAndMovedPastThem)
{
    EXPECT_EQ(superScalar("select count(*) from mirvo_sys.sequencias_atrasadas()"), "0");
    // Rows loaded with keys of their own: an order (key and number), a line, a release.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa) values (50, 70, 1);"
         "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) values (900, 50);"
         "insert into mirvo_ven.liberacao_preco (id_liberacao_preco) values (12)");
    EXPECT_EQ(superScalar("select string_agg(sequencia || ' ' || tabela || '.' || coluna || ' ' || maior, ', '"
                          "                  order by sequencia, tabela, coluna)"
                          "  from mirvo_sys.sequencias_atrasadas()"),
              "mirvo_ven.sq_item_pedido mirvo_ven.item_pedido.sequencial_item_pedido 900, "
              "mirvo_ven.sq_liberacao_preco mirvo_ven.liberacao_preco.id_liberacao_preco 12, "
              "mirvo_ven.sq_pedido mirvo_ven.item_pedido.sequencial_pedido 50, "
              "mirvo_ven.sq_pedido mirvo_ven.pedido.numero_pedido 70, "
              "mirvo_ven.sq_pedido mirvo_ven.pedido.sequencial_pedido 50, "
              "mirvo_ven.sq_pedido mirvo_ven.pedido_totais_itens.sequencial_pedido 50");
    superExec("select mirvo_sys.avanca_sequencias()");
    EXPECT_EQ(superScalar("select count(*) from mirvo_sys.sequencias_atrasadas()"), "0");
    EXPECT_EQ(scalar("select nextval('mirvo_ven.sq_pedido')"), "71");
    EXPECT_EQ(scalar("select nextval('mirvo_ven.sq_item_pedido')"), "901");
    // A company's own order sequence numbers its orders too.
    superExec("create sequence mirvo_ven.sq_pedido_empresa2; grant usage, select on mirvo_ven.sq_pedido_empresa2 to public");
    exec("insert into mirvo_ven.parametros (codigo_empresa, sq_pedido) values (2, 'mirvo_ven.sq_pedido_empresa2')");
    EXPECT_EQ(superScalar("select string_agg(coluna, ',' order by coluna) from mirvo_sys.sequencias_atrasadas()"
                          " where sequencia = 'mirvo_ven.sq_pedido_empresa2'"),
              "numero_pedido,sequencial_pedido");
}

}  // namespace
