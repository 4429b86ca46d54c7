/*
 * Compares the answers of a connection's relation catalogue, which keeps what it has read, with
 * those of system table queries run at that moment. Both are put into lists of the same form:
 * existence, columns, indices. The tests first ask the catalogue, so that it holds an answer, then
 * change the schema in the same transaction, through a savepoint or from another connection, and
 * ask again. The answers must match what the asking transaction can see. A read counter shows when
 * a kept answer was used instead of a new query.
 */
#include "DataSetFixture.h"

#include "platform/firebird/RelationCatalogue.h"
#include "platform/firebird/datasets/IBCatalog.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The catalogue's table ARTICOLI: CODICE (primary key), DESCR, PREZZO,
// and the index ARTICOLI_DESCR.
class RelationCatalogue : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE ARTICOLI(CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(30), PREZZO INTEGER)");
        exec("CREATE INDEX ARTICOLI_DESCR ON ARTICOLI(DESCR)");
        // Commits the table and its index before the insert uses them.
        tr.CommitRetaining();
        exec("INSERT INTO ARTICOLI VALUES(1, 'Vite', 3)");
        // Commits the row too, so a rollback in a test undoes only that test's own changes.
        tr.CommitRetaining();
    }

    // The catalogue belongs to the connection, so transactions with different views of the schema
    // share it and pass themselves in with each question.
    ibcatalog::RelationCatalogue &catalogue() { return db.Relations(); }

    // What the catalogue tells transaction now, each answer read by a
    // statement of its own: "exists", then the columns, then the indices
    // (name, fields, primary).
    QStringList fresh(TIBTransaction &transaction, const QString &relation)
    {
        TIBSQL exists;
        exists.SetDatabase(&db);
        exists.SetTransaction(&transaction);
        // The name is compared as stored, in upper case for names created without quotes. COUNT
        // gives one row even when nothing matches, so no end check is needed.
        exists.SQL() << "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :R";
        exists.ParamByName("R").SetAsString(relation);
        exists.ExecQuery();
        QStringList out{exists.Fields(0).AsInteger() > 0 ? "esiste" : "manca"};
        TIBSQL columns;
        columns.SetDatabase(&db);
        columns.SetTransaction(&transaction);
        columns.SQL() << "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :R"
                         " ORDER BY RDB$FIELD_POSITION";
        columns.ParamByName("R").SetAsString(relation);
        QStringList names;
        for (columns.ExecQuery(); !columns.Eof(); columns.Next())
            names << columns.Fields(0).AsString();
        out << names.join(',');
        TIBSQL indices;
        indices.SetDatabase(&db);
        indices.SetTransaction(&transaction);
        // Gives one row for each indexed field, in index and then segment order. P marks the index
        // behind the primary key. A null inactive flag counts as active, and switched-off indices
        // are left out.
        indices.SQL() << "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME),"
                         " IIF(EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME ="
                         " I.RDB$INDEX_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'), 'P', '')"
                         " FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                         " WHERE I.RDB$RELATION_NAME = :R AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"
                         " ORDER BY I.RDB$INDEX_ID, I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION";
        indices.ParamByName("R").SetAsString(relation);
        QStringList items;
        for (indices.ExecQuery(); !indices.Eof(); indices.Next())
            items << indices.Fields(0).AsString() + ":" + indices.Fields(1).AsString()
                         + indices.Fields(2).AsString().trimmed();
        out << items.join(',');
        return out;
    }

    // The same, as the connection's catalogue answers it.
    QStringList cached(TIBTransaction &transaction, const QString &relation)
    {
        // Must build its text exactly as fresh does, since the tests compare the two lists whole.
        QStringList out{catalogue().exists(&transaction, relation) ? "esiste" : "manca"};
        QStringList names;
        for (const ibcatalog::RelationColumn &column : catalogue().columns(&transaction, relation))
            names << column.name;
        out << names.join(',');
        QStringList items;
        // An index over several fields gives one item for each, like the joined rows in fresh.
        for (const ibcatalog::IndexInfo &index : catalogue().indices(&transaction, relation))
            for (const QString &field : index.fields)
                items << index.name + ":" + field + (index.primary ? "P" : "");
        out << items.join(',');
        return out;
    }

    // The DDL run in another connection, committed there.
    void otherConnectionRuns(const QString &ddl)
    {
        TIBDatabase other;
        openSecond(other);
        // Declared after the database, so it is destroyed before the connection it uses.
        TIBTransaction ddlTransaction;
        ddlTransaction.SetDefaultDatabase(&other);
        ddlTransaction.StartTransaction();
        exec(ddl, &ddlTransaction);
        ddlTransaction.Commit();
    }
};

// DDL on the catalogue's tables, and the answers after it for the
// relation named: exists, columns, indices.
struct RelationChange
{
    // Identifies the case in the trace of a failure.
    const char *name;
    const char *ddl;
    const char *relation;
    // Left empty, it makes the test rely on fresh alone. The cases that create or drop a relation
    // spell it out, with an empty string where there are no columns or indices.
    QStringList after;
};

// The entries do not build on each other: the test rolls each one back, so each starts from
// ARTICOLI as the fixture made it.
std::vector<RelationChange> relationChanges()
{
    // Without answers given, those the statements tell after the DDL.
    return {
        {"TableDropped", "DROP TABLE ARTICOLI", "ARTICOLI", {"manca", "", ""}},
        {"TableCreated", "CREATE TABLE NUOVA(A INTEGER, B VARCHAR(5))", "NUOVA", {"esiste", "A,B", ""}},
        {"ViewCreated", "CREATE VIEW VISTA AS SELECT CODICE, DESCR FROM ARTICOLI", "VISTA",
         {"esiste", "CODICE,DESCR", ""}},
        {"ColumnAdded", "ALTER TABLE ARTICOLI ADD NOTE VARCHAR(40)", "ARTICOLI", {}},
        {"ColumnDropped", "ALTER TABLE ARTICOLI DROP PREZZO", "ARTICOLI", {}},
        {"ColumnRenamed", "ALTER TABLE ARTICOLI ALTER PREZZO TO COSTO", "ARTICOLI", {}},
        {"ColumnMoved", "ALTER TABLE ARTICOLI ALTER PREZZO POSITION 1", "ARTICOLI", {}},
        {"IndexCreated", "CREATE DESCENDING INDEX ARTICOLI_PREZZO ON ARTICOLI(PREZZO)", "ARTICOLI", {}},
        {"IndexMadeInactive", "ALTER INDEX ARTICOLI_DESCR INACTIVE", "ARTICOLI", {}},
        {"IndexDropped", "DROP INDEX ARTICOLI_DESCR", "ARTICOLI", {}},
        {"ThroughExecuteStatement",
         "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'ALTER TABLE ARTICOLI ADD ALTRO INTEGER'; END", "ARTICOLI", {}},
    };
}

TEST_P(RelationCatalogue, TheConnectionsOwnDdlIsSeenAtTheNextAnswer)
{
    // Ends the fixture's transaction, as each case below starts and rolls back its own.
    tr.Commit();
    for (const RelationChange &change : relationChanges()) {
        SCOPED_TRACE(change.name);
        tr.StartTransaction();
        // Fills the catalogue before the DDL, so an answer kept too long would show below. For
        // NUOVA and VISTA the kept answer is that the relation is missing.
        const QStringList before = cached(tr, change.relation);
        ASSERT_EQ(before, fresh(tr, change.relation));
        // Run in tr itself, not committed: the statements see it at once,
        // so the answers must too.
        exec(QString::fromLatin1(change.ddl));
        const QStringList after = fresh(tr, change.relation);
        // A change that altered nothing would make the comparison below pass without proving
        // anything.
        ASSERT_NE(after, before);
        if (!change.after.isEmpty())
            EXPECT_EQ(after, change.after);
        EXPECT_EQ(cached(tr, change.relation), after);
        // Undone: the answers are those of before again.
        tr.Rollback();
        // Answers read while the undone DDL was in force must not outlive its transaction.
        tr.StartTransaction();
        EXPECT_EQ(cached(tr, change.relation), before);
        tr.Rollback();
    }
    // Leaves tr running, as it was when the test began.
    tr.StartTransaction();
}

TEST_P(RelationCatalogue, DdlUndoneToASavepointIsSeenAtTheNextAnswer)
{
    // Here the transaction neither commits nor rolls back as a whole, so its end cannot serve as
    // the sign that kept answers are out of date.
    const QStringList before = cached(tr, "ARTICOLI");
    exec("SAVEPOINT PRIMA");
    exec("ALTER TABLE ARTICOLI ADD NOTE VARCHAR(40)");
    // Makes the catalogue take up the added column, which the rollback to the savepoint then has
    // to remove from its answers.
    ASSERT_EQ(cached(tr, "ARTICOLI"), fresh(tr, "ARTICOLI"));
    ASSERT_NE(cached(tr, "ARTICOLI"), before);
    exec("ROLLBACK TO SAVEPOINT PRIMA");
    EXPECT_EQ(fresh(tr, "ARTICOLI"), before);
    EXPECT_EQ(cached(tr, "ARTICOLI"), before);
}

TEST_P(RelationCatalogue, AnotherConnectionsDdlIsSeenAsTheTransactionSeesTheCatalogue)
{
    TIBTransaction committed;
    // A second transaction on the same connection. It and tr share the catalogue but must get
    // different answers once another connection changes the schema.
    committed.SetDefaultDatabase(&db);
    committed.SetParams({"read_committed", "rec_version", "nowait"});
    committed.StartTransaction();
    const QStringList before = cached(tr, "ARTICOLI");
    ASSERT_EQ(cached(committed, "ARTICOLI"), before);
    // Has the absence of NUOVA answered as well, since a kept "missing" can go stale like any
    // other answer.
    ASSERT_EQ(cached(tr, "NUOVA")[0], "manca");

    otherConnectionRuns("ALTER TABLE ARTICOLI ADD NOTE VARCHAR(40)");
    otherConnectionRuns("CREATE TABLE NUOVA(A INTEGER)");

    // Read committed sees the changes at once.
    EXPECT_EQ(cached(committed, "ARTICOLI"), fresh(committed, "ARTICOLI"));
    // Position 1 holds the column list, position 0 the existence.
    EXPECT_EQ(cached(committed, "ARTICOLI")[1], "CODICE,DESCR,PREZZO,NOTE");
    EXPECT_EQ(cached(committed, "NUOVA")[0], "esiste");
    committed.Commit();
    // A snapshot sees the catalogue as at its start, as the statements do.
    EXPECT_EQ(cached(tr, "ARTICOLI"), before);
    EXPECT_EQ(fresh(tr, "ARTICOLI"), before);
    EXPECT_EQ(cached(tr, "NUOVA")[0], "manca");
    // A new transaction sees the new catalogue.
    tr.Commit();
    tr.StartTransaction();
    EXPECT_EQ(cached(tr, "ARTICOLI")[1], "CODICE,DESCR,PREZZO,NOTE");
    EXPECT_EQ(cached(tr, "NUOVA")[0], "esiste");
    // A table dropped there is missing here at the next transaction.
    otherConnectionRuns("DROP TABLE NUOVA");
    tr.Commit();
    tr.StartTransaction();
    EXPECT_EQ(cached(tr, "NUOVA")[0], "manca");
}

TEST_P(RelationCatalogue, ASnapshotThatWroteNoCatalogueRowReadsEachAnswerOnce)
{
    // cached asks for existence, columns and indices, so all three answers for ARTICOLI are held
    // before the counter is noted.
    ASSERT_EQ(cached(tr, "ARTICOLI")[0], "esiste");
    const int reads = catalogue().reads();
    TIBTable table;
    useTable(table, "ARTICOLI");
    // Each turn checks and opens the table through the transaction already served, so the counter
    // must stand still.
    for (int open = 0; open < 3; ++open) {
        table.CheckExists();
        table.Open();
        EXPECT_EQ(table.FieldByName("DESCR")->AsString(), "Vite");
        table.Close();
    }
    // Rows written are no DDL.
    exec("INSERT INTO ARTICOLI VALUES(2, 'Dado', 1)");
    EXPECT_EQ(cached(tr, "ARTICOLI")[0], "esiste");
    EXPECT_EQ(catalogue().reads(), reads);
    // A retaining commit starts a new view: read again.
    tr.CommitRetaining();
    table.CheckExists();
    EXPECT_GT(catalogue().reads(), reads);
}

TEST_P(RelationCatalogue, UnderReadCommittedEveryAnswerIsRead)
{
    TIBTransaction committed;
    committed.SetDefaultDatabase(&db);
    committed.SetParams({"read_committed", "rec_version", "nowait"});
    committed.StartTransaction();
    TIBTable table;
    table.SetDatabase(&db);
    table.SetTransaction(&committed);
    table.SetTableName("ARTICOLI");
    // Asked once before counting, so the next question would be free if answers were kept. Since
    // other connections' commits can show at any moment here, it must cost exactly one read.
    table.CheckExists();
    const int reads = catalogue().reads();
    table.CheckExists();
    EXPECT_EQ(catalogue().reads(), reads + 1);
    committed.Commit();
}

TEST_P(RelationCatalogue, ATableAlteredOrDroppedBetweenTwoOpensIsSeen)
{
    // A table object for each open, as a query run makes its own.
    {
        TIBTable table;
        useTable(table, "articoli"); // found in upper case
        table.Open();
        ASSERT_EQ(table.FindField("NOTE"), nullptr);
        // The index of the primary key and ARTICOLI_DESCR; after the drop below only the first is
        // left.
        ASSERT_EQ(table.IndexDefs().Count(), 2);
    }
    exec("ALTER TABLE ARTICOLI ADD NOTE VARCHAR(40)");
    exec("DROP INDEX ARTICOLI_DESCR");
    // The new column has to be committed before the UPDATE can name it.
    tr.CommitRetaining();
    exec("UPDATE ARTICOLI SET NOTE = 'nuova'");
    {
        TIBTable table;
        useTable(table, "articoli");
        table.Open();
        ASSERT_NE(table.FindField("NOTE"), nullptr);
        EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "nuova");
        EXPECT_EQ(table.IndexDefs().Count(), 1);
    }
    tr.CommitRetaining();

    TIBTable table;
    useTable(table, "articoli");
    // Makes the catalogue hold that the table exists, right before it is dropped.
    ASSERT_TRUE(table.Exists());
    exec("DROP TABLE ARTICOLI");
    // Still in the transaction that dropped it: already missing.
    EXPECT_FALSE(table.Exists());
    try {
        table.CheckExists();
        ADD_FAILURE() << "la tabella eliminata risulta ancora";
    } catch (const EIBError &e) {
        // The message repeats the name as the caller wrote it, in lower case, though the lookup
        // uses upper case.
        EXPECT_EQ(QString::fromUtf8(e.what()), "La tabella articoli non esiste");
    }
    tr.Commit();
    tr.StartTransaction();
    // The drop, now committed, must hold for the next transaction too, and opening must fail with
    // an error and not give an empty table.
    EXPECT_FALSE(table.Exists());
    EXPECT_THROW(table.Open(), EIBError);
}

TEST_P(RelationCatalogue, TheStatementsArePreparedAgainAfterTheConnectionReopens)
{
    ASSERT_EQ(cached(tr, "ARTICOLI")[0], "esiste");
    // Statements prepared on the old connection are void after the close, and its transaction is
    // gone too, so tr is started again before asking.
    db.Close();
    db.Open();
    tr.StartTransaction();
    EXPECT_EQ(cached(tr, "ARTICOLI"), fresh(tr, "ARTICOLI"));
    // Asks for a relation not asked about before, so the answer cannot come from one kept before
    // the close.
    EXPECT_EQ(cached(tr, "MANCA")[0], "manca");
}

INSTANTIATE_TEST_SUITE_P(Targets, RelationCatalogue, allTargets(), targetName);

} // namespace
