// The class-less database routines of the parameters module. They are the shared routines of
// the other modules (RotinasBanco), run on the module's connection (see U_Global_Library.h),
// plus the two that only this module has.
#pragma once

#include <RotinasBanco.h>
#include <RotinasTexto.h>

#include <QString>

// The name of the user's terminal: the environment variable ClientName, unless it is empty,
// "Console" or "MS Sans Serif" (trimmed), shorter than 4 characters, or holds "?" or "ÿ"; then
// the computer's name. Upper case.
QString NomeEstacaoTrabalho();
// The same rule on given values (for callers that already hold them).
QString EscolheNomeEstacao(const QString &clientName, const QString &nomeComputador);

// ATIVO of MIRVO_VEN.LAYOUT_EXP for the layout; 0 when there is no row.
double LayoutExpAtivo(double idLayout);
