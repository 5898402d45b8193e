/*
 * Turns typed texts and variants into numbers, giving a fallback value when the text does not
 * convert.
 */
#include "U_Conversoes.h"

#include <core/formatsettings.h>
#include <core/formatting.h>
#include <core/variant.h>

double HoraParaFracaoDia(const QString &texto)
{
    double horas = 0, minutos = 0;
    if (!TryStrToFloat(texto.mid(0, 2), horas) || !TryStrToFloat(texto.mid(3, 2), minutos))
        return 0;
    // "06:30" gives 30/1440 + 6/24, about 0.2708.
    return minutos / 24 / 60 + horas / 24;
}

double TextoParaNumero(const QString &texto, double padrao)
{
    // With a comma as separator "1.234,5" is read as "1234,5"; with a point, "12,5" is read as
    // "12.5".
    QString t = texto;
    if (FormatSettings.DecimalSeparator == QLatin1Char(','))
        t.remove(QLatin1Char('.'));
    else
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    double valor = 0;
    if (!TryStrToFloat(t, valor))
        return padrao;
    return valor;
}

double VariantParaNumero(const QVariant &valor)
{
    try {
        return TextoParaNumero(VarToStr(valor), 0);
    } catch (...) {
        return 0;
    }
}
