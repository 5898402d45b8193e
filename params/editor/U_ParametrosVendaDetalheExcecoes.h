// "Confirmação de Peso na Expedição de Tendal - Exceções": the products of a company exempt from
// the weight confirmation, written at once (no question on removing).
#pragma once

#include "C_CamposParametro.h"

#include <C_DetailGridXE.h>
#include <FireDAC.h>

#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

class TF_ParametrosVendaDetalheExcecoes : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheExcecoes(TComponent *AOwner, TServicosEditor servicos);

    TFDQuery *Q_ParametrosProdutoExpedicao;
    TDataSource *dsParametrosProdutoExpedicao;
    TDBGrid *grdProdutos;
    TSpeedButton *btnAdicionarProduto;
    TSpeedButton *btnExcluirProduto;

    // Opens the list of the company.
    void AbreProdutos(int empresa);
    virtual void btnAdicionarProdutoClick(TObject *Sender);
    virtual void btnExcluirProdutoClick(TObject *Sender);

private:
    TServicosEditor servicos_;
    int empresa_ = 0;
};
