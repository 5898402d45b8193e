// Number and time conversions of the parameter screens. None of them raises.
#pragma once

#include <QString>
#include <QVariant>

// "HH:MM" to a fraction of a day: characters 1-2 are the hours, 4-5 the minutes (character 3 is
// not read), each read as a number in the module's number format; 0 when either does not
// convert. No range check (25:90 gives 25/24 + 90/1440).
double HoraParaFracaoDia(const QString &texto);
// The number in a decimal text: with "," as the module's decimal separator the "." thousands
// separators are dropped; otherwise "," becomes ".". The default when it does not convert.
double TextoParaNumero(const QString &texto, double padrao);
// A Variant as a number through its text (null is an empty text) with default 0; 0 on any error.
double VariantParaNumero(const QVariant &valor);
