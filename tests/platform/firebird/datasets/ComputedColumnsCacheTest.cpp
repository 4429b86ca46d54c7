#include "DataSetFixture.h"

#include "platform/firebird/datasets/ComputedColumnsCache.h"
#include "platform/firebird/datasets/IBCatalog.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The catalogue's table CALCOLI: A, B plain, DOPPIO computed.
class ComputedColumnsCache : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE CALCOLI(A INTEGER, B INTEGER, DOPPIO COMPUTED BY (A * 2))");
        tr.CommitRetaining();
        exec("INSERT INTO CALCOLI(A, B) VALUES(21, 1)");
        tr.CommitRetaining();
    }

    ibcatalog::ComputedColumnsCache &cache() { return db.ComputedColumns(); }

    // What the catalogue statement itself answers transaction now.
    QSet<QString> fresh(TIBTransaction &transaction)
    {
        QSet<QString> computed;
        for (const auto &column : ibcatalog::relationColumns(&db, &transaction, "CALCOLI"))
            if (column.computed)
                computed.insert(column.name);
        return computed;
    }

    static QSet<QString> names(std::initializer_list<const char *> list)
    {
        QSet<QString> set;
        for (const char *name : list)
            set.insert(QString::fromLatin1(name));
        return set;
    }

    // The DDL run in another connection, committed there.
    void otherConnectionRuns(const QString &ddl)
    {
        TIBDatabase other;
        openSecond(other);
        TIBTransaction ddlTransaction;
        ddlTransaction.SetDefaultDatabase(&other);
        ddlTransaction.StartTransaction();
        exec(ddl, &ddlTransaction);
        ddlTransaction.Commit();
    }
};

// DDL that changes which columns of CALCOLI are computed, and the computed
// columns after it.
struct Change
{
    const char *name;
    const char *ddl;
    std::initializer_list<const char *> computed;
};

const Change kChanges[] = {
    {"ColumnMadeComputed",
     "EXECUTE BLOCK AS BEGIN"
     " EXECUTE STATEMENT 'ALTER TABLE CALCOLI DROP B';"
     " EXECUTE STATEMENT 'ALTER TABLE CALCOLI ADD B COMPUTED BY (A + 1)';"
     " END",
     {"DOPPIO", "B"}},
    {"ComputedColumnDropped", "ALTER TABLE CALCOLI DROP DOPPIO", {}},
    {"ComputedColumnAdded", "ALTER TABLE CALCOLI ADD TRIPLO COMPUTED BY (A * 3)",
     {"DOPPIO", "TRIPLO"}},
};

TEST_P(ComputedColumnsCache, AComputedColumnStaysReadOnlyAcrossReopensReadOnce)
{
    TIBQuery query;
    useQuery(query, "SELECT * FROM CALCOLI");
    query.Open();
    const int reads = cache().reads();
    for (int open = 0; open < 3; ++open) {
        SCOPED_TRACE(open);
        query.Close();
        query.Open();
        EXPECT_TRUE(query.FieldByName("DOPPIO")->ReadOnly());
        EXPECT_FALSE(query.FieldByName("A")->ReadOnly());
        EXPECT_EQ(query.FieldByName("DOPPIO")->AsInteger(), 42);
    }
    // A snapshot transaction that wrote nothing: the first answer serves.
    EXPECT_EQ(cache().reads(), reads);
}

TEST_P(ComputedColumnsCache, UnderReadCommittedTheCatalogueIsReadAtEveryOpen)
{
    TIBTransaction committed;
    committed.SetDefaultDatabase(&db);
    committed.SetParams({"read_committed", "rec_version", "nowait"});
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&committed);
    query.SQL() << "SELECT * FROM CALCOLI";
    query.Open();
    const int reads = cache().reads();
    query.Close();
    query.Open();
    EXPECT_TRUE(query.FieldByName("DOPPIO")->ReadOnly());
    EXPECT_EQ(cache().reads(), reads + 1);
}

TEST_P(ComputedColumnsCache, AnotherConnectionsDdlIsSeenAsTheTransactionSeesTheCatalogue)
{
    TIBTransaction committed;
    committed.SetDefaultDatabase(&db);
    committed.SetParams({"read_committed", "rec_version", "nowait"});
    for (const Change &change : kChanges) {
        SCOPED_TRACE(change.name);
        exec("RECREATE TABLE CALCOLI(A INTEGER, B INTEGER, DOPPIO COMPUTED BY (A * 2))");
        tr.Commit();
        tr.StartTransaction();
        committed.StartTransaction();
        const QSet<QString> before = names({"DOPPIO"});
        ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), before);
        ASSERT_EQ(cache().computedColumns(&committed, "CALCOLI"), before);

        otherConnectionRuns(QString::fromLatin1(change.ddl));

        // Read committed sees the change at once.
        EXPECT_EQ(cache().computedColumns(&committed, "CALCOLI"), names(change.computed));
        committed.Commit();
        // A snapshot still sees the catalogue as at its start, as the
        // statement itself would tell it.
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), before);
        EXPECT_EQ(fresh(tr), before);
        // A retained snapshot keeps the view of its start: the answer
        // stays what the statement tells.
        tr.CommitRetaining();
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), fresh(tr));
        // A new transaction sees the new catalogue.
        tr.Commit();
        tr.StartTransaction();
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names(change.computed));
    }
}

TEST_P(ComputedColumnsCache, DdlOfTheSameTransactionIsSeenAtTheNextRead)
{
    for (const Change &change : kChanges) {
        SCOPED_TRACE(change.name);
        exec("RECREATE TABLE CALCOLI(A INTEGER, B INTEGER, DOPPIO COMPUTED BY (A * 2))");
        tr.Commit();
        tr.StartTransaction();
        ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));

        // Run in tr itself, not committed: the statement would see it, so
        // the answer must too (some changes go through EXECUTE STATEMENT).
        exec(QString::fromLatin1(change.ddl));
        EXPECT_EQ(fresh(tr), names(change.computed));
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names(change.computed));
        tr.Rollback();
        tr.StartTransaction();
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    }
}

TEST_P(ComputedColumnsCache, ADatasetReopenedAfterDdlShowsTheNewComputedColumnReadOnly)
{
    TIBQuery query;
    useQuery(query, "SELECT * FROM CALCOLI");
    query.Open();
    ASSERT_EQ(query.FindField("TRIPLO"), nullptr);
    query.Close();
    exec("EXECUTE BLOCK AS BEGIN"
         " EXECUTE STATEMENT 'ALTER TABLE CALCOLI ADD TRIPLO COMPUTED BY (A * 3)';"
         " END");
    tr.Commit();
    // A statement prepared again (the grid's search changes the text).
    TIBQuery again;
    useQuery(again, "SELECT * FROM CALCOLI");
    again.Open();
    ASSERT_NE(again.FindField("TRIPLO"), nullptr);
    EXPECT_TRUE(again.FieldByName("TRIPLO")->ReadOnly());
    EXPECT_EQ(again.FieldByName("TRIPLO")->AsInteger(), 63);
    EXPECT_TRUE(again.FieldByName("DOPPIO")->ReadOnly());
    EXPECT_FALSE(again.FieldByName("B")->ReadOnly());
}

TEST_P(ComputedColumnsCache, ARowWrittenByTheConnectionMakesTheCatalogueReadAgain)
{
    ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    const int reads = cache().reads();
    cache().computedColumns(&tr, "CALCOLI");
    EXPECT_EQ(cache().reads(), reads);
    exec("UPDATE CALCOLI SET B = 2");
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    EXPECT_EQ(cache().reads(), reads + 1);
}

TEST_P(ComputedColumnsCache, TheStatementIsPreparedAgainAfterTheConnectionReopens)
{
    ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    db.Close();
    db.Open();
    tr.StartTransaction();
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, ComputedColumnsCache, allTargets(), targetName);

} // namespace
