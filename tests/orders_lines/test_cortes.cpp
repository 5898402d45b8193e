// Cutting order lines and the list of cuts (restore, discard) on the real header editor.
#include "support/erp_test_form.h"
#include "itens_fixture.h"
#include "outro_usuario.h"

#include <CortesProdutos.h>
#include <U_DigitacaoPedidoCorteProduto.h>
#include <U_DigitacaoPedidoListaCortesProdutos.h>

using namespace ui::testing;

namespace {

// Drives the cut dialog and the list of cuts from the real header editor and checks what reaches
// the database. A cut moves quantity from an order line into its cut count; the list shows what is
// cut and neither restored nor discarded, and a restore brings it back into the open order. The
// fixtures build on one another: the first cuts through the dialog, the next adds orders, stock
// and lines already cut, the last lets a second clerk act between this clerk's read and write.
// Where a commit or a lost connection matters, results are read through another session.
class Cortes : public ItensTest {
protected:
    void SetUp() override
    {
        ItensTest::SetUp();
        exec("UPDATE mirvo_ven.parametros SET corte_automatico_pedido = 1");   // the cut buttons show
        // The base SetUp has already shown the list, so the parameters are read again here to pick
        // up the value just written.
        lista->Q_Parametros->Close();
        lista->Q_Parametros->Open();
    }
    // Cuts the editor's line k through the cut dialog; the script may look at the dialog first.
    void corta(TF_DigitacaoPedidoDetalhe &e, const std::string &k, const QString &qtde, const QString &motivo,
               std::function<void(TF_DigitacaoPedidoCorteProduto &)> antes = {})
    {
        // The cut button works on the editor's current line, so the line must be found first. The
        // key is text for the SQL and becomes a number for the lookup.
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(k)));
        ui->modals.Expect<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto &d) {
            if (antes)
                antes(d);
            // An empty qtde leaves the dialog's own quantity untouched, which is how a test tries
            // a cut with no quantity. Whatever antes typed is replaced by a qtde that is given,
            // and the justification is replaced in either case.
            if (!qtde.isEmpty())
                Type(d.nedtQtdeCortar, qtde);
            d.mmJustificativa->SetText(motivo);
            Click(d.btnCortarProduto);
            // A refused cut keeps the dialog open, so it is left by its exit button; otherwise the
            // modal call would not return to the editor. A cut that passes has closed the dialog
            // already.
            if (!d.ModalClosed())
                Click(d.B_Sair);
        });
        Click(e.btnCortarProdutoPedido);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    std::string linha(const std::string &k)
    {
        // Gives quantity/cut/restored/shipped, for example 7.000/3.000/0.000/0. A null restored
        // count shows as '-', so a line that was not cut through the dialog can be told from one
        // whose count the cut set to 0; a null cut or shipped mark reads as 0.
        return scalar("select quantidade::numeric(12,3) || '/' || coalesce(quantidade_corte, 0)::numeric(12,3) || '/' || "
                      "coalesce(quantidade_resgatada::numeric(12,3)::text, '-') || '/' || coalesce(expedido, 0)"
                      " from mirvo_ven.item_pedido where sequencial_item_pedido = " + k);
    }
};

// Three lines cover the arithmetic: a unit line cut whole, a weight line with part of its cut
// restored, and a line that holds less than its ordered quantity minus its cut. What may still be
// cut is the original quantity less the cut that was not restored, while the cut count grows only
// by what the line really gives up.
TEST_F(Cortes, CutLowersTheLineAddsOnlyWhatWasTakenOffAndRefusesTooMuch)
{
    const std::string un = item(1, 10, 10, "U", 8);
    const std::string kg = item(2, 10, 10, "P", 7);
    const std::string parcial = item(3, 4, 10, "P", 7);
    // Ordered 10 with 2 cut leaves room for a cut of 8, but the line holds only 4. This gap makes
    // the two limits differ in the last cut of the test.
    exec("UPDATE mirvo_ven.item_pedido SET quantidade_original = 10, quantidade_corte = 2 WHERE sequencial_item_pedido = "
         + parcial);
    exec("UPDATE mirvo_ven.item_pedido SET quantidade_resgatada = 1, quantidade_corte = 2 WHERE sequencial_item_pedido = "
         + kg);
    // Makes the figures of the weight line agree: 11 ordered, less 2 cut, plus 1 restored, is the
    // 10 it holds.
    exec("UPDATE mirvo_ven.item_pedido SET quantidade_original = 11 WHERE sequencial_item_pedido = " + kg);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The whole unit line: quantity 0, shipped mark, painted green once the lines are read again.
        corta(e, un, QStringLiteral("10"), QStringLiteral("Sem produção"), [&](TF_DigitacaoPedidoCorteProduto &d) {
            // A line in units takes whole numbers only; the weight line further down expects three
            // decimals from the same input.
            EXPECT_EQ(d.nedtQtdeCortar->Decimals(), 0);
            EXPECT_EQ(d.txtQuantidade->Caption(), QStringLiteral("10"));
            EXPECT_EQ(d.txtCodigoProduto->Caption(), QStringLiteral("1008"));
            // The 9 is there for the fit check and the screenshot. It is cleared again, and corta
            // then types the 10 that is really cut.
            Type(d.nedtQtdeCortar, QStringLiteral("9"));
            d.mmJustificativa->SetText(QStringLiteral("Sem produção"));
            erptest::ExpectScreenFits(&d);
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), QStringLiteral("corte_produto"));
            d.nedtQtdeCortar->Clear();
        });
        // All 10 moved from the quantity to the cut, the restored count went from null to 0, and
        // the line that reached 0 got the shipped mark.
        EXPECT_EQ(linha(un), "0.000/10.000/0.000/1");
        EXPECT_EQ(naLinha("usuario_corte || '|' || justificativa_corte", un), "ADMIN|Sem produção");
        // The lines read again keep their footer sums and their scroll bar.
        Idle();
        EXPECT_TRUE(e.cxGridItens->ShowFooter());
        EXPECT_FALSE(e.cxGridItens->FooterText(e.cxGridItens->ColumnByFieldName("PESO_ITEM")).isEmpty());
        erptest::ExpectScreenFits(&e);
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), QStringLiteral("itens_depois_do_corte"));
        // (row 0 is the cut line; the focus goes to another row, which paints white on blue)
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(kg)));
        // The grid's style handler is called directly for row 0, so the colour is checked without
        // reading pixels.
        TCellStyle estilo;
        e.cxGridItens->OnGetCellStyle(e.cxGridItens, 0, e.cxGridItens->Columns(0), estilo);
        EXPECT_EQ(estilo.FontColor, clGreen);

        // 10,5 kg of a line ordered at 11 with 2 cut, 1 of them restored: above what is left to cut.
        ui->messages.Clear();
        corta(e, kg, QStringLiteral("10,5"), QStringLiteral("Falta"), [&](TF_DigitacaoPedidoCorteProduto &d) {
            // The limit here is 11 - (2 - 1) = 10, so 10,5 is refused while 10 would still fit.
            EXPECT_EQ(d.nedtQtdeCortar->Decimals(), 3);
        });
        EXPECT_EQ(ultimaMensagem(), "Operação não permitida! A Quantidade de Corte não pode ser maior que a "
                                    "Quantidade Original do item do pedido!");
        // Even the restored count keeps its 1: a refused cut must not start it again at 0.
        EXPECT_EQ(linha(kg), "10.000/2.000/1.000/0");
        // A smaller cut passes; the restored part leaves the cut as the restored count starts at 0.
        corta(e, kg, QStringLiteral("3"), QStringLiteral("Falta"));
        // The new cut count is 2 - 1 + 3 = 4: the restored 1 is taken out of the old cut before
        // the 3 is added, and the quantity falls from 10 to 7.
        EXPECT_EQ(linha(kg), "7.000/4.000/0.000/0");

        // 4 left of 10 with 2 cut: a cut of 6 leaves 0 and counts only the 4 taken off.
        corta(e, parcial, QStringLiteral("6"), QStringLiteral("Falta"));
        // The 6 is within the limit of 10 - 2 = 8, yet only 4 can come off, so the cut goes from 2
        // to 6 and not to 8. Quantity and cut would otherwise add up to more than the original 10.
        EXPECT_EQ(linha(parcial), "0.000/6.000/0.000/1");
        sai(e);
    });
}

// The refusals are tried in turn on a free line, then on one already in shipping. Both lines are
// read back, because a message alone does not show that nothing was written.
TEST_F(Cortes, MissingInputsAndLinesInShippingAreRefusedAndKeysClickTheButton)
{
    const std::string k = item(1, 10, 10, "U", 8);
    const std::string expedindo = item(2, 5, 10, "U", 8);
    // One lot row is enough to put the line in shipping; its expedido column stays 0, so the
    // refusal below depends on the lot table and not on that mark.
    exec("INSERT INTO mirvo_ven.item_pedido_lote VALUES (1, " + expedindo + ")");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        corta(e, k, QString(), QStringLiteral("Motivo"));
        EXPECT_EQ(ultimaMensagem(), "A quantidade à cortar deve ser maior que zero!");
        // Three blanks count as no justification. The quantity of 2 is valid, so only the
        // justification can be what refuses this cut.
        corta(e, k, QStringLiteral("2"), QStringLiteral("   "), [&](TF_DigitacaoPedidoCorteProduto &) {});
        EXPECT_EQ(ultimaMensagem(), "A Justificativa deve ser preenchida!");
        EXPECT_EQ(linha(k), "10.000/0.000/-/0");

        // Enter released with both inputs filled cuts at once.
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(k)));
        ui->modals.Expect<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto &d) {
            Type(d.nedtQtdeCortar, QStringLiteral("3"));
            // Key 13 is Enter and 9 is Tab. Enter comes while the justification is still missing
            // and must cut nothing; Tab comes with both inputs filled and makes the cut.
            int tecla = 13;
            d.FormKeyUp(&d, tecla, 0);
            EXPECT_EQ(linha(k), "10.000/0.000/-/0");   // no justification yet
            d.mmJustificativa->SetText(QStringLiteral("Cliente pediu"));
            tecla = 9;
            d.FormKeyUp(&d, tecla, 0);
        });
        Click(e.btnCortarProdutoPedido);
        // Only the second key cut: 10 - 3 = 7. Had the first one cut as well, the line would show
        // 4.
        EXPECT_EQ(linha(k), "7.000/3.000/0.000/0");

        // A line with lot rows: its buttons are off, and the check names the product.
        ui->messages.Clear();
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(expedindo)));
        EXPECT_FALSE(e.btnCortarProdutoPedido->Enabled());
        // The disabled button cannot lead to the check, so it is called directly. The free line k
        // passes without adding a message, which is why the last one still names the shipping
        // line.
        EXPECT_FALSE(ValidaCorteItemExpedido(std::stod(expedindo)));
        EXPECT_TRUE(ValidaCorteItemExpedido(std::stod(k)));
        EXPECT_EQ(ultimaMensagem().toStdString(), "ATENÇÃO: O produto 1008 - ALCATRA CX encontra-se em expedição! "
                                                  "Não será possível realizar o corte de produtos.");
        EXPECT_EQ(linha(expedindo), "5.000/0.000/-/0");
        sai(e);
    });
}

// A trigger makes the database refuse one given justification, so the cut fails in the middle of
// its writing. The line must stay as it was and the session setting must be back at 0, or later
// statements of the session would run with it on.
TEST_F(Cortes, AFailingCutChangesNothingAndLeavesReplicationModeOff)
{
    const std::string k = item(1, 10, 10, "U", 8);
    superExec("CREATE FUNCTION public.recusa_corte() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " IF NEW.justificativa_corte = 'FALHA' THEN RAISE EXCEPTION 'corte recusado'; END IF; RETURN NEW; END $$;"
              " CREATE TRIGGER recusa_corte BEFORE UPDATE ON mirvo_ven.item_pedido"
              " FOR EACH ROW EXECUTE FUNCTION public.recusa_corte()");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(k)));
        // The dialog is built and shown by hand instead of through corta, and its handler is
        // called directly, so that the exception reaches EXPECT_ANY_THROW.
        auto *d = new TF_DigitacaoPedidoCorteProduto(&e, e);
        d->Show();
        Type(d->nedtQtdeCortar, QStringLiteral("4"));
        d->mmJustificativa->SetText(QStringLiteral("FALHA"));
        EXPECT_ANY_THROW(d->btnCortarProdutoClick(d->btnCortarProduto));
        EXPECT_EQ(linha(k), "10.000/0.000/-/0");
        // With true as second argument, current_setting gives null instead of an error when the
        // setting does not exist; coalesce reads that as off.
        EXPECT_EQ(scalar("select coalesce(current_setting('mirvo.replication_mode', true), '0')"), "0");
        // Show() does not run the dialog modally as the button does, so the test frees it itself,
        // before it leaves the editor that owns it.
        d->Free();
        sai(e);
    });
}

// Another clerk changes the line while this one's cut dialog is open (the editor read it before).
TEST_F(Cortes, ACutTakesOffFromTheLineAsStoredAndRefusesWhatAnotherUserChanged)
{
    const std::string k = item(1, 10, 10, "U", 8);
    const std::string apagada = item(2, 5, 10, "U", 8);
    OutroUsuario outro(*db, conn);
    // Reads on the other clerk's connection, so it sees what this clerk has committed and not what
    // may still be open in this clerk's session.
    auto linhaVista = [&](const std::string &chave) {
        return outro.Valor("select quantidade::numeric(12,3) || '/' || coalesce(quantidade_corte, 0)::numeric(12,3)"
                           " from mirvo_ven.item_pedido where sequencial_item_pedido = " + chave);
    };
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // The other cut 3 of the 10 the screen shows: this cut of 2 comes off the 7 left.
        corta(e, k, QStringLiteral("2"), QStringLiteral("Falta"), [&](TF_DigitacaoPedidoCorteProduto &) {
            // The script runs after the editor has read the line and before the cut button is
            // clicked, so the dialog still works from a quantity of 10.
            outro.Sql("UPDATE mirvo_ven.item_pedido SET quantidade = 7, quantidade_corte = 3"
                      " WHERE sequencial_item_pedido = " + k);
        });
        // 7 - 2 = 5 left and 3 + 2 = 5 cut. Had the cut worked from the 10 on the screen, the
        // other clerk's 3 would be lost and the line would show 8 and 2.
        EXPECT_EQ(linhaVista(k), "5.000/5.000");

        // The other cut 4 more: 3 no longer fits. The user is told what changed; nothing is cut.
        ui->messages.Clear();
        corta(e, k, QStringLiteral("3"), QStringLiteral("Falta"), [&](TF_DigitacaoPedidoCorteProduto &) {
            // From 5 and 5 the other clerk goes to 1 and 9. Only 10 - 9 = 1 may still be cut, so
            // the 3 is refused with the stored figures in the message.
            outro.Sql("UPDATE mirvo_ven.item_pedido SET quantidade = 1, quantidade_corte = 9"
                      " WHERE sequencial_item_pedido = " + k);
        });
        EXPECT_EQ(ultimaMensagem(), "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade "
                                    "Original do item do pedido!\nOutro usuário alterou este item do pedido: "
                                    "quantidade 1, já cortada 9. Nada foi cortado.");
        EXPECT_EQ(linhaVista(k), "1.000/9.000");
        // The editor shows the line as stored again.
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(k)));
        EXPECT_EQ(e.Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat(), 1);

        // Sent to shipping, or deleted, by the other meanwhile.
        ui->messages.Clear();
        // A cut of 1 would fit the quantity of 1, so only the lot row, added while the dialog is
        // open, can refuse it.
        corta(e, k, QStringLiteral("1"), QStringLiteral("Falta"), [&](TF_DigitacaoPedidoCorteProduto &) {
            outro.Sql("INSERT INTO mirvo_ven.item_pedido_lote VALUES (1, " + k + ")");
        });
        EXPECT_EQ(ultimaMensagem().toStdString(), "ATENÇÃO: O produto 1008 - ALCATRA CX encontra-se em expedição! "
                                                  "Não será possível realizar o corte de produtos.");
        EXPECT_EQ(linhaVista(k), "1.000/9.000");
        // The editor's rows still hold the deleted line, so corta finds it and the dialog opens;
        // only the cut itself meets the missing row.
        corta(e, apagada, QStringLiteral("1"), QStringLiteral("Falta"), [&](TF_DigitacaoPedidoCorteProduto &) {
            outro.Sql("DELETE FROM mirvo_ven.item_pedido WHERE sequencial_item_pedido = " + apagada);
        });
        EXPECT_EQ(ultimaMensagem(), "O item do pedido foi excluído por outro usuário. Nada foi cortado.");
        // Zero rows shows that the refused cut did not write the line back.
        EXPECT_EQ(outro.Valor("select count(*) from mirvo_ven.item_pedido where sequencial_item_pedido = " + apagada), "0");
        sai(e);
    });
}

// The session is lost between the cut's two writes: nothing of the cut stays, the user is told.
TEST_F(Cortes, ACutWhoseSessionIsKilledHalfWayLeavesTheLineAsItWas)
{
    const std::string k = item(1, 10, 10, "U", 8);
    // Armed after the line is stored. IS DISTINCT FROM matters because the old justification is
    // null: a plain <> would give null and the condition would not hold.
    derrubaQuando("mirvo_ven.item_pedido", "NEW.justificativa_corte IS DISTINCT FROM OLD.justificativa_corte");
    // Opened before the loss, so the line can still be read while the application's own session is
    // gone.
    PGconn *outra = db->connect();
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        corta(e, k, QStringLiteral("4"), QStringLiteral("Falta"));
        ASSERT_GE(ui->messages.Count(), 1);
        // The first message is the one checked, since others may follow it.
        EXPECT_EQ(ui->messages.Messages().front().Type, mtError);
        EXPECT_EQ(erptest::scalar(outra, "select quantidade::int || '/' || coalesce(quantidade_corte, 0)::int"
                                         " from mirvo_ven.item_pedido where sequencial_item_pedido = " + k), "10/0");
        // Gives the fixture a working session again before the editor is closed and the test is
        // torn down.
        reconecta();
        sai(e);
    });
}

}  // namespace

namespace {

// Cut lines of the customer's orders and of another customer's, with stock for sale.
class ListaCortes : public Cortes {
protected:
    // Copies the order to 2001, for the same customer, and 2002, for another. Going through jsonb
    // copies every column of the row and replaces only the two that number the order. The stock
    // covers three cases: plenty of product 7 (100 units, 250 kg), 4 units of product 8 and none
    // of product 9.
    void SetUp() override
    {
        Cortes::SetUp();
        for (int outro : {2001, 2002})
            exec("INSERT INTO mirvo_ven.pedido SELECT (jsonb_populate_record(NULL::mirvo_ven.pedido, to_jsonb(p)"
                 " || jsonb_build_object('sequencial_pedido', " + std::to_string(outro) + ", 'numero_pedido', "
                 + std::to_string(outro) + "))).* FROM mirvo_ven.pedido p WHERE sequencial_pedido = " + p);
        exec("UPDATE mirvo_ven.pedido SET codigo_cliente = 101 WHERE sequencial_pedido = 2002");
        exec("INSERT INTO mirvo_mat.saldo_estoque_vendas (codigo_material, sequencial_produto, codigo_empresa,"
             " qtde_disponivel_producao, peso_disponivel_producao) VALUES (70, 7, 1, 100, 250), (80, 8, 1, 4, 4),"
             " (80, 9, 1, 0, 0)");
    }
    // A cut line of an order: unit, product, cut, average weight, value, minutes ago it was cut.
    std::string cortada(const std::string &pedido, int n, const char *unidade, int produto, double corte,
                        double pesoMedio, double valor, int minutos)
    {
        const std::string k = pedido + std::to_string(n);
        // The line is cut whole: quantity 0, with original and cut both equal to corte, and the
        // shipped mark set. The restored count stays null, so all of the cut is pending.
        exec("INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
             " quantidade, quantidade_original, quantidade_corte, peso_medio_estoque, valor_unitario, valor_unitario_tabela,"
             " tipo_unidade_medida, modo_embarque, expedido, data_corte, usuario_corte, justificativa_corte) VALUES ("
             + k + ", " + pedido + ", " + std::to_string(produto) + ", 0, " + std::to_string(corte) + ", "
             + std::to_string(corte) + ", " + std::to_string(pesoMedio) + ", " + std::to_string(valor) + ", "
             + std::to_string(valor) + ", '" + unidade + "', 'L', 1, now()::timestamp(0) - interval '"
             + std::to_string(minutos) + " minutes', 'VENDAS', 'Falta')");
        // minutos sets the age of the cut, and with it the place in the list: among cuts of one
        // product the tests expect the oldest first.
        return k;
    }
    // Opens the list of cuts from the order's editor and runs the script.
    void lista(std::function<void(TF_DigitacaoPedidoListaCortesProdutos &)> script)
    {
        // In this class and those built on it, lista names this method and hides the list form of
        // the same name. altera belongs to the base class and still reaches the form.
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            ui->modals.Expect<TF_DigitacaoPedidoListaCortesProdutos>(script);
            Click(e.btnListaCortesProdutos);
            EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
            sai(e);
        });
    }
    static std::vector<std::string> coluna(TDataSet *q, const char *campo)
    {
        std::vector<std::string> out;
        // Reads by row index instead of stepping through the dataset, and returns the values as
        // text in the dataset's order, so a comparison checks the order as well.
        for (int r = 0; r < q->RecordCount(); ++r)
            out.push_back(q->ValueAt(r, q->FieldByName(QString::fromLatin1(campo))).toString().toStdString());
        return out;
    }
    static void fecha(TF_DigitacaoPedidoListaCortesProdutos &d)
    {
        // A restore that passes closes the dialog by itself, so the exit button is clicked only
        // while the dialog is still open.
        if (!d.ModalClosed())
            Click(d.B_Sair);
    }
};

// Five cuts, of which two must show as pending: the order's own and the one of the same customer's
// order 2001. The other customer's cut is left out, the discarded one goes to its own tab, and the
// one restored in full appears in neither.
TEST_F(ListaCortes, FiltersListPendingCutsWithTheirUnitsAndTheDiscarded)
{
    const std::string meu = cortada(p, 1, "P", 7, 10, 2, 10, 30);
    const std::string outro = cortada("2001", 1, "P", 7, 10.5, 2, 10, 60);
    cortada("2002", 1, "U", 8, 3, 1, 10, 10);                         // another customer
    const std::string descartada = cortada(p, 2, "U", 8, 2, 1, 20, 5);
    exec("UPDATE mirvo_ven.item_pedido SET data_descarte = now(), usuario_descarte = 'VENDAS'"
         " WHERE sequencial_item_pedido = " + descartada);
    const std::string devolvida = cortada(p, 3, "U", 8, 2, 1, 20, 5);
    // 2 cut and 2 restored leave nothing pending.
    exec("UPDATE mirvo_ven.item_pedido SET quantidade_resgatada = 2 WHERE sequencial_item_pedido = " + devolvida);
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        EXPECT_EQ(d.pgCtlListaCortesProdutos->ActivePage(), d.tabPendentes);
        EXPECT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{outro, meu}));
        // Weight cuts are listed in units, the weight divided by the average weight and rounded
        // up: 10,5 / 2 = 5,25 gives 6, and 10 / 2 gives 5.
        EXPECT_EQ(coluna(d.Q_Pendentes, "QTDE_CORTE"), (std::vector<std::string>{"6", "5"}));
        EXPECT_EQ(coluna(d.Q_Pendentes, "CODIGO_UNIDADE_MEDIDO"), (std::vector<std::string>{"KG", "KG"}));
        // The value comes from the weight and not from the rounded units: 10,5 kg at 10 is 105,
        // where 6 units of 2 kg would give 120.
        EXPECT_EQ(coluna(d.Q_Pendentes, "VALOR_TOTAL_ITEM"), (std::vector<std::string>{"105", "100"}));
        // 10,5 + 10 kg: the footer adds up the rows shown.
        EXPECT_EQ(d.cxGridPendentes->FooterText(d.cxGridPendentes->ColumnByFieldName("PESO_CORTE")),
                  QStringLiteral("20,500"));
        EXPECT_TRUE(d.btnRecuperar->Enabled());
        EXPECT_EQ(coluna(d.Q_Descartados, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{descartada}));
        SelectItem(d.rdgTipoFiltro, 1);   // "Meu Pedido"
        EXPECT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{meu}));
        erptest::ExpectScreenFits(&d);
        // What was cut, its price, the stock left and who cut it, in view without scrolling.
        erptest::ExpectColumnsInView(d.cxGridPendentes, {"QTDE_CORTE", "PESO_CORTE", "VALOR_TOTAL_ITEM", "DISPONIVEL_PESO",
                                                         "DATA_CORTE", "USUARIO_CORTE"});
        SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), QStringLiteral("lista_cortes"));
        erptest::ExpectPagesFit(&d, d.pgCtlListaCortesProdutos, QString::fromStdString(erptest::outputDir()),
                                QStringLiteral("lista_cortes"));
        fecha(d);
    });
}

// Marks are set through the grid's buttons with and without a column filter, then one marked cut
// is discarded, first answered with no and then with yes.
TEST_F(ListaCortes, MarksChangeOnlyTheRowsTheViewShowsAndDiscardAsksFirst)
{
    const std::string a = cortada(p, 1, "P", 7, 10, 2, 10, 30);
    const std::string b = cortada("2001", 1, "U", 8, 3, 1, 10, 20);
    const std::string c = cortada("2001", 2, "P", 7, 4, 2, 10, 10);
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        auto marcas = [&] { return coluna(d.Q_Pendentes, "FLAG"); };
        // Cuts of one product stand together: c comes before b although b was cut earlier, since a
        // and c are product 1007 and b is 1008. The mark lists below follow this order.
        ASSERT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{a, c, b}));
        Click(d.btnDescartar);
        EXPECT_EQ(ultimaMensagem(), "Não há itens selecionados para realizar o descarte!");

        TColumn *codigo = d.cxGridPendentes->ColumnByFieldName("CODIGO_PRODUTO");
        codigo->SetFilterValues({QStringLiteral("1007")});
        // The filter takes effect in the grid once the view is rebuilt; b is then hidden, and
        // selecting all must leave its mark at 0.
        d.cxGridPendentes->RebuildView();
        Click(d.btnSelecionarTodos);
        EXPECT_EQ(marcas(), (std::vector<std::string>{"1", "1", "0"}));
        codigo->ClearFilter();
        d.cxGridPendentes->RebuildView();
        // With the filter gone the inversion reaches all three rows: 1, 1, 0 becomes 0, 0, 1.
        Click(d.btnInverterSelecao);
        EXPECT_EQ(marcas(), (std::vector<std::string>{"0", "0", "1"}));
        Click(d.btnSelecionarTodos);
        Click(d.btnDesmarcarTodos);
        EXPECT_EQ(marcas(), (std::vector<std::string>{"0", "0", "0"}));

        // Row 2 is b, the last of the three, as no filter is set at this point.
        ToggleCheck(d.cxGridPendentes, 2, d.cxGridPendentes->ColumnByFieldName("FLAG")->Index());
        EXPECT_EQ(marcas(), (std::vector<std::string>{"0", "0", "1"}));
        ui->messages.Answer(mrNo, QStringLiteral("Confirma Operação?"));
        Click(d.btnDescartar);
        // After a no, the database is unchanged and the mark on b stays, so the next click
        // discards b without marking it again.
        EXPECT_EQ(naLinha("coalesce(usuario_descarte, '-')", b), "-");
        ui->messages.Answer(mrYes, QStringLiteral("Confirma Operação?"));
        Click(d.btnDescartar);
        // PostgreSQL writes a boolean joined to text as true or false, hence ADMINtrue: the user
        // and the date were both stored.
        EXPECT_EQ(naLinha("usuario_descarte || (data_descarte IS NOT NULL)", b), "ADMINtrue");
        EXPECT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{a, c}));
        EXPECT_EQ(coluna(d.Q_Descartados, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{b}));
        EXPECT_FALSE(d.ModalClosed());
        fecha(d);
    });
}

// One dialog goes through the checks in turn: nothing marked, credit limit, stock, then a restore
// that passes. The marks carry over from one attempt to the next, so the order of the marca calls
// decides what is restored.
TEST_F(ListaCortes, RestoreChecksCreditAndStockThenAddsOrInsertsOneLine)
{
    const std::string alvo = item(1, 3, 10, "U", 7);        // the order's unit line of product 7
    const std::string segunda = item(2, 1, 10, "U", 7);     // a later line of the same product
    const std::string kg = cortada("2001", 1, "P", 7, 10, 2, 10, 30);    // 10 kg = 5 units
    const std::string un = cortada("2001", 2, "U", 8, 6, 1.5, 20, 20);    // 6 units, 4 in stock
    const std::string semEstoque = cortada("2001", 3, "U", 9, 2, 1, 5, 10);
    // A per-order limit 50 above the order's value (4 units of 2,5 kg at 10): the 100 of the weight
    // cut goes beyond it.
    exec("UPDATE mirvo_fin.cliente SET limite_pedido = 150 WHERE codigo_cliente = 100");
    // Taken over the lines of all orders, so a line added or a quantity changed by the refused
    // restore would show in the comparison.
    const auto antes = scalar("select string_agg(sequencial_item_pedido || ':' || quantidade, ',' order by 1)"
                              " from mirvo_ven.item_pedido");
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        const int flag = d.cxGridPendentes->ColumnByFieldName("FLAG")->Index();
        auto marca = [&](const std::string &k) {
            // ToggleCheck flips the mark, so calling this a second time for the same line takes
            // the mark off. RecNo counts from 1 and grid rows from 0, hence the minus one.
            ASSERT_TRUE(d.Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(k)));
            ToggleCheck(d.cxGridPendentes, d.Q_Pendentes->RecNo() - 1, flag);
        };
        Click(d.btnRecuperar);
        EXPECT_EQ(ultimaMensagem(), "Não há itens selecionados para recuperar!") << ui->messages.Texts().join("|").toStdString();
        // Above the per-order limit: the warning box, nothing restored.
        marca(kg);
        Click(d.btnRecuperar);
        ASSERT_GE(ui->messages.Count(), 1);
        EXPECT_EQ(ui->messages.Last().Caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(ultimaMensagem(), "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
        EXPECT_EQ(scalar("select string_agg(sequencial_item_pedido || ':' || quantidade, ',' order by 1)"
                         " from mirvo_ven.item_pedido"), antes);
        // A limit of 0 lets the restore below through. The change is made behind the open editor,
        // so the editor that owns the dialog is told to refresh the customer's credit.
        exec("UPDATE mirvo_fin.cliente SET limite_pedido = 0 WHERE codigo_cliente = 100");
        static_cast<TF_DigitacaoPedidoDetalhe *>(d.Owner())->AtualizaCreditoCliente();
        // Checked lines none of which has stock: said so, the dialog stays.
        marca(kg);
        marca(semEstoque);
        Click(d.btnRecuperar);
        EXPECT_EQ(ultimaMensagem(), "Não há estoque disponível para os itens selecionados. Nenhum item foi recuperado!");
        EXPECT_FALSE(d.ModalClosed());
        // Marks the weight cut again and adds the unit cut. The line without stock is still marked
        // as well; it is passed over and does not stop the other two.
        marca(kg);
        marca(un);
        Click(d.btnRecuperar);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // 5 units of the weight cut go to the first unit line of the product; the source records kg.
    EXPECT_EQ(linha(alvo), "8.000/0.000/-/0");
    EXPECT_EQ(linha(segunda), "1.000/0.000/-/0");
    // The source counts in its own unit, so it records 10 kg and not the 5 units added to the
    // order.
    EXPECT_EQ(naLinha("quantidade_resgatada", kg), "10.000000");
    // 4 of the 6 units (the stock) go to a new line priced as the source; the rest stays pending.
    EXPECT_EQ(scalar("select quantidade || '/' || quantidade_original || '/' || valor_unitario || '/' ||"
                     " tipo_unidade_medida || '/' || modo_embarque from mirvo_ven.item_pedido"
                     " where sequencial_pedido = " + p + " and sequencial_produto = 8"),
              "4.000/4/20.000000/U/L");
    EXPECT_EQ(naLinha("quantidade_resgatada", un), "4");
    EXPECT_EQ(naLinha("coalesce(quantidade_resgatada, 0)", semEstoque), "0");
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        EXPECT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{un, semEstoque}));
        // 6 cut less 4 restored leaves 2 of product 8; the 2 of product 9 were left as they were.
        EXPECT_EQ(coluna(d.Q_Pendentes, "QTDE_CORTE"), (std::vector<std::string>{"2", "2"}));
        fecha(d);
    });
}

// Counts the round trips to the database for a restore of one line and of three. Equal counts show
// that the work is not sent line by line.
TEST_F(ListaCortes, RestoreIsOneBlockWhateverTheNumberOfLines)
{
    std::vector<std::string> linhas;
    for (int n = 1; n <= 6; ++n)
        linhas.push_back(cortada("2001", n, "U", 8, 1, 1, 1, 60 - n));
    auto recupera = [&](int quantas) {
        // Stays at -1 if the list's script does not run, which no real count can be.
        long long idas = -1;
        lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
            Click(d.btnSelecionarTodos);
            // All rows are marked first, then the mark is taken off from row quantas on, so just
            // the first quantas rows are restored.
            for (int r = quantas; r < d.Q_Pendentes->RecordCount(); ++r)
                ToggleCheck(d.cxGridPendentes, r, d.cxGridPendentes->ColumnByFieldName("FLAG")->Index());
            // Reset right before the click and read right after it, so that opening the list and
            // setting the marks do not count.
            database->ResetRoundTrips();
            Click(d.btnRecuperar);
            idas = database->RoundTrips();
            EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        return idas;
    };
    const long long uma = recupera(1);
    // Five cuts are pending by now. This restore adds to the line the first one inserted, and
    // still needs the same number of trips.
    EXPECT_EQ(recupera(3), uma);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where quantidade_resgatada = 1"), "4");
    // 1 + 3 units on a single line; the 4 units in stock cover both restores.
    EXPECT_EQ(scalar("select quantidade::int from mirvo_ven.item_pedido where sequencial_pedido = " + p
                     + " and sequencial_produto = 8"), "4");
}

}  // namespace

namespace {

// Puts a second clerk beside the list of cuts. That clerk restores into order 2001 while this
// clerk works in the fixture's order, so the two totals tell who got the units.
class ListaCortesConcorrente : public ListaCortes {
protected:
    // The other clerk restores the cut line k into order 2001 (the application's own block).
    void recuperaNo2001(OutroUsuario &outro, const std::string &k)
    {
        // The block takes its lines from this table. The old rows are deleted first, so a second
        // call restores only its own k.
        outro.Sql("DELETE FROM mirvo.clausula_in WHERE chave = 19");
        outro.Sql("INSERT INTO mirvo.clausula_in (chave, numero) VALUES (19, " + k + ")");
        outro.Executa(TF_DigitacaoPedidoListaCortesProdutos::SqlRecupera, {{"SEQUENCIAL_PEDIDO", 2001.0}});
    }
    void marca(TF_DigitacaoPedidoListaCortesProdutos &d, const std::string &k)
    {
        ASSERT_TRUE(d.Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(k))) << k;
        ToggleCheck(d.cxGridPendentes, d.Q_Pendentes->RecNo() - 1, d.cxGridPendentes->ColumnByFieldName("FLAG")->Index());
    }
    // Units of product 8 in the order, and what the cut line k records as restored.
    std::string unidades(OutroUsuario &outro, const std::string &pedido)
    {
        // The sum over no rows is null, which coalesce turns into 0 for an order without the
        // product.
        return outro.Valor("select coalesce(sum(quantidade), 0)::int from mirvo_ven.item_pedido"
                           " where sequencial_produto = 8 and sequencial_pedido = " + pedido);
    }
};

TEST_F(ListaCortesConcorrente, ACutAnotherClerkRestoredIsNeitherRestoredNorDiscardedAgain)
{
    // Different ages fix the list order: the cut of 30 minutes ago stands before that of 10
    // minutes ago.
    const std::string recuperar = cortada("2001", 1, "U", 8, 2, 1, 10, 30);
    const std::string descartar = cortada("2001", 2, "U", 8, 1, 1, 10, 10);
    OutroUsuario outro(*db, conn);
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        ASSERT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{recuperar, descartar}));
        // Restored by the other after the list was read: said so, nothing restored, the list
        // read again, the dialog open.
        recuperaNo2001(outro, recuperar);
        marca(d, recuperar);
        Click(d.btnRecuperar);
        EXPECT_EQ(ultimaMensagem(), "Este corte já foi recuperado por outro usuário: 1008 - ALCATRA CX, pedido 2001.\n"
                                    "Nenhum item foi recuperado. A lista foi atualizada; confira e marque novamente.");
        EXPECT_FALSE(d.ModalClosed());
        EXPECT_EQ(coluna(d.Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"), (std::vector<std::string>{descartar}));

        // A discard of a cut the other restored meanwhile writes nothing either.
        ui->messages.Clear();
        recuperaNo2001(outro, descartar);
        marca(d, descartar);
        // The question still comes and is answered with yes; only then does the discard find the
        // cut restored.
        ui->messages.Answer(mrYes, QStringLiteral("Confirma Operação?"));
        Click(d.btnDescartar);
        EXPECT_EQ(ultimaMensagem(), "Este corte já foi recuperado por outro usuário: 1008 - ALCATRA CX, pedido 2001.\n"
                                    "Nenhum item foi descartado. A lista foi atualizada; confira e marque novamente.");
        EXPECT_TRUE(d.Q_Pendentes->IsEmpty());
        fecha(d);
    });
    EXPECT_EQ(outro.Valor("select count(*) from mirvo_ven.item_pedido where usuario_descarte is not null"), "0");
    EXPECT_EQ(unidades(outro, p), "0");
    // The other clerk's restores of 2 and 1 units are the only ones that count, so order 2001
    // holds 3 and this clerk's order none.
    EXPECT_EQ(unidades(outro, "2001"), "3");
}

// Both restore the same cut at the same moment: the other's block holds the line until this
// clerk's restore waits for it; this one then finds it restored. It comes back once.
TEST_F(ListaCortesConcorrente, TwoClerksRestoringTheSameCutAtOnceRestoreItOnce)
{
    const std::string k = cortada("2001", 1, "U", 8, 4, 1, 10, 30);
    OutroUsuario outro(*db, conn);
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        // The transaction is opened before the block, so the restore stays uncommitted and keeps
        // its lock on the line.
        outro.Comeca();
        recuperaNo2001(outro, k);
        marca(d, k);
        // Must start before the click: the click blocks on the lock, and only the other thread can
        // then commit and release it.
        outro.ComitaQuandoEsperar();
        Click(d.btnRecuperar);
        // Joins the thread before the other clerk's connection is used again, since one libpq
        // connection must not serve two threads at once.
        outro.Espera();
        // Proves that the two restores did overlap. Without this check the test could pass after
        // the thread's time limit with no wait at all.
        EXPECT_TRUE(outro.Esperou());
        EXPECT_EQ(ultimaMensagem(), "Este corte já foi recuperado por outro usuário: 1008 - ALCATRA CX, pedido 2001.\n"
                                    "Nenhum item foi recuperado. A lista foi atualizada; confira e marque novamente.");
        EXPECT_FALSE(d.ModalClosed());
        fecha(d);
    });
    EXPECT_EQ(unidades(outro, p), "0");
    EXPECT_EQ(unidades(outro, "2001"), "4");
    // The source records 4, its whole cut, once; a second restore would have made it 8.
    EXPECT_EQ(outro.Valor("select quantidade_resgatada::int from mirvo_ven.item_pedido where sequencial_item_pedido = " + k),
              "4");
}

// Cut 4 of 10, restore, cut 2, restore: the line holds its 10 again, never more.
TEST_F(ListaCortesConcorrente, ANewCutStartsTheRestoredCountAgainSoOnlyTheNewCutComesBack)
{
    const std::string k = item(1, 10, 10, "U", 8);
    OutroUsuario outro(*db, conn);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // Opens the list from the editor that is already open, unlike lista(), because cuts and
        // restores must alternate in one editor. pendente is the quantity the list must offer
        // before the restore.
        auto recupera = [&](const char *pendente) {
            ui->modals.Expect<TF_DigitacaoPedidoListaCortesProdutos>([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
                ASSERT_EQ(coluna(d.Q_Pendentes, "QTDE_CORTE"), (std::vector<std::string>{pendente}));
                marca(d, k);
                Click(d.btnRecuperar);
                EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
            });
            Click(e.btnListaCortesProdutos);
        };
        corta(e, k, QStringLiteral("4"), QStringLiteral("Falta"));
        recupera("4");
        // The units return to the line they were cut from: 6 + 4 = 10, with 4 cut and 4 restored.
        EXPECT_EQ(outro.Valor("select quantidade || '/' || quantidade_corte || '/' || quantidade_resgatada"
                              " from mirvo_ven.item_pedido where sequencial_item_pedido = " + k), "10.000/4/4");
        corta(e, k, QStringLiteral("2"), QStringLiteral("Falta"));
        // The new cut count is 4 - 4 + 2 = 2 and the restored count is 0 again, so 2 are pending,
        // not the 6 cut in all.
        EXPECT_EQ(linha(k), "8.000/2.000/0.000/0");
        recupera("2");
        sai(e);
    });
    EXPECT_EQ(outro.Valor("select quantidade || '/' || quantidade_corte || '/' || quantidade_resgatada"
                          " from mirvo_ven.item_pedido where sequencial_item_pedido = " + k), "10.000/2/2");
    // The sum over the order is 10 as well, so neither restore left a second line of the product.
    EXPECT_EQ(unidades(outro, p), "10");
}

// The session is lost after the order's line was written and before the cut records what came
// back: neither stays.
TEST_F(ListaCortesConcorrente, ARestoreWhoseSessionIsKilledHalfWayRestoresNothing)
{
    const std::string k = cortada("2001", 1, "U", 8, 3, 1, 10, 30);
    // The restored count of the cut starts as null, and IS DISTINCT FROM counts the step from null
    // to 3 as a change.
    derrubaQuando("mirvo_ven.item_pedido", "NEW.quantidade_resgatada IS DISTINCT FROM OLD.quantidade_resgatada");
    OutroUsuario outro(*db, conn);
    lista([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
        marca(d, k);
        Click(d.btnRecuperar);
        ASSERT_GE(ui->messages.Count(), 1);
        EXPECT_EQ(ui->messages.Messages().front().Type, mtError);
        // Read through the other clerk's session, as this clerk's is gone. The 0 shows that the
        // line written for the order was rolled back with the rest.
        EXPECT_EQ(unidades(outro, p), "0");
        EXPECT_EQ(outro.Valor("select coalesce(quantidade_resgatada, 0)::int from mirvo_ven.item_pedido"
                              " where sequencial_item_pedido = " + k), "0");
        // The session is set up again before the dialog and the editor behind it are closed.
        reconecta();
        fecha(d);
    });
}

}  // namespace
