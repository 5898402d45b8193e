// Optimistic concurrency for the statements that write back one row a dataset read.
//
// A write must never overwrite or remove what another session committed after this one read the
// row. The layer compares, in the statement's own WHERE clause, the columns the write changes
// with the values this session read (a column-level version check, no extra exchange), and
// writes only the columns whose value changed: two users who changed different columns of a row
// both keep their change; when the same column changed, the second write finds no row and fails
// (the caller reports the row as changed by another user, EUpdateFailed). The written columns
// come back with the statement (RETURNING), so what the row holds now becomes the value as read
// and the same user can save again.
//
// A column is compared only when its field was read straight from that column of the table the
// statement writes. The server checks this itself (the table and column number the result
// reported for the field, against the catalogue), so a field read from another table or
// computed never causes a false conflict, and no exchange is added.
#pragma once

#include "types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct pg_result;

namespace rowguard {

// Makes a parameter holding value (bound as the given type) and returns its mark (":NAME").
using Binder = std::function<QString(const QVariant &value, TFieldType type)>;
// The field a parameter's current value comes from; null for OLD_ parameters and other names.
using FieldOf = std::function<const TField *(const QString &name)>;
// For a field the dataset's statement computes from the written row (a rounding): the expression
// over the row that gives the field's value as read; empty for the others.
using ReadAs = std::function<QString(const TField *field)>;

// Whether the field's current value differs from the one read.
bool Changed(const TField *field);

// The checks of one statement: conditions for its WHERE clause and the columns it returns so the
// fields read from them take what the row holds after the write.
struct Guards {
    QStringList conditions;
    QStringList returning;            // pairs: "read from this column" flag, the column's value
    QList<const TField *> reread;     // the field of each pair
    bool empty() const { return conditions.isEmpty(); }
};

// Adds the check that column (as the statement may name it in its WHERE clause) of table (the
// statement's target as written) still holds old, the value field read; the check holds for any
// row when the field was not read from that very column. columnName is the column's catalogue
// name (unquoted names folded to lower case). With reread the column also comes back.
void AddCheck(Guards &guards, const QString &table, const QString &column, const QString &columnName,
              const TField *field, const QVariant &old, const Binder &bind, bool reread);

// Adds the check that expression, computed over the row as the dataset's statement computes the
// field, still gives old; with reread the expression also comes back.
void AddExpressionCheck(Guards &guards, const QString &expression, const TField *field, const QVariant &old,
                        const Binder &bind, bool reread);

// A plain single-table UPDATE or DELETE rewritten for the dataset's current record.
struct Rewrite {
    bool applies = false;   // false: no plain UPDATE/DELETE the layer reads; run the text as it is
    QString sql;
    Guards guards;
};

// UPDATE: keeps the assignments fed by a changed field and those fed by no field (an assignment
// whose fields all hold what was read would write a stale value back), and checks each changed
// column against its value as read. When nothing changed the row is still touched (so a row
// that is gone is still reported).
Rewrite Modify(const QString &sql, const FieldOf &fieldOf, const Binder &bind, const ReadAs &readAs = {});

// DELETE: checks, besides the statement's own condition, every column that the modify statement
// of the same table writes from a field, against its value as read.
Rewrite Delete(const QString &sql, const QString &modifySql, const FieldOf &fieldOf, const Binder &bind,
               const ReadAs &readAs = {});

// The plain UPDATE or DELETE sql with the guards' conditions added to its WHERE clause and their
// columns returned; sql unchanged when it has no WHERE clause or returns rows already.
QString WithGuards(const QString &sql, const Guards &guards);

// After the statement ran: the fields read from a returned column take the row's value.
void TakeWritten(pg_result *result, const Guards &guards, TDataSet *dataSet);

}   // namespace rowguard
