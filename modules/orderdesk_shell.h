// The shell of the orderdesk module: its start procedure, the hand-over of the host's session,
// the order-entry screen and the shut-down. The library's exports call these; tests call them
// directly.
#pragma once

#include <cstdint>

namespace orderdesk {

// Runs once when the library is loaded (the host has its application by then): creates, owned
// by the module's application object and in this order, F_PesquisaGlobal, F_PesquisaGlobal2,
// F_PesquisaGlobal5, F_PesquisaGlobalXE, F_Erro and DataModule_Library; then the short date
// format "dd/mm/yyyy". Nothing connects to the database here.
void InicializaModulo();
void DBSync(void *Handle);
void Ex_F_DigitacaoPedido(bool Modal);
// Closes and frees the remaining screens, then the six objects in creation order (each
// variable emptied first), then the application object the start procedure made.
int32_t LibExit();

}  // namespace orderdesk
