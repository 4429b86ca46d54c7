/*
 * Tests a typed base path one rule at a time and returns at the first broken one, so the user sees
 * a single message.
 */
#include "settings/ControlliPercorsiBase.h"

#include <QFileInfo>

namespace korvaf {

QString ControlloPercorsoBase(const QString &Percorso)
{
    if (Percorso.isEmpty())
        return QStringLiteral("Specificare un percorso prima di memorizzare");
    if (!QFileInfo(Percorso).isDir())
        return QStringLiteral("Specificare un percorso esistente prima di memorizzare");
    // An existing folder can still fail here: an apostrophe, for one, is legal in a folder name.
    for (const QChar c : QStringLiteral("*?\"<>|'")) {
        if (Percorso.contains(c))
            return QStringLiteral("Non è possibile utilizzare il carattere ") + c
                   + QStringLiteral(" in un percorso");
    }
    // The path has a last character, since an empty one was refused at the top. "C:/Dati/" gets
    // this far because isDir accepts the final separator.
    const QChar ultimo = Percorso.back();
    if (ultimo == QLatin1Char('\\') || ultimo == QLatin1Char('/'))
        return QStringLiteral("Il carattere ") + ultimo
               + QStringLiteral(" alla fine del percorso non va inserito");
    return QString();
}

} // namespace korvaf
