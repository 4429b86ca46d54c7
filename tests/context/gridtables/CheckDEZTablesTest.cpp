/*
 * Checks, on a new embedded Firebird database for each test, that CheckDEZTables creates the three
 * grid settings tables with their columns and primary keys, leaves existing tables alone and
 * commits. The helpers read the system tables through committedRows, which uses a connection of
 * its own, so uncommitted work stays out of their results. The routine under test works on the
 * fixture's db and transaction, while run() commits the preparatory statements separately. The
 * last two tests turn to failure, where a taken constraint name and a closed database must both
 * surface as EIBError.
 */
#include "SettingsDatabase.h"

#include "context/gridtables/CheckDEZTables.h"
#include "platform/firebird/EIBError.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class CheckDEZTablesTest : public SettingsDatabase
{
protected:
    // The names come back in alphabetical order whatever the order of creation, and tables with
    // other names are left out.
    QStringList settingsTables()
    {
        return committedRows("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                             "WHERE RDB$RELATION_NAME IN ('STOASP1','STOPOS1','SETGRID') "
                             "ORDER BY RDB$RELATION_NAME");
    }

    // name|position|type|length|not null, one per column in order (type
    // codes: 7 SMALLINT, 8 INTEGER, 10 FLOAT, 37 VARCHAR).
    QStringList columns(const QString &table)
    {
        // A column's type and length are kept in the RDB$FIELDS row that RDB$FIELD_SOURCE points
        // to, hence the join; position and NOT NULL flag come from the column's own row.
        // NOMECAMPO|3|37|25|1 is thus the fourth column, a VARCHAR of 25 characters that refuses
        // NULL.
        return committedRows(
            "SELECT RF.RDB$FIELD_NAME, RF.RDB$FIELD_POSITION, F.RDB$FIELD_TYPE, "
            "F.RDB$CHARACTER_LENGTH, COALESCE(RF.RDB$NULL_FLAG, 0) "
            "FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = '"
            + table + "' ORDER BY RF.RDB$FIELD_POSITION");
    }

    // The primary key: constraint name, then its fields in order.
    QStringList primaryKey(const QString &table)
    {
        // The constraint row names only its index, so the key's fields are read from that index's
        // segments. A key of several fields gives one row for each, and the sort by segment
        // position makes their order part of the check.
        return committedRows(
            "SELECT RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS RC "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
            "WHERE RC.RDB$RELATION_NAME = '"
            + table + "' AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION");
    }
};

TEST_F(CheckDEZTablesTest, CreatesTheThreeTablesAndCommits)
{
    // Without this check, tables already present in the scratch database would make the rest of
    // the test pass for nothing.
    ASSERT_TRUE(settingsTables().isEmpty());
    CheckDEZTables(db, transaction);
    EXPECT_FALSE(transaction.InTransaction()) << "committed";
    // Another connection sees them.
    EXPECT_EQ(settingsTables(), QStringList({"SETGRID", "STOASP1", "STOPOS1"}));
}

TEST_F(CheckDEZTablesTest, TheTablesHaveTheirColumnsAndKeys)
{
    CheckDEZTables(db, transaction);
    EXPECT_EQ(columns("STOASP1"),
              QStringList({"CODICEPROGETTO|0|7|null|1", "CODICESITUAZIONE|1|7|null|1",
                           "CODICEUTENTE|2|7|null|1", "NOMECAMPO|3|37|25|1",
                           "LARGHEZZA|4|10|null|0", "POSIZIONE|5|7|null|0",
                           "NOMECOLONNA|6|37|25|0", "ORDINAMENTO|7|7|null|0",
                           "VISIBILE|8|7|null|0", "COLORECOLONNA|9|8|null|0",
                           "ORIGINE|10|37|50|0"}));
    EXPECT_EQ(primaryKey("STOASP1"),
              QStringList({"STOASP1_CHIAVEPRIMARIA|CODICEPROGETTO",
                           "STOASP1_CHIAVEPRIMARIA|CODICESITUAZIONE",
                           "STOASP1_CHIAVEPRIMARIA|CODICEUTENTE",
                           "STOASP1_CHIAVEPRIMARIA|NOMECAMPO"}));

    EXPECT_EQ(columns("STOPOS1"),
              QStringList({"CODICEPROGETTO|0|7|null|1", "CODICESITUAZIONE|1|7|null|1",
                           "CODICEUTENTE|2|7|null|1", "POSX|3|7|null|0", "POSY|4|7|null|0",
                           "DIMX|5|7|null|0", "DIMY|6|7|null|0", "INFO1|7|10|null|0",
                           "INFO2|8|10|null|0", "INFO3|9|7|null|0", "INFO4|10|7|null|0",
                           "INFO5|11|37|10|0", "INFO6|12|37|10|0"}));
    EXPECT_EQ(primaryKey("STOPOS1"),
              QStringList({"STOPOS1_CHIAVEPRIMARIA|CODICEPROGETTO",
                           "STOPOS1_CHIAVEPRIMARIA|CODICESITUAZIONE",
                           "STOPOS1_CHIAVEPRIMARIA|CODICEUTENTE"}));

    EXPECT_EQ(columns("SETGRID"),
              QStringList({"CODICEPROGETTO|0|7|null|1", "CODICEUTENTE|1|7|null|1",
                           "COLORERECORDSELEZ|2|8|null|0", "COLORECAMPIINDIC|3|8|null|0",
                           "ABILITATIMERRIC|4|7|null|0", "ABILITARICF5SEMPRE|5|7|null|0",
                           "COLORECAMPOORD|6|8|null|0"}));
    // The key has no CODICESITUAZIONE, unlike those of STOASP1 and STOPOS1: SETGRID holds one row
    // for a project and user, whatever the situation.
    EXPECT_EQ(primaryKey("SETGRID"), QStringList({"SETGRID_CHIAVEPRIMARIA|CODICEPROGETTO",
                                                  "SETGRID_CHIAVEPRIMARIA|CODICEUTENTE"}));
}

TEST_F(CheckDEZTablesTest, ASecondCallCreatesNothing)
{
    CheckDEZTables(db, transaction);
    run({"INSERT INTO SETGRID (CODICEPROGETTO, CODICEUTENTE, COLORECAMPOORD) VALUES (1, 2, 255)",
         "INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX) "
         "VALUES (1, 1, 2, 40)"});
    // STOASP1 is left empty, so surviving rows can't speak for it. The relation ids cover all
    // three tables: one dropped and created again would be expected to return under another id.
    const QStringList ids = committedRows("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE "
                                          "RDB$RELATION_NAME IN ('STOASP1','STOPOS1','SETGRID') "
                                          "ORDER BY RDB$RELATION_NAME");
    CheckDEZTables(db, transaction);
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_EQ(committedRows("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE "
                            "RDB$RELATION_NAME IN ('STOASP1','STOPOS1','SETGRID') "
                            "ORDER BY RDB$RELATION_NAME"),
              ids);
    EXPECT_EQ(committedRows("SELECT CODICEPROGETTO, CODICEUTENTE, COLORECAMPOORD FROM SETGRID"),
              QStringList({"1|2|255"}));
    EXPECT_EQ(committedRows("SELECT POSX FROM STOPOS1"), QStringList({"40"}));
}

TEST_F(CheckDEZTablesTest, OnlyTheMissingTablesAreCreated)
{
    // An STOASP1 of another shape stays as it is.
    run({"CREATE TABLE STOASP1 (ALTRO INTEGER)", "INSERT INTO STOASP1 VALUES (5)"});
    CheckDEZTables(db, transaction);
    EXPECT_EQ(settingsTables(), QStringList({"SETGRID", "STOASP1", "STOPOS1"}));
    EXPECT_EQ(columns("STOASP1"), QStringList({"ALTRO|0|8|null|0"}));
    EXPECT_EQ(committedRows("SELECT ALTRO FROM STOASP1"), QStringList({"5"}));
    // The counts are enough here, since the full column lists are compared in an earlier test.
    EXPECT_EQ(columns("SETGRID").size(), 7);
    EXPECT_EQ(columns("STOPOS1").size(), 13);
}

TEST_F(CheckDEZTablesTest, TheWindowsTransactionIsCommittedWithItsOwnWork)
{
    run({"CREATE TABLE NOTE (N INTEGER)"});
    // The insert below stays pending in this transaction when CheckDEZTables is called.
    transaction.StartTransaction();
    TIBSQL insert;
    insert.SetDatabase(&db);
    insert.SetTransaction(&transaction);
    insert.SQL() << "INSERT INTO NOTE VALUES (1)";
    insert.ExecQuery();
    CheckDEZTables(db, transaction);
    EXPECT_FALSE(transaction.InTransaction());
    // The row is seen from another connection, so the call committed the pending insert along with
    // its own work. A caller can't roll back earlier changes once the call has returned.
    EXPECT_EQ(committedRows("SELECT N FROM NOTE"), QStringList({"1"}));
}

TEST_F(CheckDEZTablesTest, AFailingCreationRaises)
{
    // The key's name is taken by another table's constraint.
    run({"CREATE TABLE ALTRA (N INTEGER NOT NULL, "
         "CONSTRAINT STOPOS1_CHIAVEPRIMARIA PRIMARY KEY (N))"});
    // Constraint names are unique in the whole database, so STOPOS1 can't take its key name while
    // ALTRA holds it.
    EXPECT_THROW(CheckDEZTables(db, transaction), EIBError);
    // Only STOPOS1 is looked at: the test fixes nothing about the other two tables after a
    // failure.
    EXPECT_TRUE(committedRows("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                              "WHERE RDB$RELATION_NAME = 'STOPOS1'")
                    .isEmpty());
}

TEST_F(CheckDEZTablesTest, AClosedDatabaseRaises)
{
    db.Close();
    EXPECT_THROW(CheckDEZTables(db, transaction), EIBError);
}

} // namespace
