// Full transit-guide layouts: the whole pre-printed guide on RDprint1, page by page. Each page
// has an item area (item rows, the observation and fill lines) and at its foot the footer block
// (page totals, transport and consignment data, place and date). The order's products choose the
// edible or the inedible geometry; the entry batches of the first item's order and product are
// stamped with the document kind and number before the first item is printed.
//
// Each procedure takes the host's variable holding the form; a guide whose order has no invoiced
// product shows "Não há produtos para imprimir!" and ends with a silent abort (EAbort) before
// any cell or stamp. Database errors reach the caller.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeGuiaTransitoQuenari(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoQuenariOstreva(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoQuenariCaldeo(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoPelgato(TF_CertificadoInspecao *&F);
