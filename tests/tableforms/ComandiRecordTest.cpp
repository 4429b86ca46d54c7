/*
 * Runs edits, deletes, re-reads and inserts on a scratch Firebird archive, then queries the tables
 * to see which rows really changed. The edit and delete tests read one row through riga(), which
 * returns its typed values and leaves the matching texts in testiRiga. A ComandiRecord built on
 * the fixture's two transactions then uses the typed values to find the row. An edit is described
 * by a copy of testiRiga with some texts replaced, so riga() has to run before that copy is made.
 * Outcomes come back as EsitoScrittura values, while a failed insert raises.
 */
#include "tableforms/ComandiRecord.h"
#include "tableforms/RigaCorrente.h"

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// An embedded archive; the window's two transactions on it: the rows'
// (concurrency, no wait) and the fresh snapshot of the re-read.
class ComandiRecordTest : public ::testing::Test
{
protected:
    // The archive has to exist before the transactions are bound to it. Concurrency gives each
    // transaction a stable snapshot, and nowait makes a lock conflict fail at once instead of
    // hanging the test.
    void SetUp() override
    {
        createScratchDatabase(db, dir.file("archivio.fdb"));
        for (TIBTransaction *t : {&principale, &noWait}) {
            t->SetDefaultDatabase(&db);
            t->Params() << "isc_tpb_concurrency" << "isc_tpb_nowait";
        }
    }

    // The typed values of the one row that query selects, as the window's
    // dataset holds them.
    RigaTabella riga(const QString &query)
    {
        // A fresh snapshot, as the window's refresh gives.
        if (principale.InTransaction())
            principale.Commit();
        // A concurrency transaction sees only what was committed when it began: if the previous
        // one were kept, rows written since then would be missing. The transaction is still open
        // when riga() returns.
        principale.StartTransaction();
        TIBQuery dati;
        dati.SetDatabase(&db);
        dati.SetTransaction(&principale);
        dati.SQL() << query;
        dati.Open();
        // ASSERT macros cannot be used in a function that returns a value, so an empty result is
        // reported with its query and the reading goes on.
        EXPECT_FALSE(dati.Eof()) << query.toStdString();
        // Both reads take the dataset's current row and so must come before Close(). Each call of
        // riga() overwrites the texts left by the previous one.
        RigaTabella valori = RigaCorrente(dati);
        testiRiga = TestiCorrenti(dati);
        dati.Close();
        return valori;
    }

    // One string per row, columns joined by '|'. NULL shows as null and an empty text as nothing,
    // as in "null|x" and "|b".
    QStringList righe(const QString &query) { return rowsIn(db, query, ColumnTexts::Trimmed); }
    ComandiRecord comandi(const QString &tabella) { return ComandiRecord(principale, noWait, tabella); }

    // Members are destroyed in reverse order, so the transactions go before the database, and the
    // database before the directory that holds its file.
    TempDir dir;
    TIBDatabase db;
    TIBTransaction principale;
    TIBTransaction noWait;
    // Texts of the last row read by riga(), keyed by column name; Modifica takes them as the state
    // before the edit.
    TestiCampi testiRiga;
};

struct CasoChiave
{
    const char *tipo;        // the key column's type
    // The first key is the one that scelta picks.
    const char *valori[2];   // the two keys, as SQL literals
    const char *scelta;      // the condition picking the row changed
    // Both rows start with 'a' and the changed one gets 'x': "a|x" means that the chosen row has
    // the higher key.
    const char *attesi;      // V of the rows, ordered by key, after the change
};

// Every key type: the edit and the delete change exactly the row shown.
TEST_F(ComandiRecordTest, UpdateAndDeleteChangeExactlyTheRowShownForEveryKeyType)
{
    // The pairs are easy to confuse: 2024-02-01 and 2024-01-02 turn into each other when day and
    // month are swapped, 12.5 and 1.25 share their digits, 0.1 has no exact binary form, and
    // l'anno carries an apostrophe.
    const CasoChiave casi[] = {
        {"DATE", {"'2024-02-01'", "'2024-01-02'"}, "K = DATE '2024-02-01'", "a|x"},
        {"TIMESTAMP", {"'2024-02-01 10:00:00'", "'2024-01-02 10:00:00'"},
         "K = TIMESTAMP '2024-02-01 10:00:00'", "a|x"},
        {"NUMERIC(15,2)", {"12.5", "1.25"}, "K = 12.5", "a|x"},
        {"NUMERIC(15,2)", {"0.1", "0.2"}, "K = 0.1", "x|a"},
        {"VARCHAR(10)", {"'l''anno'", "'altro'"}, "K = 'l''anno'", "a|x"},
    };
    int n = 0;
    for (const CasoChiave &caso : casi) {
        SCOPED_TRACE(caso.tipo);
        // Each case gets a table of its own, T1 to T5, so no case meets the rows of another.
        const QString tabella = QStringLiteral("T%1").arg(++n);
        runStatements(db, {QStringLiteral("CREATE TABLE %1 (K %2 NOT NULL PRIMARY KEY, V VARCHAR(10))")
                               .arg(tabella, caso.tipo),
                           QStringLiteral("INSERT INTO %1 VALUES (%2, 'a')").arg(tabella, caso.valori[0]),
                           QStringLiteral("INSERT INTO %1 VALUES (%2, 'a')").arg(tabella, caso.valori[1])});
        const RigaTabella mostrata =
            riga(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tabella, caso.scelta));
        TestiCampi dopo = testiRiga;
        dopo["V"] = "x";
        ComandiRecord c = comandi(tabella);
        EXPECT_EQ(c.Modifica(mostrata, testiRiga, dopo), EsitoScrittura::Fatto);
        EXPECT_EQ(righe(QStringLiteral("SELECT V FROM %1 ORDER BY K").arg(tabella)).join('|'),
                  QString(caso.attesi));
        // mostrata still says V = 'a' while the row now holds 'x'. The row is found all the same,
        // so with a primary key the other columns take no part in the match.
        EXPECT_EQ(c.Rileggi(mostrata), EsitoScrittura::Fatto);
        EXPECT_EQ(c.Elimina(mostrata), EsitoScrittura::Fatto);
        EXPECT_EQ(righe(QStringLiteral("SELECT V FROM %1").arg(tabella)), QStringList({"a"}));
    }
}

TEST_F(ComandiRecordTest, NullValueOfATableWithoutKeyIsComparedWithIsNull)
{
    // The two rows share ID 1, and K is NULL in one and empty in the other. In SQL "K = NULL" is
    // never true, so a plain equality would find no row here.
    runStatements(db, {"CREATE TABLE T (ID INTEGER, K VARCHAR(10), V VARCHAR(10))",
                       "INSERT INTO T VALUES (1, NULL, 'a')", "INSERT INTO T VALUES (1, '', 'b')"});
    const RigaTabella mostrata = riga("SELECT * FROM T WHERE K IS NULL");
    TestiCampi dopo = testiRiga;
    dopo["V"] = "x";
    ComandiRecord c = comandi("T");
    // With no primary key, all the columns together identify the row.
    EXPECT_EQ(c.CampiChiave(), QStringList({"ID", "K", "V"}));
    EXPECT_EQ(c.Modifica(mostrata, testiRiga, dopo), EsitoScrittura::Fatto);
    EXPECT_EQ(righe("SELECT K, V FROM T ORDER BY V"), QStringList({"|b", "null|x"}));
    // V belongs to the key here and has just changed, so mostrata no longer describes the row and
    // it is read again.
    EXPECT_EQ(c.Elimina(riga("SELECT * FROM T WHERE K IS NULL")), EsitoScrittura::Fatto);
    EXPECT_EQ(righe("SELECT K, V FROM T"), QStringList({"|b"}));
}

TEST_F(ComandiRecordTest, TableWithoutKeyAndTwoIdenticalRowsChangesOneOfThem)
{
    runStatements(db, {"CREATE TABLE T (ID INTEGER, V VARCHAR(10))", "INSERT INTO T VALUES (1, 'a')",
                       "INSERT INTO T VALUES (1, 'a')", "INSERT INTO T VALUES (2, 'a')"});
    const RigaTabella mostrata = riga("SELECT * FROM T WHERE ID = 1 ROWS 1");
    TestiCampi dopo = testiRiga;
    dopo["V"] = "x";
    ComandiRecord c = comandi("T");
    // The two rows with ID 1 are equal in every column, so it does not matter which one is
    // changed, as long as the other keeps its 'a'.
    EXPECT_EQ(c.Modifica(mostrata, testiRiga, dopo), EsitoScrittura::Fatto);
    EXPECT_EQ(righe("SELECT ID, V FROM T ORDER BY ID, V"), QStringList({"1|a", "1|x", "2|a"}));
    // mostrata still says 'a', which now fits only the untouched twin: 1|a goes and 1|x stays.
    EXPECT_EQ(c.Elimina(mostrata), EsitoScrittura::Fatto);
    EXPECT_EQ(righe("SELECT ID, V FROM T ORDER BY ID, V"), QStringList({"1|x", "2|a"}));
}

TEST_F(ComandiRecordTest, RowsThatMayDifferOnlyInABlobAreNotChanged)
{
    runStatements(db, {"CREATE TABLE T (ID INTEGER, B BLOB SUB_TYPE 0)", "INSERT INTO T VALUES (1, 'p')",
                       "INSERT INTO T VALUES (1, 'q')"});
    const RigaTabella mostrata = riga("SELECT * FROM T ROWS 1");
    ComandiRecord c = comandi("T");
    // ID is 1 in both rows and only the blobs differ. Choosing one could delete the wrong row, so
    // the command refuses, unlike the case of twins without a blob, where one is taken.
    EXPECT_EQ(c.Elimina(mostrata), EsitoScrittura::Indistinguibile);
    EXPECT_EQ(righe("SELECT COUNT(*) FROM T"), QStringList({"2"}));
}

TEST_F(ComandiRecordTest, EditOfADateTimeKeepsDayAndMonthAndTheBlobBytes)
{
    runStatements(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, D TIMESTAMP, G DATE, "
                       "B BLOB SUB_TYPE 0, V VARCHAR(10))",
                       "INSERT INTO T VALUES (1, '2024-01-13 10:30:00', '2024-01-13', "
                       "x'00FF10E9C3A9', 'a')"});
    const RigaTabella mostrata = riga("SELECT * FROM T");
    ComandiRecord c = comandi("T");
    // Another column edited: the blob and the dates stay as they were.
    TestiCampi dopo = testiRiga;
    dopo["V"] = "b";
    EXPECT_EQ(c.Modifica(mostrata, testiRiga, dopo), EsitoScrittura::Fatto);
    // Built from the same hex digits as the INSERT and compared as bytes, since a conversion to
    // text could alter them.
    const QByteArray blob = QByteArray::fromHex("00FF10E9C3A9");
    EXPECT_EQ(righe("SELECT EXTRACT(DAY FROM D), EXTRACT(MONTH FROM D), EXTRACT(MINUTE FROM D), "
                    "EXTRACT(DAY FROM G), EXTRACT(MONTH FROM G), V FROM T")
                  .value(0),
              QString("13|1|30|13|1|b"));
    EXPECT_EQ(firstValueIn(db, "SELECT B FROM T").toByteArray(), blob);
    // The dates themselves typed day first, after the 12th.
    dopo["D"] = "14/02/2024 11:45:30";
    dopo["G"] = "25/12/2024";
    // dopo still carries V = 'b', the value already stored, so only the dates change: D becomes 14
    // February at 11:45:30 and G 25 December.
    EXPECT_EQ(c.Modifica(riga("SELECT * FROM T"), testiRiga, dopo), EsitoScrittura::Fatto);
    EXPECT_EQ(righe("SELECT EXTRACT(DAY FROM D), EXTRACT(MONTH FROM D), EXTRACT(HOUR FROM D), "
                    "EXTRACT(DAY FROM G), EXTRACT(MONTH FROM G) FROM T")
                  .value(0),
              QString("14|2|11|25|12"));
    EXPECT_EQ(firstValueIn(db, "SELECT B FROM T").toByteArray(), blob);
}

TEST_F(ComandiRecordTest, InsertLeavesComputedColumnsOut)
{
    runStatements(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER, "
                       "C COMPUTED BY (A * 2), N VARCHAR(10), D DATE)"});
    ComandiRecord c = comandi("T");
    // C is not among the values: Firebird computes it as 21 * 2 = 42 and rejects an explicit value
    // for such a column.
    c.Inserisci({{"ID", "1"}, {"A", "21"}, {"N", "l'anno"}, {"D", "31/12/2024"}});
    // The apostrophe typed in l'anno is stored as the acute accent U+00B4, and 31/12/2024 is read
    // day first.
    EXPECT_EQ(righe("SELECT ID, A, C, N, EXTRACT(DAY FROM D), EXTRACT(MONTH FROM D) FROM T"),
              QStringList({"1|21|42|l\u00B4anno|31|12"}));
}

TEST_F(ComandiRecordTest, FailedInsertRaisesAndLeavesNothing)
{
    runStatements(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)", "INSERT INTO T VALUES (1)"});
    ComandiRecord c = comandi("T");
    // The first insert repeats key 1, the second gives a text that is not an integer.
    EXPECT_ANY_THROW(c.Inserisci({{"ID", "1"}}));
    EXPECT_ANY_THROW(c.Inserisci({{"ID", "abc"}}));
    // The same object still works after two failures, and the final list shows that neither of
    // them left a row.
    c.Inserisci({{"ID", "2"}});
    EXPECT_EQ(righe("SELECT ID FROM T ORDER BY ID"), QStringList({"1", "2"}));
}

TEST_F(ComandiRecordTest, RowDeletedByAnotherAttachmentIsSeenGoneAndTouchesNoRow)
{
    runStatements(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))",
                       "INSERT INTO T VALUES (1, 'a')"});
    const RigaTabella mostrata = riga("SELECT * FROM T");
    ComandiRecord c = comandi("T");
    runOn(db.DatabaseName(), {"DELETE FROM T WHERE ID = 1"});
    // principale still holds the snapshot in which row 1 exists, so this answer has to come from a
    // newer one.
    EXPECT_EQ(c.Rileggi(mostrata), EsitoScrittura::NessunaRiga);
    // The rows' own snapshot, restarted, finds nothing to change.
    principale.Rollback();
    TestiCampi dopo = testiRiga;
    dopo["V"] = "x";
    // In the old snapshot the row would still be visible and changing it would raise an update
    // conflict. After the rollback it is simply not found, and both commands report that without
    // raising.
    EXPECT_EQ(c.Modifica(mostrata, testiRiga, dopo), EsitoScrittura::NessunaRiga);
    EXPECT_EQ(c.Elimina(mostrata), EsitoScrittura::NessunaRiga);
}

} // namespace
} // namespace korvaf::test
