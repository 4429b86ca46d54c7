#pragma once

#include "MessaggiHost.h"

#include <QObject>

namespace korvafhost {

// For --first-paint: once the first window has been painted (every widget
// of it, on its first paint), writes "[prima-pittura] CPU <ms> ms", the
// processor time the process has used so far, all its threads counted.
// A benchmark starts the host, reads the line and compares the time it
// took with a plain program doing the same. Installed on the application,
// it sees every window; it writes once.
class PrimaPittura : public QObject
{
public:
    explicit PrimaPittura(QObject *parent, Scrittura Scrivi = scritturaSuErrori());

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    Scrittura m_scrivi;
    bool m_vista = false;
};

// The processor time of the process so far (user and system, all threads),
// in milliseconds.
double tempoProcessoreMs();

} // namespace korvafhost
