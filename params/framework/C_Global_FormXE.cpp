#include "C_Global_FormXE.h"

TCF_Global_FormXE::TCF_Global_FormXE(TComponent *AOwner) : TF_Global_Form5(AOwner)
{
    SetKeyPreview(true);
    OnKeyPress = Handler(&TCF_Global_FormXE::FormKeyPress);
}

void TCF_Global_FormXE::FormKeyPress(TObject *, QChar &Key)
{
    // Here Enter leaves a memo too.
    EnterAsTab(Key, false);
}
