#include "context/utilities/FileServices.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/localtables/TTable.h"

#include "support/FileBytes.h"
#include "support/TableHolder.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvaf;
using korvaf::test::readBytes;
using korvaf::test::writeBytes;

namespace {

QStringList entriesIn(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Sets an environment variable for one test.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(PercorsoFileIni, TheWindowsFolderUnlessTheProgramFolderHasIniLogErr)
{
    test::TempDir dir;
    EnvGuard windows("KORVAF_WINDOWS_DIR", dir.file(QStringLiteral("windows")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    const QString exe = dir.file(QStringLiteral("bin/korvaf-host"));

    EXPECT_EQ(PercorsoFileIni(exe), dir.file(QStringLiteral("windows/Kavrium.ini")));
    // The Windows folder always exists; the file is not looked for.
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("windows"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("windows/Kavrium.ini"))));

    // A file of that name is no folder.
    writeBytes(dir.file(QStringLiteral("bin/ini_log_err")), "x");
    EXPECT_EQ(PercorsoFileIni(exe), dir.file(QStringLiteral("windows/Kavrium.ini")));
    QFile::remove(dir.file(QStringLiteral("bin/ini_log_err")));

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin/ini_log_err")));
    EXPECT_EQ(PercorsoFileIni(exe), dir.file(QStringLiteral("bin/ini_log_err/Kavrium.ini")));
}

TEST(ProgramFolders, TheWindowsFolderDefaultsUnderTheHomeFolder)
{
    test::TempDir dir;
    EnvGuard home("HOME", dir.path());
    EnvGuard windows("KORVAF_WINDOWS_DIR", QString());
    EXPECT_EQ(windowsDir(), dir.file(QStringLiteral(".local/share/KorvaF/windows")));
    EXPECT_TRUE(QFileInfo(windowsDir()).isDir());
}

TEST(ProgramFolders, TheProgramFolderIsTheExecutablesUnlessSet)
{
    EXPECT_EQ(programDir(), QCoreApplication::applicationDirPath());
    setProgramDir(QStringLiteral("/opt/kavrium/bin/"));
    EXPECT_EQ(programDir(), QStringLiteral("/opt/kavrium/bin"));
    EXPECT_EQ(QFileInfo(programFilePath()).path(), QStringLiteral("/opt/kavrium/bin"));
    setProgramDir(QString());
    EXPECT_EQ(programDir(), QCoreApplication::applicationDirPath());
}

TEST(ProgramFolders, AHostElsewhereNamesTheProgramFolderInTheEnvironment)
{
    EnvGuard host("KORVAF_PROGRAM_DIR", QStringLiteral("/srv/kavrium/programma/"));
    EXPECT_EQ(programDir(), QStringLiteral("/srv/kavrium/programma"));
    // A folder set by the program itself still wins.
    setProgramDir(QStringLiteral("/opt/kavrium/bin"));
    EXPECT_EQ(programDir(), QStringLiteral("/opt/kavrium/bin"));
    setProgramDir(QString());
}

TEST(TDirectoryAndTFile, ExistsTellsFoldersFromFiles)
{
    test::TempDir dir;
    writeBytes(dir.file(QStringLiteral("a.txt")), "x");
    EXPECT_TRUE(TDirectory::Exists(dir.path()));
    EXPECT_FALSE(TDirectory::Exists(dir.file(QStringLiteral("a.txt"))));
    EXPECT_FALSE(TDirectory::Exists(dir.file(QStringLiteral("manca"))));
    EXPECT_FALSE(TDirectory::Exists(QString()));
    EXPECT_TRUE(TFile::Exists(dir.file(QStringLiteral("a.txt"))));
    EXPECT_FALSE(TFile::Exists(dir.path()));
    EXPECT_FALSE(TFile::Exists(dir.file(QStringLiteral("manca.txt"))));
}

TEST(TFile, CopyOverwritesWholeOrNotAtAll)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("EXPORT.xls"));
    const QString target = dir.file(QStringLiteral("COPIA.xls"));
    QByteArray content;
    for (int i = 0; i < 200000; ++i)
        content.append(char(i % 251));
    writeBytes(source, content);
    writeBytes(target, "vecchio");
    EXPECT_TRUE(TFile::Copy(source, target));
    EXPECT_EQ(readBytes(target), content);

    EXPECT_FALSE(TFile::Copy(dir.file(QStringLiteral("manca.xls")), target));
    EXPECT_EQ(readBytes(target), content);
    EXPECT_FALSE(TFile::Copy(source, dir.file(QStringLiteral("manca/COPIA.xls"))));
    // A folder in the way of the target stays as it is.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("CARTELLA.xls")));
    EXPECT_FALSE(TFile::Copy(source, dir.file(QStringLiteral("CARTELLA.xls"))));
    EXPECT_EQ(entriesIn(dir.path()),
              (QStringList{QStringLiteral("CARTELLA.xls"), QStringLiteral("COPIA.xls"), QStringLiteral("EXPORT.xls")}));
}

TEST(TFile, DeleteReportsItsResult)
{
    test::TempDir dir;
    writeBytes(dir.file(QStringLiteral("a.csv")), "x");
    EXPECT_TRUE(TFile::Delete(dir.file(QStringLiteral("a.csv"))));
    EXPECT_FALSE(TFile::Exists(dir.file(QStringLiteral("a.csv"))));
    EXPECT_FALSE(TFile::Delete(dir.file(QStringLiteral("a.csv"))));
    EXPECT_FALSE(TFile::Delete(dir.path()));
}

TEST(TFile, RenameCopiesThenDeletesAndNeverLosesTheSource)
{
    test::TempDir dir;
    const QString source = dir.file(QStringLiteral("input.xlsx"));
    writeBytes(source, "foglio");

    // Only the letter case differs: no rename.
    TFile::Rename(source, QStringLiteral("INPUT.XLSX"));
    EXPECT_EQ(entriesIn(dir.path()), QStringList{QStringLiteral("input.xlsx")});

    writeBytes(dir.file(QStringLiteral("Risultato.xlsx")), "vecchio");
    TFile::Rename(source, QStringLiteral("Risultato.xlsx"));
    EXPECT_EQ(entriesIn(dir.path()), QStringList{QStringLiteral("Risultato.xlsx")});
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Risultato.xlsx"))), QByteArray("foglio"));

    // The copy cannot be made (a folder has the new name): the source stays.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Occupato.xlsx")));
    TFile::Rename(dir.file(QStringLiteral("Risultato.xlsx")), QStringLiteral("Occupato.xlsx"));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Risultato.xlsx"))), QByteArray("foglio"));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("Occupato.xlsx"))).isDir());
    // A missing source: nothing happens.
    TFile::Rename(dir.file(QStringLiteral("manca.xlsx")), QStringLiteral("altro.xlsx"));
    EXPECT_EQ(entriesIn(dir.path()), (QStringList{QStringLiteral("Occupato.xlsx"), QStringLiteral("Risultato.xlsx")}));
}

TEST(TFile, IsInUseSeesLocksOfTablesProgramsAndTheOfficeSuite)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("modello.xls"));
    writeBytes(path, "x");
    EXPECT_FALSE(TFile::IsInUse(dir.file(QStringLiteral("manca.xls"))));
    EXPECT_FALSE(TFile::IsInUse(dir.path()));
    EXPECT_FALSE(TFile::IsInUse(path));

    // A record lock (the office suite's way).
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        EXPECT_TRUE(TFile::IsInUse(path));
        ::close(fd);
    }
    EXPECT_FALSE(TFile::IsInUse(path));

    // The office suite's lock file beside the document.
    writeBytes(dir.file(QStringLiteral(".~lock.modello.xls#")), "utente");
    EXPECT_TRUE(TFile::IsInUse(path));
    QFile::remove(dir.file(QStringLiteral(".~lock.modello.xls#")));

    // A table held by this program or by another process.
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("GRAFTMP.DB"));
    table.AddFieldDef(QStringLiteral("A"), TLocalFieldType::Integer);
    table.CreateTable();
    EXPECT_FALSE(TFile::IsInUse(table.FilePath()));
    table.Open();
    EXPECT_TRUE(TFile::IsInUse(table.FilePath()));
    table.Close();
    test::TableHolder holder(QStringLiteral(KORVAF_TABLELOCK), dir.path(), QStringLiteral("GRAFTMP.DB"));
    ASSERT_TRUE(holder.held());
    EXPECT_TRUE(TFile::IsInUse(table.FilePath()));
    holder.release();
    EXPECT_FALSE(TFile::IsInUse(table.FilePath()));
}

} // namespace
