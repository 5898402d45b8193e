// The card-payment-link client: creates a payment link for an order, reads the link's payments,
// voids the card transaction and deletes the link, through the REST integration connector, and
// records each outcome on the order (MIRVO_VEN.PEDIDO) and in its card transaction history
// (MIRVO_VEN.HISTORICO_TRANSACAO_CARTAO). Each operation uses a connector of its own, so its
// reads and writes commit apart from the host's session.
//
// Every operation returns "OK" or the text of the failure and never throws. AJsonRetorno holds
// the service's answer once a call was made; otherwise it keeps what the caller passed.
#pragma once

#include <QString>

#include <memory>

class TQuery;
class TTervalioCheckoutConn;

class TCieloCheckout {
public:
    TCieloCheckout();
    ~TCieloCheckout();
    TCieloCheckout(const TCieloCheckout &) = delete;
    TCieloCheckout &operator=(const TCieloCheckout &) = delete;

    QString CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno);
    QString CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno);
    QString ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);

    // Text of the first member named `value` (ASCII case ignored) met in a depth-first walk of
    // the JSON text; "" when none or when the text is not JSON.
    static QString getCamposJsonString(const QString &json, const QString &value);
    // Status code of a payment status word (1..8; 0 for any other word).
    static int RetornaCodigoStatus(const QString &AStatus);

private:
    enum class Operacao { Criar, Consultar, Cancelar, Excluir };
    QString Executa(Operacao AOperacao, const QString &AIdPedido, QString &AJsonRetorno);
    void AtualizaPercPreAutorizacao(double ASequencialPedido);
    void ValidaTokenIntegracao(const QString &AIdAPI, const QString &AChave);
    bool RetornaVigenciaAutorizacao(double ASequencialPedido);
    void GravaLinkPagamento(const QString &AOperacao, double ASequencialPedido,
                            const QString &AJsonRetorno);
    void ProcessaRetornoPagamentoLink(double ASequencialPedido, const QString &AJsonRetorno);
    void ProcessaRetornoTransacao(double ASequencialPedido, const QString &AJsonRetorno);

    std::unique_ptr<TTervalioCheckoutConn> conn_;   // the running operation's connector
    std::unique_ptr<TQuery> TPedido_;
};
