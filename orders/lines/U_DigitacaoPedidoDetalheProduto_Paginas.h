// The item editor's "Critério Expedição" page: the line's FIFO/FEFO shipping criteria with their
// dialog, and the line's pallet and box reservations with their selection dialogs. Each part is
// a child object of the item editor, built with it and refreshed by its show.
#pragma once

#include <C_RegrasGravacao.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <QObject>

#include <functional>

class TF_DigitacaoPedidoDetalheProduto;

class TCriteriosExpedicao : public QObject {
public:
    explicit TCriteriosExpedicao(TF_DigitacaoPedidoDetalheProduto &editor);
    ~TCriteriosExpedicao() override;

    TF_DigitacaoPedidoDetalheProduto &F;
    TTabSheet *TabSheet2;
    TGroupBox *gbFifoFefo;
    TRadioButton *RBDataProducao, *RbDataValidade;
    TSpeedButton *B_Adiciona, *B_Altera, *B_Exclui;
    TDBGrid *DBGrid1;
    // The line's shipping flags and the sales order it is delivered against.
    TDBCheckBox *DBCheckBox1, *DBCheckBox2;
    TPanel *pnlDesativarValidacaoOrdemVenda;
    TDBEdit *DBEdit9;
    TSpeedButton *b_OrdemVenda;
    TDBText *txtOrdemVenda;
    void DBCheckBox2Click();
    void DBEdit9Exit();
    void b_OrdemVendaClick();
    // The slaughter market the line is destined for; only CCO products have one.
    TLabel *lblDestinoAbate;
    TDBEdit *dbedtDestinoAbate;
    TSpeedButton *btnDestinoAbate;
    TDBText *DBText15;
    void MostraDestinoAbate(bool visivel);
    void dbedtDestinoAbateExit();
    void btnDestinoAbateClick();
    TQuery *Q_CriterioExpedicao;
    TUpdateSQL *Upd_CriterioExpedicao;
    TDataSource *DS_CriterioExpedicao;

    // The line's quantity in units for the criterion cap (composition counted), the quantity of
    // the criterion being changed, 0 adding / 1 changing, 1 once a dialog ran or a row went.
    double quantidade_pedido = 0;
    int peso_anterior = 0;
    int situacao_alteracao = 0;
    int criterio = 0;

    // At the editor's show: the page for users who may see it, the rows, the radios, the locks.
    void Mostra();
    void ReabreCriterios();
    void AjustaTipoCriterio();
    void AjustaColunasCriterio();
    double QuantidadePedidoUnidades();

    void B_AdicionaClick();
    void B_AlteraClick();
    void B_ExcluiClick();

private:
    void AntesDeGravar();
    void SalvaItem();
};

class TReservasItem : public QObject {
public:
    explicit TReservasItem(TF_DigitacaoPedidoDetalheProduto &editor, TWinControl *pagina);
    ~TReservasItem() override;

    TF_DigitacaoPedidoDetalheProduto &F;
    TGroupBox *gbReservas;
    TQuery *Q_ReservaPallet, *Q_ReservaCaixa, *Q_Reserva;
    TDataSource *DS_ReservaPallet, *DS_ReservaCaixa;
    TDBGrid *DBGridResrvaPallet, *DBGridReservaCaixas;
    TSpeedButton *btnReservaPallet, *btnExcluiReservaPallet, *btnReservaCaixa, *btnExcluiReservaCaixa;
    TLabel *lblTotalDoITemValor, *lblFaltamValor;

    void AtualizaDadosReserva();
    // What is still missing, whole units (half to even): quantity minus what is reserved.
    double Faltam() const;

    void btnReservaPalletClick();
    void btnReservaCaixaClick();
    void btnExcluiReservaPalletClick();
    void btnExcluiReservaCaixaClick();

private:
    void Abre(TQuery *q);
};

// The FIFO campaign panel of the "Geral" page: shown when the product has a campaign in force
// for the order's company, table and representative.
class TCampanhaItem : public QObject {
public:
    explicit TCampanhaItem(TF_DigitacaoPedidoDetalheProduto &editor);

    TF_DigitacaoPedidoDetalheProduto &F;
    TPanel *PnlItemPedidoCampanhaFIFO;
    TDBEdit *edtI_CamanhaFIFO;
    TSpeedButton *B_Campanha;
    TDBText *DESCRICAO_CAMPANHA;

    // End of the product exit: the panel for the product in the field (an empty one hides it).
    void MostraPainel();
    // At the show: a campaign line keeps its campaign and its price.
    void Mostra();
    bool CampanhaVigente(double sequencialProduto);
    void B_CampanhaClick();
    void edtI_CamanhaFIFOExit();
};

// The "Critério Faturamento" page: billing product, unit, quantity, unit price and total.
class TCriterioFaturamento : public QObject {
public:
    explicit TCriterioFaturamento(TF_DigitacaoPedidoDetalheProduto &editor);

    TF_DigitacaoPedidoDetalheProduto &F;
    TDBEdit *edtProdutoFaturamento;
    TSpeedButton *b_DescFaturamento;
    TDBText *NOME_PRODUTO_FATURAMENTO;
    TSpeedButton *btnUnidade;
    TDBText *DESC_UNIDADE_MEDIDA_FAT;
    TDBEdit *edtQuantidadeFaturamento, *edtValorUnitarioFaturamento;
    TDBText *VALOR_TOTAL_FATURAMENTO;

    void ProdutoFaturamentoExit();
    void UnidadeFaturamentoExit();
    void CalculaValorFaturamento();
    void b_DescFaturamentoClick();
    void btnUnidadeClick();
};

// The "Exportação" page: the line's drawback number and, for indirect export, the inbound
// invoices whose goods it exports, which must add up to the line's quantity in kilograms.
class TExportacaoItem : public QObject {
public:
    explicit TExportacaoItem(TF_DigitacaoPedidoDetalheProduto &editor);
    ~TExportacaoItem() override;

    TF_DigitacaoPedidoDetalheProduto &F;
    TTabSheet *TabSheetExport;
    TDBText *lblProdutoExp;
    TLabel *lblQuantExpt, *lblpesoexpr;
    TDBEdit *edtDrawnback;
    TGroupBox *GroupBoxExp;
    TPanel *Panel5expindireta;
    TSpeedButton *btnincluiNEEXP, *btnAlteraItemExp, *btnexcluiItemExp;
    TDBGrid *grdExportacao;
    TQuery *Q_ItemPedidoExportacao;
    TUpdateSQL *Upd_ItemPedidoExportacao;
    TDataSource *DS_ItemPedidoExportacao;

    void ConfiguraAbaExportacao();
    // The export page and its indirect-export group are both shown.
    bool ExportacaoIndiretaVisivel() const;
    // Before every save, save-and-new and close: the rows must add up to the line's kilograms.
    void validaQuantidadeExpIndireta();
    // The export row's save checks, by name: the drawback number given, a quantity above zero.
    TListaRegras RegrasGravacao();
    // A page change: the quantity in kilograms the rows must cover.
    void MudouPagina();
    void ReabreExportacao();
    // The unit weight for a unit line: its average weight, else the stock's or the product's.
    double PesoMedio();

    void btnincluiNEEXPClick();
    void btnAlteraItemExpClick();
    void btnexcluiItemExpClick();

private:
    void SalvaItem();
    // Runs a rows' dialog action, then reopens the rows, also when it failed.
    void ExecutaEReabre(const std::function<void()> &acao);
    // Runs the action on the selected row after saving the item; nothing when the page is locked
    // or there is no row.
    void ExecutaNaLinhaSelecionada(const std::function<void()> &acao);
    double PesoMedioDoBanco();
};

// The per-line price table ("Tabela Preço") of the "Geral" page.
class TTabelaPrecoItem : public QObject {
public:
    explicit TTabelaPrecoItem(TF_DigitacaoPedidoDetalheProduto &editor);
    ~TTabelaPrecoItem() override;

    TF_DigitacaoPedidoDetalheProduto &F;
    TPanel *pnlTabelaPreco;
    TDBLookupComboBox *cmbTabelaPreco;
    TQuery *Q_TabelaPreco;
    TDataSource *DS_TabelaPreco;
    bool vMultiTabelaAppPedido = false;

    // At the show: the list of the order's tables of the same kind; a new line starts on the
    // order's table.
    void Mostra();
    // The list closed or left on another table: the product is cleared and the table checked.
    void MudouTabela(bool fechouLista);
    // The order's payment condition on the table, the table not blocked, the table the
    // customer's or the representative's; warns and aborts otherwise.
    bool validaTabelaPrecoItem();
    double TabelaEscolhida() const;
};
