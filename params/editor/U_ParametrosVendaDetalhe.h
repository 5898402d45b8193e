// The record editor of one company's commercial parameters (one row of MIRVO_VEN.PARAMETROS):
// the company choice above twelve top tabs. It edits the list screen's current row in place
// (the list owns the query and runs the row's save checks in its before-post); this screen
// prepares itself for the row on show, runs its own checks and detail posts before the base's
// save, guards closing, and hosts the tabs built from their tables (U_AbasParametros).
#pragma once

#include "C_CamposParametro.h"
#include "U_AbaDanfe.h"
#include "U_AbaDataEntrega.h"
#include "U_AbaFaturamento.h"
#include "U_AbaFaturamentoPaginas.h"
#include "U_AbaNotaFiscal.h"
#include "U_AbaExpedicao.h"
#include "U_ExcecoesHorario.h"
#include "U_ParametrosVendaDetalheCertificadoInspecao.h"
#include "U_ParametrosVendaDetalheFornecedorUF.h"
#include "U_ParametrosVendaDetalheModalidadeFrete.h"
#include "U_AlcadasCredito.h"

#include <C_DetailGridXE.h>
#include <FireDAC.h>
#include <U_ParametrosVenda.h>

#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <memory>

class TF_ParametrosVendaDetalhe : public TCF_DetailGridXE, public IParametrosVendaDetalhe {
public:
    explicit TF_ParametrosVendaDetalhe(TComponent *AOwner);
    ~TF_ParametrosVendaDetalhe() override;

    // Public state read by the list's save rules.
    int plano_contas_unificado() const override { return planoContasUnificado_; }
    int permite_enderecar_camara = 0;
    QString nomeTerminal;

    // The record's data source (every bound control uses it); its dataset is MainTable.
    TDataSource *dsMainTable;

    TPanel *pnEmpresa;
    TLabel *lbEmpresa;
    TDBLookupComboBox *DBLookupComboBox1;
    TPageControl *PageControl1;

    TFDQuery *Q_Empresa;
    TDataSource *dsEmpresa;
    TFDQuery *Q_PermiteCamara;
    // The ledger account of a commitment (guide of the ICMS tab).
    TFDQuery *Q_ContaContabil;
    TFDQuery *Q_ContaContabilAnt;
    // Certificate observations of the company (group "Observações").
    TFDQuery *Q_Certificado_Inspecao;
    TDataSource *dsCertificado_Inspecao;
    TGroupBox *gbObservacoes;
    TDBGrid *grdCertificadoInspecao;
    TSpeedButton *btAdicionaObservacao;
    TSpeedButton *btModificaObservacao;
    TSpeedButton *btExcluiObservacao;
    TPopupMenu *pmCertificado;
    // Freight modalities (billing page "Frete", inner page "Modalidade"): shared by all
    // companies and written at once.
    TFDQuery *Q_ModalidadeFrete;
    TDataSource *dsModalidadeFrete;
    TDBGrid *grdModalidadeFrete;
    TSpeedButton *btnNovaModalidadeFrete;
    TSpeedButton *btnExcluirModalidadeFrete;
    // The satellite dialogs kept for the editor's life (made in FormCreate).
    TF_ParametrosVendaDetalheCertificadoInspecao *F_ParametrosVendaDetalheCertificadoInspecao = nullptr;
    TF_ParametrosVendaDetalheFornecedorUF *F_ParametrosVendaDetalheFornecedorUF = nullptr;
    TSpeedButton *btnConfigurarUF;
    // Agents with their own cancellation days ("Cancelamento Pedido").
    TFDQuery *Q_ExcecaoPorAgenteVendas;
    TUpdateSQL *upExcecaoPorAgenteVendas;
    TDataSource *dsExcecaoPorAgenteVendas;
    TGroupBox *gbExcecaoAgente;
    TDBGrid *grdExcecaoAgente;
    TSpeedButton *btAddExcecaoAgente;
    TSpeedButton *btDelExcecaoAgente;
    // Users who may request or approve credit limits ("Análise Crédito").
    TFDQuery *Q_AnaliseCredito;
    TUpdateSQL *upAnaliseCredito;
    TDataSource *dsAnaliseCredito;
    TDBGrid *grdAnaliseCredito;
    TSpeedButton *btAdicionaAnaliseCredito;
    TSpeedButton *btExcluiAnaliseCredito;
    TSpeedButton *btCopiarRegras;
    // Approval levels and their users (panel "Alçadas Para Aprovação").
    TAlcadasCredito &Alcadas() { return *alcadas_; }
    // "Expedição": its property rows.
    TAbaExpedicao &Expedicao() { return *expedicao_; }
    // "Dados Adicionais Danfe": the memo, its markers and its history.
    TAbaDanfe &Danfe() { return *danfe_; }
    TAbaDataEntrega &DataEntrega() { return *dataEntrega_; }
    TAbaFaturamento &Faturamento() { return *faturamento_; }
    TAbaFaturamentoPaginas &FaturamentoPaginas() { return *faturamentoPaginas_; }
    TAbaNotaFiscal &NotaFiscal() { return *notaFiscal_; }
    // "Horário Digitação": the users' time exceptions.
    TExcecoesHorario &ExcecoesHorario() { return *excecoesHorario_; }
    // Certificate observations: add (the record saved first when new), change, delete.
    void AdicionaObservacaoCertificado();
    void ModificaObservacaoCertificado();
    void ExcluiObservacaoCertificado();
    void btnNovaModalidadeFreteClick();
    void btnExcluirModalidadeFreteClick();
    // The row rules of "Expedição" from the record (show and save-and-new).
    void HabilitaDesabilitaSubNiveisExpedicao();
    // Without the update right: every editing control and every action that writes at once off.
    void BloqueiaEdicao();
    // The exempt-products and the stations dialogs of "Expedição".
    void IncluiExcecoesExpedicao();
    void IncluiEstacoesExpedicao(bool caixaria);
    // "Empresas" of the largest accumulation and exposure: the participating companies.
    void EmpresasCreditoCobranca();
    // Safe Trace: the clients switched on (all companies) and their two buttons.
    TFDQuery *Q_ClientesSafeTrace;
    TDataSource *dsClientesSafeTrace;
    TDBGrid *grdClientesSafeTrace;
    TSpeedButton *btIncluiClienteSafeTrace;
    TSpeedButton *btExcluiClienteSafeTrace;
    // The block-on-return observation (the list's observation dataset).
    TDBMemo *Memo_ObservacaoBloqueioEtiquetas;

    // The tabs: controls by name, lookup fields, rules and user grids.
    TConstrutorAbas &Abas() { return *abas_; }
    TTabSheet *Aba(const QString &caminho) { return abas_->Pagina(caminho); }
    template <class T>
    T *Controle(const QString &nome) const
    {
        return abas_->Controle<T>(nome);
    }

    // Handlers.
    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    void FormClose(TObject *Sender, TCloseAction &Action) override;
    virtual void FormCloseQuery(TObject *Sender, bool &CanClose);
    void B_GravaClick(TObject *Sender) override;
    // The save of the save button: the editor's checks and detail posts, the base's save, then
    // the block observation; false when a check refused (its message shown).
    bool GravaComVerificacoes();
    void GravaAoFechar() override;
    void B_NovoClick(TObject *Sender) override;
    virtual void PageControl1Change(TObject *Sender);
    virtual void DBLookupComboBox1CloseUp(TObject *Sender);

    // Tab rules the show and the list's save rules reach.
    void HabilitaHorarioDigitacao();
    void HabilitaFechamentoPedido();
    void HabilitaFormaExpedicao();
    // ICMS-ST receivable: the separate title follows "Incluir Valor ICMS Antecipado".
    void IncluiIcmsAntecipadoClick();
    // An empty "Rotina" gets the standard blocking routine.
    void PreencheRotina();
    void AdicionaAnaliseCredito();
    void ExcluiAnaliseCredito();
    void CopiaRegrasAnaliseCredito();
    void HabilitaAnaliseCredito(bool ligado);
    // The level panel is not part of this editor: with levels in use the "Aprovar" column goes.
    void ExibeAlcadasAprovacao(int valor);
    void AdicionaExcecaoAgente();
    void ExcluiExcecaoAgente();
    // Integration rules.
    void HabilitaSafeTrace(bool ligado);
    void HabilitaMultiCTe(bool ligado);
    void IncluiClienteSafeTrace();
    void ExcluiClienteSafeTrace();
    // Switches a client's Safe Trace flag at once (committed on its own).
    void AtivaClienteSafeTrace(int valor, const QVariant &cliente);
    // Reception: the automatic block switches the sector, reason and observation.
    void HabilitaBloqueioEtiquetas(bool ligado);
    // The three cancellation fields of the returns tab: one holding a value is locked.
    void HabilitaCamposCancelamento();
    // Duplicate price-table numbers (of the company when filtered, of all companies when not):
    // nothing when there are none or the record is not being edited; otherwise the warning and
    // a silent abort.
    void ExisteInconsistenciaNumeroTabela(bool descentralizada, double empresa) override;
    // The commitment's ledger account decides the guide's cost object (unified chart).
    void verifica_conta_contabil(const QVariant &empenho) override;
    // The anticipated-ST account of a number: its id into CONTA_CONTABIL_ICMSST_ANT and the ST
    // cost object fixed, free or cleared as the account asks.
    void verifica_conta_contabil_st_antecipado(const QVariant &conta);
    void AplicaObjetoCustoDaConta(TQuery *conta, const char *campoObjeto, const char *campoDescricao,
                                  const char *nomeEdit, const char *nomeBotao);
    // Routing and monitoring: folder pickers of the path edits, and the fields and pages each
    // route-planner and monitoring layout uses.
    void LigaIntegracaoRoteirizacao();
    void ArranjaIntegracao();
    // Packs the shown rows of the routing page so hidden fields leave no gaps.
    void EmpilhaRoteirizacao();

    // The "Forma Expedição" add: its own transaction around the add and the reopen.
    void AdicionaUsuarioFormaExpedicao();

private:
    // The routing page's controls with the height each was built at.
    std::vector<std::pair<TControl *, int>> linhasRoteirizacao_;
    bool Editando() const;
    int ValorInteiro(const QString &coluna) const;
    // POSSUI_CENTRO_CUSTO of the ledger account of a number (null when none matches).
    QVariant ContaPossuiCentroCusto(const QVariant &conta);
    // Shows the check's warning and, when the control can, focuses it.
    void Falha(const QString &mensagem, const QString &colunaFoco = QString());
    void ShowPrimeiraPagina(const QString &caminho);

    bool vValidaObjetoCustoDaContaContabil = false;
    int planoContasUnificado_ = 0;
    std::unique_ptr<TConstrutorAbas> abas_;
    std::unique_ptr<TAlcadasCredito> alcadas_;
    std::unique_ptr<TAbaExpedicao> expedicao_;
    std::unique_ptr<TAbaDanfe> danfe_;
    std::unique_ptr<TAbaDataEntrega> dataEntrega_;
    std::unique_ptr<TAbaFaturamento> faturamento_;
    std::unique_ptr<TAbaFaturamentoPaginas> faturamentoPaginas_;
    std::unique_ptr<TAbaNotaFiscal> notaFiscal_;
    std::unique_ptr<TExcecoesHorario> excecoesHorario_;
};

// Makes the module's list create this editor for its operations (the module calls it at start).
void RegistraEditorParametros();
