// What the order list's header-record events need of the header editor while it is open: its
// public fields, the state of the panels and boxes the save checks read, and the controls the
// checks focus, enable or fill. The header editor implements it; the list reaches the editor
// that is open through TF_DigitacaoPedido::Editor (null when none is).
#pragma once

#include <QString>
#include <QVariant>

class TDataSet;
class TF_DetailGrid5;

class TEditorCabecalhoPedido {
public:
    virtual ~TEditorCabecalhoPedido() = default;

    // The editor's controls that the list's events act on.
    enum class Controle {
        DBEdit1,                 // representative
        DBEdit3,                 // category
        DBEdit5,                 // price table
        DBEdit11,                // payment kind
        DBEdit14,                // port of origin (export tab)
        dbEquipeVenda,           // sales team
        DBNotaDevolucao,         // return note
        AdrockDBDateTimeEdit1,   // delivery date
        Panel_AgenteCliente,
        PageControl1,
        B_TabelaPreco,
        btnHabilitaPedido,
    };

    // The screen itself (for NovoRegistro / AlteraRegistro and its release).
    virtual TF_DetailGrid5 *Tela() = 0;

    // Focuses the control when it can take the focus; false only when focusing raised (the
    // list then tries the next control where it has one).
    virtual bool Foca(Controle controle) = 0;
    // Enables or disables the control; an enabled payment-kind edit is painted white, a disabled
    // price-table edit in the button-face colour.
    virtual void Habilita(Controle controle, bool habilitar) = 0;
    virtual void MostraPagina(int indice) = 0;   // PageControl1's active page

    virtual bool NumeroReservadoVisivel() const = 0;   // pnlNumeroReservado
    virtual bool NotaDevolucaoVisivel() const = 0;     // pnlNotaDevolucao
    virtual bool ExportacaoVisivel() const = 0;        // Tab_Exp
    virtual bool TabelaPrecoHabilitada() const = 0;    // B_TabelaPreco
    virtual bool DataEntregaMarcada() const = 0;       // CheckBox1
    virtual void MarcaDataEntrega() = 0;
    // The delivery place chosen in DBLookupComboBox2 (its Q_LocalEntrega key); null when none.
    virtual QVariant LocalEntrega() const = 0;
    virtual TDataSet *ItensPedido() = 0;               // Q_Item_Pedido
    // txtSituacaoConsultaSefaz
    virtual void MostraSituacaoSefaz(const QString &texto) = 0;
    // tabRemessaContaOrdemPanelSituacaoSEFAZ
    virtual void MostraPainelSefazRemessa(bool visivel) = 0;

    // Credit (pending value, update the items) and per-order limit checks, and whether the
    // category asks for the registry lookup.
    virtual bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) = 0;
    virtual bool UltrapassouLimitePedido(double valorPendente) = 0;
    virtual bool ativaConsultaSEFAZ() = 0;

    // Public fields of the editor read and written by the list.
    int realiza_consulta = 0;
    int especie_pagamento_cliente = 0;
    double promocional_ate = 0;
    double especial_ate = 0;
    double financeiro_ate = 0;
    bool modifica_item = false;
    bool Categoria_OK = false;
};
