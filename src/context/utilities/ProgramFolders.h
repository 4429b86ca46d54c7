#pragma once

#include <QString>

namespace korvaf {

// The host's program folder, where the original program kept its
// executable (and the user database, "NOMIDIT", "ini_log_err" ...).
// The folder set with setProgramDir, else the folder named by the
// environment variable KORVAF_PROGRAM_DIR, else the folder of the running
// executable (the host's).
QString programDir();
// An empty folder goes back to the default.
void setProgramDir(const QString &Folder);
// The host program's executable path: programDir() and the file name of
// the running executable.
QString programFilePath();

// The folder that stands for the Windows folder of the original platform
// (where "Kavrium.ini" may lie): $KORVAF_WINDOWS_DIR, or
// ~/.local/share/KorvaF/windows. Created when missing, as the Windows
// folder always exists.
QString windowsDir();

} // namespace korvaf
