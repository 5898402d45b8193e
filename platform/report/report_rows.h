// Where a report takes its rows from. The engine knows nothing of the data-access layer: a
// dataset is handed to a report through a TReportRowSource, which the framework implements over
// its datasets; TReportMemorySource serves tests and rows a screen computes itself.
#pragma once

#include <core/exceptions.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// A failure of the report engine (a field that does not exist, an output file that cannot be
// written). The message is meant for the user.
class EReportError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EReportError"); }
};

// One row: field values by name. Names are compared without regard to case, as field names of
// the database are.
class TReportRow {
public:
    virtual ~TReportRow() = default;
    // The value of a field of this row; null (QVariant()) for a null value. A name that is not a
    // field of the row throws EReportError.
    virtual QVariant value(const QString &fieldName) const = 0;
    QVariant operator[](const QString &fieldName) const { return value(fieldName); }
};

// A row source walked from the first row to the end. value() reads the current row.
class TReportRowSource : public TReportRow {
public:
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // Every field of the row, in order (the engine copies rows it must read again later, such as
    // the last row of a group for its footer).
    virtual QStringList fieldNames() const = 0;
};

// A row with no fields: every name reads as null. Bands printed without a current row (a
// report without rows, a page header of a report whose source is already at its end) read it.
class TReportNullRow : public TReportRow {
public:
    QVariant value(const QString &) const override { return QVariant(); }
};

// A copy of the current row of a source.
class TReportRowSnapshot : public TReportRow {
public:
    explicit TReportRowSnapshot(const TReportRowSource &source);
    QVariant value(const QString &fieldName) const override;

private:
    QHash<QString, QVariant> values_;   // upper-case field name -> value
};

// Rows held in memory. Fields are named at construction; each row holds one value per field.
class TReportMemorySource : public TReportRowSource {
public:
    TReportMemorySource() = default;
    explicit TReportMemorySource(const QStringList &fields, const QList<QVariantList> &rows = {});

    void setFields(const QStringList &fields);
    void clearRows();
    // A row with fewer values than fields reads null for the missing ones; more values throw.
    void appendRow(const QVariantList &values);
    int rowCount() const { return int(rows_.size()); }

    void First() override { pos_ = 0; }
    void Next() override { if (pos_ < rowCount()) ++pos_; }
    bool Eof() const override { return pos_ >= rowCount(); }
    QStringList fieldNames() const override { return fields_; }
    // At the end of the rows every field reads null.
    QVariant value(const QString &fieldName) const override;

private:
    QStringList fields_;
    QHash<QString, int> index_;   // upper-case name -> column
    std::vector<QVariantList> rows_;
    int pos_ = 0;
};
