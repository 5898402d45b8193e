/*
 * Writes a query's cached changes with INSERT, UPDATE and DELETE statements built from the
 * record's fields and their flags. A placeholder update object, gerado_, tells this case from a
 * screen's own update object; with the latter, the work goes to the base query. generate builds
 * the text both for GeneratedSQL, which only returns it, and for applyRecord, which runs it and
 * checks the row count. The update table must be set before changes are applied, and the flags
 * decide which columns are written and which find the row.
 */
#include "FireDAC.h"

#include <core/exceptions.h>
#include <db/field.h>
#include <db/params.h>
#include <db/rowguard.h>

#include <libpq-fe.h>

namespace {

// Blank pieces are dropped and the others trimmed, so "ID; ;NOME;" gives ID and NOME.
QStringList SeparaNomes(const QString &nomes)
{
    QStringList lista;
    for (const QString &n : nomes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            lista << n.trimmed();
    return lista;
}

// A column name as the server knows it: field names are reported in upper case, the table's
// columns are lower case.
QString Coluna(const TField *field)
{
    // The quotes make the server take the name literally, and a quote inside it is doubled so that
    // it cannot end the identifier early.
    return QLatin1Char('"') + field->FieldName().toLower().replace(QLatin1Char('"'), QLatin1String("\"\""))
           + QLatin1Char('"');
}

bool Iguais(const QVariant &a, const QVariant &b)
{
    // Nulls are settled first: two nulls are equal, a null and a value are not. Left to the text
    // comparison below, a null would equal an empty text and that change would not be written.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

}   // namespace

void TFDQuery::SetUpdateTableName(const QString &table)
{
    updateTable_ = table;
    // The dataset writes through an update object: one marks the statements made here.
    if (!gerado_) {
        gerado_ = new TUpdateSQL(this);
        // The texts hold nothing but an SQL comment; applyRecord recognises this object by its
        // pointer and generates the real statement instead.
        gerado_->SetModifySQL({QStringLiteral("/* gerado pela consulta */")});
        gerado_->SetInsertSQL({QStringLiteral("/* gerado pela consulta */")});
        gerado_->SetDeleteSQL({QStringLiteral("/* gerado pela consulta */")});
    }
    // An update object that is already set stays in force, and its statements are then used
    // instead of the generated ones.
    if (!UpdateObject())
        SetUpdateObject(gerado_);
}

void TFDQuery::SetKeyFields(const QString &fields)
{
    keyFields_ = fields;
    // This replaces flags set earlier for the named fields. Fields named in a previous call keep
    // their key flag until their flags are set again or reset.
    for (const QString &k : SeparaNomes(fields))
        flags_[k.toUpper()] = pfInUpdate | pfInWhere | pfInKey;
}

TFDProviderFlags TFDQuery::ProviderFlags(const QString &field) const
{
    auto it = flags_.constFind(field.toUpper());
    if (it == flags_.constEnd())
        return pfInUpdate | pfInWhere;
    return it.value();
}

void TFDQuery::SetProviderFlags(const QString &field, TFDProviderFlags flags)
{
    flags_[field.toUpper()] = flags;
}

void TFDQuery::ApplyUpdates(int)
{
    TDataSet::ApplyUpdates();
}

bool TFDQuery::hasUpdateStatement(TUpdateKind kind) const
{
    // This test has to match the one in applyRecord, so that the answer is about the statement
    // that would really run.
    if (UpdateObject() && UpdateObject() != gerado_)
        return TQuery::hasUpdateStatement(kind);
    return !updateTable_.trimmed().isEmpty();
}

QString TFDQuery::GeneratedSQL(TUpdateKind kind, TParams *params) const
{
    return generate(kind, params, nullptr);
}

QString TFDQuery::generate(TUpdateKind kind, TParams *params, rowguard::Guards *guards) const
{
    QStringList sets, cols, vals, where;
    // One counter numbers every parameter of the statement: the written values first, then the row
    // condition, then the guards. Both lambdas share it, so no name is given twice.
    int n = 0;
    auto novoParametro = [&](const TField *f, const QVariant &valor) {
        const QString nome = QStringLiteral("P%1").arg(++n);
        // Without a parameter list the names still go into the text, which lets GeneratedSQL show
        // a statement without binding values.
        if (params) {
            TParam *p = params->CreateParam(f->DataType(), nome);
            p->SetValue(valor);
            p->SetDataType(f->DataType());
        }
        return QLatin1Char(':') + nome;
    };
    QList<TField *> chaves, onde, verificados;
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Fields(i);
        if (f->Calculated())
            continue;
        const TFDProviderFlags fl = ProviderFlags(f->FieldName());
        if (fl.testFlag(pfInKey))
            chaves << f;
        if (fl.testFlag(pfInWhere))
            onde << f;
        // The key and condition lists are filled before this test, so a field that is not written
        // can still help to find the row.
        if (!fl.testFlag(pfInUpdate))
            continue;
        if (kind == ukInsert) {
            // A null field is left out of the column list, which lets the column's default in the
            // table apply.
            if (f->IsNull())
                continue;
            cols << Coluna(f);
            vals << novoParametro(f, f->Value());
        } else if (kind == ukModify) {
            if (Iguais(f->Value(), f->OldValue()))
                continue;
            sets << Coluna(f) + QStringLiteral(" = ") + novoParametro(f, f->Value());
        }
        // The row is written only while it holds what was read of the columns the modify
        // changes, and removed only while it holds what was read of every column (rowguard.h).
        if (kind != ukInsert && (kind == ukDelete || !Iguais(f->Value(), f->OldValue())))
            verificados << f;
    }
    const QString tabela = updateTable_.trimmed();
    if (kind == ukInsert) {
        if (cols.isEmpty())
            return QString();
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
    }
    // With no changed field to write the text is empty, and applyRecord takes that as nothing to
    // do.
    if (kind == ukModify && sets.isEmpty())
        return QString();
    const QList<TField *> &achaLinha = chaves.isEmpty() ? onde : chaves;
    // Without a condition the statement would reach every row of the table, so it is refused
    // before it is built.
    if (achaLinha.isEmpty())
        throw EDatabaseError(QStringLiteral("Nenhum campo identifica o registro de %1").arg(tabela));
    // The row is found by the values as read, because a key may itself have been edited. If ID is
    // the key and goes from 7 to 8, the text has SET "id" = :P1 WHERE "id" = :P2, with P1 = 8 and
    // P2 = 7. A null needs IS NULL, since = NULL matches no row.
    for (TField *f : achaLinha) {
        const QVariant antigo = f->OldValue();
        if (antigo.isNull())
            where << Coluna(f) + QStringLiteral(" IS NULL");
        else
            where << Coluna(f) + QStringLiteral(" = ") + novoParametro(f, antigo);
    }
    const QString sql = kind == ukModify
        ? QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(tabela, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")))
        : QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela, where.join(QStringLiteral(" AND ")));
    rowguard::Guards verificacoes;
    const rowguard::Binder vincula = [&](const QVariant &valor, TFieldType tipo) {
        const QString nome = QStringLiteral("P%1").arg(++n);
        if (params)
            params->CreateParam(tipo, nome)->SetValue(valor);
        return QLatin1Char(':') + nome;
    };
    for (TField *f : verificados)
        rowguard::AddCheck(verificacoes, tabela, Coluna(f), f->FieldName().toLower(), f, f->OldValue(), vincula,
                           kind == ukModify);
    // TakeWritten receives this list together with the statement's result, so both must come from
    // the same call of generate.
    if (guards)
        *guards = verificacoes;
    return rowguard::WithGuards(sql, verificacoes);
}

void TFDQuery::applyRecord(TUpdateKind kind)
{
    if (UpdateObject() && UpdateObject() != gerado_) {
        TQuery::applyRecord(kind);
        return;
    }
    TParams params;
    rowguard::Guards verificacoes;
    const QString sql = generate(kind, &params, &verificacoes);
    if (sql.isEmpty())
        return;
    // Receives the number of rows affected. For a modify or delete exactly one is accepted, so 0
    // and 2 both raise; an insert is not tested.
    int linhas = 0;
    PGresult *r = TQuery::Run(Database(), sql, params, &linhas);
    // A row that is gone or that another user changed in a column written here: nothing is
    // written and the save reports the row as changed.
    if (kind != ukInsert && linhas != 1) {
        // The result is released before the throw, because the PQclear at the end is not reached
        // on this path.
        PQclear(r);
        throw EUpdateFailed(kind, linhas);
    }
    rowguard::TakeWritten(r, verificacoes, this);
    PQclear(r);
}

void SetFlagField(TDataSet *dataSet, const QStringList &fields, TFDProviderFlags flags)
{
    auto *q = dynamic_cast<TFDQuery *>(dataSet);
    for (const QString &nome : fields) {
        for (const QString &n : SeparaNomes(nome)) {
            if (q)
                q->SetProviderFlags(n, flags);
            // Flags are stored by name and can be set before the field exists, but the required
            // mark sits on the field object. On a dataset that is not a TFDQuery this mark is all
            // that changes.
            if (TField *f = dataSet->FindField(n))
                f->SetRequired(false);
        }
    }
}

void SetFlagKey(TDataSet *dataSet, const QStringList &keyFields)
{
    auto *q = dynamic_cast<TFDQuery *>(dataSet);
    if (!q)
        return;
    QStringList chaves;
    for (const QString &k : keyFields)
        chaves << SeparaNomes(k);
    // Only fields present now are visited, so the dataset must already have its fields. A field
    // outside the key with the default flags 0x3 is left with 0x1: still written, no longer used
    // to find the row.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const QString nome = dataSet->Fields(i)->FieldName();
        bool chave = false;
        for (const QString &k : chaves)
            chave = chave || k.compare(nome, Qt::CaseInsensitive) == 0;
        if (chave)
            q->SetProviderFlags(nome, pfInUpdate | pfInWhere | pfInKey);
        else
            q->SetProviderFlags(nome, q->ProviderFlags(nome) & ~TFDProviderFlags(pfInWhere));
    }
}
