// "Cortar Produto do Pedido": lowers the current line of the header editor's items by the
// quantity that will not be served, and records how much was cut, by whom, when and why.
#pragma once

#include <C_NumEdit.h>
#include <C_Single_Form5.h>
#include <ui/dbctrls.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

class TF_DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoCorteProduto : public TF_Single_Form5 {
public:
    // The header editor owns the dialog; its current item line is the line to cut.
    TF_DigitacaoPedidoCorteProduto(TComponent *AOwner, TF_DigitacaoPedidoDetalhe &editor);
    ~TF_DigitacaoPedidoCorteProduto() override;

    TSpeedButton *btnCortarProduto;
    TMenuItem *CortarProduto1;
    TDBText *txtCodigoProduto, *txtNomeProduto, *txtQuantidade, *txtValorUnitario, *txtQuantidadeOriginal,
        *txtQuantidadeCorte;
    TNumEdit *nedtQtdeCortar;
    TMemo *mmJustificativa;

    void FormShow(TObject *Sender) override;
    virtual void btnCortarProdutoClick(TObject *Sender);
    virtual void FormKeyUp(TObject *Sender, int &Key, TShiftState Shift);

    // The line as stored, locked for the cut (:SEQUENCIAL_ITEM_PEDIDO).
    static const QString SqlLeItemCorte;
    // The cut's block: the new quantity, then the cut columns in replication mode.
    static const QString SqlCortaItem;

private:
    TF_DigitacaoPedidoDetalhe &E;
};

extern TF_DigitacaoPedidoCorteProduto *F_DigitacaoPedidoCorteProduto;
