// "Detalhe Itens Exportação": the record editor of one export reference of an order line (the
// R.E. number, the inbound invoice and the quantity of its material this line exports), over
// the item editor's export dataset.
#pragma once

#include <C_DetailGrid5.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TExportacaoItem;

class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5 {
public:
    TF_DigitacaoPedidoDetalheProdutoExportacao(TComponent *AOwner, TExportacaoItem &exportacao);

    TExportacaoItem &Exportacao;
    TDBEdit *DBEditRE, *DBEditnota, *DBEditqtd;
    TSpeedButton *btnNE;
    TDBText *txtNotaEntrada, *txtSerie, *txtDataEntrada, *txtFornecedor;

    // The inbound invoices of the line's material with a balance left and not yet on this line.
    void btnNEClick();
    // Fills the invoice's number, series, date and supplier; refuses an invoice without an item
    // of an export nature.
    void DBEditnotaExit();
};

extern TF_DigitacaoPedidoDetalheProdutoExportacao *F_DigitacaoPedidoDetalheProdutoExportacao;
