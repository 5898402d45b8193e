/*
 * Takes a customer and a period and runs the database routine that recalculates the accumulated
 * debt for them. The base form supplies the customer and the execution through Cliente and
 * Reprocessa; this one adds the two dates. FormShow proposes the dates, and B_OKClick checks them
 * before handing over the SQL and its parameter binding.
 */
#include "U_ParametrosVendaDetalheReprocessarMaiorAcumulo.h"

#include <FireDAC.h>
#include <RotinasBanco.h>

#include <db/field.h>
#include <ui/dialogs.h>
#include <ui/services.h>

TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(TComponent *AOwner,
                                                                                                 TServicosEditor servicos)
    : TCF_ReprocessaCliente(AOwner, std::move(servicos))
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheReprocessarMaiorAcumulo"));
    SetCaption(QStringLiteral("Reprocessar Maior Acúmulo"));
    edtDataInicial = CriaData(QStringLiteral("edtDataInicial"), QStringLiteral("Período"), 100, 50);
    auto *ate = new TLabel(this, this);
    ate->SetCaption(QStringLiteral("até"));
    ate->SetBounds(206, 52, 24, 21);
    edtDataFinal = CriaData(QStringLiteral("edtDataFinal"), QString(), 234, 50);
}

void TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::FormShow(TObject *Sender)
{
    TCF_ReprocessaCliente::FormShow(Sender);
    const QDate dia = DataPropostaMaiorAcumulo(DataHoraServidor().date());
    // Both ends get the same day, derived from the server's date, so the form opens on a one-day
    // period.
    edtDataInicial->SetDate(dia);
    edtDataFinal->SetDate(dia);
}

void TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::B_OKClick(TObject *)
{
    // Taking the focus away lets a date still being typed take effect before it is read below.
    SetActiveControl(nullptr);
    const QDate hoje = Now().date();
    const QDate inicio = DataDe(edtDataInicial);
    const QDate fim = DataDe(edtDataFinal);
    // Each end must lie before today: on 10 March, 9 March is accepted and 10 March is refused.
    if (inicio >= hoje || fim >= hoje) {
        MessageDlg(QStringLiteral("Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, informe outro "
                                  "período e repita a operação!"),
                   mtInformation, mbOK, 0);
        // Abort raises a silent exception, so Reprocessa is not reached.
        Abort();
    }
    Reprocessa(QStringLiteral("DO $$\nBEGIN\n"
                              "  PERFORM MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO__CALCULA_ACUMULO_CLIENTE(:CLIENTE, :DATA_INICIO, :DATA_FIM);\n"
                              "END $$"),
               [&](TFDQuery *q) {
                   // The lambda captures the dates by reference, so it must run before this method
                   // returns.
                   q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Cliente());
                   q->ParamByName(QStringLiteral("DATA_INICIO"))->SetAsDate(inicio);
                   q->ParamByName(QStringLiteral("DATA_FIM"))->SetAsDate(fim);
               });
}
