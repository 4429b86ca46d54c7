#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// The named values of the archive, rows of TABX by NOME: shared by all
// users (UTENTE NULL) or private to one user (UTENTE the user's number).
// The call context and the data module both read and write them here.

enum class ColonnaTabX { Testo, Memo };


// The value of Nome in Transazione (started when inactive): with PerUtente
// the row of Utente; otherwise the row of all users, else the row of
// Utente, else the first row written. Empty when there is none. Database
// errors raise EIBError.
QString LeggiValoreTabX(TIBDatabase &Database, TIBTransaction &Transazione, ColonnaTabX Colonna,
                        const QString &Nome, bool PerUtente, int Utente);

// Writes the value of Nome (the apostrophe rule applied): updates the row
// of Utente (with PerUtente) or every row of the name (without), or, when
// there is none, inserts one with a key from CODICETABXCOUNTER, UTENTE
// NULL without PerUtente and NULL for an empty value (an update writes an
// empty text). Commits keeping the transaction. False when a statement
// fails (a row that another transaction holds), with nothing told.
bool ScriviValoreTabX(TIBDatabase &Database, TIBTransaction &Transazione, ColonnaTabX Colonna,
                      const QString &Nome, const QString &Valore, bool PerUtente, int Utente);

// The same write as part of the caller's work: nothing is committed, and a
// failing statement raises EIBError.
void ScriviValoreTabXInTransazione(TIBDatabase &Database, TIBTransaction &Transazione,
                                   ColonnaTabX Colonna, const QString &Nome,
                                   const QString &Valore, bool PerUtente, int Utente);

} // namespace korvaf
