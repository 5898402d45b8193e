// TDataSource links a dataset to data-aware controls. A control (or anything that follows a
// dataset) derives from TDataLink, attaches it to a data source and overrides the notifications
// it needs. Notifications stop while the dataset's controls are disabled; EnableControls sends
// one DataSetChanged (and ActiveChanged/StateChanged when those changed meanwhile).
#pragma once

#include "types.h"

#include <QList>
#include <QObject>

#include <functional>

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Typing into a linked control puts the dataset into edit (default true).
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    TDataSetState State() const;
    // Puts the dataset into edit when AutoEdit allows and it is browsing.
    void Edit();

    std::function<void(TDataSource *sender, TField *field)> OnDataChange;   // field null: row
    std::function<void(TDataSource *sender)> OnStateChange;
    std::function<void(TDataSource *sender)> OnUpdateData;

    QList<TDataLink *> DataLinks() const { return links_; }

    // Layer internals.
    void addLink(TDataLink *link);
    void removeLink(TDataLink *link);
    void dataEvent(TDataEvent event, TField *field, int info);
    void dataSetDestroyed();

private:
    TDataSet *dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    QList<TDataLink *> links_;
    TDataSetState lastState_ = dsInactive;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    // A data source with an open dataset, enabled.
    bool Active() const;
    // The dataset is in edit or insert.
    bool Editing() const;
    // Puts the dataset into edit through the data source (AutoEdit); returns Editing().
    bool Edit();
    bool ReadOnly = false;

protected:
    friend class TDataSource;
    // The dataset opened or closed, or the link got another data source.
    virtual void ActiveChanged() {}
    // Rows changed as a whole (open, refresh, insert, delete, post, cancel, EnableControls).
    virtual void DataSetChanged() {}
    // A field's value changed (field), or the current record's values as a whole (nullptr).
    virtual void RecordChanged(TField *field) { (void)field; }
    // The current row moved by distance rows (0 when unknown).
    virtual void DataSetScrolled(int distance) { (void)distance; DataSetChanged(); }
    // Browse / edit / insert / inactive.
    virtual void StateChanged() {}
    // Before Post: write pending text into the fields (may throw to stop the post).
    virtual void UpdateData() {}
    // The field list was rebuilt (reopen with other columns).
    virtual void LayoutChanged() { DataSetChanged(); }

private:
    TDataSource *dataSource_ = nullptr;
};
