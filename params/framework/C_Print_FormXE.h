// The report-parameter base of the parameters module: the subsystem's report-parameter base
// (caption "Relatorio", B_Visualiza / B_Imprime behind one guard, B_Exportar and B_Envia
// without action, B_Sair closes). Descendants override B_VisualizaClick and B_ImprimeClick.
#pragma once

#include <C_Print_Form5.h>

class TF_Print_FormXE : public TF_Print_Form5 {
public:
    explicit TF_Print_FormXE(TComponent *AOwner);
};
