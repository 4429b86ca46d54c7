#pragma once

#include <QString>

namespace korvaf {

// The programs of an installation write the names of the files they share
// in different letter cases ("Kavrium.ini", "kavrium.ini") and mean one
// file. Returns Path when it exists; otherwise the path of an existing file or
// folder that differs from it only in letter case, matched one component at
// a time from the first missing one. Where some component has no match at
// all, the folders matched before it are kept and the rest stays as given
// (the path a new file would take).
QString resolvePathIgnoringCase(const QString &Path);

} // namespace korvaf
