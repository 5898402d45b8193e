// The header editor's commercial row beyond the field checks: the price table's currency index
// and grid columns, the reserved invoice number, the header rows' layout, the first item opened
// once per customer exit, and what the show sets up on the items tab.
#include "parte_teste.h"
#include "pedido_fixture.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>

using namespace ui::testing;

namespace {

// Drives the order header editor through the order list's own buttons against a seeded database. A
// test writes its rows by SQL, queues a script for the modal editor and clicks New or Alter; the
// script then runs inside that click, sets fields, triggers their exits, checks the form and must
// close it through sai(). Because the click does not return before the script ends, scripts may
// capture the test's locals by reference. The tests share the global CodigoIndiceDolar, the list's
// flags and the ParteTeste() hooks, so whatever a test changes there has to be reset.
class EditorComercial : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        RegistraEditorCabecalhoPedido();
        UsaParteTeste();
        // Currency index 9 is the one the tests attach to price tables; its description is the
        // suffix expected after a table's name, and 9 the value expected in CodigoIndiceDolar.
        exec("insert into mirvo_fin.indice (codigo_indice, descricao) values (9, 'DOLAR')");
        lista->Show();
        Idle();
        abreLista();
    }
    void TearDown() override
    {
        SoltaParteTeste();
        // This global outlives the editor and some tests leave -1 or 9 in it, so it is put back
        // before the next fixture starts.
        CodigoIndiceDolar = 0;
        PedidoTest::TearDown();
    }
    // Opens a new order and runs the script in it. The script has to be queued before the click,
    // which blocks on the modal form. A script still pending afterwards means the editor never
    // opened, and the collected messages are printed to show why.
    void novo(std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        Click(lista->B_Novo);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    // Opens an existing order. The list is reopened first because tests insert orders by SQL after
    // SetUp has loaded it, and Locate would miss them. A failed ASSERT here leaves just this
    // helper: the script is not queued and the calling test carries on.
    void altera(int pedido, std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        abreLista();
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", pedido));
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        Click(lista->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    // Leaves without saving. The customer is emptied first, so the change test below already
    // counts that edit. The answer "no" is queued just when the editor will ask, and before the
    // click, since the question comes up during it.
    void sai(TF_DigitacaoPedidoDetalhe &e)
    {
        e.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(QVariant());
        if (RegistroAlterado(e.MainTable) && e.exibeMensagem)
            ui->messages.Answer(mrNo);
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed());
    }
    static QString f(TF_DigitacaoPedidoDetalhe &e, const char *c) { return e.MainTable->FieldByName(c)->AsString(); }
    // A field without a column counts as hidden, so false covers both a missing and an invisible
    // column.
    static bool colunaVisivel(TF_DigitacaoPedidoDetalhe &e, const char *campo)
    {
        TcxGridDBColumn *c = e.cxGridItensDBTableView1->ColumnByFieldName(QString::fromLatin1(campo));
        return c && c->Visible();
    }
    // Writes agent 200 and customer 100 straight into the dataset. No control gains or loses
    // focus, so the field exits do not run and a test can then call just the one it is about.
    // Tests that need the customer's exit type the codes instead.
    static void poeAgenteCliente(TF_DigitacaoPedidoDetalhe &e)
    {
        for (const char *c : {"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE"})
            e.MainTable->FieldByName(c)->SetValue(200);
        for (const char *c : {"CODIGO_ENTIDADE_CLIENTE", "CODIGO_CLIENTE"})
            e.MainTable->FieldByName(c)->SetValue(100);
    }
};

TEST_F(EditorComercial, PriceTableExitSetsDescriptionIndexAndColumnsByCountry)
{
    // Table 15 has a currency, a negotiated quantity type and the unit variation; table 16 has
    // NULL in all three. Both are linked to agent 200, whom poeAgenteCliente puts on the order.
    exec("insert into mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,"
         "   tipo_preco, tipo_qtde_negociada, variacao_unidade_vendida, codigo_indice) values"
         "  (51, 15, 'MIX EM DOLAR', 1, 'UN', 'P', 1, 9), (52, 16, 'SEM INDICE', 1, 'UN', NULL, NULL, NULL);"
         " insert into mirvo_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)"
         "   values (51, 200), (52, 200)");
    struct Caso {
        const char *nome;
        int pais, tabela;
        const char *descricao;
        double indice;
        bool colunas, mix;
    };
    // Table 15 at home keeps "MIX EM DOLAR" and gives index 0; abroad the same table becomes "MIX
    // EM DOLAR" + " - " + "DOLAR" with index 9. Table 16 abroad has no currency to name, so the
    // index is 0 again. It runs last so that the columns and the mix flag must go back to off
    // after two rows that turned them on.
    const Caso casos[] = {
        {"home country: the table's own description", 1058, 15, "MIX EM DOLAR", 0, true, true},
        {"abroad: the description names the currency", 5860, 15, "MIX EM DOLAR - DOLAR", 9, true, true},
        {"abroad, table without currency", 5860, 16, "SEM INDICE", 0, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("update mirvo.config_mirvo set codigo_pais_empresa = " + std::to_string(c.pais));
        // No row expects -1, so a match below proves the index was written during this pass and
        // not left by the previous one.
        CodigoIndiceDolar = -1;
        novo([&](TF_DigitacaoPedidoDetalhe &e) {
            poeAgenteCliente(e);
            e.MainTable->FieldByName("NUMERO_TABELA")->SetValue(c.tabela);
            // Drops whatever opening the form and filling the fields reported, so the count below
            // speaks for the exit alone.
            ui->messages.Clear();
            e.DBEdit5Exit(e.DBEdit5);
            EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
            EXPECT_EQ(f(e, "DESCRICAO_TABELA_PRECO"), c.descricao);
            EXPECT_EQ(CodigoIndiceDolar, c.indice);
            EXPECT_EQ(colunaVisivel(e, "UNIDADES_VENDIDAS"), c.colunas);
            EXPECT_EQ(colunaVisivel(e, "PRECO_MINIMO"), c.colunas);
            // This flag lives on the list, not on the editor, and so carries over from one opened
            // editor to the next.
            EXPECT_EQ(lista->vExibirQtdeNegociadaMixProduto, c.mix);
            EXPECT_EQ(e.gbQtdeNegociadaMixProduto->Visible(), c.mix) << "the mix box follows the table";
            // Table 16 stores no quantity type; the order then ends up with "I" instead of an
            // empty value.
            EXPECT_EQ(f(e, "TIPO_QTDE_NEGOCIADA"), c.mix ? "P" : "I");
            EXPECT_TRUE(e.TabelaPreco_OK);
            sai(e);
        });
    }
}

// The table the customer's exit proposes shapes the items tab as a typed table does: the variation
// columns and the negotiated-mix box follow it.
TEST_F(EditorComercial, CustomerExitsProposedTableShowsItsColumnsAndTheMixBox)
{
    // Table 51 varies the units and negotiates the mix but has no currency. Customer 100 also gets
    // payment kind 40, so that the header can become fully valid.
    exec("insert into mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,"
         "   tipo_preco, tipo_qtde_negociada, variacao_unidade_vendida) values (51, 15, 'MIX', 1, 'UN', 'P', 1);"
         " insert into mirvo_fin.especie_cobranca_cliente values (100, 40, 1)");
    struct Caso {
        const char *nome;
        const char *dados;
    };
    // The rows build on each other: the second deletes the customer's own table, which leaves the
    // agent's link as the source. Both must lead to key 51, shown as number 15.
    const Caso casos[] = {
        {"the customer's own table", "insert into mirvo_fin.cliente_tabela_preco values (100, 51, 1)"},
        {"the agent's only table",
         "delete from mirvo_fin.cliente_tabela_preco;"
         " insert into mirvo_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)"
         "   values (51, 200)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.dados);
        int mix = 0, aberturas = 0;
        // Counts the openings of the item editor. The hook holds a reference to a counter of this
        // loop pass, so it is cleared at the end of the pass; a later call would write to a dead
        // variable.
        ParteTeste().AdicionaItem = [&](TF_DigitacaoPedidoDetalhe &) { ++aberturas; };
        novo([&](TF_DigitacaoPedidoDetalhe &e) {
            // Both start hidden, so finding them visible later can be put down to the customer's
            // exit.
            EXPECT_FALSE(colunaVisivel(e, "UNIDADES_VENDIDAS"));
            EXPECT_FALSE(e.gbQtdeNegociadaMixProduto->Visible());
            // Hooked after the form is up, so refreshes made while it opens are not counted.
            ParteTeste().HabilitaQtdeNegociadaMixProduto = [&](TF_DigitacaoPedidoDetalhe &) { ++mix; };
            // The agent goes in before the customer because the second case takes its table from
            // the agent. Moving the focus to DBEdit3 is what leaves the customer field and runs
            // its exit.
            Type(e.DBEdit1, "200");
            Type(e.DBEdit4, "100");
            Focus(e.DBEdit3);
            EXPECT_EQ(f(e, "NUMERO_TABELA"), "15");
            EXPECT_TRUE(e.TabelaPreco_OK);
            EXPECT_TRUE(colunaVisivel(e, "UNIDADES_VENDIDAS"));
            EXPECT_TRUE(colunaVisivel(e, "PRECO_MINIMO"));
            EXPECT_TRUE(lista->vExibirQtdeNegociadaMixProduto);
            EXPECT_TRUE(e.gbQtdeNegociadaMixProduto->Visible()) << "the mix box follows the proposed table";
            EXPECT_GE(mix, 1) << "the item part refreshes its mix box after the customer's defaults";
            EXPECT_EQ(aberturas, 1) << "every mark set: the first item opens";
            ParteTeste().HabilitaQtdeNegociadaMixProduto = nullptr;
            // With only the forecast quantity missing, the customer's exit leads to its field and
            // opens no item.
            e.QuantidadePrevista_OK = false;
            // The customer field gets the focus back and its exit is then called by hand, so a
            // focus found on edtQuantidadePrevista was moved there by the exit itself. The count
            // staying at 1 shows that nothing was opened.
            Focus(e.DBEdit4);
            e.DBEdit4Exit(e.DBEdit4);
            EXPECT_EQ(e.ActiveControl(), e.edtQuantidadePrevista);
            EXPECT_EQ(aberturas, 1);
            sai(e);
        });
        ParteTeste().AdicionaItem = nullptr;
    }
}

TEST_F(EditorComercial, ShowReadsTheCurrencyIndexAndTheReservedNumberOfAnOrderAbroad)
{
    // The update finds the table by its number 5 while the orders refer to key 50; the checks rely
    // on both being the same fixture row. The two orders differ in category, and just category 1
    // is given reserved numbering.
    exec("update mirvo_ven.tabela_preco set codigo_indice = 9, variacao_unidade_vendida = 1 where numero_tabela = 5;"
         " update mirvo_ven.categoria_pedido set utiliza_numeracao_nf_reservada = 1 where sequencial_categoria_pedido = 1;"
         " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         "   codigo_representante, sequencial_regiao_venda, situacao, fechado, data_emissao, id_especie_cobranca,"
         "   sequencial_categoria_pedido, sequencial_tabela_preco) values"
         "  (1, 1, 1, 100, 200, 7, 'A', 0, now(), 40, 1, 50), (2, 2, 1, 100, 200, 7, 'A', 0, now(), 40, 2, 50)");
    struct Caso {
        int pais, pedido;
        double indice;
        bool reservado;
    };
    // The reserved number needs both conditions: order 2 is abroad but its category lacks the
    // flag, and order 1 at home has the flag but not the country. At home the show leaves
    // CodigoIndiceDolar at -1, unlike the price table's exit, which sets it to 0.
    const Caso casos[] = {{5860, 1, 9, true}, {5860, 2, 9, false}, {1058, 1, -1, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.pais) + " order " + std::to_string(c.pedido));
        exec("update mirvo.config_mirvo set codigo_pais_empresa = " + std::to_string(c.pais));
        CodigoIndiceDolar = -1;
        altera(c.pedido, [&](TF_DigitacaoPedidoDetalhe &e) {
            EXPECT_EQ(CodigoIndiceDolar, c.indice);
            EXPECT_EQ(e.pnlNumeroReservado->Visible(), c.reservado);
            EXPECT_EQ(e.NumeroReservadoVisivel(), c.reservado) << "what the save checks read";
            EXPECT_TRUE(colunaVisivel(e, "UNIDADES_VENDIDAS")) << "the order's table varies the units sold";
            if (c.reservado) {
                EXPECT_TRUE(e.DBEditNumeroReservado->Enabled());
                // The row's bottom edge must lie inside the header panel, or it would be cut off.
                EXPECT_LE(e.pnlNumeroReservado->Top() + e.pnlNumeroReservado->Height(), e.Panel_Cabecalho->Height());
            }
            sai(e);
        });
    }
}

// The category's exit shows the reserved-number row and the header grows to hold it; the
// return-note row stacks under the delivery date; no row overlaps another or is cut.
TEST_F(EditorComercial, HeaderRowsStackAndTheHeaderFitsThem)
{
    // Category 2 gets both flags, so a change of category switches the reserved-number row and the
    // return-note row together. The country is set abroad because the reserved number does not
    // show at home.
    exec("update mirvo.config_mirvo set codigo_pais_empresa = 5860;"
         " update mirvo_ven.categoria_pedido set utiliza_numeracao_nf_reservada = 1, faturamento_produto_falta = 1"
         "  where sequencial_categoria_pedido = 2");
    // Walks the stacked rows from a first top of 24, each visible one starting where the last
    // visible one ended. Two rows 30 high would have to sit at 24 and 54; a hidden row takes no
    // space.
    auto confere = [](TF_DigitacaoPedidoDetalhe &e) {
        int fundo = 24;
        for (TPanel *p : {e.Panel_EquipeVenda, e.Panel_AgenteCliente, e.pnlDataEntrega, e.pnlNotaDevolucao}) {
            if (!p->Visible())
                continue;
            EXPECT_EQ(p->Top(), fundo) << p->Name().toStdString();
            fundo = p->Top() + p->Height();
        }
        // These panels are not part of that stack, so they can only push the lowest edge further
        // down.
        for (TPanel *p : {e.Panel_Categoria_Tabela_Condi_Esp, e.pnlNumeroReservado, e.pnlOrdem})
            if (p->Visible())
                fundo = std::max(fundo, p->Top() + p->Height());
        // The header ends 4 below the lowest visible panel: nothing is cut and no gap is left
        // behind when a row hides.
        EXPECT_EQ(e.Panel_Cabecalho->Height(), fundo + 4);
        if (e.pnlNumeroReservado->Visible()) {
            EXPECT_GE(e.pnlNumeroReservado->Top(),
                      e.Panel_Categoria_Tabela_Condi_Esp->Top() + e.Panel_Categoria_Tabela_Condi_Esp->Height());
        }
    };
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        confere(e);
        // Without the loading-order field the reserved number needs a row of its own.
        e.pnlOrdem->Hide();
        // Hiding a panel by hand does not lay out the header again, so this runs before the
        // reference height is taken.
        e.AjustaPaineisCabecalho();
        const int antes = e.Panel_Cabecalho->Height();
        EXPECT_FALSE(e.pnlNumeroReservado->Visible());
        poeAgenteCliente(e);
        // The value is written to the dataset and the exit called directly; it is the exit that
        // shows the two rows and resizes the header.
        e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(2);
        e.DBEdit3Exit(e.DBEdit3);
        EXPECT_TRUE(e.pnlNumeroReservado->Visible());
        EXPECT_TRUE(e.pnlNotaDevolucao->Visible());
        EXPECT_GT(e.Panel_Cabecalho->Height(), antes);
        confere(e);
        e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(1);
        e.DBEdit3Exit(e.DBEdit3);
        EXPECT_FALSE(e.pnlNumeroReservado->Visible());
        EXPECT_FALSE(e.pnlNotaDevolucao->Visible());
        // Back on category 1 the height must equal the reference exactly, so growing and shrinking
        // leave no remainder.
        EXPECT_EQ(e.Panel_Cabecalho->Height(), antes);
        confere(e);
        e.PageControl1->SetActivePage(e.Tab_Produto);
        // Category 1 has just hidden the row, so it is shown by hand for the picture and the
        // header is laid out again around it.
        e.pnlNumeroReservado->Show();
        e.AjustaPaineisCabecalho();
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), "order_editor_reserved_number");
        sai(e);
    });
}

// The customer's single payment kind goes through the kind's exit; the item editor opens once
// however many of the exits run find every field valid.
TEST_F(EditorComercial, SinglePaymentKindRunsItsExitAndTheFirstItemOpensOnce)
{
    // Gives the customer table 50, so the price table is proposed as well and does not keep the
    // header from becoming valid.
    exec("insert into mirvo_fin.cliente_tabela_preco values (100, 50, 1)");
    struct Caso {
        const char *nome;
        const char *dados;
        const char *especie, *descricao;
        bool travado;   // the customer's permitted kinds decide the field's state afterwards
    };
    // In the first row the customer's single kind, 41, is taken. The second removes it and also
    // takes 41 from the agent, which leaves 40 as the agent's only kind; there the lookup button
    // stays enabled.
    const Caso casos[] = {
        {"the customer's own kind", "insert into mirvo_fin.especie_cobranca_cliente values (100, 41, 0)", "41", "CARTAO", true},
        {"the agent's only kind",
         "delete from mirvo_fin.especie_cobranca_cliente;"
         " delete from mirvo_fin.especie_cobranca_repres where id_especie_cobranca = 41",
         "40",
         "BOLETO", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.dados);
        int aberturas = 0;
        ParteTeste().AdicionaItem = [&](TF_DigitacaoPedidoDetalhe &) { ++aberturas; };
        novo([&](TF_DigitacaoPedidoDetalhe &e) {
            Type(e.DBEdit1, "200");
            Type(e.DBEdit4, "100");
            Focus(e.DBEdit3);
            EXPECT_EQ(f(e, "ID_ESPECIE_COBRANCA"), c.especie);
            EXPECT_EQ(f(e, "DESCRICAO_ESPECIE_COBRANCA"), c.descricao);
            EXPECT_TRUE(e.EspeciePagamento_OK);
            // Read-only and disabled both count as closed to typing; the button below tells the
            // two cases apart.
            EXPECT_TRUE(e.DBEdit11->ReadOnly() || !e.DBEdit11->Enabled());
            EXPECT_EQ(e.B_EspeciePagamento->Enabled(), !c.travado);
            // The kind's exit lays out the card panel.
            EXPECT_EQ(e.pnlSituacaoPagamento->Visible(), QString(c.especie) == "41");
            EXPECT_EQ(aberturas, 1) << "the first item opens once for the customer";
            // A later field exit with every mark set opens it again: the guard is per customer exit.
            e.MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO")->SetValue("30D");
            e.DBEdit6Exit(e.DBEdit6);
            EXPECT_EQ(aberturas, 2);
            sai(e);
        });
        // Cleared because the hook refers to this pass's counter, which ends here.
        ParteTeste().AdicionaItem = nullptr;
    }
}

TEST_F(EditorComercial, ShowSetsUpTheItemsTabByParametersAndOrder)
{
    // Order 1 is open and distributed over the chain. Orders 2 and 3 are closed and derive from
    // it; they differ in that order 3 has outgoing note 70, whose electronic invoice carries the
    // same key.
    exec("update mirvo.config_mirvo set multi_tabela_app_pedido = '1';"
         " update mirvo_ven.parametros set corte_automatico_pedido = 1;"
         " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         "   codigo_representante, sequencial_regiao_venda, situacao, fechado, data_emissao, id_especie_cobranca,"
         "   sequencial_categoria_pedido, sequencial_tabela_preco, distribuicao_rede, sequencial_pedido_origem) values"
         "  (1, 1, 1, 100, 200, 7, 'A', 0, now(), 40, 1, 50, 1, NULL),"
         "  (2, 2, 1, 100, 200, 7, 'A', 1, now(), 40, 1, 50, 0, 1),"
         "  (3, 3, 1, 100, 200, 7, 'A', 1, now(), 40, 1, 50, 0, 1);"
         " insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido) values (70, 3);"
         " insert into mirvo_nfe.nota_fiscal (sequencial_nota, tipo_documento, situacao) values (70, '1', 'A')");
    // The parameters were changed by SQL behind the list's back, so they are loaded again before
    // an editor opens; the same is done after the second update.
    lista->AbreParametros();
    // Finds a menu item by component name. An unknown name is reported as a failure, since a plain
    // false would let a misspelt name pass where an item is expected to be hidden.
    auto menu = [](TF_DigitacaoPedidoDetalhe &e, const QString &nome) {
        for (int i = 0; i < e.PopupItens->Items()->Count(); ++i)
            if (e.PopupItens->Items()->Items(i)->Name() == nome)
                return e.PopupItens->Items()->Items(i)->Visible();
        ADD_FAILURE() << nome.toStdString();
        return false;
    };
    altera(1, [&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(colunaVisivel(e, "NUMERO_TABELA")) << "per-item price tables";
        EXPECT_TRUE(colunaVisivel(e, "DESCRICAO_TABELA"));
        EXPECT_FALSE(colunaVisivel(e, "QUANTIDADE_EXPEDIDO"));
        EXPECT_FALSE(colunaVisivel(e, "UNIDADES_VENDIDAS"));
        EXPECT_TRUE(menu(e, "mnuListaCortes"));
        EXPECT_TRUE(menu(e, "mnuCortarProduto"));
        EXPECT_FALSE(menu(e, "mnuIncluirProdutoBoletim"));
        EXPECT_FALSE(menu(e, "mnuIncluirProdutoComposicao"));
        EXPECT_FALSE(e.gbAdicionaItensBO->Visible());
        EXPECT_TRUE(e.ckbDistribuicaoRede->Checked());
        EXPECT_TRUE(e.tabDistribuicaoRede->TabVisible());
        EXPECT_TRUE(e.Q_ItemDistribuicaoRede->Active());
        sai(e);
    });
    // Turns both switches off again, so the derived orders show the opposite of what order 1
    // showed for the table columns and the cut menu.
    exec("update mirvo.config_mirvo set multi_tabela_app_pedido = 'N';"
         " update mirvo_ven.parametros set corte_automatico_pedido = 0");
    lista->AbreParametros();
    // A closed derived order still takes its customer's purchase order until its invoice is
    // authorised.
    const std::pair<int, bool> derivados[] = {{2, true}, {3, false}};
    for (const auto &[pedido, editavel] : derivados) {
        SCOPED_TRACE(pedido);
        altera(pedido, [&](TF_DigitacaoPedidoDetalhe &e) {
            EXPECT_FALSE(colunaVisivel(e, "NUMERO_TABELA"));
            EXPECT_FALSE(menu(e, "mnuListaCortes"));
            EXPECT_FALSE(e.ckbDistribuicaoRede->Checked());
            EXPECT_FALSE(e.tabDistribuicaoRede->TabVisible());
            // Editable means enabled and not read-only; either one alone is enough to close the
            // field.
            EXPECT_EQ(e.DBEdit12->Enabled() && !e.DBEdit12->ReadOnly(), editavel);
            sai(e);
        });
    }
}

}  // namespace

namespace {

// An order derived from another cannot be closed here; its new delivery date is saved as soon as
// the date is left, and the order stays open for more changes. The same change on an ordinary
// order waits for the save.
TEST_F(EditorComercial, DerivedOrderSavesItsDeliveryDateAtOnce)
{
    // Order 1 is ordinary, 2 derived and open, 3 derived and closed. All of them start without a
    // delivery date, so any date found later was written by the editor.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         "   codigo_representante, sequencial_regiao_venda, situacao, fechado, data_emissao,"
         "   id_especie_cobranca, sequencial_categoria_pedido, sequencial_tabela_preco, sequencial_condicao_pagamento,"
         "   sequencial_pedido_origem) values"
         "  (1, 1, 1, 100, 200, 7, 'A', 0, now(), 40, 1, 50, 30, NULL),"
         "  (2, 2, 1, 100, 200, 7, 'A', 0, now(), 40, 1, 50, 30, 1),"
         "  (3, 3, 1, 100, 200, 7, 'A', 1, now(), 40, 1, 50, 30, 1);"
         " insert into mirvo_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)"
         "   values (50, 200)");
    // A closed derived order too: the whole editor is off, but its delivery date stays open.
    const std::pair<int, bool> casos[] = {{2, true}, {3, true}, {1, false}};
    for (const auto &[pedido, gravaJa] : casos) {
        SCOPED_TRACE(pedido);
        altera(pedido, [&](TF_DigitacaoPedidoDetalhe &e) {
            ui->messages.Clear();
            // The close button separates the two kinds: it is off for derived orders, whose date
            // is saved at once, and on for the ordinary one.
            EXPECT_EQ(e.B_FecharPedido->Enabled(), !gravaJa);
            if (gravaJa) {
                EXPECT_TRUE(e.CheckBox1->Enabled());
                EXPECT_TRUE(e.AdrockDBDateTimeEdit1->Enabled() && !e.AdrockDBDateTimeEdit1->ReadOnly());
            }
            // A click on a ticked box would clear it, so the state is checked first.
            if (!e.CheckBox1->Checked())
                Click(e.CheckBox1);
            const QDate data = QDate::currentDate().addDays(2);
            Type(e.AdrockDBDateTimeEdit1, data.toString("dd/MM/yyyy"));
            // Leaving the date is the trigger under test; the save button is not clicked.
            Focus(e.CheckBox1);
            EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
            // Reads the stored row while the editor is still open, since its own dataset would
            // show the new date even if nothing had been saved. A missing date comes back as an
            // empty string, which is what ordinary order 1 must give.
            const std::string gravada = scalar("select coalesce(to_char(data_entrega, 'DD/MM/YYYY'), '')"
                                               " from mirvo_ven.pedido where sequencial_pedido = "
                                               + std::to_string(pedido));
            EXPECT_EQ(gravada, gravaJa ? data.toString("dd/MM/yyyy").toStdString() : std::string());
            EXPECT_EQ(e.MainTable->State(), dsEdit) << "still open for changes";
            sai(e);
        });
    }
}

}  // namespace

namespace {

// The lookups bind the header's values: a team code with a quote finds its agents, and the
// statements the dialog runs carry no value of the order.
TEST_F(EditorComercial, LookupsBindTheHeaderValues)
{
    // The lookup buttons show this global dialog, so it has to exist before the first of them is
    // used.
    ui->app().CreateForm(&F_PesquisaGlobal5);
    // The doubled quote is SQL escaping: the stored team code is EQ'5. Each lookup is given one
    // matching row: agent 200 in the team, delivery place 77 for customer 100 and table 50 for the
    // agent.
    exec("update mirvo_ven.parametros set filtro_digitacao_pedido = 'E';"
         " insert into mirvo_ven.equipe_venda values (5, 'EQ''5', 'EQUIPE CINCO');"
         " insert into mirvo_ven.equipe_venda_membro values (5, 200);"
         " insert into mirvo_ven.equipe_venda_usuario values (5, 'ADMIN', 0);"
         " insert into mirvo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco)"
         "   values (77, 100, 'RUA B');"
         " insert into mirvo_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)"
         "   values (50, 200)");
    lista->AbreParametros();
    // Queues the check for the next lookup, so it is called before the button. The row count and
    // the absent texts are captured by value because the dialog runs after this lambda has
    // returned.
    auto confere = [&](int linhas, const QStringList &ausentes) {
        ui->modals.Expect<TF_PesquisaGlobal5>([&, linhas, ausentes](TF_PesquisaGlobal5 &d) {
            const QString sql = d.Query->SQLText();
            // The two checks work together: finding the row shows the value reached the query, and
            // its absence from the text shows it was not written into the statement.
            EXPECT_EQ(d.Query->RecordCount(), linhas) << sql.toStdString();
            for (const QString &a : ausentes)
                EXPECT_FALSE(sql.contains(a)) << a.toStdString() << " in " << sql.toStdString();
            // Cancelling takes nothing over, so a lookup leaves the header as the next one expects
            // it.
            Click(d.B_Cancela);
        });
    };
    novo([&](TF_DigitacaoPedidoDetalhe &e) {
        e.MainTable->FieldByName("CODIGO_EQUIPE_VENDA")->SetValue("EQ'5");
        // Both spellings are searched for, the plain code and the one with the quote doubled, as
        // escaped text in the statement would hold the second.
        confere(1, {"EQ'5", "EQ''5"});
        Click(e.b_representante);
        // Set after the first lookup, so that one runs with just the team filled in.
        poeAgenteCliente(e);
        confere(1, {"= 200", "= 100"});
        Click(e.B_Cliente);
        confere(1, {"= 100"});
        // The handler is called directly, so the lookup runs whatever state its button is in; the
        // price table below is done the same way.
        e.B_Local_EntregaClick(e.B_Local_Entrega);
        confere(1, {"= 200", "= 100"});
        e.B_TabelaPrecoClick(e.B_TabelaPreco);
        // Shows that all four queued dialogs really opened; a lookup that refused would leave its
        // script waiting and its checks never run.
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        sai(e);
    });
}

}  // namespace
