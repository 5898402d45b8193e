// Small helpers shared by the header editor's units.
#pragma once

#include <RotinasBanco.h>
#include <db/db.h>

#include <QString>
#include <QVariant>

#include <memory>

namespace detalhe_pedido {

// A query on the module database with the given statement, neither bound nor opened.
inline std::unique_ptr<TQuery> Consulta(const QString &sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(NomeBancoDados);
    q->SetSQLText(sql);
    return q;
}

// A value as a number; null or not a number gives 0.
inline double Numero(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

}  // namespace detalhe_pedido
