// Small helpers of the order header's rules: one-off queries on the module database with bound
// parameters, the refusal (message, then silent abort) and number/date texts for messages.
#pragma once

#include "U_DigitacaoPedido.h"

#include <RotinasBanco.h>
#include <core/core.h>
#include <db/database.h>
#include <db/transaction.h>
#include <ui/dialogs.h>

#include <QDateTime>

#include <initializer_list>
#include <memory>
#include <utility>

namespace pedido {

using Parametros = ValoresConsulta;

// The statement, marked as an order header statement, with its parameters bound, opened or
// executed.
inline std::unique_ptr<TQuery> Consulta(const QString &sql, Parametros params, bool executa = false)
{
    return AbreConsulta(MarcadorPedido + QLatin1Char('\n') + sql, params, executa);
}

// The statement executed as one unit of work: committed together with the session's transaction
// (as a block ending in COMMIT did), rolled back with it when it fails.
inline void ExecutaEComita(const QString &sql, Parametros params)
{
    TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Session);
    Consulta(sql, params, true);
    transacao.Commit();
}

inline bool Existe(const QString &sql, Parametros params)
{
    return !Consulta(sql, params)->IsEmpty();
}

// The standard message of the given kind with OK, then the silent abort.
[[noreturn]] inline void Recusa(const QString &texto, TMsgDlgType tipo)
{
    MessageDlg(texto, tipo, mbOK);
    Abort();
}

// A number as its shortest decimal text ("1234", "12.5").
inline QString Numero(const QVariant &v)
{
    if (VarIsNull(v))
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString().trimmed();
}

inline QString DataTexto(const QVariant &v)
{
    if (VarIsNull(v))
        return QString();
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Equal values as the database compares them: dates as dates, numbers by value, else as text.
inline bool Iguais(const QVariant &a, const QVariant &b)
{
    const bool na = VarIsNull(a), nb = VarIsNull(b);
    if (na || nb)
        return na == nb;
    auto ehData = [](const QVariant &x) {
        return x.typeId() == QMetaType::QDateTime || x.typeId() == QMetaType::QDate;
    };
    if (ehData(a) || ehData(b))
        return a.toDateTime() == b.toDateTime();
    bool oa = false, ob = false;
    const double da = a.toDouble(&oa), db = b.toDouble(&ob);
    if (oa && ob)
        return da == db;
    return a.toString() == b.toString();
}

} // namespace pedido
