// "Motivo Cancelamento Pedido": asks the reason of a cancellation, undoes the card payment of an
// order paid through a card-payment link, and cancels the order in the order package.
#pragma once

#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

#include <functional>

// The card gateway operations the cancellation calls (order key as text in; status text out,
// the answer's JSON in the second argument). Unset members go to the card-payment-link client.
struct TOperacoesCartao {
    std::function<QString(const QString &pedido, QString &json)> ConsultarPagamentoIDLink;
    std::function<QString(const QString &pedido, QString &json)> CancelarTransacao;
    std::function<QString(const QString &pedido, QString &json)> ExcluirLinkPagamento;
};

class TF_DigitacaoPedidoCancelamento : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoCancelamento(TComponent *AOwner);
    ~TF_DigitacaoPedidoCancelamento() override;

    // The SEQUENCIAL_PEDIDO of the order to cancel, set before the dialog shows.
    double pedido = 0;

    TLabel *Label1;   // "Motivo"
    TQuery *Q_Motivo;
    TDataSource *DS_Motivo;
    TDBLookupComboBox *cmbMotivo;
    TQuery *Q_Pedido;
    TSpeedButton *btnConfirmar;

    // Replaceable gateway calls (tests put a failing call here).
    TOperacoesCartao OperacoesCartao;

    void FormShow(TObject *Sender) override;
    virtual void btnConfirmarClick(TObject *Sender);

    static const QString SqlMotivos;
    static const QString SqlPedido;

private:
    // False when the order must not be cancelled.
    bool CancelaPagamentoCartao(const QString &sequencialPedido);
};

extern TF_DigitacaoPedidoCancelamento *F_DigitacaoPedidoCancelamento;
