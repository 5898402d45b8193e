// The lines of an order inside the header editor: the item record (statement, update
// statements, dataset events), the items tab's buttons and grid, pricing and the ordered save
// checks. One TItensPedido lives beside each header editor: one of the editor's parts.
#pragma once

#include <C_DadosPedido.h>
#include <C_PartesEditorPedido.h>
#include <C_RegrasGravacao.h>
#include <db/query.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class TF_DigitacaoPedidoDetalhe;
class TF_DigitacaoPedidoDetalheProduto;
class TField;
class TPanel;
class TDBText;

namespace itens_pedido {
extern const QString SqlItemPedido;
extern const QString SqlInsereItem;
extern const QString SqlAlteraItem;
extern const QString SqlAlteraItemComissao;
extern const QString SqlExcluiItem;
extern const QString SqlPeso;
extern const QString SqlPplTabelaPreco;
extern const QString SqlPrecoMinimoItens;
extern const QString SqlTotaisItens;
extern const QString SqlRecalculaPrecoMinimo;
}   // namespace itens_pedido

// What one price lookup answered (the columns this system reads).
struct TPrecoTabela {
    double VendaLiberada = 0, PrecoTabela = 0, PrecoMinimo = 0, PrecoMinimoTabela = 0, PrecoMaximo = 0,
           PrecoLiberado = 0, PrecoAcordo = 0, PrecoPromocao = 0, PrecoFifo = 0, TabelaPrecoBase = 0,
           NumeroTabelaBase = 0, PrecoBase = 0, PesoMinimoNegociado = 0;
    QVariant SequencialProdutoBase;
};

class TItensPedido : public TParteEditorPedido {
public:
    explicit TItensPedido(TF_DigitacaoPedidoDetalhe &editor);
    static TItensPedido *De(TF_DigitacaoPedidoDetalhe &editor);

    // The editor's item buttons and events.
    bool Atende(Acao acao) const override;
    void Executa(Acao acao) override;
    bool ItemAtualMudou() override;
    void QuantidadePrevistaExit() override;

    TF_DigitacaoPedidoDetalhe &E;
    // The order's records (the editor's header, items and distribution).
    TDadosPedido &D;
    TQuery *Q_Peso;
    TQuery *Q_PPL_TABELA_PRECO;
    TUpdateSQL *UpdQ_Item_Pedido;
    // "* Preço unitário venda menor que o preço mínimo permitido" under the items grid.
    TPanel *pnlMensagemGrid;

    // Set while a line is being changed through B_Altera (the stock note adds the old quantity).
    bool modifica_item = false;
    // 1: the last change or delete found no line.
    int realiza_consulta = 0;
    // The item editor while it is open (B_Adiciona/B_Altera/B_Exclui).
    TF_DigitacaoPedidoDetalheProduto *ItemEditor = nullptr;
    bool EditorAberto = false;

    // --- dataset events ---
    void Q_Item_PedidoBeforeOpen();
    void Q_Item_PedidoAfterOpen();
    void Q_Item_PedidoBeforeInsert();
    void Q_Item_PedidoAfterInsert();
    void Q_Item_PedidoBeforePost();
    void Q_Item_PedidoAfterPost();
    void Q_Item_PedidoBeforeDelete();
    void Q_Item_PedidoAfterDelete();
    void Q_Item_PedidoAfterScroll();
    void ReabreItens();
    // What a reopen after the item editor shows, without reading the lines again: the lines
    // saved meanwhile read back by key, the order's totals and line numbers kept true on every
    // row, the after-open steps, the first row current. Falls back to a reopen when the rows
    // are not as written (a save rolled back, a line gone).
    void AtualizaItens(bool excluiu = false);
    void ReabrePeso();

    // --- the items tab ---
    void B_AdicionaClick();
    void B_AlteraClick();
    void B_ExcluiClick();
    void TravaCabecalho();
    void HabilitaQtdeNegociadaMixProduto() override;
    // The negotiated-mix box: leaving the forecast, "&Calcular".
    void edtQuantidadePrevistaExit();
    void btnCalcularClick();
    // The ordered quantity of the mix (TOTAL_QUANTIDADE_ITEM; 0 without lines).
    double QuantidadePedida() const;
    void MontaCaixaMix();
    TDBText *DBText9 = nullptr;   // the remaining mix quantity

    // --- pricing ---
    // Runs the price function with the arguments in its order; the answer is kept in Preco.
    void ConsultaPrecoTabela(double tabela, double produto, double empresa, double cliente, double condicao,
                             double linha, double regiao, double representante, double especie, double secao,
                             double peso, double quantidadePrevista, double item, double campanha,
                             const QVariant &data);
    TPrecoTabela Preco;
    // The floors, the maximum and the recorded table price of the line being saved; the FIFO
    // price comes back for the final unit price.
    double ChecagensPrecoGravacao(double tabela);
    void ValidaPrecoMaximoItem(double valorUnitario, double precoTabela, double precoLiberado, double precoMaximo);
    // Minimum price of each line as display text, by the line's key (never written).
    void AtualizaPrecoMinimoItens() override;
    QHash<qint64, double> PrecosMinimos;
    bool PrecoMinimoVisivel() const;

    // --- the save checks ---
    TListaRegras RegrasGravacao();

    // Scratch of one save.
    struct TGravacao {
        double tabela = 0, qi = 0, pi = 0, quantidadeFator = 0, precoFifo = 0, diferenca = 0;
        bool inserindo = false;
        bool totalSomado = false;
        double totalCabecalhoAntes = 0;
    } G;

    TField *Item(const char *nome) const;
    TField *Cab(const char *nome) const;
    // Binds the header's pricing values (customer, condition, region, agent, payment kind, section,
    // emission day) that the minimum-price statements take, with the company and forecast given.
    void ParametrosPrecoCabecalho(TQuery *q, const QVariant &empresa, double prevista) const;
    bool Inserindo() const;

private:
    // Change and Delete act on the current line: none while the item editor is open, and
    // without lines the next search runs again (realiza_consulta).
    bool HaLinhaParaAbrir();

    double totalGeralAntesInsercao_ = 0;
    // Keys of the lines saved since the item editor opened.
    QList<QVariant> linhasGravadas_;
};

// Installs the item part into the header editor's hooks.
// The lines part of the order editor (it lays out the items grid).
TTipoParteEditorPedido ParteItensPedido();
