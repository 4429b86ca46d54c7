/*
 * Opens archives through ConnettiDatabase0, which is given the path itself and not the name of a
 * call value. The plain tests take an existing file, a missing one that gets created, and an empty
 * path that fails. The last test builds an archive with the host's schema on each available
 * target, then connects a context to it to write and read named values. Records are cleared just
 * before the opening, so the messages checked are those of that call.
 */
#include "support/CallContextFixture.h"
#include "support/FirebirdTestTarget.h"

#include <QFile>

using namespace korvaf;
using namespace korvaf::test;

namespace {

using ConnectionsTest = CallContextTest;

TEST_F(ConnectionsTest, AnExistingArchiveIsOpened)
{
    auto context = this->context(1);
    scripted.records.clear();
    EXPECT_TRUE(context->ConnettiDatabase0(archive()));
    EXPECT_TRUE(context->IBDatabase1->Connected());
    EXPECT_EQ(context->IBDatabase1->DatabaseName(), archive());
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(ConnectionsTest, AMissingArchiveIsCreatedWhereThePathSays)
{
    // A long path: the whole of it counts.
    const QString folder =
        dir.file(QString("archivi/%1/%2").arg(QString(90, 'a'), QString(90, 'b')));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/nuovo archivio.fdb";
    auto context = this->context(1);
    scripted.records.clear();
    EXPECT_TRUE(context->ConnettiDatabase0(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(context->IBDatabase1->Connected());
    EXPECT_EQ(scripted.messages(), QStringList{"Effettuata creazione data base"});
}

TEST_F(ConnectionsTest, AFailedOpeningIsToldAndLeavesTheArchiveClosed)
{
    auto context = this->context(1);
    // A good connection is made first, so the check below shows that a failed opening also drops
    // the archive that was open.
    ASSERT_TRUE(context->ConnettiDatabase0(archive()));
    scripted.records.clear();
    // No folder: the current folder is no place for an archive.
    EXPECT_FALSE(context->ConnettiDatabase0(QString()));
    EXPECT_FALSE(context->IBDatabase1->Connected());
    ASSERT_FALSE(scripted.messages("error").isEmpty());
    EXPECT_EQ(scripted.messages("error").last(), "Errore apertura archivio");
}

// An archive reached through the server as well as by the embedded engine.
class ArchiveTargetTest : public CallContextTest,
                          public ::testing::WithParamInterface<FirebirdTarget>
{
protected:
    void SetUp() override
    {
        KORVAF_SKIP_WITHOUT_SERVER(GetParam());
        CallContextTest::SetUp();
    }
};

TEST_P(ArchiveTargetTest, TheArchiveServesNamedValues)
{
    TempDir folder;
    const QString name = databaseName(GetParam(), folder, "ditta.fdb");
    {
        // The block ends this connection before the context opens the same archive.
        TIBDatabase created;
        createScratchDatabase(created, name);
        CreaSchemaHost(created, SchemaHostArchivio());
    }
    auto context = this->context(1);
    scripted.records.clear();
    ASSERT_TRUE(context->ConnettiDatabase0(name));
    EXPECT_EQ(context->IBDatabase1->IsRemote(), GetParam() == FirebirdTarget::Server);
    EXPECT_TRUE(context->SettaValoreTabX("Ditta_Citta", "Sant'Elpidio", false));
    // The apostrophe is not kept as typed: it comes back as the acute accent, U+00B4.
    EXPECT_EQ(context->ValoreTabX("Ditta_Citta", false), "Sant" + QString(QChar(0xB4)) + "Elpidio");
    EXPECT_EQ(context->ValoreGeneratore("CODICETABXCOUNTER"), "2");
    EXPECT_TRUE(scripted.records.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, ArchiveTargetTest, allTargets(), targetName);

} // namespace
