/*
 * Runs the database routine that recalculates a customer's largest exposure as of one base date.
 * FormShow fills in the server's current date, and B_OKClick validates whatever the field holds
 * when the user confirms. Reprocessa, from the base form, then receives the SQL block together
 * with a lambda that binds the customer and the date.
 */
#include "U_ParametrosVendaDetalheReprocessarMaiorExposicao.h"

#include <FireDAC.h>
#include <RotinasBanco.h>

#include <db/field.h>
#include <ui/dialogs.h>
#include <ui/services.h>

TF_ParametrosVendaDetalheReprocessarMaiorExposicao::TF_ParametrosVendaDetalheReprocessarMaiorExposicao(TComponent *AOwner,
                                                                                                     TServicosEditor servicos)
    : TCF_ReprocessaCliente(AOwner, std::move(servicos))
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheReprocessarMaiorExposicao"));
    SetCaption(QStringLiteral("Reprocessar Maior Exposição Cliente"));
    edtDataBase = CriaData(QStringLiteral("edtDataBase"), QStringLiteral("Data Base"), 100, 50);
}

void TF_ParametrosVendaDetalheReprocessarMaiorExposicao::FormShow(TObject *Sender)
{
    TCF_ReprocessaCliente::FormShow(Sender);
    edtDataBase->SetDate(DataHoraServidor().date());
}

void TF_ParametrosVendaDetalheReprocessarMaiorExposicao::B_OKClick(TObject *)
{
    // Leaving the field first lets a typed date take effect before DataDe reads it.
    SetActiveControl(nullptr);
    const QDate base = DataDe(edtDataBase);
    // Today itself is allowed and only later days are refused: on 10 March, 10 March passes and 11
    // March stops at Abort.
    if (base > Now().date()) {
        MessageDlg(QStringLiteral("Atenção! Não é permitido reprocessar informando uma Data maior que a data do sistema."),
                   mtInformation, mbOK, 0);
        Abort();
    }
    Reprocessa(QStringLiteral("DO $$\nBEGIN\n"
                              "  PERFORM MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO__CALCULA_MAIOR_EXPOSICAO(:CLIENTE, :DATA_BASE);\n"
                              "END $$"),
               [&](TFDQuery *q) {
                   q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Cliente());
                   q->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDate(base);
               });
}
