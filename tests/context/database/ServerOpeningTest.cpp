// Openings through the Firebird server named by KORVAF_TEST_SERVER.
#include "OpeningFixture.h"

#include "context/database/ApriCreaDatabase.h"
#include "support/FirebirdTestTarget.h"

#include <QFileInfo>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Runs against a real Firebird server and looks at the same database under two names: through the
// server as serverFolder + "archivio.fdb", and directly on disk as dir.file("archivio.fdb"). The
// server must therefore work on the same file system as the tests.
class ServerOpeningTest : public OpeningTest
{
protected:
    void SetUp() override
    {
        if (testServer().isEmpty())
            KORVAF_SKIP_MISSING("KORVAF_TEST_SERVER non impostato: nessun server Firebird");
        // A folder the server's own user may write in, named through it.
        const QString name = databaseName(FirebirdTarget::Server, dir, "archivio.fdb");
        // Cuts off just the file name and keeps the separator before it, so that adding
        // "archivio.fdb" again gives back the full name.
        serverFolder = name.left(name.size() - QString("archivio.fdb").size());
    }

    // Has the form server:path with a closing separator, ready to be passed as the archive folder.
    QString serverFolder;
};

TEST_F(ServerOpeningTest, AMissingDatabaseIsCreatedThroughTheServer)
{
    ASSERT_TRUE(ApriCreaDatabase(db, serverFolder, "", "", "", nullptr));
    EXPECT_TRUE(db.IsRemote());
    const QString name = serverFolder + "archivio.fdb";
    // Opening comes first, and creation follows only because the file was missing; the order of
    // the attempts is part of what is checked.
    EXPECT_EQ(connector.attempts, QStringList({"open " + name, "create " + name}));
    EXPECT_EQ(scripted.messages(), QStringList({"Effettuata creazione data base"}));
    EXPECT_TRUE(QFileInfo::exists(dir.file("archivio.fdb")));
    // Page size, dialect and character set are read back from the system tables, so they are the
    // properties of the database actually created. The character set name needs TRIM because
    // Firebird pads that column with blanks.
    EXPECT_EQ(scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 4096);
    EXPECT_EQ(scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
    EXPECT_EQ(scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              "WIN1252");

    // Opened again: no message.
    scripted.records.clear();
    connector.attempts.clear();
    ASSERT_TRUE(ApriCreaDatabase(db, serverFolder, "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(ServerOpeningTest, AWrongPasswordCreatesNothingAndSaysWhy)
{
    const QString name = serverFolder + "archivio.fdb";
    EXPECT_FALSE(ApriCreaDatabase(db, serverFolder, "", "SYSDBA", "sbagliata", nullptr));
    EXPECT_FALSE(db.Connected());
    // A refused login must not be taken for a missing database: there is one open and no create,
    // although the file really does not exist here.
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("archivio.fdb")));
    ASSERT_EQ(scripted.records.size(), 1) << "no server dialog for a name that has its server";
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_TRUE(scripted.records[0].text.startsWith("Errore: impossibile aprire il database " + name
                                                    + ":\n"))
        << scripted.records[0].text.toStdString();
    // The server's own words on the login follow.
    EXPECT_TRUE(scripted.records[0].text.contains("password"))
        << scripted.records[0].text.toStdString();
}

TEST_F(ServerOpeningTest, AWrongPasswordLeavesAnExistingDatabaseAlone)
{
    ASSERT_TRUE(ApriCreaDatabase(db, serverFolder, "", "", "", nullptr));
    // Closed first, so that the next call makes a new connection with its own login and the file's
    // time is read with this connection gone.
    db.Close();
    const QDateTime before = QFileInfo(dir.file("archivio.fdb")).lastModified();
    connector.attempts.clear();
    scripted.records.clear();
    EXPECT_FALSE(ApriCreaDatabase(db, serverFolder, "", "SYSDBA", "sbagliata", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + serverFolder + "archivio.fdb"}));
    EXPECT_EQ(scripted.messages("error").size(), 1);
    // An unchanged time shows that the refused login neither recreated nor touched the file.
    EXPECT_EQ(QFileInfo(dir.file("archivio.fdb")).lastModified(), before);
    // The right credentials still open it.
    EXPECT_TRUE(ApriCreaDatabase(db, serverFolder, "", "SYSDBA", "lanternox", nullptr));
}

TEST_F(ServerOpeningTest, TheServerOfDatiIniServesAFolderOfTheServer)
{
    // A folder that is no local path here ("/server-only/...") whose
    // dati.ini gives the server: the database is created there.
    const QString path = serverFolder.mid(testServer().size() + 1);
    // No drive letter is given, so the path stays as it is and the name built from dati.ini is
    // again the one in serverFolder.
    writeDatiIni(path, {{"Nome Server", testServer()}});
    // Make the local path fail as a path of another machine would.
    connector.openFailures.emplace(path + "archivio.fdb",
                                   EIBError("no access", {isc_io_error}, -902, 0, {}));
    ASSERT_TRUE(ApriCreaDatabase(db, path, "", "", "", nullptr));
    // The local path is only opened, never created: once it fails, the server of dati.ini is
    // tried, and the creation goes through that server.
    EXPECT_EQ(connector.attempts,
              QStringList({"open " + path + "archivio.fdb", "open " + serverFolder + "archivio.fdb",
                           "create " + serverFolder + "archivio.fdb"}));
    EXPECT_EQ(scripted.messages(), QStringList({"Effettuata creazione data base"}));
}

} // namespace
