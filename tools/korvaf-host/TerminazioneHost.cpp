#include "TerminazioneHost.h"

#include "ChiamataExport.h"
#include "KorvaF.h"
#include "MessaggiHost.h"
#include "OsservatoreFinestre.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <pthread.h>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace korvafhost {

namespace {

int g_pipe[2] = {-1, -1};

sigset_t segnaliFine()
{
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, SIGINT);
    sigaddset(&insieme, SIGTERM);
    return insieme;
}

// Waits for the signals on a thread of its own, so that no thread of the
// database engine is ever interrupted by one (an engine thread woken in
// the middle of a wait leaves the engine unable to detach).
void attendiSegnali()
{
    const sigset_t insieme = segnaliFine();
    bool ricevuto = false;
    for (;;) {
        int numero = 0;
        if (sigwait(&insieme, &numero) != 0)
            continue;
        // A second signal while the windows close: no more waiting.
        if (ricevuto)
            _exit(128 + numero);
        ricevuto = true;
        const char byte = char(numero);
        [[maybe_unused]] const ssize_t scritti = ::write(g_pipe[1], &byte, 1);
    }
}

// The window in front: a modal one first.
QWidget *finestraDaChiudere()
{
    if (QWidget *modale = QApplication::activeModalWidget(); modale && modale->isVisible())
        return modale;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (eFinestraHost(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

constexpr int intervalloMs = 50;

} // namespace

TerminazioneHost::TerminazioneHost(QObject *parent)
    : QObject(parent), esci([](int Codice) { QCoreApplication::exit(Codice); })
{
}

TerminazioneHost::~TerminazioneHost() = default;

void TerminazioneHost::bloccaSegnali()
{
    const sigset_t insieme = segnaliFine();
    pthread_sigmask(SIG_BLOCK, &insieme, nullptr);
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) == 0)
        std::thread(attendiSegnali).detach();
}

void TerminazioneHost::intercettaSegnali()
{
    if (m_notifica || g_pipe[0] < 0)
        return;
    // A signal that came while the host made its databases is read now.
    m_notifica = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifica, &QSocketNotifier::activated, this, [this] { segnale(); });
}

void TerminazioneHost::segnale()
{
    char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    const int numero = byte;
    std::fprintf(stderr, "korvaf-host: interrotto (%s): chiudo le finestre\n",
                 numero == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stderr);
    termina(128 + numero);
}

void TerminazioneHost::termina(int Codice)
{
    if (m_codice)
        return;
    m_codice = Codice;
    // The library's windows learn that the program ends: one in the middle
    // of an insert or an edit gives its change up instead of refusing.
    qApp->setProperty(KORVAF_FINE_PROGRAMMA, true);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { passo(); });
    m_timer->start(intervalloMs);
    passo();
}

void TerminazioneHost::passo()
{
    m_trascorsoMs += intervalloMs;
    if (QWidget *finestra = finestraDaChiudere()) {
        if (m_trascorsoMs > attesaMassimaMs) {
            std::fprintf(stderr, "korvaf-host: la finestra \"%s\" non si chiude: esco\n",
                         finestra->windowTitle().toUtf8().constData());
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(*m_codice);
        }
        // One window a step, so that the loop of a modal one can unwind.
        // The close runs from the event loop, not inside this step: a
        // window whose close shows a message waits in that message's loop,
        // and the steps must go on meanwhile to close the message.
        QTimer::singleShot(0, finestra, [finestra = QPointer<QWidget>(finestra)] {
            if (!finestra || !finestra->isVisible())
                return;
            if (auto *domanda = qobject_cast<QInputDialog *>(finestra.data()))
                domanda->reject();
            else
                finestra->close();
        });
        return;
    }
    // The calls of modal windows return once their loops end.
    if (chiamateInCorso() > 0)
        return;
    m_timer->stop();
    esci(*m_codice);
}

} // namespace korvafhost
