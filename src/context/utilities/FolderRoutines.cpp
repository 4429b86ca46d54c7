/*
 * Creates and enters a folder, and reads the user section names from an ini file under the program
 * folder.
 */
#include "context/utilities/FolderRoutines.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/ini/TIniFile.h"

#include <QDir>

namespace korvaf {

EInOutError::EInOutError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

void CreaECambiaCartella(const QString &Percorso)
{
    // A failure to create shows up as the failure to enter.
    QDir().mkpath(Percorso);
    // An empty path is refused here. On success the whole process's relative paths resolve from
    // the new folder.
    if (Percorso.isEmpty() || !QDir::setCurrent(Percorso))
        throw EInOutError(QStringLiteral("Impossibile accedere alla cartella \"%1\"").arg(Percorso));
}

void LeggiSezioniUtentiIni(QStringList &Lista)
{
    TIniFile ini(QDir(programDir()).filePath(QStringLiteral("NOMIDIT/UTENTI.INI")));
    ini.ReadSections(Lista);
}

} // namespace korvaf
