// Compact transit-guide layouts on RDprint2: the whole guide, page by page, with an item area at
// the top and a footer block at fixed rows below it. No edible check and no batch stamp.
//
// Nimbrel and SolvaroBeef replace the SQL of Q_Relatorio with their own item query (the form
// keeps it); SolvaroBeef first lists the orders selected in DBGrid2 under key 0 of
// MIRVO.CLAUSULA_IN. NimbrelNorte and SolvaroBeef rewrite Memo1 with their fill; Telmuro,
// Dorvani, DorvaniPara and Ulvedra merge the first row's certificate observation into Memo1 for
// the time of the print. Database errors reach the caller.
#pragma once

#include "../U_CertificadoInspecao.h"

void ImprimeGuiaTransitoNimbrel(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoNimbrelNorte(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoSolvaroBeef(TF_CertificadoInspecao *&F);

void ImprimeGuiaTransitoTelmuro(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoDorvani(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoDorvaniPara(TF_CertificadoInspecao *&F);
void ImprimeGuiaTransitoUlvedra(TF_CertificadoInspecao *&F);

// Nimbrel's item query: one line per product (and certificate component) of the invoices of the
// orders under key 0, with the guide's columns; Q_Relatorio is closed, given it and opened.
void AbreConsultaItensGuiaNimbrel(TQuery *Q_Relatorio);
QString SqlItensGuiaNimbrel();
