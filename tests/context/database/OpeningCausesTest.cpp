// A database that cannot be opened is told by its cause, in Italian, once:
// a file another program holds without sharing it, a read-only file, a
// file cut short, empty or overwritten, a folder where nothing can be
// created or that is not there. No server is asked for unless dati.ini
// names one, and the engine's English stays in the log.
#include "OpeningFixture.h"

#include "context/database/ApriCreaDatabase.h"
#include "support/CaseName.h"
#include "support/Skips.h"
#include "support/TestoMotore.h"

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
    // No server in dati.ini: nothing is asked about another file.
    EXPECT_EQ(scripted.records.size(), 1);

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
        + "archivio.fdb:\nla cartella " + folder() + "chiusa non permette di scrivere"))
        << scripted.records[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(chiusa + "archivio.fdb"));
}

// A database file spoiled in one way, and the one message that tells it.
struct ArchivioGuasto
{
    const char *name;
    // Spoils the database of the folder (ending with "/"), keeping in
    // Guardia what must be undone before the folder goes; false when it
    // cannot be done here.
    bool (*guasta)(const QString &folder, std::unique_ptr<Unwritable> &Guardia);
    // The message, "%1" standing for the folder, "%2" for it without its
    // final "/".
    const char *messaggio;
};

bool scrivi(const QString &path, const QByteArray &bytes)
{
    writeBytes(path, bytes);
    return true;
}

// A database with one table holding one row.
void nuovoArchivio(const QString &path)
{
    TIBDatabase creato;
    createScratchDatabase(creato, path, 8192);
    runStatements(creato, {"CREATE TABLE PROVA(N INTEGER)", "INSERT INTO PROVA VALUES(7)"});
}

bool troncaAMeta(const QString &path)
{
    QFile file(path);
    return file.resize(file.size() / 2);
}

class ArchiviGuasti : public OpeningTest, public ::testing::WithParamInterface<ArchivioGuasto>
{
};

TEST_P(ArchiviGuasti, SiDiconoUnaVoltaConLaLoroCausa)
{
    const ArchivioGuasto &c = GetParam();
    std::unique_ptr<Unwritable> guardia;
    if (!c.guasta(folder(), guardia))
        GTEST_SKIP() << "the file cannot be spoiled so here";
    const QString file = folder() + "archivio.fdb";
    const QByteArray before = readBytes(file);

    EXPECT_FALSE(ApriCreaDatabase(db, folder(), "", "", "", nullptr));
    EXPECT_FALSE(db.Connected());
    ASSERT_EQ(scripted.records.size(), 1) << scripted.messages().join("\n").toStdString();
    EXPECT_EQ(scripted.records[0].kind, "error");
    EXPECT_EQ(scripted.records[0].text,
              QString::fromUtf8(c.messaggio).replace("%2", dir.path()).replace("%1", folder()));
    EXPECT_EQ(TestoDelMotore(scripted.records[0].text), QString());
    // Neither created over nor touched.
    EXPECT_EQ(readBytes(file), before);
    for (const QString &tentativo : connector.attempts)
        EXPECT_FALSE(tentativo.startsWith("create ") && QFileInfo(file).isFile()) << tentativo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ArchiviGuasti,
    ::testing::Values(
        ArchivioGuasto{"Vuoto", [](const QString &f, std::unique_ptr<Unwritable> &) { return scrivi(f + "archivio.fdb", {}); },
                       "Errore: impossibile aprire il database %1archivio.fdb:\n"
                       "il file del database è vuoto (0 byte): non contiene alcun database."},
        ArchivioGuasto{"TroncatoAMeta",
                       [](const QString &f, std::unique_ptr<Unwritable> &) {
                           nuovoArchivio(f + "archivio.fdb");
                           return troncaAMeta(f + "archivio.fdb");
                       },
                       "Errore: impossibile aprire il database %1archivio.fdb:\n"
                       "il file del database è più corto di quanto dovrebbe: è stato troncato o copiato solo in "
                       "parte, oppure non è un database."},
        ArchivioGuasto{"SovrascrittoDaUnTesto",
                       [](const QString &f, std::unique_ptr<Unwritable> &) { return scrivi(f + "archivio.fdb", QByteArray(4096, 'x')); },
                       "Errore: impossibile aprire il database %1archivio.fdb:\n"
                       "il file del database è stato sovrascritto con altri dati oppure è danneggiato: non è un "
                       "database Firebird."},
        ArchivioGuasto{"UnaCartellaAlPosto",
                       [](const QString &f, std::unique_ptr<Unwritable> &) { return QDir(f).mkdir("archivio.fdb"); },
                       "Errore: impossibile aprire il database %1archivio.fdb:\n"
                       "il file del database è una cartella, non un database."},
        ArchivioGuasto{"ImmutabileOSolaLettura",
                       [](const QString &f, std::unique_ptr<Unwritable> &guardia) {
                           nuovoArchivio(f + "archivio.fdb");
                           guardia = std::make_unique<Unwritable>(f + "archivio.fdb");
                           return guardia->ok();
                       },
                       "Errore: impossibile aprire il database %1archivio.fdb:\n"
                       "il file del database è di sola lettura, oppure l'utente non ha il permesso di "
                       "modificarlo: il database non può essere aperto per lavorarvi."},
        ArchivioGuasto{"CartellaMancante",
                       [](const QString &f, std::unique_ptr<Unwritable> &) { return QDir(f).removeRecursively(); },
                       "Errore: impossibile creare il database %1archivio.fdb:\n"
                       "la cartella %2 non esiste: il database non può esservi creato."}),
    caseName<ArchivioGuasto>);

} // namespace
