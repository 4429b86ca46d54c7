#pragma once

#include <QString>

namespace korvaf {

class TIBQuery;
class TIBUpdateSQL;

// Fills a statement of UpdateSQL from the columns of Query's select (in
// their order), for Query to post its rows to Tabella with:
//   Tipo "UPDATE": the modify statement, the lines
//       UPDATE "Tabella"
//       SET
//       FIELD1=:FIELD1,
//       ...
//       FIELDn=:FIELDn
//     with no WHERE: the caller adds the lines that pick the row.
//   Tipo "INSERT": the insert statement, the lines
//       INSERT INTO "Tabella"
//       (
//       FIELD1,
//       ...
//       FIELDn
//       )
//       VALUES
//       (
//       :FIELD1,
//       ...
//       :FIELDn
//       )
// Tipo is compared without regard to case; any other Tipo fills nothing.
// The table's name goes between double quotes as it is written (exact
// case). The columns are learnt from a copy of the select prepared on
// Query's database and transaction (the database is connected and the
// transaction started when needed); the select is not run. A column whose
// name cannot stand as a parameter (not a plain identifier) raises
// EDatabaseError, as does a select with no columns; statement errors raise
// EIBError.
void CompilaSQLAggiornamento(TIBQuery &Query, const QString &Tabella, const QString &Tipo,
                             TIBUpdateSQL &UpdateSQL);

} // namespace korvaf
