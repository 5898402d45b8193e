// "Detalhes Modalidade Frete": one freight modality (shared by all companies), edited through
// the record-editor operations on the editor's modality list.
#pragma once

#include <C_DetailGridXE.h>

#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TF_ParametrosVendaDetalheModalidadeFrete : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheModalidadeFrete(TComponent *AOwner, TDataSource *fonte);

    TDBEdit *edCodigo;
    TDBEdit *edDescricao;
    TDBRadioGroup *rgTipoTransporte;
};
