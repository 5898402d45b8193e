// The transaction scope: what each mode does with a transaction it opened or joined, when the
// work succeeds and when a statement fails.
#include "db_fixture.h"

namespace {

enum class Outcome { Committed, RolledBack, Untouched, Undone };

struct Case {
    TTransactionScope::Mode mode;
    bool alreadyOpen;
    bool statementFails;
    Outcome expected;
};

const char *name(Outcome o)
{
    switch (o) {
    case Outcome::Committed: return "committed";
    case Outcome::RolledBack: return "rolled back";
    case Outcome::Untouched: return "untouched";
    case Outcome::Undone: return "scope's work undone, transaction goes on";
    }
    return "?";
}

}   // namespace

TEST_F(DbLayerTest, TransactionScopeTable)
{
    using S = TTransactionScope;
    const Case cases[] = {
        // Own: ends only what it opened.
        {S::Own, false, false, Outcome::Committed},
        {S::Own, false, true, Outcome::RolledBack},
        {S::Own, true, false, Outcome::Untouched},
        {S::Own, true, true, Outcome::Untouched},
        // Session: ends the session's transaction, whoever opened it.
        {S::Session, false, false, Outcome::Committed},
        {S::Session, false, true, Outcome::RolledBack},
        {S::Session, true, false, Outcome::Committed},
        {S::Session, true, true, Outcome::RolledBack},
        // Nested: a savepoint inside the caller's transaction.
        {S::Nested, false, false, Outcome::Committed},
        {S::Nested, false, true, Outcome::RolledBack},
        {S::Nested, true, false, Outcome::Untouched},
        {S::Nested, true, true, Outcome::Undone},
    };
    PGconn *other = db->connect("VENDEDOR");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode == S::Own ? "Own" : c.mode == S::Session ? "Session" : "Nested")
                                        << " open=" << c.alreadyOpen << " fails=" << c.statementFails
                                        << " -> " << name(c.expected));
        superExec("delete from t_item where id >= 20");
        if (c.alreadyOpen) {
            database->StartTransaction();
            database->Execute("insert into t_item (id, nome) values (20, 'antes')");
        }
        bool opened = false;
        try {
            S scope(database.get(), c.mode);
            opened = scope.Opened();
            database->Execute("insert into t_item (id, nome) values (21, 'dentro')");
            if (c.statementFails)
                database->Execute("insert into t_item (id, nome) values (1, 'duplicado')");
            scope.Commit();
            EXPECT_FALSE(c.statementFails) << "the failing statement did not throw";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(c.statementFails) << e.what();
        }
        EXPECT_EQ(opened, !c.alreadyOpen);

        const std::string seen = erptest::scalar(other, "select count(*) from t_item where id = 21");
        switch (c.expected) {
        case Outcome::Committed:
            EXPECT_FALSE(database->InTransaction());
            EXPECT_EQ(seen, "1");
            if (c.alreadyOpen) {
                EXPECT_EQ(erptest::scalar(other, "select count(*) from t_item where id = 20"), "1");
            }
            break;
        case Outcome::RolledBack:
            EXPECT_FALSE(database->InTransaction());
            EXPECT_EQ(s("select count(*) from t_item where id >= 20"), "0");
            break;
        case Outcome::Untouched:
            // Still the caller's: its own work and the scope's good statement are inside it.
            ASSERT_TRUE(database->InTransaction());
            EXPECT_EQ(seen, "0");
            EXPECT_EQ(s("select count(*) from t_item where id >= 20"), "2");
            database->Rollback();
            break;
        case Outcome::Undone:
            // The caller's transaction is still open with its own work only.
            ASSERT_TRUE(database->InTransaction());
            EXPECT_EQ(seen, "0");
            EXPECT_EQ(s("select count(*) from t_item where id >= 20"), "1");
            EXPECT_EQ(s("select count(*) from t_item where id = 20"), "1");
            database->Rollback();
            break;
        }
    }
}

TEST_F(DbLayerTest, TransactionScopeNeedsADatabase)
{
    EXPECT_THROW(TTransactionScope(nullptr, TTransactionScope::Own), EDatabaseError);
}
