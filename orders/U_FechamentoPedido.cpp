/*
 * Runs the close and reopen of an order against its header record and the database. The editor's
 * close button caption is the state: while it reads CaptionFechar a click closes, otherwise it
 * reopens, and both paths end by switching it. A close checks the minimum value, creates a card
 * link where one applies, then runs the package block, and each step works only if the header is
 * still in edit mode or was saved before it. Rules refuse by throwing, so no later step runs after
 * a refusal. The flags on the editor object carry the outcome between methods and back to the
 * editor.
 */
#include "U_FechamentoPedido.h"

#include "C_ConsultaPedido.h"

#include <Cielo_API_Checkout.h>
#include <U_HistoricoTransacaoPagamento.h>
#include <U_Login_Confirmacao.h>
#include <U_MotivoSintegra.h>
#include <core/formatting.h>
#include <db/dataset.h>
#include <db/field.h>

#include <cmath>
#include <memory>

using pedido::Consulta;
using pedido::Recusa;

const QString TFechamentoPedido::CaptionFechar = QStringLiteral("&Fechar");
const QString TFechamentoPedido::CaptionReabrir = QStringLiteral("&Reabrir");

namespace {

// A null dataset counts as not in edit, so callers can pass the optional DistribuicaoRede()
// directly. An inserted record counts as in edit, like a changed one.
bool EmEdicao(TDataSet *ds)
{
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

TField *Campo(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QString::fromLatin1(nome));
}

// A missing field and a null both read as 0. The tests here rely on that: a null
// SEQUENCIAL_ROMANEIO fails "> 0", and a null CODIGO_CLIENTE_REMESSA meets "<= 0" and is refused.
double Numero(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QString::fromLatin1(nome));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

QVariant ChavePedido(TDataSet *cabecalho)
{
    return Campo(cabecalho, "SEQUENCIAL_PEDIDO")->AsFloat();
}

// The close block of the order package; it runs as one unit of work that also commits a
// transaction the host holds open.
const QString SqlFechaPedido = QStringLiteral(
    "BEGIN\n"
    " DECLARE\n"
    "   V_ERRO VARCHAR(250);\n"
    " BEGIN\n"
    "   V_ERRO ::= mirvo_ven.pkg_pedido__validar_pedido(:SEQUENCIAL_PEDIDO);\n"
    "   IF NOT V_ERRO IS NULL THEN\n"
    "     PERFORM mirvo.raise_application_error(-20001, V_ERRO);\n"
    "   END IF;\n"
    "   UPDATE MIRVO_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; \n"
    "   PERFORM mirvo_ven.pkg_pedido__gera_pedido_distribuicao_rede(:SEQUENCIAL_PEDIDO);\n"
    " END;\n"
    "END;");

// The package's validation alone (no change, no commit).
const QString SqlValidaPedido = QStringLiteral(
    "BEGIN\n"
    " DECLARE\n"
    "   V_ERRO VARCHAR(250);\n"
    " BEGIN\n"
    "   V_ERRO ::= mirvo_ven.pkg_pedido__validar_pedido(:SEQUENCIAL_PEDIDO);\n"
    "   IF NOT V_ERRO IS NULL THEN\n"
    "     PERFORM mirvo.raise_application_error(-20001, V_ERRO);\n"
    "   END IF;\n"
    " END;\n"
    "END;");

} // namespace

bool TEditorFechamentoPedido::PossuiPedidosDistribuicaoRede()
{
    return TFechamentoPedido::PossuiPedidosDistribuicaoRede(Cabecalho());
}

bool TFechamentoPedido::PossuiPedidosDistribuicaoRede(TDataSet *cabecalho)
{
    // An order that has an origin order is itself a derived one, so it answers false without a
    // query. A null DISTRIBUICAO_REDE reads as 0 and also ends here.
    if (!Campo(cabecalho, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull() || Numero(cabecalho, "DISTRIBUICAO_REDE") != 1)
        return false;
    return pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO"),
                          {{"PEDIDO", ChavePedido(cabecalho)}});
}

// Must come before any write to a header field. A record already in edit or insert is left as it
// is, so pending values stay.
void TFechamentoPedido::EditaCabecalho()
{
    if (!EmEdicao(e.Cabecalho()))
        e.Cabecalho()->Edit();
}

// Returns the header to edit mode after the save. ValidaFechamentoPedido does its work only on a
// header in edit, so a plain save in an earlier step of the close would make it skip the close
// block.
void TFechamentoPedido::GravaEEdita()
{
    e.Grava();
    EditaCabecalho();
}

void TFechamentoPedido::B_FecharPedidoClick(TObject *)
{
    TDataSet *cab = e.Cabecalho();
    if (e.CaptionFecharPedido() == CaptionFechar) {
        // A distribution row still being typed is posted first, whether new or changed, so that it
        // is part of what the close works on.
        if (Numero(cab, "DISTRIBUICAO_REDE") == 1 && EmEdicao(e.DistribuicaoRede()))
            e.DistribuicaoRede()->Post();
        // Arms the minimum-value check: ValidaValorMinimoPedido refuses a low total only while
        // FechandoPedido or GravandoPedido is set. It has to be set before the call.
        e.FechandoPedido = true;
        // The order matters. The minimum value can refuse before a payment link exists, and a link
        // that fails stops the close before the package block marks the order closed.
        ValidaValorMinimoPedido();
        GeraSuperLinkCartao();
        ValidaFechamentoPedido();
        // Reads the record, where ValidaFechamentoPedido writes 1 after a successful block. The
        // editor is closed only on that evidence, not merely because the call returned.
        if (Numero(cab, "FECHADO") == 1) {
            if (Numero(cab, "DISTRIBUICAO_REDE") == 1) {
                const QString situacao = e.SituacaoPedido();
                if (situacao == QLatin1String("Pendente"))
                    MessageDlg(QStringLiteral("Atenção! Para gerar a Distribuição o pedido precisa primeiro ser "
                                              "Aprovado, sendo que no momento da aprovação a distribuição será "
                                              "gerada automativamente!"),
                               mtWarning, mbOK);
                else if (situacao == QLatin1String("Cancelado"))
                    MessageDlg(QStringLiteral("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido "
                                              "será cancelado."),
                               mtInformation, mbOK);
            }
            e.FechaEditor();
        }
    } else {
        ReabrePedido();
    }
    // Common tail of a close and a reopen.
    e.AtualizaAposFecharReabrir();
    // The caption is read again here because the branches above may have switched it. After a
    // close it is CaptionReabrir and the button is disabled; after a reopen it is CaptionFechar
    // and an order with no origin order gets the button.
    e.HabilitaLiberarPrecoVenda(e.CaptionFecharPedido() == CaptionFechar
                                && Campo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
}

void TFechamentoPedido::ValidaAntesDeGravar()
{
    ValidaValorMinimoPedido();
    ValidaPedidoCliente();
    // Comes before the question below. An order already in a load list is closed here without
    // asking, and the null test on SEQUENCIAL_ROMANEIO then keeps the question from appearing for
    // it.
    ValidaFecharAutomatico();
    if (Campo(e.Cabecalho(), "SEQUENCIAL_ROMANEIO")->IsNull()
        && MessageDlg(QStringLiteral("Fechar o pedido?"), mtConfirmation, mbYesNo) == mrYes) {
        // Same link-then-close order as in B_FecharPedidoClick, but the editor is not closed here:
        // the save that follows belongs to the caller.
        GeraSuperLinkCartao();
        ValidaFechamentoPedido();
    }
}

void TFechamentoPedido::ValidaFecharAutomatico()
{
    auto q = Consulta(QStringLiteral("SELECT FECHADO, SEQUENCIAL_ROMANEIO FROM MIRVO_VEN.PEDIDO "
                                     "WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                      {{"PEDIDO", ChavePedido(e.Cabecalho())}});
    // Uses the stored load list, not the one in the record. With SEQUENCIAL_ROMANEIO 57 and the
    // caption at CaptionFechar the order is closed; with null, read as 0, nothing happens. The
    // caption test also keeps the click below from reopening a closed order.
    if (e.CaptionFecharPedido() == CaptionFechar && Numero(q.get(), "SEQUENCIAL_ROMANEIO") > 0) {
        // The click ends in ValidaFechamentoPedido, which does nothing to a header that is not in
        // edit, so edit mode is ensured first.
        EditaCabecalho();
        e.ClicaFecharPedido();
    }
}

bool TFechamentoPedido::ValidaValorMinimoPedido()
{
    e.qtd_item_expedido = 0;
    e.exibeMensagem = true;
    // A payment kind other than 0 on the customer lifts the whole check, including the save
    // further down.
    if (e.EspeciePagamentoCliente() != 0)
        return true;

    TDataSet *cab = e.Cabecalho();
    const QVariant chave = ChavePedido(cab);
    // Counts items flagged as shipped whose shipped quantity is zero. A single one lifts the
    // minimum: it blocks the early return below and also makes "abaixo" false.
    e.qtd_item_expedido = Consulta(QStringLiteral("SELECT COUNT(*) AS QTD FROM MIRVO_VEN.ITEM_PEDIDO "
                                                  "WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND EXPEDIDO = 1 "
                                                  "AND QUANTIDADE_EXPEDIDO = 0"),
                                   {{"PEDIDO", chave}})
                              ->FieldByName(QStringLiteral("QTD"))
                              ->AsInteger();
    // The minimum belongs to the pair of payment type and representative. Without a row for that
    // pair there is no minimum to enforce.
    auto repres = Consulta(QStringLiteral("SELECT PEDIDO_MINIMO FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES "
                                          "WHERE ID_ESPECIE_COBRANCA = :ESPECIE "
                                          "AND CODIGO_REPRESENTANTE = :REPRESENTANTE"),
                           {{"ESPECIE", Campo(cab, "ID_ESPECIE_COBRANCA")->Value()},
                            {"REPRESENTANTE", Campo(cab, "CODIGO_REPRESENTANTE")->Value()}});
    TDataSet *itens = e.Itens();
    const bool semItens = !itens || !itens->Active() || itens->IsEmpty();
    if ((repres->IsEmpty() || semItens) && e.qtd_item_expedido == 0)
        return true;

    // The result can be empty here only when qtd_item_expedido is above zero, since the return
    // above took the other case.
    const double minimo = repres->IsEmpty() ? 0.0 : Numero(repres.get(), "PEDIDO_MINIMO");
    // With a minimum of 500.00, items worth 320.00, no counted item and FechandoPedido set, the
    // order is below. Items worth exactly 500.00 pass, because the comparison is strict. With
    // neither flag set the order is treated as passing.
    const bool abaixo = minimo > e.ValorTotalGeralItens() && e.qtd_item_expedido == 0
                        && (e.GravandoPedido || e.FechandoPedido);
    if (abaixo) {
        const QString texto = QStringLiteral("O Valor do pedido está abaixo do valor mínimo ( ")
                              + FormatFloat(QStringLiteral("##,###,##0.00"), minimo)
                              + QStringLiteral(" ) para a Espécie Pagamento ( ")
                              + Campo(cab, "ID_ESPECIE_COBRANCA")->AsString() + QStringLiteral(" )!");
        // With sair off there is no choice to offer, only the refusal. The flags are cleared
        // before Abort because Abort throws, and a flag left on would carry over into the next
        // attempt.
        if (!e.sair) {
            MessageDlg(texto, mtError, mbOK);
            e.GravandoPedido = false;
            e.permiteFechar = false;
            e.FechandoPedido = false;
            Abort();
        }
        // The buttons say what they do; OK still goes on typing and Cancel abandons.
        if (MessageDlg(texto + QStringLiteral("\rDeseja continuar digitando o pedido?"), mtError, mbOKCancel,
                       {{mrOk, QStringLiteral("Continuar digitando")}, {mrCancel, QStringLiteral("Abandonar itens")}})
            == mrOk) {
            e.GravandoPedido = false;
            e.sair = false;
            e.permiteFechar = false;
            e.FechandoPedido = false;
            Abort();
        }
        // Abandoning the order: its items go, the header stays.
        pedido::ExecutaEComita(QStringLiteral("DELETE FROM MIRVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                               {{"PEDIDO", chave}});
        e.permiteFechar = true;
        e.FechandoPedido = false;
    } else {
        // A passing order is saved here, unless sair is on, and the header stays in edit for the
        // steps that follow.
        if (EmEdicao(cab) && !e.sair)
            GravaEEdita();
        e.permiteFechar = true;
    }
    e.exibeMensagem = false;
    return true;
}

bool TFechamentoPedido::ValidaPedidoCliente()
{
    TDataSet *itens = e.Itens();
    // The purchase order number is demanded only when the setting is 1 and the order has items
    // loaded.
    if (e.vExigeInfPedidoCompraXML != 1 || !itens || !itens->Active() || itens->IsEmpty())
        return true;
    // Focus has to move before the field is read below, so that the value read is the one left
    // after the exit check.
    if (e.PedidoClienteFocado())
        e.FocaProximoControle();
    const QString pedidoCliente = Campo(e.Cabecalho(), "PEDIDO_CLIENTE")->AsString().trimmed();
    // Blank text and "S/N" both count as not informed. After trimming, " 4500 " passes and " S/N "
    // is refused.
    if (!pedidoCliente.isEmpty() && pedidoCliente != QLatin1String("S/N")) {
        // ValidaValorMinimoPedido reads sair: when it is on, a low total offers the abandon choice
        // and a passing order is not saved there.
        e.sair = true;
        e.permiteFechar = true;
        return true;
    }
    MessageDlg(QStringLiteral("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!"),
               mtError, mbOK);
    e.GravandoPedido = false;
    e.sair = false;
    e.permiteFechar = false;
    Abort();
}

void TFechamentoPedido::GeraSuperLinkCartao()
{
    TDataSet *cab = e.Cabecalho();
    // The package validation below reads the stored order, so pending changes must be saved first.
    if (EmEdicao(cab))
        GravaEEdita();
    auto especie = Consulta(QStringLiteral("SELECT TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API, ID_AUTO_TEXTO_INTEGRACAO "
                                           "FROM MIRVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
                            {{"ID_ESPECIE_COBRANCA", Campo(cab, "ID_ESPECIE_COBRANCA")->Value()}});
    // Only a payment type with TIPO "CT" and TIPO_INTEGRACAO_API 1 gets a link. An unknown type,
    // or a null integration type read as 0, leaves quietly and the close goes on.
    if (especie->IsEmpty() || especie->FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("CT")
        || Numero(especie.get(), "TIPO_INTEGRACAO_API") != 1)
        return;
    // One link per order: an order that has one keeps it.
    if (pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                                      "AND ID_LINK IS NOT NULL"),
                       {{"PEDIDO", ChavePedido(cab)}}))
        return;
    // The customer is sent a link only for an order the package accepts: its refusal comes
    // first, as the close block would raise it.
    Consulta(SqlValidaPedido, {{"SEQUENCIAL_PEDIDO", ChavePedido(cab)}}, true);
    try {
        const auto cliente = std::make_unique<TCieloCheckout>();
        QString json;
        const QString retorno = cliente->CriarLinkPagamento(pedido::Numero(ChavePedido(cab)), json);
        // Anything but "OK" is the failure text itself. It is thrown here so that the handler
        // below adds the Cielo prefix, the same as for an error raised inside the call.
        if (retorno != QLatin1String("OK"))
            throw Exception(retorno);
    } catch (const EAbort &) {
        // EAbort is a quiet stop. It must be caught before Exception, or it would be turned into
        // an error message.
        throw;
    } catch (const Exception &erro) {
        throw Exception(QStringLiteral("Erro ao comunicar com a Cielo \r") + erro.Message);
    }
}

void TFechamentoPedido::ValidaFechamentoPedido()
{
    TDataSet *cab = e.Cabecalho();
    if (e.DistribuicaoRede() && e.DistribuicaoRede()->State() == dsEdit)
        e.DistribuicaoRede()->Post();
    if (EmEdicao(cab)) {
        // With the date box unchecked, the field is emptied before the save so that no old
        // delivery date is stored.
        if (!e.DataEntregaMarcada())
            Campo(cab, "DATA_ENTREGA")->Clear();
        // The close block finds the order by its key and works on the stored row, so the header
        // has to be saved before it. The refusals below therefore leave a saved but still open
        // order.
        GravaEEdita();
        if (e.RemessaContaOrdemVisivel() && Numero(cab, "CODIGO_CLIENTE_REMESSA") <= 0)
            Recusa(QStringLiteral("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. "
                                  "Por favor verifique."),
                   mtWarning);
        // A closed or empty item list may just be out of date, so it is loaded again before the
        // order is refused for having no items.
        if (!e.Itens()->Active() || e.Itens()->IsEmpty()) {
            e.ReabreItens();
            if (e.Itens()->IsEmpty())
                Recusa(QStringLiteral("Atenção! É Necessário informar os itens do pedido."), mtWarning);
        }
        if (e.ExibirQtdeNegociadaMixProduto()) {
            e.ChecaQuantidadePrevista();
            // With 100 forecast and 80 in the items the close is refused; 100 against 100 passes.
            if (Numero(cab, "QUANTIDADE_PREVISTA") > e.TotalQuantidadeItens())
                Recusa(QStringLiteral("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! "
                                      "Ajuste a Quantidade Prevista para realizar o Fechamento do Pedido!"),
                       mtError);
        }
        // If validation returns a text, the block raises it before its UPDATE. The error leaves
        // this method, so the record's FECHADO and the caption stay as they were.
        pedido::ExecutaEComita(SqlFechaPedido, {{"SEQUENCIAL_PEDIDO", ChavePedido(cab)}});
        // Generating a chain order's distribution cancels the order: the record takes the
        // stored state, so that the header's save below does not clear the cancellation date.
        if (Numero(cab, "DISTRIBUICAO_REDE") == 1) {
            // Has to be read after the block, since the block is what changes these columns. Nulls
            // are copied as well, so the record matches the stored row in either case.
            auto cancelamento = Consulta(QStringLiteral("SELECT SITUACAO, DATA_CANCELAMENTO, SEQUENCIAL_MOTIVO_CANCELAMENTO "
                                                        "FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                                         {{"PEDIDO", ChavePedido(cab)}});
            if (!cancelamento->IsEmpty())
                for (const char *coluna : {"SITUACAO", "DATA_CANCELAMENTO", "SEQUENCIAL_MOTIVO_CANCELAMENTO"})
                    Campo(cab, coluna)->SetValue(Campo(cancelamento.get(), coluna)->Value());
        }
        // The forecast takes the real total, rounded to a whole number. Under the default rounding
        // mode halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
        if (e.ExibirQtdeNegociadaMixProduto())
            Campo(cab, "QUANTIDADE_PREVISTA")->SetAsFloat(std::nearbyint(e.TotalQuantidadeItens()));
        GravaEEdita();
        // Brings the record in line with the FECHADO = 1 the block already stored.
        // B_FecharPedidoClick tests this value to decide whether to close the editor.
        Campo(cab, "FECHADO")->SetAsInteger(1);
        e.HabilitaCalcular(false);
        e.SetCaptionFecharPedido(CaptionReabrir);
    }
    e.AtualizaPrecoMinimoItens();
    e.exibeMensagem = false;
}

void TFechamentoPedido::ReabrePedido()
{
    TDataSet *cab = e.Cabecalho();
    if (EmEdicao(cab)) {
        const QVariant chave = ChavePedido(cab);
        const QString numero = pedido::Numero(Campo(cab, "NUMERO_PEDIDO")->Value());
        // The right is looked up for the database session's user. A null flag counts as '0', so a
        // user without an explicit 1 is refused, as is one with no employee row.
        if (!pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = session_user "
                                           "AND COALESCE(PERMITE_REABRIR_PEDIDO::text, '0') = '1'"),
                            {}))
            Recusa(QStringLiteral("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"), mtWarning);
        auto especie = Consulta(QStringLiteral("SELECT TIPO FROM MIRVO_FIN.ESPECIE_COBRANCA "
                                               "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
                                {{"ID_ESPECIE_COBRANCA", Campo(cab, "ID_ESPECIE_COBRANCA")->Value()}});
        // A card order can still be reopened while CARTAO_SITUACAO is empty; any text in it blocks
        // the reopen.
        if (!especie->IsEmpty() && especie->FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("CT")
            && !Campo(cab, "CARTAO_SITUACAO")->AsString().isEmpty())
            Recusa(QStringLiteral("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que "
                                  "possui Pagamento por meio de Cartão de Crédito, porque já foi enviado "
                                  "Requisição de Pré-Autorização para a Operadora do Cartão!"),
                   mtError);
        if (pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_PCP.ORDEM_TRANSFERENCIA "
                                          "WHERE TRANSF_SEQUENCIAL_PEDIDO = :PEDIDO"),
                           {{"PEDIDO", chave}}))
            Recusa(QStringLiteral("Operação não permitida! O Pedido ") + numero
                       + QStringLiteral(" é proveniente de uma transferência e não pode ser alterado nesta tela."),
                   mtError);
        // Both plate and seal must be present to block. An order in no load list gives no joined
        // row and passes, and so does one whose list has a plate but no seal yet.
        if (pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PEDIDO P "
                                          "JOIN MIRVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                          "WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO "
                                          "AND R.PLACA_VEICULO IS NOT NULL AND R.NUMERO_LACRE IS NOT NULL"),
                           {{"PEDIDO", chave}}))
            Recusa(QStringLiteral("Operação não permitida! O Pedido ") + numero
                       + QStringLiteral(" já teve seu romaneio encerrado ao receber o lacre."),
                   mtError);
        // Asked through the editor, which may override the default query. An order with derived
        // orders must also have its distribution undone; others only need the closed flag removed.
        if (e.PossuiPedidosDistribuicaoRede()) {
            pedido::ExecutaEComita(
                QStringLiteral("BEGIN\n"
                               "  UPDATE MIRVO_VEN.PEDIDO SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL,\n"
                               "         SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, FECHADO = 0\n"
                               "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                               "  PERFORM mirvo_ven.pkg_pedido__desfaz_pedido_distrib_rede(:SEQUENCIAL_PEDIDO);\n"
                               "END;"),
                {{"SEQUENCIAL_PEDIDO", chave}});
            Campo(cab, "FECHADO")->SetAsInteger(0);
            // The record takes what the block restored: the header's save writes the
            // cancellation date, which would otherwise come back on an approved order.
            Campo(cab, "SITUACAO")->SetAsString(QStringLiteral("A"));
            Campo(cab, "DATA_CANCELAMENTO")->Clear();
            Campo(cab, "SEQUENCIAL_MOTIVO_CANCELAMENTO")->Clear();
        } else {
            pedido::ExecutaEComita(
                QStringLiteral("UPDATE MIRVO_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                {{"SEQUENCIAL_PEDIDO", chave}});
            Campo(cab, "FECHADO")->SetAsInteger(0);
            e.HabilitaEdicaoReaberta(Campo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
            // Marks the order for a new validation. The close block sets the column back to 0 once
            // the package accepts the order.
            Consulta(QStringLiteral("UPDATE MIRVO_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                     {{"PEDIDO", chave}}, true);
            EditaCabecalho();
        }
        e.HabilitaCalcular(false);
    }
    e.SetCaptionFecharPedido(CaptionFechar);
    e.exibeMensagem = true;
}

void TFechamentoPedido::btnHabilitaPedidoClick(TObject *)
{
    TDataSet *cab = e.Cabecalho();
    const QString situacao = Campo(cab, "SITUACAO_SINTEGRA")->AsString();
    // F is also the value this method writes on success, so an order released once is refused a
    // second release.
    if (situacao == QLatin1String("B") || situacao == QLatin1String("H") || situacao == QLatin1String("F")) {
        MessageDlg(QStringLiteral("Não é possivel Habilitar o pedido por que o pedido esta com a situação: ")
                       + e.TextoSituacaoSefaz(),
                   mtWarning, mbOK);
        return;
    }
    if (!pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = TRIM(session_user) "
                                       "AND COALESCE(LIBERA_PEDIDO_SEM_SINTEGRA::text, '0') = '1'"),
                        {}))
        Recusa(QStringLiteral("Usuário sem permissão para Habilitar o Pedido"), mtWarning);

    // Declared outside the try so that each exit can free it. It stays null if creating the dialog
    // throws, hence the tests before Free.
    TF_Login_Confirmacao *confirmacao = nullptr;
    try {
        confirmacao = TComponent::Create<TF_Login_Confirmacao>(e.Dono());
        F_Login_Confirmacao = confirmacao;
        confirmacao->ShowModal();
        if (confirmacao->conectou) {
            // The supervisor who confirmed must hold the right too, not only the clerk.
            if (!pedido::Existe(QStringLiteral("SELECT 1 FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO "
                                               "AND COALESCE(LIBERA_PEDIDO_SEM_SINTEGRA::text, '0') = '1'"),
                                {{"USUARIO", confirmacao->current_user}}))
                Recusa(QStringLiteral("Usuário sem permissão para Habilitar o Pedido"), mtWarning);
            auto *motivo = TComponent::Create<TF_MotivoSintegra>(e.Dono());
            try {
                motivo->ShowModal();
                // Only a confirmed reason changes the situation and is logged against the
                // customer.
                if (motivo->ok) {
                    e.MostraTextoSituacaoSefaz(QStringLiteral("HABILITADO PELO USUÁRIO"));
                    EditaCabecalho();
                    Campo(cab, "SITUACAO_SINTEGRA")->SetAsString(QStringLiteral("F"));
                    RegistraOcorrenciaCliente(motivo->Memo1->Text(), Numero(cab, "CODIGO_CLIENTE"));
                    e.HabilitaBotaoHabilitaPedido(false);
                }
            } catch (...) {
                motivo->Free();
                throw;
            }
            motivo->Free();
            // Stores the F set above. It runs after the reason dialog is freed and outside its
            // try, so an error in the save cannot free that dialog twice.
            GravaEEdita();
        }
    } catch (const EAbort &) {
        if (confirmacao)
            confirmacao->Free();
        throw;
    } catch (const Exception &) {
        // A failure inside the two dialogs ends the release silently.
        if (confirmacao)
            confirmacao->Free();
        Abort();
    }
    if (confirmacao)
        confirmacao->Free();
}

// Logs the typed reason under the customer's code, with the database supplying key and time.
// USUARIO takes the session's user, not the name given in the confirmation dialog.
void TFechamentoPedido::RegistraOcorrenciaCliente(const QString &historico, double codigoCliente)
{
    Consulta(QStringLiteral("INSERT INTO MIRVO_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                            "CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO) "
                            "VALUES (nextval('mirvo_fin.sq_ocorrencia_cliente'), :CODIGO_CLIENTE, sysdate(), 'O', 0, "
                            ":HISTORICO, sysdate(), session_user)"),
             {{"CODIGO_CLIENTE", codigoCliente}, {"HISTORICO", historico}}, true);
}

void TFechamentoPedido::btnSituacaoPagamentoClick(TObject *)
{
    auto *historico = TComponent::Create<TF_HistoricoTransacaoPagamento>(e.Dono());
    try {
        // The order key must be handed over before the dialog is shown. The dialog is freed on
        // both the normal and the failing path.
        historico->SetSequencialPedido(Campo(e.Cabecalho(), "SEQUENCIAL_PEDIDO")->AsFloat());
        historico->ShowModal();
    } catch (...) {
        historico->Free();
        throw;
    }
    historico->Free();
}
