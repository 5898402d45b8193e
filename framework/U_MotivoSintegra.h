// The reason for releasing an order, typed as free text after a supervisor confirmed the release.
// The caller shows it modally, reads ok and the memo's text, and releases it.
#pragma once

#include "C_Single_Form5.h"

class TF_MotivoSintegra : public TF_Single_Form5 {
public:
    explicit TF_MotivoSintegra(TComponent *AOwner);

    TMemo *Memo1;
    TSpeedButton *SpeedButton1;   // "&Cancelar"; B_Sair is "&Ok"

    // True when the dialog was confirmed with a reason.
    bool ok = false;

    void FormShow(TObject *Sender) override;
    virtual void FormClose(TObject *Sender, TCloseAction &Action);
    void B_SairClick(TObject *Sender) override;
    void Sair1Click(TObject *Sender) override;
    virtual void SpeedButton1Click(TObject *Sender);

    static const QString MensagemSemMotivo;   // "Informe um Motivo!"
};
