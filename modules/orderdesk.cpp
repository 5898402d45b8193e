// Entry points of the orderdesk module library. A failure of DBSync or of the screen entry goes
// back to the host as a C++ exception derived from std::exception; the print entries
// (orderdesk_print.cpp) keep theirs and return a result instead.
#include "module_export.h"
#include "orderdesk_shell.h"

#include <cstdint>

// Hands the host's session over: the second argument is the host's PGconn*.
ERP_EXPORT void DBSync(void *, void *Handle, void *)
{
    orderdesk::DBSync(Handle);
}

// Opens the order list, modally or in a window of its own.
ERP_EXPORT void Ex_F_DigitacaoPedido(void *, bool Modal)
{
    orderdesk::Ex_F_DigitacaoPedido(Modal);
}

// Shut-down: releases the module-wide objects; 0 when all went well.
ERP_EXPORT int32_t LibExit()
{
    return orderdesk::LibExit();
}
