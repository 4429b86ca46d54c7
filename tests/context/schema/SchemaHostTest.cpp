/*
 * Checks that CreaSchemaHost builds the tables and the generator described by a schema list, in a
 * new database file for each test. The call returns the names of what it created, in order, and
 * leaves out what was there already. The column lists are then read from Firebird's system tables,
 * so the checks see the real result and not the description it came from.
 */
#include "context/schema/SchemaHost.h"
#include "platform/firebird/EIBError.h"
#include "support/CallContextFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class SchemaHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDatabaseFile(path());
        connectAsAdmin(db, path());
    }

    QString path() const { return dir.file("db.fdb"); }
    // The columns of a table, in order.
    QStringList columns(const QString &table)
    {
        // The system table stores names in a fixed width padded with blanks, hence the TRIM.
        // Unquoted names are kept in capitals, so the table must be given in capitals; an unknown
        // one yields an empty list.
        return rowsOf(path(), "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME='"
                                  + table + "' ORDER BY RDB$FIELD_POSITION");
    }

    // Outlives db, which is destroyed first, so the folder is removed last.
    TempDir dir;
    TIBDatabase db;
};

TEST_F(SchemaHostTest, TheUserDatabaseTablesHaveTheColumnsTheLibraryUses)
{
    EXPECT_EQ(CreaSchemaHost(db, SchemaHostDatabaseUtenti()),
              QStringList({"UTENTI", "TABKAVRIUM", "DRAVOLOGFUNZ"}));
    EXPECT_EQ(columns("UTENTI"), QStringList({"CODICE", "NOMEUTENTE", "PWDUTENTE", "DITTA",
                                              "KAVRIUM", "PROFILOSICUREZZA"}));
    EXPECT_EQ(columns("TABKAVRIUM"),
              QStringList({"UTENTE", "INTESTAZIONE", "PARAMETRO", "VALORE", "PROGRESSIVO"}));
    EXPECT_EQ(columns("DRAVOLOGFUNZ"), QStringList({"IDFINESTRA", "HANDLEFINESTRA"}));
    // A second run creates nothing.
    EXPECT_TRUE(CreaSchemaHost(db, SchemaHostDatabaseUtenti()).isEmpty());
}

TEST_F(SchemaHostTest, TheArchiveTablesAndGenerator)
{
    // A TABX with a single column is made beforehand, to show that an existing table is neither
    // reported nor extended. The generator belonging to it is still created.
    runOn(path(), {"CREATE TABLE TABX (CODICE INTEGER)"});
    EXPECT_EQ(CreaSchemaHost(db, SchemaHostArchivio()),
              QStringList({"CODICETABXCOUNTER", "CHIAMATEESTERNE", "PERCORSIBASE",
                           "IDPERCORSIBASECOUNTER", "PERCORSIBASESITUAZIONI",
                           "PERCORSIPROGRAMMI", "NATGIU"}))
        << "an existing table is left as it is";
    EXPECT_EQ(columns("TABX"), QStringList{"CODICE"});
    EXPECT_EQ(columns("CHIAMATEESTERNE"),
              QStringList({"ID", "NOMEOPZIONE", "STATUS", "NOMEDLL", "NOMEFUNZIONE"}));
    // RDB$DATABASE has exactly one row, so GEN_ID runs once; a first step of 1 giving 1 shows a
    // generator that has not been used.
    EXPECT_EQ(rowsOf(path(), "SELECT GEN_ID(CODICETABXCOUNTER, 1) FROM RDB$DATABASE"),
              QStringList{"1"});
    EXPECT_EQ(columns("PERCORSIBASE"),
              QStringList({"ID", "DESCRIZIONE", "PERCORSO", "SCANNER", "STORICOIMMDOC"}));
    EXPECT_EQ(columns("PERCORSIBASESITUAZIONI"), QStringList({"IDPERCORSO", "NOMESITUAZIONE"}));
    EXPECT_EQ(columns("PERCORSIPROGRAMMI"),
              QStringList({"IDUTENTE", "PROGRAMMA", "NOMECONTENUTO", "PERCORSOPROGRAMMA",
                           "PERCORSOCONTENUTO"}));
    EXPECT_EQ(columns("NATGIU"), QStringList({"CODICE", "DESCRIZIONE"}));
    // UPDATE OR INSERT matches on the key of user, program and content name.
    runOn(path(), {"UPDATE OR INSERT INTO PERCORSIPROGRAMMI VALUES (1,'EXCEL','A',NULL,'/a')",
                   "UPDATE OR INSERT INTO PERCORSIPROGRAMMI VALUES (1,'EXCEL','A',NULL,'/b')",
                   "UPDATE OR INSERT INTO PERCORSIPROGRAMMI VALUES (2,'EXCEL','A',NULL,'/c')"});
    // Without a MATCHING clause the statement relies on the primary key. The second one finds user
    // 1 and turns "/a" into "/b"; the third differs in user and adds a row. With no such key the
    // statements would fail.
    EXPECT_EQ(rowsOf(path(), "SELECT IDUTENTE,PERCORSOCONTENUTO FROM PERCORSIPROGRAMMI "
                             "ORDER BY IDUTENTE"),
              QStringList({"1|/b", "2|/c"}));
}

TEST_F(SchemaHostTest, TabXInTableOrder)
{
    // Here no TABX exists beforehand, so the full table is created and its column order can be
    // checked.
    CreaSchemaHost(db, SchemaHostArchivio());
    EXPECT_EQ(columns("TABX"),
              QStringList({"CODICE", "CODPROGETTO", "CODSITUAZIONE", "TIPO", "NOME", "NUMERO",
                           "TESTO", "DATA", "MEMO", "LIVELLO1", "LIVELLO2", "UTENTE"}));
}

} // namespace
