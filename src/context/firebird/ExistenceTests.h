#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// Whether the database holds a table (or view) of that name, or a
// generator of that name; the name as the catalogue stores it (upper case
// for names created unquoted). Transazione is started when inactive and
// stays active. Database errors raise EIBError.
bool EsisteTabella(const QString &NomeTabella, TIBDatabase *Database, TIBTransaction *Transazione);
bool EsisteGeneratore(const QString &NomeGeneratore, TIBDatabase *Database,
                      TIBTransaction *Transazione);

} // namespace korvaf
