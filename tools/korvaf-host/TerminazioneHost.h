#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace korvafhost {

// How the host ends before its time: on Ctrl+C or SIGTERM, at the end of a
// script, or when a step fails. It sets the library's end mark
// (KORVAF_FINE_PROGRAMMA), closes the library's windows as a program that
// ends closes them (a message box as its Escape would, a window's own close
// handler storing what it stores, a change in progress given up), waits
// until the library's calls have returned, and then leaves the event loops
// with the code. The embedded database engine is never left to end the
// connections of a host that goes on.
class TerminazioneHost : public QObject
{
public:
    explicit TerminazioneHost(QObject *parent = nullptr);
    ~TerminazioneHost() override;

    // Keeps Ctrl+C and SIGTERM from every thread started from now on (the
    // database engine's too), and waits for them on a thread of its own:
    // called first thing in main().
    static void bloccaSegnali();
    // Ctrl+C and SIGTERM, from the first event loop on, end the host with
    // 130 and 143 (one that came earlier, while the host made its
    // databases, is heeded then); a second one while the windows close
    // ends it at once.
    void intercettaSegnali();

    // Starts the end with Codice (the first code given stays).
    void termina(int Codice);

    // The code of an end begun, if any.
    std::optional<int> codice() const { return m_codice; }

    // What ends the event loops once the windows are closed: by default
    // QCoreApplication::exit (a test ends its own loop instead, since the
    // application's exit leaves no later loop running).
    std::function<void(int Codice)> esci;

    // A window still to close is given this long before the host ends
    // anyway.
    static constexpr int attesaMassimaMs = 10000;

private:
    void passo();
    void segnale();

    std::optional<int> m_codice;
    QTimer *m_timer = nullptr;
    QSocketNotifier *m_notifica = nullptr;
    int m_trascorsoMs = 0;
};

} // namespace korvafhost
