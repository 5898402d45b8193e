// The two older lookup dialogs: the module creates them at load and frees them at exit; no
// screen opens them.
#pragma once

#include <ui/forms.h>

class TF_PesquisaGlobal : public TForm {
public:
    explicit TF_PesquisaGlobal(TComponent *AOwner);
};

class TF_PesquisaGlobal2 : public TForm {
public:
    explicit TF_PesquisaGlobal2(TComponent *AOwner);
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
