// What every certificate and guide print sets up before its first cell and gives back after its
// last, whatever happens in between:
//   - the stamps and key lists it writes form one unit in the host's session (a savepoint inside
//     the host's transaction, or a transaction of its own outside one): a failed or stopped
//     print rolls them back;
//   - a cell the printer object refuses ends the print with the refusal's message instead of
//     leaving a hole in the page;
//   - the memo "Observações Corpo" is left exactly as the user typed it;
//   - the "DIVERSOS" decision starts afresh, its baseline being the first item row, and the
//     billing method is read once for the whole print;
//   - a printer object that an earlier print left with that layout's own geometry gets back the
//     geometry it had before, so a host that does not reset it still prints the next layout right.
#pragma once

#include "../U_CertificadoInspecao.h"

#include <functional>

namespace certificado {

void ExecutaImpressao(TF_CertificadoInspecao &form, const std::function<void()> &corpo);
void ExecutaImpressao(TF_CertificadoInspecaoAvulsa &form, const std::function<void()> &corpo);

// Inside a print, the first call runs `le` and later calls give its answer again; outside a
// print every call runs it. Holds the billing method, which no print changes.
bool LidoUmaVezPorImpressao(const std::function<bool()> &le);

// Consignees and destinations over every row of the dataset, the cursor left where it stood
// (at its end too): true when both the consignee and the destination vary.
// With a group field, only the rows whose group value is `grupo` count (one invoice of the
// layouts that print one certificate per invoice).
bool ConsignatarioEDestinoVariam(TDataSet *relatorio, const QString &campoGrupo = QString(),
                                 const QVariant &grupo = QVariant());

}  // namespace certificado
