// Base of the screens on which the user sets a report's parameters and then views it on screen
// or prints it; also the base of the host's certificate forms.
//
// A descendant overrides B_VisualizaClick and B_ImprimeClick (or binds its own handlers to the
// two buttons in its constructor). The base runs whichever handler is bound to each button
// behind a guard: while a run started by either button is going on, another click on either is
// dropped without a message; the guard is released when the run ends, also when it fails.
#pragma once

#include "C_PrintDialog.h"

#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

class TF_Print_Form5 : public TForm {
public:
    explicit TF_Print_Form5(TComponent *AOwner);
    ~TF_Print_Form5() override;

    TPanel *Panel_ToolBar;
    TSpeedButton *B_Visualiza;
    TSpeedButton *B_Imprime;
    TSpeedButton *B_Exportar;   // hidden: no behaviour in this module
    TSpeedButton *B_Envia;      // hidden: no behaviour in this module
    TSpeedButton *B_Sair;
    TPrintDialog *PrintDialog1;

    // The handlers bound to the two buttons when the screen was created (the descendant's).
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
    // A guarded click is running.
    bool BotaoClicado = false;

    // Handlers. FormShow, B_VisualizaClick and B_ImprimeClick are empty here: descendants
    // override them and may call them as the inherited step.
    virtual void FormCreate(TObject *Sender);
    virtual void FormShow(TObject *Sender);
    virtual void FormKeyPress(TObject *Sender, QChar &Key);
    virtual void B_VisualizaClick(TObject *Sender);
    virtual void B_ImprimeClick(TObject *Sender);
    virtual void B_SairClick(TObject *Sender);

private:
    void ExecutaEventoVisualiza(TObject *Sender);
    void ExecutaEventoImprime(TObject *Sender);
    void ExecutaGuardado(const TNotifyEvent &evento, TObject *Sender);
};
