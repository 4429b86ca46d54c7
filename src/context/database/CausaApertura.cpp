#include "context/database/CausaApertura.h"

#include "platform/firebird/EIBError.h"

#include <ibase.h>
#include <iberror.h>

#include <cerrno>

namespace korvaf {

namespace {

bool permessoNegato(int errore)
{
    return errore == EACCES || errore == EPERM || errore == EROFS;
}

// The file itself is damaged or is no database.
bool fileDanneggiato(const EIBError &Errore)
{
    if (Errore.HasErrorCode(isc_bad_db_format) || Errore.HasErrorCode(isc_wrong_ods))
        return true;
    // A read that found less than a database holds, or a folder in the
    // file's place.
    return Errore.HasErrorCode(isc_io_error)
           && (Errore.HasErrorCode(isc_random) || Errore.OsError() == EISDIR);
}

} // namespace

QString CausaAperturaFallita(const EIBError &Errore)
{
    if (Errore.HasErrorCode(isc_already_opened))
        return QStringLiteral("il file del database è già aperto da un altro programma che non "
                              "ne permette l'uso condiviso (ad esempio un server Firebird o un "
                              "programma con un'altra configurazione del motore di database). "
                              "Chiudere l'altro programma oppure raggiungere il database "
                              "attraverso il server.");
    if (Errore.HasErrorCode(isc_wrong_ods))
        return QStringLiteral("il file è un database di un'altra versione di Firebird, che "
                              "questo programma non sa aprire.");
    if (fileDanneggiato(Errore))
        return QStringLiteral("il file non è un database Firebird oppure è danneggiato.");
    if (Errore.HasErrorCode(isc_no_priv)
        && Errore.Message().contains(QLatin1String("read-write access to database")))
        return QStringLiteral("il file del database è di sola lettura, oppure l'utente non ha il "
                              "permesso di modificarlo: il database non può essere aperto per "
                              "lavorarvi.");
    if (Errore.HasErrorCode(isc_io_error) && permessoNegato(Errore.OsError())) {
        if (Errore.HasErrorCode(isc_io_create_err))
            return QStringLiteral("la cartella non permette di scrivere: il database non può "
                                  "esservi creato.");
        return QStringLiteral("l'utente non ha il permesso di accedere al file del database o "
                              "alla sua cartella.");
    }
    return QString();
}

} // namespace korvaf
