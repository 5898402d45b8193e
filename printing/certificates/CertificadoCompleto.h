// Full certificate layouts: a whole pre-printed sanitary-certificate form on RDprint1, page by
// page. Each page has an item area (item rows, then the observation or fill lines) and at its
// foot the data block (page totals, transport and consignment data, place and date). The
// order's products choose the edible or the inedible geometry; every item row stamps its entry
// batches with the document kind and number before it is printed.
//
// Each procedure takes the host's variable holding the form, prints and returns; a document
// without invoiced products shows "Não há produtos para imprimir!" and ends with a silent abort
// (EAbort) before any cell or stamp. Database errors reach the caller.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeCertificadoSanitarioQuenari(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioQuenariOstreva(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioQuenariBalquim(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioQuenariCaldeo(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioSirmeta(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioOlvenca(TF_CertificadoInspecao *&F);
