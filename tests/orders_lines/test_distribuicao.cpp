// The store distribution of a chain order on the real header editor: the store columns, the
// quantity checks and writes, and the store chooser.
#include "support/erp_test_form.h"
#include "itens_fixture.h"
#include "outro_usuario.h"

#include <DistribuicaoRede.h>
#include <U_DigitacaoPedidoDetalhesRedeLojas.h>

using namespace ui::testing;

namespace {

// Runs the order header editor on a real database and checks how a chain order's quantities are
// spread over its stores. Each order line has one distribution row with 50 numbered slots, a store
// code and a quantity in each, and a slot's number ties its table columns to its grid column.
// Set-up stores one order with two lines; tests then place rows by SQL, open the editor, show the
// tab or run the chooser, and compare the grid with what the database holds. Later tests add a
// second session to check waiting, stale screens and lost connections.
class Distribuicao : public ItensTest {
protected:
    void SetUp() override
    {
        // The base runs first because the statements below already use the order key p and insert
        // lines into that order.
        ItensTest::SetUp();
        // Stores of the customer's chain (its own tax number heads them); 101 is blocked.
        exec(R"SQL(
          INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, cgc_matriz, uf) VALUES
            (101, 'REDE LOJA A LTDA', 'SUPERMERCADO CENTRO', '11222333000262', '11222333000181', 'SP'),
            (102, 'REDE LOJA B LTDA', 'LOJA NORTE', '11222333000343', '11222333000181', 'SP'),
            (103, 'REDE LOJA C LTDA', 'LOJA SUL', '11222333000424', '11222333000181', 'SP'),
            (104, 'REDE LOJA D LTDA', 'LOJA LESTE', '11222333000505', '11222333000181', 'SP'),
            (190, 'OUTRA REDE LTDA', 'OUTRA', '99888777000100', '99888777000100', 'SP');
          INSERT INTO mirvo_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo) VALUES
            (1, 101, now() - interval '2 days', 'D'), (2, 101, now() - interval '1 day', 'B'),
            (3, 102, now() - interval '1 day', 'B'), (4, 102, now() - interval '1 day', 'D');
        )SQL");
        exec("UPDATE mirvo_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = " + p);
        um = item(1, 10, 10, "U", 8);
        dois = item(2, 5.5, 10, "P", 7);
    }
    // Store slots of the line's distribution row: "slot=store" for every named slot.
    std::string lojasDaLinha(const std::string &k)
    {
        // Asks the database slot by slot, not the screen, so a result proves what was stored. A
        // null store reads as empty text and is left out, so stores in slots 1 and 3 give
        // "1=101,3=103" and a gap in the numbering stays visible.
        std::string out;
        for (int n = 1; n <= 50; ++n) {
            const std::string c = scalar("select coalesce(codigo_cliente_" + std::to_string(n)
                                         + "::text, '') from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + k);
            if (!c.empty())
                out += (out.empty() ? "" : ",") + std::to_string(n) + "=" + c;
        }
        return out;
    }
    // Inserts a row behind the editor's back. The text holds column names, a bar, then their
    // values in the same order: "codigo_cliente_1|101" puts store 101 in slot 1. Non-empty text
    // needs the bar, since both halves are cut at it; empty text gives a row with no store.
    void linhaDistribuicao(const std::string &k, const std::string &colunas)
    {
        exec("INSERT INTO mirvo_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido"
             + (colunas.empty() ? std::string() : ", " + colunas.substr(0, colunas.find('|'))) + ") VALUES (nextval("
             "'mirvo_ven.sq_pedido_distribuicao_rede'), " + k
             + (colunas.empty() ? std::string() : ", " + colunas.substr(colunas.find('|') + 1)) + ")");
    }
    // Returns slot numbers counted from 1, as in the column names, while ColunasLojas counts from
    // 0: slot 3 is ColunasLojas[2].
    static std::vector<int> lojasVisiveis(TDistribuicaoRede &d)
    {
        std::vector<int> out;
        for (int n = 1; n <= 50; ++n)
            if (d.ColunasLojas[n - 1]->Visible())
                out.push_back(n);
        return out;
    }
    void mostraAba(TF_DigitacaoPedidoDetalhe &e)
    {
        // Leaving for the product tab first makes the next line a real page change even when the
        // distribution tab is already active. Tests count on that change to create missing rows
        // and read the lines again.
        SelectPage(e.PageControl1, e.Tab_Produto);
        SelectPage(e.PageControl1, e.tabDistribuicaoRede);
    }
    // Runs the chooser from "Destinos".
    void destinos(TF_DigitacaoPedidoDetalhe &e, std::function<void(TF_DigitacaoPedidoDetalhesRedeLojas &)> script)
    {
        if (e.PageControl1->ActivePage() != e.tabDistribuicaoRede)
            SelectPage(e.PageControl1, e.tabDistribuicaoRede);
        // The script has to be registered before the click, because the chooser runs inside the
        // click and the script must be waiting for it.
        ui->modals.Expect<TF_DigitacaoPedidoDetalhesRedeLojas>(std::move(script));
        Click(TDistribuicaoRede::De(e)->btnDestinos);
        // A script still pending means the chooser never opened; the messages shown are printed
        // since they usually tell why.
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    // Flips the store's tick, so the same call selects a free store and releases a selected one.
    // RecNo counts from 1 and grid rows from 0, hence the minus one. A failed ASSERT here leaves
    // only this helper, not the calling test.
    static void marca(TF_DigitacaoPedidoDetalhesRedeLojas &d, int loja)
    {
        ASSERT_TRUE(d.Q_RedesLojas->Locate("CODIGO_CLIENTE", loja)) << loja;
        ToggleCheck(d.cxGridRedesLojas, d.Q_RedesLojas->RecNo() - 1,
                    d.cxGridRedesLojas->ColumnByFieldName("SELECIONADO")->Index());
    }
    // Leaves the dataset on the store it looked up; a caller may go on to use RecNo for the same
    // row.
    static int marcado(TF_DigitacaoPedidoDetalhesRedeLojas &d, int loja)
    {
        EXPECT_TRUE(d.Q_RedesLojas->Locate("CODIGO_CLIENTE", loja)) << loja;
        return d.Q_RedesLojas->FieldByName("SELECIONADO")->AsInteger();
    }
    // Keys of order lines one and two, kept as text because they are joined straight into SQL.
    std::string um, dois;
};

// The row's check runs by name: the stores may take up to the line's quantity, not a thousandth more.
TEST_F(Distribuicao, RowCheckRunsByName)
{
    linhaDistribuicao(um, "codigo_cliente_1, codigo_cliente_3|101, 103");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mostraAba(e);
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        const TListaRegras regras = d.RegrasGravacao();
        TDataSet *q = e.Q_ItemDistribuicaoRede;
        // The rule is judged on the dataset's current row, so the cursor has to stand on line one
        // before the edit starts.
        ASSERT_TRUE(q->Locate("SEQUENCIAL_ITEM_PEDIDO", QString::fromStdString(um)));
        q->Edit();
        q->FieldByName("QUANTIDADE_1")->SetAsFloat(6);
        q->FieldByName("QUANTIDADE_3")->SetAsFloat(4);
        // A false result means the rule holds: 6 + 4 equals the line's 10. With 4.001 the sum is
        // 10.001 and the result carries the message.
        EXPECT_FALSE(VerificaRegra(regras, "DistribuidoNaoExcedeOItem"));
        q->FieldByName("QUANTIDADE_3")->SetAsFloat(4.001);
        auto r = VerificaRegra(regras, "DistribuidoNaoExcedeOItem");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Mensagem, distribuicao_rede::TextoTotalExcedido);
        // The values were never posted; cancelling drops them so that the editor closes with no
        // open edit.
        q->Cancel();
        sai(e);
    });
}

TEST_F(Distribuicao, StoreColumnsFollowTheSlotsInUseAndTotalsStayWithinTheQuantity)
{
    // Only line one gets a row, with slot 2 left free. The row of line two must therefore come
    // from showing the tab, and the gap shows that columns follow slot numbers and not the count
    // of stores.
    linhaDistribuicao(um, "codigo_cliente_1, codigo_cliente_3|101, 103");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_TRUE(e.ckbDistribuicaoRede->Checked());
        mostraAba(e);
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        // The second line got its row with the order's stores.
        EXPECT_EQ(lojasDaLinha(dois), "1=101,3=103");
        EXPECT_EQ(lojasVisiveis(d), (std::vector<int>{1, 3}));
        EXPECT_TRUE(d.Banda1->Visible());
        EXPECT_EQ(d.Banda1->Width(), 160);
        EXPECT_EQ(d.Banda0->Width(), 531);
        // The heading is the store code, a carriage return and the first 11 characters of the
        // trade name: "SUPERMERCADO CENTRO" is cut to "SUPERMERCAD", while "LOJA SUL" fits whole.
        EXPECT_EQ(d.ColunasLojas[0]->Caption(), QStringLiteral("101\rSUPERMERCAD"));
        EXPECT_EQ(d.ColunasLojas[2]->Caption(), QStringLiteral("103\rLOJA SUL"));
        EXPECT_FALSE(d.ColunasLojas[0]->Column()->ReadOnly());

        // Line one (10 units): 6 + 4 is the whole quantity; a thousandth more is refused.
        TcxGrid *g = e.cxGridDistribuicaoRede;
        const int c1 = d.ColunasLojas[0]->Column()->Index(), c3 = d.ColunasLojas[2]->Column()->Index();
        EditCell(g, 0, c1, QStringLiteral("6"));
        EditCell(g, 0, c3, QStringLiteral("4"));
        EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
        // Reading the table right after the edits shows that leaving a cell already stores it,
        // with no separate save.
        EXPECT_EQ(scalar("select quantidade_1 || '/' || quantidade_3 from mirvo_ven.pedido_distribuicao_rede"
                         " where sequencial_item_pedido = " + um), "6.000/4.000");
        EditCell(g, 0, c3, QStringLiteral("4,001"));
        EXPECT_EQ(ultimaMensagem().toStdString(), distribuicao_rede::TextoTotalExcedido.toStdString());
        EXPECT_EQ(ui->messages.Last().Type, mtError);
        EXPECT_EQ(scalar("select quantidade_3 from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + um), "4.000");
        // An emptied cell counts 0; the total shown follows.
        ui->messages.Clear();
        // Slot 1 has to be emptied before slot 3 takes 10: with the 6 still there the sum would be
        // 16 and the edit would be refused.
        EditCell(g, 0, c1, QString());
        EditCell(g, 0, c3, QStringLiteral("10"));
        EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(scalar("select coalesce(quantidade_1::text, 'null') || '/' || quantidade_3 from"
                         " mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + um), "null/10.000");
        EXPECT_DOUBLE_EQ(e.Q_ItemDistribuicaoRede->FieldByName("TOTAL_DISTRIBUIDO")->AsFloat(), 10);
        // A post above the quantity: the same text, the row stays in edit.
        TDataSet *q = e.Q_ItemDistribuicaoRede;
        // Goes round the grid and posts on the dataset itself: 10 + 0.5 is over the line's 10, so
        // the check must also stop a write that no cell editor has seen.
        q->Edit();
        q->FieldByName("QUANTIDADE_1")->SetAsFloat(0.5);
        EXPECT_THROW(q->Post(), EAbort);
        EXPECT_EQ(ultimaMensagem().toStdString(), distribuicao_rede::TextoTotalExcedido.toStdString());
        EXPECT_EQ(q->State(), dsEdit);
        // The refused post left the row in edit, so it has to be cancelled before the test moves
        // on.
        q->Cancel();
        erptest::ExpectScreenFits(&e);
        SaveScreenshot(&e, QString::fromStdString(erptest::outputDir()), QStringLiteral("distribuicao_rede"));

        // A line added later carries the stores once the tab shows again.
        const std::string tres = item(3, 2, 10, "U", 8);
        mostraAba(e);
        EXPECT_EQ(lojasDaLinha(tres), "1=101,3=103");
        EXPECT_EQ(e.Q_ItemDistribuicaoRede->RecordCount(), 3);
        sai(e);
    });
}

// A store's quantity is a number its column holds, never below zero: refused in the cell, and
// nothing is written (a negative one would let another store take more than the line).
TEST_F(Distribuicao, AbsurdStoreQuantitiesAreRefusedInTheCell)
{
    // Both stores start without a quantity, so a null read back after each refused entry means
    // that nothing was written.
    linhaDistribuicao(um, "codigo_cliente_1, codigo_cliente_3|101, 103");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mostraAba(e);
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        TcxGrid *g = e.cxGridDistribuicaoRede;
        const int c1 = d.ColunasLojas[0]->Column()->Index(), c3 = d.ColunasLojas[2]->Column()->Index();
        struct Caso {
            const char *digitado;
            QString mensagem;
        };
        // One entry for each way to fail: below zero, far too large, 21 digits where 12 are
        // allowed before the comma, and four decimals where three are allowed.
        const Caso casos[] = {
            {"-5", distribuicao_rede::TextoQuantidadeNegativa},
            {"1e308", "Valor fora dos limites do campo QUANTIDADE_1: no máximo 12 dígitos antes da vírgula."},
            {"1e20", "Valor fora dos limites do campo QUANTIDADE_1: no máximo 12 dígitos antes da vírgula."},
            {"0,0001", "O campo QUANTIDADE_1 aceita no máximo 3 casas decimais."},
        };
        for (const Caso &c : casos) {
            ui->messages.Clear();
            EditCell(g, 0, c1, QString::fromUtf8(c.digitado));
            // Compares the whole list, so one refused entry must give exactly one message; a
            // second one from the total check would fail here.
            EXPECT_EQ(ui->messages.Texts(), QStringList{c.mensagem}) << c.digitado;
            EXPECT_EQ(ui->messages.Last().Type, mtError);
            EXPECT_EQ(scalar("select coalesce(quantidade_1::text, 'null') from mirvo_ven.pedido_distribuicao_rede"
                             " where sequencial_item_pedido = " + um), "null") << c.digitado;
        }
        // With nothing taken by a negative store, the other store still gets only the line's 10.
        ui->messages.Clear();
        EditCell(g, 0, c3, QStringLiteral("15"));
        EXPECT_EQ(ultimaMensagem().toStdString(), distribuicao_rede::TextoTotalExcedido.toStdString());
        EditCell(g, 0, c3, QStringLiteral("10"));
        EXPECT_EQ(scalar("select coalesce(quantidade_1::text, 'null') || '/' || quantidade_3 from"
                         " mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + um), "null/10.000");
        sai(e);
    });
}

TEST_F(Distribuicao, NoStoreHidesTheBandCancelledOrdersGetNoStoresClosedOnesAreReadOnly)
{
    // No row exists yet. Showing the tab must create one for both lines, and with no store in them
    // there is no column to show, so the band goes too.
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mostraAba(e);
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        EXPECT_TRUE(lojasVisiveis(d).empty());
        EXPECT_FALSE(d.Banda1->Visible());
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido_distribuicao_rede d join mirvo_ven.item_pedido i"
                         " using (sequencial_item_pedido) where i.sequencial_pedido = " + p), "2");
        sai(e);
    });
    // Changed between two editor sessions, so the next one opens on a closed order where line one
    // has a store in slot 2 and line two has no row.
    exec("DELETE FROM mirvo_ven.pedido_distribuicao_rede WHERE sequencial_item_pedido = " + dois);
    exec("UPDATE mirvo_ven.pedido_distribuicao_rede SET codigo_cliente_2 = 102 WHERE sequencial_item_pedido = " + um);
    exec("UPDATE mirvo_ven.pedido SET fechado = 1 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        // Called directly, without a page change, to set up the columns from the rows as they
        // stand.
        d.ConfiguraColunasDistribuicaoRede();
        EXPECT_EQ(lojasVisiveis(d), (std::vector<int>{2}));
        EXPECT_TRUE(d.ColunasLojas[1]->Column()->ReadOnly());
        // The same order cancelled: the missing row comes, without stores.
        exec("DELETE FROM mirvo_ven.pedido_distribuicao_rede WHERE sequencial_item_pedido = " + dois);
        // The status is changed in the open dataset and never posted; the Cancel further down
        // drops it again.
        e.MainTable->FieldByName("SITUACAO")->SetValue(QStringLiteral("C"));
        d.GeraDistribuicaoRede();
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + dois), "1");
        // Line one still holds store 102, which an order in force would have passed on to the new
        // row. The empty result shows that the cancelled status alone stops the copy.
        EXPECT_EQ(lojasDaLinha(dois), "");
        e.MainTable->Cancel();
        sai(e);
    });
}

TEST_F(Distribuicao, StoreQuantitiesAreEditableExactlyWhileTheOrderIsOpen)
{
    linhaDistribuicao(um, "codigo_cliente_1|101");
    exec("UPDATE mirvo_ven.pedido SET fechado = 1 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mostraAba(e);
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        // The same column object is kept through the whole test, so each check sees the effect of
        // the step before it and not of a rebuilt column.
        TColumn *loja = d.ColunasLojas[0]->Column();
        EXPECT_TRUE(loja->ReadOnly()) << "closed";
        // Reopened from the tool bar while the tab shows: the stores take quantities at once.
        Click(e.B_FecharPedido);
        // The button serves both directions; its caption offering to close again proves that the
        // reopening went through. The ASSERT stops here because the later checks need an open
        // order.
        ASSERT_EQ(e.B_FecharPedido->Caption(), "&Fechar") << ui->messages.Texts().join("|").toStdString();
        EXPECT_FALSE(loja->ReadOnly()) << "reopened";
        // An open order the database counts as cancelled is looked at only, also after the tab
        // shows again.
        e.MainTable->FieldByName("CONDICAO_PEDIDO")->SetValue(QStringLiteral("CANCELADO"));
        // Setting the field alone does not touch the column; this call applies the new state to
        // the controls.
        e.HabilitaControlesPedido();
        EXPECT_TRUE(loja->ReadOnly()) << "cancelled";
        mostraAba(e);
        EXPECT_TRUE(loja->ReadOnly()) << "cancelled, tab shown again";
        e.MainTable->FieldByName("CONDICAO_PEDIDO")->SetValue(QStringLiteral("ABERTO"));
        e.HabilitaControlesPedido();
        EXPECT_FALSE(loja->ReadOnly()) << "open again";
        sai(e);
    });
}

TEST_F(Distribuicao, ChooserGivesEachStoreItsOwnSlotAndConfirmsAllOrNothing)
{
    // Line one has an empty row and line two may have none, so confirming has to fill both.
    linhaDistribuicao(um, "");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            EXPECT_EQ(c.Q_RedesLojas->RecordCount(), 4);   // the chain's stores only
            EXPECT_EQ(c.qtdeAdicionada, 0);
            marca(c, 101);
            EXPECT_EQ(ultimaMensagem().toStdString(), "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
            // The tick is taken back in the dataset, and the next line checks that the grid's box
            // agrees.
            EXPECT_EQ(marcado(c, 101), 0);
            EXPECT_FALSE(c.cxGridRedesLojas->ColumnByFieldName("SELECIONADO")->IsChecked(c.Q_RedesLojas->RecNo() - 1));
            // Both history entries of 102 were written by one statement, so they share the same
            // now(). The time cannot order them; the higher id, 4 with type D, must decide.
            marca(c, 102);   // its latest entry of the day is the unblock
            marca(c, 103);
            EXPECT_EQ(c.qtdeAdicionada, 2);
            TCellStyle estilo;
            // No expectation follows: the handler just has to cope with a null third argument.
            c.cxGridRedesLojas->OnGetCellStyle(c.cxGridRedesLojas, 3, nullptr, estilo);
            erptest::ExpectScreenFits(&c);
            SaveScreenshot(&c, QString::fromStdString(erptest::outputDir()), QStringLiteral("redes_lojas"));
            Click(c.B_Adicionar);
        });
        for (const std::string &k : {um, dois})
            EXPECT_EQ(lojasDaLinha(k), "1=102,2=103") << k;
        EXPECT_EQ(lojasVisiveis(d), (std::vector<int>{1, 2}));

        // A 51st store cannot be ticked.
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            EXPECT_EQ(c.qtdeAdicionada, 2);
            // The counter is set by hand to reach the limit without creating fifty stores. The
            // chooser is then left through the exit button, so the false count is never confirmed.
            c.qtdeAdicionada = 50;
            marca(c, 104);
            EXPECT_EQ(ultimaMensagem().toStdString(), "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. "
                                        "Por favor verifique.");
            EXPECT_EQ(marcado(c, 104), 0);
            Click(c.B_Sair);
        });

        // A failing confirmation (104 refused by the database) leaves every row as it was.
        exec("UPDATE mirvo_ven.pedido_distribuicao_rede SET quantidade_1 = 3 WHERE sequencial_item_pedido = " + um);
        // Null slots make the IN test null, which IF treats as false, so only an update that
        // really places store 104 in the first three slots fails.
        superExec("CREATE FUNCTION public.recusa_loja() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                  " IF 104 IN (NEW.codigo_cliente_1, NEW.codigo_cliente_2, NEW.codigo_cliente_3) THEN"
                  " RAISE EXCEPTION 'loja recusada'; END IF; RETURN NEW; END $$;"
                  " CREATE TRIGGER recusa_loja BEFORE UPDATE ON mirvo_ven.pedido_distribuicao_rede"
                  " FOR EACH ROW EXECUTE FUNCTION public.recusa_loja()");
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            marca(c, 102);
            marca(c, 104);
            // The handler is called directly so that the database error reaches this check as an
            // exception. The chooser stays open after it and has to be left by hand.
            EXPECT_ANY_THROW(c.B_AdicionarClick(c.B_Adicionar));
            Click(c.B_Sair);
        });
        EXPECT_EQ(lojasDaLinha(um), "1=102,2=103");
        EXPECT_EQ(scalar("select quantidade_1 from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + um), "3.000");
        // Has to go before the later steps, which place store 104 for real.
        superExec("DROP TRIGGER recusa_loja ON mirvo_ven.pedido_distribuicao_rede");

        // Unticking frees the slot and its quantities; the next store takes the first free slot.
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            marca(c, 102);
            Click(c.B_Adicionar);
        });
        // Store 103 stays in slot 2 and does not move up, so its quantity keeps belonging to it.
        // Slot 1 is left as a gap, which 104 fills in the next step.
        EXPECT_EQ(lojasDaLinha(um), "2=103");
        EXPECT_EQ(scalar("select coalesce(quantidade_1::text, 'null') from mirvo_ven.pedido_distribuicao_rede"
                         " where sequencial_item_pedido = " + um), "null");
        EXPECT_EQ(lojasVisiveis(d), (std::vector<int>{2}));
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            marca(c, 104);
            Click(c.B_Adicionar);
        });
        EXPECT_EQ(lojasDaLinha(dois), "1=104,2=103");

        // None ticked: every row of the order goes; the tab brings empty rows back.
        const std::string ids = scalar("select string_agg(id_pedido_distribuicao_rede::text, ',' order by 1)"
                                       " from mirvo_ven.pedido_distribuicao_rede");
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            marca(c, 103);
            marca(c, 104);
            EXPECT_EQ(c.qtdeAdicionada, 0);
            Click(c.B_Adicionar);
            // Checked while the chooser is still open, because the tab creates empty rows again as
            // soon as control returns to it.
            EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido_distribuicao_rede"), "0");
        });
        EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido_distribuicao_rede d join mirvo_ven.item_pedido i"
                         " using (sequencial_item_pedido) where i.sequencial_pedido = " + p), "2");
        EXPECT_NE(scalar("select string_agg(id_pedido_distribuicao_rede::text, ',' order by 1)"
                         " from mirvo_ven.pedido_distribuicao_rede"), ids);
        EXPECT_EQ(lojasDaLinha(um), "");
        sai(e);
    });
}

TEST_F(Distribuicao, TabAndChooserTakeAFixedNumberOfRoundTrips)
{
    linhaDistribuicao(um, "codigo_cliente_1|102");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        // Counts the calls to the database for setting up the columns; the reset comes right
        // before, so earlier work is not included.
        auto idasAba = [&] {
            database->ResetRoundTrips();
            d.ConfiguraColunasDistribuicaoRede();
            return database->RoundTrips();
        };
        // Ticks the stores first and resets the counter after that, so only the confirmation is
        // measured. The handler is called directly to keep the click out of the count, and -1
        // remains if the script never ran.
        auto idasConfirmacao = [&](std::initializer_list<int> lojas) {
            long long idas = -1;
            destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
                for (int loja : lojas)
                    marca(c, loja);
                database->ResetRoundTrips();
                c.B_AdicionarClick(c.B_Adicionar);
                idas = database->RoundTrips();
            });
            return idas;
        };
        const long long pequena = idasAba();
        EXPECT_LE(pequena, 4);
        const long long umaMudanca = idasConfirmacao({103});
        // Brings the order from two lines to twelve, so a cost that grew with the lines would show
        // in the comparisons below.
        for (int n = 3; n <= 12; ++n)
            item(n, n, 10, "U", 8);
        // 102 and 103 are already selected, so this unticks both and adds 104. Slots 1 and 2
        // become free and 104 takes the first, which gives "1=104".
        const long long tresMudancas = idasConfirmacao({102, 103, 104});
        EXPECT_EQ(tresMudancas, umaMudanca);
        EXPECT_EQ(lojasDaLinha(um), "1=104");
        EXPECT_EQ(idasAba(), pequena);
        sai(e);
    });
}

// Another clerk works on the same order's stores while this one's chooser or grid is open.
TEST_F(Distribuicao, UntickingAStoreKeepsTheStoresAndQuantitiesAnotherClerkAdded)
{
    linhaDistribuicao(um, "codigo_cliente_1|102");
    linhaDistribuicao(dois, "codigo_cliente_1|102");
    OutroUsuario outro(*db, conn);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            EXPECT_EQ(marcado(c, 102), 1);
            // Runs after the chooser has read its list, so 104 in slot 2 is unknown to this
            // screen. The CASE has no ELSE: line one gets 5 units and line two gets null.
            outro.Sql("UPDATE mirvo_ven.pedido_distribuicao_rede SET codigo_cliente_2 = 104,"
                      " quantidade_2 = CASE WHEN sequencial_item_pedido = " + um + " THEN 5 END");
            marca(c, 102);   // none ticked on this screen
            EXPECT_EQ(c.qtdeAdicionada, 0);
            // With no store ticked, a confirmation normally deletes the order's rows. Here they
            // must stay, because the decision has to rest on the stores now in the database and
            // not on the count of zero on this screen.
            Click(c.B_Adicionar);
        });
        EXPECT_EQ(lojasVisiveis(*TDistribuicaoRede::De(e)), (std::vector<int>{2}));
        sai(e);
    });
    // Each entry reads line:store in slot 2/its quantity/store in slot 1. Slot 1 must be empty and
    // slot 2 untouched, with "-" standing for null.
    EXPECT_EQ(outro.Valor("select string_agg(sequencial_item_pedido || ':' || codigo_cliente_2 || '/' ||"
                          " coalesce(quantidade_2::text, '-') || '/' || coalesce(codigo_cliente_1::text, '-'), ','"
                          " order by 1) from mirvo_ven.pedido_distribuicao_rede"),
              um + ":104/5.000/-," + dois + ":104/-/-");
}

// Both confirm a new store at the same moment: the other's confirmation holds the order until
// this one waits for it; each store gets a slot of its own, each item one row.
TEST_F(Distribuicao, TwoClerksTickingAStoreEachAtOnceGetASlotEach)
{
    linhaDistribuicao(um, "");
    OutroUsuario outro(*db, conn);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            marca(c, 103);
            // The second session opens a transaction and runs the chooser's own statement for
            // store 104 without committing, so it holds the order when this screen confirms 103.
            outro.Comeca();
            outro.Executa(TF_DigitacaoPedidoDetalhesRedeLojas::SqlGravaLojasRede,
                          {{"NOVAS", QStringLiteral("104")}, {"REMOVIDAS", QString()}, {"QTDE_ADICIONADA", 1},
                           {"SEQUENCIAL_PEDIDO", seq}});
            // Has to be armed before the click, since the click blocks until the other session
            // commits.
            outro.ComitaQuandoEsperar();
            Click(c.B_Adicionar);
            outro.Espera();
            // Proves that the two confirmations really met; had they simply run one after the
            // other, the slot checks would say nothing about waiting.
            EXPECT_TRUE(outro.Esperou());
        });
        sai(e);
    });
    // The other session committed first, so 104 has slot 1. This one must look for a free slot
    // after its wait, or it would also choose slot 1.
    for (const std::string &k : {um, dois})
        EXPECT_EQ(lojasDaLinha(k), "1=104,2=103") << k;
    EXPECT_EQ(outro.Valor("select count(*) from mirvo_ven.pedido_distribuicao_rede"), "2");
}

TEST_F(Distribuicao, ATypedQuantityWritesItsOwnStoreOnlyAndNeverOverAnotherClerksChange)
{
    linhaDistribuicao(um, "codigo_cliente_1, codigo_cliente_3|101, 103");
    OutroUsuario outro(*db, conn);
    // Reads through the second session, so it sees what was committed and not what the editor
    // holds.
    auto quantidades = [&] {
        return outro.Valor("select coalesce(quantidade_1::text, '-') || '/' || coalesce(quantidade_3::text, '-')"
                           " from mirvo_ven.pedido_distribuicao_rede where sequencial_item_pedido = " + um);
    };
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        mostraAba(e);
        TDistribuicaoRede &d = *TDistribuicaoRede::De(e);
        TcxGrid *g = e.cxGridDistribuicaoRede;
        TDataSet *q = e.Q_ItemDistribuicaoRede;
        const int c1 = d.ColunasLojas[0]->Column()->Index(), c3 = d.ColunasLojas[2]->Column()->Index();
        // The other gave store 103 four units after this screen read the line: store 101's
        // quantity goes in beside them.
        outro.Sql("UPDATE mirvo_ven.pedido_distribuicao_rede SET quantidade_3 = 4 WHERE sequencial_item_pedido = " + um);
        // The screen still has store 103 as empty. Writing the whole row back would wipe out the
        // other's 4, so only the typed column may be sent.
        EditCell(g, 0, c1, QStringLiteral("6"));
        EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(quantidades(), "6.000/4.000");
        // Store 103 typed over the other's change: refused, the row shows what is stored.
        EditCell(g, 0, c3, QStringLiteral("2"));
        EXPECT_EQ(ultimaMensagem().toStdString(), distribuicao_rede::TextoDistribuicaoAlterada.toStdString());
        EXPECT_EQ(quantidades(), "6.000/4.000");
        EXPECT_EQ(q->FieldByName("QUANTIDADE_3")->AsFloat(), 4);
        // The refused value must not remain as a pending change, or a later post could send it
        // after all.
        EXPECT_FALSE(q->UpdatesPending());
        // The other cut the item to 9 units: 5,5 at store 101 beside the 4 no longer fits, though
        // the screen's 10 left room.
        ui->messages.Clear();
        outro.Sql("UPDATE mirvo_ven.item_pedido SET quantidade = 9, quantidade_corte = 1 WHERE sequencial_item_pedido = " + um);
        // 5.5 + 4 is 9.5: within the 10 on the screen but above the stored 9, so the limit must be
        // tested against the database at the moment of writing.
        EditCell(g, 0, c1, QStringLiteral("5,5"));
        EXPECT_EQ(ultimaMensagem().toStdString(), distribuicao_rede::TextoDistribuicaoAlterada.toStdString());
        EXPECT_EQ(quantidades(), "6.000/4.000");
        // The refusal also reloads the row: the new quantity of 9 and the stored 6 replace what
        // was on the screen.
        EXPECT_EQ(q->FieldByName("QUANTIDADE")->AsFloat(), 9);
        EXPECT_EQ(q->FieldByName("QUANTIDADE_1")->AsFloat(), 6);
        sai(e);
    });
}

// The session is lost while the second of two stores is placed: no store, no row stays.
TEST_F(Distribuicao, AConfirmationWhoseSessionIsKilledHalfWayLeavesTheStoresAsTheyWere)
{
    linhaDistribuicao(um, "");
    // Ends the session once a row is about to get a store in slot 2. The two ticks below lead
    // there, with slot 1 already part of the same confirmation.
    derrubaQuando("mirvo_ven.pedido_distribuicao_rede", "NEW.codigo_cliente_2 IS NOT NULL");
    OutroUsuario outro(*db, conn);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        destinos(e, [&](TF_DigitacaoPedidoDetalhesRedeLojas &c) {
            marca(c, 103);
            marca(c, 104);
            Click(c.B_Adicionar);
            ASSERT_GE(ui->messages.Count(), 1);
            EXPECT_EQ(ui->messages.Messages().front().Type, mtError);
            // Asked through the other session because this one is gone. Counting a column skips
            // nulls, so "2/0" means two rows and no store in slot 1.
            EXPECT_EQ(outro.Valor("select count(*) || '/' || count(codigo_cliente_1)"
                                  " from mirvo_ven.pedido_distribuicao_rede"), "2/0");
            // The connection has to be back before the chooser and the editor are closed.
            reconecta();
            // The chooser may already have closed itself after the error; the exit button is
            // clicked only if it is still open.
            if (!c.ModalClosed())
                Click(c.B_Sair);
        });
        sai(e);
    });
}

}  // namespace
