#include "context/utilities/FolderRoutines.h"
#include "context/utilities/ProgramFolders.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::test::writeBytes;

namespace {

// Puts the current folder back after a test that changes it.
class CurrentFolderGuard
{
public:
    CurrentFolderGuard() : m_saved(QDir::currentPath()) {}
    ~CurrentFolderGuard() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

TEST(CreaECambiaCartella, CreatesEveryMissingFolderAndEntersIt)
{
    CurrentFolderGuard guard;
    test::TempDir dir;
    const QString target = dir.file(QStringLiteral("QUERY/RISPTMP/SUMPROG"));
    CreaECambiaCartella(target);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(target).canonicalPath());
    // An existing folder is just entered.
    CreaECambiaCartella(dir.path());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(CreaECambiaCartella, AFolderThatCannotBeMadeRaisesAndLeavesTheCurrentFolder)
{
    CurrentFolderGuard guard;
    test::TempDir dir;
    writeBytes(dir.file(QStringLiteral("file")), {});
    const QString before = QDir::currentPath();
    try {
        CreaECambiaCartella(dir.file(QStringLiteral("file/sotto")));
        FAIL() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("file/sotto")));
    }
    EXPECT_THROW(CreaECambiaCartella(QString()), EInOutError);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(LeggiSezioniUtentiIni, ReadsTheUsersOfTheCompanyNamesFile)
{
    test::TempDir dir;
    setProgramDir(dir.path());
    QStringList users{QStringLiteral("vecchio")};
    // No file: an empty list.
    LeggiSezioniUtentiIni(users);
    EXPECT_TRUE(users.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("NOMIDIT")));
    writeBytes(dir.file(QStringLiteral("NOMIDIT/UTENTI.INI")),
               "[1 MARIO]\r\nPassword=x\r\n[2 NICOL\xD2]\r\n\r\n[3 ANNA]\r\n");
    LeggiSezioniUtentiIni(users);
    EXPECT_EQ(users, (QStringList{QStringLiteral("1 MARIO"), QStringLiteral("2 NICOLÒ"), QStringLiteral("3 ANNA")}));
    setProgramDir(QString());
}

} // namespace
