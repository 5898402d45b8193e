// Compact certificate layouts Dorvani (RDprint1), DorvaniPara (RDprint2) and Trelbo (RDprint1):
// the host's item rows printed as one certificate, item rows in the upper part of each page and
// the closing block of consignment data below them.
//
// Each procedure takes the host's variable holding the form; errors reach the caller.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeCertificadoSanitarioDorvani(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioDorvaniPara(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioTrelbo(TF_CertificadoInspecao *&F);
