// The consultation base: a maximisable dialog with Localizar, Detalhes, Imprime and a hidden
// Gráfico button; only Localizar has a base step (it takes the focus off the active control so
// that its pending input is accepted).
#pragma once

#include "C_PrintDialog.h"
#include "C_Single_Form5.h"

class TColumn;

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(TComponent *AOwner);

    TSpeedButton *B_Localiza;
    TSpeedButton *b_detalhe;
    TSpeedButton *b_imprime;
    TSpeedButton *b_grafico;
    TPrintDialog *PrintDialog1;

    virtual void B_LocalizaClick(TObject *Sender);
    // Sorts the query behind the column's grid by the column's field.
    void CliqueTitulo(TColumn *Column);
};
