/*
 * Fills the order list's four hooks with lambdas, so a dialog is built only when its hook is
 * called. The print and balance hooks hand the new object to the caller, while the move and cancel
 * hooks run theirs modally and dispose of it, also when an exception passes through.
 */
#include "RelatoriosPedido.h"

#include "U_DigitacaoPedidoCancelamento.h"
#include "U_DigitacaoPedidoConsultaSaldo.h"
#include "U_DigitacaoPedidoMover.h"
#include "U_DigitacaoPedidoParametroRelatorio.h"

#include <U_DigitacaoPedido.h>

void RegistraRelatoriosPedido()
{
    CriaDialogoImpressaoPedidos = [] {
        auto *dialogo = TComponent::Create<TF_DigitacaoPedidoParametroRelatorio>(F_DigitacaoPedido);
        return TDialogoImpressaoPedidos{dialogo, dialogo->Q_Pedidos};
    };
    CriaConsultaSaldo = [](TF_DigitacaoPedido *lista) -> TForm * {
        return TComponent::Create<TF_DigitacaoPedidoConsultaSaldo>(lista, lista);
    };
    ExecutaMoverPedido = [](TF_DigitacaoPedido *lista) {
        auto *dialogo = TComponent::Create<TF_DigitacaoPedidoMover>(lista, lista);
        try {
            dialogo->ShowModal();
        } catch (...) {
            dialogo->Release();
            throw;
        }
        dialogo->Release();
    };
    ExecutaCancelamentoPedido = [](double pedido) {
        auto *dialogo = TComponent::Create<TF_DigitacaoPedidoCancelamento>(nullptr);
        // Has to be set before ShowModal, because the confirm button reads it.
        dialogo->pedido = pedido;
        try {
            dialogo->ShowModal();
        } catch (...) {
            dialogo->Free();
            throw;
        }
        dialogo->Free();
    };
}
