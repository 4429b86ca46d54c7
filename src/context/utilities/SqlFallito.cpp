#include "context/utilities/SqlFallito.h"

#include "context/utilities/ProgramFolders.h"

#include <QDir>
#include <QSaveFile>

namespace korvaf {

QString ScriviSqlFallito(const QString &Nome, const QString &Testo)
{
    const QString percorso = QDir(logDir()).filePath(Nome);
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(Testo.toUtf8());
    return file.commit() ? percorso : QString();
}

} // namespace korvaf
