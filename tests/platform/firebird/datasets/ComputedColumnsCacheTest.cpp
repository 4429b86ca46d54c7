/*
 * Checks that the cached answer to "which columns of this table are computed" equals what the
 * catalogue statement would tell the asking transaction, and that the catalogue is not read again
 * without need. Most tests fill the cache, change the table through DDL, a rollback or another
 * connection, then ask again and compare with the expected names or with an uncached read. A read
 * counter shows whether an answer was served again. The tests at the end need no database: they
 * feed hand-built write counts to writesTo, which picks out the entries of given tables.
 */
#include "DataSetFixture.h"

#include "platform/firebird/ComputedColumnsCache.h"
#include "platform/firebird/datasets/IBCatalog.h"

using namespace korvaf;
using namespace korvaf::test;
using korvaf::ibcatalog::writesTo;

namespace {

// The catalogue's table CALCOLI: A, B plain, DOPPIO computed.
class ComputedColumnsCache : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this test the
        // statements below would run with no database.
        if (IsSkipped())
            return;
        exec("CREATE TABLE CALCOLI(A INTEGER, B INTEGER, DOPPIO COMPUTED BY (A * 2))");
        // Firebird lets rows into a new table only once its creation is committed, hence a commit
        // between the two statements.
        tr.CommitRetaining();
        // With A = 21 the computed columns have known values: DOPPIO is 42, and a later TRIPLO is
        // 63.
        exec("INSERT INTO CALCOLI(A, B) VALUES(21, 1)");
        tr.CommitRetaining();
    }

    ibcatalog::ComputedColumnsCache &cache() { return db.ComputedColumns(); }

    // What the catalogue statement itself answers transaction now.
    QSet<QString> fresh(TIBTransaction &transaction)
    {
        // Goes round the cache by asking relationColumns directly, which gives the tests a
        // reference that no remembered answer can distort.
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
        // The transaction is declared after its database and so is destroyed before it. The commit
        // comes before the return, so callers can count on the change being visible to any
        // transaction that may see committed work.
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
    // An initializer_list only points at its elements. They last here because kChanges stands at
    // namespace scope, which keeps the backing arrays alive for the whole run; a Change assigned
    // from a temporary list would be left dangling.
    std::initializer_list<const char *> computed;
};

// The first change keeps the column names as they were, A, B and DOPPIO, and alters only what B
// is, so comparing names alone would miss it. It also reaches the server as a block, not as a DDL
// statement.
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
    // Taken after the first Open, so the read that fills the cache is not counted against the
    // reopenings.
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
    // Left inactive here: the first Open of the query starts it.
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
    // Under read committed another connection may change the catalogue between two opens, so the
    // earlier answer cannot be reused. One open costs exactly one read.
    EXPECT_EQ(cache().reads(), reads + 1);
}

TEST_P(ComputedColumnsCache, AnotherConnectionsDdlIsSeenAsTheTransactionSeesTheCatalogue)
{
    TIBTransaction committed;
    committed.SetDefaultDatabase(&db);
    committed.SetParams({"read_committed", "rec_version", "nowait"});
    for (const Change &change : kChanges) {
        SCOPED_TRACE(change.name);
        // Each round begins from the same table, whatever the last change did to it. The commit
        // and the new start give tr a snapshot that includes the recreated table.
        exec("RECREATE TABLE CALCOLI(A INTEGER, B INTEGER, DOPPIO COMPUTED BY (A * 2))");
        tr.Commit();
        tr.StartTransaction();
        committed.StartTransaction();
        const QSet<QString> before = names({"DOPPIO"});
        // Both transactions must have an answer in the cache before the DDL runs; otherwise the
        // later checks would only meet first reads and could not show a stale one.
        ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), before);
        ASSERT_EQ(cache().computedColumns(&committed, "CALCOLI"), before);

        otherConnectionRuns(QString::fromLatin1(change.ddl));

        // Read committed sees the change at once.
        EXPECT_EQ(cache().computedColumns(&committed, "CALCOLI"), names(change.computed));
        // Ended here so that the next round can start it afresh.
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
        // Checks the premise first: the server itself shows tr its own uncommitted DDL. The cache
        // is then held to the same answer.
        EXPECT_EQ(fresh(tr), names(change.computed));
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names(change.computed));
        // The rollback takes the DDL back, so the answer remembered a moment ago is wrong for the
        // transaction that follows and must not outlive this one.
        tr.Rollback();
        tr.StartTransaction();
        EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    }
}

TEST_P(ComputedColumnsCache, DdlUndoneToASavepointIsSeenAtTheNextRead)
{
    exec("SAVEPOINT PRIMA");
    exec("ALTER TABLE CALCOLI ADD TRIPLO COMPUTED BY (A * 3)");
    // This puts an answer with TRIPLO in the cache, which the rollback to the savepoint makes
    // wrong although the transaction goes on.
    ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO", "TRIPLO"}));
    exec("ROLLBACK TO SAVEPOINT PRIMA");
    EXPECT_EQ(fresh(tr), names({"DOPPIO"}));
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    // A statement whose error undoes its own DDL.
    ASSERT_THROW(exec("EXECUTE BLOCK AS BEGIN"
                      " EXECUTE STATEMENT 'ALTER TABLE CALCOLI DROP DOPPIO';"
                      " EXECUTE STATEMENT 'SELECT * FROM TABELLA_CHE_NON_ESISTE';"
                      " END"),
                 EIBError);
    // The block drops DOPPIO and then fails on a table that does not exist. The server undoes the
    // whole statement, so the column is still there.
    EXPECT_EQ(fresh(tr), names({"DOPPIO"}));
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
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
    // Ends tr after the DDL. The second query's Open starts it again, with a snapshot that holds
    // the new column.
    tr.Commit();
    // A statement prepared again (the grid's search changes the text).
    TIBQuery again;
    useQuery(again, "SELECT * FROM CALCOLI");
    again.Open();
    // Asserted, so that a missing field ends the test here instead of failing in the lookups
    // below.
    ASSERT_NE(again.FindField("TRIPLO"), nullptr);
    EXPECT_TRUE(again.FieldByName("TRIPLO")->ReadOnly());
    EXPECT_EQ(again.FieldByName("TRIPLO")->AsInteger(), 63);
    EXPECT_TRUE(again.FieldByName("DOPPIO")->ReadOnly());
    EXPECT_FALSE(again.FieldByName("B")->ReadOnly());
}

TEST_P(ComputedColumnsCache, RowsOfOtherTablesWrittenLeaveTheAnswerInUse)
{
    ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    // Counted once the answer is in the cache: from here on no further read is allowed.
    const int reads = cache().reads();
    exec("UPDATE CALCOLI SET B = 2");
    exec("INSERT INTO CALCOLI(A, B) VALUES(1, 1)");
    // A second transaction on the same connection, so that data statements run both in tr and
    // beside it before the count is compared.
    TIBTransaction elsewhere;
    elsewhere.SetDefaultDatabase(&db);
    elsewhere.StartTransaction();
    exec("DELETE FROM CALCOLI WHERE A = 1", &elsewhere);
    elsewhere.Commit();
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    EXPECT_EQ(cache().reads(), reads);
}

TEST_P(ComputedColumnsCache, AnotherTransactionsAnswerIsKeptApart)
{
    TIBTransaction second;
    second.SetDefaultDatabase(&db);
    second.StartTransaction();
    ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    ASSERT_EQ(cache().computedColumns(&second, "CALCOLI"), names({"DOPPIO"}));
    // Both transactions have been answered by now, so a later rise in the count comes from the DDL
    // below.
    const int reads = cache().reads();
    // The catalogue changed for second alone (its own DDL, not committed).
    exec("ALTER TABLE CALCOLI ADD TRIPLO COMPUTED BY (A * 3)", &second);
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    EXPECT_EQ(cache().computedColumns(&second, "CALCOLI"), names({"DOPPIO", "TRIPLO"}));
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), fresh(tr));
    second.Rollback();
    // Only a lower bound: second had to read again after its own DDL, while whether tr also read
    // again is left open.
    EXPECT_GE(cache().reads(), reads + 1);
}

TEST_P(ComputedColumnsCache, TheStatementIsPreparedAgainAfterTheConnectionReopens)
{
    ASSERT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
    db.Close();
    db.Open();
    // The transaction did not survive the closing of the connection and has to be started again.
    // Statement handles belong to their connection too, so one prepared before the closing cannot
    // serve here.
    tr.StartTransaction();
    EXPECT_EQ(cache().computedColumns(&tr, "CALCOLI"), names({"DOPPIO"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, ComputedColumnsCache, allTargets(), targetName);

// An answer of the server's write counts, item by item: code, then each
// table's two-byte id and four-byte count.
QByteArray counts(std::initializer_list<std::pair<char, std::initializer_list<std::pair<int, int>>>> items)
{
    QByteArray answer;
    for (const auto &[code, tables] : items) {
        answer.append(code);
        // Six bytes per entry, two for the id and four for the count, all low byte first. For
        // example {25, {{2, 3}}} becomes 25, 6, 0, 2, 0, 3, 0, 0, 0.
        const int length = int(tables.size()) * 6;
        answer.append(char(length & 0xFF)).append(char(length >> 8));
        for (const auto &[id, count] : tables) {
            answer.append(char(id & 0xFF)).append(char(id >> 8));
            for (int i = 0; i < 4; ++i)
                answer.append(char((count >> (8 * i)) & 0xFF));
        }
    }
    return answer;
}

TEST(WritesTo, TheCatalogueTablesEntriesAloneCount)
{
    const QSet<int> catalogue{2, 5};
    const QByteArray before = counts({{25, {{2, 3}, {5, 4}, {128, 300}}}, {26, {{128, 1}}}});
    // Only tables 128 and 130 differ from before, and neither is in the catalogue set, so the two
    // results must be equal.
    const QByteArray dataWritten = counts({{25, {{2, 3}, {5, 4}, {128, 301}}}, {26, {{128, 9}}}, {27, {{130, 1}}}});
    // Here the count of table 5 goes from 4 to 5 under the same code.
    const QByteArray ddlRun = counts({{25, {{2, 3}, {5, 5}, {128, 300}}}, {26, {{128, 1}}}});
    // Here table 2 gains an entry under a code where it had none, while its count under 25 stays
    // 3.
    const QByteArray ddlUpdate = counts({{25, {{2, 3}, {5, 4}, {128, 300}}}, {26, {{2, 1}, {128, 1}}}});
    // Checked first because two empty optionals compare equal, and the comparison below would then
    // pass without proving anything.
    ASSERT_TRUE(writesTo(before, catalogue).has_value());
    EXPECT_EQ(writesTo(before, catalogue), writesTo(dataWritten, catalogue));
    EXPECT_NE(writesTo(before, catalogue), writesTo(ddlRun, catalogue));
    EXPECT_NE(writesTo(before, catalogue), writesTo(ddlUpdate, catalogue));
    // An empty answer is well formed and means no entries: the result holds an empty array, unlike
    // the empty optional given for a malformed answer.
    EXPECT_EQ(writesTo(QByteArray(), catalogue), QByteArray());
}

TEST(WritesTo, AnAnswerThatDoesNotReadAsEntriesGivesNothing)
{
    const QSet<int> catalogue{2, 5};
    QByteArray eightByteCount = counts({{25, {{2, 3}}}});
    // Byte 1 is the low byte of the length. With the four bytes appended below the item is
    // complete, so it can only be refused because ten is no multiple of six.
    eightByteCount[1] = 10; // one entry of ten bytes
    eightByteCount.append(QByteArray(4, '\0'));
    // The length still says twelve bytes but only ten follow, so the last count is incomplete.
    const QByteArray cut = counts({{25, {{2, 3}, {5, 4}}}}).chopped(2);
    EXPECT_FALSE(writesTo(eightByteCount, catalogue).has_value());
    EXPECT_FALSE(writesTo(cut, catalogue).has_value());
    // A code with no length after it.
    EXPECT_FALSE(writesTo(QByteArray(1, char(25)), catalogue).has_value());
}

} // namespace
