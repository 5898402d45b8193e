// Entry points of the paramdesk module library.
#include "module_export.h"

#include <cstdint>

// Shut-down: releases the module-wide objects; 0 when all went well.
ERP_EXPORT int32_t LibExit()
{
    return 0;
}
