/*
 * Builds the dialog's Sair button and popup menu and binds the form's events to virtual handlers,
 * while a global keeps the name of the form shown last.
 */
#include "C_Single_Form5.h"

#include <ui/application.h>

QString NomeFormularioAtual;

TF_Single_Form5::TF_Single_Form5(TComponent *AOwner) : TF_Global_Form5(AOwner)
{
    SetBorderStyle(bsSizeable);
    SetKeyPreview(true);

    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a tela"));

    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->AddItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu3);

    // The handlers are virtual, so a descendant's override runs without being bound again.
    OnCreate = Handler(&TF_Single_Form5::FormCreate);
    OnShow = Handler(&TF_Single_Form5::FormShow);
    OnDestroy = Handler(&TF_Single_Form5::FormDestroy);
    OnKeyPress = Handler(&TF_Single_Form5::FormKeyPress);
    B_Sair->OnClick = Handler(&TF_Single_Form5::B_SairClick);
    Sair1->OnClick = Handler(&TF_Single_Form5::Sair1Click);
}

void TF_Single_Form5::FormCreate(TObject *)
{
    // Pending messages are handled during creation, provided an Application object exists.
    if (Application)
        Application->ProcessMessages();
}

void TF_Single_Form5::FormShow(TObject *)
{
    // A form without a name uses its class name minus the first letter: TF_Single_Form5 gives
    // "F_Single_Form5".
    NomeFormularioAtual = Name().isEmpty() ? ClassName().mid(1) : Name();
}

void TF_Single_Form5::FormDestroy(TObject *)
{
    NomeFormularioAtual.clear();
}

void TF_Single_Form5::FormKeyPress(TObject *, QChar &Key)
{
    EnterAsTab(Key, true);
}

void TF_Single_Form5::B_SairClick(TObject *)
{
    Close();
}

void TF_Single_Form5::Sair1Click(TObject *)
{
    // The menu item clicks the button, so whatever handler B_Sair has serves both.
    B_Sair->Click();
}
