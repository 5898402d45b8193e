// A snapshot of a grid view taken before its data set reloads and put back afterwards: which
// groups were open, which records were selected, the selected columns, the focused record and
// the top row. Rows are remembered by the key values of their records and their level, so the
// snapshot survives a reload that adds, removes or reorders rows; rows that are gone are
// skipped. Rows are found through the grid's key index, never by walking the rows.
#pragma once

#include <QVariant>

#include <memory>
#include <vector>

class TCustomDBGrid;

// One remembered row: the key values of its record (a list for a key of several fields) and its
// level (0 the outermost group level; a data row's level is the number of group levels).
struct TRecordInfo {
    QVariant KeyValues;
    int ALevel = 0;
};

// Owns its items.
class TRecordInfos {
public:
    int Count() const { return int(items_.size()); }
    TRecordInfo *GetItem(int index) const { return items_[size_t(index)].get(); }
    void Add(std::unique_ptr<TRecordInfo> info) { items_.push_back(std::move(info)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TRecordInfo>> items_;
};

class TcxGridStatus {
public:
    explicit TcxGridStatus(TCustomDBGrid *view);
    // Puts the snapshot back on the view (normally the same one, after its data set reopened).
    // Painting is off meanwhile and back on afterwards, also when a step fails.
    void Restore(TCustomDBGrid *view);

    TRecordInfos GroupRecords;
    TRecordInfos SelectedRecords;
    int SelStartItem = -1;
    int SelEndItem = -1;
    std::unique_ptr<TRecordInfo> AFocusedRow;
    std::unique_ptr<TRecordInfo> TopRow;

private:
    static std::unique_ptr<TRecordInfo> CriaRecordInfo(TCustomDBGrid *view, int record, int level);
};
