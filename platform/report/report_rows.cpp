/*
 * Implements the two row holders: a snapshot that outlives its source's current position, and a
 * table in memory walked by a cursor. Both key fields by upper-case name, so lookups ignore case,
 * and both throw EReportError for an unknown name.
 */
#include "report_rows.h"

TReportRowSnapshot::TReportRowSnapshot(const TReportRowSource &source)
{
    const QStringList names = source.fieldNames();
    values_.reserve(names.size());
    // Names that differ only in case share one entry, and the last one read stays.
    for (const QString &n : names)
        values_.insert(n.toUpper(), source.value(n));
}

QVariant TReportRowSnapshot::value(const QString &fieldName) const
{
    auto it = values_.constFind(fieldName.toUpper());
    if (it == values_.constEnd())
        throw EReportError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return it.value();
}

TReportMemorySource::TReportMemorySource(const QStringList &fields, const QList<QVariantList> &rows)
{
    setFields(fields);
    for (const QVariantList &r : rows)
        appendRow(r);
}

void TReportMemorySource::setFields(const QStringList &fields)
{
    fields_ = fields;
    // Stored rows match values to columns by position, so new fields discard them and rewind the
    // cursor.
    index_.clear();
    for (int i = 0; i < fields.size(); ++i)
        index_.insert(fields[i].toUpper(), i);
    rows_.clear();
    pos_ = 0;
}

void TReportMemorySource::clearRows()
{
    rows_.clear();
    pos_ = 0;
}

void TReportMemorySource::appendRow(const QVariantList &values)
{
    // Checked before storing, so a rejected row leaves the table as it was.
    if (values.size() > fields_.size())
        throw EReportError(QStringLiteral("Row has %1 values for %2 fields")
                               .arg(values.size()).arg(fields_.size()));
    rows_.push_back(values);
}

QVariant TReportMemorySource::value(const QString &fieldName) const
{
    // The name is checked before the end of the rows, so a misspelt field throws even when there
    // are no rows.
    auto it = index_.constFind(fieldName.toUpper());
    if (it == index_.constEnd())
        throw EReportError(QStringLiteral("Field '%1' not found").arg(fieldName));
    if (Eof())
        return QVariant();
    const QVariantList &row = rows_[size_t(pos_)];
    return it.value() < row.size() ? row[it.value()] : QVariant();
}
