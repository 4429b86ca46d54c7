/*
 * Checks how one database name is opened and, failing that, created, with the dialogs scripted and
 * a connector that records each "open NAME" and "create NAME". Most names reach real files in a
 * temporary folder, while servers this machine lacks are given errors beforehand. The path is
 * always an open first; a creation follows when that open fails for a missing database and the
 * name does not depend on the current folder. With an EsitoTentativo passed, a failure is handed
 * back in it; without one, the routine shows the error itself.
 */
#include "OpeningFixture.h"

#include "context/database/ConnettiOCreaDatabase.h"

#include <QFileInfo>

using namespace korvaf;
using namespace korvaf::test;

namespace {

using ConnettiOCreaDatabaseTest = OpeningTest;

TEST_F(ConnettiOCreaDatabaseTest, AMissingDatabaseIsCreatedAsTheLibraryWantsIt)
{
    const QString path = dir.file("nuovo.fdb");
    // Passing esito silences failures, not the news of a creation: the message expected below is
    // still shown.
    EsitoTentativo esito;
    ASSERT_TRUE(ConnettiOCreaDatabase(db, path, "", "", "", "", &esito));
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(esito.Connesso);
    EXPECT_TRUE(esito.Creato);
    EXPECT_EQ(esito.NomeDatabase, path);
    EXPECT_EQ(esito.Motivo, "");
    EXPECT_EQ(scripted.messages(), QStringList({"Effettuata creazione data base"}));
    EXPECT_EQ(scripted.records[0].kind, "message");
    EXPECT_EQ(connector.attempts, QStringList({"open " + path, "create " + path}));
    // The connector copies Params at the moment of creation, so this sees the creation lines
    // although db has its connection lines back by the time the call returns.
    ASSERT_EQ(connector.creationParams.size(), 1);
    EXPECT_EQ(connector.creationParams[0],
              QStringList({"USER \"SYSDBA\"", "PASSWORD \"lanternox\"", "PAGE_SIZE 4096"}));

    EXPECT_EQ(scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 4096);
    EXPECT_EQ(scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
    // TRIM is needed because system names are stored padded with blanks.
    EXPECT_EQ(scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              "WIN1252");
    EXPECT_FALSE(db.LoginPrompt());

    // The connection lines are back: the database opens again as it is.
    EXPECT_EQ(db.Params(), QStringList({"user_name=SYSDBA", "password=lanternox"}));
    // The creation itself left db connected, so the connection lines are put to use only by
    // closing and opening again.
    db.Close();
    EXPECT_NO_THROW(db.Open());
}

TEST_F(ConnettiOCreaDatabaseTest, TheCredentialsGivenGoToTheConnectionAndTheCreation)
{
    const QString path = dir.file("nuovo.fdb");
    ASSERT_TRUE(ConnettiOCreaDatabase(db, path, "", "", "MARIO", "segreta"));
    ASSERT_EQ(connector.creationParams.size(), 1);
    EXPECT_EQ(connector.creationParams[0],
              QStringList({"USER \"MARIO\"", "PASSWORD \"segreta\"", "PAGE_SIZE 4096"}));
    EXPECT_EQ(db.Params(), QStringList({"user_name=MARIO", "password=segreta"}));
    // A system table belongs to the user who created the database, so the file itself tells that
    // MARIO did, beyond what the recorded lines say.
    EXPECT_EQ(scalar("SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS "
                     "WHERE RDB$RELATION_NAME='RDB$DATABASE'")
                  .toString(),
              "MARIO");
}

TEST_F(ConnettiOCreaDatabaseTest, AnExistingDatabaseOpensWithoutAWord)
{
    const QString path = dir.file("esistente.fdb");
    // The fixture makes this file with 8192-byte pages and one row holding 7. The routine creates
    // with 4096, so the two values read at the end tell an opened file from one created anew.
    createDatabase(path);
    EsitoTentativo esito;
    ASSERT_TRUE(ConnettiOCreaDatabase(db, path, "", "", "", "", &esito));
    EXPECT_FALSE(esito.Creato);
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(connector.attempts, QStringList({"open " + path}));
    EXPECT_EQ(scalar("SELECT N FROM PROVA").toInt(), 7);
    EXPECT_EQ(scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 8192);
}

TEST_F(ConnettiOCreaDatabaseTest, AnOpenConnectionIsClosedFirst)
{
    const QString first = dir.file("primo.fdb");
    const QString second = dir.file("secondo.fdb");
    createDatabase(first);
    createDatabase(second);
    ASSERT_TRUE(ConnettiOCreaDatabase(db, first, "", "", "", ""));
    // db is still connected to the first file here, and the caller does not close it before asking
    // for the second.
    ASSERT_TRUE(ConnettiOCreaDatabase(db, second, "", "", "", ""));
    EXPECT_EQ(db.DatabaseName(), second);
}

TEST_F(ConnettiOCreaDatabaseTest, AFileThatIsNoDatabaseIsNeitherOpenedNorCreatedOver)
{
    const QString path = dir.file("rotto.fdb");
    // The file exists but holds no database, so the open fails with a cause other than
    // MissingDatabase and no creation may follow. The bytes are compared at the end because a
    // creation would have replaced them.
    writeBytes(path, QByteArray(8192, 'x'));
    EsitoTentativo esito;
    EXPECT_FALSE(ConnettiOCreaDatabase(db, path, "", "", "", "", &esito));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(connector.attempts, QStringList({"open " + path}));
    EXPECT_NE(esito.Causa, EIBError::Kind::MissingDatabase);
    EXPECT_FALSE(esito.Motivo.isEmpty()) << "the failure is kept for the caller to tell";
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray(8192, 'x'));
}

TEST_F(ConnettiOCreaDatabaseTest, AFailedCreationSaysWhy)
{
    // The folder "manca" is never made, so the open finds no file and the creation that follows
    // has nowhere to put one: both attempts are recorded and both fail.
    const QString path = dir.file("manca/archivio.fdb");
    const QString causa =
        "la cartella " + dir.file("manca") + " non esiste: il database non può esservi creato.";
    // Alone, it tells the failure itself, without the client's English.
    EXPECT_FALSE(ConnettiOCreaDatabase(db, path, "", "", "", ""));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(connector.attempts, QStringList({"open " + path, "create " + path}));
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_EQ(scripted.records[0].text, "Errore: impossibile creare il database " + path + ":\n" + causa);
    // The connection lines must come back after a failed creation too, or the next open on db
    // would be given USER, PASSWORD and PAGE_SIZE lines.
    EXPECT_EQ(db.Params(), QStringList({"user_name=SYSDBA", "password=lanternox"}));

    // With a caller to tell it, the cause is handed back, untold.
    scripted.records.clear();
    EsitoTentativo esito;
    EXPECT_FALSE(ConnettiOCreaDatabase(db, path, "", "", "", "", &esito));
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_TRUE(esito.CreazioneFallita);
    EXPECT_EQ(esito.Motivo, causa);
    EXPECT_EQ(esito.Spiegazione, causa);
    EXPECT_EQ(db.Params(), QStringList({"user_name=SYSDBA", "password=lanternox"}));
}

TEST_F(ConnettiOCreaDatabaseTest, OnlyAMissingDatabaseIsCreated)
{
    // Each failure of the connection, and whether a creation follows.
    const QString name = "SRV:/srv/dati/archivio.fdb";
    // Five failures of the open, of which the last alone stands for a missing database. "other
    // failure" carries isc_io_error as that one does, but without isc_io_open_err and ENOENT, so
    // an I/O error by itself must not lead to a creation.
    const struct
    {
        const char *what;
        EIBError error;
        bool creates;
    } cases[] = {
        {"login refused", loginRefused(), false},
        {"server down", serverDown("SRV"), false},
        {"other failure", EIBError("file in use", {isc_io_error}, -902, 0, {}), false},
        {"lock conflict", EIBError("lock", {isc_lock_conflict}, -901, 0, {}), false},
        {"missing file", missingOnServer("/srv/dati/archivio.fdb"), true},
    };
    for (const auto &c : cases) {
        // The maps are emptied each time round because emplace keeps an entry already there:
        // without this, every case would repeat the refused login.
        connector.attempts.clear();
        connector.openFailures.clear();
        connector.openFailures.emplace(name, c.error);
        connector.createFailures.clear();
        // The creation is made to fail as well, so the missing-file case never reaches a real
        // server and the call returns false in all five cases.
        connector.createFailures.emplace(name, serverDown("SRV"));
        scripted.records.clear();
        EsitoTentativo esito;
        EXPECT_FALSE(
            ConnettiOCreaDatabase(db, "/srv/dati/archivio.fdb", "SRV", "", "", "", &esito));
        EXPECT_EQ(connector.attempts.contains("create " + name), c.creates) << c.what;
        // Causa tells why the open failed, even when a creation was tried afterwards and failed
        // for its own reason.
        EXPECT_EQ(esito.Causa, c.error.kind()) << c.what;
        if (!c.creates) {
            EXPECT_EQ(esito.Motivo, c.error.Message()) << c.what;
            EXPECT_TRUE(scripted.records.isEmpty()) << c.what;
        }
    }
}

TEST_F(ConnettiOCreaDatabaseTest, TheServerAndItsDriveLetterMakeTheName)
{
    // Letter E takes the place of C and the server goes in front: C:\Dati\archivio.fdb becomes
    // SRV:E:\Dati\archivio.fdb.
    const QString name = "SRV:E:\\Dati\\archivio.fdb";
    connector.openFailures.emplace(name, serverDown("SRV"));
    EsitoTentativo esito;
    EXPECT_FALSE(ConnettiOCreaDatabase(db, "C:\\Dati\\archivio.fdb", "SRV", "E", "", "", &esito));
    EXPECT_EQ(esito.NomeDatabase, name);
    EXPECT_EQ(connector.attempts, QStringList({"open " + name}));
}

TEST_F(ConnettiOCreaDatabaseTest, NothingIsCreatedWhereTheCurrentFolderDecides)
{
    // Relative names now resolve inside the temporary folder, so a file created by mistake would
    // show up in the listing after the loop.
    CurrentFolder here(dir.path());
    // A drive-letter path is no path on this system; say the client found
    // no such file (the engine itself takes "C:" for a host).
    connector.openFailures.emplace("C:\\Dati\\archivio.fdb",
                                   missingOnServer("C:\\Dati\\archivio.fdb"));
    // All four are relative on this system, the drive-letter and UNC forms included, since none
    // begins with "/".
    for (const char *relative : {"archivio.fdb", "C:\\Dati\\archivio.fdb",
                                 "\\\\SRV\\Dati\\archivio.fdb", "dati/archivio.fdb"}) {
        connector.attempts.clear();
        EsitoTentativo esito;
        EXPECT_FALSE(ConnettiOCreaDatabase(db, relative, "", "", "", "", &esito)) << relative;
        EXPECT_EQ(connector.attempts, QStringList({QString("open ") + relative})) << relative;
        EXPECT_EQ(esito.Causa, EIBError::Kind::MissingDatabase) << relative;
        EXPECT_EQ(esito.Motivo, "il database non esiste e non viene creato, perché il percorso "
                                "non è assoluto e dipenderebbe dalla cartella corrente")
            << relative;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(scripted.records.isEmpty());

    // An existing one opens all the same.
    createDatabase(dir.file("archivio.fdb"));
    // This is the first name refused above: being relative forbids the creation, not the opening.
    EXPECT_TRUE(ConnettiOCreaDatabase(db, "archivio.fdb", "", "", "", ""));
    EXPECT_EQ(scalar("SELECT N FROM PROVA").toInt(), 7);
}

} // namespace
