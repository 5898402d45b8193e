/*
 * Asks for a cancellation reason, undoes the card payment where there is one, and only then calls
 * the database routine that cancels the order. The caller sets pedido before showing the form;
 * FormShow loads the reasons and btnConfirmarClick drives the rest through CancelaPagamentoCartao.
 * A true result lets the cancellation go on, false closes the dialog with the order still open,
 * and an exception leaves the handler before the order is cancelled. Gateway calls go through the
 * OperacoesCartao members, so they can be swapped without touching this flow.
 */
#include "U_DigitacaoPedidoCancelamento.h"

#include <C_ConsultaPedido.h>
#include <Cielo_API_Checkout.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>

#include <ui/dialogs.h>

TF_DigitacaoPedidoCancelamento *F_DigitacaoPedidoCancelamento = nullptr;

// The reasons a user may give (reason 1 is the system's own), after a blank entry with key 0.
const QString TF_DigitacaoPedidoCancelamento::SqlMotivos = QStringLiteral(
    "/*PRG# 0263*/\n"
    "SELECT SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO FROM MIRVO_VEN.MOTIVO_CANCELAMENTO\n"
    " WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1\n"
    "UNION ALL\n"
    "SELECT 0, ' '\n"
    " ORDER BY 1");

// The order's card link and its payment kind (no row without a payment kind).
const QString TF_DigitacaoPedidoCancelamento::SqlPedido = QStringLiteral(
    "/*PRG# 0263*/\n"
    "SELECT P.ID_LINK, P.ORDER_NUMBER_LINK, EC.TIPO, EC.TIPO_INTEGRACAO_API\n"
    "  FROM MIRVO_VEN.PEDIDO P\n"
    "  JOIN MIRVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
    " WHERE P.SEQUENCIAL_PEDIDO = CAST(:SEQUENCIAL_PEDIDO AS numeric)");

namespace {

using Operacao = std::function<QString(const QString &, QString &)>;

// A gateway call; an error escaping it becomes the cancellation's own error text followed by a
// carriage return and the caught message.
QString chama(const Operacao &operacao, const QString &pedido, QString &json, const QString &erro)
{
    // EAbort is caught ahead of Exception, its base class: wrapped in a new Exception, a silent
    // stop would turn into an error message.
    try {
        return operacao(pedido, json);
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        throw Exception(erro + QChar(13) + e.Message);
    } catch (const std::exception &e) {
        throw Exception(erro + QChar(13) + QString::fromLocal8Bit(e.what()));
    }
}

Operacao cliente(QString (TCieloCheckout::*metodo)(const QString &, QString &))
{
    // Each call builds its own TCieloCheckout, so no client state passes from one operation to the
    // next.
    return [metodo](const QString &pedido, QString &json) {
        TCieloCheckout checkout;
        return (checkout.*metodo)(pedido, json);
    };
}

// The gateway refused: the order is cancelled only when the user says so.
void ConfirmaApesarDaRecusa(const QString &status)
{
    // No is the default button. Abort raises EAbort, which unwinds through CancelaPagamentoCartao
    // and btnConfirmarClick and so skips both the database call and Close.
    if (MessageBox(status + QStringLiteral("\n\nDeseja cancelar o pedido mesmo assim?"), QStringLiteral("Confirmação"),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        Abort();
}

}  // namespace

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoCancelamento"));
    SetCaption(QStringLiteral("Motivo Cancelamento Pedido"));
    SetBounds(0, 0, 480, 150);
    SetPosition(poScreenCenter);

    btnConfirmar = CriaBotao(this, ToolBar1, QStringLiteral("btnConfirmar"), QStringLiteral("&Confirmar"),
                             QStringLiteral("Confirmar o Cancelamento"));
    // Taking the inherited button off the bar and putting it back places it after btnConfirmar.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);
    B_Sair->SetHint(QStringLiteral("Fechar tela"));

    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Motivo"));
    Label1->SetBounds(12, 50, 100, 18);
    Q_Motivo = ConsultaDaTela(this, QStringLiteral("Q_Motivo"), SqlMotivos);
    DS_Motivo = new TDataSource(this);
    DS_Motivo->SetDataSet(Q_Motivo);
    cmbMotivo = new TDBLookupComboBox(this, this);
    cmbMotivo->SetName(QStringLiteral("cmbMotivo"));
    cmbMotivo->SetBounds(12, 70, 456, 24);
    cmbMotivo->SetListSource(DS_Motivo);
    cmbMotivo->SetKeyField(QStringLiteral("SEQUENCIAL_MOTIVO_CANCELAMENTO"));
    cmbMotivo->SetListField(QStringLiteral("DESCRICAO"));
    Q_Pedido = ConsultaDaTela(this, QStringLiteral("Q_Pedido"), SqlPedido);

    // All three members are assigned here, so a replacement must be set after construction or it
    // is overwritten.
    OperacoesCartao.ConsultarPagamentoIDLink = cliente(&TCieloCheckout::ConsultarPagamentoIDLink);
    OperacoesCartao.CancelarTransacao = cliente(&TCieloCheckout::CancelarTransacao);
    OperacoesCartao.ExcluirLinkPagamento = cliente(&TCieloCheckout::ExcluirLinkPagamento);

    OnShow = Handler(&TF_DigitacaoPedidoCancelamento::FormShow);
    btnConfirmar->OnClick = Handler(&TF_DigitacaoPedidoCancelamento::btnConfirmarClick);
    F_DigitacaoPedidoCancelamento = this;
}

TF_DigitacaoPedidoCancelamento::~TF_DigitacaoPedidoCancelamento()
{
    // Cleared only if it still points at this form; a dialog created later has put its own address
    // there and keeps it.
    if (F_DigitacaoPedidoCancelamento == this)
        F_DigitacaoPedidoCancelamento = nullptr;
}

void TF_DigitacaoPedidoCancelamento::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Reopened on each show so that the list is read afresh; key 0 then selects the blank entry,
    // which forces a deliberate choice.
    Q_Motivo->Close();
    Q_Motivo->Open();
    cmbMotivo->SetKeyValue(0);
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(TObject *)
{
    const QVariant motivo = cmbMotivo->KeyValue();
    // Null and the blank entry's key 0 both count as no reason given. Abort leaves the handler
    // before Close, so the user can still choose one.
    if (VarIsNull(motivo) || motivo.toDouble() == 0) {
        MessageDlg(QStringLiteral("É Necessário Informar o Motivo de Cancelamento!"), mtWarning, mbOK);
        Abort();
    }
    // The payment is settled before the order is cancelled, so a gateway error stops the order
    // from being cancelled. In pedido::Numero the name before the colons is the namespace, while
    // the argument is the member of the same name.
    if (CancelaPagamentoCartao(pedido::Numero(pedido))) {
        pedido::ExecutaEComita(QStringLiteral("BEGIN\n"
                                              "  PERFORM mirvo_ven.pkg_pedido__cancelar(:sequencial_pedido, :data, "
                                              ":sequencial_motivo);\n"
                                              "END;"),
                               {{"sequencial_pedido", pedido},
                                {"data", DataHoraServidor()},
                                {"sequencial_motivo", motivo.toDouble()}});
    }
    // Also reached when the payment step returned false; the user has been told why by then.
    Close();
}

// Returns true when nothing stands in the way of cancelling the order, including when there is no
// card payment to undo. The order of the checks matters: the integration type is tested before the
// link, so a card order of another type is turned down even if it has no link.
bool TF_DigitacaoPedidoCancelamento::CancelaPagamentoCartao(const QString &sequencialPedido)
{
    Q_Pedido->Close();
    Q_Pedido->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(sequencialPedido);
    Q_Pedido->Open();
    // No row means the order has no payment kind; like any kind other than CT, it needs no gateway
    // call.
    if (Q_Pedido->IsEmpty() || Q_Pedido->FieldByName(QStringLiteral("TIPO"))->AsString() != QStringLiteral("CT"))
        return true;
    QString orderNumber = Q_Pedido->FieldByName(QStringLiteral("ORDER_NUMBER_LINK"))->AsString().trimmed();
    const QString idLink = Q_Pedido->FieldByName(QStringLiteral("ID_LINK"))->AsString().trimmed();
    if (Q_Pedido->FieldByName(QStringLiteral("TIPO_INTEGRACAO_API"))->AsFloat() != 1) {
        // Not silently: the user must know why the dialog closes with the order still open.
        MessageDlg(QStringLiteral("O pedido não foi cancelado: a espécie de cobrança não permite desfazer o "
                                  "pagamento do cartão."),
                   mtWarning, mbOK);
        return false;
    }
    if (idLink.isEmpty())
        return true;
    QString json;
    // The order number only decides whether a transaction has to be cancelled; the gateway calls
    // themselves receive the order key. If the query answers anything but OK, the number stays
    // empty and only the link is deleted.
    if (orderNumber.isEmpty()) {
        const QString status = chama(OperacoesCartao.ConsultarPagamentoIDLink, sequencialPedido, json,
                                     QStringLiteral("Erro cancelamento Cielo (ConsultarPagamentoIDLink) "));
        if (status == QStringLiteral("OK"))
            orderNumber = TCieloCheckout::getCamposJsonString(json, QStringLiteral("orderNumber")).trimmed();
    }
    if (!orderNumber.isEmpty()) {
        json.clear();
        const QString status = chama(OperacoesCartao.CancelarTransacao, sequencialPedido, json,
                                     QStringLiteral("Erro cancelamento Cielo (CancelarTransacao) "));
        if (status != QStringLiteral("OK"))
            ConfirmaApesarDaRecusa(status);
    }
    // The link is deleted whether or not a transaction was cancelled. A second refusal asks the
    // user again, independently of the first answer.
    json.clear();
    const QString status = chama(OperacoesCartao.ExcluirLinkPagamento, sequencialPedido, json,
                                 QStringLiteral("Erro cancelamento Cielo(ExcluirLinkPagamento) "));
    if (status != QStringLiteral("OK"))
        ConfirmaApesarDaRecusa(status);
    return true;
}
