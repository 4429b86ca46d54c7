#pragma once

#include "platform/firebird/EIBError.h"

#include <QString>

namespace korvaf {

class TIBDatabase;

// What one attempt did, for a caller that tells the user why it failed.
struct EsitoTentativo
{
    QString NomeDatabase; // the name tried
    bool Connesso = false;
    bool Creato = false;
    // Why the connection failed (when it did).
    EIBError::Kind Causa = EIBError::Kind::Other;
    // What the failure (of the connection, or of the creation that
    // followed it) means for the user, in Italian (empty when it is no
    // cause the program knows).
    QString Spiegazione;
    // The failure not yet told to the user (empty when there was none, or
    // when it has been shown already).
    QString Motivo;
    // Motivo is that of the creation that followed the failed connection.
    bool CreazioneFallita = false;
};

// One attempt to connect Database to Percorso (on Server, with its drive
// letter replaced by Lettera, when Server is given; see NomeDatabase), as
// Utente with Password (the administrator when empty), with no login
// prompt. The database is created (page size 4096, dialect 3) only when
// the connection failed because the database does not exist, and only
// where its place does not depend on the current folder: on a server, or
// at an absolute local path. A wrong password, a server that does not
// answer or any other failure creates nothing.
// A creation shows "Effettuata creazione data base" and leaves the
// database connected (with its connection lines back in Params); a failed
// creation shows why, or, when Esito is given, leaves its cause untold in
// Esito for the caller to tell. Nothing is raised; False leaves Database
// closed.
bool ConnettiOCreaDatabase(TIBDatabase &Database, const QString &Percorso, const QString &Server,
                           const QString &Lettera, const QString &Utente, const QString &Password,
                           EsitoTentativo *Esito = nullptr);

} // namespace korvaf
