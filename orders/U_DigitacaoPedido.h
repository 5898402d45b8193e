// The order list screen "Digitação Pedido Venda": it owns the order header record MainTable
// (one row of MIRVO_VEN.PEDIDO with the columns the list derives), the company's commercial
// parameters and the user's permission row. Here: the record and its status model, the defaults
// of a new order, the ordered save checks, the step after a save, and the New, Change, Cancel
// and Move actions with the reservation of an invoice number.
//
// The header editor adopts MainTable while it is open and registers itself in Editor; the
// checks read and move the focus through it. The list creates the editor through
// CriaEditorCabecalhoPedido.
#pragma once

#include "C_EditorCabecalhoPedido.h"

#include <C_EntryGrid5.h>
#include <C_RegrasGravacao.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>
#include <ui/dbgrids.h>

#include <QDateTime>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TF_SEFAZ;
class TcxGrid;
class TcxGridDBTableView;
class TF_DigitacaoPedido;

// The marker every statement of the order header carries.
inline const QString MarcadorPedido = QStringLiteral("/*PRG# 0263*/");

// What the overdue-client check of a load-list add reads once for all its orders: who the
// connection is and the server time (what an order that passes records), and the earliest
// overdue title of each customer and company that has one (where the company checks it).
struct TInadimplentesRomaneio {
    struct TTitulo {
        QString razaoSocial;
        QVariant vencimento;
    };
    QString usuario;
    QDateTime data;
    std::map<std::pair<qint64, qint64>, TTitulo> vencidos;   // by customer and company
};
// One statement for every customer and company given (pairs may repeat).
TInadimplentesRomaneio LeInadimplentesRomaneio(const std::vector<std::pair<double, double>> &clientesEmpresas);

// Routing ids of an order (0 when it has none).
struct TRetornoPedido {
    int idRoteirizador = 0;
    int idRoteirizadorPedido = 0;
};

// Creates the header editor for the list (owned by it). Set by the editor's unit.
extern std::function<TEditorCabecalhoPedido *(TF_DigitacaoPedido *lista)> CriaEditorCabecalhoPedido;
// Creates and runs the cancellation dialog for an order, and the move dialog. Set by their unit.
extern std::function<void(double pedido)> ExecutaCancelamentoPedido;
extern std::function<void(TF_DigitacaoPedido *lista)> ExecutaMoverPedido;

// The screens the list starts (set by their units; a null hook leaves the step out):
// the load-list screen, with loading order or plain, with its two order queries and its copy of
// the list's filter kind; the order print dialog with its order query; the balance query.
struct TTelaRomaneio {
    TForm *Tela = nullptr;
    TQuery *Q_PedidosRegiao = nullptr;
    TQuery *Q_PedidosEquipe = nullptr;
    QString *vFiltro_digitacao_pedido = nullptr;
};
extern std::function<TTelaRomaneio(bool ordemCarregamento)> CriaTelaRomaneio;
struct TDialogoImpressaoPedidos {
    TForm *Tela = nullptr;
    TQuery *Q_Pedidos = nullptr;
};
extern std::function<TDialogoImpressaoPedidos()> CriaDialogoImpressaoPedidos;
extern std::function<TForm *(TF_DigitacaoPedido *lista)> CriaConsultaSaldo;
// What a button says while the screen it opens is not registered (an information message).
void TelaIndisponivel(const QString &tela);

// The period of the list's date filter: the item of ComboPeriodo ("Hoje" ... "Periodo
// Personalizado", 0 to 6), today, and the custom range. Weeks start on Monday.
std::pair<QDate, QDate> PeriodoFiltroPedidos(int periodo, const QDate &hoje, const QDate &data,
                                             const QDate &dataFinal);
// The text colour of an order status ("Incompleto" ... "Reprovado"); clDefault for others.
TColor CorSituacaoPedido(const QString &situacao);

// Currency index code of the current order's price table (reset for every new order).
extern double CodigoIndiceDolar;

class TF_DigitacaoPedido : public TF_EntryGrid5 {
public:
    explicit TF_DigitacaoPedido(TComponent *AOwner);
    ~TF_DigitacaoPedido() override;

    // --- datasets -----------------------------------------------------------------------
    TQuery *Q_Empresa;
    TDataSource *DsQ_Empresa;
    TQuery *Q_Parametros;
    TQuery *Q_VerificaPermissao;
    TQuery *Q_Observacoes;
    TDataSource *DS_Observacoes;
    TUpdateSQL *UPD_Observacoes;
    TQuery *Q_Nota_Saida;
    TQuery *Q_VerificaBoletimOcorrencia;
    TQuery *Q_AcordoComercial;
    TQuery *Q_EspecieCobranca;

    // --- controls the header rules read ----------------------------------------------------
    TDBLookupComboBox *ComboEmpresa;
    TComboBox *ComboCampo;   // search column: "Número Pedido" ... "Região de Venda"
    TEdit *Word_Search;
    TDateEdit *Data;
    TDateEdit *DataFinal;
    TLabel *lblEqpVenda;
    TLabel *lbRegiaoVenda;
    TSpeedButton *B_Cancela;
    TSpeedButton *B_MoverPedido;

    // --- filter panel and grid (the list's own file) ---------------------------------------
    TComboBox *ComboOperador;
    TComboBox *ComboTipoData;
    TComboBox *ComboPeriodo;
    TPanel *pnData;
    TLabel *lbPeriodo;
    TLabel *lb1;
    TGroupBox *gbSituacoes;
    TCheckBox *cbIncompletos, *cbPendentes, *cbAprovados, *cbEmExpedicao, *cbFaturados, *cbCancelados,
        *cbReprovados, *cbExpedidos;
    TCheckBox *cbSituacoes;
    TPanel *pnl_aguardando_liberacao_preco;
    TCheckBox *cb_somente_aguardando_liberacao;
    TPanel *pnPesqCliente, *pnPesqEquipeVendas, *pnPesqRegiaoVenda;
    TSpeedButton *btnPesquisaCliente, *btnPesqEquipeVendas, *btnPesqRegiaoVenda;
    TLabel *lbCliente;
    TLabel *lbEquipeVendas;
    TSpeedButton *B_Carregamento;
    TSpeedButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao, *b_Expandir, *b_Retrair;
    TSpeedButton *btnExportaExcel;
    TQuery *Q_Funcionario;
    TQuery *Q_ItemPedido;
    TDataSource *DS_ItemPedido;
    TcxGrid *grd_Pedido;
    TcxGridDBTableView *view_Pedido;
    // The items of the focused order, below the order grid (shown while expanded).
    TGridLevel *ItensPedido;   // the items under each order of grd_Pedido

    TF_SEFAZ *F_SEFAZ = nullptr;
    // The header editor while it is open, else null.
    TEditorCabecalhoPedido *Editor = nullptr;

    // --- screen state ---------------------------------------------------------------------
    QString vFiltro_digitacao_pedido;
    int v_controla_numeracao_pedido = 0;
    bool vSelecao = false;
    QString origem;
    QString MainTableOriginal;
    int vGerarRomaneioPedido = 0;
    QString vCalculoFaturamento;
    bool ProcessoSimplificadoExpedicaoManual = false;
    bool ChamadaTelaDetalhe = false;
    bool validarGravacaoPedido = true;
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;

    // --- list handlers --------------------------------------------------------------------
    virtual void ComboEmpresaCloseUp(TObject *Sender);
    virtual void ComboCampoCloseUp(TObject *Sender);
    virtual void ComboPeriodoCloseUp(TObject *Sender);
    virtual void Word_SearchChange(TObject *Sender);
    virtual void Word_SearchEnter(TObject *Sender);
    virtual void Word_SearchExit(TObject *Sender);
    virtual void Word_SearchKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void btnPesquisaClienteClick(TObject *Sender);
    virtual void btnPesqEquipeVendasClick(TObject *Sender);
    virtual void btnPesqRegiaoVendaClick(TObject *Sender);
    virtual void cbSituacaoClick(TObject *Sender);   // the eight status boxes
    virtual void cbSituacoesClick(TObject *Sender);
    virtual void cb_somente_aguardando_liberacaoClick(TObject *Sender);
    virtual void view_PedidoCellDblClick(TObject *Sender);
    virtual void view_PedidoFocusedRecordChanged(TObject *Sender);
    virtual void Q_EmpresaAfterOpen(TDataSet *DataSet);
    virtual void Q_EmpresaAfterScroll(TDataSet *DataSet);
    void MainTableAfterOpen(TDataSet *DataSet) override;
    virtual void B_CarregamentoClick(TObject *Sender);
    void B_PrintClick(TObject *Sender) override;
    virtual void B_Pesquisa_PrincipalClick(TObject *Sender);
    void Altera1Click(TObject *Sender) override;
    // "Imprime" marks: 1 for all rows, 0 for all, or each row's opposite (-1).
    void MarcaPedidos(int alvo);
    void Expande(bool expandir);
    void ExportaExcel();
    // The cell style of the order grid (status colour, focused row, odd rows).
    void EstiloCelulaPedido(int row, TCellStyle &style);

    // --- handlers -------------------------------------------------------------------------
    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    void FormDestroy(TObject *Sender) override;
    virtual void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender) override;
    // Reads the list again for the selected company (the filter panel adds its conditions).
    void B_LocalizaClick(TObject *Sender) override;
    virtual void B_CancelaClick(TObject *Sender);
    virtual void B_MoverPedidoClick(TObject *Sender);

    virtual void MainTableAfterInsert(TDataSet *DataSet);
    virtual void MainTableNewRecord(TDataSet *DataSet);
    virtual void MainTableBeforeEdit(TDataSet *DataSet);
    // Runs the save rules (RegrasGravacao) unless the list is only selecting.
    virtual void MainTableBeforePost(TDataSet *DataSet);
    void MainTableAfterPost(TDataSet *DataSet) override;
    virtual void MainTableAfterCancel(TDataSet *DataSet);
    virtual void Q_ObservacoesAfterPost(TDataSet *DataSet);

    // --- operations -----------------------------------------------------------------------
    void BuscaPermissaoUsuario();
    // The company selected in the list (ComboEmpresa's key).
    QVariant EmpresaSelecionada() const;
    // Reopens Q_Parametros for the company of Q_Empresa's current row.
    void AbreParametros();
    // Sales-team and region filter texts: the trimmed search word when the search column is
    // "Equipe de Venda" / "Região de Venda" (region: and not empty), else "0".
    QString EqpVenda() const;
    QString RegVenda() const;

    void Cancela_Pedido(double pedido);
    TRetornoPedido verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido);
    void geraRegistroNumeroReservado();
    QString ConsultaSituacaoSefazCliente(double codigoCliente, double empresa);
    // The header's save checks, in order, for the current row.
    TListaRegras RegrasGravacao();

    // The registry situation of the current row's remittance customer.
    void ConsultaClienteNotaRemessaSituacaoSEFAZ();
    // Alerts when a new order starts: older pending orders of the user's representative, and
    // orders typed before today with a future delivery.
    void verificaPedidoPedentes();
    void verificaPedidoEntregaFutura();

    // Services of the load-list screens.
    // False (after a warning) when the load list mixes freight modalities and the company checks it.
    bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio);
    // True when the customer may join a load list (no overdue debt, or a supervisor allowed it);
    // then usuarioInclusaoRomaneio and dataInclusaoRomaneio tell who and when.
    bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa);
    // The same check for one order of a load-list add whose customers were read at once.
    bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa,
                                           const TInadimplentesRomaneio &lidos);
    QString usuarioInclusaoRomaneio;
    QDateTime dataInclusaoRomaneio;

private:
    QString SqlItemPedido;
    bool expandido_ = false;
    bool itensCarregados_ = false;
    void CriaLista();
    void HabilitaPeriodo(bool habilita);
    bool BuscaPorNumero() const;
    void VerificaTodasSituacoes();
    void AbreItens();
    void CarregaItensListados();
    // Writes the listed (or the marked) orders under key 2; how many it wrote.
    int GravaPedidosListados(bool somenteMarcados);
    // Opens the editor with NovoRegistro or AlteraRegistro, refreshes and finds the order again.
    void AbreEditor(bool novo, bool podeAlterar);
    void AtualizaLocalizando(const QVariant &pedido);
    void ChecaDataEntrega();
    void FocoAposGravar();
};

extern TF_DigitacaoPedido *F_DigitacaoPedido;

// The list query of the order header (markers "/*FILTRO_PEDIDO*/", "/*FILTRO_ROMANEIO*/" and
// "/*FILTRO_DATA*/" in each of its two united blocks, "/*FILTRO*/" and "/*FILTRO_SITUACAO*/" on
// the derived columns) and its update statements.
extern const QString SqlListaPedidos;
// The order status CASE of the list (over an order row with its derived columns, alias Y).
QString SqlSituacaoPedidoLista();
// Whether the logged-on user sees the order in the order list (the staff row's rights, the
// user's sales regions and teams), as a condition over the order row named `pedido`.
QString SqlPedidoVisivelAoUsuario(const QString &pedido);
extern const QString SqlInsertPedido;
extern const QString SqlModifyPedido;
extern const QString SqlDeletePedido;
