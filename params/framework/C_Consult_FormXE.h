// The consultation base of the parameters module: the dialog base plus an "&Imprime" button.
#pragma once

#include "C_Single_FormXE.h"

class TCF_Consult_FormXE : public TCF_Single_FormXE {
public:
    explicit TCF_Consult_FormXE(TComponent *AOwner);

    TSpeedButton *b_imprime;
};
