// The credit panel's figures (direct and replicated), its states and layout, and the credit,
// per-order and per-day limit tests.
#include "pedido_fixture.h"

#include <RotinasBanco.h>
#include <U_CreditoCliente.h>
#include <U_DigitacaoPedidoDetalhe.h>

using namespace ui::testing;

namespace {

// Stands in for the order editor that the credit panel talks to. Each override hands back a public
// field, so a test steers the panel by setting fields before calling it. The datasets are plain
// pointers the class does not own, and a test that points one at a local object must clear it
// again.
class EditorCredito : public TEditorCreditoCliente {
public:
    TComponent *dono = nullptr;
    TDataSet *cabecalho = nullptr;
    TDataSet *itens = nullptr;
    // Owned here, unlike the datasets above, and it has to be released before the base fixture is
    // torn down.
    std::unique_ptr<TQuery> cliente;   // the header editor's customer query
    // Left null, the panel works out its figures directly from the tables. Set to 1, it takes them
    // from the replicated history instead.
    QVariant rpl;
    int focosCliente = 0;
    std::function<void(const QString &, const QVariant &)> solicita;   // the request screen, when set

    TComponent *Dono() override { return dono; }
    TDataSet *Cabecalho() override { return cabecalho; }
    TDataSet *Itens() override { return itens; }
    TQuery *Cliente() override { return cliente.get(); }
    QVariant UtilizaLimiteCreditoRpl() const override { return rpl; }
    // A fixed top that the layout test adds to the panel heights, as in 40 + 168 + 35 for the next
    // panel.
    int TopoPainelCredito() const override { return 40; }
    bool FocaCliente() override
    {
        ++focosCliente;
        return true;
    }
    // Returns false when no handler is set, otherwise passes both arguments on unchanged so that a
    // test can capture them.
    bool SolicitaAlteracaoLimiteCredito(const QString &origem, const QVariant &cliente) override
    {
        if (!solicita)
            return false;
        solicita(origem, cliente);
        return true;
    }
};

// Prepares one customer whose figures can be worked out by hand, and every test starts from them.
// Limit 1000 plus 10 % tolerance gives 1100; receivables of 150 + 50 and pending orders of 50 +
// 100 take 350, which leaves 750 available. Changing an amount in SetUp shifts the expected
// numbers in nearly all the tests below.
class Credito : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Customer 100: limit 1000, category tolerance 10 %, receivables 200; its head office 90.
        exec(R"SQL(
          UPDATE mirvo_fin.cliente SET limite_credito = 1000, bloqueio_limite = 1, limite_pedido = 0,
                 inscricao_estadual = '110.042-490/114', cgc_matriz = '11222333000100'
           WHERE codigo_cliente = 100;
          INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, cgc, limite_pedido)
            VALUES (90, 'MATRIZ', '11222333000100', 500);
          UPDATE mirvo_ven.categoria_pedido SET tolerancia = 10, bloqueio_por_limite = 1
           WHERE sequencial_categoria_pedido = 1;
          INSERT INTO mirvo_fin.titulo_receber (id_titulo_receber, codigo_cliente, valor, data_baixa)
            VALUES (1, 100, 150, NULL), (2, 100, 50, NULL), (3, 100, 999, now());   -- the last one is settled
        )SQL");
        editorAberto();
        novoPedidoValido();
        // A fixed delivery date keeps the due date predictable: DirectFigures expects 02/06/2030,
        // which is 30 days after it.
        poe("DATA_ENTREGA", QDateTime(QDate(2030, 5, 3), QTime(0, 0)));
        EXPECT_TRUE(grava());
        // Read only after the save, because the items and the other orders inserted below refer to
        // this saved order by its number.
        seq = campo("SEQUENCIAL_PEDIDO")->AsFloat();
        item(seq, 1, 10, 5);   // the order on screen: 50
        // Another open order of the customer on the same day: 100.
        outroPedido(5001, "A", 100);
        ed.dono = lista;
        ed.cabecalho = lista->MainTable;
        ed.cliente = NovaConsulta(SqlClientePedido);
        credito = std::make_unique<TCreditoCliente>(ed);
        // Keeps the wait between attempts negligible for the test whose procedure fails three
        // times in a row.
        credito->PausaTentativaMs = 1;
    }
    void TearDown() override
    {
        // The panel goes first because it was built on the editor, whose customer query is
        // released next; the base fixture's own objects go last.
        credito.reset();
        ed.cliente.reset();
        PedidoTest::TearDown();
    }
    // The item key is the order number times 100 plus n, so item 1 of order 5001 becomes 500101.
    // Keep n below 100, or keys of neighbouring orders collide.
    void item(double pedido, int n, double qtd, double valor)
    {
        exec("INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade,"
             " valor_unitario, expedido) VALUES (" + std::to_string(int(pedido) * 100 + n) + ", "
             + std::to_string(int(pedido)) + ", " + std::to_string(qtd) + ", " + std::to_string(valor) + ", 0)");
    }
    // Copies the issue date from the order on screen, so the new order falls on the same day
    // whatever date the test runs. That order must already be saved and seq set, since otherwise
    // the SELECT yields no row and no order is inserted. The single item has quantity 1, which
    // makes its value the order's total.
    void outroPedido(int n, const char *situacao, double valor, int cliente = 100)
    {
        exec("INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
             " situacao, data_emissao) SELECT " + std::to_string(n) + ", " + std::to_string(n) + ", 1, "
             + std::to_string(cliente) + ", '" + situacao + "', data_emissao FROM mirvo_ven.pedido"
             " WHERE sequencial_pedido = " + std::to_string(int(seq)));
        item(n, 1, 1, valor);
    }
    double figura(const char *nome) { return credito->Q_Credito_Cliente->FieldByName(QString::fromLatin1(nome))->AsFloat(); }
    QString texto(const char *nome) { return credito->Q_Credito_Cliente->FieldByName(QString::fromLatin1(nome))->AsString(); }
    // The total the order on screen already carries, or 0 when the dataset has no such field. The
    // limit tests subtract it from the limit because the checks add the amount passed in to this
    // total.
    double valorTotal()
    {
        TField *f = lista->MainTable->FindField(QStringLiteral("VALOR_TOTAL"));
        return f ? f->AsFloat() : 0.0;
    }

    EditorCredito ed;
    std::unique_ptr<TCreditoCliente> credito;
    double seq = 0;
};

TEST_F(Credito, DirectFigures)
{
    credito->AtualizaCreditoCliente();
    ASSERT_TRUE(credito->Q_Credito_Cliente->Active());
    EXPECT_EQ(figura("valor_credito_total"), 1000);
    EXPECT_EQ(figura("valor_tolerancia_ctg"), 100);
    EXPECT_EQ(figura("valor_debito_financeiro"), 200);
    EXPECT_EQ(figura("valor_debito_pedidos_pendentes"), 150);   // this order and the other one
    EXPECT_EQ(figura("valor_debito_ped_exibicao"), 150);
    EXPECT_EQ(figura("valor_debito_total"), 350);
    EXPECT_EQ(figura("valor_disponivel"), 750);
    EXPECT_EQ(figura("valor_disponivel_exibicao"), 750);
    EXPECT_EQ(figura("valor_limite_pedido"), 0);
    EXPECT_EQ(figura("valor_limite_pedido_rede"), 500);
    EXPECT_EQ(texto("vencimentos"), "02/06/2030");
    EXPECT_EQ(texto("descricao_situacao"), "NORMAL");
    // The stored value '110.042-490/114' must come back with its punctuation removed.
    EXPECT_EQ(texto("inscricao_estadual"), "110042490114");
    EXPECT_EQ(figura("situacao_atualizacao"), 1);
    EXPECT_EQ(credito->Q_Credito_Cliente->FieldByName("valor_disponivel")->DisplayFormat(), "#,###,###,##0.00");
    EXPECT_EQ(credito->Painel.corSaldo, QColor(0, 0, 128));
    EXPECT_EQ(credito->Painel.corMemo, QColor(Qt::black));

    // A debt that eats the balance paints it red.
    exec("UPDATE mirvo_fin.titulo_receber SET valor = 2000 WHERE id_titulo_receber = 1");
    credito->AtualizaCreditoCliente();
    // Receivables are now 2000 + 50 and pending orders still 150, so 1100 - 2200 = -1100.
    EXPECT_EQ(figura("valor_disponivel"), -1100);
    EXPECT_EQ(credito->Painel.corSaldo, QColor(Qt::red));
}

TEST_F(Credito, CreditLimitNeedsBothBlocksAndIsNeverHitByCards)
{
    // Direct mode re-reads the figures before each test.
    EXPECT_FALSE(credito->UltrapassouLimiteCredito(false, 750));
    // One cent more than the 750 available is over the limit, while exactly 750 is still allowed.
    EXPECT_TRUE(credito->UltrapassouLimiteCredito(false, 750.01));
    exec("UPDATE mirvo_fin.titulo_receber SET valor = 250 WHERE id_titulo_receber = 1");
    // Receivables rose to 300, leaving 650. No refresh is called in between, so the result is true
    // only if the check itself reads the new amount.
    EXPECT_TRUE(credito->UltrapassouLimiteCredito(false, 700));

    // An item caller records the available value on the item being saved.
    TQuery itens;
    itens.SetDatabaseName(QStringLiteral("Data_Base"));
    itens.SetSQLText(QStringLiteral("SELECT * FROM MIRVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"));
    itens.SetCachedUpdates(true);   // as the editor keeps its items
    itens.ParamByName(QStringLiteral("P"))->SetValue(seq);
    itens.Open();
    ed.itens = &itens;
    // With true as first argument the check also puts the current item into edit state and writes
    // the 650 available to it, even though 10 is within the limit.
    EXPECT_FALSE(credito->UltrapassouLimiteCredito(true, 10));
    EXPECT_EQ(itens.State(), dsEdit);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("LIMITE_CREDITO_CLIENTE"))->AsFloat(), 650);
    // Drops the pending edit, and the pointer is then cleared because the editor outlives this
    // local query.
    itens.Cancel();
    ed.itens = nullptr;

    struct Caso {
        const char *nome, *sql;
    };
    // Each case switches off one of the two blocks and leaves the other on. The amount of 1e9 is
    // far beyond the available credit, so only the missing block can explain a false result.
    const Caso casos[] = {
        {"category without block", "UPDATE mirvo_ven.categoria_pedido SET bloqueio_por_limite = 0"},
        {"customer without block", "UPDATE mirvo_fin.cliente SET bloqueio_limite = NULL WHERE codigo_cliente = 100"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.sql);
        EXPECT_FALSE(credito->UltrapassouLimiteCredito(false, 1e9));
        // Restores both blocks, so that the next case again differs by a single switch.
        exec("UPDATE mirvo_ven.categoria_pedido SET bloqueio_por_limite = 1;"
             "UPDATE mirvo_fin.cliente SET bloqueio_limite = 1 WHERE codigo_cliente = 100");
    }

    lista->MainTable->Edit();
    poe("TIPO_ESPECIE_COBRANCA", QStringLiteral("CT"));
    // A limit of 1 against an amount of 1e9 leaves the payment type set above as the reason why
    // all three checks stay false.
    exec("UPDATE mirvo_fin.cliente SET limite_pedido = 1, tipo_limite_pedido = 'D' WHERE codigo_cliente = 100");
    EXPECT_FALSE(credito->UltrapassouLimiteCredito(false, 1e9));
    EXPECT_FALSE(credito->UltrapassouLimitePedido(1e9));
    EXPECT_FALSE(credito->UltrapassouLimiteDia(1e9));
}

TEST_F(Credito, PerOrderLimit)
{
    const double vt = valorTotal();
    // Customer limit 0: the head office's 500 applies.
    EXPECT_FALSE(credito->UltrapassouLimitePedido(500 - vt));
    EXPECT_TRUE(credito->UltrapassouLimitePedido(500 - vt + 0.01));
    // The customer's own limit comes first.
    exec("UPDATE mirvo_fin.cliente SET limite_pedido = 800 WHERE codigo_cliente = 100");
    // Loads the changed customer limit into the panel's figures before the check is repeated.
    credito->AtualizaCreditoCliente();
    EXPECT_FALSE(credito->UltrapassouLimitePedido(800 - vt));
    EXPECT_TRUE(credito->UltrapassouLimitePedido(800 - vt + 0.01));
    // A negative limit is no limit, even with a head office limit.
    exec("UPDATE mirvo_fin.cliente SET limite_pedido = -1 WHERE codigo_cliente = 100");
    credito->AtualizaCreditoCliente();
    EXPECT_FALSE(credito->UltrapassouLimitePedido(1e9));
}

TEST_F(Credito, PerDayLimit)
{
    const double vt = valorTotal();
    // Clearing the head office number takes the customer out of the chain, so just its own orders
    // and its own limit of 300 count.
    exec("UPDATE mirvo_fin.cliente SET limite_pedido = 300, cgc_matriz = NULL WHERE codigo_cliente = 100");
    outroPedido(5002, "C", 1000);   // cancelled: not counted
    credito->AtualizaCreditoCliente();
    // Other orders of the day: 100; 200 remain.
    EXPECT_FALSE(credito->UltrapassouLimiteDia(200 - vt));
    EXPECT_TRUE(credito->UltrapassouLimiteDia(200 - vt + 0.01));
    // The day's other orders use the limit up exactly: nothing more is measured.
    outroPedido(5003, "A", 200);
    EXPECT_FALSE(credito->UltrapassouLimiteDia(1e9));
}

TEST_F(Credito, PerDayLimitOfAChainCountsTheHeadOfficeAndItsBranches)
{
    const double vt = valorTotal();
    // Customer limit 0: the head office's 500 is the chain's day limit.
    exec("INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, cgc, cgc_matriz) VALUES"
         " (101, 'FILIAL', '11222333000262', '11222333000100'), (300, 'OUTRO', '99888777000166', NULL)");
    outroPedido(5004, "A", 150, 101);
    outroPedido(5005, "A", 120, 90);
    outroPedido(5006, "A", 999, 300);   // not of the chain
    credito->AtualizaCreditoCliente();
    // 500 - (100 + 150 + 120) = 130 remain.
    EXPECT_FALSE(credito->UltrapassouLimiteDia(130 - vt));
    EXPECT_TRUE(credito->UltrapassouLimiteDia(130 - vt + 0.01));
}

TEST_F(Credito, ReplicatedFiguresRefreshTheHistoryOncePerEditor)
{
    // Has to be set before the first refresh, because that refresh decides where the figures come
    // from and whether the procedure runs.
    ed.rpl = 1;
    credito->AtualizaCreditoCliente();
    EXPECT_TRUE(credito->vExecutouAtualizacaoLimiteCredCliente);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.historico_limite_credito_rpl where codigo_cliente = 100"), "1");
    // History: limit 1000, debt 200, pending 150, available 650; plus the tolerance 100.
    EXPECT_EQ(figura("valor_credito_total"), 1000);
    EXPECT_EQ(figura("valor_disponivel"), 750);
    EXPECT_EQ(figura("valor_debito_total"), 350 - 50);   // less the order on screen
    EXPECT_TRUE(texto("observacao_atualizacao").startsWith("ATUALIZADO EM "));
    EXPECT_TRUE(credito->Painel.memoVisivel);
    EXPECT_TRUE(credito->Painel.atualizaVisivel);

    // An open dataset is reused by the credit test; a refresh does not run the procedure again.
    exec("UPDATE mirvo_fin.titulo_receber SET valor = 5000 WHERE id_titulo_receber = 1");
    // Computed afresh, the available value would be -4100 and 750 would be refused. It still
    // passes because the history row written earlier says 750.
    EXPECT_FALSE(credito->UltrapassouLimiteCredito(false, 750));
    credito->AtualizaCreditoCliente();
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.historico_limite_credito_rpl"), "1");

    // The refresh button asks before running it again.
    ui->messages.Answer(mrYes, "Deseja sincronizar os dados do cliente");
    ui->messages.Answer(mrYes, "já atualizou os dados recentemente");
    credito->btnAtualizaLimiteCreditoClick(nullptr);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.historico_limite_credito_rpl"), "2");
    EXPECT_EQ(figura("valor_disponivel"), -4100);   // 1000 - 5050 - 150, plus the tolerance 100
}

TEST_F(Credito, ReplicatedWithoutHistoryAndFailingProcedure)
{
    ed.rpl = 1;
    // Replaces the procedure with one that always fails, which works only while the parameter
    // types match the existing ones; otherwise PostgreSQL would add an overload. A sequence counts
    // the calls because nextval is not undone when the exception rolls the statement back, whereas
    // a row in a table would be. The grant lets the application's user advance it.
    superExec(R"SQL(
      CREATE SEQUENCE mirvo_ven.tentativas_teste;
      CREATE OR REPLACE FUNCTION mirvo_ven.atualiza_hist_credito_cliente(
        p_codigo_cliente numeric, INOUT p_atualizou numeric, p_empresa_local numeric)
      LANGUAGE plpgsql AS $$
      BEGIN
        PERFORM nextval('mirvo_ven.tentativas_teste');
        RAISE EXCEPTION 'replicação indisponível';
      END $$;
      GRANT ALL ON ALL SEQUENCES IN SCHEMA mirvo_ven TO mirvo_user;
    )SQL");
    credito->AtualizaCreditoCliente();
    EXPECT_EQ(scalar("select last_value from mirvo_ven.tentativas_teste"), "3");
    // The flag is set even though all three attempts failed, so failure also counts as having run
    // for this editor.
    EXPECT_TRUE(credito->vExecutouAtualizacaoLimiteCredCliente);
    EXPECT_EQ(texto("observacao_atualizacao"), "LIMITE DESATUALIZADO!!!");
    EXPECT_EQ(figura("situacao_atualizacao"), 0);
    EXPECT_EQ(credito->Painel.corMemo, QColor(Qt::red));
    EXPECT_EQ(figura("valor_disponivel"), 0);   // no history: no credit, no tolerance
}

TEST_F(Credito, OutsideSupplierShowsItsLogoOnly)
{
    // The length is given explicitly, and the hex literal in the INSERT below spells the same nine
    // bytes, so the comparison covers the whole logo.
    const QByteArray logo("\xFF\xD8\xFF\xE0 jpeg", 9);
    exec("UPDATE mirvo_fin.cliente SET forma_analise_credito = 2 WHERE codigo_cliente = 100;"
         "UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1 WHERE codigo_empresa = 1;"
         "INSERT INTO mirvo_fin.tipo_analise_credito (id_tipo_analise_credito, supplier_logotipo)"
         " VALUES (2, '\\xffd8ffe0206a706567')");
    ed.rpl = 1;
    // Marks the refresh as already done, so the procedure is not run and the test depends on the
    // supplier settings alone.
    credito->vExecutouAtualizacaoLimiteCredCliente = true;
    credito->AtualizaCreditoCliente();
    EXPECT_TRUE(credito->Painel.logoVisivel);
    EXPECT_EQ(credito->Painel.logo, logo);
    EXPECT_FALSE(credito->Painel.memoVisivel);
    EXPECT_FALSE(credito->Painel.atualizaVisivel);
    EXPECT_FALSE(credito->Painel.solicitaVisivel);
}

TEST_F(Credito, RequestButtonFollowsTheCompanySwitchAndTheUsersPermission)
{
    credito->EstadoBotaoSolicitaCredito();
    EXPECT_FALSE(credito->Painel.solicitaVisivel);
    EXPECT_EQ(credito->Painel.solicitaHint, "Você não possui permissão para Solicitar Crédito!");
    exec("UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1 WHERE codigo_empresa = 1;"
         "INSERT INTO mirvo_ven.permissao_analise_credito VALUES (1, 1, 'ADMIN', 1, 0)");
    credito->EstadoBotaoSolicitaCredito();
    EXPECT_TRUE(credito->Painel.solicitaVisivel);
    EXPECT_TRUE(credito->Painel.solicitaHabilitado);
    EXPECT_EQ(credito->Painel.solicitaHint, "Criar Solicitação de Crédito");

    // Layout: with the button the due-date panel is 35 high, without it 35 minus the button.
    credito->AjustaPainelCredito();
    // The credit panel's height is its fixed 168 plus the due-date panel. The panel below starts
    // where it ends, at 40 + 203 = 243.
    EXPECT_EQ(credito->Painel.alturaCredito, 168 + 35);
    EXPECT_EQ(credito->Painel.topoSefaz, 40 + 168 + 35);
    credito->Painel.solicitaVisivel = false;
    credito->AjustaPainelCredito();
    // Hiding the button takes 25 off the 35, leaving 10, and the credit panel shrinks with it to
    // 168 + 10.
    EXPECT_EQ(credito->Painel.alturaVencimentos, 10);
    EXPECT_EQ(credito->Painel.alturaCredito, 178);
}

TEST_F(Credito, ChainColumnAndStoreDistribution)
{
    credito->AtualizaCreditoCliente();
    // Called after each refresh because the choice of column follows the customer data just
    // loaded. Customer 100 has a head office, so the chain column shows until the customer is told
    // to ignore the head office's limit.
    credito->ExibeCreditoRede();
    EXPECT_TRUE(credito->Painel.colunaRedeVisivel);
    EXPECT_FALSE(credito->Painel.colunaClienteVisivel);
    EXPECT_TRUE(credito->Painel.distribuicaoHabilitada);

    exec("UPDATE mirvo_fin.cliente SET ignorar_limite_credito_matriz = 1 WHERE codigo_cliente = 100");
    credito->AtualizaCreditoCliente();
    credito->ExibeCreditoRede();
    EXPECT_FALSE(credito->Painel.colunaRedeVisivel);
    EXPECT_TRUE(credito->Painel.colunaClienteVisivel);
    EXPECT_FALSE(credito->Painel.distribuicaoHabilitada);
    EXPECT_TRUE(credito->Painel.distribuicaoDesmarcada);
}

TEST_F(Credito, RefreshAndRequestNeedACustomer)
{
    lista->MainTable->Edit();
    // Both customer fields are emptied, so that neither can still identify a customer.
    poe("CODIGO_CLIENTE", QVariant());
    poe("CODIGO_ENTIDADE_CLIENTE", QVariant());
    ui->messages.Answer(mrYes, "Deseja sincronizar");
    credito->btnAtualizaLimiteCreditoClick(nullptr);
    EXPECT_EQ(ultimaMensagem(), "É necessário informar o cliente para poder atualizar a Situação !!");
    EXPECT_EQ(ui->messages.Last().Caption, ".:: Advertência ::.");
    EXPECT_EQ(ed.focosCliente, 1);

    // Unlike the refresh button, which warns and moves the focus to the customer, this one also
    // aborts the calling action with an exception.
    EXPECT_THROW(credito->B_SolicitaCreditoClick(nullptr), EAbort);
    EXPECT_EQ(ultimaMensagem(), "É Necessário Selecionar um Cliente Para Solicitar Crédito");

    // Discards the emptied fields and brings customer 100 back for the successful request.
    lista->MainTable->Cancel();
    QString origem;
    QVariant cliente;
    // The handler captures local variables by reference, so it is removed right after the click,
    // before they go out of scope.
    ed.solicita = [&](const QString &o, const QVariant &c) {
        origem = o;
        cliente = c;
    };
    credito->B_SolicitaCreditoClick(nullptr);
    ed.solicita = nullptr;
    EXPECT_EQ(origem, "PD");
    EXPECT_EQ(cliente.toInt(), 100);
}

} // namespace
