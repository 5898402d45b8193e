// The item editor on the real header editor: locks by the order's state, save and leave, keys,
// the product field, totals and averages; the enabling of the item buttons.
#include "itens_fixture.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>

#include <vector>

using namespace ui::testing;

namespace {

// Drives the real item dialog from the header editor. Each helper queues a script for the dialog
// and clicks the button that opens it. The script runs while the dialog is open, so its assertions
// count only if the dialog really appeared. That is why both helpers end by checking that no
// script is still pending.
class ItemEditor : public ItensTest {
protected:
    // Opens the item editor on the first line (Change) and runs the script.
    void alteraItem(TF_DigitacaoPedidoDetalhe &e, std::function<void(TF_DigitacaoPedidoDetalheProduto &)> script)
    {
        // The script has to be queued before the click, because the click opens the modal editor
        // and by the time it returns the script must already have run.
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>(std::move(script));
        Click(e.B_Altera);
        // If the editor refused to open, the lambda and all its expectations would be skipped
        // silently. The pending count turns that into a failure, and the collected messages say
        // why the editor stayed shut.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    // Same contract as alteraItem, but through the Add button, so the script finds the editor on a
    // freshly inserted line. The script must close the editor itself, by B_Sair, by Grava or by a
    // key.
    void novoItem(TF_DigitacaoPedidoDetalhe &e, std::function<void(TF_DigitacaoPedidoDetalheProduto &)> script)
    {
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>(std::move(script));
        Click(e.B_Adiciona);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
};

// Closes the order in the database before the header editor opens, then follows the lock from the
// header's buttons into the item editor.
TEST_F(ItemEditor, ClosedOrderLocksTheLineAndNewLinesKeepTheirFields)
{
    item(1, 10, 10);
    exec("UPDATE mirvo_ven.pedido SET fechado = 1 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // As the editor opens: the header's control state turns the whole editor off, then the
        // item rule leaves only Change on, so the closed order's lines can still be opened.
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        EXPECT_FALSE(e.B_Adiciona->Enabled());
        EXPECT_FALSE(e.B_Exclui->Enabled());
        EXPECT_TRUE(e.B_Altera->Enabled());
        EXPECT_FALSE(e.btnListaCortesProdutos->Enabled());
        EXPECT_FALSE(e.btnCortarProdutoPedido->Enabled());
        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            // The list needs its type spelled out: the controls are of different classes, and a
            // bare braced list of mixed pointer types has no common type to deduce.
            for (TWinControl *c : std::initializer_list<TWinControl *>{i.Codigo_Produto, i.dbRgTipoUnidadeMedida,
                                                                        i.DBEdit2, i.DBEdit3})
                EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
            // The shipping mode is the user's choice wherever the company lets users choose it.
            EXPECT_TRUE(i.AdrockDBRadioGroup2->Enabled());
            Click(i.B_Sair);
            EXPECT_TRUE(i.ModalClosed());
        });
        sai(e);
    });
}

// Two facts are stored for this line: its order is listed as reinvoiced, and the line itself
// carries the quantity lock. The panel, the quantities and the product field are then checked
// together on the opened line.
TEST_F(ItemEditor, ReinvoicedOrderShowsTheShippedQuantityAndItsLock)
{
    const std::string k = item(1, 10, 10);
    exec("INSERT INTO mirvo_ven.devolucao_pedido VALUES (1);"
         "INSERT INTO mirvo_ven.devolucao_pedido_refaturado VALUES (1, " + p + ");"
         "UPDATE mirvo_ven.item_pedido SET trava_qtde_item_refaturado = 1 WHERE sequencial_item_pedido = " + k);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_TRUE(i.pnlRefaturamento->Visible());
            EXPECT_FALSE(i.DBEdit2->Enabled());
            EXPECT_FALSE(i.edtQtdeExpedido->Enabled());
            EXPECT_FALSE(i.Codigo_Produto->Enabled());
            Click(i.B_Sair);
        });
        sai(e);
    });
}

// Runs on one untouched new line from start to end, so each step relies on the earlier ones having
// saved and closed nothing.
TEST_F(ItemEditor, SaveLeaveAndKeys)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_TRUE(i.Codigo_Produto->Enabled());
            EXPECT_TRUE(i.dbRgTipoUnidadeMedida->Enabled());
            EXPECT_TRUE(i.AdrockDBRadioGroup2->Enabled());
            // The handler is called directly because the abort itself is under test. It must leave
            // the handler as EAbort after the message, so that nothing after the refused save goes
            // on.
            EXPECT_THROW(i.B_GravaClick(i.B_Grava), EAbort);
            EXPECT_EQ(ultimaMensagem(), "Informe os dados antes de gravar !");
            // Ctrl+S and Ins do nothing while their buttons are off.
            ui->messages.Clear();
            // The menu entries are separate controls from the buttons, so switching the buttons
            // off does not by itself stop the shortcuts. The handlers have to look at the button
            // state, and the empty message list shows that no save was even attempted.
            i.B_Grava->SetEnabled(false);
            i.B_Novo->SetEnabled(false);
            ClickMenu(i.Grava1);
            ClickMenu(i.Novo1);
            EXPECT_EQ(ui->messages.Count(), 0);
            EXPECT_FALSE(i.ModalClosed());
            // Enter in the empty product field closes the editor.
            PressKey(i.Codigo_Produto, VK_RETURN);
            EXPECT_TRUE(i.ModalClosed());
        });
        // The whole table is counted, not just this order, which also catches a line stored
        // without its order number.
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido"), "0");
        sai(e);
    });
}

// Back from the item editor the header editor's first header field that can take the focus has it.
TEST_F(ItemEditor, ClosingTheEditorGivesTheFocusBackToTheHeader)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // Two passes: with DBEdit1 enabled it must get the focus; with it disabled the focus must
        // move on to the next candidate.
        for (bool representante : {true, false}) {
            e.DBEdit1->SetEnabled(representante);
            // The focus is first parked on the grid. Otherwise the header field might simply still
            // hold it from before, and the check would pass without the editor giving anything
            // back.
            Focus(e.cxGridItens);
            novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) { Click(i.B_Sair); });
            // The expected control follows the order of preference: DBEdit1, then dbEquipeVenda if
            // it can take the focus at this moment, then the client panel. CanFocus is asked after
            // the editor has closed, in the same state in which the focus was assigned.
            TWinControl *esperado = representante ? e.DBEdit1
                                    : e.dbEquipeVenda->CanFocus() ? e.dbEquipeVenda
                                                                  : static_cast<TWinControl *>(e.Panel_AgenteCliente);
            EXPECT_EQ(e.FocusedControl(), esperado)
                << representante << " " << (e.FocusedControl() ? e.FocusedControl()->Name().toStdString() : "-");
        }
        e.DBEdit1->SetEnabled(true);
        sai(e);
    });
}

// Save-and-new has two halves, and a failure in the first must stop the second. A line refused by
// a price rule and a line refused by the database must both stay in insert state with the typed
// product still there.
TEST_F(ItemEditor, FailingSaveAndNewStaysOnTheLine)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.Codigo_Produto, "1007");
            SelectItem(i.dbRgTipoUnidadeMedida, 1);
            Type(i.DBEdit2, "2");
            Type(i.DBEdit3, "1");   // below the table's price of 10
            ui->messages.Clear();
            Click(i.B_Novo);
            // Comparing the whole list, not just the last text, also proves that the refusal was
            // shown once and that no second message followed it.
            EXPECT_EQ(ui->messages.Texts(), QStringList{"Valor unitário não pode ser menor que 10,0000 !"});
            EXPECT_EQ(i.MainTable->State(), dsInsert);
            EXPECT_EQ(i.Codigo_Produto->Text(), "1007");
            // A database error raised by the save is shown once, and the line stays.
            exec("ALTER TABLE mirvo_ven.item_pedido ADD CONSTRAINT quantidade_pequena CHECK (quantidade < 1)");
            // The price of 10 now meets the floor, so the save gets past the editor's own rules
            // and reaches the database. There the quantity, still 2, breaks the new check
            // (quantidade < 1).
            Type(i.DBEdit3, "10");
            ui->messages.Clear();
            Click(i.B_Novo);
            EXPECT_EQ(ui->messages.Count(), 1) << ui->messages.Texts().join("|").toStdString();
            EXPECT_TRUE(ultimaMensagem().contains("quantidade_pequena")) << ultimaMensagem().toStdString();
            EXPECT_EQ(i.MainTable->State(), dsInsert);
            EXPECT_EQ(i.Codigo_Produto->Text(), "1007");
            // The line is still unsaved, so leaving asks whether to save. The answer must be
            // queued before the click. Answering No discards the line instead of running into the
            // constraint a second time.
            ui->messages.Answer(mrNo, "Deseja gravar");
            Click(i.B_Sair);
            EXPECT_TRUE(i.ModalClosed());
        });
        // Two failed saves and a discarded line must leave no trace in the header: no item in its
        // list and nothing added to the order's total.
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 0);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 0);
        sai(e);
    });
}

// A quantity the item's column cannot hold, or holds only rounded, is refused when the field is
// left: the message says why, the line keeps no such quantity and nothing is stored.
TEST_F(ItemEditor, QuantityBeyondTheColumnIsRefused)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.Codigo_Produto, "1007");
            SelectItem(i.dbRgTipoUnidadeMedida, 1);
            // Each pair is the typed text and its exact refusal. 1e12 has 13 digits before the
            // comma, one over the limit of 12. 1e308 is still a finite double, so only the
            // column's limit can refuse it, not a failed conversion. 0,0000001 has seven decimals
            // where three are allowed.
            const std::pair<const char *, const char *> casos[] = {
                {"1e308", "Valor fora dos limites do campo QUANTIDADE: no máximo 12 dígitos antes da vírgula."},
                {"1e12", "Valor fora dos limites do campo QUANTIDADE: no máximo 12 dígitos antes da vírgula."},
                {"0,0000001", "O campo QUANTIDADE aceita no máximo 3 casas decimais."},
            };
            for (const auto &[digitado, mensagem] : casos) {
                ui->messages.Clear();
                // The check runs when the field is left, so every case enters the quantity field,
                // empties it, types and moves on to the price. Emptying it first makes sure that
                // exactly the text of this case is judged.
                Focus(i.DBEdit2);
                i.DBEdit2->SetText(QString());
                Type(i.DBEdit2, QString::fromUtf8(digitado));
                Focus(i.DBEdit3);
                EXPECT_EQ(ui->messages.Texts(), QStringList{QString::fromUtf8(mensagem)}) << digitado;
                EXPECT_NE(i.MainTable->FieldByName("QUANTIDADE")->AsFloat(), QString::fromUtf8(digitado).replace(',', '.').toDouble())
                    << digitado;
            }
            // The largest the column holds is taken.
            ui->messages.Clear();
            Focus(i.DBEdit2);
            i.DBEdit2->SetText(QString());
            // 2,125 uses all three decimals the column allows and is exact in binary (2 + 1/8), so
            // the comparison below is not blurred by a conversion error.
            Type(i.DBEdit2, "2,125");
            Focus(i.DBEdit3);
            EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
            EXPECT_DOUBLE_EQ(i.MainTable->FieldByName("QUANTIDADE")->AsFloat(), 2.125);
            // Cancelling drops the half-typed line first, so leaving has no changes to ask about
            // and no answer has to be queued.
            i.MainTable->Cancel();
            Click(i.B_Sair);
        });
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "0");
        sai(e);
    });
}

TEST_F(ItemEditor, ProductFieldRefusals)
{
    exec("INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, nome, peso_liquido, sequencial_linha)"
         " VALUES (10, 1010, 'SEM TABELA', 1, 3);"
         // The newest history row decides: material 80 (1008) is blocked again, 70 (1007) released.
         "INSERT INTO mirvo_mat.historico_bloqueio_material (codigo_material, data, tipo) VALUES"
         " (80, now() - interval '3 days', 'D'), (80, now(), 'B'),"
         " (70, now() - interval '2 days', 'B'), (70, now() - interval '1 day', 'D')");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            // Typing alone decides nothing; moving the focus to the quantity leaves the product
            // field and runs its check. The refused code must also be gone from the record, or the
            // line could still be saved with it.
            Type(i.Codigo_Produto, "1010");
            Focus(i.DBEdit2);
            EXPECT_EQ(ultimaMensagem(), "Este produto não pertence à tabela de preço selecionada ! ");
            EXPECT_TRUE(i.MainTable->FieldByName("CODIGO_PRODUTO")->IsNull());

            Type(i.Codigo_Produto, "1009");
            Focus(i.DBEdit2);
            EXPECT_EQ(ultimaMensagem(), "Este produto pertence a uma linha que não está liberada para o agente.\r"
                                        "Verifique as preferências do cadastro do agente.");
            EXPECT_TRUE(i.MainTable->FieldByName("CODIGO_PRODUTO")->IsNull());

            Type(i.Codigo_Produto, "1008");
            Focus(i.DBEdit2);
            EXPECT_EQ(ui->messages.Last().Caption, "Material bloqueado");
            EXPECT_EQ(ultimaMensagem(), "Não é possível realizar esta operação com um material bloqueado");
            // The code is emptied by the test here, so the next product starts from a blank field
            // like the earlier ones.
            i.MainTable->FieldByName("CODIGO_PRODUTO")->Clear();

            // Messages from the refusals above are still in the list, so acceptance is shown by
            // the count not growing. Material 70 has a block row two days old and a release one
            // day old; looking for any block row would wrongly refuse it.
            const auto mostradas = ui->messages.Count();
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit2);
            EXPECT_EQ(ui->messages.Count(), mostradas) << ultimaMensagem().toStdString();
            EXPECT_EQ(i.MainTable->FieldByName("CODIGO_PRODUTO")->AsString(), "1007");
            // With the product code emptied again the editor can be left directly; no answer to a
            // save question is queued here.
            i.MainTable->FieldByName("CODIGO_PRODUTO")->Clear();
            Click(i.B_Sair);
            EXPECT_TRUE(i.ModalClosed());
        });
        sai(e);
    });
}

// Calls the calculation methods directly on the open record and sets its fields by hand, so each
// figure depends only on the values written just before it. The line is stored first because the
// shipping check at the end needs a row in the database.
TEST_F(ItemEditor, TotalsAveragesAndShippedQuantity)
{
    const std::string k = item(1, 3, 10, "U");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            TQuery *q = i.MainTable;
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 75);   // 3 units x 2,5 kg x 10
            EXPECT_EQ(i.lbDescMedia->Caption(), "Peso Médio :");
            EXPECT_EQ(i.lbMedia->Caption(), "2,500");
            // With CX as the unit code the net weight no longer enters the product: 3 x 10 = 30
            // instead of 3 x 2,5 x 10 = 75.
            q->FieldByName("CODIGO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("CX"));
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 30);
            // Halves to even on the cent.
            q->FieldByName("QUANTIDADE")->SetValue(0.125);
            // 0,125 x 1 lies exactly between 0,12 and 0,13 and goes to the even 0,12; 0,375 below
            // lies between 0,37 and 0,38 and goes to 0,38. Both are needed: rounding halves up
            // would also give 0,38 but would turn the first into 0,13. Both values are exact in
            // binary, so they are true halves.
            q->FieldByName("VALOR_UNITARIO")->SetValue(1);
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 0.12);
            q->FieldByName("QUANTIDADE")->SetValue(0.375);
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 0.38);
            // Under this company configuration the total is not cut to cents: the same 0,375 that
            // gave 0,38 is now kept whole. The change takes effect in an editor that is already
            // open.
            exec("UPDATE mirvo.config_mirvo SET codigo_pais_empresa = 5860, moeda_estrangeira1 = 0");
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 0.375);
            // Puts the configuration back, so the averages below are calculated under the same
            // settings as the first totals.
            exec("UPDATE mirvo.config_mirvo SET codigo_pais_empresa = 1058, moeda_estrangeira1 = NULL");

            // Weight averages: 0,4 kg of a 1 kg unit counts one unit; a product without weight 0.
            q->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("P"));
            // Product 8 is used for the weight cases because its net weight can be changed without
            // touching product 7, whose 2,5 kg the later cases still rely on.
            q->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(8);
            q->FieldByName("QUANTIDADE")->SetValue(0.4);
            i.CalculaMedias();
            EXPECT_EQ(i.lbDescMedia->Caption(), "Unidade Média :");
            EXPECT_EQ(i.MediaQuantidade, 1);
            // 0,7 kg of 0,28 kg units is 2,5 units, a hair under it in binary: the money rounding
            // makes it 3.
            exec("UPDATE mirvo_ven.produto SET peso_liquido = 0.28 WHERE sequencial_produto = 8");
            // The expected 3 pins the kind of rounding: halves to even, as on the totals above,
            // would give 2, and so would cutting off the decimals of the raw binary quotient.
            q->FieldByName("QUANTIDADE")->SetValue(0.7);
            i.CalculaMedias();
            EXPECT_EQ(i.MediaQuantidade, 3);
            exec("UPDATE mirvo_ven.produto SET peso_liquido = 0 WHERE sequencial_produto = 8");
            // The average divides by the net weight, so a zero weight needs its own way out. The
            // quantity is still 0,7, yet the result is 0 and the label shows a plain "0" without
            // decimals.
            i.CalculaMedias();
            EXPECT_EQ(i.MediaQuantidade, 0);
            EXPECT_EQ(i.lbMedia->Caption(), "0");

            // Reserved stock: its average weight; without one, the net weight, and the line's
            // whole weight as the average.
            exec("UPDATE mirvo_ven.parametros SET utiliza_estoque_reservado = 1");
            // The header form keeps its parameters in an open query. Without closing and reopening
            // it, the editor would go on working with the values read before the update.
            F_DigitacaoPedido->Q_Parametros->Close();
            F_DigitacaoPedido->Q_Parametros->Open();
            // Replaces the database function with one whose answer is known: 2,2 for product 7 and
            // 0 for any other. The stock average can then be told apart from the product's net
            // weight of 2,5.
            superExec("CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__peso_medio(p numeric, e numeric,"
                      " d timestamp, a numeric) RETURNS numeric LANGUAGE sql AS"
                      " $$ SELECT CASE WHEN p = 7 THEN 2.2 ELSE 0 END $$");
            q->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("U"));
            q->FieldByName("CODIGO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("KG"));
            q->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(7);
            // The values are set back to a line sold in units of KG with quantity 3, which the P
            // cases above had changed. With the function answering 2,2, label and MediaPeso agree.
            q->FieldByName("QUANTIDADE")->SetValue(3);
            i.CalculaMedias();
            EXPECT_EQ(i.lbMedia->Caption(), "2,200");
            EXPECT_DOUBLE_EQ(i.MediaPeso, 2.2);
            superExec("CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__peso_medio(p numeric, e numeric,"
                      " d timestamp, a numeric) RETURNS numeric LANGUAGE sql AS $$ SELECT 0::numeric $$");
            // The function now answers 0, meaning there is no average. The label falls back to the
            // net weight of 2,5, while MediaPeso takes the weight of the whole line, 3 x 2,5 =
            // 7,5. The two figures differ here on purpose.
            i.CalculaMedias();
            EXPECT_EQ(i.lbMedia->Caption(), "2,500");
            EXPECT_DOUBLE_EQ(i.MediaPeso, 7.5);

            // Shipped: an equal quantity passes, one less is refused.
            exec("UPDATE mirvo_ven.item_pedido SET quantidade_peso = 3 WHERE sequencial_item_pedido = " + k);
            // The shipped quantity was written to the stored row while this record was already
            // open, so the check has to find it in the database. 3 against 3 is the boundary that
            // must still pass.
            q->FieldByName("QUANTIDADE")->SetValue(3);
            EXPECT_NO_THROW(i.VerificaExpedicao());
            q->FieldByName("QUANTIDADE")->SetValue(2);
            // The exception is caught by hand because its text matters too: it must quote the
            // shipped quantity. The failure line before the catch covers the case where nothing is
            // thrown.
            try {
                i.VerificaExpedicao();
                ADD_FAILURE() << "a quantity below the shipped one passed";
            } catch (const Exception &ex) {
                EXPECT_EQ(ex.Message, "Este Item está Expedido. Somente quantidades maiores do que a expedida (3,000) "
                                      "serão aceitas.");
            }
            // The record still holds all the trial values set above. Cancelling discards them, so
            // leaving neither asks a question nor stores them.
            q->Cancel();
            Click(i.B_Sair);
        });
        sai(e);
    });
}

// Gives one product several special prices in turn and checks which one wins. The prices rise from
// 9,5 through 10,25 to 10,75, so each later step shows rank and not the lowest amount deciding: a
// released price beats an agreement, and an agreement beats a promotion.
TEST_F(ItemEditor, ProposedPriceAndItsLabel)
{
    exec("INSERT INTO mirvo_ven.tipo_tabela (id_tipo_tabela, permitir_alterar_preco) VALUES (1, 0);"
         "UPDATE mirvo_ven.tabela_preco SET id_tipo_tabela = 1;"
         "INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela,"
         " preco_minimo, preco_minimo_tabela, preco_promocao, preco_acordo) VALUES (50, 7, 12, 11, 11, 9.5, 0)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit2);
            // The promotion of 9,5 is proposed although it lies under the minimum of 11. The label
            // names the kind of price and quotes the 11, not the table price of 12.
            EXPECT_EQ(i.MainTable->FieldByName("VALOR_UNITARIO")->AsFloat(), 9.5);
            EXPECT_EQ(i.lb_descricao_preco->Caption(), "(*Preço Promocional*) - Valor Tabela: 11,0000");
            exec("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET preco_acordo = 10.25");
            // The lookup is called again directly on the same line, so it must read the price
            // afresh and rewrite the label each time instead of keeping what the product field's
            // exit found.
            EXPECT_EQ(i.ConsultaPrecoItem(), 10.25);
            EXPECT_EQ(i.lb_descricao_preco->Caption(), "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 11,0000");
            exec("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET preco_liberado = 10.75");
            EXPECT_EQ(i.ConsultaPrecoItem(), 10.75);
            EXPECT_EQ(i.lb_descricao_preco->Caption(), "(*Preço Liberado*) - Valor Tabela: 11,0000");
            ui->messages.Answer(mrNo, "Deseja gravar");
            Click(i.B_Sair);
        });
        sai(e);
    });
}

// One typed price, one result, whether the new line is saved with Grava or with Enter from the
// price: the price is kept and the floors judge it. A table that fixes the price does not let a
// new line's price be typed.
TEST_F(ItemEditor, ATypedPriceIsSavedAlikeByGravaAndByEnter)
{
    // The agreed price of 10 lies under the table's minimum of 12. The typed 11 falls between the
    // two, so it can be saved only if the agreement sets the floor; 8,5 is below both and must be
    // refused.
    exec("INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela,"
         " preco_minimo, preco_minimo_tabela, preco_acordo) VALUES (50, 7, 12, 12, 12, 10);"
         "UPDATE mirvo_ven.pedido SET condicao_desconto_acrescer = 1 WHERE sequencial_pedido = " + p);
    const QString abaixo = "Valor unitário não pode ser menor que 10,0000 !";
    // Two prices, each entered by both routes. A route that replaced the typed price with the
    // proposal, or skipped the floor, would make the two rows of a pair differ.
    const struct {
        const char *preco;
        bool grava;
        QString recusa;   // empty: saved
    } casos[] = {{"11", true, {}}, {"11", false, {}}, {"8,5", true, abaixo}, {"8,5", false, abaixo}};
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.preco) + (c.grava ? " Grava" : " Enter"));
            novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
                EXPECT_FALSE(i.DBEdit3->ReadOnly());
                Type(i.Codigo_Produto, "1007");
                SelectItem(i.dbRgTipoUnidadeMedida, 1);
                Type(i.DBEdit2, "2");
                // The proposal of 10 has to be in the field before the typed price goes over it.
                // Only then does a stored 11 show that saving did not look the price up again and
                // put 10 back.
                EXPECT_EQ(i.MainTable->FieldByName("VALOR_UNITARIO")->AsFloat(), 10) << "proposed";
                Type(i.DBEdit3, c.preco);
                ui->messages.Clear();
                if (c.grava)
                    Click(i.B_Grava);
                else
                    PressKey(i.DBEdit3, VK_RETURN);
                EXPECT_EQ(ui->messages.Texts(), c.recusa.isEmpty() ? QStringList{} : QStringList{c.recusa});
                // Only a successful Grava closes the editor. A successful Enter saves and stays
                // open on a fresh line, and a refusal keeps the editor open by either route.
                EXPECT_EQ(i.ModalClosed(), c.grava && c.recusa.isEmpty());
                if (!i.ModalClosed()) {
                    // A refused line is still typed; after Enter a fresh line is empty.
                    if (!c.recusa.isEmpty())
                        ui->messages.Answer(mrNo, "Deseja gravar");
                    Click(i.B_Sair);
                }
            });
        }
        // Exactly two lines may exist: the 11 saved by Grava and the 11 saved by Enter. A refused
        // 8,5 that was stored anyway, or a line saved twice, would show up in this list.
        EXPECT_EQ(scalar("SELECT string_agg(valor_unitario::text, ',' ORDER BY sequencial_item_pedido)"
                         "  FROM mirvo_ven.item_pedido WHERE sequencial_pedido = " + p),
                  "11,11");

        // The table fixes the price: shown read-only, saved as proposed.
        exec("INSERT INTO mirvo_ven.tipo_tabela (id_tipo_tabela, permitir_alterar_preco) VALUES (1, 0);"
             "UPDATE mirvo_ven.tabela_preco SET id_tipo_tabela = 1");
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            // The field is locked as soon as the editor opens, before any product is chosen, since
            // the lock comes from the order's price table.
            EXPECT_TRUE(i.DBEdit3->ReadOnly());
            Type(i.Codigo_Produto, "1007");
            SelectItem(i.dbRgTipoUnidadeMedida, 1);
            Type(i.DBEdit2, "3");
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        // Quantity 3 picks out this line, as the ones saved earlier in the test all have quantity
        // 2. The price is the proposed 10, which nobody could type over.
        EXPECT_EQ(scalar("SELECT valor_unitario FROM mirvo_ven.item_pedido WHERE quantidade = 3"), "10");
        // A stored line's price stays open to a price released for it.
        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_FALSE(i.DBEdit3->ReadOnly());
            Click(i.B_Sair);
        });
        sai(e);
    });
}

// Runs the same steps with the flag off and on. The table has no type that forbids typing a price,
// so only the flag can explain a different outcome between the passes.
TEST_F(ItemEditor, PriceNegotiatedByTheLinesQuantityIsAlwaysLookedUp)
{
    // A table that lets the price be typed: no proposal, unless prices go by the line's quantity.
    exec("INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela,"
         " preco_minimo, preco_minimo_tabela) VALUES (50, 7, 12, 11, 11)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        for (bool porItem : {false, true}) {
            novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
                // The flag lives on the shared header form, not on the item editor, so it must be
                // set before the product field is left and put back after the loop.
                F_DigitacaoPedido->vQtdeNegociadaPorItem = porItem;
                TField *preco = i.MainTable->FieldByName("VALOR_UNITARIO");
                Type(i.Codigo_Produto, "1007");
                Focus(i.DBEdit2);
                // With the flag off the price stays null, which is different from a price of zero:
                // nothing was proposed. With it on the proposal is the minimum of 11, not the
                // table price of 12.
                EXPECT_EQ(preco->IsNull(), !porItem) << porItem;
                if (porItem) {
                    EXPECT_EQ(preco->AsFloat(), 11);
                }
                // A changed quantity looks it up again, over a typed price.
                preco->SetValue(99);
                // 99 matches none of the prices stored for the product, so whatever the field
                // holds after the quantity changes tells whether the lookup ran: 99 means it was
                // left alone, 11 means it was replaced.
                Type(i.DBEdit2, "4");
                Focus(i.DBEdit3);
                EXPECT_EQ(preco->AsFloat(), porItem ? 11 : 99) << porItem;
                ui->messages.Answer(mrNo, "Deseja gravar");
                Click(i.B_Sair);
            });
        }
        F_DigitacaoPedido->vQtdeNegociadaPorItem = false;
        sai(e);
    });
}

TEST_F(ItemEditor, ProductLookupBindsTheOrdersNumbers)
{
    // The lookup button works through this global form pointer, so the form must exist before the
    // click. The test creates it and frees it at the end.
    F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &pg) {
                // The statement itself is inspected: the representative (200) and the price table
                // (50) have to arrive as parameters and may not appear in the text as literal
                // numbers.
                const QString texto = pg.Query->SQLText();
                EXPECT_TRUE(texto.contains(":CODIGO_REPRESENTANTE")) << texto.toStdString();
                EXPECT_FALSE(texto.contains("= 200")) << "no pasted representative";
                EXPECT_FALSE(texto.contains("= 50")) << "no pasted table";
                // The agent's line 3 on table 5: 1007 and 1008, not 1009 (line 4), by description.
                EXPECT_EQ(pg.Query->RecordCount(), 2);
                // The query stands on its first record, so finding ALCATRA before PICANHA shows
                // the order by description without walking through the rows.
                EXPECT_EQ(pg.Query->FieldByName("Descrição")->AsString(), "ALCATRA CX");
                // An ASSERT, not an EXPECT: if product 1007 cannot be found, the script stops here
                // instead of confirming whichever row happens to be current.
                ASSERT_TRUE(pg.Query->Locate("Código", 1007));
                Click(pg.B_OK);
            });
            Click(i.B_Produto);
            EXPECT_EQ(i.MainTable->FieldByName("NOME")->AsString(), "PICANHA KG");
            i.MainTable->FieldByName("CODIGO_PRODUTO")->Clear();
            Click(i.B_Sair);
        });
        sai(e);
    });
    F_PesquisaGlobal5->Free();
}

// Both products are in the price table and in the agent's line, so the inbound invoice is the only
// thing that separates them. The rule is checked on both ways in: the lookup window and a code
// typed by hand.
TEST_F(ItemEditor, ReturnOrderTakesOnlyMaterialsOfItsInboundInvoice)
{
    // Material 70 (product 1007) stands on inbound invoice 555, material 80 (1008) does not.
    exec("INSERT INTO mirvo_mat.item_entrada (sequencial_nota_entrada, codigo_material) VALUES (555, 70);"
         "UPDATE mirvo_ven.pedido SET nota_devolucao = 555 WHERE sequencial_pedido = " + p);
    F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &pg) {
                const QString texto = pg.Query->SQLText();
                EXPECT_TRUE(texto.contains(":NOTA_DEVOLUCAO")) << texto.toStdString();
                EXPECT_FALSE(texto.contains("555")) << "no pasted invoice";
                EXPECT_EQ(pg.Query->RecordCount(), 1);
                EXPECT_TRUE(pg.Query->Locate("Código", 1007));
                // Leaving the lookup by Cancel keeps the line without a product, so the typed
                // codes below are tested on an untouched field.
                Click(pg.B_Cancela);
            });
            Click(i.B_Produto);
            // The typed code goes through the same restriction as the list. Product 1008 is
            // refused with the price table message although it is in that table, because the
            // return invoice narrows what counts as belonging.
            Type(i.Codigo_Produto, "1008");
            Focus(i.DBEdit2);
            EXPECT_EQ(ultimaMensagem(), "Este produto não pertence à tabela de preço selecionada ! ");
            EXPECT_TRUE(i.MainTable->FieldByName("CODIGO_PRODUTO")->IsNull());
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit2);
            EXPECT_EQ(i.MainTable->FieldByName("NOME")->AsString(), "PICANHA KG");
            i.MainTable->FieldByName("CODIGO_PRODUTO")->Clear();
            Click(i.B_Sair);
        });
        sai(e);
    });
    F_PesquisaGlobal5->Free();
}

// A return order takes no product defaults, but a line that must report its auxiliary quantity
// still takes the product's unit code.
TEST_F(ItemEditor, ReturnOrderLineTakesTheUnitCodeWhenTheAuxiliaryQuantityIsAsked)
{
    exec("INSERT INTO mirvo_mat.item_entrada (sequencial_nota_entrada, codigo_material) VALUES (555, 70);"
         "UPDATE mirvo_ven.pedido SET nota_devolucao = 555 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        for (int auxiliar : {0, 1}) {
            // The flag belongs to the header editor and is set before the item editor opens. The
            // two passes differ in nothing else, so the unit code on the second one can come only
            // from the flag.
            e.vExigeInfQtdeAuxiliar = auxiliar;
            novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
                Type(i.Codigo_Produto, "1007");
                Focus(i.DBEdit2);
                // For a pass without defaults the unit field reads as an empty text, which is also
                // what AsString gives for a null field.
                EXPECT_EQ(i.MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), auxiliar ? "KG" : "")
                    << auxiliar;
                i.MainTable->Cancel();
                Click(i.B_Sair);
            });
        }
        sai(e);
    });
}

// One product exit fills several unrelated fields, each governed by its own setting. The setup
// turns all of them on for 1007, then the test moves to 1008, where they must be undone, kept or
// refused each by its own rule.
TEST_F(ItemEditor, ProductFillsCommissionDiscountCustomerCodeAndDestination)
{
    // Commissions: the table's 3,5 for 1007, none for 1008; the agent's type is not "Repasse".
    exec("UPDATE mirvo_ven.parametros SET altera_comissao_item_pedido = 1;"
         "UPDATE mirvo_rh.funcionario SET permite_visualizar_comissao = 1 WHERE username = 'ADMIN';"
         "UPDATE mirvo_ven.item_preco SET comissao = 3.5 WHERE sequencial_produto = 7;"
         "INSERT INTO mirvo_fin.tipo_comissao (id_tipo_comissao, composicao) VALUES (1, 'P');"
         "UPDATE mirvo_fin.representante SET id_tipo_comissao = 1 WHERE codigo_representante = 200;"
         "UPDATE mirvo.config_mirvo SET utiliza_comissao_pedido = 0;"
         // Line 3 grants a discount; 1007 is a "CCO" product.
         "UPDATE mirvo_ven.linha_representante SET desconto = 5;"
         "UPDATE mirvo_ven.produto SET tipo_classificacao = 'CCO', permite_carregar_producao_dia = 1 WHERE sequencial_produto = 7;"
         // The customer's code for 1007 on an earlier order.
         "UPDATE mirvo_fin.cliente SET exige_inf_pedido_compra_xml = 1;"
         "INSERT INTO mirvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (1, 1, 100);"
         "INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " codigo_produto_cliente) VALUES (1, 1, 7, 'PIC-001'), (2, 1, 8, 'ALC-9')");
    // The commission parameter was changed after this query was read, so it has to be reopened
    // before the editor looks at it.
    F_DigitacaoPedido->Q_Parametros->Close();
    F_DigitacaoPedido->Q_Parametros->Open();
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            // The hook that shows the destination is replaced by one that records each call in
            // order. Comparing the full vector therefore checks the values and also that there was
            // one call per product change.
            std::vector<bool> destino;
            i.MostraDestinoMercado = [&](bool v) { destino.push_back(v); };
            EXPECT_FALSE(i.DBEdit1->Visible());
            TQuery *q = i.MainTable;
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit2);
            EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
            EXPECT_DOUBLE_EQ(q->FieldByName("COMISSAO")->AsFloat(), 3.5);
            EXPECT_DOUBLE_EQ(i.OldComissao, 3.5);
            EXPECT_TRUE(i.DBEdit1->Visible());
            // The discount field is open because the agent's line grants 5. Further down the same
            // line is set to 0, and the field must then be disabled and painted silver.
            EXPECT_TRUE(i.DBEdit5->Enabled());
            EXPECT_EQ(q->FieldByName("CODIGO_PRODUTO_CLIENTE")->AsString(), "PIC-001");
            EXPECT_EQ(q->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")->AsInteger(), 1);
            EXPECT_EQ(destino, std::vector<bool>{true});
            // A value is put in by hand so that its disappearance on the move to 1008 can be
            // noticed; an empty field would prove nothing.
            q->FieldByName("ID_DESTINO_ABATE")->SetValue(4);

            // 1008: no commission for an agent whose type needs one.
            Type(i.Codigo_Produto, "1008");
            Focus(i.DBEdit2);
            EXPECT_EQ(ultimaMensagem(), "Verifique a configuração do Tipo de Comissão do Agente: !");
            EXPECT_EQ(destino, (std::vector<bool>{true, false}));
            EXPECT_TRUE(q->FieldByName("ID_DESTINO_ABATE")->IsNull()) << "the destination goes with the CCO product";
            // The customer did have a code for 1008 (ALC-9) on the earlier order. It is not taken,
            // because the field is already filled and only an empty one receives the default.
            EXPECT_EQ(q->FieldByName("CODIGO_PRODUTO_CLIENTE")->AsString(), "PIC-001") << "a typed code stays";
            exec("UPDATE mirvo_fin.tipo_comissao SET composicao = 'R';"
                 "UPDATE mirvo_ven.linha_representante SET desconto = 0");
            ui->messages.Clear();
            // Going back to 1007 first makes the next 1008 a change of product again, so it is
            // judged under the new commission type and the new discount.
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit3);
            Type(i.Codigo_Produto, "1008");
            Focus(i.DBEdit2);
            EXPECT_EQ(ui->messages.Count(), 0) << "a \"Repasse\" agent needs no commission";
            EXPECT_TRUE(q->FieldByName("COMISSAO")->IsNull());
            EXPECT_FALSE(i.DBEdit5->Enabled());
            EXPECT_EQ(i.DBEdit5->Color(), clSilver);
            ui->messages.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
            Click(i.B_Sair);
        });
        // A user who does not see commissions: no edit, no default.
        exec("UPDATE mirvo_rh.funcionario SET permite_visualizar_comissao = 0 WHERE username = 'ADMIN'");
        // A new editor is opened after the permission is withdrawn. The table still has 3,5 for
        // this product, so a null commission can only come from the user's right.
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit2);
            EXPECT_FALSE(i.DBEdit1->Visible());
            EXPECT_TRUE(i.MainTable->FieldByName("COMISSAO")->IsNull());
            ui->messages.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
            Click(i.B_Sair);
        });
        sai(e);
    });
}

// Switches between two products on one line. The unit type, shipping mode and unit description
// must follow the current product each time, with nothing left over from the one before.
TEST_F(ItemEditor, NewLineTakesTheProductsUnitAndShippingMode)
{
    // 1007 is sold by weight and shipped by hand; 1008 keeps the defaults (units, reader).
    exec("UPDATE mirvo_ven.produto SET tipo_unidade_expedicao = 'P', forma_expedicao_padrao = 'B'"
         " WHERE sequencial_produto = 7");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            TQuery *q = i.MainTable;
            // Enters a code, leaves the field and compares the three fields that the product
            // decides, naming the product in any failure.
            auto produto = [&](const char *codigo, const char *unidade, const char *modo, const char *desc) {
                Type(i.Codigo_Produto, codigo);
                Focus(i.DBEdit2);
                EXPECT_EQ(q->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), unidade) << codigo;
                EXPECT_EQ(q->FieldByName("MODO_EMBARQUE")->AsString(), modo) << codigo;
                EXPECT_EQ(q->FieldByName("DESC_UNIDADE")->AsString(), desc) << codigo;
            };
            produto("1007", "P", "B", "QUILOS");
            // This is the step that shows the reset: the P and B taken from 1007 must give way to
            // the defaults U and L, not linger because the fields were already filled.
            produto("1008", "U", "L", "UNIDADE");
            // Service material ships by hand whatever its product says.
            exec("UPDATE mirvo_mat.material SET tipo_material = 'S' WHERE codigo_material = 80");
            produto("1007", "P", "B", "QUILOS");
            // The same product gave L two steps earlier. Only the material's type has changed
            // since, and only the shipping mode reacts; the unit type stays U.
            produto("1008", "U", "B", "UNIDADE");
            // Ends on 1007 so that the line saved below carries values that differ from the
            // defaults. The final query then shows them stored as "PB".
            produto("1007", "P", "B", "QUILOS");
            Type(i.DBEdit2, "40");
            Type(i.DBEdit3, "10");
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        sai(e);
    });
    EXPECT_EQ(scalar("select tipo_unidade_medida || modo_embarque from mirvo_ven.item_pedido"
                     " where sequencial_pedido = " + p),
              "PB");
}

// Checks the figures in the stock box and then the warning given on saving more than is available.
// The warning does not block: the line is saved and the editor closes with or without it.
TEST_F(ItemEditor, StockBoxAndTheCutNote)
{
    exec("INSERT INTO mirvo_mat.saldo_estoque_vendas (codigo_material, sequencial_produto, codigo_empresa,"
         " qtde_disponivel_producao, peso_disponivel_producao) VALUES (70, 7, 1, 12, 30);"
         "UPDATE mirvo_ven.parametros SET corte_automatico_pedido = 1");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // Automatic cutting is switched on in the database, so the parameter query is reopened
        // before the item editor decides which stock box to show.
        F_DigitacaoPedido->Q_Parametros->Close();
        F_DigitacaoPedido->Q_Parametros->Open();
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_TRUE(i.gbEstoqueVirtual->Visible());
            Type(i.Codigo_Produto, "1007");
            SelectItem(i.dbRgTipoUnidadeMedida, 1);
            EXPECT_EQ(i.DISPONIVEL_CAIXA->Caption(), "12,000");
            EXPECT_EQ(i.DISPONIVEL_PESO->Caption(), "30,000");
            EXPECT_EQ(i.UNIDADE_MEDIDA->Caption(), "KG");
            Type(i.DBEdit2, "40");   // 40 kg, 30 available
            Type(i.DBEdit3, "10");
            ui->messages.Clear();
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed());
            EXPECT_EQ(ui->messages.Texts(), QStringList{"Estoque disponível insuficiente, a quantidade remanescente "
                                                        "será incluída no corte de pedidos!"});
        });
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 1) << "the note cuts nothing";
        // A changed line counts its own former quantity as available: 30 kg + the 40 it had.
        struct Caso {
            const char *quantidade;
            bool nota;
        } casos[] = {{"80", true}, {"100", false}};
        // The cases depend on their order, because each saved quantity becomes the next one's
        // former quantity. 80 against 30 + 40 = 70 is too much and brings the note. 100 against 30
        // + 80 = 110 fits and brings none.
        for (const Caso &c : casos) {
            alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
                Type(i.DBEdit2, c.quantidade);
                ui->messages.Clear();
                Click(i.B_Grava);
                EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
                // Only the presence of this one text is compared, since saving a changed line may
                // show other messages that do not matter here.
                EXPECT_EQ(ui->messages.Texts().contains("Estoque disponível insuficiente, a quantidade remanescente "
                                                        "será incluída no corte de pedidos!"),
                          c.nota)
                    << c.quantidade << ": " << ui->messages.Texts().join("|").toStdString();
            });
        }
        sai(e);
    });
}

// A company that locks the shipping mode lets only its listed users choose it, on new lines and on
// stored ones alike.
TEST_F(ItemEditor, ShippingModeChoiceFollowsTheCompanysLockAndItsUsers)
{
    // A stored line is needed because the Change button is one of the two ways into the editor
    // tested below.
    item(1, 10, 10);
    // The statements build on each other and must run in this order: the lock set by the second
    // case still holds in the third and fourth, where only the list of users changes.
    struct Caso {
        const char *nome, *sql;
        bool livre;
    } casos[] = {
        {"no lock", "UPDATE mirvo_ven.parametros SET bloqueia_forma_expedicao = 0", true},
        {"lock, nobody listed", "UPDATE mirvo_ven.parametros SET bloqueia_forma_expedicao = 1", false},
        {"lock, user listed", "INSERT INTO mirvo_ven.usuario_forma_expedicao VALUES (1, 1, 'admin')", true},
        {"lock, user listed elsewhere", "UPDATE mirvo_ven.usuario_forma_expedicao SET codigo_empresa = 2", false},
    };
    for (const Caso &c : casos) {
        exec(c.sql);
        // The header editor is opened anew for each case, so it starts from the settings just
        // written and not from those of the previous case.
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            for (TSpeedButton *botao : {e.B_Adiciona, e.B_Altera}) {
                // The script is queued directly instead of through the helpers, because the same
                // checks have to run behind both buttons.
                ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
                    EXPECT_EQ(i.AdrockDBRadioGroup2->Enabled(), c.livre) << c.nome << " " << botao->Name().toStdString();
                    if (botao == e.B_Adiciona) {
                        // The product exit decides again.
                        Type(i.Codigo_Produto, "1007");
                        Focus(i.DBEdit2);
                        EXPECT_EQ(i.AdrockDBRadioGroup2->Enabled(), c.livre) << c.nome << " after the product";
                        // Typing a product leaves the new line changed, so leaving it asks a
                        // question. The stored line is not touched and needs no answer.
                        ui->messages.Answer(mrNo, "Deseja gravar");
                    }
                    Click(i.B_Sair);
                });
                Click(botao);
                EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
            }
            sai(e);
        });
    }
}

// The stock is asked for the company's default warehouse, when that warehouse is the company's.
TEST_F(ItemEditor, StockIsAskedForTheCompanysDefaultWarehouse)
{
    // The ids (1, 2) and the codes (31, 32) differ on purpose, so a lookup that mixed up the two
    // columns would not give the expected number.
    exec("INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, codigo_empresa) VALUES"
         " (1, 31, 1), (2, 32, 2)");
    struct Caso {
        const char *padrao;
        double esperado;
    };
    // Only 31 exists and belongs to company 1. Warehouse 32 belongs to company 2, NULL means none
    // is set and 99 does not exist; all three must end as 0.
    for (const Caso &c : {Caso{"31", 31}, Caso{"32", 0}, Caso{"NULL", 0}, Caso{"99", 0}}) {
        // The value is written into the statement as text so that NULL arrives as the SQL keyword.
        exec(std::string("UPDATE mirvo_ven.parametros SET almoxarifado_padrao = ") + c.padrao);
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
                EXPECT_DOUBLE_EQ(i.Codigo_Almoxarifado, c.esperado) << c.padrao;
                Type(i.Codigo_Produto, "1007");
                Focus(i.DBEdit2);
                // The number found on opening must also reach the stock query, which gets its
                // parameters only once a product has been entered.
                EXPECT_EQ(i.Q_Estoque_venda->ParamByName("CODIGO_ALMOXARIFADO")->AsFloat(), c.esperado) << c.padrao;
                ui->messages.Answer(mrNo, "Deseja gravar");
                Click(i.B_Sair);
            });
            sai(e);
        });
    }
}

// The setup is full of rows that must not be picked: a quota of 999 on a future day, 888 for
// another company and 100 for another region. Each has a figure of its own, so a wrong filter
// shows in the label.
TEST_F(ItemEditor, QuotaBoxForCategoriesWithQuotas)
{
    // Product 7's quota: the order's region (7) share on the newest day up to the emission date.
    exec("UPDATE mirvo_ven.categoria_pedido SET utiliza_cota_estoque = 1;"
         "UPDATE mirvo_rh.funcionario SET verifica_estoque = 1 WHERE username = 'ADMIN';"
         "INSERT INTO mirvo_ven.disponibilidade_venda (id_disponibilidade_venda, codigo_empresa, data) VALUES"
         " (1, 1, current_date - 1), (2, 1, current_date + 5), (3, 2, current_date);"
         "INSERT INTO mirvo_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda,"
         " sequencial_produto, quantidade) VALUES (10, 1, 7, 50), (20, 2, 7, 999), (30, 3, 7, 888), (11, 1, 8, 6);"
         "INSERT INTO mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda,"
         " quantidade_inicial, quantidade_realocada, vendido) VALUES (10, 7, 20, 5, 3), (10, 4, 100, 0, 0)");
    const std::string manual = item(1, 10, 10);
    // Shipping by hand is set on the stored line, so the quota box must stay hidden although the
    // category and the user both call for it.
    exec("UPDATE mirvo_ven.item_pedido SET modo_embarque = 'B' WHERE sequencial_item_pedido = " + manual);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_FALSE(i.gbEstoqueDisponibilidade->Visible()) << "a line shipped by hand shows no stock";
            EXPECT_FALSE(i.gbEstoqueVirtual->Visible());
            Click(i.B_Sair);
        });
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_TRUE(i.gbEstoqueDisponibilidade->Visible());
            EXPECT_FALSE(i.gbEstoqueVirtual->Visible());
            EXPECT_EQ(i.gbEstoqueDisponibilidade->Caption(), "Estoque Vendas (Cota)");
            Type(i.Codigo_Produto, "1007");
            Focus(i.DBEdit2);
            // The region's share is 20 + 5 reallocated - 3 sold = 22 units. At 2,5 kg each that
            // makes the 55 kg shown on the next label.
            EXPECT_EQ(i.DISPONIVEL_COTA->Caption(), "22,000");
            EXPECT_EQ(i.DISPONIVEL_PESO_COTA->Caption(), "55,000");
            EXPECT_EQ(i.UNIDADE_MEDIDA_COTA->Caption(), "KG");
            // Without a region share the product's whole quota; the button reads it again.
            exec("DELETE FROM mirvo_ven.disponibilidade_regiao");
            // The product does not change here, so the new figure of 50 can only come from the
            // button's own reading of the database.
            Click(i.SpeedButton1);
            EXPECT_EQ(i.DISPONIVEL_COTA->Caption(), "50,000");
            ui->messages.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
            Click(i.B_Sair);
        });
        // A user who does not check stock sees the commercial box.
        exec("UPDATE mirvo_rh.funcionario SET verifica_estoque = 0 WHERE username = 'ADMIN'");
        novoItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_FALSE(i.gbEstoqueDisponibilidade->Visible());
            EXPECT_TRUE(i.gbEstoqueVirtual->Visible());
            Click(i.B_Sair);
        });
        sai(e);
    });
}

// Sends the keys to the items grid, where Ins and Delete must act on the lines and not on the
// order that the header editor holds open.
TEST_F(ItemEditor, ItemsPopUpKeysAddAndDeleteLines)
{
    item(1, 10, 10);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.B_Adiciona->Hint(), "Inclui Itens Pedido");
        EXPECT_EQ(e.B_Altera->Hint(), "Altera Itens Pedido");
        EXPECT_EQ(e.B_Exclui->Hint(), "Exclui Itens Pedido");
        // The grid sits on the product page, so that page is brought to the front before any key
        // is sent to it.
        SelectPage(e.PageControl1, e.Tab_Produto);
        // Ins on the items grid adds a line (not the header's save-and-new).
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_EQ(i.MainTable->State(), dsInsert);
            Click(i.B_Sair);
            EXPECT_TRUE(i.ModalClosed());
        });
        PressKey(e.cxGridItens, VK_INSERT);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
        // The header record is still being edited. Had Ins reached the header's save-and-new, the
        // order would have been saved and its record would no longer be in this state.
        EXPECT_EQ(e.MainTable->State(), dsEdit);
        // Ctrl+Enter ("&Modifica") does nothing.
        ui->messages.Clear();
        // With no script queued and no message expected, both an opened editor and a warning would
        // be noticed.
        PressKey(e.cxGridItens, VK_RETURN, ssCtrl);
        EXPECT_EQ(ui->messages.Count(), 0);
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        // Ctrl+Del deletes the current line, asking first.
        ui->messages.Answer(mrNo, "Deseja excluir registro?");
        PressKey(e.cxGridItens, VK_DELETE, ssCtrl);
        // The answer No must keep the line. The same key with Yes then removes it, so the first
        // check cannot pass merely because the key was ignored.
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 1);
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        PressKey(e.cxGridItens, VK_DELETE, ssCtrl);
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 0);
        sai(e);
    });
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "0");
}

// Calls the handler that runs when the current line changes and compares the three item buttons
// for an open order, a line with lot rows and an invoiced order.
TEST_F(ItemEditor, ItemButtonsFollowTheOrderAndTheLine)
{
    const std::string k = item(1, 10, 10);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TItensPedido *itens = TItensPedido::De(e);
        // Folds the buttons into one text with fixed places for Add, Change and Delete, so "AC-"
        // reads as only Delete being off and a failure shows all three at once.
        auto estado = [&] {
            return std::string(e.B_Adiciona->Enabled() ? "A" : "-") + (e.B_Altera->Enabled() ? "C" : "-")
                   + (e.B_Exclui->Enabled() ? "D" : "-");
        };
        // Each statement works on what the previous case left behind. The last one removes the lot
        // rows first, so the disabled Delete there is owed to the invoiced state and not to the
        // lots.
        struct Caso {
            const char *nome, *sql, *esperado;
        } casos[] = {
            {"open order", "", "ACD"},
            {"line with lot rows", "INSERT INTO mirvo_ven.item_pedido_lote VALUES (1, {k})", "AC-"},
            {"invoiced order", "DELETE FROM mirvo_ven.item_pedido_lote; UPDATE mirvo_ven.pedido SET situacao = 'F'", "-C-"},
        };
        for (const Caso &c : casos) {
            std::string sql = c.sql;
            // The key of the line is known only at run time, so {k} marks its place; 3 is the
            // length of that marker.
            if (auto pos = sql.find("{k}"); pos != std::string::npos)
                sql.replace(pos, 3, k);
            if (!sql.empty())
                exec(sql);
            // All three are switched on before each case. What is off afterwards was turned off by
            // the handler, and not left over from the case before.
            e.B_Adiciona->SetEnabled(true);
            e.B_Altera->SetEnabled(true);
            e.B_Exclui->SetEnabled(true);
            // The header record was read before the statement ran, so its state field is set by
            // hand to match the case.
            e.MainTable->FieldByName("CONDICAO_PEDIDO")
                ->SetValue(std::string(c.nome) == "invoiced order" ? QStringLiteral("FATURADO") : QStringLiteral("ABERTO"));
            // The lines are read again first, so the handler judges the current row with what the
            // statement has just changed.
            itens->ReabreItens();
            itens->Q_Item_PedidoAfterScroll();
            EXPECT_EQ(estado(), c.esperado) << c.nome;
        }
        // Under METODO_C the buttons keep whatever state they had.
        exec("UPDATE mirvo.config_mirvo SET calculo_faturamento = 'METODO_C'");
        // The last case left "-C-". Delete is switched on by hand and must survive, while Add
        // stays off. Had the usual rules run on this invoiced order, Delete would be off again.
        e.B_Exclui->SetEnabled(true);
        itens->Q_Item_PedidoAfterScroll();
        EXPECT_EQ(estado(), "-CD");
        // Cancel throws away the state text written into the header above, so it cannot be saved
        // with the order. Edit then puts the record back into the editing state before the header
        // is left.
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

}   // namespace
