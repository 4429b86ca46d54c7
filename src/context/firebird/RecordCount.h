#pragma once

#include <QStringList>

namespace korvaf {

class TIBTransaction;

// The number of rows the query text yields, counted by the server on
// Transazione's default database. Transazione must be active (it is not
// started here). Database errors raise EIBError.
int ContaRecordQuery(const QStringList &SQL, TIBTransaction *Transazione);

} // namespace korvaf
