// The visual parent of the dialog screens: a centred form with a top tool bar panel.
#pragma once

#include <C_CriaComponente.h>
#include <ui/forms.h>
#include <ui/stdctrls.h>

class TF_Global_Form5 : public TForm {
public:
    explicit TF_Global_Form5(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TBevel *Bevel_Panel;
};

// The grid and search screens' tool bar: Panel_ToolBar (32 high, no bevel) on top of the form,
// filled by the tool bar it returns (ToolBar1).
TToolBar *CriaBarraFerramentas(TForm *form, TPanel *&panel);

// A tool bar button with its caption and hint.
TSpeedButton *CriaBotao(TComponent *owner, TToolBar *bar, const QString &name,
                        const QString &caption, const QString &hint);
