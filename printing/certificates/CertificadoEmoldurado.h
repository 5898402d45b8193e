// Framed certificate layouts, on RDprint1: a body writes the item lines, the observation and the
// fill of each page, and a page frame writes the rest of the page (totals, transport and parties,
// copies, place and date) before every page break and at the end. The body stamps the entry
// batches of the orders under key 0 once, before the first item line. Kelbrin, Orquim and Xovra
// first check that the orders have invoiced products ("Não há produtos para imprimir!" and a
// silent abort otherwise). The Fenzolo frame is the form's ImprimeMolduraCertificadoFenzolo.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeCertificadoSanitarioKelbrin(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioMarobi(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioFenzolo(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioOrquim(TF_CertificadoInspecao *&F);
void ImprimeCertificadoSanitarioXovraAlimentos(TF_CertificadoInspecao *&F);
