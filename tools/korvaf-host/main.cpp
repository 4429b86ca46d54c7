// korvaf-host: stands in for the host program (see ArgomentiHost.h for the
// command line). Like the host, it keeps its user database in its program
// folder (made on a first run, with user 1 and the company archive) and
// logs each window it asks for in DRAVOLOGFUNZ before calling the library.
// It loads libKorvaF.so at run time, calls one of its functions, prints the
// integer result on the standard output (and, for ShowDEZRicercheFormY,
// the returned text on a second line), and runs the event loop until the
// last window of the library has closed.
#include "ArgomentiHost.h"
#include "ChiamataExport.h"
#include "ChiusuraAutomatica.h"
#include "DemoHost.h"
#include "InstallazioneHost.h"

#include "context/utilities/ProgramFolders.h"

#include <QApplication>
#include <QDir>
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

// The host's own databases: the demo installation, or the plain one, and
// the log row of the window about to be opened.
void preparaCartella(bool demo, const QString &cartella, const QString &comando,
                     const QStringList &parametri)
{
    const Installazione installazione = installazioneBase(cartella);
    if (demo)
        preparaDemo(cartella, QCoreApplication::applicationDirPath());
    else
        installazione.prepara();
    if (const std::optional<int> id = idFinestraDi(comando, parametri))
        installazione.registraFinestra(*id);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvaf-host"));
    QApplication::setQuitOnLastWindowClosed(false);

    QString motivo;
    const std::optional<ArgomentiHost> argomenti = leggiArgomenti(app.arguments(), motivo);
    if (!argomenti) {
        errore(motivo);
        std::fputs(usoHost().toUtf8().constData(), stderr);
        return 2;
    }

    // The demo opens the options window of the external functions of its
    // installation.
    const bool demo = argomenti->comando == QLatin1String("demo");
    const QString comando = demo ? QStringLiteral("ShowOpzChEstFormX") : argomenti->comando;
    const QStringList parametri =
        demo ? QStringList{QStringLiteral("1"), QStringLiteral("1")} : argomenti->argomenti;
    if (!controllaArgomenti(comando, parametri, motivo)) {
        errore(motivo);
        return 2;
    }

    QString cartella = demo ? cartellaDemo(*argomenti)
                       : argomenti->cartellaProgramma.isEmpty()
                           ? QCoreApplication::applicationDirPath()
                           : argomenti->cartellaProgramma;
    cartella = QDir(cartella).absolutePath();
    if (!QDir().mkpath(cartella)) {
        errore(QStringLiteral("impossibile creare la cartella %1").arg(cartella));
        return 1;
    }
    // The library learns the program folder from the environment.
    qputenv("KORVAF_PROGRAM_DIR", QFile::encodeName(cartella));
    korvaf::setProgramDir(cartella);
    try {
        preparaCartella(demo, cartella, comando, parametri);
    } catch (const std::exception &e) {
        errore(QStringLiteral("database del programma: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }

    if (argomenti->chiusuraAutomaticaMs >= 0)
        app.installEventFilter(new ChiusuraAutomatica(argomenti->chiusuraAutomaticaMs, &app));

    const std::unique_ptr<QLibrary> libreria = caricaLibreria(motivo);
    if (!libreria) {
        errore(motivo);
        return 1;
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

    attendiChiusura(app);
    return 0;
}
