/*
 * Builds the tool bar area that dialog screens share, either as a form to inherit from or through
 * two free functions that add the same kind of bar and its buttons to an existing form. In both, a
 * panel aligned to the top holds a tool bar that fills it.
 */
#include "C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetPosition(poScreenCenter);
    SetWidth(640);
    SetHeight(420);

    Panel_ToolBar = Cria<TPanel>(this, this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->SetHeight(34);
    Panel_ToolBar->SetBevelOuter(bvNone);

    // Fills what the bevel leaves: 34 high less the bevel's 2 gives the tool bar 32.
    Panel_TopToolBar = Cria<TPanel>(this, Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->SetAlign(alClient);
    Panel_TopToolBar->SetBevelOuter(bvNone);

    ToolBar1 = Cria<TToolBar>(this, Panel_TopToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetAlign(alClient);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);

    Bevel_Panel = Cria<TBevel>(this, Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetAlign(alBottom);
    Bevel_Panel->SetHeight(2);
}

TToolBar *CriaBarraFerramentas(TForm *form, TPanel *&panel)
{
    // The panel goes back through the reference, so the caller's previous pointer is overwritten.
    panel = Cria<TPanel>(form, form, QStringLiteral("Panel_ToolBar"));
    panel->SetAlign(alTop);
    panel->SetHeight(32);
    panel->SetBevelOuter(bvNone);
    TToolBar *bar = Cria<TToolBar>(form, panel, QStringLiteral("ToolBar1"));
    bar->SetAlign(alClient);
    return bar;
}

TSpeedButton *CriaBotao(TComponent *owner, TToolBar *bar, const QString &name,
                        const QString &caption, const QString &hint)
{
    TSpeedButton *button = Cria<TSpeedButton>(owner, bar, name);
    button->SetCaption(caption);
    button->SetHint(hint);
    // Without this the hint text would be stored but not shown.
    button->SetShowHint(true);
    return button;
}
