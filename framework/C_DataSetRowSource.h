// A dataset as the rows of a report: the bridge between the data-access layer and the report
// engine, which knows nothing of datasets.
#pragma once

#include <report/report_rows.h>

#include <QHash>

#include <vector>

class TDataSet;
class TField;

class TDataSetRowSource : public TReportRowSource {
public:
    enum Walk {
        // Reads the rows by position without moving the dataset: the grid over it keeps its
        // current row and no scroll events run while the report is laid out. The default.
        ByPosition,
        // Moves the dataset itself (First / Next), for reports whose detail datasets follow the
        // master's current row through a data link. The caller puts the position back after.
        MoveDataSet
    };

    explicit TDataSetRowSource(TDataSet *dataSet = nullptr, Walk walk = ByPosition);

    TDataSet *dataSet() const { return dataSet_; }
    void setDataSet(TDataSet *dataSet);
    Walk walk() const { return walk_; }

    // A closed dataset (or none) has no rows.
    void First() override;
    void Next() override;
    bool Eof() const override;
    QStringList fieldNames() const override;

    // The field's value on the current row; null past the end. A name the dataset does not have
    // throws EReportError.
    QVariant value(const QString &fieldName) const override;
    // The field's display text on the current row (its display format and text handler, as a
    // grid shows it); "" past the end.
    QString displayText(const QString &fieldName) const;

    // 0-based position of the current row (its record index in the dataset).
    int position() const;
    // Reads only these records, in this order (the rows a grid's view shows, after its filters
    // and sorting); empty: every record. Only for the ByPosition walk.
    void setRows(std::vector<int> rows);

private:
    TField *field(const QString &fieldName) const;
    bool active() const;

    TDataSet *dataSet_;
    Walk walk_;
    int row_ = 0;
    std::vector<int> rows_;
    bool ordered_ = false;
    int record() const { return ordered_ ? (row_ < int(rows_.size()) ? rows_[size_t(row_)] : -1) : row_; }
    mutable QHash<QString, TField *> fields_;   // upper-case name -> field, since the last First()
};
