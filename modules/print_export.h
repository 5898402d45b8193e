// What a print entry of orderdesk reports back to the host. The host opened the print job before
// the call and decides from this value whether to output the job or drop it.
#pragma once

#include <cstdint>

enum ResultadoImpressao : int32_t {
    ImpressaoConcluida = 0,     // the document was written into the open job
    ImpressaoInterrompida = 1,  // silently stopped (the user was already told why, or chose to stop)
    ImpressaoFalhou = 2,        // an error, already shown to the user by the module's error dialog
};
