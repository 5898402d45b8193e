// The stock-for-sales query: per product, grouped by family and line, the stock available for
// sale up to a delivery date on the physical base ("F": stock, orders, today's production,
// blocked, available) or on the quota base ("C": the daily sales quota, FIFO campaigns, sold,
// balance), with the order lines behind the focused product below. The base is kept per user.
#pragma once

#include "C_cxGridStatus.h"

#include <C_Consult_Form5.h>
#include <C_NumEdit.h>

#include <db/datasource.h>
#include <db/query.h>
#include <ui/cxcontrols.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>
#include <ui/timer.h>

#include <memory>

class TF_DigitacaoPedido;
class TReport;
class TDataSetRowSource;

class TF_ConsultaEstoqueVendas : public TF_Consult_Form5 {
public:
    explicit TF_ConsultaEstoqueVendas(TComponent *AOwner);
    ~TF_ConsultaEstoqueVendas() override;

    // --- tool bar ---------------------------------------------------------------------------
    TSpeedButton *B_DetalhePedido;
    TSpeedButton *b_AtualizarEstoque;
    TSpeedButton *B_Imprimir;
    TToolButton *ToolButton3;
    TPopupMenu *PopupMenu1;
    TMenuItem *Localizar1, *DetalhesPedido1, *Imprimir1;

    // --- filters ----------------------------------------------------------------------------
    TPanel *Pn_Topo;
    TGroupBox *Gb_Almoxarifado;
    TMemo *Memo1;
    TSpeedButton *b_Almoxarifado;
    TLabel *LbAlmoxarifado;
    TGroupBox *Pn_Filtro;
    TPanel *Pnl_Regiao;
    TLabel *Lbl_Regiao;
    TNumEdit *NumEdit1;
    TSpeedButton *SpeedButton1;
    TLabel *l_DescVenda;
    TPanel *Pnl_Campanha;
    TLabel *Lbl_Campanha;
    TDBLookupComboBox *DBLkCB_Campanha;
    TGroupBox *Gb_Atualizacao;
    TcxCheckBox *B_LigaTimer;
    TLabel *lblAtualizacaoAutomatica;
    TRadioGroup *RG_BaseEstoque;
    TPanel *PnlDataEntrega;
    TLabel *Lbl_DataEntrega;
    TcxDateEdit *cxDataEntrega;
    TCheckBox *ckbProducao_Disponivel;
    TLabel *Label1;
    TLabel *lbl_ultimaAtualizacaoJob;

    // --- grids ------------------------------------------------------------------------------
    TcxGrid *grdFamiliaGrupo;
    TcxGridDBTableView *DBTVConsulta;
    TSplitter *Splitter1;
    TcxGrid *grdPedidos;
    TcxGridDBTableView *DBTVConsultaDetalhe;
    TTimer *TimerAtualiacaoAuto;

    // --- data -------------------------------------------------------------------------------
    TQuery *Q_Consulta;
    TDataSource *DS_Consulta;
    TQuery *Q_ConsultaDetalhe;
    TDataSource *DS_ConsultaDetalhe;
    TQuery *Q_AtualizaGrid;
    TQuery *QR_CampanhaFIFO;
    TDataSource *DS_CampanhaFIFO;
    TQuery *Q_AtualizaEstoque;
    TQuery *Q_ConsultaRel;
    TQuery *Q_BaseEstoque;
    TQuery *Q_Parametros;

    // The stock report (A4 landscape) over Q_ConsultaRel.
    TReport *ppLayout = nullptr;

    // Snapshots of the two views (owned).
    std::unique_ptr<TcxGridStatus> LayoutConsulta;
    std::unique_ptr<TcxGridStatus> LayoutDetalhe;

    // --- handlers ---------------------------------------------------------------------------
    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    void FormDestroy(TObject *Sender) override;
    virtual void FormClose(TObject *Sender, TCloseAction &Action);
    void B_LocalizaClick(TObject *Sender) override;
    virtual void RG_BaseEstoqueClick(TObject *Sender);
    virtual void b_AlmoxarifadoClick(TObject *Sender);
    virtual void Memo1Change(TObject *Sender);
    virtual void Memo1KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void SpeedButton1Click(TObject *Sender);
    virtual void NumEdit1Exit(TObject *Sender);
    virtual void cxDataEntregaExit(TObject *Sender);
    virtual void ckbProducao_DisponivelClick(TObject *Sender);
    virtual void B_LigaTimerClick(TObject *Sender);
    virtual void TimerAtualiacaoAutoTimer(TObject *Sender);
    virtual void b_AtualizarEstoqueClick(TObject *Sender);
    virtual void DBTVConsultaKeyUp(TObject *Sender, int &Key, TShiftState Shift);
    virtual void DBTVConsultaStylesGetContentStyle(int Row, TColumn *Column, TCellStyle &Style);
    virtual void Q_ConsultaAfterOpen(TDataSet *DataSet);
    virtual void Q_ConsultaDetalheAfterOpen(TDataSet *DataSet);
    virtual void QR_CampanhaFIFOBeforeOpen(TDataSet *DataSet);
    virtual void B_DetalhePedidoClick(TObject *Sender);
    virtual void B_ImprimirClick(TObject *Sender);
    // The "Nome Fantasia" link of the order grid.
    virtual void ClienteLinkClick(TColumn *Column, int Row);

    // The warehouses of the memo under the key (an empty memo: the single value 0).
    void GravaAlmoxarifadosClausulaIn(int chave);
    // Re-reads the physical figures of the focused product when its orders changed.
    void AtualizaLinhaProduto();
    void ConfiguraBandaCampanha();
    // Whether the order behind the focused order row changed since the order query was read.
    bool PedidoAlterado(TQuery *consulta);
    // Runs the stock-update job now; false when it failed or there is no job.
    bool ExecutaAtualizacaoEstoque();

    // The base of the user as stored ("F" or "C") and the company's parameters.
    QString BaseArmazenada() const { return baseArmazenada_; }
    QString SegmentoCota() const { return segmento_; }
    // A search or a dialog of the screen is under way (the timer waits).
    bool Ocupado() const { return ocupado_ > 0; }

    // Product bands by index (0 to 11) and the order bands (0 to 4).
    TGridBand *BandaProduto(int index) const;
    TGridBand *BandaPedido(int index) const;

private:
    class Ocupacao;
    void MontaRelatorio();
    void Q_ConsultaRelAfterOpen(TDataSet *DataSet);
    std::unique_ptr<TReport> relatorio_;
    std::unique_ptr<TDataSetRowSource> fonteRelatorio_;
    void AplicaLayoutFisico();
    void AplicaLayoutCota(bool mudancaBase);
    void ConfiguraColunas();
    void AbreConsultaDetalhe();
    void GravaBase(const QString &base);
    QString BaseEscolhida() const;

    QString baseArmazenada_;
    QString segmento_;
    int corteAutomatico_ = 0;
    QVariant almoxarifadoPadrao_;
    int ocupado_ = 0;
    QImage logotipo_;
    bool logotipoLido_ = false;
};

// "dd/mm/yyyy hh:nn:ss" of the last run of the automatic stock-update job; empty on any error.
QString UltimaAtualizacaoEstoque();

extern TF_ConsultaEstoqueVendas *F_ConsultaEstoqueVendas;
