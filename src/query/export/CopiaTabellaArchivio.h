#pragma once

#include "query/TipoColonnaSql.h"

#include <QString>
#include <QStringList>

namespace korvaf {

class RispostaQuery;
struct SqlColumn;
class TField;

// The name a table copy may take: an identifier of at most 31 characters
// (letters, digits, "_" and "$", a letter first), upper-cased. Empty when
// the typed name is not one; Errore then holds the Italian refusal.
QString NomeTabellaExport(const QString &Digitato, QString *Errore);

// Copies the answer into a new table of its archive ("Tabella Interbase").
// An existing table is never touched unless its name begins with "TMP"
// and the user agrees to overwrite it. The new table is created from the
// answer's columns and filled in one transaction of its own (the answer on
// screen stays open): by INSERT ... SELECT for a Firebird answer, row by
// row with parameters for one held in memory. A failed fill drops the new
// table again, leaves the statement in "queryib.sql" of the program's log
// folder (ScriviSqlFallito) and tells the error.
// Returns true when the table was made and filled; every refusal and
// failure has been shown.
bool CreaCopiaTabellaExportFDB(RispostaQuery &Risposta, const QString &NomeTabella);

} // namespace korvaf
