// The load-list picker: the user types or looks up the number of a recent unsealed list; OK
// hands it to the load-list screen that owns the picker.
#pragma once

#include <C_NumEdit.h>
#include <C_Single_Form5.h>

class TF_MontagemRomaneio;

class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoSelecionaRomaneio(TComponent *AOwner);

    TLabel *Label1;
    TNumEdit *edtRomaneio;
    TSpeedButton *SpeedButton1;   // search
    TSpeedButton *SpeedButton3;   // cancel

    QString vFiltroDigitacaoPedido = QStringLiteral("R");
    bool cancela = false;

    void B_SairClick(TObject *Sender) override;   // "&Ok"
    virtual void SpeedButton1Click(TObject *Sender);
    virtual void SpeedButton3Click(TObject *Sender);

    // The lists offered: by the creator's regions ("R") or sales teams.
    QString SqlRomaneios() const;

private:
    TF_MontagemRomaneio *Tela() const;
};
