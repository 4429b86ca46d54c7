#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"

#include <ibase.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class TIBTransactionTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE T(K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20))");
        tr.Commit();
        tr.StartTransaction();
        exec("INSERT INTO T VALUES(1, 'uno')");
        tr.Commit();
        openSecond(other);
        otherTr.SetDefaultDatabase(&other);
    }

    qint64 count(TIBTransaction &transaction)
    {
        return scalar("SELECT COUNT(*) FROM T", &transaction).toLongLong();
    }

    TIBDatabase other;
    TIBTransaction otherTr;
};

TEST_P(TIBTransactionTest, CommitKeepsAndRollbackDrops)
{
    tr.StartTransaction();
    exec("INSERT INTO T VALUES(2, 'due')");
    tr.Commit();
    EXPECT_FALSE(tr.InTransaction());
    tr.StartTransaction();
    exec("INSERT INTO T VALUES(3, 'tre')");
    tr.Rollback();
    EXPECT_FALSE(tr.Active());

    otherTr.StartTransaction();
    EXPECT_EQ(count(otherTr), 2);
}

TEST_P(TIBTransactionTest, RetainingFormsKeepTheTransactionAndItsCursors)
{
    tr.StartTransaction();
    exec("INSERT INTO T VALUES(2, 'due')");
    exec("INSERT INTO T VALUES(3, 'tre')");
    TIBSQL cursor;
    cursor.SetDatabase(&db);
    cursor.SQL() << "SELECT K FROM T ORDER BY K";
    cursor.ExecQuery();
    EXPECT_EQ(cursor.Fields(0).AsInteger(), 1);

    tr.CommitRetaining();
    EXPECT_TRUE(tr.InTransaction());
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Fields(0).AsInteger(), 2);

    exec("INSERT INTO T VALUES(4, 'quattro')");
    tr.RollbackRetaining();
    EXPECT_TRUE(tr.InTransaction());
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Fields(0).AsInteger(), 3);

    otherTr.StartTransaction();
    EXPECT_EQ(count(otherTr), 3) << "the retained commit is visible, the retained rollback is not";
}

TEST_P(TIBTransactionTest, CommitAndRollbackCloseTheCursors)
{
    tr.StartTransaction();
    TIBSQL cursor;
    cursor.SetDatabase(&db);
    cursor.SQL() << "SELECT K FROM T";
    cursor.ExecQuery();
    ASSERT_TRUE(cursor.Open());
    ASSERT_FALSE(cursor.Eof());
    tr.Commit();
    EXPECT_FALSE(cursor.Open());
    EXPECT_TRUE(cursor.Eof());
    EXPECT_TRUE(cursor.Fields(0).IsNull());
    EXPECT_FALSE(cursor.Next());

    tr.StartTransaction();
    cursor.ExecQuery();
    ASSERT_TRUE(cursor.Open());
    tr.Rollback();
    EXPECT_FALSE(cursor.Open());
}

TEST_P(TIBTransactionTest, MisuseRaises)
{
    tr.StartTransaction();
    EXPECT_THROW(tr.StartTransaction(), EIBError); // already active
    EXPECT_THROW(tr.SetDefaultDatabase(&other), EIBError);
    tr.Commit();
    for (auto call : {&TIBTransaction::Commit, &TIBTransaction::CommitRetaining,
                      &TIBTransaction::Rollback, &TIBTransaction::RollbackRetaining}) {
        try {
            (tr.*call)();
            ADD_FAILURE() << "an inactive transaction ended";
        } catch (const EIBError &e) {
            EXPECT_EQ(e.Message(), "Transazione non attiva");
        }
    }
    TIBTransaction orphan;
    EXPECT_THROW(orphan.StartTransaction(), EIBError);
    other.Close();
    EXPECT_THROW(otherTr.StartTransaction(), EIBError);
}

TEST_P(TIBTransactionTest, SetActiveStartsAndRollsBack)
{
    tr.SetActive(true);
    exec("INSERT INTO T VALUES(2, 'due')");
    tr.SetActive(false);
    EXPECT_FALSE(tr.InTransaction());
    tr.SetActive(true);
    EXPECT_EQ(count(tr), 1);
}

TEST_P(TIBTransactionTest, ConcurrencySeesItsSnapshotAndReadCommittedSeesCommits)
{
    TIBTransaction snapshot;
    snapshot.SetDefaultDatabase(&other);
    snapshot.Params() << "isc_tpb_concurrency" << "isc_tpb_nowait";
    snapshot.StartTransaction();
    TIBTransaction committed;
    committed.SetDefaultDatabase(&other);
    committed.Params() << "read_committed" << "rec_version" << "nowait";
    committed.StartTransaction();
    EXPECT_EQ(count(snapshot), 1);
    EXPECT_EQ(count(committed), 1);

    tr.StartTransaction();
    exec("INSERT INTO T VALUES(2, 'due')");
    tr.Commit();

    EXPECT_EQ(count(snapshot), 1);
    EXPECT_EQ(count(committed), 2);
}

TEST_P(TIBTransactionTest, TheServerTellsWhetherATransactionIsASnapshot)
{
    struct Case
    {
        const char *name;
        QStringList params;
        bool snapshot;
    };
    const Case cases[] = {
        {"ServerDefault", {}, true},
        {"Concurrency", {"isc_tpb_concurrency", "isc_tpb_nowait"}, true},
        {"Consistency", {"consistency"}, true},
        {"ReadCommitted", {"read_committed", "rec_version", "nowait"}, false},
        {"ReadOnlyReadCommitted", {"read", "read_committed"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&other);
        transaction.SetParams(c.params);
        EXPECT_THROW(transaction.Snapshot(), EIBError);
        transaction.StartTransaction();
        EXPECT_EQ(transaction.Snapshot(), c.snapshot);
        transaction.CommitRetaining();
        EXPECT_EQ(transaction.Snapshot(), c.snapshot);
        transaction.Rollback();
    }
}

TEST_P(TIBTransactionTest, EveryStartAndRetainingGivesANewGeneration)
{
    TIBTransaction second;
    second.SetDefaultDatabase(&other);
    EXPECT_EQ(second.Generation(), 0u);
    second.StartTransaction();
    otherTr.StartTransaction();
    tr.StartTransaction();
    QList<quint64> seen{tr.Generation(), second.Generation(), otherTr.Generation()};
    second.CommitRetaining();
    seen << second.Generation();
    second.RollbackRetaining();
    seen << second.Generation();
    EXPECT_EQ(second.Generation(), seen.last());
    second.Commit();
    EXPECT_EQ(second.Generation(), 0u);
    second.StartTransaction();
    seen << second.Generation();
    second.Rollback();
    EXPECT_EQ(second.Generation(), 0u);
    const QSet<quint64> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size());
    EXPECT_FALSE(distinct.contains(0u));
}

TEST_P(TIBTransactionTest, ANoWaitTransactionMeetsALockAtOnce)
{
    tr.Params() << "isc_tpb_concurrency" << "isc_tpb_nowait";
    tr.StartTransaction();
    exec("UPDATE T SET K=K WHERE K=1");

    otherTr.Params() << "isc_tpb_concurrency" << "isc_tpb_nowait";
    otherTr.StartTransaction();
    try {
        exec("UPDATE T SET V='altro' WHERE K=1", &otherTr);
        FAIL() << "updated a locked row";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.Message().toStdString();
        EXPECT_TRUE(e.HasErrorCode(isc_lock_conflict) || e.HasErrorCode(isc_update_conflict)
                    || e.HasErrorCode(isc_deadlock))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(otherTr.InTransaction()) << "a failed statement leaves the transaction to its owner";
    otherTr.Rollback();

    // Once the holder ends, the row is free again.
    tr.Rollback();
    otherTr.StartTransaction();
    exec("UPDATE T SET V='altro' WHERE K=1", &otherTr);
    otherTr.Commit();
}

TEST_P(TIBTransactionTest, AWaitingTransactionGivesUpAfterItsLockTimeout)
{
    tr.Params() << "concurrency" << "nowait";
    tr.StartTransaction();
    exec("UPDATE T SET K=K WHERE K=1");

    otherTr.Params() << "read_committed" << "rec_version" << "wait" << "lock_timeout=1";
    otherTr.StartTransaction();
    try {
        exec("UPDATE T SET V='altro' WHERE K=1", &otherTr);
        FAIL() << "updated a locked row";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.Message().toStdString();
    }
}

TEST_P(TIBTransactionTest, AReadOnlyTransactionRefusesWrites)
{
    otherTr.Params() << "read" << "read_committed" << "rec_version";
    otherTr.StartTransaction();
    EXPECT_EQ(count(otherTr), 1);
    EXPECT_THROW(exec("INSERT INTO T VALUES(5, 'cinque')", &otherTr), EIBError);
}

TEST_P(TIBTransactionTest, DestroyingAnActiveTransactionRollsItBack)
{
    {
        TIBTransaction temporary;
        temporary.SetDefaultDatabase(&db);
        temporary.StartTransaction();
        exec("INSERT INTO T VALUES(9, 'nove')", &temporary);
    }
    otherTr.StartTransaction();
    EXPECT_EQ(count(otherTr), 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, TIBTransactionTest, allTargets(), targetName);

} // namespace
