// korvaf-host: stands in for the host program (see ArgomentiHost.h for the
// command line). Like the host, it keeps its user database in its program
// folder (made on a first run, with user 1 and the company archive) and
// logs each window it asks for in DRAVOLOGFUNZ before calling the library.
// It loads libKorvaF.so at run time, calls one of its functions, prints the
// integer result on the standard output (and, for ShowDEZRicercheFormY,
// the returned text on a second line), and runs the event loop until the
// last window of the library has closed. With a script it plays a user's
// steps instead (EsecutoreCopione.h).
#include "ArgomentiHost.h"
#include "ChiamataExport.h"
#include "ChiusuraAutomatica.h"
#include "Copione.h"
#include "DemoHost.h"
#include "RichiestaDemo.h"
#include "EsecutoreCopione.h"
#include "InstallazioneHost.h"
#include "OsservatoreFinestre.h"
#include "PrimaPittura.h"
#include "TerminazioneHost.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/firebird/ClientShutdown.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>

using namespace korvafhost;

namespace {

void errore(const QString &testo)
{
    std::fprintf(stderr, "korvaf-host: %s\n", testo.toUtf8().constData());
    std::fflush(stderr);
}

std::unique_ptr<QLibrary> caricaLibreria(QString &motivo)
{
    const QStringList candidati = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libKorvaF.so")),
        QStringLiteral(KORVAF_LIBRERIA_COMPILATA)};
    for (const QString &percorso : candidati) {
        if (!QFileInfo::exists(percorso))
            continue;
        auto libreria = std::make_unique<QLibrary>(percorso);
        if (libreria->load())
            return libreria;
        motivo = libreria->errorString();
        return nullptr;
    }
    motivo = QStringLiteral("libKorvaF.so non trovata");
    return nullptr;
}

bool finestreAperte()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

// Runs the event loop until no window of the library is visible.
void attendiChiusura(QApplication &app)
{
    if (!finestreAperte())
        return;
    QTimer controllo;
    QObject::connect(&controllo, &QTimer::timeout, &app, [&app] {
        if (!finestreAperte())
            app.quit();
    });
    controllo.start(100);
    app.exec();
}

// The command line as the program got it, read before Qt starts.
QStringList rigaDiComando(int argc, char **argv)
{
    QStringList riga;
    for (int i = 0; i < argc; ++i)
        riga << QString::fromLocal8Bit(argv[i]);
    return riga;
}

std::optional<QString> leggiTesto(const QString &file, QString &motivo)
{
    QFile f;
    const bool aperto = file == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                   : (f.setFileName(file),
                                                      f.open(QIODevice::ReadOnly));
    if (!aperto) {
        motivo = QStringLiteral("impossibile leggere il copione %1: %2").arg(file, f.errorString());
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

// Without a display the windows live on the offscreen platform, so that a
// command still runs (and says so) instead of aborting.
void scegliPiattaforma()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    errore(QStringLiteral("nessuno schermo: le finestre restano invisibili (piattaforma "
                          "offscreen); --auto-close o --script le chiudono"));
}

} // namespace

int main(int argc, char **argv)
{
    TerminazioneHost::bloccaSegnali();
    // Everything that can be refused is refused before Qt needs a display.
    QString motivo;
    const std::optional<ArgomentiHost> argomenti = leggiArgomenti(rigaDiComando(argc, argv), motivo);
    if (!argomenti) {
        errore(motivo);
        std::fputs(usoBreve().toUtf8().constData(), stderr);
        return 2;
    }
    if (argomenti->aiuto) {
        std::fputs(usoHost().toUtf8().constData(), stdout);
        return 0;
    }

    const bool conCopione = !argomenti->copione.isEmpty();
    const bool demo = argomenti->demo();
    // The demo without a script opens the table window on the customers of
    // its installation; a script reaches every other window.
    QString comando = argomenti->comando;
    QStringList parametri = argomenti->argomenti;
    if (demo && !conCopione) {
        comando = QStringLiteral("ShowDEZFormY");
        parametri = {QStringLiteral("1"), QStringLiteral("1"), RichiestaClientiDemo()};
    }
    QList<Passo> passi;
    if (conCopione) {
        const std::optional<QString> testo = leggiTesto(argomenti->copione, motivo);
        if (!testo) {
            errore(motivo);
            return 2;
        }
        ErroreCopione sbaglio;
        const std::optional<QList<Passo>> letti = leggiCopione(*testo, sbaglio);
        if (!letti) {
            errore(QStringLiteral("copione %1, riga %2: %3")
                       .arg(argomenti->copione)
                       .arg(sbaglio.riga)
                       .arg(sbaglio.testo));
            return 2;
        }
        passi = *letti;
    } else if (!controllaArgomenti(comando, parametri, motivo)) {
        errore(motivo);
        return 2;
    }

    QString cartella = demo ? cartellaDemo(*argomenti)
                       : argomenti->cartellaProgramma.isEmpty()
                           ? cartellaProgrammaPredefinita()
                           : argomenti->cartellaProgramma;
    cartella = QDir(cartella).absolutePath();
    // The folder reaches the library's archives and parameters as
    // Windows-1252 text.
    if (const std::optional<QString> c = carattereFuoriWin1252(cartella)) {
        errore(QStringLiteral("la cartella del programma: %1").arg(rifiutoWin1252(cartella, *c)));
        return 2;
    }

    scegliPiattaforma();
    // Last of all, after the application and its windows: the database
    // engine ends its work and its threads before the process exits.
    struct ChiusuraMotore
    {
        ~ChiusuraMotore() { korvaf::firebird::shutdownClient(); }
    } chiusuraMotore;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvaf-host"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (!QDir().mkpath(cartella)) {
        errore(QStringLiteral("impossibile creare la cartella %1").arg(cartella));
        return 1;
    }
    // The library learns the program folder from the environment.
    qputenv("KORVAF_PROGRAM_DIR", QFile::encodeName(cartella));
    korvaf::setProgramDir(cartella);
    const Installazione installazione = installazioneBase(cartella);
    try {
        // The host's own databases: the demo installation, or the plain
        // one; and the log row of the window the call opens.
        const std::optional<int> id =
            conCopione ? std::nullopt : idFinestraDi(comando, parametri);
        if (demo) {
            preparaDemo(cartella, QCoreApplication::applicationDirPath());
            if (id)
                installazione.registraFinestra(*id);
        } else {
            installazione.prepara(id);
        }
    } catch (const std::exception &e) {
        errore(QStringLiteral("database del programma: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }

    // From the first event loop on, Ctrl+C and SIGTERM (blocked since the
    // start, so that they reach no thread of the database engine) end the
    // host, closing its windows first.
    TerminazioneHost terminazione;
    terminazione.intercettaSegnali();

    if (argomenti->chiusuraAutomaticaMs >= 0)
        app.installEventFilter(new ChiusuraAutomatica(argomenti->chiusuraAutomaticaMs, &app));
    if (argomenti->primaPittura)
        app.installEventFilter(new PrimaPittura(&app));

    const std::unique_ptr<QLibrary> libreria = caricaLibreria(motivo);
    if (!libreria) {
        errore(motivo);
        return 1;
    }

    if (conCopione) {
        OsservatoreFinestre finestre;
        const auto chiama = [&](const QString &Nome, const QStringList &Argomenti,
                                QString &errore) -> std::optional<EsitoChiamata> {
            try {
                if (const std::optional<int> id = idFinestraDi(Nome, Argomenti))
                    installazione.registraFinestra(*id);
            } catch (const std::exception &e) {
                errore = QStringLiteral("database del programma: %1")
                             .arg(QString::fromUtf8(e.what()));
                return std::nullopt;
            }
            return chiamaExport(*libreria, Nome, Argomenti, errore);
        };
        EsecutoreCopione esecutore(passi, chiama, finestre);
        esecutore.alTermine = [&terminazione](int codice) { terminazione.termina(codice); };
        esecutore.avvia();
        return app.exec();
    }

    const std::optional<EsitoChiamata> esito =
        chiamaExport(*libreria, comando, parametri, motivo);
    if (!esito) {
        errore(motivo);
        return 2;
    }
    std::printf("%d\n", esito->risultato);
    if (esito->testo)
        std::printf("%s\n", esito->testo->toUtf8().constData());
    std::fflush(stdout);

    if (!terminazione.codice())
        attendiChiusura(app);
    return terminazione.codice().value_or(0);
}
