// The work stations allowed to ship boxed products ("Caixaria") or bone-in meat ("Carne com
// Osso"), one list per kind; a station allowed for both has a row per kind. Written at once.
#pragma once

#include "C_CamposParametro.h"

#include <C_DetailGridXE.h>
#include <FireDAC.h>

#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

class TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(TComponent *AOwner, TServicosEditor servicos, int empresa);

    // 1: the boxed-products list; any other value: the bone-in-meat list.
    int v_caixaria = 1;

    TFDQuery *Q_ParametrosEstacao;
    TDataSource *dsParametrosEstacao;
    TDBGrid *grdEstacoes;
    TSpeedButton *btnAdicionarProduto;
    TSpeedButton *btnExcluirProduto;

    void FormShow(TObject *Sender) override;
    virtual void btnAdicionarProdutoClick(TObject *Sender);
    virtual void btnExcluirProdutoClick(TObject *Sender);

private:
    void Reabre();
    TServicosEditor servicos_;
    int empresa_;
};
