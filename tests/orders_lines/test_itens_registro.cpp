// The item record on the real header editor: the query's computed columns, adding, changing and
// deleting a line through the item editor, the enabling of the item buttons.
#include "itens_fixture.h"

using namespace ui::testing;

namespace {

// Adds nothing to ItensTest and serves to name the suite. The unnamed namespace is one and the
// same throughout a source file, so the block near the end can still add a test to this suite.
class ItensRegistro : public ItensTest {};

TEST_F(ItensRegistro, QueryColumnsAndTotalsLeaveCancelledLinesOut)
{
    const std::string a = item(1, 10, 5);          // weight line, 10 kg at 5
    const std::string b = item(2, 3, 10, "U");     // 3 units of a 2,5 kg product at 10/kg
    const std::string c = item(3, 4, 100);
    // The third line is worth 4 x 100 = 400. Cancelling it lets the checks tell a total that skips
    // it (125) from one that counts it (525).
    exec("UPDATE mirvo_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_item_pedido = " + c);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TQuery *q = e.Q_Item_Pedido;
        // The cancelled line stays in the dataset, and in the grid further down. It is left out of
        // the sums alone, so dropping it from the query would fail here although the totals still
        // agreed.
        ASSERT_EQ(q->RecordCount(), 3);
        // The weight line gives 10 x 5 = 50. The unit line is priced by weight too: 3 units x 2.5
        // kg x 10 = 75. The sum sits on the row itself, so it is read without moving the cursor.
        EXPECT_EQ(q->FieldByName("VALOR_TOTAL_GERAL_PEDIDO")->AsFloat(), 50 + 75);
        // Units are summed here, not kilos: the weight line is first converted, 10 / 2.5 = 4, and
        // the unit line adds its 3.
        EXPECT_EQ(q->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat(), 10 / 2.5 + 3);
        EXPECT_EQ(q->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "KG");
        EXPECT_EQ(q->FieldByName("DESC_UNIDADE")->AsString(), "QUILOS");
        EXPECT_EQ(q->FieldByName("PESO_ITEM")->AsFloat(), 10);
        EXPECT_EQ(q->FieldByName("QUANTIDADE_ITEM")->AsFloat(), 4);   // 10 / 2,5
        // NUM_LINHA counts from 0, whereas the number given to item() for the same line is 1.
        EXPECT_EQ(q->FieldByName("NUM_LINHA")->AsInteger(), 0);
        q->Next();
        EXPECT_EQ(q->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "UN");
        // A unit line is converted the other way round: 3 units x 2.5 kg = 7.5 kg.
        EXPECT_EQ(q->FieldByName("PESO_ITEM")->AsFloat(), 7.5);
        EXPECT_EQ(q->FieldByName("QUANTIDADE_ITEM")->AsFloat(), 3);
        EXPECT_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 75);
        EXPECT_EQ(e.cxGridItens->RowCount(), 3);
        sai(e);
    });
}

TEST_F(ItensRegistro, QuantityAndWeightRules)
{
    // The fields down to pesoExpedido are written to the row, the last two are what the query must
    // make of them. Not shipped, a weight line keeps its 5 kg and counts 5 / 2.5 = 2 units; 1 kg
    // would be 0.4 units and is reported as 1. A unit line of 4 weighs 4 x 2.5 = 10 kg.
    struct Caso {
        const char *nome;
        const char *unidade;
        double quantidade, pesoMedio;
        int expedido;
        double qtdExpedida, pesoExpedido;
        // Once a line is shipped, the shipped weight replaces the ordered one (7.2 instead of 5)
        // and the shipped units give the count (3). With 0 shipped units the count falls back to
        // the 4 ordered, while the weight is still the shipped 9.9.
        double pesoItem, quantidadeItem;
    } casos[] = {
        {"weight line", "P", 5, 2.5, 0, 0, 0, 5, 2},
        {"weight line below one unit", "P", 1, 2.5, 0, 0, 0, 1, 1},
        {"unit line", "U", 4, 2.5, 0, 0, 0, 10, 4},
        {"shipped weight line", "P", 5, 2.5, 1, 3, 7.2, 7.2, 3},
        {"shipped unit line without units", "U", 4, 2.5, 1, 0, 9.9, 9.9, 4},
    };
    int n = 0;
    for (const Caso &c : casos) {
        const std::string k = item(++n, c.quantidade, 10, c.unidade);
        exec("UPDATE mirvo_ven.item_pedido SET peso_medio_estoque = " + std::to_string(c.pesoMedio) + ", expedido = "
             + std::to_string(c.expedido) + ", quantidade_expedido = " + std::to_string(c.qtdExpedida)
             + ", quantidade_peso = " + std::to_string(c.pesoExpedido) + " WHERE sequencial_item_pedido = " + k);
    }
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TQuery *q = e.Q_Item_Pedido;
        q->First();
        for (const Caso &c : casos) {
            // The comparison allows a few units in the last place, since values such as 7.2 have
            // no exact binary form.
            EXPECT_DOUBLE_EQ(q->FieldByName("PESO_ITEM")->AsFloat(), c.pesoItem) << c.nome;
            EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE_ITEM")->AsFloat(), c.quantidadeItem) << c.nome;
            q->Next();
        }
        sai(e);
    });
}

TEST_F(ItensRegistro, AddChangeAndDeleteAPricedLine)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.B_Adiciona->Enabled());
        // The script has to be queued before the click on B_Adiciona further down. That click
        // opens a modal window and returns after it closes, so whatever is done inside the window
        // must be prepared beforehand.
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_EQ(i.Caption(), "Detalhe Itens");
            EXPECT_TRUE(i.Codigo_Produto->Enabled());
            Type(i.Codigo_Produto, "1007");
            SelectItem(i.dbRgTipoUnidadeMedida, 1);   // Quilos
            Type(i.DBEdit2, "12");
            Type(i.DBEdit3, "10");
            EXPECT_EQ(i.DBText1->Caption(), "PICANHA KG");
            // Leaving the price of a new, priced line saves it and starts the next one.
            Focus(i.DBEdit2);
            EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
            EXPECT_EQ(i.MainTable->State(), dsInsert);
            EXPECT_TRUE(i.Codigo_Produto->Text().isEmpty());
            // The editor now stands on an empty new line. Leaving must close the window without
            // storing that line, which the record count of 1 after the click confirms.
            Click(i.B_Sair);
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        Click(e.B_Adiciona);
        // A script still pending would mean that the editor did not open, and then the checks
        // written inside the script would have been skipped without a failure.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
        ASSERT_EQ(e.Q_Item_Pedido->RecordCount(), 1);
        // 12 x 10 = 120, first on the line and then on the header, which has to follow the lines
        // without the order being saved.
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("VALOR_TOTAL")->AsFloat(), 120);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 120);
        EXPECT_FALSE(e.DBEdit4->Enabled()) << "the customer is locked once the order has lines";

        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            EXPECT_FALSE(i.Codigo_Produto->Enabled()) << "a stored line keeps its product";
            EXPECT_EQ(i.Codigo_Produto->Text(), "1007");
            Type(i.DBEdit2, "15");
            // Takes the focus off the quantity before saving, so the field is left as it would be
            // by a user. The effect, 15 x 10 = 150, is checked after the editor has closed.
            Focus(i.DBEdit3);
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        Click(e.B_Altera);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 150);
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat(), 15);

        // The key is taken while the line is still current; after the deletion the dataset is
        // empty and could not supply it.
        const std::string chave = e.Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsString().toStdString();
        // Four stored columns are compared as one string. The unit is stored as P although the
        // query shows KG, and quantidade_original keeps the first 12 after the quantity became 15.
        // The float casts drop trailing zeros that would otherwise appear in the text.
        EXPECT_EQ(naLinha("tipo_unidade_medida || '/' || valor_unitario::float || '/' || quantidade_original::float"
                          " || '/' || valor_unitario_tabela::float", chave),
                  "P/10/12/10");
        // Gives the line a row in two dependent tables, so the deletion can be seen to remove
        // these as well as the line.
        exec("INSERT INTO mirvo_ven.item_pedido_exportacao VALUES (" + chave + ");"
             "INSERT INTO mirvo_ven.pedido_distribuicao_rede (sequencial_item_pedido) VALUES (" + chave + ")");
        // The answer is registered before the click because the question is asked while the click
        // is being handled.
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        Click(e.B_Exclui);
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 0);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 0);
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido_exportacao where sequencial_item_pedido = " + chave),
                  "0");
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + chave),
                  "0");
        EXPECT_TRUE(e.DBEdit4->Enabled());
        sai(e);
    });
    // Read from the database once the header editor is done: the deletion was stored, and the
    // empty line offered by the item editor left no row behind.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "0");
}

TEST_F(ItensRegistro, LinesAreReadBackByKeyAfterTheEditor)
{
    item(1, 5, 10);
    const std::string segunda = item(2, 2, 20, "P", 8);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TQuery *q = e.Q_Item_Pedido;
        // 5 x 10 + 2 x 20 = 90, the starting point for the totals that follow.
        EXPECT_EQ(q->FieldByName("VALOR_TOTAL_GERAL_PEDIDO")->AsFloat(), 90);
        // Changed behind the screen's back: a line the editor did not save is not read again,
        // while the totals come from the database.
        exec("UPDATE mirvo_ven.item_pedido SET quantidade = 100 WHERE sequencial_item_pedido = " + std::to_string(int(seq) * 100 + 1));
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.Codigo_Produto, "1007");
            SelectItem(i.dbRgTipoUnidadeMedida, 1);
            Type(i.DBEdit2, "3");
            Type(i.DBEdit3, "10");
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        Click(e.B_Adiciona);
        ASSERT_EQ(q->RecordCount(), 3);
        EXPECT_EQ(q->RecNo(), 1) << "the first line is current, as after a reopen";
        EXPECT_EQ(q->FieldByName("QUANTIDADE")->AsFloat(), 5) << "other lines are not read again";
        // In the database the first line is now worth 100 x 10 = 1000; with 40 from the second and
        // 3 x 10 = 30 from the new one that makes 1070. Adding up the quantities on screen would
        // give 120.
        EXPECT_EQ(q->FieldByName("VALOR_TOTAL_GERAL_PEDIDO")->AsFloat(), 1070);
        // Putting read-back values and new totals into the rows must not mark them as changed, or
        // they would count as edits waiting to be written.
        EXPECT_FALSE(q->UpdatesPending());
        q->Last();
        EXPECT_EQ(q->FieldByName("NOME")->AsString(), "PICANHA KG") << "the new line is read back, last";
        EXPECT_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 30);
        EXPECT_EQ(q->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "KG");
        EXPECT_EQ(q->FieldByName("VALOR_TOTAL_GERAL_PEDIDO")->AsFloat(), 1070);
        EXPECT_EQ(q->FieldByName("NUM_LINHA")->AsInteger(), 2);

        // Removes the middle line, so that the row after it has to be renumbered from 2 to 1. The
        // total drops by 40 to 1030 and must do so on both remaining rows.
        ASSERT_TRUE(q->Locate("SEQUENCIAL_ITEM_PEDIDO", QString::fromStdString(segunda)));
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        Click(e.B_Exclui);
        ASSERT_EQ(q->RecordCount(), 2);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(q->ValueAt(row, q->FieldByName("NUM_LINHA")).toInt(), row);
            EXPECT_EQ(q->ValueAt(row, q->FieldByName("VALOR_TOTAL_GERAL_PEDIDO")).toDouble(), 1030);
        }
        sai(e);
    });
}

}   // namespace

namespace {

class ItensGrade : public ItensTest {};

TEST_F(ItensGrade, ColoursMinimumPriceAndMixBox)
{
    // The lines differ in what colours them: row 0 gets cancelled, row 1 has quantity 0 and a cut
    // of 5, row 2 is an ordinary line at 12. Row numbers in the checks count from 0.
    const std::string a = item(1, 10, 15);
    const std::string b = item(2, 0, 20);
    item(3, 4, 12);
    exec("UPDATE mirvo_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_item_pedido = " + a + ";"
         "UPDATE mirvo_ven.item_pedido SET quantidade_corte = 5 WHERE sequencial_item_pedido = " + b + ";"
         "INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela,"
         " preco_minimo, preco_minimo_tabela) VALUES (50, 7, 11, 11, 11)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TItensPedido *itens = TItensPedido::De(e);
        e.vPERMITE_LIBERAR_PRECO_VENDA = true;
        itens->AtualizaPrecoMinimoItens();
        TcxGrid *g = e.cxGridItens;
        TColumn *minimo = e.cxGridItensDBTableView1->ColumnByFieldName("PRECO_MINIMO")->Column();
        EXPECT_EQ(minimo->DisplayText(2), "11,0000");
        // Calls the grid's style handler directly with a fresh TCellStyle, so the result shows
        // what the handler decides for that row, with no painting involved.
        auto estilo = [&](int row) {
            TCellStyle s;
            g->OnGetCellStyle(g, row, minimo, s);
            return s;
        };
        // The selected row gets the selection colours, which hide its own. Selecting row 0 leaves
        // rows 1 and 2 to be checked; moving to the last row afterwards frees row 0.
        e.Q_Item_Pedido->First();   // the first row selected
        EXPECT_EQ(estilo(1).FontColor, clGreen) << "cut to nothing";
        EXPECT_EQ(estilo(2).FontColor, clBlack);
        EXPECT_FALSE(itens->pnlMensagemGrid->Visible());
        e.Q_Item_Pedido->Last();
        EXPECT_EQ(estilo(0).FontColor, clRed) << "cancelled";
        const TCellStyle selecionada = estilo(2);
        EXPECT_EQ(selecionada.FontColor, clWhite);
        EXPECT_EQ(selecionada.Color, RGBColor(10, 36, 106));
        // The third line costs 12, above the minimum of 11 so far and below the new one of 13. The
        // colour and the message panel are checked after the minimum has been fetched again.
        exec("UPDATE mirvo_ven.ppl_tabela_preco_fixture SET preco_minimo = 13");
        itens->AtualizaPrecoMinimoItens();
        EXPECT_EQ(estilo(2).FontColor, clRed) << "below the minimum";
        EXPECT_TRUE(itens->pnlMensagemGrid->Visible());
        // The statements never write the display value.
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = " + p), "3");

        // The hint of "Nº Itens": over its cells only, gone elsewhere and when the mouse leaves.
        TColumn *itensCol = e.cxGridItensDBTableView1->ColumnByFieldName("QUANTIDADE_ITEM_FATOR")->Column();
        itensCol->SetVisible(true);
        const QString dica = "Base de calculo para variação de preços por unidade vendida";
        g->UserHoverCell(1, itensCol->Index());
        Idle();
        EXPECT_EQ(g->ShownHint(), dica);
        g->UserHoverCell(1, minimo->Index());
        Idle();
        EXPECT_EQ(g->ShownHint(), "");
        g->UserHoverCell(2, itensCol->Index());
        Idle();
        EXPECT_EQ(g->ShownHint(), dica);
        // Unlike the hover checks, this one does not call Idle() first, so the hint has to be gone
        // as soon as the mouse leaves.
        g->UserLeaveGrid();
        EXPECT_EQ(g->ShownHint(), "");

        EXPECT_EQ(e.btnLiberarPrecoVenda->Hint(), "Liberar Preço de Venda");
        EXPECT_EQ(e.btnListaCortesProdutos->Hint(), "Lista de Cortes de Produtos");
        EXPECT_EQ(e.btnCortarProdutoPedido->Hint(), "Cortar Produto do Pedido");
        // The mix box and the close button's caption.
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = true;
        // The flag belongs to F_DigitacaoPedido and not to the editor, so this call is what brings
        // it to the box. With the box shown QuantidadePrevista_OK is false; with the box hidden,
        // at the end, it is true.
        itens->HabilitaQtdeNegociadaMixProduto();
        EXPECT_TRUE(e.gbQtdeNegociadaMixProduto->Visible());
        EXPECT_FALSE(e.QuantidadePrevista_OK);
        EXPECT_TRUE(e.btnCalcular->Enabled());
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        // FECHADO is set in the header dataset without a post. That is enough for the next call to
        // disable the button, make the field read-only and switch the caption.
        e.MainTable->FieldByName("FECHADO")->SetValue(1);
        itens->HabilitaQtdeNegociadaMixProduto();
        EXPECT_FALSE(e.btnCalcular->Enabled());
        EXPECT_TRUE(e.edtQuantidadePrevista->ReadOnly());
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = false;
        itens->HabilitaQtdeNegociadaMixProduto();
        EXPECT_FALSE(e.gbQtdeNegociadaMixProduto->Visible());
        EXPECT_TRUE(e.QuantidadePrevista_OK);
        // Drops the unposted FECHADO and returns the header to edit state before the editor is
        // left.
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

// Minimum prices are display values of an open order: once the order is closed and its lines read
// again, the column shows what the query delivers and no row is painted below the minimum.
TEST_F(ItensGrade, AClosedOrderShowsNoMinimumPrices)
{
    // Two equal lines are needed because the first becomes the selected one and shows the
    // selection colours; the colour checks use the second.
    item(1, 4, 12);
    item(2, 4, 12);
    exec("INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela,"
         " preco_minimo, preco_minimo_tabela) VALUES (50, 7, 13, 13, 13)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TItensPedido *itens = TItensPedido::De(e);
        e.vPERMITE_LIBERAR_PRECO_VENDA = true;
        TColumn *minimo = e.cxGridItensDBTableView1->ColumnByFieldName("PRECO_MINIMO")->Column();
        auto cor = [&](int row) {
            TCellStyle s;
            e.cxGridItens->OnGetCellStyle(e.cxGridItens, row, minimo, s);
            return s.FontColor;
        };
        // Reading the lines again also fills in the minimum prices. The line's 12 is below 13, so
        // it is red while the order is open.
        itens->ReabreItens();
        e.Q_Item_Pedido->First();
        EXPECT_EQ(minimo->DisplayText(1), "13,0000");
        EXPECT_EQ(cor(1), clRed);

        if (e.MainTable->State() == dsBrowse)
            e.MainTable->Edit();
        e.MainTable->FieldByName("FECHADO")->SetValue(1);
        itens->ReabreItens();
        e.Q_Item_Pedido->First();
        EXPECT_EQ(minimo->DisplayText(1), "0,0000");
        EXPECT_EQ(cor(1), clBlack);
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

TEST_F(ItensGrade, NewLineOfADistributedOrderGetsTheOrdersStores)
{
    const std::string a = item(1, 10, 10);
    // The existing line carries the order's stores, 501 and 502, and a quantity of 4 for the first
    // of them.
    exec("UPDATE mirvo_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = " + p + ";"
         "INSERT INTO mirvo_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,"
         " codigo_cliente_1, codigo_cliente_2, quantidade_1) VALUES (1, " + a + ", 501, 502, 4)");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TQuery *q = e.Q_Item_Pedido;
        // The line is posted straight into the dataset without the item editor, so its
        // distribution row has to come from the dataset's own save handling.
        q->Insert();
        q->FieldByName("CODIGO_PRODUTO")->SetValue(1007);
        q->FieldByName("QUANTIDADE")->SetValue(2);
        q->FieldByName("VALOR_UNITARIO")->SetValue(10);
        q->FieldByName("VALOR_TOTAL")->SetValue(20);
        q->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("P"));
        q->Post();
        q->CommitUpdates();
        const std::string k = q->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsString().toStdString();
        // The stores are copied from the order, the quantity is not: quantidade_1 is null. Without
        // the coalesce that null would turn the whole concatenated string into null.
        EXPECT_EQ(scalar("select codigo_cliente_1 || '/' || codigo_cliente_2 || '/' || coalesce(quantidade_1::text, 'vazia')"
                         " from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + k),
                  "501/502/vazia");
        sai(e);
    });
}

}   // namespace

namespace {

// Change and Delete act on the current line: on an order without lines they open no editor and
// ask for the search again; while the item editor is open a click does nothing; the editor is
// forgotten on the way out of a change.
TEST_F(ItensRegistro, ChangeAndDeleteNeedALineAndAFreeItemEditor)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TItensPedido *itens = TItensPedido::De(e);
        ASSERT_EQ(e.Q_Item_Pedido->RecordCount(), 0);
        // The handlers are called through member pointers instead of by clicks, so the result does
        // not depend on the buttons being enabled.
        for (auto clique : {&TItensPedido::B_AlteraClick, &TItensPedido::B_ExcluiClick}) {
            // Reset for each handler; otherwise the 1 left by the first would let the second pass
            // without doing anything.
            itens->realiza_consulta = 0;
            (itens->*clique)();
            EXPECT_EQ(itens->realiza_consulta, 1);
            EXPECT_FALSE(itens->EditorAberto);
        }
        // The line is inserted by SQL while the header editor is open, so the dataset has to be
        // reopened to show it.
        item(1, 10, 10);
        itens->ReabreItens();
        ASSERT_EQ(e.Q_Item_Pedido->RecordCount(), 1);
        // Setting the flag by hand puts the object into the state it has during an edit, without
        // opening a window.
        itens->EditorAberto = true;
        for (auto clique : {&TItensPedido::B_AlteraClick, &TItensPedido::B_ExcluiClick}) {
            // A completed change leaves 0 here, as checked at the end. A 1 that survives the call
            // therefore shows that the handler returned early.
            itens->realiza_consulta = 1;
            (itens->*clique)();
            EXPECT_EQ(itens->realiza_consulta, 1) << "a click while the editor is open leaves all alone";
        }
        itens->EditorAberto = false;
        EXPECT_TRUE(ui->modals.Runs().filter("TF_DigitacaoPedidoDetalheProduto").isEmpty());

        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            // The pointer, the open flag and the change mode hold while the window is up. They are
            // checked again after the call, when they must be reset: a flag left on would block
            // later clicks.
            EXPECT_EQ(itens->ItemEditor, &i);
            EXPECT_TRUE(itens->EditorAberto);
            EXPECT_TRUE(itens->modifica_item);
            Click(i.B_Sair);
        });
        itens->B_AlteraClick();
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        EXPECT_EQ(itens->realiza_consulta, 0);
        EXPECT_EQ(itens->ItemEditor, nullptr);
        EXPECT_FALSE(itens->EditorAberto);
        EXPECT_FALSE(itens->modifica_item);
        e.MainTable->Cancel();
        e.MainTable->Edit();
        sai(e);
    });
}

}   // namespace
