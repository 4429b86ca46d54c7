/*
 * Exercises the table component against a small article table: sort order, index list, edits,
 * inserts, deletes and the lookup of table names. The fixture creates and fills the table and
 * binds the component to it but leaves it closed, so that each test can set order or read-only
 * mode before opening. Changes go in through the component and are checked with separate SQL, and
 * other tests change the rows by SQL behind its back. Both ways share the fixture's transaction
 * object.
 */
#include "DataSetFixture.h"

#include "platform/dataset/BinaryFields.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class Table : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // statements below would run with no database to run on.
        if (IsSkipped())
            return;
        exec("CREATE TABLE ARTICOLI(CODICE VARCHAR(10) NOT NULL, VARIANTE INTEGER NOT NULL,"
             " DESCRIZIONE VARCHAR(40), PREZZO NUMERIC(12,3) DEFAULT 1.5, NOTE BLOB SUB_TYPE TEXT,"
             " CONSTRAINT PK_ARTICOLI PRIMARY KEY (CODICE, VARIANTE))");
        exec("CREATE INDEX IDX_ARTICOLI_DESCR ON ARTICOLI(DESCRIZIONE)");
        exec("CREATE DESCENDING INDEX IDX_ARTICOLI_PREZZO ON ARTICOLI(PREZZO, DESCRIZIONE)");
        // Same columns as the primary key in reverse order, so the index list must tell the two
        // apart by their options and field order.
        exec("CREATE UNIQUE INDEX IDX_ARTICOLI_NOTE_UNICA ON ARTICOLI(VARIANTE, CODICE)");
        tr.CommitRetaining();
        // Inserted in an order that none of the sort orders tested below gives, so a table that
        // ignored its index would fail.
        exec("INSERT INTO ARTICOLI VALUES('B', 1, 'vite', 0.25, NULL)");
        exec("INSERT INTO ARTICOLI VALUES('A', 2, 'dado', 0.1, NULL)");
        exec("INSERT INTO ARTICOLI VALUES('A', 1, 'bullone', 1, 'nota')");
        useTable(table, "ARTICOLI");
    }

    // Walks the whole table in its current order and leaves the cursor at the end, so callers that
    // need a current row must move again. A NULL comes out as whatever text its field gives.
    QStringList column(const char *name)
    {
        QStringList values;
        for (table.First(); !table.Eof(); table.Next())
            values << table.FieldByName(QString::fromLatin1(name))->AsString();
        return values;
    }

    TIBTable table;
};

TEST_P(Table, IndexFieldNamesOrderTheRowsAndReopen)
{
    table.SetIndexFieldNames("CODICE;VARIANTE");
    table.Open();
    EXPECT_EQ(column("DESCRIZIONE"), QStringList({"bullone", "dado", "vite"}));
    // The walk above ended past the last row. Changing the order of an open table has to reopen it
    // on the first row, and the field name is matched without regard to case.
    table.SetIndexFieldNames("descrizione");
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.FieldByName("DESCRIZIONE")->AsString(), QStringLiteral("bullone"));
    EXPECT_EQ(column("CODICE"), QStringList({"A", "A", "B"}));
    // Blanks around the names are ignored. The prices 0.1, 0.25 and 1 give dado, vite, bullone.
    table.SetIndexFieldNames(" PREZZO ; CODICE ");
    EXPECT_EQ(column("DESCRIZIONE"), QStringList({"dado", "vite", "bullone"}));
    // Naming an index clears the field list, so only one of the two settings rules the order. This
    // index is descending and turns the former result round.
    table.SetIndexName("IDX_ARTICOLI_PREZZO");
    EXPECT_EQ(table.IndexFieldNames(), QString());
    EXPECT_EQ(column("DESCRIZIONE"), QStringList({"bullone", "vite", "dado"}));
}

TEST_P(Table, AnUnknownOrderFieldRaisesAndLeavesTheTableClosed)
{
    table.SetIndexFieldNames("CODICE;INESISTENTE");
    try {
        table.Open();
        // Reached only if Open did not throw; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'INESISTENTE' not found"));
    }
    EXPECT_FALSE(table.Active());
    // The failed open must leave nothing behind: the same object works once the order is valid.
    table.SetIndexFieldNames("CODICE");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_P(Table, IndexDefsListTheActiveIndicesWithTheirOptions)
{
    exec("CREATE INDEX IDX_SPENTO ON ARTICOLI(DESCRIZIONE, VARIANTE)", nullptr);
    tr.CommitRetaining();
    // An index is created active, so switching it off takes a second statement, after the commit
    // of the first.
    exec("ALTER INDEX IDX_SPENTO INACTIVE");
    tr.CommitRetaining();
    table.IndexDefs().Update();
    TIndexDefs &defs = table.IndexDefs();
    // The primary key and the three indices of SetUp; the inactive one is left out. They come with
    // the key first and then in the order of creation.
    ASSERT_EQ(defs.Count(), 4);
    EXPECT_EQ(defs[0].Name(), QStringLiteral("PK_ARTICOLI"));
    EXPECT_EQ(defs[0].Fields(), QStringLiteral("CODICE;VARIANTE"));
    EXPECT_EQ(defs[0].Options(), TIndexOptions(ixPrimary | ixUnique));
    EXPECT_EQ(defs[1].Fields(), QStringLiteral("DESCRIZIONE"));
    EXPECT_EQ(defs[1].Options(), TIndexOptions());
    EXPECT_EQ(defs[2].Fields(), QStringLiteral("PREZZO;DESCRIZIONE"));
    EXPECT_EQ(defs[2].Options(), TIndexOptions(ixDescending));
    EXPECT_EQ(defs[3].Fields(), QStringLiteral("VARIANTE;CODICE"));
    EXPECT_EQ(defs[3].Options(), TIndexOptions(ixUnique));
    // The search ignores case and returns a pointer to the entry in the list itself, not to a
    // copy.
    EXPECT_EQ(defs.Find("idx_articoli_descr"), &defs[1]);
    EXPECT_EQ(defs.Find("IDX_SPENTO"), nullptr);
}

TEST_P(Table, EditingWritesTheChangedColumnsByThePrimaryKey)
{
    table.SetIndexFieldNames("CODICE;VARIANTE");
    table.Open();
    table.Next(); // A, 2
    table.Edit();
    // Changes a key column, so the update has to look for the old key (A, 2) while it writes 7.
    // The count of 3 below shows that the row was changed and not added.
    table.FieldByName("VARIANTE")->SetAsInteger(7);
    table.FieldByName("DESCRIZIONE")->SetAsString("dado d'acciaio");
    table.Post();
    EXPECT_EQ(scalar("SELECT DESCRIZIONE FROM ARTICOLI WHERE CODICE = 'A' AND VARIANTE = 7")
                  .toString(),
              QStringLiteral("dado d'acciaio"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ARTICOLI").toInt(), 3);
    // A change by someone else to a column not edited here survives.
    exec("UPDATE ARTICOLI SET PREZZO = 9 WHERE CODICE = 'A' AND VARIANTE = 7");
    // The table still holds the price 0.1 it read earlier. Were all columns written back, the 9
    // would be lost.
    table.Edit();
    table.FieldByName("DESCRIZIONE")->SetAsString("dado");
    table.Post();
    EXPECT_EQ(scalar("SELECT PREZZO FROM ARTICOLI WHERE CODICE = 'A' AND VARIANTE = 7").toDouble(),
              9.0);
    // Post reads the row again, so the price changed elsewhere now shows.
    EXPECT_EQ(table.FieldByName("PREZZO")->AsString(), QStringLiteral("9"));
}

TEST_P(Table, InsertTakesTheDefaultsAndShowsWhatWasStored)
{
    table.Open();
    table.Append();
    table.FieldByName("CODICE")->SetAsString("C");
    table.FieldByName("VARIANTE")->SetAsInteger(1);
    table.FieldByName("NOTE")->SetAsString("àèì");
    table.Post();
    // PREZZO was never set: the server filled in 1.5 and Post brought it back, shown with a
    // decimal comma and no trailing zeros.
    EXPECT_EQ(table.FieldByName("PREZZO")->AsString(), QStringLiteral("1,5"));
    EXPECT_EQ(scalar("SELECT NOTE FROM ARTICOLI WHERE CODICE = 'C'").toString(),
              QStringLiteral("àèì"));
    EXPECT_EQ(table.RecordCount(), 4);
    // After Post the new row is still the current one, so this deletes C and not one of the first
    // three.
    table.Delete();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ARTICOLI WHERE CODICE = 'C'").toInt(), 0);
}

TEST_P(Table, ARowChangedByAnotherUserIsNotOverwritten)
{
    table.SetIndexFieldNames("CODICE;VARIANTE");
    table.Open();
    // Moves the row away from the key (A, 1) that the open table remembers, so its update finds no
    // row to change.
    exec("UPDATE ARTICOLI SET VARIANTE = 5 WHERE CODICE = 'A' AND VARIANTE = 1");
    table.Edit();
    table.FieldByName("DESCRIZIONE")->SetAsString("perso?");
    EXPECT_THROW(table.Post(), EIBError);
    // The failed Post keeps the edit open, so the user's input is not lost and Cancel can still be
    // called.
    EXPECT_EQ(table.State(), dsEdit);
    table.Cancel();
    EXPECT_EQ(scalar("SELECT DESCRIZIONE FROM ARTICOLI WHERE VARIANTE = 5").toString(),
              QStringLiteral("bullone"));
}

TEST_P(Table, ATableWithoutPrimaryKeyIsEditedByItsRowKey)
{
    exec("CREATE TABLE MOVIMENTI(DATA DATE, IMPORTO DOUBLE PRECISION, CAUSALE VARCHAR(20))");
    tr.CommitRetaining();
    // Two rows equal in every column: no condition on their values could pick out just one.
    exec("INSERT INTO MOVIMENTI VALUES('2024-01-01', 10, 'uguale')");
    exec("INSERT INTO MOVIMENTI VALUES('2024-01-01', 10, 'uguale')");
    TIBTable movements;
    useTable(movements, "movimenti");
    movements.Open();
    // The key used to find the row is not shown among the fields.
    EXPECT_EQ(movements.FieldCount(), 3);
    movements.Next();
    movements.Edit();
    movements.FieldByName("CAUSALE")->SetAsString("seconda");
    movements.Post();
    // LIST joins the values into one text. Had the update matched by value, it would read
    // seconda,seconda.
    EXPECT_EQ(scalar("SELECT LIST(CAUSALE, ',') FROM (SELECT CAUSALE FROM MOVIMENTI"
                     " ORDER BY CAUSALE)")
                  .toString(),
              QStringLiteral("seconda,uguale"));
    movements.Append();
    movements.FieldByName("CAUSALE")->SetAsString("nuova");
    movements.Post();
    // Editing right after the insert works only if the new row's key was fetched by Post.
    movements.Edit();
    movements.FieldByName("IMPORTO")->SetAsFloat(2.5);
    movements.Post();
    EXPECT_EQ(scalar("SELECT IMPORTO FROM MOVIMENTI WHERE CAUSALE = 'nuova'").toDouble(), 2.5);
    movements.First();
    movements.Delete();
    EXPECT_EQ(scalar("SELECT LIST(CAUSALE, ',') FROM (SELECT CAUSALE FROM MOVIMENTI"
                     " ORDER BY CAUSALE)")
                  .toString(),
              QStringLiteral("nuova,seconda"));
}

TEST_P(Table, NamesOutsideUpperCaseAreQuoted)
{
    exec("CREATE TABLE \"Anagrafe Clienti\"(\"Codice\" INTEGER NOT NULL PRIMARY KEY,"
         " \"Ragione sociale\" VARCHAR(30))");
    tr.CommitRetaining();
    exec("INSERT INTO \"Anagrafe Clienti\" VALUES(1, 'Uno')");
    TIBTable customers;
    // The name is given without quotes; the component adds them where the SQL needs them, and the
    // origin below shows the plain names.
    useTable(customers, "Anagrafe Clienti");
    EXPECT_TRUE(customers.Exists());
    customers.SetIndexFieldNames("Ragione sociale");
    customers.Open();
    EXPECT_EQ(customers.FieldByName("Ragione sociale")->Origin(),
              QStringLiteral("Anagrafe Clienti.Ragione sociale"));
    customers.Edit();
    customers.FieldByName("Ragione sociale")->SetAsString("Due");
    customers.Post();
    EXPECT_EQ(scalar("SELECT \"Ragione sociale\" FROM \"Anagrafe Clienti\"").toString(),
              QStringLiteral("Due"));
}

TEST_P(Table, ExistsAndAMissingTable)
{
    EXPECT_TRUE(table.Exists());
    TIBTable missing;
    useTable(missing, "NON_CE");
    EXPECT_FALSE(missing.Exists());
    try {
        missing.Open();
        ADD_FAILURE() << "opened";
    } catch (const EIBError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("La tabella NON_CE non esiste"));
    }
    // A name in lower case still finds the table created in upper case.
    TIBTable lower;
    useTable(lower, "articoli");
    EXPECT_TRUE(lower.Exists());
}

TEST_P(Table, EmptyTableDeletesEveryRowAndTheTableFillsAgain)
{
    table.Open();
    table.EmptyTable();
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ARTICOLI").toInt(), 0);
    for (const char *code : {"X", "Y"}) {
        table.Append();
        table.FieldByName("CODICE")->SetAsString(QString::fromLatin1(code));
        table.FieldByName("VARIANTE")->SetAsString("1");
        table.Post();
    }
    // The joined text is X,Y or Y,X, so its length is checked and the order does not matter.
    EXPECT_EQ(scalar("SELECT LIST(CODICE, ',') FROM ARTICOLI").toString().size(), 3);
    table.Close();
    // On a closed table it deletes the rows as well and leaves the table closed.
    table.EmptyTable();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ARTICOLI").toInt(), 0);
}

TEST_P(Table, AReadOnlyTableRefusesChanges)
{
    table.SetReadOnly(true);
    table.Open();
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_THROW(table.Delete(), EDatabaseError);
    EXPECT_THROW(table.EmptyTable(), EDatabaseError);
    // Shows that the refused calls raised before any row was touched.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ARTICOLI").toInt(), 3);
}

TEST_P(Table, FieldsCarryOriginAndRequired)
{
    table.Open();
    EXPECT_EQ(table.FieldByName("CODICE")->Origin(), QStringLiteral("ARTICOLI.CODICE"));
    // Required follows the NOT NULL of the column, and Size below its declared length in
    // characters.
    EXPECT_TRUE(table.FieldByName("CODICE")->Required());
    EXPECT_FALSE(table.FieldByName("DESCRIZIONE")->Required());
    EXPECT_EQ(table.FieldByName("DESCRIZIONE")->Size(), 40);
}

INSTANTIATE_TEST_SUITE_P(Targets, Table, allTargets(), targetName);

} // namespace
