// Closing and reopening an order from the header editor: the close/reopen button, the close
// question of the save buttons, the automatic close of an order already in a load list, the
// minimum-value and purchase-order checks, the card-payment link, the order package's validation
// block, the reopen rules, the release of an order held by the tax-registry rule and the payment
// history.
//
// The rules live here; the header editor implements TEditorFechamentoPedido (its record, items,
// controls and the steps of its own that a close or reopen runs) and routes its handlers to a
// TFechamentoPedido it keeps:
//   B_FecharPedido.OnClick        -> B_FecharPedidoClick
//   save / save-and-new buttons   -> ValidaAntesDeGravar, then the save
//   editor close query            -> ValidaValorMinimoPedido, ValidaPedidoCliente, ValidaFecharAutomatico
//   btnHabilitaPedido.OnClick     -> btnHabilitaPedidoClick
//   btnSituacaoPagamento.OnClick  -> btnSituacaoPagamentoClick
// Refusals show their message and then abort (EAbort); database errors propagate to the error
// dialog.
#pragma once

#include <QString>
#include <QVariant>

class TComponent;
class TDataSet;
class TObject;

class TEditorFechamentoPedido {
public:
    virtual ~TEditorFechamentoPedido() = default;

    virtual TComponent *Dono() = 0;                 // owner of the dialogs the rules open
    virtual TDataSet *Cabecalho() = 0;              // MainTable (the order header record)
    virtual TDataSet *Itens() = 0;                  // Q_Item_Pedido
    virtual TDataSet *DistribuicaoRede() { return nullptr; }   // store distribution, when any
    virtual void ReabreItens() = 0;                 // close and open Q_Item_Pedido for the order
    virtual double ValorTotalGeralItens() = 0;      // VALOR_TOTAL_GERAL_PEDIDO (items not cancelled)
    virtual double TotalQuantidadeItens() = 0;      // TOTAL_QUANTIDADE_ITEM
    virtual void Grava() = 0;                       // the record editor's save protocol

    virtual QString CaptionFecharPedido() const = 0;            // B_FecharPedido
    virtual void SetCaptionFecharPedido(const QString &caption) = 0;
    virtual void ClicaFecharPedido() = 0;           // clicks B_FecharPedido (runs its handler)
    virtual void FechaEditor() = 0;                 // closes the editor after a button close

    virtual int EspeciePagamentoCliente() const = 0;   // especie_pagamento_cliente
    virtual bool DataEntregaMarcada() const = 0;       // check box "Data Entrega"
    virtual bool RemessaContaOrdemVisivel() const = 0; // tab "Remessa por Conta e Ordem"
    virtual bool ExibirQtdeNegociadaMixProduto() const = 0;   // list's vExibirQtdeNegociadaMixProduto
    virtual bool PedidoClienteFocado() const { return false; }   // DBEdit12 has the focus
    virtual void FocaProximoControle() {}           // moves on, so DBEdit12's exit check runs
    virtual void ChecaQuantidadePrevista() {}       // the forecast-quantity exit check

    // SITUACAO_PED of the status query for the order.
    virtual QString SituacaoPedido() = 0;
    // True for a chain order with derived orders; the default asks the database.
    virtual bool PossuiPedidosDistribuicaoRede();

    virtual void HabilitaCalcular(bool) {}          // btnCalcular
    virtual void HabilitaLiberarPrecoVenda(bool) {} // btnLiberarPrecoVenda
    // After a reopen of an ordinary order: the whole editor with the item grid and its buttons
    // when the order has no origin order, else only the delivery-date panel.
    virtual void HabilitaEdicaoReaberta(bool semOrigem) { (void)semOrigem; }
    virtual void AtualizaPrecoMinimoItens() {}
    // The tail of every close/reopen click: the mix-quantity box, the current item row's
    // state, atualizaSituacao and the freight modality.
    virtual void AtualizaAposFecharReabrir() {}

    // Box "Situação Cliente Sefaz".
    virtual QString TextoSituacaoSefaz() const = 0;
    virtual void MostraTextoSituacaoSefaz(const QString &texto) = 0;
    virtual void HabilitaBotaoHabilitaPedido(bool habilitar) = 0;

    // Editor state the rules read and write.
    bool GravandoPedido = false;
    bool FechandoPedido = false;
    bool sair = false;
    bool permiteFechar = false;
    bool exibeMensagem = false;
    int qtd_item_expedido = 0;
    int vExigeInfPedidoCompraXML = 0;
};

class TFechamentoPedido {
public:
    explicit TFechamentoPedido(TEditorFechamentoPedido &editor) : e(editor) {}

    static const QString CaptionFechar;    // "&Fechar"
    static const QString CaptionReabrir;   // "&Reabrir"

    void B_FecharPedidoClick(TObject *Sender);
    // The save and save-and-new buttons, before saving: the minimum value, the purchase order,
    // the automatic close and, for an order in no load list, "Fechar o pedido?".
    void ValidaAntesDeGravar();
    void ValidaFecharAutomatico();
    // Both answer true when they did not refuse (a refusal aborts).
    bool ValidaValorMinimoPedido();
    bool ValidaPedidoCliente();
    void ValidaFechamentoPedido();
    void GeraSuperLinkCartao();
    void ReabrePedido();
    void btnHabilitaPedidoClick(TObject *Sender);
    void RegistraOcorrenciaCliente(const QString &historico, double codigoCliente);
    void btnSituacaoPagamentoClick(TObject *Sender);

    // True when the order has no origin order, DISTRIBUICAO_REDE = 1 and derived orders exist.
    static bool PossuiPedidosDistribuicaoRede(TDataSet *cabecalho);

private:
    TEditorFechamentoPedido &e;
    void EditaCabecalho();
    void GravaEEdita();
};
