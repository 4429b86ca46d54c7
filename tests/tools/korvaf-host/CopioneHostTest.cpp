// Scripts played by the host stand-in on the library's options window, as
// a user would: fields changed and saved, a message answered, steps that
// cannot be done, two calls in one process sharing the clipboard, and the
// host ended by Ctrl+C or SIGTERM.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QFile>

#include <csignal>

using namespace korvaf::test;

namespace {

// The fixed start of the message for a failed save; the failing group's name follows it, so the
// test compares with startsWith.
const QString erroreSalvataggio = QStringLiteral(
    "Errore interno durante il salvataggio dei parametri per le chiamate delle funzioni "
    "esterne");
// The full caption, as error messages quote it. The scripts wait for just a part of it, such as
// "Opzioni".
const QString didascalia =
    QStringLiteral("Opzioni chiamate esterne - Utente: AMMINISTRATORE - Ditta: DITTA1");

// There is no SetUp that prepares an installation: the host creates it under cartella() when a
// script makes its first call. The tests then read the archive directly, after the host has ended,
// to see what was really stored.
class CopioneHostTest : public ::testing::Test
{
protected:
    QString cartella() const { return dir.file(QStringLiteral("programma")); }
    QString archivio() const
    {
        return cartella() + QStringLiteral("/archivi/ditta1/archivio.fdb");
    }
    QStringList argomenti() const
    {
        return {QStringLiteral("--program-dir"), cartella(), QStringLiteral("--script"),
                dir.file(QStringLiteral("copione.txt"))};
    }
    // Opening with WriteOnly empties the file, so a second script in the same test replaces the
    // first. The file is closed before the host starts, so that no text is left in the buffer when
    // the host reads it.
    EsitoHost esegui(const QString &copione) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        file.close();
        return eseguiHost(argomenti());
    }
    // NOMEDLL and NOMEFUNZIONE of a purpose, with its switch.
    QStringList chiamata(int id) const
    {
        // Each row comes back as one string, with columns joined by "|" and a missing value
        // written as "null": purpose 3, switched on, reads "1|libProva.so|Ricerca IVA".
        return rowsOf(archivio(), QStringLiteral("SELECT STATUS,NOMEDLL,NOMEFUNZIONE FROM "
                                                 "CHIAMATEESTERNE WHERE ID=%1")
                                      .arg(id));
    }
    QStringList posizioni() const
    {
        // No WHERE clause: comparing with a list of one row also proves that no other position was
        // stored.
        return rowsOf(archivio(), QStringLiteral("SELECT CODICEPROGETTO,CODICESITUAZIONE,"
                                                 "CODICEUTENTE FROM STOPOS1"));
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own folder and
    // no installation in it.
    TempDir dir;
};

} // namespace

TEST_F(CopioneHostTest, FieldsChangedAndOkStoreTheRows)
{
    // Purpose 3 is filled in by hand and switched on. Purpose 10 gets its values from its default
    // button, clicked after "Pagina 2" has been chosen. Purpose 1 is left alone for comparison.
    const EsitoHost esito = esegui(QStringLiteral(
        "# the options of the external functions, changed and saved\n"
        "call ShowOpzChEstFormX 1 42\n"
        "wait-window \"Opzioni chiamate esterne\"\n"
        "set EditDLL3 libProva.so\n"
        "set editfunzione3 \"Ricerca IVA\"\n"
        "click CheckAbilita3\n"
        "click \"Pagina 2\"\n"
        "click ButtonDefault10\n"
        "screenshot \"%1\"\n"
        "click Ok\n")
                                       .arg(dir.file(QStringLiteral("opzioni.png"))));
    EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The host prints the result of each call on a line of its own, so a script with two calls
    // gives "0\n0\n".
    EXPECT_EQ(esito.uscita, "0\n");
    EXPECT_TRUE(esito.errori.isEmpty()) << esito.errori.toStdString();
    EXPECT_EQ(chiamata(3), QStringList{"1|libProva.so|Ricerca IVA"});
    // The default button fills in the library and the function but leaves the switch off.
    EXPECT_EQ(chiamata(10), QStringList{"0|DravoPX.dll|NormPContiE"});
    // An untouched purpose has a row all the same, switched off, and its empty fields are nulls,
    // not empty strings.
    EXPECT_EQ(chiamata(1), QStringList{"0|null|null"});
    // The window closed as its OK closes it: its position is stored.
    EXPECT_EQ(posizioni(), QStringList{"203|1|1"});
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("opzioni.png"))));
}

TEST_F(CopioneHostTest, AFailedSaveIsAnsweredBeforeOrAfterTheClickAndTheWindowStaysOpen)
{
    // 300 characters are too many for the save to accept, so putting them in EditDLL3 makes it
    // fail on demand. The first window has its answer ready before the click, then corrects the
    // field and saves again. The second gets its answer after the click and is then cancelled.
    const QString lungo(300, QLatin1Char('x'));
    const EsitoHost esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 42\n"
                                                  "wait-window Opzioni\n"
                                                  "set EditDLL1 primo.so\n"
                                                  "set EditDLL3 %1\n"
                                                  "answer Ok\n"
                                                  "click ButtonOk\n"
                                                  "expect-message \"salvataggio dei parametri\"\n"
                                                  "set EditDLL3 corto.so\n"
                                                  "click ButtonOk\n"
                                                  "call ShowOpzChEstFormX 1 43\n"
                                                  "wait-window Opzioni\n"
                                                  "set EditDLL2 secondo.so\n"
                                                  "set EditDLL3 %1\n"
                                                  "click ButtonOk\n"
                                                  "answer ok\n"
                                                  "click ButtonCancel\n")
                                       .arg(lungo));
    EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_EQ(esito.uscita, "0\n0\n");
    // Each failure told once, with the group that failed.
    const QStringList errori = esito.errori.split(QLatin1Char('\n'));
    // Two failing clicks, two lines. Splitting an empty text still gives one element, so a run
    // without errors would fail here with a size of 1.
    ASSERT_EQ(errori.size(), 2) << esito.errori.toStdString();
    for (const QString &riga : errori) {
        // The group named is that of EditDLL3, although another field was changed in the same
        // window, so the message leads the user to the value at fault.
        EXPECT_TRUE(riga.startsWith(QStringLiteral("[error] %1: errore nel gruppo \"Ricerche "
                                                   "codici IVA da documenti\"")
                                        .arg(erroreSalvataggio)))
            << riga.toStdString();
    }
    // A failed save writes no group: the first window saved everything
    // once the text was typed again; the second, cancelled after its
    // failure, left the first's values as they were.
    EXPECT_EQ(chiamata(1), QStringList{"0|primo.so|null"});
    // "secondo.so" was acceptable in itself, but it was part of the save that failed on EditDLL3,
    // so it must not be in the archive.
    EXPECT_EQ(chiamata(2), QStringList{"0|null|null"});
    EXPECT_EQ(chiamata(3), QStringList{"0|corto.so|null"});
}

TEST_F(CopioneHostTest, AMissingControlEndsTheRunWithItsLineAndClosesTheWindowProperly)
{
    const EsitoHost esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 42\n"
                                                  "wait-window Opzioni\n"
                                                  "\n"
                                                  "set EditInesistente valore\n"
                                                  "click Ok\n"));
    EXPECT_EQ(esito.codice, 3);
    // The call had already returned when the later step failed, so its result is still printed.
    EXPECT_EQ(esito.uscita, "0\n");
    EXPECT_EQ(esito.errori,
              QStringLiteral("korvaf-host: riga 4: nessun controllo EditInesistente nella "
                             "finestra \"%1\"")
                  .arg(didascalia));
    // The stored position shows that the window went through its normal closing even though the
    // script was broken off.
    EXPECT_EQ(posizioni(), QStringList{"203|1|1"});
}

TEST_F(CopioneHostTest, AWindowThatNeverComesEndsTheRunWithItsLine)
{
    // The options window is open all the while, but its caption does not match, so it does not
    // satisfy the wait. The number after the caption is the limit in seconds, here 1 to keep the
    // test short.
    const EsitoHost esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 42\n"
                                                  "wait-window \"Ricerca clienti\" 1\n"
                                                  "click Ok\n"));
    EXPECT_EQ(esito.codice, 3);
    EXPECT_EQ(esito.errori,
              "korvaf-host: riga 2: nessuna finestra \"Ricerca clienti\" entro 1 secondo");
}

TEST_F(CopioneHostTest, TheSecondCallSeesWhatTheFirstLeftOnTheClipboard)
{
    // Copied in the window of the first call, pasted in that of the second:
    // one process, one clipboard, as in the host.
    const EsitoHost esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                                  "wait-window Opzioni\n"
                                                  "set EditDLL2 libCondivisa.so\n"
                                                  "keys Ctrl+A Ctrl+C\n"
                                                  "click Cancel\n"
                                                  "call ShowOpzChEstFormX 1 2\n"
                                                  "wait-window Opzioni\n"
                                                  "set EditDLL5 \"\"\n"
                                                  "keys Ctrl+V\n"
                                                  "click Ok\n"));
    EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_EQ(esito.uscita, "0\n0\n");
    // The keys go to the field that the preceding "set" worked on: EditDLL2 when copying, EditDLL5
    // when pasting. Emptying EditDLL5 first leaves the pasted text as its whole value.
    EXPECT_EQ(chiamata(5), QStringList{"0|libCondivisa.so|null"});
    // The first window was cancelled, so its text was not saved; the value in row 5 can therefore
    // have come only through the clipboard.
    EXPECT_EQ(chiamata(2), QStringList{"0|null|null"});
}

TEST_F(CopioneHostTest, AMistakeInTheScriptIsToldBeforeAnythingRuns)
{
    OpzioniHost opzioni;
    opzioni.ingresso = "call ShowOpzChEstFormX 1 42\n# poi\nclik Ok\n";
    const EsitoHost esito = eseguiHost({QStringLiteral("--program-dir"), cartella(),
                                        QStringLiteral("--script"), QStringLiteral("-")},
                                       opzioni);
    EXPECT_EQ(esito.codice, 2);
    EXPECT_TRUE(esito.uscita.isEmpty());
    EXPECT_TRUE(esito.errori.startsWith("korvaf-host: copione -, riga 3: passo sconosciuto: clik"))
        << esito.errori.toStdString();
    EXPECT_FALSE(QFile::exists(cartella()));
}

namespace {

// A signal and how the host must end on it. The code follows the shell's convention of 128 plus
// the signal's number: SIGINT is 2, giving 130, and SIGTERM is 15, giving 143.
struct Interruzione
{
    int segnale;
    int codice;
    const char *nome;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base. The TEST_F cases of CopioneHostTest are not run again for this
// class.
class InterruzioneHost : public CopioneHostTest,
                         public ::testing::WithParamInterface<Interruzione>
{
};

} // namespace

TEST_P(InterruzioneHost, EndsPromptlyClosingItsWindowsWithTheUsualCode)
{
    // The process is started directly, since the test needs its id while it is still running in
    // order to send the signal.
    QProcess host;
    host.setProcessEnvironment(ambienteHost({}));
    host.start(QStringLiteral(KORVAF_HOST_FILE),
               {QStringLiteral("--program-dir"), cartella(), QStringLiteral("ShowOpzChEstFormX"),
                QStringLiteral("1"), QStringLiteral("42")});
    QByteArray uscita;
    // Output may arrive in pieces, so it is gathered up to the first line end. That line means the
    // call has returned, and only then is the signal sent. If the host ends early or is silent for
    // 60 seconds, the wait returns false and the check below reports what was read.
    while (!uscita.contains('\n') && host.waitForReadyRead(60000))
        uscita += host.readAllStandardOutput();
    ASSERT_EQ(uscita, "0\n");
    ::kill(pid_t(host.processId()), GetParam().segnale);
    ASSERT_TRUE(host.waitForFinished(20000));
    // A process killed by the signal itself would be reported as CrashExit. NormalExit means the
    // host caught it and left by its own exit code.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), GetParam().codice);
    EXPECT_EQ(righeDelHost(host.readAllStandardError()),
              QStringLiteral("korvaf-host: interrotto (%1): chiudo le finestre")
                  .arg(QLatin1String(GetParam().nome)));
    // The window closed with its connections alive: its position is
    // stored, and the next run finds everything in order.
    EXPECT_EQ(posizioni(), QStringList{"203|1|1"});
    // A second run on the same installation must be able to open the archive and save to it after
    // the interruption.
    const EsitoHost ancora = esegui(QStringLiteral("call ShowOpzChEstFormX 1 43\n"
                                                   "set EditDLL1 dopo.so\n"
                                                   "click Ok\n"));
    EXPECT_EQ(ancora.codice, 0) << ancora.errori.toStdString();
    EXPECT_EQ(chiamata(1), QStringList{"0|dopo.so|null"});
}

INSTANTIATE_TEST_SUITE_P(Segnali, InterruzioneHost,
                         ::testing::Values(Interruzione{SIGINT, 130, "SIGINT"},
                                           Interruzione{SIGTERM, 143, "SIGTERM"}));
