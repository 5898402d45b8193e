// The item editor "Detalhe Itens": the modal record editor of one order line. It edits the
// header editor's item dataset in place; the line's save checks run in that dataset's events.
// Here: the frame, the show (locks by the order's state), save, save-and-new, leaving, keys,
// and the "Geral" page (product, unit, shipping mode, quantity, price, averages, total,
// commission).
#pragma once

#include <functional>

#include "UnidadeItem.h"

#include <C_DetailGrid5.h>
#include <db/datasource.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

class TF_DigitacaoPedidoDetalhe;
class TItensPedido;
class TCriteriosExpedicao;
class TReservasItem;
class TCampanhaItem;
class TCriterioFaturamento;
class TExportacaoItem;
class TTabelaPrecoItem;

class TF_DigitacaoPedidoDetalheProduto : public TF_DetailGrid5 {
public:
    explicit TF_DigitacaoPedidoDetalheProduto(TComponent *AOwner);
    ~TF_DigitacaoPedidoDetalheProduto() override;

    // --- controls ---
    TDataSource *DS_Item;
    TPageControl *PageControl1;
    TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *tabObs;
    TDBEdit *Codigo_Produto;
    TSpeedButton *B_Produto;
    TDBText *DBText1;
    TDBRadioGroup *dbRgTipoUnidadeMedida;
    TDBRadioGroup *AdrockDBRadioGroup2;
    TDBEdit *DBEdit2;
    TDBText *DBText5;
    TPanel *pnlRefaturamento;
    TDBEdit *edtQtdeExpedido;
    TPanel *pnlItemPedidoQtdeAuxiliar;
    TDBEdit *DBEdit10;
    TDBText *DBText12;
    TDBEdit *DBEdit3;
    TDBEdit *DBEdit5;   // discount (hidden)
    TDBEdit *DBEdit1;   // commission
    TLabel *Label9, *Label12;
    TDBText *DBText3, *DBText4;
    TLabel *lbDescMedia, *lbMedia, *lb_descricao_preco;
    TPanel *pnlProdutoCliente;
    TDBEdit *edtItemPedidoCliente, *edtCodigoProdutoCliente;
    TDBEdit *DBEdit6;   // billing unit (billing-criterion page)
    TDBMemo *MemoObservacao;
    // "Estoque Comercial": the product's available stock for the order's shipping date.
    TGroupBox *gbEstoqueVirtual;
    TQuery *Q_Estoque_venda;
    TDataSource *DS_Estoque_venda;
    TDBText *DISPONIVEL_CAIXA, *DISPONIVEL_PESO, *UNIDADE_MEDIDA;
    TSpeedButton *btnAtualizaEstoque;
    double Codigo_Almoxarifado = 0;
    void Estoque_Vendas(double codigoProduto);
    // "Estoque Vendas (Cota)": the quota still open for the product (in place of the commercial
    // box when the order's category works with quotas and the user checks stock).
    TGroupBox *gbEstoqueDisponibilidade;
    TQuery *Q_Disponibilidade;
    TDataSource *DS_Disponibilidade;
    TDBText *DISPONIVEL_COTA, *DISPONIVEL_PESO_COTA, *UNIDADE_MEDIDA_COTA;
    TSpeedButton *SpeedButton1;
    // Reopens the quota for the line's product and campaign (also after a campaign change).
    void Disponibilidade();
    void EscolheCaixaEstoque();
    // The market-destination controls (shipping-criterion page) show for products classified
    // "CCO"; the page that holds them sets the hook.
    bool vDestinoMercadoVisivel = false;
    std::function<void(bool visivel)> MostraDestinoMercado;
    void DestinoMercado(const QString &tipoClassificacao);
    // The line's commission from the order's rules (when the company lets lines change it and
    // the user sees commissions), the commission edit shown.
    void ComissaoPadrao();
    bool ComissaoVisivel() const;
    void MostraComissao();
    void CodigoProdutoClienteAnterior();

    // The "Critério Expedição" page: shipping criteria and reservations.
    TCriteriosExpedicao *Criterios = nullptr;
    TReservasItem *Reservas = nullptr;
    void AtualizaDadosReserva();
    // At the show: the page's rows, radios and locks (alterar: the order may still change).
    void MostraPaginaCriterios(bool alterar);
    // The campaign panel, the billing page and the export page.
    TCampanhaItem *Campanha = nullptr;
    TCriterioFaturamento *Faturamento = nullptr;
    TExportacaoItem *Exportacao = nullptr;
    TTabelaPrecoItem *TabelaPreco = nullptr;
    // The line's own price table: the three checks (warns and aborts).
    bool validaTabelaPrecoItem();
    double FValorDescontoFIFO = 0;
    // At the show: the campaign panel of a campaign line, the export page.
    void MostraPaginasItem();
    // Before a save, a save-and-new and a close: indirect-export rows must cover the line.
    void validaQuantidadeExpIndireta();

    // --- members ---
    double sequencial_produto = 0;
    double vSequencialTabelaPreco = 0;
    QString Old_produto, New_produto;
    double Old_quantidade = 0, New_quantidade = 0;
    bool AlteraPreco = true;
    bool Gravou = false;
    // The shipping-mode radio's enabling as the editor opened, given back when a product that
    // does not force manual shipping replaces one that did.
    bool ChkFormaExpedicaoOLD = true;
    double xPeso = 0;
    int MediaQuantidade = 0;
    double MediaPeso = 0;
    double v_preco_tabela = 0;
    QString vUnidadeMedida;
    int vVisualizaCriterioFat = 0;
    double OldComissao = 0;
    // The quantity the line had when the editor was shown.
    double Quantidade = 0;

    // --- operations other screens call ---
    void VerificaExpedicao();
    bool ValidaPermissaoUsuario(double valor);
    void FocaEditAposMensagem();
    void Valor_Total();
    void CalculaMedias();
    double ConsultaPrecoItem();
    bool PermiteAlterarPreco(double tabela);
    // Available stock of the line's unit from the stock box (0 without a stock row).
    double EstoqueDisponivel(TUnidadeItem unidade);

    // --- handlers ---
    void FormShow(TObject *Sender) override;
    void FormActivate(TObject *Sender) override;
    void FormClose(TObject *Sender, TCloseAction &Action) override;
    void B_GravaClick(TObject *Sender) override;
    void B_NovoClick(TObject *Sender) override;
    // New lines go last, where the key order of the item query puts them.
    void Novo() override;
    void B_SairClick(TObject *Sender) override;
    void Novo1Click(TObject *Sender) override;
    void Grava1Click(TObject *Sender) override;
    virtual void B_ProdutoClick(TObject *Sender);
    virtual void Codigo_ProdutoEnter(TObject *Sender);
    virtual void Codigo_ProdutoExit(TObject *Sender);
    virtual void Codigo_ProdutoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void dbRgTipoUnidadeMedidaClick(TObject *Sender);
    virtual void dbRgTipoUnidadeMedidaExit(TObject *Sender);
    virtual void QuantidadeEnter(TObject *Sender);
    virtual void QuantidadeExit(TObject *Sender);
    virtual void DBEdit3Exit(TObject *Sender);

private:
    friend class TCampanhaItem;
    friend class TExportacaoItem;
    friend class TTabelaPrecoItem;
    TF_DigitacaoPedidoDetalhe &Cabecalho() const;
    TItensPedido &Itens() const;
    TField *Item(const char *nome) const;
    TField *Cab(const char *nome) const;
    bool Inserindo() const;
    bool Alterando() const;
    void AvancaProximoItem();
    void CriaEstoqueCota();
    // A caption and a data-bound text of the editor's boxes, one line high.
    static TDBText *TextoDB(TComponent *owner, TWinControl *parent, const char *nome, TDataSource *fonte,
                            const char *campo, int x, int y, int w);
    QVariant NotaDevolucao() const;
    struct TComissaoPedido {
        double utilizaComissaoPedido = 0;
        bool temTipo = false;
        QString composicao;
        bool visivel = false;
    };
    TComissaoPedido LeComissaoPedido() const;
    void HabilitaFormaExpedicao();
    bool PermiteEscolherFormaExpedicao();
    double LidoDoBanco(const QString &sql);
    bool AlteradoPeloUsuario() const;
    bool novoEmCurso_ = false;
};

extern TF_DigitacaoPedidoDetalheProduto *F_DigitacaoPedidoDetalheProduto;
