// Where the text of a failed statement is left: the program's log folder,
// whatever folder the host was started in.

#include "context/utilities/ProgramFolders.h"
#include "context/utilities/SqlFallito.h"

#include "platform/core/ScritturaFile.h"

#include "support/DiscoPieno.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::test::readBytes;
using korvaf::test::writeBytes;

namespace {

// The program folder "programma" and the current folder "corrente" of a
// temporary folder, both put back at the end.
class SqlFallitoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("programma")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("corrente")));
        setProgramDir(dir.file(QStringLiteral("programma")));
        ASSERT_TRUE(QDir::setCurrent(dir.file(QStringLiteral("corrente"))));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_corrente);
        setProgramDir(QString());
    }

    test::TempDir dir;

private:
    QString m_corrente = QDir::currentPath();
};

enum class CartellaLog { Assente, Cartella, File };

struct Caso
{
    const char *name;
    CartellaLog log;
    const char *atteso; // under the temporary folder
};

class DoveFiniscono : public SqlFallitoTest, public ::testing::WithParamInterface<Caso>
{
};

TEST_P(DoveFiniscono, InTheLogFolderNeverInTheCurrentOne)
{
    const Caso &caso = GetParam();
    const QString log = dir.file(QStringLiteral("programma/ini_log_err"));
    if (caso.log == CartellaLog::Cartella) {
        ASSERT_TRUE(QDir().mkpath(log));
    }
    if (caso.log == CartellaLog::File)
        writeBytes(log, "non una cartella");

    for (const char *nome : {"debug.sql", "Errore.sql", "queryib.sql"}) {
        const QString atteso = dir.file(QString::fromLatin1(caso.atteso) + QLatin1Char('/') + QLatin1String(nome));
        EXPECT_EQ(ScriviSqlFallito(QString::fromLatin1(nome), QStringLiteral("INSERT INTO \"ORDINI\"(\r\n\"NOTE\"\r\n) VALUES(\r\n'però'\r\n)")),
                  atteso);
        EXPECT_EQ(readBytes(atteso), "INSERT INTO \"ORDINI\"(\r\n\"NOTE\"\r\n) VALUES(\r\n'per\xC3\xB2'\r\n)");
        // A later failure replaces the text of the earlier one whole.
        EXPECT_EQ(ScriviSqlFallito(QString::fromLatin1(nome), QStringLiteral("SELECT 1")), atteso);
        EXPECT_EQ(readBytes(atteso), "SELECT 1");
    }
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("corrente"))).isEmpty());
    // Writing there never makes the log folder.
    EXPECT_EQ(QFileInfo(log).isDir(), caso.log == CartellaLog::Cartella);
}

INSTANTIATE_TEST_SUITE_P(Casi, DoveFiniscono,
                         ::testing::Values(Caso{"NoLogFolder", CartellaLog::Assente, "programma"},
                                           Caso{"LogFolder", CartellaLog::Cartella, "programma/ini_log_err"},
                                           Caso{"LogNameIsAFile", CartellaLog::File, "programma"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SqlFallitoTest, AFolderWhereTheFileCannotGoGivesNoPathAndRaisesNothing)
{
    setProgramDir(dir.file(QStringLiteral("manca")));
    EXPECT_EQ(ScriviSqlFallito(QStringLiteral("debug.sql"), QStringLiteral("SELECT 1")), QString());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("manca"))));
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("corrente"))).isEmpty());
}

TEST_F(SqlFallitoTest, APathIsTakenAsItIs)
{
    const QString altrove = dir.file(QStringLiteral("altrove.sql"));
    EXPECT_EQ(ScriviSqlFallito(altrove, QStringLiteral("SELECT 1")), altrove);
    EXPECT_EQ(readBytes(altrove), "SELECT 1");
}

// A log folder on a full disk: no debug.sql at all, not an empty one.
TEST_F(SqlFallitoTest, AFullDiskLeavesNoFile)
{
    const QString testo = QStringLiteral("INSERT INTO \"ORDINI\" VALUES (1)");
    {
        ScritturaFile::ImpostaGuasto([](const QString &, qint64, qint64) { return ENOSPC; });
        EXPECT_EQ(ScriviSqlFallito(QStringLiteral("debug.sql"), testo), QString());
        ScritturaFile::ImpostaGuasto({});
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("programma"))).isEmpty());
    }
    test::DiscoPieno disco(64 * 1024, 0);
    if (!disco.Montato())
        GTEST_SKIP() << disco.Motivo().toStdString();
    setProgramDir(disco.path());
    EXPECT_EQ(ScriviSqlFallito(QStringLiteral("debug.sql"), testo), QString());
    EXPECT_FALSE(QFileInfo::exists(disco.file(QStringLiteral("debug.sql"))));
    EXPECT_EQ(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("riempimento")});
    setProgramDir(dir.file(QStringLiteral("programma")));
}

} // namespace
