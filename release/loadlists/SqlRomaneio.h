// The statements of the load-list screens: the candidate orders (by sales team or region, with or
// without a delivery-date range) and the orders of the list on screen, in the plain form and in
// the form of the screen that keeps a loading order.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace romaneio {

inline const QString MarcadorRomaneio = QStringLiteral("/*PRG# 0231*/");
inline const QString MarcadorCarregamento = QStringLiteral("/*PRG# 6544*/");
inline const QString MarcadorFiltroPedidos = QStringLiteral("/*FILTRO_PEDIDOS*/");

struct OpcoesCandidatos {
    bool carregamento = false;   // the loading-order screen's form
    bool regiao = false;         // by sales region, else by sales team
    bool filtroData = false;     // with the delivery-date range
};

// Only orders the user's order list shows him. Parameters: CODIGO_EMPRESA, CODIGO_EQUIPE_VENDA
// or SEQUENCIAL_REGIAO_VENDA, DATA, DATA_FINAL, and in the plain form FILTRAR_DATA and
// VISUALIZA_PEDIDOS_USUARIO; the delivery-date forms add DATA_INICIAL_FILTRO and DATA_FINAL_FILTRO.
QString SqlCandidatos(const OpcoesCandidatos &opcoes);

// Parameters: CODIGO_EMPRESA, ROMANEIO.
QString SqlPedidosRomaneio(bool carregamento);

// Marchant orders of one list (:SEQUENCIAL_ROMANEIO).
QString SqlMarchant(const QString &marcador);

// Route-planner state of one list (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA).
QString SqlVerificaRoteirizacao(const QString &marcador);

// A list of numbers as a PostgreSQL array text ("{1,2,3}"), bound as one parameter and read
// with CAST(:X AS numeric[]).
QString ArrayNumeros(const std::vector<double> &numeros);
// Texts as a PostgreSQL array text ('{"A","B"}'), each element quoted; a null text is NULL.
QString ArrayTextos(const QStringList &textos);

}  // namespace romaneio
