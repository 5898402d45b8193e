// The header editor's side of cuts: the two buttons of the items tab and the shipping check.
#include "CortesProdutos.h"
#include "ItensPedido.h"
#include "U_DigitacaoPedidoCorteProduto.h"
#include "U_DigitacaoPedidoListaCortesProdutos.h"

#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

namespace {

// After either dialog, also when it ended by an error: the order's lines, weight and credit.
void AtualizaAposCorte(TF_DigitacaoPedidoDetalhe &E)
{
    // An editor without an items part gives null here; its item dataset is then closed and opened
    // directly, which reloads the lines but not the weight.
    if (TItensPedido *itens = TItensPedido::De(E)) {
        itens->ReabreItens();
        itens->ReabrePeso();
    } else {
        E.Dados().Itens()->Close();
        E.Dados().Itens()->Open();
    }
    E.AtualizaCreditoCliente();
}

// Creates the dialog for the editor, shows it, frees it and then refreshes the editor. Freeing
// comes before the refresh, so an error in the refresh cannot leave the dialog behind.
template <class Dialogo>
void MostraDialogo(TF_DigitacaoPedidoDetalhe &E)
{
    auto *dialogo = new Dialogo(&E, E);
    try {
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Free();
        // The dialog may have changed lines before it failed, so the refresh still runs. Its own
        // error is swallowed to let the throw below pass on the first one.
        try {
            AtualizaAposCorte(E);
        } catch (...) {
            // The dialog's own error is the one the user gets.
        }
        throw;
    }
    dialogo->Free();
    AtualizaAposCorte(E);
}

}  // namespace

// Answers true when the item may be cut. The left join counts lots only where they exist: an item
// with none gives 0 and passes, one with 3 is refused with a message. An item not found passes
// too.
bool ValidaCorteItemExpedido(double sequencialItemPedido)
{
    auto q = cortes::Consulta(QStringLiteral(R"SQL(/*PRG#270*/
SELECT PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO DESCRICAO, I.EXPEDIDO,
       count(L.ID_ITEM_PEDIDO_LOTE) TEM_ITEM_LOTE
  FROM MIRVO_VEN.ITEM_PEDIDO I
  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN MIRVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
 WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 GROUP BY PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO, I.EXPEDIDO)SQL"),
                              {{"SEQUENCIAL_ITEM_PEDIDO", sequencialItemPedido}});
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("TEM_ITEM_LOTE"))->AsInteger() <= 0)
        return true;
    MessageDlg(QStringLiteral("ATENÇÃO: O produto ") + q->FieldByName(QStringLiteral("DESCRICAO"))->AsString()
                   + QStringLiteral(" encontra-se em expedição! Não será possível realizar o corte de produtos."),
               mtInformation, mbOK);
    return false;
}

void btnListaCortesProdutosClick(TF_DigitacaoPedidoDetalhe &E)
{
    // Executa calls this handler directly, so the button's disabled state has to be tested here.
    if (!E.btnListaCortesProdutos->Enabled())
        return;
    MostraDialogo<TF_DigitacaoPedidoListaCortesProdutos>(E);
}

void btnCortarProdutoPedidoClick(TF_DigitacaoPedidoDetalhe &E)
{
    if (!E.btnCortarProdutoPedido->Enabled())
        return;
    TDataSet *item = E.Dados().Itens();
    if (!item->Active() || item->IsEmpty())
        return;
    // The check has already told the user why, so a quiet abort is enough.
    if (!ValidaCorteItemExpedido(item->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->AsFloat()))
        Abort();
    MostraDialogo<TF_DigitacaoPedidoCorteProduto>(E);
}

namespace {
class TParteCortes : public TParteEditorPedido {
public:
    using TParteEditorPedido::TParteEditorPedido;
    bool Atende(Acao acao) const override
    {
        return acao == Acao::ListaCortesProdutos || acao == Acao::CortarProdutoPedido;
    }
    // Everything but ListaCortesProdutos goes to the cut button. An action added to Atende needs
    // its own branch here.
    void Executa(Acao acao) override
    {
        if (acao == Acao::ListaCortesProdutos)
            btnListaCortesProdutosClick(Editor());
        else
            btnCortarProdutoPedidoClick(Editor());
    }
};
}  // namespace

// Pairs the part's name with a function that creates a new TParteCortes for the editor it is
// given.
TTipoParteEditorPedido ParteCortesProdutos()
{
    return {QStringLiteral("cortes"), [](TF_DigitacaoPedidoDetalhe &e) { return new TParteCortes(e); }};
}
