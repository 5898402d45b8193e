// The card transaction history of one order, oldest first: every row the payment-link client
// wrote for the order, with the operation and status spelled out and the acquirer's reason.
// Read-only. Call SetSequencialPedido before showing it.
#pragma once

#include <C_Single_Form5.h>

#include <ui/dbgrids.h>

class TQuery;
class TDataSource;

class TF_HistoricoTransacaoPagamento : public TF_Single_Form5 {
public:
    explicit TF_HistoricoTransacaoPagamento(TComponent *AOwner);
    ~TF_HistoricoTransacaoPagamento() override;

    void SetSequencialPedido(double ASequencialPedido);

    TQuery *Q_HistoricoTransacaoPagamento;
    TDataSource *DS_HistoricoTransacaoPagamento;
    TcxGrid *cxGridTransacao;
    TcxGridDBTableView *cxGridTransacaoDBTV;
    TcxGridDBColumn *cxGridTransacaoDBTVOPERACAO;
    TcxGridDBColumn *cxGridTransacaoDBTVDATA;
    TcxGridDBColumn *cxGridTransacaoDBTVDATA_EVENTO;
    TcxGridDBColumn *cxGridTransacaoDBTVVIGENCIA_AUTORIZACAO;
    TcxGridDBColumn *cxGridTransacaoDBTVVALOR;
    TcxGridDBColumn *cxGridTransacaoDBTVSTATUS;
    TcxGridDBColumn *cxGridTransacaoDBTVMOTIVO;

    void FormShow(TObject *Sender) override;
    virtual void Q_HistoricoTransacaoPagamentoAfterOpen(TDataSet *DataSet);

private:
    // Spreads the columns over the grid's width in proportion to their design widths, none
    // narrower than its title or its texts; the reason column takes what is left.
    void AjustaLarguraColunas();

    double VSequencialPedido = 0;
};

extern TF_HistoricoTransacaoPagamento *F_HistoricoTransacaoPagamento;
