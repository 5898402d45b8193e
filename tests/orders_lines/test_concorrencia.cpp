// Two clerks on one order: a save from an editor never overwrites what the other committed after
// the editor read the order. What the other changed in other columns stays; a column both changed
// refuses the save with the platform's message, writes nothing and keeps the editor open.
#include "itens_fixture.h"
#include "outro_usuario.h"

#include <C_DetailGrid5.h>

using namespace ui::testing;

namespace {

class Concorrencia : public ItensTest {
protected:
    void alteraItem(TF_DigitacaoPedidoDetalhe &e, std::function<void(TF_DigitacaoPedidoDetalheProduto &)> script)
    {
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>(std::move(script));
        Click(e.B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    QString mensagens() const { return ui->messages.Texts().join(QLatin1Char('|')); }
};

// The other clerk cuts the line while this one's editor shows it as read before.
TEST_F(Concorrencia, AnItemSaveKeepsTheOtherClerksCutAndRefusesAQuantityBothChanged)
{
    const std::string k = item(1, 10, 10);
    OutroUsuario outro(*db, conn);
    auto linha = [&] {
        return outro.Valor("select quantidade::numeric(12,3) || '/' || coalesce(quantidade_corte, 0)::numeric(12,3)"
                           " || '/' || valor_unitario::numeric(12,2)"
                           " from mirvo_ven.item_pedido where sequencial_item_pedido = " + k);
    };
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            outro.Sql("UPDATE mirvo_ven.item_pedido SET quantidade = 6, quantidade_corte = 4"
                      " WHERE sequencial_item_pedido = " + k);
            Type(i.DBEdit3, "12");
            ui->messages.Clear();
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << mensagens().toStdString();
        });
        EXPECT_EQ(linha(), "6.000/4.000/12.00") << "the price is this clerk's, the cut stays";

        alteraItem(e, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            outro.Sql("UPDATE mirvo_ven.item_pedido SET quantidade = 5, quantidade_corte = 5"
                      " WHERE sequencial_item_pedido = " + k);
            Type(i.DBEdit2, "8");
            ui->messages.Clear();
            Click(i.B_Grava);
            EXPECT_EQ(mensagens(), MensagemRegistroAlterado);
            EXPECT_FALSE(i.ModalClosed()) << "the editor stays open";
            EXPECT_EQ(i.MainTable->FieldByName("QUANTIDADE")->AsFloat(), 8) << "with what was typed";
            EXPECT_FALSE(database->InTransaction());
            ui->messages.Answer(mrNo);
            Click(i.B_Sair);
            EXPECT_TRUE(i.ModalClosed());
        });
        EXPECT_EQ(linha(), "5.000/5.000/12.00") << "nothing of the refused save is written";
        sai(e);
    });
}

// Meanwhile the other clerk put the order in load list 500 at loading order 3 and cancelled it.
TEST_F(Concorrencia, AHeaderSaveKeepsTheListLoadingOrderAndCancellationTheOtherSet)
{
    item(1, 10, 10);
    OutroUsuario outro(*db, conn);
    const QDate entrega = QDate::currentDate().addDays(3);
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        outro.Sql("INSERT INTO mirvo_ven.romaneio (sequencial_romaneio) VALUES (500);"
                  " UPDATE mirvo_ven.pedido SET sequencial_romaneio = 500, ordem_carregamento = 3,"
                  " data_cancelamento = DATE '2030-01-02' WHERE sequencial_pedido = " + p);
        Type(e.AdrockDBDateTimeEdit1, entrega.toString("dd/MM/yyyy"));
        ui->messages.Clear();
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
    });
    EXPECT_EQ(outro.Valor("select sequencial_romaneio || '/' || ordem_carregamento || '/'"
                          " || to_char(data_cancelamento, 'YYYY-MM-DD') || '/' || to_char(data_entrega, 'DD/MM/YYYY')"
                          " from mirvo_ven.pedido where sequencial_pedido = " + p),
              "500/3/2030-01-02/" + entrega.toString("dd/MM/yyyy").toStdString());
}

// The session is ended while the header editor holds typed changes: Sair still closes it and
// says what was lost; the next action says the connection is gone, in the user's words.
TEST_F(Concorrencia, AfterALostConnectionTheEditorIsLeftAndTheNextActionSaysSo)
{
    item(1, 10, 10);
    const std::string entrega = noPedido("coalesce(to_char(data_entrega, 'DD/MM/YYYY'), '-')");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        Type(e.AdrockDBDateTimeEdit1, QDate::currentDate().addDays(5).toString("dd/MM/yyyy"));
        Focus(e.CheckBox1);
        ASSERT_EQ(e.MainTable->State(), dsEdit);
        superExec("select pg_terminate_backend(" + std::to_string(PQbackendPID(conn)) + ", 5000)");
        ui->messages.Clear();
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
        EXPECT_EQ(mensagens(), MensagemAlteracoesDescartadas);
    });
    ui->messages.Clear();
    Click(lista->B_Localiza);
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, "A conexão com o banco de dados foi interrompida. Entre no sistema novamente.");
    reconecta();
    EXPECT_EQ(noPedido("coalesce(to_char(data_entrega, 'DD/MM/YYYY'), '-')"), entrega) << "nothing was written";
}

}   // namespace
