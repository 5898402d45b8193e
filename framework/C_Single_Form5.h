// The dialog base: a resizable form that previews keys, closes with Esc (Sair) and moves on with
// Enter.
#pragma once

#include "C_Global_Form5.h"

#include <ui/menus.h>

// The name of the dialog screen shown last; cleared when that screen goes.
extern QString NomeFormularioAtual;

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(TComponent *AOwner);

    TSpeedButton *B_Sair;
    TPopupMenu *PopupMenu3;
    TMenuItem *Sair1;

    // Handlers (descendants override and call these as the inherited step).
    virtual void FormCreate(TObject *Sender);
    virtual void FormShow(TObject *Sender);
    virtual void FormDestroy(TObject *Sender);
    virtual void FormKeyPress(TObject *Sender, QChar &Key);
    virtual void B_SairClick(TObject *Sender);
    virtual void Sair1Click(TObject *Sender);
};
