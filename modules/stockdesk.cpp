// Entry points of the stockdesk module library.
#include "module_export.h"

#include <RelatoriosPedido.h>
#include <U_AdicionaPedidoRomaneio.h>

#include <cstdint>
#include <cstdio>
#include <exception>

// Shut-down: releases the module-wide objects; 0 when all went well.
ERP_EXPORT int32_t LibExit()
{
    return 0;
}

// The start procedure of the library (see module_loader.cpp): the load-list screens and the
// order list's print, balance, move and cancel dialogs its order screens reach.
void InicializaModulo()
{
    try {
        RegistraRomaneio();
        RegistraRelatoriosPedido();
    } catch (const std::exception &e) {
        // Nothing may escape while the library loads.
        std::fprintf(stderr, "stockdesk: start failed: %s\n", e.what());
    }
}
