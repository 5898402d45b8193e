/*
 * Relays a dataset's events to the links attached to a data source, and passes a link's wish to
 * edit back to the dataset. The source registers with its dataset and the link with its source,
 * and each detaches when destroyed. dataEvent turns an event into virtual calls on the links, then
 * into the source's own handler where the event has one. lastState_ keeps the state last seen, to
 * tell opening and closing from other state changes.
 */
#include "datasource.h"

#include "dataset.h"

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    if (dataSet_)
        dataSet_->removeDataSource(this);
    // SetDataSource(nullptr) calls back into removeLink, which shortens links_, so the loop runs
    // over a copy.
    const QList<TDataLink *> links = links_;
    for (TDataLink *l : links)
        l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet_ == dataSet)
        return;
    if (dataSet_)
        dataSet_->removeDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addDataSource(this);
    // Taken before the links hear of the change, so the next deUpdateState is compared with the
    // new dataset's state.
    lastState_ = State();
    // A link may detach or destroy another from its ActiveChanged. The copy keeps the loop valid,
    // and the contains test skips links gone by then.
    const QList<TDataLink *> links = links_;
    for (TDataLink *l : links)
        if (links_.contains(l))
            l->ActiveChanged();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    lastState_ = State();
    const QList<TDataLink *> links = links_;
    for (TDataLink *l : links)
        if (links_.contains(l))
            l->ActiveChanged();
}

TDataSetState TDataSource::State() const
{
    return dataSet_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit()
{
    if (autoEdit_ && dataSet_ && dataSet_->State() == dsBrowse)
        dataSet_->Edit();
}

void TDataSource::addLink(TDataLink *link)
{
    if (!links_.contains(link))
        links_.append(link);
}

void TDataSource::removeLink(TDataLink *link)
{
    links_.removeOne(link);
}

void TDataSource::dataSetDestroyed()
{
    dataSet_ = nullptr;
    lastState_ = dsInactive;
    const QList<TDataLink *> links = links_;
    for (TDataLink *l : links)
        if (links_.contains(l))
            l->ActiveChanged();
}

void TDataSource::dataEvent(TDataEvent event, TField *field, int info)
{
    // Events arriving while disabled are dropped, not queued; SetEnabled reads the state afresh
    // and sends ActiveChanged instead.
    if (!enabled_)
        return;
    const QList<TDataLink *> links = links_;
    auto each = [&](auto fn) {
        for (TDataLink *l : links)
            if (links_.contains(l))
                fn(l);
    };
    switch (event) {
    case deUpdateState: {
        TDataSetState now = State();
        // True when the dataset goes from closed to open or back: dsInactive to dsBrowse gives
        // true != false, while dsBrowse to dsEdit gives false != false and ends in StateChanged.
        bool activeChanged = (lastState_ == dsInactive) != (now == dsInactive);
        lastState_ = now;
        if (activeChanged)
            each([](TDataLink *l) { l->ActiveChanged(); });
        else
            each([](TDataLink *l) { l->StateChanged(); });
        if (OnStateChange)
            OnStateChange(this);
        break;
    }
    case deFieldChange:
        each([field](TDataLink *l) { l->RecordChanged(field); });
        if (OnDataChange)
            OnDataChange(this, field);
        break;
    case deRecordChange:
        each([](TDataLink *l) { l->RecordChanged(nullptr); });
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deDataSetChange:
        each([](TDataLink *l) { l->DataSetChanged(); });
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deDataSetScroll:
        each([info](TDataLink *l) { l->DataSetScrolled(info); });
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deLayoutChange:
        each([](TDataLink *l) { l->LayoutChanged(); });
        break;
    case deUpdateRecord:
        each([](TDataLink *l) { l->UpdateData(); });
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    }
}

// ---------------------------------------------------------------------------------------------

TDataLink::~TDataLink()
{
    // Unregisters without SetDataSource, whose ActiveChanged call could no longer reach a derived
    // override from this destructor.
    if (dataSource_)
        dataSource_->removeLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (dataSource_ == source)
        return;
    if (dataSource_)
        dataSource_->removeLink(this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->addLink(this);
    ActiveChanged();
}

TDataSet *TDataLink::DataSet() const
{
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

bool TDataLink::Active() const
{
    return dataSource_ && dataSource_->Enabled() && dataSource_->DataSet()
        && dataSource_->DataSet()->Active();
}

bool TDataLink::Editing() const
{
    if (!Active())
        return false;
    TDataSetState s = dataSource_->DataSet()->State();
    return s == dsEdit || s == dsInsert;
}

// The answer is read back from the dataset, since with AutoEdit off the source leaves it browsing.
// ReadOnly blocks only the request: a dataset already in edit still gives true.
bool TDataLink::Edit()
{
    if (!ReadOnly && Active() && !Editing())
        dataSource_->Edit();
    return Editing();
}
