// Entry points of the stockdesk module library. A failure of DBSync or of the screen entry goes
// back to the host as a C++ exception derived from std::exception.
#include "module_export.h"
#include "stockdesk_shell.h"

#include <cstdint>
#include <cstdio>
#include <exception>

// Hands the host's session over: the second argument is the host's PGconn*.
ERP_EXPORT void DBSync(void *, void *Handle, void *)
{
    stockdesk::DBSync(Handle);
}

// Opens a new stock screen, modally or in a window of its own.
ERP_EXPORT void Ex_F_ConsultaEstoqueVendas(void *, bool Modal)
{
    stockdesk::Ex_F_ConsultaEstoqueVendas(Modal);
}

// Shut-down: releases the module-wide objects; 0 when all went well.
ERP_EXPORT int32_t LibExit()
{
    return stockdesk::LibExit();
}

// The start procedure of the library (see module_loader.cpp).
void InicializaModulo()
{
    try {
        stockdesk::InicializaModulo();
    } catch (const std::exception &e) {
        // Nothing may escape while the library loads.
        std::fprintf(stderr, "stockdesk: start failed: %s\n", e.what());
    }
}
