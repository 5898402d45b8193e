// "Redes Lojas": the stores of the order customer's chain, ticked when they hold a slot of the
// order's distribution; confirming gives the newly ticked stores a slot and frees the slots of
// the unticked ones, all in one transaction.
#pragma once

#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

class TF_DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoDetalhesRedeLojas(TComponent *AOwner);
    ~TF_DigitacaoPedidoDetalhesRedeLojas() override;

    TSpeedButton *B_Adicionar;
    TQuery *Q_RedesLojas;
    TDataSource *DS_RedesLojas;
    TcxGrid *cxGridRedesLojas;
    TcxGridDBTableView *cxGridRedesLojasDBTV;

    void FormShow(TObject *Sender) override;
    virtual void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject *Sender);
    virtual void B_AdicionarClick(TObject *Sender);
    virtual void cxGridRedesLojasDBTVCustomDrawCell(int Row, TColumn *Column, TCellStyle &Style);

    // The stores ticked at the moment.
    int qtdeAdicionada = 0;

    static const QString SqlRedesLojas;
    static const QString SqlGravaLojasRede;

private:
    void GravaLojasRede();
};

extern TF_DigitacaoPedidoDetalhesRedeLojas *F_DigitacaoPedidoDetalhesRedeLojas;
