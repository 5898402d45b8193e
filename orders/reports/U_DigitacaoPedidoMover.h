// "Mover Pedido": moves the order of the list's current row to another company of the group;
// the order package cancels it in its own company and creates it in the chosen one.
#pragma once

#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TF_DigitacaoPedido;

class TF_DigitacaoPedidoMover : public TF_Single_Form5 {
public:
    // The list whose current row is the order to move (the dialog's owner).
    TF_DigitacaoPedidoMover(TComponent *AOwner, TF_DigitacaoPedido *lista);
    ~TF_DigitacaoPedidoMover() override;

    TGroupBox *GroupBox1;   // "Pedido Origem"
    TLabel *txtEmpresa, *txtPedido, *txtAgente, *txtCliente, *txtCategoria, *txtTotalPedido;
    TLabel *Label7;         // "Empresa Destino"
    TQuery *Q_Empresa;
    TDataSource *DS_Empresa;
    TDBLookupComboBox *ComboEmpresa;
    TSpeedButton *B_Confirmar;

    void FormShow(TObject *Sender) override;
    virtual void B_ConfirmarClick(TObject *Sender);

    static const QString SqlEmpresas;

private:
    void ExibeDadosPedidoMover();
    TF_DigitacaoPedido *lista_;
};

extern TF_DigitacaoPedidoMover *F_DigitacaoPedidoMover;
