// The order list's print, balance, move and cancel dialogs, reached through the list's hooks.
#pragma once

// Sets the order list's hooks CriaDialogoImpressaoPedidos, CriaConsultaSaldo,
// ExecutaMoverPedido and ExecutaCancelamentoPedido to the dialogs of this library.
void RegistraRelatoriosPedido();
