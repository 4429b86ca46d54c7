/*
 * Checks what the end of a transaction, or the closing of the database, does to open datasets. A
 * full commit or rollback closes them and drops an edit not yet posted, while the retaining forms
 * leave them open on the same row. The fixture's query and table share one transaction, and a
 * counter records how often the query closed.
 */
#include "DataSetFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class TransactionEnd : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        createNumbers(10);
        useQuery(query, "SELECT * FROM NUMERI");
        useTable(table, "NUMERI");
        // Set on the query alone, so closing the table does not count.
        query.AfterClose = [this](TDataSet &) { ++closings; };
    }

    TIBQuery query;
    TIBTable table;
    int closings = 0;
};

TEST_P(TransactionEnd, CommitAndRollbackCloseTheDatasets)
{
    query.Open();
    table.Open();
    tr.Commit();
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(closings, 1);

    // Commit ended the transaction; opening a dataset starts a new one without an explicit call.
    query.Open(); // starts the transaction again
    EXPECT_TRUE(tr.InTransaction());
    tr.Rollback();
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(closings, 2);
}

TEST_P(TransactionEnd, TheRetainingFormsKeepThemOpenWhereTheyWere)
{
    query.Open();
    // From ID 1 three rows forward, hence 4, and 5 after one more step.
    query.MoveBy(3);
    tr.CommitRetaining();
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(query.FieldByName("ID")->AsInteger(), 4);
    tr.RollbackRetaining();
    query.Next();
    EXPECT_EQ(query.FieldByName("ID")->AsInteger(), 5);
    EXPECT_EQ(closings, 0);
}

TEST_P(TransactionEnd, AnotherTransactionEndingLeavesTheDatasetOpen)
{
    TIBTransaction other;
    other.SetDefaultDatabase(&db);
    other.StartTransaction();
    query.Open();
    other.Commit();
    EXPECT_TRUE(query.Active());
}

TEST_P(TransactionEnd, PostedChangesAreCommittedAndAnUnpostedEditIsDropped)
{
    table.Open();
    table.Edit();
    table.FieldByName("NOME")->SetAsString("scritto");
    table.Post();
    table.Next();
    table.Edit();
    table.FieldByName("NOME")->SetAsString("non scritto");
    tr.Commit();
    EXPECT_FALSE(table.Active());
    // The commit left no transaction running, so the queries below get a new one. They see the
    // posted row and not the pending edit.
    tr.StartTransaction();
    EXPECT_EQ(scalar("SELECT NOME FROM NUMERI WHERE ID = 1").toString(), QStringLiteral("scritto"));
    EXPECT_EQ(scalar("SELECT NOME FROM NUMERI WHERE ID = 2").toString(),
              QStringLiteral("Numero 2"));
}

TEST_P(TransactionEnd, ClosingTheDatabaseClosesTheDatasets)
{
    query.Open();
    db.Close();
    EXPECT_FALSE(query.Active());
}

TEST_P(TransactionEnd, ABlobIsReadWhileTheTransactionLastsAndThenKept)
{
    exec("CREATE TABLE NOTE(ID INTEGER, TESTO BLOB SUB_TYPE TEXT)");
    tr.CommitRetaining();
    exec("INSERT INTO NOTE VALUES(1, 'prima nota')");
    TIBQuery notes;
    useQuery(notes, "SELECT * FROM NOTE");
    notes.Open();
    EXPECT_EQ(notes.FieldByName("TESTO")->AsString(), QStringLiteral("prima nota"));
    // The stored text changes under the open query, after its first read.
    exec("UPDATE NOTE SET TESTO = 'cambiata'");
    // Read once, the content stays with the row.
    EXPECT_EQ(notes.FieldByName("TESTO")->AsString(), QStringLiteral("prima nota"));
}

INSTANTIATE_TEST_SUITE_P(Targets, TransactionEnd, allTargets(), targetName);

} // namespace
