// Standalone sanitary certificate and animal-products transit guide, printed from the items and
// header values the user typed on the host's standalone form, on its RDprint1. Every header
// cell prints what was typed; nothing is read from or written to the database.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeCertificadoSanitarioAvulsoSolvaro(TF_CertificadoInspecaoAvulsa *&F);
void ImprimeGuiaTransitoAvulsoSolvaro(TF_CertificadoInspecaoAvulsa *&F);
