/*
 * Walks a dataset for the report engine, either by counting positions in row_, optionally through
 * a list of record numbers, or by moving the dataset itself. A walk starts with First and goes on
 * with Next until Eof; value and displayText read the current row through a field cache that First
 * and setDataSet empty.
 */
#include "C_DataSetRowSource.h"

#include <db/dataset.h>
#include <db/field.h>

#include <algorithm>

TDataSetRowSource::TDataSetRowSource(TDataSet *dataSet, Walk walk) : dataSet_(dataSet), walk_(walk) {}

void TDataSetRowSource::setDataSet(TDataSet *dataSet)
{
    dataSet_ = dataSet;
    row_ = 0;
    rows_.clear();
    ordered_ = false;
    fields_.clear();
}

void TDataSetRowSource::setRows(std::vector<int> rows)
{
    rows_ = std::move(rows);
    ordered_ = true;
    row_ = 0;
}

bool TDataSetRowSource::active() const
{
    return dataSet_ && dataSet_->Active();
}

void TDataSetRowSource::First()
{
    // The dataset may have been reopened on another statement since the last walk.
    fields_.clear();
    row_ = 0;
    if (walk_ == MoveDataSet && active())
        dataSet_->First();
}

void TDataSetRowSource::Next()
{
    if (!active())
        return;
    if (walk_ == MoveDataSet) {
        dataSet_->Next();
        return;
    }
    // Stops one past the last row, so further calls change nothing.
    if (row_ < (ordered_ ? int(rows_.size()) : dataSet_->RecordCount()))
        ++row_;
}

bool TDataSetRowSource::Eof() const
{
    if (!active() || dataSet_->IsEmpty())
        return true;
    if (walk_ == MoveDataSet)
        return dataSet_->Eof();
    // A listed record beyond the current count also ends the walk, so no row that is gone gets
    // read.
    if (ordered_)
        return row_ >= int(rows_.size()) || rows_[size_t(row_)] >= dataSet_->RecordCount();
    return row_ >= dataSet_->RecordCount();
}

int TDataSetRowSource::position() const
{
    if (walk_ == MoveDataSet)
        return active() ? dataSet_->ActiveRow() : 0;
    // Past the end of a list record() gives -1, which is reported as 0.
    return ordered_ ? std::max(record(), 0) : row_;
}

QStringList TDataSetRowSource::fieldNames() const
{
    return dataSet_ ? dataSet_->FieldNames() : QStringList();
}

TField *TDataSetRowSource::field(const QString &fieldName) const
{
    const QString key = fieldName.toUpper();
    auto it = fields_.constFind(key);
    if (it != fields_.constEnd())
        return it.value();
    TField *f = dataSet_ ? dataSet_->FindField(fieldName) : nullptr;
    if (!f)
        throw EReportError(QStringLiteral("Field '%1' not found").arg(fieldName));
    fields_.insert(key, f);
    return f;
}

QVariant TDataSetRowSource::value(const QString &fieldName) const
{
    // Looked up before the end test, so a wrong name throws even when there are no rows.
    TField *f = field(fieldName);
    if (Eof())
        return QVariant();
    return walk_ == MoveDataSet ? f->Value() : dataSet_->ValueAt(record(), f);
}

QString TDataSetRowSource::displayText(const QString &fieldName) const
{
    TField *f = field(fieldName);
    if (Eof())
        return QString();
    return walk_ == MoveDataSet ? f->DisplayText() : dataSet_->DisplayTextAt(record(), f);
}
