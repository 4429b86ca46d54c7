#include "platform/ini/PathIgnoringCase.h"
#include "platform/ini/TIniFile.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvaf;
using korvaf::test::readBytes;
using korvaf::test::writeBytes;

namespace {

TEST(TIniFile, WritesWindows1252WithCrLfAndReadsItBack)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("dati.ini"));
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Nome Server"), QStringLiteral("Forlì"));
    ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Lettera Disco Server"), QStringLiteral("E"));
    ini.WriteString(QStringLiteral("Città"), QStringLiteral("Costo"), QStringLiteral("10 €"));

    EXPECT_EQ(readBytes(path), QByteArray("[CONFIG]\r\nNome Server=Forl\xEC\r\nLettera Disco Server=E\r\n"
                                          "[Citt\xE0]\r\nCosto=10 \x80\r\n"));
    // A second object sees what the first one wrote.
    TIniFile other(path);
    EXPECT_EQ(other.ReadString(QStringLiteral("config"), QStringLiteral("nome server"), {}),
              QStringLiteral("Forlì"));
    EXPECT_EQ(other.ReadString(QStringLiteral("CITTÀ"), QStringLiteral("Costo"), {}), QStringLiteral("10 €"));
    // Nothing but the file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dati.ini")});
}

TEST(TIniFile, AChangeKeepsTheOtherBytesOfTheFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Kavrium.ini"));
    const QByteArray original("; scritto a mano\r\n[Rossi Srl]\r\nRigheStampaQuery = 60\r\n"
                              "Programma riferimento Excel=C:\\Program Files\\LibreOffice\\soffice.exe\r\n\r\n"
                              "[Altra]\r\nx=\xE8\r\n");
    writeBytes(path, original);
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("ROSSI SRL"), QStringLiteral("righestampaquery"), QStringLiteral("55"));
    QByteArray expected = original;
    expected.replace("RigheStampaQuery = 60", "RigheStampaQuery=55");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Rossi Srl"), QStringLiteral("Programma riferimento Excel"), {}),
              QStringLiteral("C:\\Program Files\\LibreOffice\\soffice.exe"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Altra"), QStringLiteral("x"), {}), QStringLiteral("è"));
}

TEST(TIniFile, AMissingFileGivesDefaultsAndIsCreatedByTheFirstWrite)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("nuovo.ini"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIG"), QStringLiteral("Alias"), QStringLiteral("def")),
              QStringLiteral("def"));
    QStringList sections{QStringLiteral("vecchio contenuto")};
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("CONFIG")));
    // Erasing or deleting in a missing file creates nothing.
    ini.EraseSection(QStringLiteral("CONFIG"));
    ini.DeleteKey(QStringLiteral("CONFIG"), QStringLiteral("Alias"));
    EXPECT_FALSE(QFile::exists(path));
    ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Alias"), QStringLiteral("archivio"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("CONFIG"), QStringLiteral("ALIAS")));
}

TEST(TIniFile, AWriteIntoAMissingFolderRaisesAndCreatesNothing)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("manca/dati.ini"));
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Nome Server"), QStringLiteral("S")),
                 EIniFileException);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(TIniFile, AnUnreadableFileGivesDefaultsAndIsNeverOverwritten)
{
    test::TempDir dir;
    // A folder where the file should be cannot be read as a file.
    const QString path = dir.file(QStringLiteral("dati.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIG"), QStringLiteral("Alias"), QStringLiteral("d")),
              QStringLiteral("d"));
    try {
        ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Alias"), QStringLiteral("x"));
        FAIL() << "a write over an unreadable file must raise";
    } catch (const EIniFileException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Impossibile leggere il file ini")));
    }
    EXPECT_TRUE(QFileInfo(path).isDir());

    if (geteuid() == 0)
        return; // the super-user reads files whatever their permissions
    const QString locked = dir.file(QStringLiteral("chiuso.ini"));
    writeBytes(locked, "[A]\r\nk=1\r\n");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    TIniFile closed(locked);
    EXPECT_EQ(closed.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_THROW(closed.WriteString(QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("2")), EIniFileException);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(locked), QByteArray("[A]\r\nk=1\r\n"));
}

TEST(TIniFile, FindsAndUpdatesAFileWhoseNameDiffersInLetterCase)
{
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("NomiDit")));
    const QString real = dir.file(QStringLiteral("NomiDit/Utenti.ini"));
    writeBytes(real, "[001 MARIO]\r\n[002 ANNA]\r\n");
    TIniFile ini(dir.file(QStringLiteral("NOMIDIT/UTENTI.INI")));
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("001 MARIO"), QStringLiteral("002 ANNA")}));
    ini.WriteString(QStringLiteral("003 LUCA"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(QDir(dir.file(QStringLiteral("NomiDit"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Utenti.ini")});
    EXPECT_TRUE(readBytes(real).endsWith("[003 LUCA]\r\nx=1\r\n"));
    EXPECT_EQ(resolvePathIgnoringCase(dir.file(QStringLiteral("nomidit/nuovo.ini"))),
              dir.file(QStringLiteral("NomiDit/nuovo.ini")));
}

TEST(TIniFile, AUtf8FileWithByteOrderMarkStaysUtf8)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("u.ini"));
    writeBytes(path, QByteArray("\xEF\xBB\xBF[A]\nk=perch\xC3\xA9\n"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), {}), QStringLiteral("perché"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("è"));
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF[A]\nk=perch\xC3\xA9\nj=\xC3\xA8\n"));
}

struct IntegerCase
{
    const char *text;
    int expected;
};

class IniReadInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniReadInteger, GivesTheDefaultForAnythingButANumber)
{
    TIniText ini(QStringLiteral("[Ditta]\nRigheStampaQuery=") + QString::fromUtf8(GetParam().text) +
                 QStringLiteral("\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ditta"), QStringLiteral("RigheStampaQuery"), 50),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniReadInteger,
                         ::testing::Values(IntegerCase{"60", 60}, IntegerCase{" -3 ", -3},
                                           IntegerCase{"abc", 50}, IntegerCase{"", 50},
                                           IntegerCase{"12abc", 50}, IntegerCase{"0x1F", 31}));

TEST(TIniText, KeepsTheTextsOwnLineFeeds)
{
    TIniText ini(QStringLiteral("[Rossi Srl]\nArchivio=C:\\Dati\\archivio.fdb\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ROSSI SRL"), QStringLiteral("archivio"), {}),
              QStringLiteral("C:\\Dati\\archivio.fdb"));
    ini.WriteString(QStringLiteral("Rossi Srl"), QStringLiteral("TempDir"), QStringLiteral("C:\\Tmp\\"));
    ini.WriteInteger(QStringLiteral("Bianchi"), QStringLiteral("Righe"), 40);
    EXPECT_EQ(ini.Text(), QStringLiteral("[Rossi Srl]\nArchivio=C:\\Dati\\archivio.fdb\nTempDir=C:\\Tmp\\\n"
                                         "[Bianchi]\nRighe=40\n"));
    TIniText empty;
    empty.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
    EXPECT_EQ(empty.Text(), QStringLiteral("[A]\nb=c\n"));
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("rossi srl"), values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("Archivio=C:\\Dati\\archivio.fdb"),
                                   QStringLiteral("TempDir=C:\\Tmp\\")}));
}

} // namespace
