#pragma once

#include <QString>

namespace nirp {

// The archive a user works on, found as the host's sibling libraries find
// it: the program folder ($KORVAF_PROGRAM_DIR, else the running program's
// folder), its user database "user/user.fdb", the user's company there and
// the user's parameter "Archivio" for that company. Raises
// std::runtime_error (with the reason) when there is none.
QString archivioUtente(int Utente);

} // namespace nirp
