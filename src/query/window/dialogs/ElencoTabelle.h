#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

class TIBDatabase;

// What the catalogue of the archive tells the join and visible-fields
// dialogs. Both read in the database's default transaction, started when
// it is not.
namespace elencotabelle {

// The archive's own tables (no views, no system tables), sorted by name.
QStringList TabelleUtente(TIBDatabase &Database);

// The columns of a table in their order. The name is looked for as
// written and then in upper case; raises EDatabaseError, in Italian, when
// there is no such table.
QStringList CampiTabella(TIBDatabase &Database, const QString &Tabella);

} // namespace elencotabelle

} // namespace korvaf
