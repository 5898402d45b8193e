// The parts that plug into the order header editor: the order lines, the product cuts, the store
// distribution, the price release and the bulletin. Each editor makes its own parts when it is
// built (they are child objects of the form and go with it), from the list the module sets once
// at start; a part answers only the calls it overrides.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TF_DigitacaoPedidoDetalhe;

class TParteEditorPedido : public QObject {
public:
    // The editor's buttons whose work belongs to a part. While no part takes a button's action,
    // the button says that its screen is not available yet.
    enum class Acao {
        AdicionaItem,           // B_Adiciona (the editor saved the header and put it back into edit)
        AlteraItem,             // B_Altera
        ExcluiItem,             // B_Exclui
        ListaCortesProdutos,    // btnListaCortesProdutos and the items popup
        CortarProdutoPedido,    // btnCortarProdutoPedido
        LiberarPrecoVenda,      // btnLiberarPrecoVenda
        Calcular,               // btnCalcular
        AdicionaItensBoletim,   // B_AdicionaItens (bulletin orders)
    };

    explicit TParteEditorPedido(TF_DigitacaoPedidoDetalhe &editor);
    ~TParteEditorPedido() override = default;

    TF_DigitacaoPedidoDetalhe &Editor() const { return editor_; }

    // Whether the part does the action; Executa runs it (only called when Atende said yes).
    virtual bool Atende(Acao) const { return false; }
    virtual void Executa(Acao) {}

    // The editor's events, in the order the parts were listed.
    virtual void EditorCriado() {}       // the form's create event, after the editor's own work
    virtual void EditorDestruido() {}    // the form's destroy event
    // Q_Item_Pedido after scroll; true when the part set the current item's buttons.
    virtual bool ItemAtualMudou() { return false; }
    virtual void HabilitaQtdeNegociadaMixProduto() {}
    virtual void AtualizaPrecoMinimoItens() {}
    virtual void QuantidadePrevistaExit() {}
    virtual void ConfiguraColunasDistribuicaoRede() {}   // the "Distribuição Rede" tab was shown
    // Opens the customer's credit-limit request (origin "PD"); false when the part does not.
    virtual bool SolicitaAlteracaoLimiteCredito(const QString &, const QVariant &) { return false; }

private:
    TF_DigitacaoPedidoDetalhe &editor_;
};

// One entry of the parts list: the part's name and how it is made for an editor. MontaGradeItens:
// the part lays out the items grid's columns (without such a part the editor keeps its own).
struct TTipoParteEditorPedido {
    QString Nome;
    std::function<TParteEditorPedido *(TF_DigitacaoPedidoDetalhe &)> Cria;
    bool MontaGradeItens = false;
};

// The parts every order editor gets, in the order they are made and told of events. Set by the
// module at start (and by tests); empty, the editor works without lines.
void DefinePartesEditorPedido(std::vector<TTipoParteEditorPedido> partes);
const std::vector<TTipoParteEditorPedido> &PartesEditorPedido();
QStringList NomesPartesEditorPedido();
