// The bottom pages of "Faturamento" beside the grid: "Cancelamento Nota" (settlement type,
// instruction, reversal movement, reception on cancellation and its destination), "Arquivo
// Expedição" (the e-mail auto text), "Importação Nota Saída (Genérica)" (stock output with the
// product groups that take it) and "Volume por Produto" (products that take the invoice's volume).
#pragma once

#include "C_CamposParametro.h"

#include <FireDAC.h>

#include <db/datasource.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <functional>
#include <vector>

namespace abas {
std::vector<TDefinicaoControle> ControlesFaturamentoPaginas();
// permiteCamara: whether the work station may address chambers (the destinations offered).
std::vector<TDefinicaoPesquisa> PesquisasFaturamentoPaginas(std::function<int()> permiteCamara);
}  // namespace abas

class TAbaFaturamentoPaginas {
public:
    TAbaFaturamentoPaginas(TForm *editor, TConstrutorAbas &abas, std::function<int()> permiteCamara,
                           std::function<bool()> podeAlterar);

    // "Importação Nota Saída (Genérica)"
    TFDQuery *Q_GeraSaidaEstoque;
    TDataSource *dsGeraSaidaEstoque;
    TDBGrid *cxGrid1;
    TPanel *pnlMarcacao;
    TSpeedButton *b_SelecionarTodosEtqOV;
    TSpeedButton *b_DesmarcarTodosEtqOv;
    TSpeedButton *b_InverterSelecaoEtqOV;
    // "Volume por Produto"
    TFDQuery *Q_VolumeProduto;
    TDataSource *dsVolumeProduto;
    TDBGrid *grdVolumeProduto;
    TSpeedButton *btnAdicionaVolume;
    TSpeedButton *btnExcluirVolume;

    // On show: the import page's rule and the reception boxes follow the record.
    void Mostra();
    // A bottom page of "Faturamento" became active.
    void PaginaAlterada(TTabSheet *pagina);

    void chkExigeRecpFisRetEstCancelamentoClick();
    void cxRetornoAutomaticoClick();
    void btnDestinoClick();
    void DBCheckBox63Click();
    void AbreGeraSaidaEstoque();
    void AbreVolumeProduto();
    // 1 marks, 0 unmarks, -1 inverts every group shown.
    void Marca(int como);
    void btnAdicionaVolumeClick();
    void btnExcluirVolumeClick();

private:
    TDataSet *Registro() const { return abas_.Registro(); }
    bool Editando() const;
    TForm *editor_;
    TConstrutorAbas &abas_;
    std::function<int()> permiteCamara_;
    std::function<bool()> podeAlterar_;
};
