// The small OK / Cancel dialog base.
#pragma once

#include <ui/forms.h>
#include <ui/stdctrls.h>

class TFilter : public TForm {
public:
    explicit TFilter(TComponent *AOwner);

    TBitBtn *B_OK;
    TBitBtn *B_Cancela;

    // Both close the dialog (OK with the modal result OK when it runs modally); descendants add
    // their steps.
    virtual void B_OKClick(TObject *Sender);
    virtual void B_CancelaClick(TObject *Sender);
    virtual void FormKeyPress(TObject *Sender, QChar &Key);
};
