// The host stand-in on an archive spoiled in one way or another: each road
// tells one box, in Italian, naming the file and what is wrong with it,
// with no box about another file, no repeat as the windows close and none
// of the engine's English; the engine's text goes to the log.
#include "EsecuzioneHost.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/ForcedWrites.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"
#include "support/TestoMotore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <ibase.h>
#include <unistd.h>

using namespace korvaf::test;

namespace {

struct Guasto
{
    const char *name;
    // Spoils the archive of the installation; false when it cannot be done here.
    bool (*guasta)(const QString &archivio);
    // The user's steps, as a script; none: the base paths window is called
    // and closed by itself.
    const char *passi;
    // The one message, "%1" standing for the archive, "%2" for its folder;
    // as the host writes it ("\n" for a line break).
    const char *messaggio;
};

bool tronca(const QString &archivio)
{
    QFile file(archivio);
    return file.resize(file.size() / 2);
}

class ArchiviGuastiHost : public ::testing::TestWithParam<Guasto>
{
protected:
    QString cartella() const { return dir.file(QStringLiteral("programma")); }
    QString archivio() const { return cartella() + QStringLiteral("/archivi/ditta1/archivio.fdb"); }

    // The base paths window called and closed by itself, or the script's
    // steps played.
    EsitoHost esegui(const QString &passi = {}) const
    {
        if (passi.isEmpty()) {
            return eseguiHost({QStringLiteral("--program-dir"), cartella(), QStringLiteral("--auto-close"),
                               QStringLiteral("300"), QStringLiteral("ShowPercorsiBaseFormX"), QStringLiteral("1"),
                               QStringLiteral("1")});
        }
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(passi.toUtf8());
        file.close();
        return eseguiHost({QStringLiteral("--program-dir"), cartella(), QStringLiteral("--script"),
                           dir.file(QStringLiteral("copione.txt"))});
    }

    void TearDown() override
    {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), archivio()});
    }

    TempDir dir;
};

TEST_P(ArchiviGuastiHost, UnaSolaFinestraDiMessaggioConLaCausa)
{
    const Guasto &c = GetParam();
    // The installation, and the window's tables in its archive.
    ASSERT_EQ(esegui().codice, 0);
    ASSERT_TRUE(QFileInfo::exists(archivio()));
    if (!c.guasta(archivio()))
        GTEST_SKIP() << "the archive cannot be spoiled so here";

    const EsitoHost esito = esegui(QString::fromUtf8(c.passi));
    EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
    const QStringList messaggi =
        esito.errori.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\[")));
    const QString atteso = QString::fromUtf8(c.messaggio)
                               .replace(QStringLiteral("%2"), QFileInfo(archivio()).path())
                               .replace(QStringLiteral("%1"), archivio());
    // One box, beside the notice of an archive created anew.
    QStringList altri = messaggi;
    altri.removeAll(QStringLiteral("[message] Effettuata creazione data base"));
    EXPECT_EQ(altri, QStringList{atteso}) << esito.errori.toStdString();
    EXPECT_EQ(TestoDelMotore(messaggi.join(QLatin1Char('\n'))), QString()) << esito.errori.toStdString();
    for (const QString &m : messaggi)
        EXPECT_FALSE(m.contains(QLatin1String("Errore interno"))) << m.toStdString();
    EXPECT_FALSE(esito.errori.contains(QLatin1String("dati.ini"))) << esito.errori.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ArchiviGuastiHost,
    ::testing::Values(
        Guasto{"Vuoto", [](const QString &a) { writeBytes(a, {}); return true; }, "",
               "[error] Errore apertura archivio\\nImpossibile aprire il database %1:\\n"
               "il file del database è vuoto (0 byte): non contiene alcun database."},
        Guasto{"TroncatoAMeta", &tronca, "",
               "[error] Errore apertura archivio\\nImpossibile aprire il database %1:\\n"
               "il file del database è più corto di quanto dovrebbe: è stato troncato o copiato solo in parte, "
               "oppure non è un database."},
        Guasto{"Sovrascritto",
               [](const QString &a) {
                   writeBytes(a, QByteArray("Un documento salvato per errore al posto dell'archivio.\n")
                                     .repeated(200));
                   return true;
               },
               "",
               "[error] Errore apertura archivio\\nImpossibile aprire il database %1:\\n"
               "il file del database è stato sovrascritto con altri dati oppure è danneggiato: non è un database "
               "Firebird."},
        Guasto{"Immutabile",
               [](const QString &a) {
                   return ::geteuid() == 0
                          && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), a}) == 0;
               },
               "",
               "[error] Errore apertura archivio\\nImpossibile aprire il database %1:\\n"
               "il file del database è di sola lettura, oppure l'utente non ha il permesso di modificarlo: il "
               "database non può essere aperto per lavorarvi."},
        Guasto{"CartellaMancante", [](const QString &a) { return QDir(QFileInfo(a).path()).removeRecursively(); },
               "",
               "[error] Errore apertura archivio\\nImpossibile creare il database %1:\\n"
               "la cartella %2 non esiste: il database non può esservi creato."},
        Guasto{"CreatoVuoto", [](const QString &a) { return QFile::remove(a); }, "",
               "[error] La tabella PERCORSIBASE non c'è nell'archivio: l'archivio è vuoto oppure non è stato "
               "preparato per questo programma."},
        // The edit is refused with its cause, and nothing more is said as
        // the window closes.
        Guasto{"InSolaLettura",
               [](const QString &a) {
                   changeDatabaseHeader(a, isc_dpb_set_db_readonly, 1);
                   return true;
               },
               "call ShowPercorsiBaseFormX 1 1\nwait-window \"Percorsi base\"\nanswer Ok\nclick ButtonNuovo\n"
               "expect-message \"sola lettura\"\nclose\nwait-close \"Percorsi base\" 10\npause 1\n",
               "[error] Errore: impossibile inserire un nuovo record\\rl'archivio è aperto in sola lettura: non è "
               "possibile modificarlo."},
        // The same in the table window: its grid's layout and its place are
        // not stored either, and not told.
        Guasto{"SchedaInSolaLettura",
               [](const QString &a) {
                   runOn(a, {QStringLiteral("INSERT INTO NATGIU (CODICE,DESCRIZIONE) VALUES ('SPA','Spa')")});
                   changeDatabaseHeader(a, isc_dpb_set_db_readonly, 1);
                   return true;
               },
               "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>NATGIU</NomeTabella><TitoloForm>Nature</TitoloForm>"
               "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1"
               "</CodiceProgettoForm><SituazioneForm>4</SituazioneForm></DEZForm>\"\n"
               "wait-window Nature\nrow CODICE SPA\nclick ButtonEdit\nwait-window Edita\n"
               "set IBDESCRIZIONE Cambiata\nanswer Ok\nclick OK\nexpect-message \"sola lettura\"\nclick Annulla\n"
               "close\nwait-close Nature 10\npause 1\n",
               "[message] La modifica del record non è riuscita ed è stata annullata.\\nl'archivio è in sola "
               "lettura."}),
    caseName<Guasto>);

} // namespace
