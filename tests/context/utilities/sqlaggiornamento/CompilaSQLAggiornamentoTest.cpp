// The modify and insert statements an update object gets from a query's
// columns, and a query posting its rows with them.
#include "context/utilities/CompilaSQLAggiornamento.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBUpdateSQL.h"
#include "support/CallContextFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class CompilaSQLAggiornamentoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDatabaseFile(path());
        runOn(path(), {"CREATE TABLE POSIZIONI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                       "POSX SMALLINT, NOTA VARCHAR(20))",
                       "INSERT INTO POSIZIONI VALUES (1, 10, 'prima')",
                       "INSERT INTO POSIZIONI VALUES (2, 20, NULL)"});
        connectAsAdmin(db, path());
        transaction.SetDefaultDatabase(&db);
        query.SetDatabase(&db);
        query.SetTransaction(&transaction);
    }

    QString path() const { return dir.file("archivio.fdb"); }

    TempDir dir;
    TIBDatabase db;
    TIBTransaction transaction;
    TIBQuery query;
    TIBUpdateSQL update;
};

struct Caso
{
    const char *select;
    const char *tabella;
    const char *tipo;
    QStringList modifica;
    QStringList inserimento;
};

TEST_F(CompilaSQLAggiornamentoTest, StatementLinesFromTheColumnsOfTheSelect)
{
    const QStringList prima = {"invariata"};
    const Caso casi[] = {
        {"SELECT * FROM POSIZIONI", "POSIZIONI", "UPDATE",
         {"UPDATE \"POSIZIONI\"", "SET", "CODICE=:CODICE,", "POSX=:POSX,", "NOTA=:NOTA"},
         prima},
        {"SELECT * FROM POSIZIONI", "POSIZIONI", "INSERT", prima,
         {"INSERT INTO \"POSIZIONI\"", "(", "CODICE,", "POSX,", "NOTA", ")", "VALUES", "(",
          ":CODICE,", ":POSX,", ":NOTA", ")"}},
        // One column: a single line, without a trailing comma.
        {"SELECT POSX FROM POSIZIONI", "POSIZIONI", "update",
         {"UPDATE \"POSIZIONI\"", "SET", "POSX=:POSX"}, prima},
        {"SELECT NOTA FROM POSIZIONI WHERE CODICE=:CODICE", "Posizioni", "Insert", prima,
         {"INSERT INTO \"Posizioni\"", "(", "NOTA", ")", "VALUES", "(", ":NOTA", ")"}},
        // An alias names the column; the table's name is written as given,
        // a double quote in it doubled.
        {"SELECT POSX AS X, CODICE FROM POSIZIONI", "A\"B", "UPDATE",
         {"UPDATE \"A\"\"B\"", "SET", "X=:X,", "CODICE=:CODICE"}, prima},
        // Any other kind fills nothing.
        {"SELECT * FROM POSIZIONI", "POSIZIONI", "DELETE", prima, prima},
        {"SELECT * FROM POSIZIONI", "POSIZIONI", "", prima, prima},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(std::string(caso.select) + " / " + caso.tipo);
        query.SQL() = QStringList{caso.select};
        update.SetModifySQL(prima);
        update.SetInsertSQL(prima);
        CompilaSQLAggiornamento(query, caso.tabella, caso.tipo, update);
        EXPECT_EQ(update.ModifySQL(), caso.modifica);
        EXPECT_EQ(update.InsertSQL(), caso.inserimento);
        EXPECT_EQ(update.DeleteSQL(), QStringList());
        // The caller's query is left as it was.
        EXPECT_FALSE(query.Active());
        EXPECT_EQ(query.SQL(), QStringList{caso.select});
    }
}

TEST_F(CompilaSQLAggiornamentoTest, AnOpenQueryIsLeftWhereItStands)
{
    query.SQL() = QStringList{"SELECT CODICE, NOTA FROM POSIZIONI ORDER BY CODICE"};
    query.Open();
    query.Next();
    CompilaSQLAggiornamento(query, "POSIZIONI", "UPDATE", update);
    EXPECT_EQ(update.ModifySQL(),
              QStringList({"UPDATE \"POSIZIONI\"", "SET", "CODICE=:CODICE,", "NOTA=:NOTA"}));
    ASSERT_TRUE(query.Active());
    EXPECT_EQ(query.FieldByName("CODICE")->AsInteger(), 2);
}

TEST_F(CompilaSQLAggiornamentoTest, TheQueryPostsItsRowsWithTheStatements)
{
    query.SQL() = QStringList{"SELECT * FROM POSIZIONI WHERE CODICE>=:DA ORDER BY CODICE"};
    CompilaSQLAggiornamento(query, "POSIZIONI", "UPDATE", update);
    CompilaSQLAggiornamento(query, "POSIZIONI", "INSERT", update);
    update.ModifySQL() << "WHERE (CODICE=:OLD_CODICE)";
    query.SetUpdateObject(&update);
    query.ParamByName("DA").SetAsInteger(2);
    query.Open();

    query.Edit();
    query.FieldByName("NOTA")->SetAsString("l'altra");
    query.Post();
    query.Append();
    query.FieldByName("CODICE")->SetAsInteger(3);
    query.FieldByName("POSX")->SetAsInteger(30);
    query.Post();
    transaction.Commit();

    EXPECT_EQ(rowsOf(path(), "SELECT CODICE, POSX, NOTA FROM POSIZIONI ORDER BY CODICE"),
              QStringList({"1|10|prima", "2|20|l'altra", "3|30|null"}));
}

TEST_F(CompilaSQLAggiornamentoTest, ColumnsThatCannotBeParametersAreRefused)
{
    query.SQL() = QStringList{"SELECT POSX AS \"Pos X\" FROM POSIZIONI"};
    EXPECT_THROW(CompilaSQLAggiornamento(query, "POSIZIONI", "UPDATE", update), EDatabaseError);
    EXPECT_EQ(update.ModifySQL(), QStringList());
    query.SQL() = QStringList{"SELECT * FROM MANCANTE"};
    EXPECT_THROW(CompilaSQLAggiornamento(query, "MANCANTE", "INSERT", update), EIBError);
    EXPECT_EQ(update.InsertSQL(), QStringList());
}

} // namespace
