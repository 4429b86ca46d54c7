// The host stand-in run as the host runs: on a fresh program folder it
// makes its user database, logs the window, the library writes the
// window's handle there and stores the window's position when it closes;
// and the demo installation.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Runs the host program as a separate process on a folder that starts empty, and judges it from
// outside: exit code, standard output, standard error, then the databases it left, read with SQL
// through rowsOf. The path helpers and conProgramma build on the same temporary folder, so a test
// that runs the host twice meets the first run's installation again. Since a test gets a fixture
// of its own, no installation passes from one test to another. The demo tests name their folder
// after the word demo instead of passing --program-dir.
class HostTest : public ::testing::Test
{
protected:
    QString cartella() const { return dir.file(QStringLiteral("programma")); }
    QString utenti() const { return cartella() + QStringLiteral("/user/user.fdb"); }
    QString archivio() const
    {
        return cartella() + QStringLiteral("/archivi/ditta1/archivio.fdb");
    }
    // The options stand in front and resto follows, so resto may begin with another option, as
    // --first-paint does below, before the function's name and its arguments. The --auto-close
    // option lets a run end with nobody there to close the window.
    QStringList conProgramma(const QStringList &resto) const
    {
        return QStringList{QStringLiteral("--program-dir"), cartella(),
                           QStringLiteral("--auto-close"), QStringLiteral("300")}
               + resto;
    }

    TempDir dir;
};

} // namespace

TEST_F(HostTest, AFirstRunMakesTheUserDatabaseLogsTheWindowAndStoresItsPosition)
{
    // The arguments after the function's name are the user and the window's number: 1 comes back
    // below as CODICEUTENTE and 42 as IDFINESTRA.
    const EsitoHost esito =
        eseguiHost(conProgramma({QStringLiteral("ShowOpzChEstFormX"), "1", "42"}));
    EXPECT_EQ(esito.codice, 0);
    // The whole output is compared, so one more line printed by the host or the library would fail
    // here.
    EXPECT_EQ(esito.uscita, "0\n");
    EXPECT_TRUE(esito.errori.isEmpty()) << esito.errori.toStdString();

    EXPECT_EQ(rowsOf(utenti(), "SELECT CODICE,NOMEUTENTE,DITTA FROM UTENTI"),
              QStringList{"1|AMMINISTRATORE|DITTA1"});
    const QStringList log =
        rowsOf(utenti(), "SELECT IDFINESTRA,HANDLEFINESTRA FROM DRAVOLOGFUNZ");
    // An assertion and not an expectation, for at(0) below needs the row to be there.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).startsWith("42|"));
    // rowsOf joins a row's columns with a bar and writes a missing value as null. The check on
    // "42|" would pass for "42|null" too; this one makes sure that a handle was written, whatever
    // its value in this run.
    EXPECT_NE(log.at(0), "42|null");
    EXPECT_EQ(rowsOf(archivio(),
                     "SELECT CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE FROM STOPOS1"),
              QStringList{"203|1|1"});

    // A second run finds the installation and logs its own window.
    const EsitoHost ancora =
        eseguiHost(conProgramma({QStringLiteral("ShowOpzChEstFormX"), "1", "43"}));
    EXPECT_EQ(ancora.codice, 0);
    // Still one user, so the second run did not add the first user again, while the log below has
    // grown from one window to two.
    EXPECT_EQ(rowsOf(utenti(), "SELECT COUNT(*) FROM UTENTI"), QStringList{"1"});
    EXPECT_EQ(rowsOf(utenti(),
                     "SELECT COUNT(*) FROM DRAVOLOGFUNZ WHERE HANDLEFINESTRA IS NOT NULL"),
              QStringList{"2"});
}

TEST_F(HostTest, FirstPaintTellsOnceTheProcessorTimeWhenTheWindowHasPainted)
{
    const EsitoHost esito = eseguiHost(
        conProgramma({QStringLiteral("--first-paint"), QStringLiteral("ShowOpzChEstFormX"), "1",
                      "42"}));
    EXPECT_EQ(esito.codice, 0);
    EXPECT_EQ(esito.uscita, "0\n");
    // The line's own newline leaves an empty piece after it, which is dropped here. A time told
    // once gives one piece, told twice it gives two and fails.
    const QStringList righe = esito.errori.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 1) << esito.errori.toStdString();
    // The pattern is anchored at both ends and wants one decimal after a point: "[prima-pittura]
    // CPU 153.2 ms" matches and captures 153.2.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\[prima-pittura\\] CPU ([0-9]+\\.[0-9]) ms$"))
            .match(righe.at(0));
    ASSERT_TRUE(m.hasMatch()) << righe.at(0).toStdString();
    EXPECT_GT(m.captured(1).toDouble(), 0.0);
}

TEST_F(HostTest, SeveralProgramsWorkOnOneInstallationAtOnce)
{
    // The installation, made by a first run.
    ASSERT_EQ(eseguiHost(conProgramma({QStringLiteral("ShowOpzChEstFormX"), "1", "40"})).codice,
              0);

    // This process keeps both databases open on the embedded engine, with
    // a row of the archive held (the window positions, which the hosts only
    // read, as nothing moved), while two hosts open their windows at once.
    TIBDatabase utentiAperto;
    // Both databases are opened before the hosts start and stay open until the test ends, so the
    // hosts find the files in use throughout.
    connectAsAdmin(utentiAperto, utenti());
    TIBDatabase archivioAperto;
    connectAsAdmin(archivioAperto, archivio());
    TIBTransaction tiene;
    tiene.SetDefaultDatabase(&archivioAperto);
    // A snapshot transaction that does not wait: a conflict with another writer would fail at once
    // instead of hanging the test.
    tiene.SetParams({"isc_tpb_concurrency", "isc_tpb_nowait"});
    tiene.StartTransaction();
    TIBSQL riga;
    riga.SetDatabase(&archivioAperto);
    riga.SetTransaction(&tiene);
    // Setting the column to itself changes no value, yet the engine writes a new uncommitted
    // version of the row, and that holds it against other writers until the rollback.
    riga.SQL() << "UPDATE STOPOS1 SET POSX=POSX";
    riga.ExecQuery();
    // With no row updated nothing would be held, and the rest would prove nothing about sharing.
    ASSERT_EQ(riga.RowsAffected(), 1);

    // Shared pointers, because a QProcess cannot be copied into the list. The processes are driven
    // by hand here: eseguiHost hands back a run's result, so it could not have two going at once.
    QList<std::shared_ptr<QProcess>> host;
    for (const char *id : {"41", "42"}) {
        auto p = std::make_shared<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(ambiente);
        // The value for --auto-close is 2000 against the fixture's 300, which gives the two runs
        // more time to overlap.
        p->start(QStringLiteral(KORVAF_HOST_FILE),
                 QStringList{QStringLiteral("--program-dir"), cartella(),
                             QStringLiteral("--auto-close"), QStringLiteral("2000"),
                             QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("1"),
                             QString::fromLatin1(id)});
        host << p;
    }
    for (const auto &p : host) {
        // Both were started before the first wait. The exit code and the output mean something
        // only once the process has ended, hence the assertion.
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString errori = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 0) << errori.toStdString();
        EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()), "0\n");
        // No message at all: each opened its window over files in use.
        for (const QString &r : errori.split('\n'))
            EXPECT_FALSE(r.startsWith(QLatin1Char('['))) << r.toStdString();
    }
    // The row is let go only after both hosts have ended, so it was held for the whole of their
    // runs.
    tiene.Rollback();
    // Each host logged its window, with its handle, in the user database
    // this process still has open.
    EXPECT_EQ(rowsOf(utenti(), "SELECT IDFINESTRA FROM DRAVOLOGFUNZ WHERE HANDLEFINESTRA IS NOT "
                               "NULL ORDER BY IDFINESTRA"),
              QStringList({"40", "41", "42"}));
}

TEST_F(HostTest, TheSearchPrintsItsTextAndMessagesAreAnsweredOnTheStandardError)
{
    const EsitoHost ricerca = eseguiHost(
        conProgramma({QStringLiteral("ShowDEZRicercheFormY"), "1", "7",
                      QStringLiteral("<DEZForm><NomeTabella>CLIENTI</NomeTabella>"
                                     "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>2"
                                     "</SituazioneDEZGrid><CodiceProgettoForm>1"
                                     "</CodiceProgettoForm><SituazioneForm>2</SituazioneForm>"
                                     "</DEZForm>")}));
    EXPECT_EQ(ricerca.codice, 0);
    // The result, then the (empty) text chosen.
    EXPECT_EQ(ricerca.uscita, "0\n\n");

    // The refusal travels as a message on the standard error alone: the exit code stays 0 and the
    // result printed is still 0.
    const EsitoHost copia = eseguiHost(conProgramma({QStringLiteral("CopiaE"), "1", "<Copia/>"}));
    EXPECT_EQ(copia.codice, 0);
    EXPECT_EQ(copia.uscita, "0\n");
    // A request that names no table copies nothing, and says why.
    EXPECT_TRUE(copia.errori.startsWith("[message] Exception class name = EInvalidArgument\n"
                                        "[message] Exception message = la tabella \"\" non "
                                        "esiste nell'archivio"))
        << copia.errori.toStdString();
}

TEST_F(HostTest, AUserWithoutAnArchiveIsToldAndTheRunStillEnds)
{
    // The first run makes user 1 only, as the first test shows, so user 9 has no row and no
    // archive.
    const EsitoHost esito =
        eseguiHost(conProgramma({QStringLiteral("ShowSalvaPDFFormX"), "9", "5"}));
    EXPECT_EQ(esito.codice, 0);
    EXPECT_EQ(esito.uscita, "0\n");
    EXPECT_TRUE(esito.errori.contains("[error] Errore apertura archivio"))
        << esito.errori.toStdString();
}

TEST_F(HostTest, TheDemoIsMadeOnceAndOpensItsWindow)
{
    const QString demo = dir.file(QStringLiteral("demo"));
    const QString archivioDemo = demo + QStringLiteral("/archivi/demo/archivio.fdb");
    const QStringList riga = {QStringLiteral("--auto-close"), QStringLiteral("300"),
                              QStringLiteral("demo"), demo};
    const EsitoHost prima = eseguiHost(riga);
    EXPECT_EQ(prima.codice, 0);
    EXPECT_EQ(prima.uscita, "0\n");
    EXPECT_TRUE(prima.errori.isEmpty()) << prima.errori.toStdString();
    // RDB$DATABASE has exactly one row, so the five counts come back as one line, split at the
    // bars below.
    const QString conteggi = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM CLIENTI), (SELECT COUNT(*) FROM ARTICOLI), "
        "(SELECT COUNT(*) FROM ORDINI), (SELECT COUNT(*) FROM RIGHEORDINI), "
        "(SELECT COUNT(*) FROM CHIAMATEESTERNE) FROM RDB$DATABASE");
    const QStringList dati = rowsOf(archivioDemo, conteggi);
    ASSERT_EQ(dati.size(), 1);
    const QStringList n = dati.at(0).split('|');
    EXPECT_EQ(n.at(0), "600");
    EXPECT_EQ(n.at(1), "350");
    EXPECT_EQ(n.at(2), "1200");
    // Only a lower bound: with 1200 orders, more than 3000 rows means over two and a half rows an
    // order on average.
    EXPECT_GT(n.at(3).toInt(), 3000);
    EXPECT_EQ(n.at(4), "8");
    // Every order's total is the sum of its rows.
    EXPECT_EQ(rowsOf(archivioDemo,
                     "SELECT COUNT(*) FROM ORDINI O WHERE ABS(O.TOTALE - (SELECT SUM(ROUND("
                     "R.QUANTITA*R.PREZZO*(1-R.SCONTO/100),2)) FROM RIGHEORDINI R WHERE "
                     "R.NUMEROORDINE=O.NUMERO)) > 0.005"),
              QStringList{"0"});
    // The pattern stops before the accented letter, so the row is found even if the accent was
    // stored wrongly, and the comparison then shows it.
    EXPECT_EQ(rowsOf(archivioDemo, "SELECT CITTA FROM CLIENTI WHERE CITTA LIKE 'Forl%' ROWS 1"),
              QStringList{QStringLiteral("Forlì")});
    EXPECT_TRUE(QFile::exists(demo + QStringLiteral("/libDravoPX.so")));
    // The report engine and its reports: the text report and the 27 chart
    // templates.
    EXPECT_TRUE(QFile::exists(demo + QStringLiteral("/libcrpe32.so")));
    EXPECT_TRUE(QFile::exists(demo + QStringLiteral("/Report/TEXT.rpt")));
    EXPECT_EQ(QDir(demo + QStringLiteral("/Report")).entryList({QStringLiteral("QGr*.RPT")}).size(), 27);
    EXPECT_EQ(rowsOf(demo + "/archivi/demo/archivio.fdb", "SELECT COUNT(*) FROM STOPOS1"),
              QStringList{"1"});

    const EsitoHost ancora = eseguiHost(riga);
    EXPECT_EQ(ancora.codice, 0);
    // Equal to the first run's counts: the second run neither filled the tables again nor emptied
    // them.
    EXPECT_EQ(rowsOf(archivioDemo, conteggi), dati);
}

TEST_F(HostTest, ADemoMadeBeforeItsPathTablesGetsThemOnItsNextRun)
{
    const QString demo = dir.file(QStringLiteral("demo"));
    const QString archivioDemo = demo + QStringLiteral("/archivi/demo/archivio.fdb");
    const QString utentiDemo = demo + QStringLiteral("/user/user.fdb");
    const QStringList riga = {QStringLiteral("--auto-close"), QStringLiteral("200"),
                              QStringLiteral("demo"), demo};
    ASSERT_EQ(eseguiHost(riga).codice, 0);
    // GEN_ID with a step of 0 reads the generator without moving it, so the query can be repeated.
    // "2|4|1|2" is two paths, four situations, one program and the generator at 2.
    const QString percorsi = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM PERCORSIBASE), (SELECT COUNT(*) FROM "
        "PERCORSIBASESITUAZIONI), (SELECT COUNT(*) FROM PERCORSIPROGRAMMI), "
        "GEN_ID(IDPERCORSIBASECOUNTER,0) FROM RDB$DATABASE");
    EXPECT_EQ(rowsOf(archivioDemo, percorsi), QStringList{"2|4|1|2"});
    EXPECT_EQ(rowsOf(archivioDemo, "SELECT PERCORSO FROM PERCORSIBASE ORDER BY ID"),
              (QStringList{demo + "/archivi/demo", demo + "/documenti"}));
    const QString directoryBin = QStringLiteral(
        "SELECT VALORE FROM TABKAVRIUM WHERE UTENTE=1 AND PARAMETRO='Directory bin'");
    EXPECT_EQ(rowsOf(utentiDemo, directoryBin), QStringList{demo});

    // As a demo made before: none of them.
    runOn(archivioDemo, {"DROP TABLE PERCORSIBASESITUAZIONI", "DROP TABLE PERCORSIBASE",
                         "DROP TABLE PERCORSIPROGRAMMI", "DROP GENERATOR IDPERCORSIBASECOUNTER"});
    // This row lives in the user database, a file apart from the archive, so it needs its own
    // call.
    runOn(utentiDemo, {"DELETE FROM TABKAVRIUM WHERE PARAMETRO='Directory bin'"});
    ASSERT_EQ(eseguiHost(riga).codice, 0);
    // The query names the dropped tables and the dropped generator, so it can only answer if the
    // run made them again, and the figures show they were filled as before.
    EXPECT_EQ(rowsOf(archivioDemo, percorsi), QStringList{"2|4|1|2"});
    EXPECT_EQ(rowsOf(utentiDemo, directoryBin), QStringList{demo});
    // A third run adds nothing, also once the paths were all deleted.
    runOn(archivioDemo, {"DELETE FROM PERCORSIBASESITUAZIONI", "DELETE FROM PERCORSIBASE"});
    ASSERT_EQ(eseguiHost(riga).codice, 0);
    // Tables that are there but empty stay empty. The generator still reads 2, since deleting rows
    // does not move it.
    EXPECT_EQ(rowsOf(archivioDemo, percorsi), QStringList{"0|0|1|2"});
    EXPECT_EQ(rowsOf(utentiDemo, directoryBin), QStringList{demo});
}

TEST_F(HostTest, WithoutADisplayTheWindowsRunOffscreenAndTheHostSaysSo)
{
    OpzioniHost opzioni;
    // The platform variable has to go as well: with it set, Qt would take the platform it names
    // and the missing display would not matter.
    opzioni.senzaAmbiente = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                             QStringLiteral("WAYLAND_DISPLAY")};
    const EsitoHost esito =
        eseguiHost(conProgramma({QStringLiteral("ShowOpzChEstFormX"), "1", "42"}), opzioni);
    EXPECT_EQ(esito.codice, 0);
    EXPECT_EQ(esito.uscita, "0\n");
    EXPECT_TRUE(esito.errori.startsWith("korvaf-host: nessuno schermo")) << esito.errori.toStdString();
    // The window really opened and closed offscreen, for its position was stored.
    EXPECT_EQ(rowsOf(archivio(), "SELECT COUNT(*) FROM STOPOS1"), QStringList{"1"});
}

TEST_F(HostTest, WithoutAProgramFolderTheDataGoesToTheUsersDataFolder)
{
    const QString casa = dir.file(QStringLiteral("casa"));
    OpzioniHost opzioni;
    // HOME is moved below the test's folder, so the run does not touch the data of whoever runs
    // the tests.
    opzioni.ambiente.insert(QStringLiteral("HOME"), casa);
    opzioni.senzaAmbiente = {QStringLiteral("KORVAF_PROGRAM_DIR")};
    // The arguments are written out because conProgramma would add the very --program-dir that
    // this test does without. KORVAF_PROGRAM_DIR is taken away for the same reason.
    const EsitoHost esito = eseguiHost(
        {QStringLiteral("--auto-close"), QStringLiteral("200"), QStringLiteral("ShowOpzChEstFormX"),
         "1", "42"},
        opzioni);
    EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
    const QString dati = casa + QStringLiteral("/.local/share/KorvaF/host");
    EXPECT_EQ(rowsOf(dati + "/user/user.fdb", "SELECT IDFINESTRA FROM DRAVOLOGFUNZ"),
              QStringList{"42"});
    EXPECT_TRUE(QFile::exists(dati + "/archivi/ditta1/archivio.fdb"));
}
