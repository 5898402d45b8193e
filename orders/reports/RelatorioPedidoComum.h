// Texts and formats shared by the order print dialog's layouts.
#pragma once

#include <core/core.h>

#include <QString>
#include <QVariant>

inline const QString NomeLayoutMatricial = QStringLiteral("Venda (Matricial)");
inline const QString TituloImpressao = QStringLiteral("Impressão de Pedidos");
// Tax numbers (CNPJ) as the reports print them.
inline const QString MascaraCnpj = QStringLiteral("99.999.999/9999-99;0;_");
// Amounts, weights and quantities; negative amounts in parentheses.
inline const QString FormatoValor = QStringLiteral(",0.00;(,0.00)");
inline const QString FormatoPeso = QStringLiteral(",0.000;(,0.000)");
inline const QString FormatoPreco4 = QStringLiteral(",0.0000;(,0.0000)");
// Unit prices of an order: four decimals once any price of the order has three or more.
inline QString FormatoPrecoUnitario(const QVariant &qtdeDecimal)
{
    return qtdeDecimal.toInt() < 3 ? FormatoValor : FormatoPreco4;
}
// The same choice on the dot-matrix printer.
inline QString FormatoPrecoMatricial(const QVariant &qtdeDecimal)
{
    return qtdeDecimal.toInt() < 3 ? QStringLiteral(",0.00#") : QStringLiteral(",0.0000#");
}
