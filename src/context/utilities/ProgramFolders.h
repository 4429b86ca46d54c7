#pragma once

#include <QString>

namespace korvaf {

// The host's program folder: the host's executable and what the
// installation keeps beside it (the user database, "NOMIDIT",
// "ini_log_err" ...).
// The folder set with setProgramDir, else the folder named by the
// environment variable KORVAF_PROGRAM_DIR, else the folder of the running
// executable (the host's).
QString programDir();
// An empty folder goes back to the default.
void setProgramDir(const QString &Folder);
// The host program's executable path: programDir() and the file name of
// the running executable.
QString programFilePath();

// The program's log folder: "ini_log_err" of the program folder when it
// exists, else the program folder itself; never the current folder, which
// depends on how the host was started. It is not created here: a folder
// "ini_log_err" also holds the program ini (PercorsoFileIni), so making one
// would move the ini.
QString logDir();

// The folder of the settings that the installation's programs share,
// which they call the Windows folder (where "Kavrium.ini" may lie):
// $KORVAF_WINDOWS_DIR, or ~/.local/share/KorvaF/windows. Created when
// missing, so that a caller may write its settings there at once.
QString windowsDir();

} // namespace korvaf
