// "Integração Pré Cadastro Cliente" of "Integração": the values a client pre-registration made
// by an integration receives by default (agent, region, registration type and the commercial
// classification, whose service type brings size, staff, level, tray and channel along).
#pragma once

#include "C_CamposParametro.h"

#include <QStringList>

namespace abas {

std::vector<TDefinicaoControle> ControlesPreCadastro();
std::vector<TDefinicaoPesquisa> PesquisasPreCadastro();
// Wires what the tables cannot say (the searches that need the service type first).
void LigaPreCadastro(TConstrutorAbas &abas);
// The display columns the page fills.
QStringList ColunasDescricaoPreCadastro();

// The client type and service type last looked up (shared by every editor of the module);
// emptied when their field is emptied.
void EsqueceTiposPreCadastro();

}  // namespace abas
