#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/EmbeddedEngineConfig.h"

#include <QDir>
#include <QFileInfo>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class TIBDatabaseTest : public DatabaseFixture
{
};

TEST_P(TIBDatabaseTest, CreatesWin1252DatabasesOfDialect3AndPageSize4096)
{
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
    EXPECT_EQ(scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 4096);
    EXPECT_EQ(scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(), "WIN1252");
    // The connection speaks the archive's own set.
    EXPECT_EQ(scalar("SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                     "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                     "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                  .toString(),
              "WIN1252");
    EXPECT_EQ(scalar("SELECT CURRENT_USER FROM RDB$DATABASE").toString().trimmed(), "SYSDBA");
    // A plain path runs in this process; "host:path" goes through the server.
    const QVariant protocol = scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                     "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    if (GetParam() == FirebirdTarget::Embedded)
        EXPECT_TRUE(protocol.isNull()) << protocol.toString().toStdString();
    else
        EXPECT_TRUE(protocol.toString().startsWith("TCP")) << protocol.toString().toStdString();
}

TEST_P(TIBDatabaseTest, ClosesAndOpensAgainWithTheConnectionLines)
{
    exec("CREATE TABLE T(A INTEGER)");
    tr.Commit();
    db.Close();
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(tr.InTransaction());

    db.SetConnected(true);
    ASSERT_TRUE(db.Connected());
    tr.StartTransaction();
    exec("INSERT INTO T VALUES(1)");
    tr.Commit();
    db.SetConnected(false);
    EXPECT_FALSE(db.Connected());
    db.Open();
    tr.StartTransaction();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toLongLong(), 1);
}

TEST_P(TIBDatabaseTest, ClosingRollsBackTheOpenTransactionsAndFreesStatements)
{
    exec("CREATE TABLE T(A INTEGER)");
    tr.Commit();
    tr.StartTransaction();
    TIBSQL select;
    select.SetDatabase(&db);
    select.SQL() << "SELECT A FROM T";
    select.ExecQuery();
    EXPECT_TRUE(select.Prepared());
    exec("INSERT INTO T VALUES(1)");

    db.Close();
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_FALSE(select.Prepared());
    EXPECT_FALSE(select.Open());

    db.Open();
    tr.StartTransaction();
    select.ExecQuery(); // prepared again on the new connection
    EXPECT_TRUE(select.Eof()) << "the insert was not committed";
}

TEST_P(TIBDatabaseTest, AnotherConnectionSeesCommittedRows)
{
    exec("CREATE TABLE T(A INTEGER)");
    tr.CommitRetaining();
    exec("INSERT INTO T VALUES(7)");
    tr.Commit();

    TIBDatabase other;
    openSecond(other);
    TIBTransaction otherTr;
    otherTr.SetDefaultDatabase(&other);
    otherTr.StartTransaction();
    EXPECT_EQ(scalar("SELECT A FROM T", &otherTr).toInt(), 7);
}

TEST_P(TIBDatabaseTest, TestConnectedTellsAnOpenConnection)
{
    EXPECT_TRUE(db.TestConnected());
    db.Close();
    EXPECT_FALSE(db.TestConnected());
}

TEST_P(TIBDatabaseTest, TheNameOfAConnectedDatabaseCannotChange)
{
    EXPECT_THROW(db.SetDatabaseName(dir.file("altro.fdb")), EIBError);
    EXPECT_EQ(db.DatabaseName(), name);
    db.SetDatabaseName(name); // the same name is no change
}

TEST_P(TIBDatabaseTest, AMissingDatabaseIsToldApart)
{
    TIBDatabase missing;
    missing.SetDatabaseName(databaseName(GetParam(), dir, "mancante.fdb"));
    missing.SetParams(adminConnectionParams());
    try {
        missing.Open();
        FAIL() << "opened a missing database";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.IsMissingDatabase()) << e.Message().toStdString();
        EXPECT_FALSE(e.IsLoginFailed());
        EXPECT_FALSE(e.IsServerUnavailable());
        EXPECT_NE(e.IBErrorCode(), 0);
        EXPECT_TRUE(e.Message().contains("mancante.fdb")) << e.Message().toStdString();
    }
    EXPECT_FALSE(missing.Connected());
    EXPECT_FALSE(QFileInfo::exists(dir.file("mancante.fdb"))) << "opening must not create";
}

TEST_P(TIBDatabaseTest, CreatingOverAnExistingDatabaseFails)
{
    TIBDatabase again;
    again.SetDatabaseName(name);
    again.SetParams(adminCreationParams(4096));
    try {
        again.CreateDatabase();
        FAIL() << "created over an existing database";
    } catch (const EIBError &e) {
        EXPECT_FALSE(e.IsMissingDatabase());
        EXPECT_NE(e.IBErrorCode(), 0);
    }
    EXPECT_FALSE(again.Connected());
    // The existing one is untouched.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RDB$DATABASE").toInt(), 1);
}

TEST_P(TIBDatabaseTest, CreatingInAMissingFolderFailsAndSaysWhy)
{
    TIBDatabase created;
    created.SetDatabaseName(databaseName(GetParam(), dir, "manca/archivio.fdb"));
    created.SetParams(adminCreationParams(4096));
    try {
        created.CreateDatabase();
        FAIL() << "created in a missing folder";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.Message().contains("archivio.fdb")) << e.Message().toStdString();
    }
    EXPECT_FALSE(created.Connected());
}

TEST_P(TIBDatabaseTest, DestroyingTheDatabaseLeavesItsUsersSafe)
{
    auto other = std::make_unique<TIBDatabase>();
    openSecond(*other);
    TIBTransaction otherTr;
    otherTr.SetDefaultDatabase(other.get());
    otherTr.StartTransaction();
    TIBSQL q;
    q.SetDatabase(other.get());
    q.SetTransaction(&otherTr);
    q.SQL() << "SELECT 1 FROM RDB$DATABASE";
    q.ExecQuery();

    other.reset();
    EXPECT_EQ(otherTr.DefaultDatabase(), nullptr);
    EXPECT_FALSE(otherTr.InTransaction());
    EXPECT_EQ(q.Database(), nullptr);
    EXPECT_FALSE(q.Prepared());
    EXPECT_THROW(q.ExecQuery(), EIBError);
}

INSTANTIATE_TEST_SUITE_P(Targets, TIBDatabaseTest, allTargets(), targetName);

TEST(TIBDatabase, AnEmptyNameIsRefused)
{
    TIBDatabase db;
    db.SetParams(adminConnectionParams());
    EXPECT_THROW(db.Open(), EIBError);
    db.SetParams(adminCreationParams(4096));
    EXPECT_THROW(db.CreateDatabase(), EIBError);
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(".fdb")));
}

TEST(TIBDatabase, BadParameterLinesAreRefusedBeforeConnecting)
{
    TempDir dir;
    TIBDatabase db;
    db.SetDatabaseName(dir.file("x.fdb"));
    db.SetParams({"utente=SYSDBA"});
    EXPECT_THROW(db.CreateDatabase(), EIBError);
    EXPECT_FALSE(QFileInfo::exists(dir.file("x.fdb")));
}

TEST(TIBDatabase, EmbeddedOpensNeedNoPassword)
{
    TempDir dir;
    TIBDatabase db;
    createScratchDatabase(db, dir.file("x.fdb"));
    db.Close();
    db.SetParams({"user_name=SYSDBA", "password=qualsiasi"});
    EXPECT_NO_THROW(db.Open());
}

namespace {

// One column of MON$DATABASE, as this attachment sees its database.
int monitoredDatabase(TIBDatabase &database, const char *column)
{
    TIBTransaction t;
    t.SetDefaultDatabase(&database);
    t.StartTransaction();
    TIBSQL q;
    q.SetDatabase(&database);
    q.SetTransaction(&t);
    q.SQL() << QStringLiteral("SELECT %1 FROM MON$DATABASE").arg(QLatin1String(column));
    q.ExecQuery();
    const int value = q.Fields(0).AsInteger();
    q.Close();
    t.Commit();
    return value;
}

int pageBuffers(TIBDatabase &database)
{
    return monitoredDatabase(database, "MON$PAGE_BUFFERS");
}

int forcedWrites(TIBDatabase &database)
{
    return monitoredDatabase(database, "MON$FORCED_WRITES");
}

} // namespace

// A database the library creates flushes the disk at every commit, so that
// a committed row survives a crash of the machine; the tests' own scratch
// copies skip the flushes, which only made the suite wait.
TEST(TIBDatabase, ADatabaseItCreatesForcesItsWritesUnlikeTheTestsScratchCopies)
{
    TempDir dir;
    TIBDatabase created;
    created.SetDatabaseName(dir.file("creato.fdb"));
    created.SetParams(adminCreationParams(8192));
    created.CreateDatabase();
    EXPECT_EQ(forcedWrites(created), 1);
    created.Close();
    created.SetParams(adminConnectionParams());
    created.Open();
    EXPECT_EQ(forcedWrites(created), 1);

    TIBDatabase scratch;
    createScratchDatabase(scratch, dir.file("prova.fdb"));
    EXPECT_EQ(forcedWrites(scratch), 0);
    TIBDatabase file;
    createDatabaseFile(dir.file("file.fdb"));
    connectAsAdmin(file, dir.file("file.fdb"));
    EXPECT_EQ(forcedWrites(file), 0);
}

TEST(TIBDatabase, EachEmbeddedAttachmentHasASmallCacheUnlessItAsksForMore)
{
    if (firebird::prepareSharedEmbeddedEngine().isEmpty())
        GTEST_SKIP() << "the engine runs with a configuration of the environment";
    TempDir dir;
    TIBDatabase plain;
    createScratchDatabase(plain, dir.file("x.fdb"));
    plain.Close();
    plain.Open();
    EXPECT_EQ(pageBuffers(plain), TIBDatabase::PagineCacheLettura);

    TIBDatabase bulk;
    bulk.SetPageBuffers(TIBDatabase::PagineCacheScrittureMassive);
    connectAsAdmin(bulk, dir.file("x.fdb"));
    EXPECT_EQ(pageBuffers(bulk), TIBDatabase::PagineCacheScrittureMassive);
    // The request is the attachment's own: the database keeps its setting
    // for the others, and a reconnection asks again.
    TIBDatabase other;
    connectAsAdmin(other, dir.file("x.fdb"));
    EXPECT_EQ(pageBuffers(other), TIBDatabase::PagineCacheLettura);
    bulk.Close();
    bulk.Open();
    EXPECT_EQ(pageBuffers(bulk), TIBDatabase::PagineCacheScrittureMassive);
}

TEST(TIBDatabase, AServerThatDoesNotAnswerIsUnavailable)
{
    // Nothing listens on port 1 of the loopback address.
    TIBDatabase db;
    db.SetDatabaseName("127.0.0.1/1:/tmp/korvaf-non-esiste.fdb");
    db.SetParams(adminConnectionParams());
    try {
        db.Open();
        FAIL() << "connected to nothing";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.IsServerUnavailable()) << e.Message().toStdString();
        EXPECT_FALSE(e.IsMissingDatabase());
    }
}

class ServerOnly : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (testServer().isEmpty())
            KORVAF_SKIP_MISSING("KORVAF_TEST_SERVER non impostato: nessun server Firebird");
    }
};

TEST_F(ServerOnly, AWrongPasswordIsALoginFailure)
{
    TempDir dir;
    TIBDatabase db;
    db.SetDatabaseName(databaseName(FirebirdTarget::Server, dir, "x.fdb"));
    db.SetParams({"user_name=SYSDBA", "password=sbagliata"});
    try {
        db.Open();
        FAIL() << "opened with a wrong password";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.IsLoginFailed()) << e.Message().toStdString();
        EXPECT_FALSE(e.IsMissingDatabase());
    }
}

TEST_F(ServerOnly, AMissingAliasIsAMissingDatabase)
{
    TIBDatabase db;
    db.SetDatabaseName(testServer() + ":korvaf_alias_inesistente");
    db.SetParams(adminConnectionParams());
    try {
        db.Open();
        FAIL() << "opened a missing alias";
    } catch (const EIBError &e) {
        EXPECT_TRUE(e.IsMissingDatabase()) << e.Message().toStdString();
    }
}

} // namespace
