/*
 * Checks row locks taken by an update that changes nothing, inside a transaction that does not
 * wait. A locker is given a transaction, a table, its key columns and their values; Lock then
 * answers locked, busy, no such row or error, and the lock lasts until the transaction ends.
 * Rivals work from a second connection or from a helper process. The cases run for each target of
 * the fixture, and a target that is not available is skipped.
 */
#include "ContextFixture.h"
#include "LockHolder.h"

#include "context/firebird/DBRecordLocker.h"
#include "context/firebird/TransactionOptions.h"
#include "platform/firebird/TIBSQLParam.h"

#include <ibase.h>
#include <iberror.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The table whose rows the lockers take, created.
const QString kCreatePercorsiBase =
    "CREATE TABLE PERCORSIBASE(ID INTEGER NOT NULL PRIMARY KEY, PERCORSO VARCHAR(60))";

// Holds two connections to one archive, db for the first holder and second for its rival, so that
// conflicts arise as between two users.
class DBRecordLockerTest : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        // A skip in the base leaves only the base's SetUp. Without this return the statements
        // below would run on a database that was never opened.
        if (IsSkipped())
            return;
        run({kCreatePercorsiBase,
             "CREATE TABLE RIGHE(DOC INTEGER NOT NULL, RIGA VARCHAR(5) NOT NULL, QTA INTEGER,"
             " PRIMARY KEY (DOC, RIGA))",
             "INSERT INTO PERCORSIBASE VALUES(1, '/dati/uno')",
             "INSERT INTO PERCORSIBASE VALUES(2, '/dati/due')",
             "INSERT INTO RIGHE VALUES(1, 'a', 10)", "INSERT INTO RIGHE VALUES(1, 'b', 20)"});
        connect(second);
    }

    // A locker of the row ID=id of PERCORSIBASE in its own nowait
    // transaction on the connection.
    struct Holder
    {
        // Binds the transaction first, because that also gives the locker its database. The value
        // is then set under the same name as the key column.
        Holder(TIBDatabase &database, int id)
            : transaction(CreaTransazioneNoWait(&database))
        {
            locker.SetTransazione(transaction.get());
            locker.SetNomeTabella("PERCORSIBASE");
            locker.CampiChiave() << "ID";
            locker.ParamByName("ID").SetAsInteger(id);
        }
        // Declared before the locker, so it is destroyed after it: the locker's statement never
        // outlives the transaction it runs in.
        std::unique_ptr<TIBTransaction> transaction;
        TDBRecordLocker locker;
    };

    TIBDatabase second;
};

TEST_P(DBRecordLockerTest, SetTransazioneAlsoGivesTheDatabase)
{
    std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(&db);
    TDBRecordLocker locker;
    EXPECT_EQ(locker.Database(), nullptr);
    EXPECT_TRUE(locker.CampiChiave().isEmpty());
    locker.SetTransazione(transaction.get());
    EXPECT_EQ(locker.Database(), &db);
    EXPECT_EQ(locker.Transazione(), transaction.get());

    TDBRecordLocker other;
    // The transaction belongs to db, but the database was set first and wins. The order of the two
    // setters matters only when they disagree.
    other.SetDatabase(&second);
    other.SetTransazione(transaction.get());
    EXPECT_EQ(other.Database(), &second) << "a database already set stays";
}

TEST_P(DBRecordLockerTest, TheSecondHolderOfARowIsToldItIsBusy)
{
    Holder first(db, 1);
    EXPECT_EQ(first.locker.Lock(), TDBRecordLocker::Bloccato);
    // The row is already updated by an open transaction. Being nowait, the rival gets its refusal
    // at once instead of hanging until the first one ends.
    Holder rival(second, 1);
    EXPECT_EQ(rival.locker.Lock(), TDBRecordLocker::Occupato);
    Holder neighbour(second, 2);
    EXPECT_EQ(neighbour.locker.Lock(), TDBRecordLocker::Bloccato) << "other rows stay free";

    // Once the holder's transaction ends, its dummy update leaves nothing
    // behind and the row is free for the rival's transaction as it is.
    first.transaction->Rollback();
    // The same locker and the same transaction are used again: a busy answer spoils neither, so a
    // caller may simply retry.
    EXPECT_EQ(rival.locker.Lock(), TDBRecordLocker::Bloccato);
}

TEST_P(DBRecordLockerTest, TheLockStatementRewritesEachKeyWithItself)
{
    std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(&db);
    TDBRecordLocker locker;
    EXPECT_EQ(locker.SQLBlocco(), nullptr) << "built on first use";
    locker.SetTransazione(transaction.get());
    locker.SetNomeTabella("RIGHE");
    locker.CampiChiave() << "DOC" << "RIGA";
    locker.ParamByName("DOC").SetAsInteger(1);
    locker.ParamByName("RIGA").SetAsString("b");
    ASSERT_NE(locker.SQLBlocco(), nullptr);
    // Writing the row is what takes the lock, and setting each key to itself keeps its value. The
    // pieces are joined by a comma in the SET part and by AND in the WHERE part, and each
    // parameter bears its column's name.
    EXPECT_EQ(locker.SQLBlocco()->SQL(),
              QStringList({"UPDATE \"RIGHE\" SET", "\"DOC\"=\"DOC\"", ",",
                           "\"RIGA\"=\"RIGA\"", "WHERE", "\"DOC\"=:DOC", "AND",
                           "\"RIGA\"=:RIGA"}));
    EXPECT_EQ(locker.SQLBlocco()->ParamCount(), 2);
    EXPECT_EQ(locker.Lock(), TDBRecordLocker::Bloccato);

    TDBRecordLocker single;
    single.SetTransazione(transaction.get());
    single.SetNomeTabella("PERCORSIBASE");
    single.CampiChiave() << "ID";
    single.ParamByName("ID").SetAsInteger(2);
    // With one key neither the comma nor the AND may appear, or the statement would not parse.
    EXPECT_EQ(single.SQLBlocco()->SQL(),
              QStringList({"UPDATE \"PERCORSIBASE\" SET", "\"ID\"=\"ID\"", "WHERE",
                           "\"ID\"=:ID"}));
}

TEST_P(DBRecordLockerTest, NamesWithOddCharactersLockTheirOwnRowAndNothingElse)
{
    run({"CREATE TABLE \"Righe d'ordine\"(\"Cod. doc\" INTEGER NOT NULL,"
         " \"riga\"\"x\" VARCHAR(5) NOT NULL, PRIMARY KEY (\"Cod. doc\", \"riga\"\"x\"))",
         "INSERT INTO \"Righe d'ordine\" VALUES(1, 'a')",
         "INSERT INTO \"Righe d'ordine\" VALUES(1, 'b')"});
    // The transaction and the locker belong to the caller, since a lock made here must outlast the
    // lambda for the next call to run into it.
    auto holder = [](TIBDatabase &database, std::unique_ptr<TIBTransaction> &transaction,
                     TDBRecordLocker &locker, const QString &row) {
        transaction = CreaTransazioneNoWait(&database);
        locker.SetTransazione(transaction.get());
        locker.SetNomeTabella("\"Righe d'ordine\"");
        // These names come already quoted, with the inner quote doubled, and ParamByName needs the
        // same spelling as the key list.
        locker.CampiChiave() << "\"Cod. doc\"" << "\"riga\"\"x\"";
        locker.ParamByName("\"Cod. doc\"").SetAsInteger(1);
        locker.ParamByName("\"riga\"\"x\"").SetAsString(row);
        return locker.Lock();
    };
    std::unique_ptr<TIBTransaction> t1, t2, t3;
    TDBRecordLocker l1, l2, l3;
    EXPECT_EQ(holder(db, t1, l1, "a"), TDBRecordLocker::Bloccato) << l1.UltimoErrore().toStdString();
    EXPECT_EQ(holder(second, t2, l2, "a"), TDBRecordLocker::Occupato);
    EXPECT_EQ(holder(second, t3, l3, "b"), TDBRecordLocker::Bloccato) << l3.UltimoErrore().toStdString();
    // A name that would end the statement early is only a name.
    std::unique_ptr<TIBTransaction> t4;
    TDBRecordLocker sneaky;
    t4 = CreaTransazioneNoWait(&db);
    sneaky.SetTransazione(t4.get());
    // Taken as plain SQL this would set ID to 1 and turn the rest into a comment. Quoted as a
    // whole it is the name of a table that does not exist, so Lock answers Errore.
    sneaky.SetNomeTabella("PERCORSIBASE SET ID=1 --");
    sneaky.CampiChiave() << "ID";
    sneaky.ParamByName("ID").SetAsInteger(1);
    EXPECT_EQ(sneaky.Lock(), TDBRecordLocker::Errore);
    EXPECT_TRUE(sneaky.UltimoErrore().contains("PERCORSIBASE SET ID=1 --"))
        << sneaky.UltimoErrore().toStdString();
}

TEST_P(DBRecordLockerTest, AMissingRowGivesZero)
{
    // An update that matches no row succeeds, so the locker has to go by the number of rows
    // touched to tell this from a lock.
    Holder holder(db, 99);
    EXPECT_EQ(holder.locker.Lock(), TDBRecordLocker::NessunRecord);
}

TEST_P(DBRecordLockerTest, TheLockChangesNothing)
{
    {
        Holder holder(db, 1);
        ASSERT_EQ(holder.locker.Lock(), TDBRecordLocker::Bloccato);
        // Commits instead of rolling back, since a rollback would undo a change and hide it from
        // the query below.
        holder.transaction->Commit();
    }
    EXPECT_EQ(rows("SELECT ID, PERCORSO FROM PERCORSIBASE ORDER BY ID"),
              QStringList({"1|/dati/uno", "2|/dati/due"}));
}

TEST_P(DBRecordLockerTest, SeveralKeysLockOneRow)
{
    auto holder = [](TIBDatabase &database, std::unique_ptr<TIBTransaction> &transaction,
                     TDBRecordLocker &locker, int doc, const QString &riga) {
        transaction = CreaTransazioneNoWait(&database);
        locker.SetTransazione(transaction.get());
        locker.SetNomeTabella("RIGHE");
        locker.CampiChiave() = QStringList{"DOC", "RIGA"};
        locker.ParamByName("DOC").SetAsInteger(doc);
        locker.ParamByName("RIGA").SetAsString(riga);
        return locker.Lock();
    };
    std::unique_ptr<TIBTransaction> t1, t2, t3;
    TDBRecordLocker l1, l2, l3;
    EXPECT_EQ(holder(db, t1, l1, 1, "a"), TDBRecordLocker::Bloccato);
    EXPECT_EQ(holder(second, t2, l2, 1, "a"), TDBRecordLocker::Occupato);
    // Row (1, b) shares DOC with the locked row (1, a) and is still free, so the lock goes by the
    // whole key and not by its first column.
    EXPECT_EQ(holder(second, t3, l3, 1, "b"), TDBRecordLocker::Bloccato);
    TDBRecordLocker l4;
    std::unique_ptr<TIBTransaction> t4;
    EXPECT_EQ(holder(second, t4, l4, 2, "a"), TDBRecordLocker::NessunRecord);
}

TEST_P(DBRecordLockerTest, AFailingStatementIsAnErrorNotABusyRowAndDoesNotRaise)
{
    std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(&db);
    TDBRecordLocker locker;
    locker.SetTransazione(transaction.get());
    locker.SetNomeTabella("MANCANTE");
    locker.CampiChiave() << "ID";
    locker.ParamByName("ID").SetAsInteger(1);
    // Lock does not let the database exception out: callers must look at the result, then at
    // UltimoErrore for the text.
    EXPECT_EQ(locker.Lock(), TDBRecordLocker::Errore);
    EXPECT_TRUE(locker.UltimoErrore().contains("MANCANTE")) << locker.UltimoErrore().toStdString();
    // The database's codes of the failure, for callers that word it.
    EXPECT_TRUE(locker.UltimiCodiciErrore().contains(isc_dsql_relation_err));

    TDBRecordLocker unbound;
    unbound.SetNomeTabella("PERCORSIBASE");
    unbound.CampiChiave() << "ID";
    // Without a transaction there is nothing to run on, and this too is told as Errore with a
    // text, not as an exception.
    EXPECT_EQ(unbound.Lock(), TDBRecordLocker::Errore);
    EXPECT_FALSE(unbound.UltimoErrore().isEmpty());

    // A busy row is told apart, and clears the last error.
    Holder first(db, 1);
    ASSERT_EQ(first.locker.Lock(), TDBRecordLocker::Bloccato);
    Holder rival(second, 1);
    rival.locker.SetNomeTabella("MANCANTE");
    EXPECT_EQ(rival.locker.Lock(), TDBRecordLocker::Errore);
    // A new table name takes effect at the next Lock, so the statement is built again. The value
    // set for ID survives: row 1 is found busy, where a lost value would have matched no row.
    rival.locker.SetNomeTabella("PERCORSIBASE");
    EXPECT_EQ(rival.locker.Lock(), TDBRecordLocker::Occupato);
    EXPECT_TRUE(rival.locker.UltimoErrore().isEmpty());
    EXPECT_TRUE(rival.locker.UltimiCodiciErrore().isEmpty());
}

TEST_P(DBRecordLockerTest, AnInactiveTransactionIsStartedToLock)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&db);
    // Only described here, not started. Lock starts it and leaves it open, and ending it stays
    // with the caller, who would otherwise keep the row locked.
    transaction.Params() << "isc_tpb_concurrency" << "isc_tpb_nowait";
    TDBRecordLocker locker;
    locker.SetTransazione(&transaction);
    locker.SetNomeTabella("PERCORSIBASE");
    locker.CampiChiave() << "ID";
    locker.ParamByName("ID").SetAsInteger(2);
    EXPECT_EQ(locker.Lock(), TDBRecordLocker::Bloccato);
    EXPECT_TRUE(transaction.InTransaction());
    Holder rival(second, 2);
    EXPECT_EQ(rival.locker.Lock(), TDBRecordLocker::Occupato);
}

INSTANTIATE_TEST_SUITE_P(Targets, DBRecordLockerTest, allTargets(), targetName);

// Two processes on one database see each other's locks, on the server and
// on the embedded engine alike.
class DBRecordLockerProcesses : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        if (IsSkipped())
            return;
        // Each statement is committed on its own, so the other process can see the table and the
        // row.
        run({kCreatePercorsiBase, "INSERT INTO PERCORSIBASE VALUES(1, '/dati/uno')"});
    }
};

TEST_P(DBRecordLockerProcesses, ALockHeldByAnotherProcessIsBusyUntilReleased)
{
    LockHolder other({"blocca", name, "PERCORSIBASE", "ID", "1"});
    // Must hold before going on: the report shows that the helper already has the lock, so the
    // busy answer below cannot depend on timing. ESITO 2 means locked, ESITO 1 busy.
    ASSERT_EQ(other.report(), "ESITO 2");

    std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(&db);
    TDBRecordLocker locker;
    locker.SetTransazione(transaction.get());
    locker.SetNomeTabella("PERCORSIBASE");
    locker.CampiChiave() << "ID";
    locker.ParamByName("ID").SetAsInteger(1);
    EXPECT_EQ(locker.Lock(), TDBRecordLocker::Occupato);

    EXPECT_EQ(other.release(), "LIBERATO");
    EXPECT_EQ(locker.Lock(), TDBRecordLocker::Bloccato);

    // And the other way round: the helper finds the row busy.
    LockHolder late({"blocca", name, "PERCORSIBASE", "ID", "1"});
    // The row is held by the transaction of this test, which is still open after the successful
    // Lock above.
    EXPECT_EQ(late.report(), "ESITO 1");
    EXPECT_EQ(late.release(), "LIBERATO");
}

// The embedded engine shares a database file between processes as the
// server does.
INSTANTIATE_TEST_SUITE_P(Targets, DBRecordLockerProcesses, allTargets(), targetName);

} // namespace
