/*
 * Puts an engine error into words, and the callers branch on the result: empty text makes
 * ConnettiOCreaDatabase report the engine's own message, while any other text lets
 * openThroughFolder go on only when dati.ini names a server.
 */
#include "context/database/CausaApertura.h"

#include "platform/firebird/CausaFileArchivio.h"
#include "platform/firebird/EIBError.h"

#include <ibase.h>
#include <iberror.h>

namespace korvaf {

QString CausaAperturaFallita(const EIBError &Errore)
{
    if (Errore.HasErrorCode(isc_already_opened))
        return QStringLiteral("il file del database è già aperto da un altro programma che non "
                              "ne permette l'uso condiviso (ad esempio un server Firebird o un "
                              "programma con un'altra configurazione del motore di database). "
                              "Chiudere l'altro programma oppure raggiungere il database "
                              "attraverso il server.");
    // The message names the database already.
    return CausaFileArchivio(Errore, false);
}

} // namespace korvaf
