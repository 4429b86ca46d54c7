/*
 * Follows ApriCreaDatabase through its possible outcomes: the database opens, is created, is tried
 * on a server named in dati.ini, or is given up with a reason. The fixture's connector notes each
 * attempt as "open" or "create" with the full name, so the tests check the route as well as the
 * result. It can also make a name fail or lead it to another file, which replaces a real server.
 * Creation follows a failed opening when the file is missing, not when it is damaged or the server
 * does not answer. The count of records in scripted shows that a failure is told once.
 */
#include "OpeningFixture.h"

#include "context/database/ApriCreaDatabase.h"

#include <QFileInfo>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Expected after a creation; an opening that succeeds leaves no record at all.
const QString created = "Effettuata creazione data base";

using ApriCreaDatabaseTest = OpeningTest;

TEST_F(ApriCreaDatabaseTest, AMissingArchiveIsCreatedWithTheMessage)
{
    // An empty file name means archivio.fdb.
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    const QString path = folder() + "archivio.fdb";
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(QFileInfo::exists(path));
    // Opening is tried first even though nothing is there; its failure leads to the creation under
    // the same name.
    EXPECT_EQ(connector.attempts, QStringList({"open " + path, "create " + path}));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "message");
    EXPECT_EQ(scripted.records[0].text, created);
    EXPECT_EQ(scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 4096);
    EXPECT_EQ(scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
    // The database's default character set, which text columns take when they name none of their
    // own.
    EXPECT_EQ(scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              "WIN1252");
    // Nothing asked, nothing written beside it.
    EXPECT_FALSE(QFileInfo::exists(folder() + "dati.ini"));
}

TEST_F(ApriCreaDatabaseTest, AnExistingDatabaseOpensWithoutMessage)
{
    createDatabase(folder() + "user.fdb");
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "user.fdb", "", "", nullptr));
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(connector.attempts, QStringList({"open " + folder() + "user.fdb"}));
    // createDatabase puts the 7 into PROVA, so reading it proves that db is connected to the
    // prepared file and not to a new, empty one.
    EXPECT_EQ(scalar("SELECT N FROM PROVA").toInt(), 7);
    // A second opening finds it again.
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "user.fdb", "", "", nullptr));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(ApriCreaDatabaseTest, AFolderWithoutItsClosingSeparatorStillNamesTheFolder)
{
    // dir.path() ends without a separator, unlike folder(). Simply joined, /tmp/abc and
    // archivio.fdb would give /tmp/abcarchivio.fdb, a file beside the folder.
    ASSERT_TRUE(ApriCreaDatabase(db, dir.path(), "archivio.fdb", "", "", nullptr));
    EXPECT_TRUE(QFileInfo::exists(dir.file("archivio.fdb")));
    EXPECT_EQ(scripted.messages(), QStringList({created}));
}

TEST_F(ApriCreaDatabaseTest, AFileThatIsNoDatabaseIsNotCreatedOverAndIsToldOnce)
{
    // The file exists but holds no database, so the opening fails for a reason other than a
    // missing file. The same bytes are compared at the end, which would reveal a creation over it.
    writeBytes(folder() + "archivio.fdb", QByteArray(4096, 'x'));

    EXPECT_FALSE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(connector.attempts, QStringList({"open " + folder() + "archivio.fdb"}));
    // The cause, and no server asked for: dati.ini names none.
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    // Just the beginning is compared, so more text may follow the cause.
    EXPECT_TRUE(scripted.records[0].text.startsWith(
        "Errore: impossibile aprire il database " + folder() + "archivio.fdb:\n"
        "il file del database è stato sovrascritto con altri dati oppure è danneggiato"))
        << scripted.records[0].text.toStdString();
    EXPECT_EQ(readBytes(folder() + "archivio.fdb"), QByteArray(4096, 'x'));
}

TEST_F(ApriCreaDatabaseTest, AFileThatIsNoDatabaseIsTriedOnTheServerDatiIniNames)
{
    writeBytes(folder() + "archivio.fdb", QByteArray(4096, 'x'));
    // This entry is what adds a second attempt: the same path is tried again with the server in
    // front.
    writeDatiIni(folder(), {{"Nome Server", "SRV"}});
    const QString onServer = "SRV:" + folder() + "archivio.fdb";
    // Makes the attempt on the server fail inside the connector, so the test needs no network.
    connector.openFailures.emplace(onServer, serverDown("SRV"));

    EXPECT_FALSE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    // Two openings and no creation: a failure on the server does not permit making a new database
    // either.
    EXPECT_EQ(connector.attempts, QStringList({"open " + folder() + "archivio.fdb", "open " + onServer}));
    // The file's cause, then the server's failure: no question asked.
    ASSERT_EQ(scripted.records.size(), 2);
    EXPECT_TRUE(scripted.records[0].text.contains("sovrascritto")) << scripted.records[0].text.toStdString();
    EXPECT_TRUE(scripted.records[1].text.startsWith("Errore: impossibile aprire il database " + onServer))
        << scripted.records[1].text.toStdString();
}

TEST_F(ApriCreaDatabaseTest, AFailedCreationSaysWhyOnce)
{
    // The folder is missing too. The opening fails as for a missing file, so creation is tried,
    // and it does not make the folder.
    const QString missingFolder = folder() + "manca/";
    EXPECT_FALSE(ApriCreaDatabase(db, missingFolder, "", "", "", nullptr));
    const QString path = missingFolder + "archivio.fdb";
    EXPECT_EQ(connector.attempts, QStringList({"open " + path, "create " + path}));
    // The failed opening is not told, since it was just the step towards creation; the one record
    // gives the reason why the creation failed.
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_EQ(scripted.records[0].text, "Errore: impossibile creare il database " + path + ":\nla cartella "
                                            + folder() + "manca non esiste: il database non può esservi creato.");
    EXPECT_FALSE(db.Connected());
}

TEST_F(ApriCreaDatabaseTest, AFalseResultLeavesAnEarlierConnectionClosed)
{
    createDatabase(folder() + "archivio.fdb");
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    ASSERT_TRUE(db.Connected());
    // A named share without its path on the server stops before any attempt.
    EXPECT_FALSE(ApriCreaDatabase(db, "\\\\SRV\\Dati\\", "", "", "", nullptr));
    // The earlier connection must not survive a false result, or a caller could go on working in
    // the previous database.
    EXPECT_FALSE(db.Connected());
}

// An empty folder is what a missing "Archivio" parameter gives: an
// archive of the current folder opens, but none is made there.
TEST_F(ApriCreaDatabaseTest, AnEmptyPathCreatesNothingInTheCurrentFolder)
{
    // A name without a folder is resolved against the process's current folder, so that is moved
    // to the test's own folder for as long as this object lives.
    CurrentFolder here(dir.path());
    EXPECT_FALSE(ApriCreaDatabase(db, "", "", "", "", nullptr));
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(QFileInfo::exists(dir.file("archivio.fdb")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("dati.ini")));
    // The name is tried bare, and no "create" follows although the file is missing. This is the
    // difference from a call that names its folder.
    EXPECT_EQ(connector.attempts, QStringList({"open archivio.fdb"}));
    ASSERT_EQ(scripted.records.size(), 1) << "no dialog asking for a server";
    // A warning and not an error: nothing failed, the creation was withheld because no folder was
    // given.
    EXPECT_EQ(scripted.records[0].kind, "warning");
    EXPECT_EQ(scripted.records[0].text,
              "Attenzione: la cartella del database non è indicata: il database archivio.fdb non "
              "esiste nella cartella corrente e non viene creato.");

    // With a file name only, the same.
    scripted.records.clear();
    EXPECT_FALSE(ApriCreaDatabase(db, "", "user.fdb", "", "", nullptr));
    EXPECT_FALSE(QFileInfo::exists(dir.file("user.fdb")));
    EXPECT_EQ(scripted.records.size(), 1);
}

TEST_F(ApriCreaDatabaseTest, AnEmptyPathOpensAnArchiveOfTheCurrentFolder)
{
    createDatabase(dir.file("archivio.fdb"));
    CurrentFolder here(dir.path());
    ASSERT_TRUE(ApriCreaDatabase(db, "", "", "", "", nullptr));
    EXPECT_TRUE(scripted.records.isEmpty());
    // The value comes from the prepared file, so the bare name did reach the current folder.
    EXPECT_EQ(scalar("SELECT N FROM PROVA").toInt(), 7);
}

TEST_F(ApriCreaDatabaseTest, AnEmptyPathFollowsTheAliasOfTheCurrentFolder)
{
    const QString standIn = dir.file("alias.fdb");
    createDatabase(standIn);
    CurrentFolder here(dir.path());
    // The empty folder puts dati.ini into the current folder, so this has to come after the change
    // of folder above.
    writeDatiIni("", {{"Nome Server", "SRV"}, {"Alias", "ARCHIVIO"}});
    // Leads the server's alias to a local file. As that file is called alias.fdb and no
    // archivio.fdb exists, the opening can succeed through the alias alone.
    connector.standIns.insert("SRV:ARCHIVIO", standIn);
    ASSERT_TRUE(ApriCreaDatabase(db, "", "", "", "", nullptr));
    // The alias replaces the path completely, and no local name is tried before it.
    EXPECT_EQ(connector.attempts, QStringList({"open SRV:ARCHIVIO"}));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(ApriCreaDatabaseTest, AnEmptyPathTellsWhyAnExistingFileDidNotOpen)
{
    // The file is present but unreadable as a database, so the outcome must be an error with its
    // cause instead of the warning about a missing file.
    writeBytes(dir.file("archivio.fdb"), QByteArray(4096, 'x'));
    CurrentFolder here(dir.path());
    EXPECT_FALSE(ApriCreaDatabase(db, "", "", "", "", nullptr));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_TRUE(scripted.records[0].text.startsWith(
        "Errore: impossibile aprire il database archivio.fdb:\n"))
        << scripted.records[0].text.toStdString();
}

TEST_F(ApriCreaDatabaseTest, AServerThatRefusesConnectionsIsNoMissingDatabase)
{
    // Nothing listens on port 1 of the loopback address.
    const QString serverFolder = "127.0.0.1/1:" + folder();
    EXPECT_FALSE(ApriCreaDatabase(db, serverFolder, "", "", "", nullptr));
    const QString name = serverFolder + "archivio.fdb";
    // A refused connection does not tell whether the file exists, so the single attempt is not
    // followed by a creation.
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    EXPECT_FALSE(QFileInfo::exists(folder() + "archivio.fdb"));
    // The name holds its server: no other server is asked for.
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_TRUE(scripted.records[0].text.startsWith("Errore: impossibile aprire il database " + name
                                                    + ":\n"))
        << scripted.records[0].text.toStdString();
}

} // namespace
