/*
 * Checks what constructing a TTabXForm does to the user database: in the default mode it opens the
 * database, creating the folder, the file and the table TABSCRIPT where they are missing. Since
 * the constructor does this work, each test first prepares the disk and then makes the context.
 * The result is read back from Firebird's own system tables, and scripted shows what the user was
 * told on the way. The remaining cases cover an unusable folder, the mode without a database, and
 * the pairing of connections with transactions.
 */
#include "support/CallContextFixture.h"

#include "platform/firebird/EIBError.h"

#include <QFile>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Told when the database file itself is created. Adding TABSCRIPT to an existing file is silent.
const QString kCreated = QStringLiteral("Effettuata creazione data base");

class UserDatabaseTest : public ProgramFolderTest
{
protected:
    QStringList columns(const QString &table)
    {
        // Gives one line for each column, in table order: name, type code and 1 for NOT NULL.
        // System names are padded with blanks, hence TRIM, and a column that allows NULL has no
        // flag, which COALESCE turns into 0. "SCRIPT|261|0" is thus a BLOB that may be NULL.
        return rowsOf(userDatabase(),
                      "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                      "COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
                      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                      "WHERE RF.RDB$RELATION_NAME = '"
                          + table + "' ORDER BY RF.RDB$FIELD_POSITION");
    }
};

TEST_F(UserDatabaseTest, FirstRunCreatesTheFolderTheDatabaseAndTabScript)
{
    // The test proves nothing about creation if the folder is already there, so it stops in that
    // case.
    ASSERT_FALSE(QDir(programFolder() + "/user").exists());
    {
        // The inner block destroys this context before the file is inspected, so the second
        // context further down has to open the database anew.
        TTabXForm context;
        EXPECT_TRUE(context.IBDatabaseUser->Connected());
    }
    EXPECT_TRUE(QFile::exists(userDatabase()));
    EXPECT_EQ(scripted.messages(), QStringList{kCreated});

    EXPECT_EQ(rowsOf(userDatabase(), "SELECT MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE"),
              QStringList{"4096|3"});
    EXPECT_EQ(columns("TABSCRIPT"),
              QStringList({"PROGETTO|37|1", "SCRIPTFORM|37|1", "CONTESTO|7|1", "UTENTE|37|1",
                           "DESCRIZIONESITUAZIONE|261|0", "SCRIPT|261|0",
                           "MODIFICATODAUTENTE|7|0", "DATAULTIMAMODIFICA|12|0", "STATUS|7|0"}));
    // A constraint leads to its index, and the index to its columns. Ordering by position also
    // fixes the sequence of the key, which ends with the user.
    EXPECT_EQ(rowsOf(userDatabase(),
                     "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                     "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                     "WHERE RC.RDB$CONSTRAINT_NAME = 'VUQTAB_CHIAVEPRIMARIA' "
                     "ORDER BY S.RDB$FIELD_POSITION"),
              QStringList({"PROGETTO", "SCRIPTFORM", "CONTESTO", "UTENTE"}));

    // The second call finds both and says nothing.
    scripted.records.clear();
    TTabXForm second;
    EXPECT_TRUE(second.IBDatabaseUser->Connected());
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(UserDatabaseTest, AnExistingDatabaseWithoutTabScriptGetsIt)
{
    // This file has pages of 8192 bytes while the context creates them with 4096, so the size read
    // below shows that the file was kept and not made again.
    createDatabaseFile(userDatabase());
    TTabXForm context;
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(columns("TABSCRIPT").size(), 9);
    // The host's database keeps its own page size.
    EXPECT_EQ(rowsOf(userDatabase(), "SELECT MON$PAGE_SIZE FROM MON$DATABASE"),
              QStringList{"8192"});
}

TEST_F(UserDatabaseTest, AnUnusableUserDatabaseIsToldAndLeavesAUsableContext)
{
    // A file where the folder "user" should be: nothing can be opened or
    // created there.
    QFile blocker(programFolder() + "/user");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TTabXForm context;
    EXPECT_FALSE(context.IBDatabaseUser->Connected());
    ASSERT_FALSE(scripted.messages("error").isEmpty());
    // Other errors may come before this one; the test just requires that it closes the list.
    EXPECT_EQ(scripted.messages("error").last(), "Errore inizializzazione database utenti");
    // With no connection the table is not reported as well, so the user gets no second error that
    // merely follows from the first.
    EXPECT_FALSE(scripted.messages().contains(
        "Errore interno di CREATE: impossibile creare la tabella TABSCRIPT"));

    // The user-database operations meet the closed connection.
    EXPECT_THROW(context.SetUserPerNum(1), EIBError);
    // The constructor has already recorded its errors; they must go before the silence of the next
    // call can be checked.
    scripted.records.clear();
    EXPECT_FALSE(context.ScritturaHandleDiApertura(7, 1234));
    EXPECT_TRUE(scripted.records.isEmpty()) << "the write-back fails silently";
}

TEST_F(UserDatabaseTest, WithoutUserDatabaseNothingIsOpenedNorCreated)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    EXPECT_FALSE(context.IBDatabaseUser->Connected());
    EXPECT_FALSE(QDir(programFolder() + "/user").exists());
    EXPECT_TRUE(scripted.records.isEmpty());
    // The lookups give nothing without touching a database.
    context.SetUserPerNum(1);
    // The number is kept although no name can be looked up for it.
    EXPECT_EQ(context.GetNumUser(), 1);
    EXPECT_EQ(context.GetNomeUser(), "");
    EXPECT_EQ(context.CodiceUser("ROSSI"), 0);
    // In this mode the check accepts the pair without a lookup, whereas with a user database an
    // unknown name is refused.
    EXPECT_TRUE(context.VerificaPasswordUser("ROSSI", "qualsiasi"));
}

TEST_F(UserDatabaseTest, TheContextHoldsSixConnectionsWithTheirTransactions)
{
    TTabXForm context;
    const QList<std::pair<TIBDatabase *, TIBTransaction *>> pairs = {
        {context.IBDatabase1, context.IBTransaction1},
        {context.IBDatabase2, context.IBTransaction2},
        {context.IBDatabase3, context.IBTransaction3},
        {context.IBDatabase4, context.IBTransaction4},
        {context.IBDatabase5, context.IBTransaction5},
        {context.IBDatabaseUser, context.TransazioneUser}};
    for (const auto &[database, transaction] : pairs) {
        // The link is checked from both ends, since each object holds its own reference to the
        // other.
        EXPECT_EQ(database->DefaultTransaction(), transaction);
        EXPECT_EQ(transaction->DefaultDatabase(), database);
        EXPECT_EQ(database->SQLDialect(), 3);
        // Fails for a running transaction unless it is the user database's. That one may be
        // running or not, as its database was opened by the constructor.
        EXPECT_FALSE(transaction->InTransaction() && transaction != context.TransazioneUser);
        // The first transaction works on a snapshot and does not wait: a lock conflict is an
        // immediate error. The other five have no parameters of their own.
        if (transaction == context.IBTransaction1)
            EXPECT_EQ(transaction->Params(),
                      QStringList({"isc_tpb_concurrency", "isc_tpb_nowait"}));
        else
            EXPECT_TRUE(transaction->Params().isEmpty()) << "the server's defaults";
    }
    EXPECT_FALSE(context.IBDatabase1->Connected());
    EXPECT_EQ(context.PercorsoVerde(), programFolder() + "/Grafica/Verde.bmp");
    EXPECT_EQ(context.PercorsoRosso(), programFolder() + "/Grafica/Rosso.bmp");
}

} // namespace
