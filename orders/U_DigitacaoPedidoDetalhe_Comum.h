// Small helpers shared by the header editor's units.
#pragma once

#include <RotinasBanco.h>
#include <db/db.h>

#include <QString>
#include <QVariant>

#include <memory>

namespace detalhe_pedido {

// The units' short name for the framework's NovaConsulta (a query on the module database with
// the given statement, neither bound nor opened): the same function, not a copy.
inline constexpr auto &Consulta = static_cast<std::unique_ptr<TQuery> (&)(const QString &)>(NovaConsulta);

// A value as a number; null or not a number gives 0 (the framework's).
inline constexpr auto &Numero = NumeroOuZero;

// A lookup's values, bound by name: nothing typed or stored reaches the statement's text.
inline TParams ValoresPesquisa(std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    TParams p;
    for (const auto &[nome, valor] : valores)
        p.CreateParam(valor.typeId() == QMetaType::QString ? ftString : ftFloat, QString::fromLatin1(nome))
            ->SetValue(valor);
    return p;
}

}  // namespace detalhe_pedido
