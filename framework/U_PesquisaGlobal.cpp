/*
 * Builds two centred forms that have only a caption, and holds the pointers to their shared
 * instances, null at first.
 */
#include "U_PesquisaGlobal.h"

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetPosition(poScreenCenter);
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetPosition(poScreenCenter);
}
