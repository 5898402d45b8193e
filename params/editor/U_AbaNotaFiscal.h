// "Faturamento|Nota Fiscal Eletrônica" (the electronic-invoice settings, the contingency
// authorisations and the parties allowed to download the invoice XML) and "Faturamento|
// Fundeinfra " (the payable title of the Fundeinfra contribution).
#pragma once

#include "C_CamposParametro.h"

#include <FireDAC.h>

#include <db/datasource.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <functional>
#include <vector>

// What the ledger-account checks of the Fundeinfra and Multi CTe cost objects need of the editor.
struct TContextoFundeinfra {
    std::function<int()> PlanoContasUnificado;
    std::function<bool()> ValidaObjetoCusto;   // vValidaObjetoCustoDaContaContabil
    std::function<void(bool)> DefineValidaObjetoCusto;
};

namespace abas {
std::vector<TDefinicaoControle> ControlesNotaFiscal();
std::vector<TDefinicaoRegra> RegrasNotaFiscal();
std::vector<TDefinicaoPesquisa> PesquisasFundeinfra(TContextoFundeinfra contexto);
// Names of the six Fundeinfra lookups, in the order their checks run when the page shows.
QStringList PesquisasFundeinfraNaOrdem();
}  // namespace abas

class TAbaNotaFiscal {
public:
    TAbaNotaFiscal(TForm *editor, TConstrutorAbas &abas, std::function<bool()> podeAlterar, TContextoFundeinfra contexto);

    TFDQuery *Q_NFE_Contingencia;
    TDataSource *dsNFE_Contingencia;
    TDBGrid *grdContingencia;
    TSpeedButton *SpeedButton41;   // "Ad&iciona"
    TSpeedButton *SpeedButton39;   // "Excl&ui"
    TFDQuery *Q_Autorizacao_Download_XML;
    TDataSource *dsAutorizacao_Download_XML;
    TDBGrid *grdAutorizacaoDownloadXML;
    TSpeedButton *btnAdicionaAutorizacaoDownloadXML;
    TSpeedButton *btnExcluiAutorizacaoDownloadXML;

    // On show: the lists of the company, the locks of environment and issuer, the rules.
    void Mostra();
    void PaginaAlterada(TTabSheet *pagina);
    // Posts a contingency row still being added (the editor's save).
    void PostaPendentes();

    void DBCheckBox47Click();
    void VerificaTipoNF();
    void cxDBRadioGroup4Click();
    void PastaDestinoClick();
    void SpeedButton41Click();
    void SpeedButton39Click();
    void btnAdicionaAutorizacaoDownloadXMLClick();
    void btnExcluiAutorizacaoDownloadXMLClick();
    void cbkGerarFundeinfraClick();
    void HabilitaFundeinfra(bool status, TColor cor, bool limpa);
    void tbsFundeinfraShow();
    TLabel *DescricaoFundeinfra(const QString &pesquisa) const;

private:
    TDataSet *Registro() const { return abas_.Registro(); }
    QVariant Empresa() const;
    void AbreContingencia();
    void AbreAutorizacoes();
    TForm *editor_;
    TConstrutorAbas &abas_;
    std::function<bool()> podeAlterar_;
    TContextoFundeinfra contexto_;
    bool ambienteTravado_ = false;
    bool emissorTravado_ = false;
};
