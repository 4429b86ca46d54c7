#pragma once

#include <QString>

namespace korvaf {

// The original platform's file names ignore letter case, and its programs
// write the same name in different cases ("Kavrium.ini", "kavrium.ini").
// Returns Path when it exists; otherwise the path of an existing file or
// folder that differs from it only in letter case, matched one component at
// a time from the first missing one. Where some component has no match at
// all, the folders matched before it are kept and the rest stays as given
// (the path a new file would take).
QString resolvePathIgnoringCase(const QString &Path);

} // namespace korvaf
