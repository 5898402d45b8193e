// The parameter list of the parameters module: one row of MIRVO_VEN.PARAMETROS per company the
// user may see, with the readable codes and descriptions of the rows its columns refer to, the
// hour texts and the run dates of its database jobs. It owns the edited dataset MainTable: the
// record editor binds to dsMainTable, and posting the record, whoever starts it, runs here:
// insert defaults (after insert), the ordered save rules with the job scheduling (before post)
// and the after-save steps (after post).
//
// The record editor is another unit: the module gives this screen its constructor
// (CriaParametrosVendaDetalhe) and the editor offers the save rules its controls by name and the
// few checks of its own through IParametrosVendaDetalhe.
#pragma once

#include <C_DetailGridXE.h>
#include <C_EntryGridXE.h>
#include <C_RegrasGravacao.h>

#include <ui/dbgrids.h>

#include <functional>

// What the save rules ask of the open record editor beyond its controls, which they find by
// name (mmDados, DBEdittipocadastro, edtRotinaInadimplencia, edtEmitente, the queries
// Q_Empresa, Q_ContaContabil, Q_ContaContabilAnt, Q_ClientesSafeTrace ...).
class IParametrosVendaDetalhe {
public:
    virtual ~IParametrosVendaDetalhe() = default;
    // MIRVO.CONFIG_MIRVO's plano_contas_unificado as read when the editor was shown (1: in use).
    virtual int plano_contas_unificado() const = 0;
    // Reopens Q_ContaContabil for the commitment and may fill OBJETO_CUSTO_ICMS.
    virtual void verifica_conta_contabil(const QVariant &empenho) = 0;
    // The duplicate price-table number check; shows its own message and aborts (EAbort).
    virtual void ExisteInconsistenciaNumeroTabela(bool descentralizada, double empresa) = 0;
};

class TF_ParametrosVenda : public TCF_EntryGridXE {
public:
    explicit TF_ParametrosVenda(TComponent *AOwner);
    ~TF_ParametrosVenda() override;

    TDBGrid *DBGrid1;

    // OBSERVACAO of the current row's company (the editor's memo, the save rules read it).
    TFDQuery *Q_ObservacaoBloqueioDevolucao;
    TDataSource *DS_ObservacaoBloqueioDevolucao;

    // Job scheduling: the other companies with a job kind's switch on, and the propagation of
    // a kind's hour (and job number) to them.
    TFDQuery *Q_ValidaJob;
    TFDQuery *Q_AtualizaParametrosNotificacao;
    TFDQuery *Q_AtualizaParametrosCancelamento;
    TFDQuery *Q_AtualizaParametroPontualidade;
    TFDQuery *Q_AtualizaParametroInatividade;
    TFDQuery *Q_AtualizaParametroInadimplencia;
    TFDQuery *Q_AtualizaParametroMaiorAcumulo;

    virtual void FormShow(TObject *Sender);
    virtual void btnLocalizaClick(TObject *Sender);
    virtual void btnNovoClick(TObject *Sender);
    virtual void btnAlteraClick(TObject *Sender);
    virtual void btnExcluiClick(TObject *Sender);
    virtual void DBGrid1DblClick(TObject *Sender);
    virtual void MainTableAfterInsert(TDataSet *DataSet);
    virtual void MainTableBeforePost(TDataSet *DataSet);
    void MainTableAfterPost(TDataSet *DataSet) override;
    void MainTableAfterOpen(TDataSet *DataSet) override;
    virtual void Q_ObservacaoBloqueioDevolucaoBeforeOpen(TDataSet *DataSet);

    // True when MIRVO.CONFIG_MIRVO has a row whose calculo_faturamento is 'METODO_M'.
    bool Fn_CalculoFaturamentoMetodoM();

    // The display-only columns of MainTable (never written).
    static const QStringList &CamposSomenteLeitura();

    // The row's save checks, in order (MainTableBeforePost runs them).
    TListaRegras RegrasGravacao();

private:
    // The save rules that (re)schedule the database jobs the row switches on: the notification
    // jobs (due-title reminder, automatic order cancelling) and the customer-credit jobs
    // (punctuality, inactivity, default, largest accumulation, largest exposure).
    TListaRegras RegrasJobsNotificacao();
    TListaRegras RegrasJobsCredito();
    void AgendaJobMaiorExposicao();
    bool ValidaTrechoConsumidorFinal();
    class RegrasDaLinha;
    friend class RegrasDaLinha;
};

extern TF_ParametrosVenda *F_ParametrosVenda;
// The editor of the operation running (nullptr between operations).
extern TCF_DetailGridXE *F_ParametrosVendaDetalhe;
// Makes a record editor owned by owner; set by the module at start.
extern std::function<TCF_DetailGridXE *(TComponent *owner)> CriaParametrosVendaDetalhe;

// The list's statement: every column of the row, the display columns, the hour texts and the
// job dates, for the companies of MIRVO.EMPRESAS_PERMITIDAS.
const QStringList &SqlParametrosVenda();
