// Compact certificate layouts: item rows in the upper part of each page of a pre-printed form and
// a closing block of consignment data below them, printed at the end of every page; no page
// frame, no edible check and no entry-batch stamp.
//
// Nimbrel, NimbrelNorte and Solvaro print on RDprint2 from row 11, twelve items a page, closing
// block on rows 24 to 34. NimbrelNorte and Solvaro print the composition of each invoice of the
// orders under key 0 (NimbrelNorte first lists there the orders selected in DBGrid2), one
// certificate per invoice. Dorvani, DorvaniPara and Trelbo are declared in CertificadoDorvani.h.
//
// Each procedure takes the host's variable holding the form; errors reach the caller.
#pragma once

#include "../U_CertificadoInspecao.h"
#include "CertificadoDorvani.h"

void ImprimeCertificadoSanitarioNimbrel(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioNimbrelNorte(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioSolvaro(TF_CertificadoInspecao *&F);

// The composition query of NimbrelNorte (without) and Solvaro (with the order's observation and
// the item count of each invoice).
QString SqlComposicaoCertificado(bool comObservacao);
