#pragma once

#include <QString>

namespace korvaf {
class TIBDatabase;
}

namespace nirp {

// Opens the Firebird database at Percorso as the administrator, with no
// login prompt.
void apriComeAmministratore(korvaf::TIBDatabase &Database, const QString &Percorso);

// The archive a user works on, found as the host's sibling libraries find
// it: the program folder ($KORVAF_PROGRAM_DIR, else the running program's
// folder), its user database "user/user.fdb", the user's company there and
// the user's parameter "Archivio" for that company. Raises
// std::runtime_error (with the reason) when there is none.
QString archivioUtente(int Utente);

} // namespace nirp
