// "Reprocessar Maior Exposição Cliente": recomputes the largest exposure of one customer (or of
// all) at a base date.
#pragma once

#include "C_ReprocessaCliente.h"

class TF_ParametrosVendaDetalheReprocessarMaiorExposicao : public TCF_ReprocessaCliente {
public:
    TF_ParametrosVendaDetalheReprocessarMaiorExposicao(TComponent *AOwner, TServicosEditor servicos);

    TDateEdit *edtDataBase;

    void FormShow(TObject *Sender) override;
    void B_OKClick(TObject *Sender) override;
};
