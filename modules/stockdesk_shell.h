// The shell of the stockdesk module: its start procedure, the hand-over of the host's session,
// the stock screen and the shut-down. The library's exports call these; tests call them directly.
#pragma once

#include <cstdint>

namespace stockdesk {

// Runs once when the library is loaded: creates, owned by the module's application object and in
// this order, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro and DataModule_Library; sets the
// short date format "dd/mm/yyyy"; registers the order screens the drill-down reaches.
void InicializaModulo();
void DBSync(void *Handle);
// A new stock screen each call.
void Ex_F_ConsultaEstoqueVendas(bool Modal);
// Closes and frees the remaining screens, then the four objects in creation order.
int32_t LibExit();

}  // namespace stockdesk
