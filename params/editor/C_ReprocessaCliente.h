// The base of the two credit reprocessing dialogs: a customer code (0 for every customer) with
// its lookup and name label, the "&Reprocessar" button and the wait panel shown while the
// database procedure runs.
#pragma once

#include "C_CamposParametro.h"

#include <C_NumEdit.h>
#include <C_Single_FormXE.h>

#include <ui/stdctrls.h>

#include <QDate>

class TCF_ReprocessaCliente : public TCF_Single_FormXE {
public:
    TCF_ReprocessaCliente(TComponent *AOwner, TServicosEditor servicos);

    TLabel *lblCliente;
    TNumEdit *edtClienteMac;
    TSpeedButton *btn_ClienteMac;
    TLabel *lblClienteMac;
    TSpeedButton *B_OK;
    TPanel *pnlReprocesso;

    virtual void B_OKClick(TObject *Sender) = 0;
    virtual void btn_ClienteMacClick(TObject *Sender);
    virtual void edtClienteMacKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void edtClienteMacExit(TObject *Sender);

protected:
    // Runs the procedure call with the wait panel shown; the panel goes also on failure.
    void Reprocessa(const QString &sql, const std::function<void(class TFDQuery *)> &parametros);
    // The date of a date edit; an empty or malformed text is refused as not a date.
    static QDate DataDe(TDateEdit *edit);
    // The customer code as a number (0 = every customer).
    double Cliente() const;
    // Puts a date edit with its caption on the form.
    TDateEdit *CriaData(const QString &nome, const QString &titulo, int x, int y);
    TServicosEditor servicos_;
};

// Largest-accumulation reprocessing: the days proposed by the weekday of the server's date
// (the last working days whose figures are closed).
QDate DataPropostaMaiorAcumulo(const QDate &hoje);
