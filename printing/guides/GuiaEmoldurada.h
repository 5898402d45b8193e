// Framed transit-guide layouts on RDprint1: a body writes the item rows and the observation and
// calls a page frame for the fixed cells of each page. Varusi, Fenzolo and Caldeo use the page
// frames of the certificate form (ImprimeMolduraGuia*), which read the form alone; Kelbrin,
// VarusiTorvena, Marobi, Orquim and Xovra keep their frame beside the body, on its working state.
// All of them stamp the entry batches of every order under key 0 when there are item rows.
//
// Kelbrin shows "Não há produtos para imprimir!" and aborts silently (EAbort) when the orders
// have no invoiced product. Database errors reach the caller.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeGuiaTransitoVarusi(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoFenzolo(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoCaldeo(TF_CertificadoInspecao *&F);

void ImprimeGuiaTransitoKelbrin(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoVarusiTorvena(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoMarobi(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoOrquim(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoXovraAlimentos(TF_CertificadoInspecao *&F);
