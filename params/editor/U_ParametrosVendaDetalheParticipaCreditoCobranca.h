// "Participa Crédito e Cobrança": which head companies take part in credit and collection; each
// tick is written to the company at once.
#pragma once

#include <C_Single_FormXE.h>
#include <FireDAC.h>

#include <db/datasource.h>
#include <ui/dbgrids.h>

class TF_ParametrosVendaDetalheParticipaCreditoCobranca : public TCF_Single_FormXE {
public:
    explicit TF_ParametrosVendaDetalheParticipaCreditoCobranca(TComponent *AOwner);

    TFDQuery *Q_EmpresaFilial;
    TDataSource *dsEmpresaFilial;
    TDBGrid *gridEmpresaFilial;
    TColumn *columnIncluir;

    void FormShow(TObject *Sender) override;
    void B_SairClick(TObject *Sender) override;
    // The tick of a row changes: the company's flag is written (0 when it was not 0, else 1).
    virtual void columnIncluirPropertiesEditValueChanged(int linha);
};
