// The order line's "Liberar Preço" through the real header editor, the hidden release list and
// its record editor, down to the stored release.
#include "orders_lines/itens_fixture.h"

#include <U_LiberacaoPreco.h>
#include <U_LiberacaoPrecoDetalhe.h>

namespace {

// Each test starts from an order line sold below the table price, and a user whose granted range
// covers that discount. The tests then change one condition and press the button through `libera`.
class LiberacaoPedido : public ItensTest {
protected:
    void SetUp() override
    {
        ItensTest::SetUp();
        // The release part is added to the existing parts, not put in their place, and this
        // happens before any test opens the header editor.
        std::vector<TTipoParteEditorPedido> partes = PartesEditorPedido();
        partes.push_back(ParteLiberacaoPreco());
        DefinePartesEditorPedido(partes);
        // The line's discount is (10 - 8) / 10 = 20%, inside the range 0 to 25 granted to ADMIN.
        // With the out-of-range right at 0, a save depends on that grant alone.
        exec(R"SQL(
          UPDATE mirvo_rh.funcionario SET permite_liberar_preco_venda = '1', permite_prec_fora_fx_liberacao = 0
           WHERE username = 'ADMIN';
          INSERT INTO mirvo_ven.faixa_liberacao_preco VALUES (1, 0, 25, 'P');
          INSERT INTO mirvo_ven.faixa_liberacao_preco_user VALUES (1, 1, 'ADMIN');
        )SQL");
        linha = item(1, 10, 8);   // 10 kg of product 1007 at 8 against the table's 10
    }
    // `coluna` is pasted into the select as it is, so a whole SQL expression works too, such as
    // the date comparison below that yields "t". The result is text, so expected values must match
    // the column's scale ("8.0000").
    std::string liberacao(const std::string &coluna)
    {
        return scalar("select " + coluna + " from mirvo_ven.liberacao_preco where sequencial_item_pedido = " + linha);
    }
    // Presses "Liberar Preço" on the open header editor; the release editor runs the script.
    void libera(TF_DigitacaoPedidoDetalhe &e, std::function<void(TF_LiberacaoPrecoDetalhe &)> script)
    {
        // The script must be queued before the click, because the modal opens, runs it and closes
        // within the click. The two checks below therefore see the state after closing: the editor
        // no longer carries the order screen's mark, and the line query is still open for another
        // press.
        ui->modals.Expect<TF_LiberacaoPrecoDetalhe>(std::move(script));
        ui::testing::Click(e.btnLiberarPrecoVenda);
        EXPECT_TRUE(F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.empty());
        EXPECT_TRUE(e.Q_Item_Pedido->Active());
    }
    std::string linha;
};

TEST_F(LiberacaoPedido, NovaLiberacaoDaLinhaEDepoisAlteracaoDaMesma)
{
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        // An ASSERT that fails here leaves only this lambda; the checks after `altera` still run.
        ASSERT_TRUE(F_LiberacaoPreco);
        EXPECT_FALSE(F_LiberacaoPreco->Visible());
        libera(e, [&](TF_LiberacaoPrecoDetalhe &d) {
            TQuery *t = d.MainTable;
            EXPECT_EQ(t->State(), dsInsert);
            EXPECT_DOUBLE_EQ(t->FieldByName("PRECO_ANTERIOR")->AsFloat(), 10);
            EXPECT_DOUBLE_EQ(t->FieldByName("PRECO_LIBERADO")->AsFloat(), 8);
            EXPECT_EQ(t->FieldByName("CODIGO_CLIENTE")->AsInteger(), 100);
            EXPECT_EQ(t->FieldByName("REPRESENTANTE")->AsString(), "AGENTE UM");
            EXPECT_FALSE(d.DBEdit1->Enabled());
            EXPECT_FALSE(d.DBEdit2->Enabled());
            EXPECT_FALSE(d.SpeedButton1->Enabled());
            EXPECT_TRUE(d.DBEdit4->Enabled());
            EXPECT_FALSE(d.B_Novo->Enabled());
            ui::testing::SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "liberacao_preco_detalhe");
            ui::testing::Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        EXPECT_EQ(liberacao("preco_liberado"), "8.0000");
        EXPECT_EQ(liberacao("preco_anterior"), "10");
        EXPECT_EQ(liberacao("codigo_cliente"), "100");
        EXPECT_EQ(liberacao("codigo_representante"), "200");
        EXPECT_EQ(liberacao("usuario"), "ADMIN");
        EXPECT_EQ(liberacao("liberado_preco_fora_alcada"), "0");
        EXPECT_EQ(liberacao("data_vencimento::date = (select data_emissao::date from mirvo_ven.pedido where "
                            "sequencial_pedido = " + p + ")"), "t");
        // Negotiated by item: the line's factor quantity (10 kg of 2,5 kg units).
        EXPECT_EQ(liberacao("peso_minimo_liberacao"), "4");

        // The line's price changes; pressing again opens the same release with that price, and
        // closing without saving keeps what is stored.
        exec("UPDATE mirvo_ven.item_pedido SET valor_unitario = 7.5 WHERE sequencial_item_pedido = " + linha);
        // The update went straight to the database, so the query has to be reopened for the editor
        // to be offered 7.5 and not the 8 read earlier.
        e.Q_Item_Pedido->Close();
        e.Q_Item_Pedido->Open();
        // This time the line already has a release, so the record opens in edit, not insert. Only
        // the released price follows the line; the previous price stays at the table's 10.
        libera(e, [&](TF_LiberacaoPrecoDetalhe &d) {
            EXPECT_EQ(d.MainTable->State(), dsEdit);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("PRECO_LIBERADO")->AsFloat(), 7.5);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("PRECO_ANTERIOR")->AsFloat(), 10);
            // The answer is queued before the click because leaving with a pending change asks a
            // question; "No" drops the 7.5.
            ui->messages.Answer(mrNo);
            ui::testing::Click(d.B_Sair);
            EXPECT_TRUE(d.ModalClosed());
        });
        sai(e);
    });
    // One row still at 8, beside a line at 7.5, shows that the second press neither inserted nor
    // saved anything.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.liberacao_preco"), "1");
    EXPECT_EQ(liberacao("preco_liberado"), "8.0000");
    EXPECT_EQ(naLinha("valor_unitario", linha), "7.5");
}

TEST_F(LiberacaoPedido, RestanteDoMixImpedeALiberacao)
{
    // The planned quantity is far above the 10 kg of the line, so a remainder is left. No modal
    // script is queued, since the refusal has to come before the release editor opens.
    exec("UPDATE mirvo_ven.pedido SET quantidade_prevista = 1000 WHERE sequencial_pedido = " + p);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        ui::testing::Click(e.btnLiberarPrecoVenda);
        EXPECT_EQ(ultimaMensagem().toStdString(),
                  "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero");
        sai(e);
    });
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.liberacao_preco"), "0");
}

TEST_F(LiberacaoPedido, GravacaoRecusadaForaDaFaixaDeixaTudoComoEstava)
{
    // Range 1 itself stays; only ADMIN's link to it goes, so the 20% discount has no grant behind
    // it.
    exec("DELETE FROM mirvo_ven.faixa_liberacao_preco_user");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        libera(e, [&](TF_LiberacaoPrecoDetalhe &d) {
            // The released-price exit warned when the editor was filled.
            EXPECT_EQ(ultimaMensagem().toStdString(), "Usuário não tem permissão para liberação de preço.");
            // Without this, the check after the save could pass on the earlier warning.
            ui->messages.Clear();
            ui::testing::Click(d.B_Grava);
            EXPECT_FALSE(d.ModalClosed());
            EXPECT_EQ(ultimaMensagem().toStdString(), "Usuário não tem permissão para liberação de preço.");
            EXPECT_EQ(d.MainTable->State(), dsInsert);
            ui->messages.Answer(mrNo);
            ui::testing::Click(d.B_Sair);
            EXPECT_TRUE(d.ModalClosed());
        });
        // The right granted meanwhile counts at the next save, which marks the release.
        exec("UPDATE mirvo_rh.funcionario SET permite_prec_fora_fx_liberacao = 1 WHERE username = 'ADMIN'");
        libera(e, [&](TF_LiberacaoPrecoDetalhe &d) {
            ui::testing::Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        sai(e);
    });
    // The range link is still missing, so only the new right let this save through, hence 1 here
    // against 0 in the first test.
    EXPECT_EQ(liberacao("liberado_preco_fora_alcada"), "1");
}

}   // namespace
