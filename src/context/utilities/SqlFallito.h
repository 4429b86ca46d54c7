#pragma once

#include <QString>

namespace korvaf {

// Leaves the text of a statement that failed in the file Nome ("debug.sql",
// "Errore.sql", "queryib.sql") of the program's log folder (logDir()),
// replacing it, for whoever looks into the failure; a path in Nome is taken
// as it is. Returns the file's path, empty when it could not be written:
// the failure itself is told by the caller, and a folder where the file
// cannot go must not hide it.
QString ScriviSqlFallito(const QString &Nome, const QString &Testo);

} // namespace korvaf
