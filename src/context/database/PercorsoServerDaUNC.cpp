#include "context/database/PercorsoServerDaUNC.h"

#include "context/database/DatabaseParams.h"
#include "platform/ui/UiService.h"

namespace korvaf {

namespace {

// The text up to the first backslash (all of it when there is none).
QString upToBackslash(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\\'));
    return end < 0 ? text : text.left(end);
}

} // namespace

bool PercorsoServerDaUNC(const QString &Cartella, const QString &PercorsoNelServer,
                         QString &Percorso, bool &CondivisoConNome)
{
    const QString afterSlashes = Cartella.mid(2);
    const QString server = upToBackslash(afterSlashes);
    // share\rest\ : what follows the server and its backslash.
    const QString rest = afterSlashes.mid(server.size() + 1);
    const QString share = upToBackslash(rest);

    if (share.size() < 2) {
        // A drive shared as its letter: the letter becomes the drive.
        QString onServer = rest;
        const qsizetype backslash = onServer.indexOf(QLatin1Char('\\'));
        onServer.insert(backslash < 0 ? onServer.size() : backslash, QLatin1Char(':'));
        Percorso = server + QLatin1Char(':') + onServer;
        CondivisoConNome = false;
        return false;
    }

    CondivisoConNome = true;
    if (!PercorsoNelServer.isEmpty()) {
        Percorso = server + QLatin1Char(':') + ConSeparatoreFinale(PercorsoNelServer);
        return false;
    }
    ui::showMessage(
        QStringLiteral("Attenzione: il disco con gli archivi è stato condiviso in rete con un "
                       "nome - ")
        + share
        + QStringLiteral(" - e non con la lettera che lo identifica. Si consiglia di correggere la "
                         "condivisione oppure ")
        + QStringLiteral("di correggere manualmente la sezione Percorso Nel Server nel file "
                         "Dati.ini accanto al database"));
    return true;
}

} // namespace korvaf
