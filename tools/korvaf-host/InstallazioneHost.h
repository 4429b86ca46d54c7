#pragma once

#include <QString>

#include <optional>

namespace korvafhost {

// What the host owns in its program folder, as a real host keeps it: the
// user database "user/user.fdb" with its tables (UTENTI, TABKAVRIUM,
// DRAVOLOGFUNZ) and, on a first run, one user and the company archive the
// user's parameter "Archivio" points to (with the host's archive tables).
// Everything is created only where missing. Database errors raise.
struct Installazione
{
    QString cartella;     // the program folder
    QString ditta;        // the company of user 1 on a first run
    QString archivio;     // its archive, created on a first run

    // The user database and, when it has no user, user 1 with its company
    // and archive; with IdFinestra, also the window's log row (as
    // registraFinestra), on the same connection. True when this run
    // created user 1.
    bool prepara(std::optional<int> IdFinestra = std::nullopt) const;
    // The host's log row of a window about to be opened (the library then
    // writes the window's handle into it).
    void registraFinestra(int IdFinestra) const;
    QString databaseUtenti() const;
};

// The installation of a plain run: company "DITTA1", archive
// "archivi/ditta1/archivio.fdb" of the program folder.
Installazione installazioneBase(const QString &Cartella);

} // namespace korvafhost
