// The order-line totals the order list reads stay those of the committed lines when two sessions
// write at once: lines of one order, or a line beside a change of its product's weight. The
// second writer waits for the first and then adds up what the first committed.
#include "support/erp_test_db.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using erptest::DbTest;

namespace {

class TotaisPedidoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("insert into mirvo_ven.produto (sequencial_produto, peso_liquido, codigo_unidade_peso)"
             "  values (1, 2, 'KG'), (2, 3, 'KG');"
             "insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa) values (1, 1, 1), (2, 2, 1);"
             "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
             "  quantidade, valor_unitario, tipo_unidade_medida) values (10, 1, 2, 5, 10, 'U'), (20, 2, 1, 1, 1, 'U')");
        outra = db->connect();
    }

    // Sends sql on the other session and returns once the server says it waits for a lock.
    void enviaEEspera(const std::string &sql)
    {
        ASSERT_EQ(PQsendQuery(outra, sql.c_str()), 1) << PQerrorMessage(outra);
        const std::string pid = std::to_string(PQbackendPID(outra));
        for (int i = 0; i < 200; ++i) {
            if (scalar("select wait_event_type from pg_stat_activity where pid = " + pid) == "Lock")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "the other session did not wait: " << sql;
    }
    // The result of what enviaEEspera sent.
    void concluiOutra()
    {
        while (PGresult *r = PQgetResult(outra)) {
            const ExecStatusType s = PQresultStatus(r);
            const std::string erro = PQresultErrorMessage(r);
            PQclear(r);
            ASSERT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) << erro;
        }
    }

    // The kept totals of an order against the lines added up now.
    std::string guardado(int pedido)
    {
        return scalar("select quantia_itens || ' ' || valor_total || ' ' || peso from mirvo_ven.pedido_totais_itens"
                      " where sequencial_pedido = " + std::to_string(pedido));
    }
    std::string somado(int pedido)
    {
        return scalar("select quantia_itens || ' ' || valor_total || ' ' || peso from mirvo_ven.pedido_totais_itens_calculo"
                      " where sequencial_pedido = " + std::to_string(pedido));
    }

    PGconn *outra = nullptr;
};

TEST_F(TotaisPedidoTest, TwoSessionsAddingLinesToOneOrderCountBoth)
{
    exec("begin; insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, valor_unitario) values (11, 1, 1, 2, 7)");
    erptest::exec(outra, "begin");
    enviaEEspera("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                 " quantidade, valor_unitario) values (12, 1, 1, 4, 9)");
    exec("commit");
    concluiOutra();
    erptest::exec(outra, "commit");
    EXPECT_EQ(guardado(1), "3 200.00 21.000");
    EXPECT_EQ(guardado(1), somado(1));
}

TEST_F(TotaisPedidoTest, AnOrderWithoutTotalsYetGetsLinesFromTwoSessions)
{
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa) values (3, 3, 1);"
         "begin; insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, valor_unitario) values (31, 3, 1, 2, 7)");
    erptest::exec(outra, "begin");
    enviaEEspera("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                 " quantidade, valor_unitario) values (32, 3, 1, 4, 9)");
    exec("commit");
    concluiOutra();
    erptest::exec(outra, "commit");
    EXPECT_EQ(guardado(3), "2 50.00 6.000");
    EXPECT_EQ(guardado(3), somado(3));
}

// Product 1 weighs 2 and later 6: a unit line of it written while the weight changes counts
// the weight that stands once both have committed, whichever came first.
TEST_F(TotaisPedidoTest, ALineWrittenWhileItsProductsWeightChangesCountsTheNewWeight)
{
    const std::string linha = "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                              " sequencial_produto, quantidade, valor_unitario, tipo_unidade_medida)"
                              " values (13, 1, 1, 3, 4, 'U')";
    const std::string peso = "update mirvo_ven.produto set peso_liquido = 6 where sequencial_produto = 1";
    // The line first, the product waits.
    exec("begin; " + linha);
    erptest::exec(outra, "begin");
    enviaEEspera(peso);
    exec("commit");
    concluiOutra();
    erptest::exec(outra, "commit");
    EXPECT_EQ(guardado(1), "2 222.00 33.000");
    EXPECT_EQ(guardado(1), somado(1));
    EXPECT_EQ(guardado(2), somado(2));

    // The product first, the line waits.
    exec("delete from mirvo_ven.item_pedido where sequencial_item_pedido = 13;"
         "update mirvo_ven.produto set peso_liquido = 2 where sequencial_produto = 1");
    erptest::exec(outra, "begin; update mirvo_ven.produto set peso_liquido = 6 where sequencial_produto = 1");
    exec("begin");
    ASSERT_EQ(PQsendQuery(conn, linha.c_str()), 1);
    const std::string pid = std::to_string(PQbackendPID(conn));
    bool esperou = false;
    for (int i = 0; i < 200 && !esperou; ++i) {
        esperou = erptest::scalar(outra, "select wait_event_type from pg_stat_activity where pid = " + pid) == "Lock";
        if (!esperou)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(esperou) << "the line did not wait for the product's change";
    erptest::exec(outra, "commit");
    while (PGresult *r = PQgetResult(conn)) {
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    exec("commit");
    EXPECT_EQ(guardado(1), "2 222.00 33.000");
    EXPECT_EQ(guardado(1), somado(1));
    EXPECT_EQ(guardado(2), somado(2));
}

}  // namespace
