// "Reprocessar Maior Acúmulo": recomputes the largest accumulated debt of one customer (or of
// all) over a closed period.
#pragma once

#include "C_ReprocessaCliente.h"

class TF_ParametrosVendaDetalheReprocessarMaiorAcumulo : public TCF_ReprocessaCliente {
public:
    TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(TComponent *AOwner, TServicosEditor servicos);

    TDateEdit *edtDataInicial;
    TDateEdit *edtDataFinal;

    void FormShow(TObject *Sender) override;
    void B_OKClick(TObject *Sender) override;
};
