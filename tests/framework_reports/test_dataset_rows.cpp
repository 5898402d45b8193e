// A dataset as the rows of a report: walking without moving the grid's row, values and display
// texts, errors for unknown fields, and a report laid out from a query on the server.
#include "reports_test_support.h"

#include <C_DataSetRowSource.h>

#include <core/core.h>
#include <db/db.h>
#include <report/report.h>

#include <gtest/gtest.h>

namespace {

// Three rows picked for their gaps: the second has no date and the third no price, so null
// handling shows up in values, texts and sums.
class DataSetRows : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        reportstest::ensureApp();
        ResetFormatSettings();
        // The table is created through superExec, so the grant is what lets other roles read it.
        superExec("create table public.t_prod (codigo integer primary key, nome varchar(40),"
                  " preco numeric(12,2), cadastro timestamp(0));"
                  " grant all on public.t_prod to public;"
                  " insert into public.t_prod values"
                  " (1, 'Picanha', 1259.9, '2024-03-07 10:30:00'),"
                  " (2, 'Alcatra', 42.5, null),"
                  " (3, 'Maminha', null, '2024-03-09 00:00:00')");
        // Must precede the query's use, which finds its database by the name "Data_Base".
        database = erptest::adoptDataBase(conn);
        q = std::make_unique<TQuery>();
        q->SetDatabaseName("Data_Base");
        q->SetSQLText("select codigo, nome, preco, cadastro from t_prod order by codigo");
    }
    void TearDown() override
    {
        // The query goes first because it works through the database, and the database before the
        // connection the base closes.
        q.reset();
        database.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TQuery> q;
};

QStringList walk(TDataSetRowSource &src, const QString &field)
{
    // First() rewinds the source, so it can be walked repeatedly; a null value comes out as an
    // empty string.
    QStringList out;
    for (src.First(); !src.Eof(); src.Next())
        out << src.value(field).toString();
    return out;
}

}  // namespace

TEST_F(DataSetRows, ReadsEveryRowWithoutMovingTheDataSet)
{
    q->Open();
    q->Next();   // the grid's row: the second
    int scrolls = 0;
    // Attached after Next(), so the count covers the walk alone and not the move that placed the
    // grid's row.
    q->AfterScroll = [&](TDataSet *) { ++scrolls; };

    TDataSetRowSource src(q.get());
    EXPECT_EQ(walk(src, "NOME"), QStringList({"Picanha", "Alcatra", "Maminha"}));
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(src.fieldNames(), QStringList({"CODIGO", "NOME", "PRECO", "CADASTRO"}));

    // Values keep their kinds; names are found in any letter case; null stays null.
    src.First();
    EXPECT_EQ(src.value("codigo").toInt(), 1);
    EXPECT_DOUBLE_EQ(src.value("Preco").toDouble(), 1259.9);
    // From the first row, two steps reach Maminha, whose price is null; the third step passes the
    // end, where reading a known field gives null and no error.
    src.Next();
    src.Next();
    EXPECT_TRUE(src.value("PRECO").isNull());
    src.Next();
    EXPECT_TRUE(src.Eof());
    EXPECT_TRUE(src.value("NOME").isNull());   // past the end
    EXPECT_EQ(src.displayText("NOME"), QString());
}

TEST_F(DataSetRows, DisplayTextFollowsTheFieldsFormatAndHandler)
{
    q->Open();
    // The leading comma in the format asks for digit grouping; the characters used come from the
    // format settings, so 1259.9 shows as 1.259,90.
    q->FieldByName("PRECO")->SetDisplayFormat(",0.00");
    q->FieldByName("NOME")->OnGetText = [](TField *f, QString &text, bool) { text = f->AsString().toUpper(); };
    TDataSetRowSource src(q.get());
    src.First();
    EXPECT_EQ(src.displayText("PRECO"), QStringLiteral("1.259,90"));
    EXPECT_EQ(src.displayText("NOME"), QStringLiteral("PICANHA"));
    EXPECT_EQ(src.displayText("CADASTRO"), QStringLiteral("07/03/2024 10:30:00"));
}

TEST_F(DataSetRows, UnknownFieldAndClosedDataSet)
{
    // A source with no dataset behaves as an empty one, so a report can be laid out on it.
    TDataSetRowSource none;
    none.First();
    EXPECT_TRUE(none.Eof());
    EXPECT_TRUE(none.fieldNames().isEmpty());

    TDataSetRowSource src(q.get());   // not open yet: no rows
    src.First();
    EXPECT_TRUE(src.Eof());

    q->Open();
    // The same source serves before and after Open(): First() looks at the dataset's state anew.
    src.First();
    EXPECT_FALSE(src.Eof());
    // An unknown name throws, unlike a known field read past the end, so a misspelt field cannot
    // pass for an empty column.
    EXPECT_THROW(src.value("NAO_EXISTE"), EReportError);
    EXPECT_THROW(src.displayText("NAO_EXISTE"), EReportError);

    // Reopened on another statement: the next walk sees the new fields.
    q->Close();
    // The alias replaces the old name, so field names kept from the earlier statement would fail
    // here: DESCRICAO must be found and NOME must throw.
    q->SetSQLText("select nome as descricao from t_prod where codigo > 1 order by codigo");
    q->Open();
    EXPECT_EQ(walk(src, "DESCRICAO"), QStringList({"Alcatra", "Maminha"}));
    EXPECT_THROW(src.value("NOME"), EReportError);
}

TEST_F(DataSetRows, MovingWalkFollowsTheDataSet)
{
    q->Open();
    // In this mode the source steps the dataset itself: the record number runs 1, 2, 3 along with
    // the walk, and the dataset is left at its end.
    TDataSetRowSource src(q.get(), TDataSetRowSource::MoveDataSet);
    QList<int> seen;
    for (src.First(); !src.Eof(); src.Next()) {
        seen << q->RecNo();
        EXPECT_EQ(src.value("CODIGO").toInt(), q->FieldByName("CODIGO")->AsInteger());
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    EXPECT_TRUE(q->Eof());
}

TEST_F(DataSetRows, ReportLaidOutFromAQuery)
{
    q->Open();
    TDataSetRowSource src(q.get());
    TReport r;
    r.setDataSource(&src);
    r.detail()->height = 50;
    r.detail()->addDBText("D1", 0, 0, 200, 50, "CODIGO");
    r.detail()->addDBText("D2", 300, 0, 600, 50, "NOME");
    TReportBand *s = r.summary();
    // Sums the price over the rows: 1259.90 + 42.50 = 1302.40, the null price of the third row
    // adding nothing.
    s->addCalc("SOMA", 1000, 0, 300, 50, TReportCalc::Sum, "PRECO")->displayFormat = ",0.00";
    const TReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList lines = doc.pages[0].lines();
    // Items at the same height are joined into one line, code first, as their left edges are 0 and
    // 300.
    EXPECT_TRUE(lines.contains("1 Picanha")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("3 Maminha"));
    EXPECT_TRUE(lines.contains("1.302,40"));
    EXPECT_EQ(q->RecNo(), 1);
}
