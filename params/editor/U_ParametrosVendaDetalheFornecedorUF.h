// "Fornecedores por UF": which supplier serves each state for the company (at most one per
// state), written at once.
#pragma once

#include "C_CamposParametro.h"

#include <C_Print_FormXE.h>
#include <FireDAC.h>

#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <functional>

class TF_ParametrosVendaDetalheFornecedorUF : public TF_Print_FormXE {
public:
    // empresa: the record's company at the moment the dialog is shown.
    TF_ParametrosVendaDetalheFornecedorUF(TComponent *AOwner, TServicosEditor servicos, std::function<QVariant()> empresa);

    TFDQuery *Q_parametros_uf;
    TDataSource *dsParametrosUf;
    TDBGrid *grdFornecedorUf;
    TSpeedButton *btnAdiciona;
    TSpeedButton *btnExcluir;

    void FormShow(TObject *Sender) override;
    virtual void btnAdicionaClick(TObject *Sender);
    virtual void btnExcluirClick(TObject *Sender);

private:
    void retornaUF(const QVariant &fornecedor);
    QString EmpresaSql() const;
    TServicosEditor servicos_;
    std::function<QVariant()> empresa_;
};
