/*
 * Rearranges the inherited popup menu around a search and a clear-filter item, and on creation
 * shows them only if a filter component was found. The same result drives both items, so they
 * appear or stay hidden together.
 */
#include "C_Single_FormXE.h"

#include <ui/uitypes.h>

TCF_Single_FormXE::TCF_Single_FormXE(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    // "Localizar", "Limpar Filtro", a divider, then "&Sair" (Ctrl+F4).
    PopupMenu3->Items()->Remove(Sair1);
    Localizar1 = PopupMenu3->AddItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                     QStringLiteral("F9"));
    LimparFiltro1 = PopupMenu3->AddItem(QStringLiteral("LimparFiltro1"),
                                        QStringLiteral("Limpar Filtro"), QStringLiteral("F10"));
    PopupMenu3->AddItem(QStringLiteral("N1"), QStringLiteral("-"));
    // Sair1 was taken out first so that adding it again places it below the divider; it is the
    // same item, not a new one.
    PopupMenu3->Items()->Add(Sair1);
    Sair1->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+F4")));
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));
}

void TCF_Single_FormXE::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // A filter component must already belong to the form at this point, since the search is not
    // repeated by this class when one is added later.
    const bool achou = LocalizaFiltro();
    Localizar1->SetVisible(achou);
    LimparFiltro1->SetVisible(Localizar1->Visible());
}

void TCF_Single_FormXE::FormKeyPress(TObject *, QChar &Key)
{
    // Here Enter leaves a memo too.
    EnterAsTab(Key, false);
}

bool TCF_Single_FormXE::LocalizaFiltro()
{
    return LigaFiltroXE(this, Localizar1, LimparFiltro1);
}

bool LigaFiltroXE(TComponent *form, TMenuItem *localizar, TMenuItem *limpar)
{
    for (TComponent *c : form->ComponentList()) {
        if (auto *filtro = dynamic_cast<TFiltroComponenteXE *>(c)) {
            limpar->OnClick = filtro->OnLimpa;
            localizar->OnClick = filtro->OnPesquisa;
            return true;
        }
    }
    return false;
}
