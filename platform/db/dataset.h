// A dataset: rows held in memory, a current row, the edit states, events, cached updates.
// TQuery (query.h) fills it from a statement; all navigation, editing and caching is here.
//
// Events are assignable handlers (std::function<void(TDataSet *)>). Throwing from a Before*
// handler (EAbort for a silent abort) stops the action: an abort in BeforePost leaves the row in
// edit with the typed values; an abort in BeforeScroll keeps the current row.
//
// Without CachedUpdates a dataset with an UpdateObject writes each Post and Delete at once;
// one without either is read-only. With CachedUpdates, Post and Delete only change the cache until
// ApplyUpdates runs the UpdateObject's statements (statements that are only comments or blank are
// skipped, so such a dataset keeps its changes in the cache only).
#pragma once

#include "field.h"
#include "types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct pg_result;

using TDataSetNotifyEvent = std::function<void(TDataSet *dataSet)>;

// Identity of a row that survives inserts and deletes elsewhere (null: none).
using TBookmark = const void *;

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // --- opening -------------------------------------------------------------------------
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open();
    void Close();
    // Reads the rows again, keeping the current position as far as it goes. Refused while
    // cached updates are pending (they would be lost).
    virtual void Refresh();
    TDataSetState State() const { return state_; }

    // --- fields --------------------------------------------------------------------------
    int FieldCount() const { return int(fields_.size()); }
    TField *Fields(int index) const;
    // Case-insensitive; FieldByName throws EDatabaseError "Field 'X' not found".
    TField *FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const;
    QStringList FieldNames() const;
    // A calculated field (kept across reopens; its value comes from OnCalcFields).
    TField *AddCalcField(const QString &name, TFieldType type, int size = 0);
    // Values of several fields ("A;B") as a QVariantList, or one field's value.
    QVariant FieldValues(const QString &names) const;

    // --- navigation ----------------------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);   // returns the distance moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // 1-based number of the current row; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // Keys "A;B" with one value or VarArrayOf(...) values; moves to the first matching row.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    // Values of resultFields ("A;B") of the first matching row, without moving; null when none.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultFields);
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // --- editing -------------------------------------------------------------------------
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit (when modified, else cancels it).
    void CheckBrowseMode();
    // Asks the linked controls to write their pending text into the fields.
    void UpdateRecord();
    bool Modified() const { return modified_; }
    bool CanModify() const;

    // --- cached updates ------------------------------------------------------------------
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool cached);
    TUpdateSQL *UpdateObject() const { return updateObject_; }
    void SetUpdateObject(TUpdateSQL *updateObject);
    // Changes not yet written to the database.
    bool UpdatesPending() const;
    // Writes the pending changes with the update object, in the order they were made, all or
    // none: on failure nothing is marked written and the error is thrown. Written changes are
    // kept for CancelUpdates until CommitUpdates (a Rollback of the database makes them pending
    // again).
    void ApplyUpdates();
    void CommitUpdates();
    // Undoes every change since the last CommitUpdates: deleted rows come back, changed rows get
    // their values back, inserted rows go.
    void CancelUpdates();
    TUpdateStatus UpdateStatus() const;

    // --- filtering -----------------------------------------------------------------------
    // With Filtered on, only rows accepted by Filter (see filterexpr.h: "IMPRESSO = 0 AND
    // NOME LIKE 'A%'") and by OnFilterRecord are seen by navigation, RecordCount and Locate.
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    QString Filter() const { return filter_; }
    void SetFilter(const QString &filter);   // throws EDatabaseError on a text it cannot read
    bool FilterCaseInsensitive() const { return filterCaseInsensitive_; }
    void SetFilterCaseInsensitive(bool on);
    std::function<void(TDataSet *dataSet, bool &accept)> OnFilterRecord;
    // Applies a changed OnFilterRecord.
    void RefilterRecords();

    // --- controls ------------------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // Reading rows a page at a time, for statements that may return more rows than a person
    // will look at (lookups over big tables): Open reads the first page, FetchMore the next,
    // Last reads every page. RecordCount and Locate see the rows read so far. 0 reads all.
    void SetFetchPageSize(int rows) { pageSize_ = rows > 0 ? rows : 0; }
    int FetchPageSize() const { return pageSize_; }
    bool CanFetchMore() const { return moreRows_; }
    void FetchMore();
    // Value and display text of a field on any row (0-based), without moving (grids, reports).
    QVariant ValueAt(int row, const TField *field) const;
    QString DisplayTextAt(int row, const TField *field) const;
    int ActiveRow() const { return current_; }   // 0-based, -1 when none
    // Gives one column of a row (0-based) a value as if the statement had read it: nothing
    // pending, old value alike. For columns the statement computes over all rows (window
    // totals, row numbers) that the program keeps true after reading one row again. Refused
    // while a row is edited or on a row with pending changes.
    void SetValueAsRead(int row, TField *field, const QVariant &value);

    // --- events --------------------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, OnCalcFields;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;

    // --- layer internals (fields, data sources, the database) ----------------------------
    QVariant fieldValue(const TField *field) const;
    void setFieldValue(TField *field, const QVariant &value);
    QVariant fieldOldValue(const TField *field) const;
    bool fieldModified(const TField *field) const;
    void setFieldModified(const TField *field, bool modified);
    int fieldIndex(const TField *field) const;
    // The column's name as the statement returned it (letter case kept); "" for fields that
    // are no result column.
    QString fieldColumnName(const TField *field) const;
    void fieldVisibilityChanged();
    void addDataSource(TDataSource *source);
    void removeDataSource(TDataSource *source);
    void dataEvent(TDataEvent event, TField *field = nullptr, int info = 0);
    // Called by TDatabase::Rollback: written-but-uncommitted changes become pending again.
    void databaseRolledBack();
    // Called when the transaction that wrote cached changes committed.
    void databaseCommitted();
    // While a change is written: the value the row holds after the write, from column col of
    // the statement's result (rowguard), for the record being written.
    void fieldWritten(const TField *field, pg_result *r, int row, int col);
    // The database the dataset was registered with is being destroyed.
    virtual void databaseGone(TDatabase *database) { (void)database; }

protected:
    // Runs the statement and hands over its result (TQuery). The dataset owns the result.
    virtual pg_result *openCursor() = 0;
    // The next page of rows (paged datasets): at most limit rows after the first offset.
    virtual pg_result *fetchPage(int offset, int limit) = 0;
    virtual void closeCursor() {}
    // Writes one change with the update object (TQuery). `rec` values are reachable through
    // the field accessors while it runs.
    virtual void applyRecord(TUpdateKind kind) = 0;
    // Whether the update object has a statement for kind that does something.
    virtual bool hasUpdateStatement(TUpdateKind kind) const;
    virtual TDatabase *database() const { return nullptr; }
    void checkActive() const;
    void checkInactive() const;
    // Replaces the current row's values with row `row` of r (matched by column name), leaving
    // it unmodified (TQuery::RefreshRecord).
    void refreshActiveRecord(pg_result *r, int row);

private:
    struct Record;
    struct JournalEntry;
    Record *activeRecord() const;
    Record *rowAt(int index) const { return rows_[size_t(index)]; }
    QVariant readValue(const Record *rec, const TField *field) const;
    // Whether the row differs from its old values in a field that is written (InUpdate).
    bool changesWrittenField(const Record *rec) const;
    QVariant resultValue(int row, const TField *field) const;
    // A cell's text from the server as a value of the field's type.
    static QVariant cellValue(const TField *field, const char *text, int length);
    void materialise(Record *rec) const;
    void computeCalcFields(Record *rec) const;
    void buildFields();
    void openInternal(bool events);
    void closeInternal(bool events);
    void setState(TDataSetState state);
    void scrollTo(int index, bool events = true);
    void doScrollEvents(int index, int distance);
    void notify(TDataEvent event, TField *field = nullptr, int info = 0);
    void writeChange(Record *rec, TUpdateKind kind);
    bool recordMatches(const Record *rec, const QList<TField *> &fields,
                       const QVariantList &values, TLocateOptions options) const;
    int findRecord(const QString &keyFields, const QVariant &keyValues,
                   TLocateOptions options, QList<TField *> *fieldsOut = nullptr) const;
    Record *newRecord();
    // Insert (before the current row) and Append (after the last row) share every rule but the place.
    void insertRecord(bool atEnd);
    void clearRows();
    bool recordVisible(Record *rec) const;
    void rebuildView(Record *keep);
    void filterChanged();
    int allIndexOf(const Record *rec) const;

    TDataSetState state_ = dsInactive;
    std::vector<TField *> fields_;                   // open field list, in column order
    std::vector<std::unique_ptr<TField>> allFields_;   // every field ever made (stable pointers)
    std::vector<TField *> calcFields_;
    int pageSize_ = 0;        // rows read at a time; 0: all at once
    bool moreRows_ = false;   // a paged dataset has rows not read yet
    void loadRows(pg_result *r, bool append);
    pg_result *result_ = nullptr;   // the result's column descriptions only
    std::unique_ptr<class TRowStore> store_;   // its rows
    std::vector<Record> baseRecords_;
    std::deque<std::unique_ptr<Record>> extraRecords_;
    std::vector<Record *> all_;    // every row in order
    std::vector<Record *> rows_;   // the rows the filter lets through (all_ when unfiltered)
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;
    QString filter_;
    std::shared_ptr<class FilterExpression> filterExpr_;
    struct Deleted {
        Record *rec;
        int index;
    };
    std::vector<Deleted> deleted_;
    std::vector<JournalEntry> journal_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    std::vector<QVariant> editBackup_;
    TUpdateStatus editBackupStatus_ = usUnmodified;
    bool editBackupMaterialised_ = false;
    std::vector<bool> blobModified_;
    bool cachedUpdates_ = false;
    TUpdateSQL *updateObject_ = nullptr;
    int disableCount_ = 0;
    bool pendingDataSetChange_ = false;
    QList<TDataSource *> dataSources_;
    mutable Record *override_ = nullptr;   // record seen by fields (calculation, apply, grids)
    mutable TDataSetState savedState_ = dsInactive;
    long long changeSeq_ = 0;
    friend class TField;
    friend class TQuery;
};
