// "Detalhes Critério Expedição": the record editor of one shipping criterion of an order line,
// over the item editor's criterion dataset. Dates for a production or validity criterion, a lot
// number otherwise, and the quantity the criterion covers.
#pragma once

#include <C_DetailGrid5.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TCriteriosExpedicao;

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public TF_DetailGrid5 {
public:
    TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(TComponent *AOwner, TCriteriosExpedicao &criterios);
    ~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() override;

    TCriteriosExpedicao &Criterios;
    TPanel *pnlData, *pnlNumeroLote;
    TDBDateEdit *AdrockDBDateTimeEdit1, *AdrockDBDateTimeEdit2;
    TDBEdit *DBEdit1;   // lot number
    TDBEdit *DBEdit4;   // quantity

    void FormShow(TObject *Sender) override;
    void B_GravaClick(TObject *Sender) override;
};

extern TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
