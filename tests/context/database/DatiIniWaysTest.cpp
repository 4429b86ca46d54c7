// The ways dati.ini gives to a database: alias, shared folder, UNC folders
// and the server of the folder. Folders of the Windows forms are names
// relative to the current folder here, so each test works in a temporary
// current folder; servers that this machine does not have are stood for by
// the recording connector.
#include "OpeningFixture.h"

#include "context/database/ApriCreaDatabase.h"

#include <QFileInfo>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The message shown after a successful creation, whichever way led to it.
const QString created = "Effettuata creazione data base";
// Shown when a named share has its path on the server configured but the database there cannot be
// opened.
const QString networkPathError =
    "Errore: nonostante le configurazioni, il particolare percorso di rete sta rendendo "
    "impossibile l'attivazione del database";

class DatiIniWaysTest : public OpeningTest
{
protected:
    // As a member of the derived class this is built after dir and destroyed before it, so the
    // previous current folder is back before the temporary one goes.
    CurrentFolder here{dir.path()};
};

TEST_F(DatiIniWaysTest, AnAliasOnItsServerNamesTheDatabaseAlone)
{
    // The connector records the name SRV:ARCHIVIO and then opens this file in its place; the 7
    // read at the end proves that the connection reached it.
    const QString standIn = dir.file("alias.fdb");
    createDatabase(standIn);
    writeDatiIni(folder(), {{"Nome Server", "SRV"}, {"Alias", "ARCHIVIO"}});
    connector.standIns.insert("SRV:ARCHIVIO", standIn);
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "altro.fdb", "", "", nullptr));
    // The file name passed is not used at all.
    EXPECT_EQ(connector.attempts, QStringList({"open SRV:ARCHIVIO"}));
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(scalar("SELECT N FROM PROVA").toInt(), 7);
}

TEST_F(DatiIniWaysTest, AnAliasThatDoesNotAnswerLeadsToTheFolderWithoutACreation)
{
    writeDatiIni(folder(), {{"Nome Server", "SRV"}, {"Alias", "ARCHIVIO"}});
    // A server that is down does not show that the database is missing, so no creation is tried on
    // the alias. The folder comes next, and there the missing file is created.
    connector.openFailures.emplace("SRV:ARCHIVIO", serverDown("SRV"));
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    // An empty file name stands for archivio.fdb.
    const QString path = folder() + "archivio.fdb";
    EXPECT_EQ(connector.attempts,
              QStringList({"open SRV:ARCHIVIO", "open " + path, "create " + path}));
    EXPECT_EQ(scripted.messages(), QStringList({created}));
}

TEST_F(DatiIniWaysTest, AMissingAliasIsCreatedOnTheServerAndAFailureSaysWhy)
{
    writeDatiIni(folder(), {{"Nome Server", "SRV"}, {"Alias", "ARCHIVIO"}});
    // This time the server answers that the database is missing, so a creation on the alias is
    // tried before turning to the folder.
    connector.openFailures.emplace("SRV:ARCHIVIO", missingOnServer("ARCHIVIO"));
    connector.createFailures.emplace(
        "SRV:ARCHIVIO", EIBError("no permission for create access to DATABASE ARCHIVIO",
                                 {isc_no_priv}, -551, 0, {}));
    // With a database already in the folder, the last attempt is a plain open and the failed
    // creation on the alias is the one thing told. The call still succeeds, so a record does not
    // by itself mean that nothing was opened.
    createDatabase(folder() + "archivio.fdb");
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open SRV:ARCHIVIO", "create SRV:ARCHIVIO",
                                               "open " + folder() + "archivio.fdb"}));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_EQ(scripted.records[0].text,
              "Errore: impossibile creare il database SRV:ARCHIVIO:\n"
              "no permission for create access to DATABASE ARCHIVIO");
}

TEST_F(DatiIniWaysTest, AServerWithoutAnAliasIsNoAliasWay)
{
    // Without "Nome Server" the alias is passed over, and the very first attempt is already the
    // file in the folder.
    writeDatiIni(folder(), {{"Alias", "ARCHIVIO"}});
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    EXPECT_EQ(connector.attempts.first(), "open " + folder() + "archivio.fdb");
}

TEST_F(DatiIniWaysTest, TheSharedFolderOfTheServerIsTheOnlyWay)
{
    // The name is server, share and file joined in UNC form. "Dati" and "Dati\" give the same
    // name, because a separator is added just where it is missing.
    const struct
    {
        const char *shared;
        const char *name;
    } cases[] = {
        {"Dati", "\\\\SRV\\Dati\\archivio.fdb"},
        {"Dati\\", "\\\\SRV\\Dati\\archivio.fdb"},
        {"Dati\\Ditta1", "\\\\SRV\\Dati\\Ditta1\\archivio.fdb"},
    };
    for (const auto &c : cases) {
        connector.attempts.clear();
        scripted.records.clear();
        // Writing the same keys again replaces the shared folder of the previous case, so dati.ini
        // holds one value at a time.
        writeDatiIni(folder(), {{"Nome Server", "SRV"}, {"PercorsoDatabase", c.shared}});
        // The first two cases share a name; emplace then keeps the earlier entry, which carries
        // the same error.
        connector.openFailures.emplace(c.name, serverDown("SRV"));
        EXPECT_FALSE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
        // No creation, no server dialog: the failure is told.
        EXPECT_EQ(connector.attempts, QStringList({QString("open ") + c.name})) << c.shared;
        ASSERT_EQ(scripted.records.size(), 1) << c.shared;
        EXPECT_TRUE(scripted.records[0].text.startsWith(QString("Errore: impossibile aprire il "
                                                                "database ")
                                                        + c.name))
            << scripted.records[0].text.toStdString();
    }
}

TEST_F(DatiIniWaysTest, ASharedFolderThatOpensIsUsed)
{
    const QString standIn = dir.file("condiviso.fdb");
    createDatabase(standIn);
    writeDatiIni(folder(), {{"Nome Server", "SRV"}, {"PercorsoDatabase", "Dati"}});
    // The file name passed counts here, unlike with an alias: user.fdb is looked for in the shared
    // folder.
    connector.standIns.insert("\\\\SRV\\Dati\\user.fdb", standIn);
    EXPECT_TRUE(ApriCreaDatabase(db, folder(), "user.fdb", "", "", nullptr));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(DatiIniWaysTest, AUncFolderOnADriveLetterShareGoesToTheServerWithoutAnyKey)
{
    const QString name = "SRV:D:\\Dati\\archivio.fdb";
    const QString standIn = dir.file("unc.fdb");
    createDatabase(standIn);
    connector.standIns.insert(name, standIn);
    ASSERT_TRUE(ApriCreaDatabase(db, "\\\\SRV\\D\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(DatiIniWaysTest, AUncFolderWhoseServerIsDownAsksForNoOtherServer)
{
    const QString name = "SRV:D:\\Dati\\archivio.fdb";
    // A server that is down allows no creation, so one attempt and one error naming the server's
    // path are all that may be recorded.
    connector.openFailures.emplace(name, serverDown("SRV"));
    EXPECT_FALSE(ApriCreaDatabase(db, "\\\\SRV\\D\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_TRUE(scripted.records[0].text.contains(name));
}

TEST_F(DatiIniWaysTest, AUncFolderWhoseDatabaseIsMissingIsCreatedOnTheServer)
{
    const QString name = "SRV:D:\\Dati\\archivio.fdb";
    // The error names the file as the server sees it, without the SRV prefix, while the connector
    // is keyed by the full name.
    connector.openFailures.emplace(name, missingOnServer("D:\\Dati\\archivio.fdb"));
    // The creation has to fail too, or the connector would pass SRV to the real client. The one
    // error then speaks of creating, not of opening.
    connector.createFailures.emplace(name, serverDown("SRV"));
    EXPECT_FALSE(ApriCreaDatabase(db, "\\\\SRV\\D\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + name, "create " + name}));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_TRUE(
        scripted.records[0].text.startsWith("Errore: impossibile creare il database " + name));
}

TEST_F(DatiIniWaysTest, ANamedShareNeedsItsPathOnTheServer)
{
    // Without "Percorso Nel Server": the warning, and nothing tried.
    EXPECT_FALSE(ApriCreaDatabase(db, "\\\\SRV\\Dati\\", "", "", "", nullptr));
    // A share called Dati does not tell which disk or folder of the server it stands for, so the
    // routine stops before the connector is reached.
    EXPECT_TRUE(connector.attempts.isEmpty());
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "message");
    EXPECT_TRUE(scripted.records[0].text.startsWith(
        "Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - Dati - "));

    // With it: the server's path; a failure gives the network-path error
    // and no dialog.
    scripted.records.clear();
    writeDatiIni("\\\\SRV\\Dati\\", {{"Percorso Nel Server", "E:\\Archivi\\"}});
    // On this system the whole text, backslashes included, is a single file name in the current
    // folder. If the file were not found there, the next call would just repeat the warning above.
    ASSERT_TRUE(QFileInfo::exists("\\\\SRV\\Dati\\dati.ini"));
    const QString name = "SRV:E:\\Archivi\\archivio.fdb";
    connector.openFailures.emplace(name, serverDown("SRV"));
    EXPECT_FALSE(ApriCreaDatabase(db, "\\\\SRV\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    ASSERT_EQ(scripted.records.size(), 1);
    // This failure is shown as a message, where the other ways show an error, and its fixed text
    // does not name the database.
    EXPECT_EQ(scripted.records[0].kind, "message");
    EXPECT_EQ(scripted.records[0].text, networkPathError);

    // And when it answers, the database is open.
    connector.openFailures.clear();
    connector.attempts.clear();
    scripted.records.clear();
    const QString standIn = dir.file("condiviso.fdb");
    createDatabase(standIn);
    // The connector looks at openFailures before standIns, so this entry takes effect because the
    // refusal was cleared first.
    connector.standIns.insert(name, standIn);
    EXPECT_TRUE(ApriCreaDatabase(db, "\\\\SRV\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(DatiIniWaysTest, AKnownServerIsTriedWithItsDriveLetterAndNoDialog)
{
    writeDatiIni("C:\\Dati\\", {{"Nome Server", "SRV"}, {"Lettera Disco Server", "E"}});
    // The server's name takes the local folder with its letter changed, C to E. It is tried
    // second, after the local path has failed.
    const QString name = "SRV:E:\\Dati\\archivio.fdb";
    connector.openFailures.emplace(name, serverDown("SRV"));
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    // The local path is neither opened nor created (it is no path here).
    EXPECT_EQ(connector.attempts, QStringList({"open C:\\Dati\\archivio.fdb", "open " + name}));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    // The failure told is that of the server, the last way tried, not the missing local file.
    EXPECT_TRUE(scripted.records[0].text.startsWith("Errore: impossibile aprire il database " + name
                                                    + ":\nUnable to complete network request"))
        << scripted.records[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists("C:\\Dati\\archivio.fdb"));
}

TEST_F(DatiIniWaysTest, AKnownServerCreatesAMissingDatabaseThere)
{
    writeDatiIni("C:\\Dati\\", {{"Nome Server", "SRV"}, {"Lettera Disco Server", "E"}});
    const QString name = "SRV:E:\\Dati\\archivio.fdb";
    connector.openFailures.emplace(name, missingOnServer("E:\\Dati\\archivio.fdb"));
    connector.standIns.insert(name, dir.file("remoto.fdb"));
    ASSERT_TRUE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts,
              QStringList({"open C:\\Dati\\archivio.fdb", "open " + name, "create " + name}));
    EXPECT_EQ(scripted.messages(), QStringList({created}));
    EXPECT_TRUE(QFileInfo::exists(dir.file("remoto.fdb")));
}

} // namespace
