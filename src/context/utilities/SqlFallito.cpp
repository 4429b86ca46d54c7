#include "context/utilities/SqlFallito.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/core/ScritturaFile.h"

#include <QDir>

namespace korvaf {

QString ScriviSqlFallito(const QString &Nome, const QString &Testo)
{
    const QString percorso = QDir(logDir()).filePath(Nome);
    // A file that cannot be written whole is not left at all.
    ScritturaFile file(percorso);
    if (!file.Apri() || !file.Scrivi(Testo.toUtf8()) || !file.Conferma())
        return {};
    return percorso;
}

} // namespace korvaf
