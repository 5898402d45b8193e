// Data sources and links, controls disabled, master-detail.
#include "db_fixture.h"

namespace {
// Logs each notification as a word, so that a test can compare the exact sequence a dataset sends
// through its data source. Calls also run the other way: Edit on a link puts the dataset into
// edit, and Post asks the link through UpdateData to write its value first. A data source can also
// tie a detail query to a master, whose current row supplies the detail's parameters. The lifetime
// tests free these objects in different orders and expect the survivors' pointers to become null.
class RecordingLink : public TDataLink {
public:
    QStringList events;
    std::function<void()> onUpdateData;

protected:
    void ActiveChanged() override { events << "active"; }
    void DataSetChanged() override { events << "changed"; }
    void RecordChanged(TField *field) override
    {
        events << (field ? "record:" + field->FieldName() : QString("record"));
    }
    void DataSetScrolled(int distance) override { events << QString("scrolled:%1").arg(distance); }
    void StateChanged() override { events << "state"; }
    void UpdateData() override
    {
        events << "update";
        if (onUpdateData)
            onUpdateData();
    }
    void LayoutChanged() override { events << "layout"; }
};
}  // namespace

TEST_F(DbLayerTest, LinksHearWhatTheDatasetDoes)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    TDataSource ds;
    ds.SetDataSet(&q);
    RecordingLink link;
    link.SetDataSource(&ds);
    EXPECT_FALSE(link.Active());
    // Drops whatever attaching the source has logged, leaving Open's events alone.
    link.events.clear();
    q.Open();
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(link.events.join(" "), "active layout");
    link.events.clear();
    q.Next();
    EXPECT_EQ(link.events.join(" "), "scrolled:1");
    link.events.clear();
    // Typing in a control: the link puts the dataset into edit (AutoEdit), writes on UpdateData.
    link.onUpdateData = [&] { q.FieldByName("NOME")->SetAsString("do controle"); };
    EXPECT_TRUE(link.Edit());
    EXPECT_TRUE(link.Editing());
    // Post calls UpdateData while the row is still in edit, so the link's value is part of what is
    // posted: 'update record:NOME' comes before the 'state' of the return to browse.
    q.Post();
    EXPECT_EQ(link.events.join(" "), "state record update record:NOME state changed");
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "do controle");
    link.onUpdateData = nullptr;

    link.events.clear();
    // The three moves below reach no link. EnableControls makes up for them with a single 'state
    // changed'.
    q.DisableControls();
    q.First();
    q.Next();
    q.Next();
    EXPECT_TRUE(link.events.isEmpty());
    q.EnableControls();
    EXPECT_EQ(link.events.join(" "), "state changed");

    ds.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    link.events.clear();
    q.Close();
    EXPECT_EQ(link.events.join(" "), "active");
}

TEST_F(DbLayerTest, DataSourceEventsAndLifetimes)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName("Data_Base");
    q->SetSQLText("select id from t_item order by id");
    auto ds = std::make_unique<TDataSource>();
    ds->SetDataSet(q.get());
    int dataChanges = 0, stateChanges = 0;
    ds->OnDataChange = [&](TDataSource *, TField *) { ++dataChanges; };
    ds->OnStateChange = [&](TDataSource *) { ++stateChanges; };
    q->Open();
    q->Next();
    // Open changes the state once; Next stays in browse and adds nothing.
    EXPECT_EQ(stateChanges, 1);
    EXPECT_GE(dataChanges, 1);
    RecordingLink link;
    link.SetDataSource(ds.get());
    // The query goes before its source, and the source before the link; each survivor must drop
    // its pointer.
    q.reset();
    EXPECT_EQ(ds->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    ds.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST_F(DbLayerTest, DetailFollowsItsMaster)
{
    superExec("create table public.t_sub (id_item numeric, seq numeric, descr varchar(20));"
              " grant all on public.t_sub to public;"
              " insert into t_sub values (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c')");
    // The detail's :ID_ITEM is not set by hand: it takes the master column of that name, hence the
    // alias.
    auto master = query("select id as id_item, nome from t_item order by id");
    TDataSource ds;
    ds.SetDataSet(master.get());
    auto detail = query("select descr from t_sub where id_item = :ID_ITEM order by seq");
    detail->SetDataSource(&ds);
    master->Open();
    detail->Open();
    EXPECT_EQ(detail->RecordCount(), 2);
    database->ResetRoundTrips();
    master->Next();
    EXPECT_EQ(detail->RecordCount(), 1);
    EXPECT_EQ(detail->FieldByName("DESCR")->AsString(), "c");
    master->Next();
    EXPECT_TRUE(detail->IsEmpty());
    // One select for each of the two moves, the one that finds no rows included.
    EXPECT_EQ(database->RoundTrips(), 2);
    master->Last();   // same row: no reopen
    EXPECT_EQ(database->RoundTrips(), 2);
    // Detached, the detail stays where it is.
    detail->SetDataSource(nullptr);
    master->First();
    // Row 1 has two details, so a detail still following its master would not be empty.
    EXPECT_TRUE(detail->IsEmpty());
}

TEST_F(DbLayerTest, ObjectsFreedInAnyOrderLeaveNoDanglingLinks)
{
    auto master = query("select id as id_item from t_item order by id");
    auto ds = std::make_unique<TDataSource>();
    ds->SetDataSet(master.get());
    // Needs no table: X simply shows the master row the detail last ran for.
    auto detail = query("select :ID_ITEM as x");
    detail->SetDataSource(ds.get());
    master->Open();
    detail->Open();
    ds.reset();
    EXPECT_EQ(detail->DataSource(), nullptr);
    master->Next();   // no master any more: nothing to follow
    // Still 1 although the master has moved on to id 2.
    EXPECT_DOUBLE_EQ(detail->FieldByName("X")->AsFloat(), 1);

    // The query and its update object refer to each other. Each is freed first once, and the
    // other's pointer must become null.
    auto c = cachedItems();
    c.q.reset();
    EXPECT_EQ(c.upd->DataSet(), nullptr);
    auto d = cachedItems();
    d.upd.reset();
    EXPECT_EQ(d.q->UpdateObject(), nullptr);
}
