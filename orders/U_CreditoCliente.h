// The customer's credit panel of the header editor ("Situação do Cliente "): the credit dataset
// with its direct or replicated figures, the refresh of the replicated credit history, the
// panel's states and layout, the three limit tests the save checks run (credit, per order, per
// day), the refresh button and the credit-limit request button.
//
// The editor keeps one TCreditoCliente, implements TEditorCreditoCliente and applies Painel to
// its controls after each call (captions, visibility, colours and heights are all in Painel).
// The customer query is the editor's own, shared with the panel.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>

class TComponent;
class TDataSet;
class TObject;
class TQuery;

class TEditorCreditoCliente {
public:
    virtual ~TEditorCreditoCliente() = default;
    virtual TComponent *Dono() = 0;
    virtual TDataSet *Cabecalho() = 0;     // MainTable
    virtual TDataSet *Itens() = 0;         // Q_Item_Pedido (its current row takes LIMITE_CREDITO_CLIENTE)
    // The editor's customer query (Q_Cliente): the panel reopens it and reads the row the editor
    // opened last, so the column rule never sees another customer's row. It must give
    // CODIGO_CLIENTE, CGC_MATRIZ, TIPO_LIMITE_PEDIDO and IGNORAR_LIMITE_CREDITO_MATRIZ (0 when null)
    // by :CODIGO_ENTIDADE and :CODIGO_EMPRESA.
    virtual TQuery *Cliente() = 0;
    // parameter utiliza_limite_credito_rpl of the company (1: replicated figures)
    virtual QVariant UtilizaLimiteCreditoRpl() const = 0;
    virtual int AlturaBotaoSolicitaCredito() const { return 25; }
    virtual int AlturaPainelCartao() const { return 0; }   // 0 while pnlSituacaoPagamento is hidden
    virtual int TopoPainelCredito() const { return 0; }
    // Focuses the customer edit; false when that raised (the customer panel is focused then).
    virtual bool FocaCliente() { return true; }
    virtual void FocaPainelCliente() {}
    // Opens the customer's credit-limit request; false when no request screen is there.
    virtual bool SolicitaAlteracaoLimiteCredito(const QString &, const QVariant &) { return false; }
};

// What the panel shows; the editor copies it into its controls.
struct TPainelCredito {
    bool logoVisivel = false;                 // pnlLogoAnaliseCredito
    QByteArray logo;                          // imgFoto (JPEG)
    bool memoVisivel = false;                 // dbObsAtualizacaoLimiteCredito
    QColor corMemo = Qt::black;
    bool atualizaVisivel = false;             // btnAtualizaLimiteCredito
    bool solicitaVisivel = false;             // B_SolicitaCredito
    bool solicitaHabilitado = false;
    QString solicitaHint;
    QColor corSaldo = QColor(0, 0, 128);      // both balance columns
    bool colunaRedeVisivel = false;           // the chain column's six values
    bool colunaClienteVisivel = true;         // the customer column (its debt is always shown)
    bool distribuicaoHabilitada = false;      // store-distribution check box
    bool distribuicaoDesmarcada = false;      // untick it
    int alturaVencimentos = 35;               // pnlVencimentos
    int alturaSituacao = 116;                 // pnlSituacao
    int alturaCredito = 168;                  // the credit box
    int topoSefaz = 168;                      // the box "Situação Cliente Sefaz"
};

class TCreditoCliente {
public:
    explicit TCreditoCliente(TEditorCreditoCliente &editor);
    ~TCreditoCliente();
    TCreditoCliente(const TCreditoCliente &) = delete;
    TCreditoCliente &operator=(const TCreditoCliente &) = delete;

    TQuery *Q_Credito_Cliente;
    TQuery *Q_ValidaBotaoSolicitaCredito;
    TQuery *Q_LogoAnaliseCredito;
    TQuery *Q_Categoria;
    TQuery *Q_Pedidos_Dia;
    static const QString Q_CreditoCliente;      // direct figures
    static const QString Q_CreditoClienteRPL;   // replicated figures

    bool vExecutouAtualizacaoLimiteCredCliente = false;
    TPainelCredito Painel;
    // The pause after a failed run of the history procedure.
    int PausaTentativaMs = 1000;

    void AtualizaCreditoCliente();
    void AjustaPainelCredito();
    void ExibeCreditoRede();
    void Q_Credito_ClienteAfterOpen(TDataSet *DataSet);
    // The request button's state when the editor shows.
    void EstadoBotaoSolicitaCredito();

    bool UltrapassouLimiteCredito(bool atualizaItem, double valorPendente);
    bool UltrapassouLimitePedido(double valorPendente);
    bool UltrapassouLimiteDia(double valorPendente);

    void btnAtualizaLimiteCreditoClick(TObject *Sender);
    void B_SolicitaCreditoClick(TObject *Sender);


private:
    TEditorCreditoCliente &e;
    bool Replicado() const;
    double LimitePedido();
    void AbreBotaoSolicita();
};
