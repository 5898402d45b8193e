// Filtered datasets.
#include "db_fixture.h"

#include <db/filterexpr.h>

// Evaluates filter expressions against a plain map, with no dataset or database; the lambda
// upper-cases each name, which is why the lower-case valor finds VALOR.
TEST(FilterText, ExpressionsOverValues)
{
    const QVariantMap row{{"IMPRESSO", 0.0}, {"NOME", "Picanha"}, {"VALOR", 59.9}, {"OBS", QVariant()}};
    auto valueOf = [&](const QString &n) {
        if (!row.contains(n.toUpper()))
            throw EDatabaseError("Field '" + n + "' not found");
        return row.value(n.toUpper());
    };
    // Null does not follow SQL here: with OBS null, OBS = 'x' is false but OBS <> 'x' is true,
    // where SQL would give unknown for both.
    const std::pair<const char *, bool> cases[] = {
        {" IMPRESSO = 0 ", true},
        {"IMPRESSO = 0 AND NOME = 'Picanha'", true},
        {"IMPRESSO <> 0 OR valor > 50", true},
        {"NOT (VALOR >= 59.9)", false},
        {"VALOR < 60 AND VALOR > 59", true},
        {"NOME LIKE 'Pic%'", true},
        {"NOME LIKE 'pic%'", false},
        {"OBS IS NULL AND NOME IS NOT NULL", true},
        {"OBS = 'x'", false},
        {"OBS <> 'x'", true},
        {"[NOME] = 'Picanha' and \"IMPRESSO\" = 0", true},
        {"NOME = 'O''Brien'", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(FilterExpression(text).Matches(valueOf, false), expected) << text;
    EXPECT_TRUE(FilterExpression("NOME LIKE 'pic%'").Matches(valueOf, true));
    // Bad syntax is refused while the expression is built. An unknown field such as NOPE parses
    // and throws only when Matches asks for its value.
    for (const char *bad : {"NOME =", "(IMPRESSO = 0", "NOME = 'x", "NOME ! 3", "AND"})
        EXPECT_THROW(FilterExpression{bad}, EDatabaseError) << bad;
    EXPECT_THROW(FilterExpression("NOPE = 1").Matches(valueOf, false), EDatabaseError);
}

TEST_F(DbLayerTest, FilteredDatasetShowsMatchingRowsOnly)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    q.SetFilter("VALOR > 40");
    EXPECT_EQ(q.RecordCount(), 3) << "the filter waits for Filtered";
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 2);
    // Locate sees only the rows that pass the filter, so row 3 is not found although it is still
    // held.
    EXPECT_FALSE(q.Locate("ID", 3));
    q.SetFilter(q.Filter() + " AND NOME LIKE 'A%'");
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Alcatra");
    // A row edited out of the filter leaves the view; its change is still applied.
    q.Edit();
    // 1 fails VALOR > 40, so posting removes the only row in view.
    q.FieldByName("VALOR")->SetAsFloat(1);
    q.Post();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.UpdatesPending());
    q.ApplyUpdates();
    EXPECT_EQ(s("select valor from t_item where id = 2"), "1.00");
    // The callback turns down ID 1, which leaves rows 2 and 3 of the three.
    q.OnFilterRecord = [](TDataSet *ds, bool &accept) { accept = ds->FieldByName("ID")->AsInteger() != 1; };
    q.SetFilter("");
    q.RefilterRecords();
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_THROW(q.SetFilter("VALOR >"), EDatabaseError);
}

TEST_F(DbLayerTest, CancelUpdatesUnderAFilterRestoresEveryRow)
{
    auto c = cachedItems();
    TQuery &q = *c.q;
    q.Open();
    // Row 2 is deleted before the filter exists and row 3 is then hidden by it, so the cancel has
    // to bring back a deleted row, an edited one and one out of view.
    q.Locate("ID", 2);
    q.Delete();
    q.SetFilter("ID <> 3");
    q.SetFiltered(true);
    q.First();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("x");
    q.Post();
    q.CancelUpdates();
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFiltered(false);
    QStringList ids;
    for (q.First(); !q.Eof(); q.Next())
        ids << q.FieldByName("ID")->AsString() + q.FieldByName("NOME")->AsString();
    EXPECT_EQ(ids, QStringList({"1Picanha", "2Alcatra", "3Maminha"}));
}
