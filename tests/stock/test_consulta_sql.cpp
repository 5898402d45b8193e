// The statements of the stock query on the fixture: which products each base lists, the quota
// figures, the order lines behind a product, the campaign list and the report query.
#include "estoque_fixture.h"

#include <SqlEstoqueVendas.h>

#include <QDate>

namespace {

class EstoqueSql : public EstoqueTest {
protected:
    // The main query's rows as "product/company" in query order.
    QStringList consulta(const QString &base, int campanha = 0)
    {
        q = std::make_unique<TQuery>();
        q->SetDatabaseName(NomeBancoDados);
        q->SetSQLText(estoque::SqlConsulta());
        q->ParamByName("data_entrega")->SetAsDate(QDate::currentDate().addDays(30));
        q->ParamByName("base_estoque_comercial")->SetAsString(base);
        q->ParamByName("id_campanha_fifo")->SetAsInteger(campanha);
        q->ParamByName("sequencial_regiao_venda")->SetAsInteger(0);
        q->ParamByName("sequencial_setor_venda")->SetAsInteger(0);
        q->Open();
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << q->FieldByName("CODIGO_PRODUTO")->AsString() + "/" + q->FieldByName("CODIGO_EMPRESA")->AsString();
        q->First();
        return rows;
    }
    double campo(const char *nome) { return q->FieldByName(nome)->AsFloat(); }
    void TearDown() override
    {
        q.reset();
        EstoqueTest::TearDown();
    }
    std::unique_ptr<TQuery> q;
};

TEST_F(EstoqueSql, PhysicalBaseListsWarehouseProductsAndReservedOnesOncePerCompany)
{
    struct Caso {
        std::initializer_list<int> almoxarifados;
        QStringList esperado;
    } casos[] = {
        // 1002 is reserved by an order due by the date: listed whatever the warehouses.
        {{10}, {"1001/1", "1001/2", "1002/1"}},
        {{11}, {"1002/1", "1003/1"}},
        {{0}, {"1002/1"}},
    };
    for (const Caso &c : casos) {
        chave1(c.almoxarifados);
        EXPECT_EQ(consulta("F"), c.esperado);
    }
    chave1({10});
    consulta("F");
    EXPECT_EQ(campo("ESTOQUE_PESO"), 120);
    EXPECT_EQ(campo("PEDIDO_CAIXA"), 30);
    EXPECT_EQ(campo("DISPONIVEL_CAIXA"), -20);
    EXPECT_EQ(campo("DISPONIVEL_CAIXA_PRODUCAO"), -18);
    EXPECT_EQ(campo("COTA_CAIXA"), 0) << "the quota branch never contributes to base F";
    EXPECT_EQ(q->FieldByName("DESCRICAO_FAMILIA")->AsString(), "BOVINOS");
    EXPECT_EQ(q->FieldByName("DESCRICAO_LINHA")->AsString(), "NOBRES");
}

TEST_F(EstoqueSql, QuotaBaseListsOnlyQuotaRowsWithTheFifoReserve)
{
    chave1({10});
    // 1003's availability has neither quota nor sale: left out; 1004 is not principal.
    ASSERT_EQ(consulta("C"), QStringList{"1001/1"});
    EXPECT_EQ(campo("ESTOQUE_CAIXA"), 0);
    EXPECT_EQ(campo("COTA_CAIXA"), 100);
    EXPECT_EQ(campo("COTA_PESO"), 1200);
    EXPECT_EQ(campo("COTA_CAIXA_CAMPANHA"), 7) << "campaign 1 reserves 7 boxes";
    EXPECT_EQ(campo("COTA_PESO_CAMPANHA"), 84);
    EXPECT_EQ(campo("COTA_CAIXA_VENDA"), 10);
    EXPECT_EQ(campo("COTA_CAIXA_DISPONIVEL"), 100 - 10 - 7);
    EXPECT_EQ(campo("COTA_PESO_DISPONIVEL"), 1200 - 120);
    EXPECT_EQ(campo("PRECO_MEDIO"), 0) << "no order today: no weight";

    // A chosen campaign: its own availability, and no FIFO reserve.
    ASSERT_EQ(consulta("C", 1), QStringList{"1001/1"});
    EXPECT_EQ(campo("COTA_CAIXA"), 30);
    EXPECT_EQ(campo("COTA_CAIXA_CAMPANHA"), 4);
    EXPECT_EQ(campo("ID_DISPONIBILIDADE_PRODUTO"), 3);

    // Validation by the last availability: the latest day on or before today.
    exec("update mirvo_ven.parametros set tipo_validacao_cota = 'U';"
         "update mirvo_ven.disponibilidade_venda set data = trunc(sysdate()) - 3 where id_disponibilidade_venda = 1");
    EXPECT_EQ(consulta("C"), QStringList{"1001/1"});
    exec("update mirvo_ven.parametros set tipo_validacao_cota = 'D'");
    EXPECT_TRUE(consulta("C").isEmpty()) << "validation by day: nothing for today";
}

// Quota by region or sector: the quota weight is the product's average weight and its balance is
// that weight less what today's orders sold; with no order today the balance shows 0.
TEST_F(EstoqueSql, QuotaWeightBalanceOutsideTheProductSegment)
{
    chave1({10});
    exec("update mirvo_ven.parametros set cota_estoque_segmentar = 'R'");
    ASSERT_EQ(consulta("C"), QStringList{"1001/1"});
    EXPECT_EQ(campo("COTA_PESO"), 12) << "the average weight of the product";
    EXPECT_EQ(campo("COTA_PESO_VENDA"), 0);
    EXPECT_EQ(campo("COTA_PESO_DISPONIVEL"), 0) << "no order today: no balance";

    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, data_emissao)"
         " values (2, 502, 1, 'E', sysdate());"
         "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " tipo_unidade_medida, quantidade, valor_unitario) values (21, 2, 1, 'P', 50, 25)");
    consulta("C");
    EXPECT_EQ(campo("COTA_PESO_VENDA"), 50);
    EXPECT_EQ(campo("COTA_PESO_DISPONIVEL"), 12 - 50);
}

TEST_F(EstoqueSql, QuotaAveragePriceOfTodaysOrders)
{
    chave1({10});
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, data_emissao)"
         " values (2, 502, 1, 'E', sysdate());"
         "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " tipo_unidade_medida, quantidade, valor_unitario) values (21, 2, 1, 'P', 100, 25), (22, 2, 1, 'P', 50, 31)");
    consulta("C");
    EXPECT_DOUBLE_EQ(campo("PRECO_MEDIO"), (100 * 25 + 50 * 31) / 150.0);
}

TEST_F(EstoqueSql, OrderLinesBehindAProduct)
{
    chave1({10});
    TQuery d;
    d.SetDatabaseName(NomeBancoDados);
    d.SetSQLText(estoque::SqlConsultaDetalhe());
    d.ParamByName("base_estoque_comercial")->SetAsString("F");
    d.ParamByName("data_entrega")->SetAsDate(QDate::currentDate().addDays(30));
    d.ParamByName("sequencial_pedido")->SetAsInteger(0);
    d.ParamByName("codigo_produto")->SetAsInteger(1002);
    d.ParamByName("id_disponibilidade_produto")->SetAsInteger(0);
    d.ParamByName("id_campanha_fifo")->SetAsInteger(0);
    d.Open();
    ASSERT_EQ(d.RecordCount(), 2);
    // Line 11: a cut (10) larger than the reservation (5) keeps the full reservation.
    ASSERT_TRUE(d.Locate("SEQUENCIAL_ITEM_PEDIDO", 11));
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_CAIXA")->AsFloat(), 5);
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_PESO")->AsFloat(), 50);
    EXPECT_EQ(d.FieldByName("QTDE_CORTE_NULO")->AsFloat(), 10);
    EXPECT_EQ(d.FieldByName("SITUACAO")->AsString(), "Aprovado");
    EXPECT_EQ(d.FieldByName("RAZAO_SOCIAL_CLIENTE")->AsString(), "CLIENTE UM");
    EXPECT_EQ(d.FieldByName("VALIDA_COTA_ESTOQUE")->AsString(), "1");
    // Line 12: a weight line; its cut (3 kg) over an average of 10 kg is one box.
    ASSERT_TRUE(d.Locate("SEQUENCIAL_ITEM_PEDIDO", 12));
    EXPECT_EQ(d.FieldByName("QTDE_CORTE")->AsFloat(), 1);
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_CAIXA")->AsFloat(), 4 - 0) << "cut of 0 boxes (3/10 rounded)";
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_CAIXA_TOTAL")->AsFloat(), 5 + 4);
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_PESO_TOTAL")->AsFloat(), 5 * 10 + 40);

    // A weight line whose average weight is unknown no longer fails the whole statement.
    exec("update mirvo_ven.estoque_reservado set quantidade_reservada = 0 where id_estoque_reservado = 2");
    d.Close();
    d.Open();
    ASSERT_TRUE(d.Locate("SEQUENCIAL_ITEM_PEDIDO", 12));
    EXPECT_EQ(d.FieldByName("QTDE_CORTE")->AsFloat(), 3) << "3 / 1 + 0.499 rounded";

    // Quota base: the lines sold against the availability.
    d.Close();
    d.ParamByName("base_estoque_comercial")->SetAsString("C");
    d.ParamByName("id_disponibilidade_produto")->SetAsInteger(1);
    d.Open();
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_CAIXA")->AsFloat(), 5);
    EXPECT_EQ(d.FieldByName("QUANTIDADE_PEDIDO_PESO")->AsFloat(), 5 * 10) << "the sold weight of a unit line";
}

TEST_F(EstoqueSql, CampaignListStartsWithNenhuma)
{
    TQuery c;
    c.SetDatabaseName(NomeBancoDados);
    c.SetSQLText(estoque::SqlCampanhaFIFO());
    c.ParamByName("codigo_empresa")->SetAsInteger(1);
    c.ParamByName("data_entrega")->SetAsDate(QDate::currentDate());
    c.Open();
    QStringList rows;
    for (c.First(); !c.Eof(); c.Next())
        rows << c.FieldByName("ID_CAMPANHA_FIFO")->AsString() + ":" + c.FieldByName("DESCRICAO")->AsString();
    EXPECT_EQ(rows, (QStringList{"0:Nenhuma", "1:(1)PROMO"}));
    // A campaign without a description is still named by its number.
    exec("update mirvo_ven.campanha_fifo set descricao = null");
    c.Close();
    c.Open();
    c.Last();
    EXPECT_EQ(c.FieldByName("DESCRICAO")->AsString(), "(1)");
    c.Close();
    c.ParamByName("codigo_empresa")->SetAsInteger(2);
    c.Open();
    EXPECT_EQ(c.RecordCount(), 1);
}

TEST_F(EstoqueSql, ReportQueryListsTheProductsUnderKey99)
{
    exec("insert into mirvo.clausula_in (chave, numero) values (99, 1001), (99, 1004)");
    TQuery r;
    r.SetDatabaseName(NomeBancoDados);
    r.SetSQLText(estoque::SqlConsultaRel());
    r.ParamByName("data_entrega")->SetAsDate(QDate::currentDate());
    r.ParamByName("desconsidera_producao_dia")->SetAsInteger(1);
    r.Open();
    QStringList rows;
    for (r.First(); !r.Eof(); r.Next())
        rows << r.FieldByName("CODIGO_PRODUTO")->AsString() + "/" + r.FieldByName("CODIGO_EMPRESA")->AsString() + "/"
                    + r.FieldByName("DISPONIVEL_CAIXA")->AsString();
    EXPECT_EQ(rows, (QStringList{"1001/1/-20", "1001/2/5", "1004/1/1"})) << "any product of the key, principal or not";
    EXPECT_EQ(r.FieldByName("FAMILIA")->AsString(), "1 - BOVINOS");
    EXPECT_EQ(r.FieldByName("LINHA")->AsString(), "10 - NOBRES");
    EXPECT_FALSE(r.FieldByName("DATA_ULTIMA_ATUALIZACAO")->IsNull());
    r.Close();
    r.ParamByName("desconsidera_producao_dia")->SetAsInteger(0);
    r.Open();
    EXPECT_EQ(r.FieldByName("DISPONIVEL_CAIXA")->AsFloat(), -18);
    // A line without a description keeps its code in the group heading.
    exec("update mirvo_ven.linha set descricao = null");
    r.Close();
    r.Open();
    EXPECT_EQ(r.FieldByName("LINHA")->AsString(), "10 - ");
}

}  // namespace
