// The dialog base of the parameters module: the subsystem's dialog base (Esc / Sair closes,
// B_Sair, Sair1) with the menu items "Localizar" (F9) and "Limpar Filtro" (F10), visible only
// when the screen owns a filter component, and Enter moving on even from a memo.
#pragma once

#include "C_Global_FormXE.h"

#include <C_Single_Form5.h>

class TCF_Single_FormXE : public TF_Single_Form5 {
public:
    explicit TCF_Single_FormXE(TComponent *AOwner);

    TMenuItem *Localizar1;
    TMenuItem *LimparFiltro1;

    void FormCreate(TObject *Sender) override;
    void FormKeyPress(TObject *Sender, QChar &Key) override;
    // The first owned component that is a filter component wires "Limpar Filtro" to its clear
    // action and "Localizar" to its search action; this system has no filter component, so
    // the answer is false and the items stay hidden.
    bool LocalizaFiltro();
};

// A component offering a search and a clear action, which LocalizaFiltro wires to the menu.
class TFiltroComponenteXE : public TComponent {
public:
    explicit TFiltroComponenteXE(TComponent *AOwner) : TComponent(AOwner) {}
    TNotifyEvent OnPesquisa;
    TNotifyEvent OnLimpa;
};

// The first component the form owns that is a filter component wires limpar to its clear action
// and localizar to its search action; false when the form owns none (nothing is wired).
bool LigaFiltroXE(TComponent *form, TMenuItem *localizar, TMenuItem *limpar);
