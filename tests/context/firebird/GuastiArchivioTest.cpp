// Faults of the archive met while a window works on it, as the error
// policy tells them: the file cut short or gone, a table the archive lacks,
// a read-only archive. Each is the archive's, not the program's: its cause
// in words naming the file or table, without "Errore interno" and without
// the engine's English.
#include "platform/firebird/CausaFileArchivio.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/ErrorPolicy.h"
#include "support/CaseName.h"
#include "support/ForcedWrites.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"
#include "support/TestoMotore.h"

#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>

#include <cerrno>
#include <functional>

namespace korvaf::test {
namespace {

struct GuastoInCorso
{
    const char *name;
    // The failure, on an archive of one table PROVA made at Percorso.
    std::function<EIBError(const QString &Percorso)> errore;
    // The error box; "%1" stands for the archive.
    const char *messaggio;
};

// The engine's error of a statement run on the archive.
EIBError erroreDi(const QString &percorso, const QString &istruzione)
{
    try {
        runOn(percorso, {istruzione});
    } catch (const EIBError &e) {
        return e;
    }
    ADD_FAILURE() << "the statement went through: " << istruzione.toStdString();
    return EIBError(QString());
}

class GuastiArchivio : public ::testing::TestWithParam<GuastoInCorso>
{
protected:
    TempDir dir;
};

TEST_P(GuastiArchivio, SiDiconoConLaLoroCausaEnonComeErroriInterni)
{
    const QString percorso = dir.file(QStringLiteral("archivio.fdb"));
    {
        TIBDatabase db;
        createScratchDatabase(db, percorso, 8192);
        runStatements(db, {QStringLiteral("CREATE TABLE PROVA(N INTEGER)")});
    }
    const EIBError errore = GetParam().errore(percorso);
    EXPECT_FALSE(errore.isUnexpected());
    const QString messaggio = ui::MessaggioErrore(std::make_exception_ptr(errore));
    EXPECT_EQ(messaggio, QString::fromUtf8(GetParam().messaggio).replace(QStringLiteral("%1"), percorso));
    EXPECT_EQ(TestoDelMotore(messaggio), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, GuastiArchivio,
    ::testing::Values(
        GuastoInCorso{"InSolaLettura",
                      [](const QString &p) {
                          changeDatabaseHeader(p, isc_dpb_set_db_readonly, 1);
                          return erroreDi(p, QStringLiteral("INSERT INTO PROVA VALUES (1)"));
                      },
                      "L'archivio è in sola lettura."},
        GuastoInCorso{"SenzaLaTabella",
                      [](const QString &p) { return erroreDi(p, QStringLiteral("DELETE FROM PERCORSIBASE")); },
                      "La tabella PERCORSIBASE non c'è nell'archivio: l'archivio è vuoto oppure non è stato "
                      "preparato per questo programma."},
        // As the engine gives them: a page past the end of a file cut
        // short since it was opened, a file taken away.
        GuastoInCorso{"TroncatoMentreEraInUso",
                      [](const QString &p) {
                          return EIBError(QStringLiteral("I/O error during \"read\" operation for file \"%1\"\n"
                                                         "-File size is less than expected")
                                              .arg(p),
                                          {isc_io_error, isc_io_read_err, isc_random}, -902, 0, {p});
                      },
                      "Il file %1 è più corto di quanto dovrebbe: è stato troncato o copiato solo in parte, "
                      "oppure non è un database."},
        GuastoInCorso{"TolteIPermessi",
                      [](const QString &p) {
                          return EIBError(QStringLiteral("I/O error during \"read\" operation for file \"%1\"\n"
                                                         "-Error while trying to read from file\n"
                                                         "-Permission denied")
                                              .arg(p),
                                          {isc_io_error, isc_io_read_err}, -902, EACCES, {p});
                      },
                      "L'utente non ha il permesso di accedere al file %1 o alla sua cartella."}),
    caseName<GuastoInCorso>);

// The engine's text of a fault told in words is left in the log.
TEST(GuastiArchivio, IlTestoDelMotoreVaNelRegistro)
{
    static QStringList registrate;
    const QtMessageHandler prima = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &contesto, const QString &testo) {
            if (QLatin1String(contesto.category) == QLatin1String("korvaf.archivio"))
                registrate << testo;
        });
    RegistraErroreMotore(QStringLiteral("/a/archivio.fdb"),
                         EIBError(QStringLiteral("I/O error during \"read\" operation"), {isc_io_error}, -902, 0, {}));
    qInstallMessageHandler(prima);
    EXPECT_EQ(registrate, QStringList{"/a/archivio.fdb: I/O error during \"read\" operation"});
}

} // namespace
} // namespace korvaf::test
