// A database that cannot be opened is told by its cause, in Italian,
// before any server is asked for: a file another program holds without
// sharing it, a read-only file, a folder where nothing can be created.
#include "OpeningFixture.h"

#include "context/database/ApriCreaDatabase.h"
#include "support/Skips.h"

#include <QProcess>

#include <unistd.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Makes a file or folder unwritable for the life of the guard: immutable
// for the administrator (who may write anything else), read-only otherwise.
class Unwritable
{
public:
    explicit Unwritable(const QString &path) : m_path(path)
    {
        if (::geteuid() == 0)
            m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        else
            m_ok = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~Unwritable()
    {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

using OpeningCausesTest = OpeningTest;

const QString opening = QStringLiteral("Errore: impossibile aprire il database ");

TEST_F(OpeningCausesTest, AFileAnotherProgramHoldsWithoutSharingItIsToldAsInUse)
{
    const QString path = folder() + "archivio.fdb";
    createDatabase(path);
    // A program on the engine's exclusive configuration holds the file.
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FIREBIRD"));
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-u"),
                                            QStringLiteral("SYSDBA"), path});
    if (!other.waitForStarted(10000))
        KORVAF_SKIP_MISSING("isql-fb is not installed");
    other.write("SELECT 'APERTO' FROM RDB$DATABASE;\n");
    while (!other.readAllStandardOutput().contains("APERTO"))
        ASSERT_TRUE(other.waitForReadyRead(30000)) << other.readAllStandardError().toStdString();

    EXPECT_FALSE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    ASSERT_FALSE(scripted.records.isEmpty());
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_TRUE(scripted.records[0].text.startsWith(
        opening + path + ":\nil file del database è già aperto da un altro programma"))
        << scripted.records[0].text.toStdString();
    // Then the server may be asked for: it could reach the file.
    ASSERT_GE(scripted.records.size(), 2);
    EXPECT_EQ(scripted.records[1].text, "Non trovato dati.ini");

    other.write("QUIT;\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(30000));
    scripted.records.clear();
    ASSERT_TRUE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(OpeningCausesTest, AReadOnlyFileIsToldAsSuchAndLeftAsItWas)
{
    const QString path = folder() + "archivio.fdb";
    createDatabase(path);
    const QByteArray before = readBytes(path);
    Unwritable guard(path);
    if (!guard.ok())
        GTEST_SKIP() << "the file cannot be made read-only here";
    EXPECT_FALSE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    ASSERT_FALSE(scripted.records.isEmpty());
    EXPECT_TRUE(scripted.records[0].text.startsWith(
        opening + path + ":\nil file del database è di sola lettura"))
        << scripted.records[0].text.toStdString();
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(OpeningCausesTest, AFolderWhereNothingCanBeWrittenIsToldWhenTheDatabaseIsCreated)
{
    const QString chiusa = folder() + "chiusa/";
    ASSERT_TRUE(QDir().mkpath(chiusa));
    Unwritable guard(chiusa);
    if (!guard.ok())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_FALSE(ApriCreaDatabase(db, chiusa, "", "", "", nullptr));
    ASSERT_FALSE(scripted.records.isEmpty());
    EXPECT_TRUE(scripted.records[0].text.startsWith(
        "Errore: impossibile creare il database " + chiusa
        + "archivio.fdb:\nla cartella non permette di scrivere"))
        << scripted.records[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(chiusa + "archivio.fdb"));
}

} // namespace
