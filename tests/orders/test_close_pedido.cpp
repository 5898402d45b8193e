// Closing and reopening an order: the package validation block, the minimum value per payment
// kind, the reopen rules, the store distribution of a chain order, the automatic close of an
// order in a load list, the card link and the release of an order held by the registry rule.
#include "pedido_fixture.h"

#include <U_FechamentoPedido.h>
#include <U_Login_Confirmacao.h>
#include <U_MotivoSintegra.h>

using namespace ui::testing;

namespace {

// The editor as the closing logic sees it, without a screen. The header is the list's own dataset
// and the items are a real query, so saves and totals go through the database, while calls that
// would act on the screen only change a field or a counter.
class EditorFechamento : public TEditorFechamentoPedido {
public:
    TComponent *dono = nullptr;
    TDataSet *cabecalho = nullptr;
    std::unique_ptr<TQuery> itens;
    // Supplied by the fixture; it must leave by exception when the save is refused, because Grava
    // has no result to report it with.
    std::function<void()> grava;
    QString caption = TFechamentoPedido::CaptionFechar;
    int especie = 0, reaberturasItens = 0, fechamentos = 0, cliques = 0;
    bool remessa = false, mix = false, dataEntrega = true;
    QString sefaz = QStringLiteral("NÃO CONSULTADO");
    bool botaoHabilita = true;
    // Stays empty until HabilitaEdicaoReaberta is called, so a test can tell a missing call from
    // one made with false.
    std::optional<bool> edicaoReaberta;
    // Not owned. The editor and the closing logic refer to each other, so the fixture sets this
    // side once both exist.
    TFechamentoPedido *fechamento = nullptr;

    TComponent *Dono() override { return dono; }
    TDataSet *Cabecalho() override { return cabecalho; }
    TDataSet *Itens() override { return itens.get(); }
    // Binds the current header's number and reads the items again. Tests that change
    // mirvo_ven.item_pedido by SQL must call it too, since the rows already open do not follow the
    // change.
    void ReabreItens() override
    {
        ++reaberturasItens;
        itens->Close();
        itens->ParamByName(QStringLiteral("PEDIDO"))->SetValue(cabecalho->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
        itens->Open();
    }
    // Sums quantity times unit value over the rows and leaves the cursor at the end. An item of 10
    // at 100 gives 1000, which is what the minimum value tests set against 1500.
    double ValorTotalGeralItens() override
    {
        double total = 0;
        for (itens->First(); !itens->Eof(); itens->Next())
            total += itens->FieldByName("QUANTIDADE")->AsFloat() * itens->FieldByName("VALOR_UNITARIO")->AsFloat();
        return total;
    }
    // The total that the forecast quantity is compared with; it also walks the query to its end.
    double TotalQuantidadeItens() override
    {
        double total = 0;
        for (itens->First(); !itens->Eof(); itens->Next())
            total += itens->FieldByName("QUANTIDADE")->AsFloat();
        return total;
    }
    void Grava() override { grava(); }
    QString CaptionFecharPedido() const override { return caption; }
    void SetCaptionFecharPedido(const QString &c) override { caption = c; }
    // Goes through the same handler as a real click. The counter lets a test see that a close came
    // from the logic pressing the button by itself.
    void ClicaFecharPedido() override
    {
        ++cliques;
        fechamento->B_FecharPedidoClick(nullptr);
    }
    // Only counts the request, so the test can go on inspecting the datasets after the editor
    // would have gone.
    void FechaEditor() override { ++fechamentos; }
    int EspeciePagamentoCliente() const override { return especie; }
    bool DataEntregaMarcada() const override { return dataEntrega; }
    bool RemessaContaOrdemVisivel() const override { return remessa; }
    bool ExibirQtdeNegociadaMixProduto() const override { return mix; }
    // Asks the database instead of the row in edit, so unsaved changes do not count. Cancellation
    // wins over everything else; E with FECHADO 1 gives Pendente, whereas A with FECHADO 1, or E
    // not yet closed, gives Aberto.
    QString SituacaoPedido() override
    {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(QStringLiteral("Data_Base"));
        q->SetSQLText(QStringLiteral("SELECT CASE WHEN SITUACAO = 'C' THEN 'Cancelado' "
                                     "WHEN SITUACAO = 'E' AND FECHADO = 1 THEN 'Pendente' ELSE 'Aberto' END AS S "
                                     "FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"));
        q->ParamByName(QStringLiteral("P"))->SetValue(cabecalho->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
        q->Open();
        return q->FieldByName(QStringLiteral("S"))->AsString();
    }
    void HabilitaEdicaoReaberta(bool semOrigem) override { edicaoReaberta = semOrigem; }
    QString TextoSituacaoSefaz() const override { return sefaz; }
    void MostraTextoSituacaoSefaz(const QString &t) override { sefaz = t; }
    void HabilitaBotaoHabilitaPedido(bool h) override { botaoHabilita = h; }
};

// Wires the closing logic to the order list of PedidoTest. Header saves take the list's real path
// through grava, so the list's own checks run during a close as well.
class Fechamento : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Reopening is allowed by default; ReopenRules takes the right away to see the refusal.
        exec("UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 1 WHERE username = 'ADMIN'");
        // The supervisor confirmation logs on to the same server.
        database->SetParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(db->serverName()),
                             QStringLiteral("USER NAME=ADMIN"), QStringLiteral("DEFAULT COMPANY=1")});
        // The saves post directly to the list's table, which needs an open editor to put its
        // questions to.
        editorAberto();
        ed.dono = lista;
        ed.cabecalho = lista->MainTable;
        // Turns the false from the fixture's grava into an EAbort, so that a refused save stops
        // the closing steps that would follow it.
        ed.grava = [this] {
            if (!grava())
                Abort();
        };
        ed.itens = std::make_unique<TQuery>();
        ed.itens->SetDatabaseName(QStringLiteral("Data_Base"));
        // Only prepared at this point: the parameter gets its value, and the query is opened, when
        // ReabreItens runs with an order on the header.
        ed.itens->SetSQLText(QStringLiteral("SELECT * FROM MIRVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                                            "ORDER BY SEQUENCIAL_ITEM_PEDIDO"));
        ed.fechamento = &fechamento;
    }

    // A saved order in edit, with the given items (quantity, unit value) already stored.
    double pedidoEmEdicao(std::initializer_list<std::pair<double, double>> itens)
    {
        novoPedidoValido();
        EXPECT_TRUE(grava());
        // The number can be read only after the save, as novoPedidoValido does not fill it in.
        const double seq = campo("SEQUENCIAL_PEDIDO")->AsFloat();
        int n = 1;
        // Item numbers are derived from the order's: order 1001 gets 100101, 100102 and so on,
        // which stays unique up to 99 items. ChainOrderDistributionAndItsUndoing relies on the
        // first being the order number times 100 plus 1.
        for (auto [qtd, valor] : itens)
            exec("INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade,"
                 " valor_unitario, expedido, quantidade_expedido) VALUES ("
                 + std::to_string(int(seq) * 100 + n++) + ", " + std::to_string(int(seq)) + ", "
                 + std::to_string(qtd) + ", " + std::to_string(valor) + ", 0, 0)");
        ed.ReabreItens();
        // The helper's own reload is wiped from the counter, so a test counts only the reloads
        // made by the closing logic.
        ed.reaberturasItens = 0;
        // Closing and reopening work on a header in edit; ReopenOutsideEditOnlyTurnsTheCaption
        // shows what happens without it.
        lista->MainTable->Edit();
        return seq;
    }
    // Takes any SQL expression, so several columns can be joined and compared as one string. A
    // null in any part makes the whole result null, hence the coalesce around fechado where the
    // order may never have been closed.
    std::string noBanco(const std::string &coluna, double seq)
    {
        return scalar("select " + coluna + " from mirvo_ven.pedido where sequencial_pedido = " + std::to_string(int(seq)));
    }

    // Must be declared before fechamento, which takes a reference to it on construction and is
    // destroyed first.
    EditorFechamento ed;
    TFechamentoPedido fechamento{ed};
};

TEST_F(Fechamento, CloseRunsThePackageValidationAndMarksTheOrderClosed)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    fechamento.B_FecharPedidoClick(nullptr);
    // Reads as closed, no validation pending, approved.
    EXPECT_EQ(noBanco("fechado || '/' || revalidar_pedido || '/' || situacao", seq), "1/0/A")
        << "a category without approval leaves the order approved";
    // The row in edit has to show the close too, otherwise a later save from the editor would
    // write the old value back.
    EXPECT_EQ(campo("FECHADO")->AsInteger(), 1);
    EXPECT_EQ(ed.caption, TFechamentoPedido::CaptionReabrir);
    EXPECT_EQ(ed.fechamentos, 1);   // a close from the button leaves the editor
    EXPECT_FALSE(ed.exibeMensagem);
}

TEST_F(Fechamento, ClosingUnderACategoryThatNeedsApprovalLeavesTheOrderAwaitingIt)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    // Changed after the order was saved, so the close has to look at the category as it stands in
    // the database at that moment.
    exec("UPDATE mirvo_ven.categoria_pedido SET necessita_aprovacao = 'S' WHERE sequencial_categoria_pedido ="
         " (SELECT sequencial_categoria_pedido FROM mirvo_ven.pedido WHERE sequencial_pedido = "
         + std::to_string(int(seq)) + ")");
    fechamento.B_FecharPedidoClick(nullptr);
    // Closed but not approved, the pair that SituacaoPedido reports as Pendente.
    EXPECT_EQ(noBanco("fechado || '/' || situacao", seq), "1/E");
}

TEST_F(Fechamento, PackageRefusalReachesTheUserAndTheOrderStaysOpen)
{
    // The quantity is fine and the value is zero, which is enough for the package to refuse.
    const double seq = pedidoEmEdicao({{10, 0}});
    try {
        fechamento.B_FecharPedidoClick(nullptr);
        FAIL() << "the close went through";
    } catch (const EDatabaseError &erro) {
        // Checked in two pieces, so the text between them does not matter. The type matters as
        // well: a refusal by the package arrives as a database error, not as a silent abort.
        EXPECT_TRUE(erro.Message.startsWith(QStringLiteral("ORA-20001: Pedido ")));
        EXPECT_TRUE(erro.Message.contains(QStringLiteral("possui itens sem quantidade ou sem valor.")));
    }
    EXPECT_EQ(noBanco("coalesce(fechado, 0)", seq), "0");
    // A failed close must not turn the button to reopening or leave the editor.
    EXPECT_EQ(ed.caption, TFechamentoPedido::CaptionFechar);
    EXPECT_EQ(ed.fechamentos, 0);
}

TEST_F(Fechamento, OrderWithoutItemsIsReloadedOnceThenRefused)
{
    const double seq = pedidoEmEdicao({});
    EXPECT_THROW(fechamento.B_FecharPedidoClick(nullptr), EAbort);
    EXPECT_EQ(ultimaMensagem(), "Atenção! É Necessário informar os itens do pedido.");
    // The items are read once more before the close gives up, and not again after that.
    EXPECT_EQ(ed.reaberturasItens, 1);
    EXPECT_EQ(noBanco("coalesce(fechado, 0)", seq), "0");
    // The header is still in edit, so the user can add the items and go on.
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
}

TEST_F(Fechamento, RemittanceCustomerAndForecastQuantityAreRequired)
{
    pedidoEmEdicao({{10, 5}});
    // The order from novoPedidoValido names no remittance customer, so showing that part is enough
    // to block the close.
    ed.remessa = true;
    EXPECT_THROW(fechamento.ValidaFechamentoPedido(), EAbort);
    EXPECT_EQ(ultimaMensagem(), "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. "
                                "Por favor verifique.");
    ed.remessa = false;
    ed.mix = true;
    // One more than the 10 units on the items, so the total falls short of the forecast.
    poe("QUANTIDADE_PREVISTA", 11);
    EXPECT_THROW(fechamento.ValidaFechamentoPedido(), EAbort);
    EXPECT_EQ(ultimaMensagem(), "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a "
                                "Quantidade Prevista para realizar o Fechamento do Pedido!");
    // At the forecast the close goes on and the forecast takes the items' total.
    poe("QUANTIDADE_PREVISTA", 9);
    fechamento.ValidaFechamentoPedido();
    // The forecast of 9 is overwritten with the 10 actually ordered.
    EXPECT_EQ(campo("QUANTIDADE_PREVISTA")->AsFloat(), 10);
    EXPECT_EQ(campo("FECHADO")->AsInteger(), 1);
}

TEST_F(Fechamento, MinimumValuePerPaymentKind)
{
    exec("UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 1500 WHERE id_especie_cobranca = 40");
    const double seq = pedidoEmEdicao({{10, 100}});   // 1000 < 1500
    // Simulates a save under way. The check has to clear the flag when it refuses, or the editor
    // would go on believing that it is saving.
    ed.GravandoPedido = true;
    EXPECT_THROW(fechamento.ValidaValorMinimoPedido(), EAbort);
    EXPECT_EQ(ultimaMensagem(), "O Valor do pedido está abaixo do valor mínimo ( 1.500,00 ) para a Espécie "
                                "Pagamento ( 40 )!");
    EXPECT_FALSE(ed.GravandoPedido);
    EXPECT_FALSE(ed.permiteFechar);

    // A customer with payment kinds of its own skips the check.
    ed.especie = 1;
    ed.GravandoPedido = true;
    // The order is still worth 1000 against a minimum of 1500; only the customer's own payment
    // kind lets it pass.
    EXPECT_TRUE(fechamento.ValidaValorMinimoPedido());
    ed.especie = 0;

    // An item marked shipped with nothing shipped lifts the minimum.
    exec("UPDATE mirvo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido = " + std::to_string(int(seq)));
    // The update went past the open query, so without this reload the check would still see the
    // item as not shipped.
    ed.ReabreItens();
    EXPECT_TRUE(fechamento.ValidaValorMinimoPedido());
    EXPECT_EQ(ed.qtd_item_expedido, 1);
    EXPECT_TRUE(ed.permiteFechar);
}

TEST_F(Fechamento, LeavingBelowTheMinimum)
{
    exec("UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 1500 WHERE id_especie_cobranca = 40");
    const double seq = pedidoEmEdicao({{10, 100}});
    // OK keeps typing.
    ed.sair = ed.GravandoPedido = true;
    // The answer is queued before the call, since the question comes up in the middle of the
    // check. With sair set, being below the minimum leads to a question instead of the plain
    // refusal in MinimumValuePerPaymentKind.
    ui->messages.Answer(mrOk, "Deseja continuar digitando o pedido?");
    EXPECT_THROW(fechamento.ValidaValorMinimoPedido(), EAbort);
    // The captions give the buttons their meaning: OK stays in the order, and Cancel is the one
    // that deletes.
    const std::map<TModalResult, QString> botoes{{mrOk, "Continuar digitando"}, {mrCancel, "Abandonar itens"}};
    EXPECT_EQ(ui->messages.Last().ButtonCaptions, botoes);
    // Choosing to continue calls off the leaving, and the abort keeps the caller from carrying on
    // with it.
    EXPECT_FALSE(ed.sair);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + std::to_string(int(seq))), "1");
    // Cancel abandons the order: its items go, the header stays.
    ed.sair = ed.GravandoPedido = true;
    ui->messages.Answer(mrCancel, "Deseja continuar digitando o pedido?");
    // Abandoning counts as passing the check, because the editor must now be free to close.
    EXPECT_TRUE(fechamento.ValidaValorMinimoPedido());
    EXPECT_TRUE(ed.permiteFechar);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + std::to_string(int(seq))), "0");
    // Counts header rows: the order itself is not deleted along with its items.
    EXPECT_EQ(noBanco("count(*)", seq), "1");
}

TEST_F(Fechamento, PurchaseOrderNumberRequiredWhenTheCustomerAsksForIt)
{
    pedidoEmEdicao({{10, 5}});
    ed.vExigeInfPedidoCompraXML = 1;
    ed.GravandoPedido = true;
    // The field is filled in, but S/N is treated as if no number had been given.
    poe("PEDIDO_CLIENTE", QStringLiteral("S/N"));
    EXPECT_THROW(fechamento.ValidaPedidoCliente(), EAbort);
    EXPECT_EQ(ultimaMensagem(), "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!");
    EXPECT_FALSE(ed.GravandoPedido);
    poe("PEDIDO_CLIENTE", QStringLiteral("PC-77"));
    EXPECT_TRUE(fechamento.ValidaPedidoCliente());
    // Passing also sets both flags, so the editor may be left.
    EXPECT_TRUE(ed.sair && ed.permiteFechar);
}

TEST_F(Fechamento, SaveAsksToCloseOnlyOutsideALoadList)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    // Answering No leaves the order open without stopping the save, so the same call can be
    // repeated with Yes.
    ui->messages.Answer(mrNo, "Fechar o pedido?");
    fechamento.ValidaAntesDeGravar();
    EXPECT_EQ(noBanco("coalesce(fechado, 0)", seq), "0");
    ui->messages.Answer(mrYes, "Fechar o pedido?");
    fechamento.ValidaAntesDeGravar();
    EXPECT_EQ(noBanco("fechado", seq), "1");
    // Unlike a close from the button, which asks the editor to close once.
    EXPECT_EQ(ed.fechamentos, 0);   // the save goes on
}

TEST_F(Fechamento, OrderAlreadyInALoadListClosesByItself)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    // The load list row comes first so that the order can refer to it.
    exec("INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (9, 1);"
         "UPDATE mirvo_ven.pedido SET sequencial_romaneio = 9 WHERE sequencial_pedido = " + std::to_string(int(seq)));
    // The SQL changed only the stored row; the header in edit needs the value as well, for the
    // check that reads it there.
    poe("SEQUENCIAL_ROMANEIO", 9);
    fechamento.ValidaAntesDeGravar();   // in a load list: no question, the order closes by itself
    // The close went through the editor's button, and the second check below must not press it
    // again.
    EXPECT_EQ(ed.cliques, 1);
    EXPECT_EQ(noBanco("fechado", seq), "1");
    // Once closed, nothing more.
    fechamento.ValidaFecharAutomatico();
    EXPECT_EQ(ed.cliques, 1);
}

TEST_F(Fechamento, ReopenRules)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    const std::string p = std::to_string(int(seq));
    // Each rule is about a closed order, so it is closed first.
    fechamento.ValidaFechamentoPedido();
    ASSERT_EQ(ed.caption, TFechamentoPedido::CaptionReabrir);

    // One obstacle to reopening: prepara creates it and desfaz removes it, so that each case meets
    // its own obstacle alone. A new case must undo everything that would block the ones after it.
    struct Caso {
        const char *nome;
        std::string prepara, desfaz;
        QString mensagem;
    };
    // QString::number prints a double with six significant digits, so the expected texts hold as
    // long as order numbers have no more than six.
    const Caso casos[] = {
        {"no right", "UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 0 WHERE username = 'ADMIN'",
         "UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 1 WHERE username = 'ADMIN'",
         "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"},
        {"transfer", "INSERT INTO mirvo_pcp.ordem_transferencia VALUES (1, " + p + ")",
         "DELETE FROM mirvo_pcp.ordem_transferencia",
         "Operação não permitida! O Pedido " + QString::number(seq) + " é proveniente de uma transferência e não "
                                                                     "pode ser alterado nesta tela."},
        {"sealed load list",
         "INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, placa_veiculo, numero_lacre) VALUES (5, 'ABC1234', 'L1');"
         "UPDATE mirvo_ven.pedido SET sequencial_romaneio = 5 WHERE sequencial_pedido = " + p,
         "UPDATE mirvo_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_pedido = " + p,
         "Operação não permitida! O Pedido " + QString::number(seq) + " já teve seu romaneio encerrado ao receber o "
                                                                     "lacre."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.prepara);
        EXPECT_THROW(fechamento.B_FecharPedidoClick(nullptr), EAbort);
        EXPECT_EQ(ultimaMensagem(), c.mensagem);
        // A refusal must change neither the stored order nor the caption, or the next case would
        // start by closing instead of reopening.
        EXPECT_EQ(noBanco("fechado", seq), "1");
        EXPECT_EQ(ed.caption, TFechamentoPedido::CaptionReabrir);
        exec(c.desfaz);
    }

    // The same click now succeeds with all obstacles removed, which shows that they alone caused
    // the refusals.
    fechamento.B_FecharPedidoClick(nullptr);
    // The reverse of the 1/0 left by a close: open again, and marked to be validated anew.
    EXPECT_EQ(noBanco("fechado || '/' || revalidar_pedido", seq), "0/1");
    EXPECT_EQ(campo("FECHADO")->AsInteger(), 0);
    EXPECT_EQ(ed.caption, TFechamentoPedido::CaptionFechar);
    // Compared with a filled optional, so it proves both that the call was made and that it
    // carried true.
    EXPECT_EQ(ed.edicaoReaberta, std::optional<bool>(true));
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
}

TEST_F(Fechamento, CardOrderWithACardSituationCannotBeReopened)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    // Closed while still under payment kind 40; the card kind is put on afterwards, so the close
    // itself has nothing to do with a card.
    fechamento.ValidaFechamentoPedido();
    exec("UPDATE mirvo_ven.pedido SET cartao_situacao = 'X' WHERE sequencial_pedido = " + std::to_string(int(seq)));
    poe("ID_ESPECIE_COBRANCA", 41);
    // Set in the stored order and in the row in edit, so both agree on the card situation.
    poe("CARTAO_SITUACAO", QStringLiteral("X"));
    EXPECT_THROW(fechamento.ReabrePedido(), EAbort);
    EXPECT_TRUE(ultimaMensagem().startsWith("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido "
                                            "que possui Pagamento por meio de Cartão de Crédito"));
    EXPECT_EQ(noBanco("fechado", seq), "1");
}

TEST_F(Fechamento, ReopenOutsideEditOnlyTurnsTheCaption)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    fechamento.ValidaFechamentoPedido();
    // Takes the header out of edit, dropping unsaved changes; the close itself was already
    // committed.
    lista->MainTable->Cancel();
    fechamento.ReabrePedido();
    EXPECT_EQ(ed.caption, TFechamentoPedido::CaptionFechar);
    // The caption turned, yet the stored order is still closed.
    EXPECT_EQ(noBanco("fechado", seq), "1");
}

TEST_F(Fechamento, ChainOrderDistributionAndItsUndoing)
{
    exec("INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social) VALUES (101, 'LOJA A'), (102, 'LOJA B')");
    const double seq = pedidoEmEdicao({{10, 5}});
    const std::string p = std::to_string(int(seq));
    // Shares out the single item of 10 units, 4 to customer 101 and 6 to customer 102, so nothing
    // is left over.
    exec("UPDATE mirvo_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = " + p + ";"
         "INSERT INTO mirvo_ven.pedido_distribuicao_rede (sequencial_item_pedido, codigo_cliente_1, quantidade_1,"
         " codigo_cliente_2, quantidade_2) VALUES (" + std::to_string(int(seq) * 100 + 1) + ", 101, 4, 102, 6)");
    poe("DISTRIBUICAO_REDE", 1);
    // The order has to be approved to be distributed; the next test does the same with E and gets
    // no store orders.
    poe("SITUACAO", QStringLiteral("A"));

    fechamento.B_FecharPedidoClick(nullptr);
    EXPECT_EQ(ultimaMensagem(), "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.");
    // One order per store, each pointing back to the chain order through sequencial_pedido_origem
    // and holding just that store's share.
    EXPECT_EQ(scalar("select string_agg(p.codigo_cliente || ':' || i.quantidade, ',' order by p.codigo_cliente)"
                " from mirvo_ven.pedido p join mirvo_ven.item_pedido i using (sequencial_pedido)"
                " where p.sequencial_pedido_origem = " + p),
              "101:4.000,102:6.000");
    // The editor's save after the close block keeps what the package did to the order.
    EXPECT_EQ(noBanco("situacao || '/' || (data_cancelamento is not null)", seq), "C/true");
    // The row in edit must have picked up what the package did, or the editor's save would bring
    // the cancelled order back.
    EXPECT_EQ(campo("SITUACAO")->AsString(), "C");
    EXPECT_FALSE(campo("DATA_CANCELAMENTO")->IsNull());
    EXPECT_TRUE(TFechamentoPedido::PossuiPedidosDistribuicaoRede(lista->MainTable));

    // Reopening undoes the distribution and restores the order, also in the record the list
    // read after the cancellation: a later save keeps it approved and without cancellation date.
    lista->MainTable->Cancel();
    abreLista();
    // After listing again, the current row need not be the chain order, so it is looked up by
    // number before editing.
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", seq));
    ASSERT_FALSE(campo("DATA_CANCELAMENTO")->IsNull());
    lista->MainTable->Edit();
    // The caption is still the one for reopening, so the same click now undoes the distribution.
    fechamento.B_FecharPedidoClick(nullptr);
    EXPECT_EQ(noBanco("situacao || '/' || fechado || '/' || (data_cancelamento is null)", seq), "A/0/true");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido_origem = " + p), "0");
    EXPECT_EQ(campo("SITUACAO")->AsString(), "A");
    EXPECT_TRUE(campo("DATA_CANCELAMENTO")->IsNull());
    // Saves the row once more: a stale situation or cancellation date left in it would now
    // overwrite what the reopening restored.
    ed.Grava();
    EXPECT_EQ(noBanco("situacao || '/' || fechado || '/' || (data_cancelamento is null)", seq), "A/0/true");
}

TEST_F(Fechamento, ChainOrderAwaitingApprovalIsNotDistributed)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    const std::string p = std::to_string(int(seq));
    // Put in the database and in the row in edit, so the answer is the same wherever the situation
    // is read.
    exec("UPDATE mirvo_ven.pedido SET distribuicao_rede = 1, situacao = 'E' WHERE sequencial_pedido = " + p);
    poe("DISTRIBUICAO_REDE", 1);
    poe("SITUACAO", QStringLiteral("E"));
    fechamento.B_FecharPedidoClick(nullptr);
    EXPECT_TRUE(ultimaMensagem().startsWith("Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado"));
    // No store order was made, so approving and closing later starts from nothing.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido_origem = " + p), "0");
}

TEST_F(Fechamento, CardLinkFailureStopsTheClose)
{
    // This setting on the payment kind is what makes the close ask for a payment link; kind 40
    // keeps the other tests away from the service.
    exec("UPDATE mirvo_fin.especie_cobranca SET tipo_integracao_api = 1 WHERE id_especie_cobranca = 41");
    const double seq = pedidoEmEdicao({{10, 5}});
    poe("ID_ESPECIE_COBRANCA", 41);
    poe("TIPO_ESPECIE_COBRANCA", QStringLiteral("CT"));
    try {
        fechamento.B_FecharPedidoClick(nullptr);
        // The catch clauses go from special to general: EAbort is itself an Exception and would
        // otherwise pass as the link error.
        FAIL() << "the close went through without a payment link";
    } catch (const EAbort &) {
        FAIL() << "silent abort instead of the link error";
    } catch (const Exception &erro) {
        EXPECT_TRUE(erro.Message.startsWith(QStringLiteral("Erro ao comunicar com a Cielo \r"))) << erro.Message.toStdString();
        // Longer than the fixed prefix, so the cause of the failure reaches the user too.
        EXPECT_GT(erro.Message.size(), QStringLiteral("Erro ao comunicar com a Cielo \r").size());
    }
    // The link is asked for before the order is marked closed, so a failure leaves it open.
    EXPECT_EQ(noBanco("coalesce(fechado, 0)", seq), "0");
}

// The link goes to the customer only for an order the package accepts, and only once.
TEST_F(Fechamento, CardLinkOnlyAfterTheValidationAndOnlyOnce)
{
    exec("UPDATE mirvo_fin.especie_cobranca SET tipo_integracao_api = 1 WHERE id_especie_cobranca = 41");
    const double seq = pedidoEmEdicao({{10, 0}});   // refused by the package: an item without value
    poe("ID_ESPECIE_COBRANCA", 41);
    poe("TIPO_ESPECIE_COBRANCA", QStringLiteral("CT"));
    try {
        fechamento.B_FecharPedidoClick(nullptr);
        FAIL() << "the close went through";
    } catch (const EDatabaseError &erro) {
        // The package's error and not the link error: had the link been requested first, the
        // message would be the one from CardLinkFailureStopsTheClose.
        EXPECT_TRUE(erro.Message.startsWith(QStringLiteral("ORA-20001: Pedido "))) << erro.Message.toStdString();
    }
    EXPECT_EQ(noBanco("coalesce(fechado, 0)", seq), "0");

    // An order that has its link closes without asking the service for another one.
    exec("UPDATE mirvo_ven.item_pedido SET valor_unitario = 5;"
         " UPDATE mirvo_ven.pedido SET id_link = 'LINK-1' WHERE sequencial_pedido = " + std::to_string(int(seq)));
    // The value was corrected by SQL, so the items are read again before the second attempt.
    ed.ReabreItens();
    fechamento.B_FecharPedidoClick(nullptr);
    // The link is the one stored beforehand, so the close neither replaced nor cleared it.
    EXPECT_EQ(noBanco("fechado || ' ' || id_link", seq), "1 LINK-1");
}

TEST_F(Fechamento, RegistryReleaseRefusals)
{
    pedidoEmEdicao({{10, 5}});
    poe("SITUACAO_SINTEGRA", QStringLiteral("B"));
    ed.sefaz = QStringLiteral("BLOQUEADO NA SEFAZ");
    // A blocked registry situation only shows a message and returns, whereas a missing right
    // aborts, as the second half shows.
    fechamento.btnHabilitaPedidoClick(nullptr);
    EXPECT_EQ(ultimaMensagem(), "Não é possivel Habilitar o pedido por que o pedido esta com a situação: "
                                "BLOQUEADO NA SEFAZ");
    poe("SITUACAO_SINTEGRA", QStringLiteral("N"));
    exec("UPDATE mirvo_rh.funcionario SET libera_pedido_sem_sintegra = '0' WHERE username = 'ADMIN'");
    // The logged-on user's own right is enough to refuse; no supervisor logon is expected at this
    // point.
    EXPECT_THROW(fechamento.btnHabilitaPedidoClick(nullptr), EAbort);
    EXPECT_EQ(ultimaMensagem(), "Usuário sem permissão para Habilitar o Pedido");
}

TEST_F(Fechamento, RegistryReleaseWithSupervisorAndReason)
{
    const double seq = pedidoEmEdicao({{10, 5}});
    poe("SITUACAO_SINTEGRA", QStringLiteral("N"));
    exec("UPDATE mirvo_rh.funcionario SET libera_pedido_sem_sintegra = '1' WHERE username = 'ADMIN'");
    // Shared by the three attempts. Each attempt needs its own Expect, as the confirmation is
    // asked for anew every time.
    auto supervisor = [&](TF_Login_Confirmacao &f) {
        Type(f.Usuario, "SUPERVISOR");
        Type(f.Senha, QString::fromStdString(erptest::settings().userPassword));
        Click(f.B_OK);
    };
    // The supervisor who confirms must hold the right as well.
    ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
    EXPECT_THROW(fechamento.btnHabilitaPedidoClick(nullptr), EAbort);
    EXPECT_EQ(ultimaMensagem(), "Usuário sem permissão para Habilitar o Pedido");
    EXPECT_EQ(campo("SITUACAO_SINTEGRA")->AsString(), "N");
    // A refused release leaves no trace in the customer's history.
    EXPECT_EQ(scalar("select count(*) from mirvo_fin.ocorrencia_cliente"), "0");
    exec("UPDATE mirvo_rh.funcionario SET libera_pedido_sem_sintegra = '1' WHERE username = 'SUPERVISOR'");

    // A cancelled reason still saves the header, without releasing it.
    ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
    // Expected in the order they open: the supervisor confirms first, and only then is the reason
    // asked for.
    ui->modals.Expect<TF_MotivoSintegra>([](TF_MotivoSintegra &f) { Click(f.SpeedButton1); });
    fechamento.btnHabilitaPedidoClick(nullptr);
    EXPECT_EQ(noBanco("situacao_sintegra", seq), "N");
    // Still enabled, so the release can be tried again.
    EXPECT_TRUE(ed.botaoHabilita);

    ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
    ui->modals.Expect<TF_MotivoSintegra>([](TF_MotivoSintegra &f) {
        Type(f.Memo1, "cliente regularizado por telefone");
        Click(f.B_Sair);
    });
    fechamento.btnHabilitaPedidoClick(nullptr);
    // F marks the release by a user, as against the N it started from.
    EXPECT_EQ(noBanco("situacao_sintegra", seq), "F");
    EXPECT_EQ(ed.sefaz, "HABILITADO PELO USUÁRIO");
    EXPECT_FALSE(ed.botaoHabilita);
    // The occurrence carries the typed reason and is recorded under ADMIN, the logged-on user, not
    // under the supervisor who confirmed.
    EXPECT_EQ(scalar("select codigo_cliente || '|' || tipo_consulta || '|' || tipo_ocorrencia || '|' || historico || '|' "
                "|| usuario from mirvo_fin.ocorrencia_cliente"),
              "100|O|0|cliente regularizado por telefone|ADMIN");
}

} // namespace
