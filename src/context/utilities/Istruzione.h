#pragma once

#include <QStringList>

namespace korvaf {

class TIBDatabase;
class TIBSQL;
class TIBTransaction;

// Starts the transaction when it is not active.
void attivaTransazione(TIBTransaction &Transazione);
// Ends the transaction (rolled back) and starts it again, for a fresh view
// of what others committed.
void riavviaTransazione(TIBTransaction &Transazione);
// Sets Sql up on Database in Transazione (started when inactive) with the
// lines of a statement whose values go as ":name" parameters.
void preparaIstruzione(TIBSQL &Sql, TIBDatabase &Database, TIBTransaction &Transazione,
                       const QStringList &Righe);

} // namespace korvaf
