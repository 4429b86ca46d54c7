/*
 * Readies a statement to run: binds it to its database and transaction, checks the connection,
 * then sets its text.
 */
#include "context/utilities/Istruzione.h"

#include "platform/firebird/TIBSQL.h"

namespace korvaf {

void attivaTransazione(TIBTransaction &Transazione)
{
    // A transaction already running is joined, so the caller's pending work stays in it.
    if (!Transazione.InTransaction())
        Transazione.StartTransaction();
}

void riavviaTransazione(TIBTransaction &Transazione)
{
    Transazione.SetActive(false);
    Transazione.SetActive(true);
}

void preparaIstruzione(TIBSQL &Sql, TIBDatabase &Database, TIBTransaction &Transazione,
                       const QStringList &Righe)
{
    Sql.SetDatabase(&Database);
    Sql.SetTransaction(&Transazione);
    Database.CheckConnected();
    attivaTransazione(Transazione);
    Sql.SQL() = Righe;
}

} // namespace korvaf
