// The registry check of a load list's customers before shipping: each order's customer (and
// remittance customer) is looked up in the taxpayer registry, the answer kept in the customer's
// occurrence log, an inactive customer blocked, and each order marked with its customer's
// situation; a fixed-width coloured report shows the outcome line by line.
//
// Callers: create the screen (owned by the caller), gerenciaConsultaClienteSefaz, read
// bloqueado / sMsg / qtdeNaoConsultado, validarPedidosSemConsulta when needed, release it.
#pragma once

#include "U_SEFAZ.h"

#include <C_Single_Form5.h>

#include <ui/stdctrls.h>

class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form5 {
public:
    explicit TF_ExpedicaoNovoConsultaClienteSefaz(TComponent *AOwner);
    ~TF_ExpedicaoNovoConsultaClienteSefaz() override;

    TLabel *lblConsultandoRomaneio;
    TProgressBar *barraProgressoConsulta;
    TRichEdit *redtResultado;
    TF_SEFAZ *F_SEFAZ;

    // The check's outcome.
    double romaneioConsulta = 0;
    bool bloqueado = false;
    QString sMsg;
    double qtdeNaoConsultado = 0;

    // Shows the screen modally when the load list needs the check (which then runs once, as
    // soon as the screen is active) and returns when the user closes it.
    void gerenciaConsultaClienteSefaz(double romaneio);
    // True when the current user may release a load list with unconsulted orders and a
    // supervisor then logs on; a user without the right is warned and the action aborted.
    bool validarPedidosSemConsulta();
    void executaConsultaSefaz();

    void FormShow(TObject *Sender) override;
    virtual void FormActivate(TObject *Sender);

private:
    bool RomaneioExigeConsulta(double romaneio);
    void ConsultaRomaneio(double romaneio);
    void AtualizaSituacaoSefazPedido(double pedido, int tipoConsulta, QChar situacao);
    void AdicionaLinha(const QString &texto, TColor cor);
    void AdicionaBloqueado(const QString &codigoCliente);
    void LimpaResultado();

    bool consultou_ = false;
};

// The screen alive last (cleared when it goes).
extern TF_ExpedicaoNovoConsultaClienteSefaz *F_ExpedicaoNovoConsultaClienteSefaz;
