#include "context/externallib/LibreriaEsterna.h"

#include "context/utilities/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

namespace korvaf {

namespace {

QStringList candidati(const QString &nome)
{
    QString base = nome;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    if (QFileInfo(nome).isAbsolute())
        return {nome, base};
    const QDir programma(programDir());
    return {programma.filePath(nome), programma.filePath(base), nome, base};
}

} // namespace

std::unique_ptr<QLibrary> CaricaLibreriaEsterna(const QString &Nome)
{
    if (Nome.trimmed().isEmpty())
        return nullptr;
    for (const QString &candidato : candidati(Nome)) {
        auto libreria = std::make_unique<QLibrary>(candidato);
        if (libreria->load())
            return libreria;
    }
    return nullptr;
}

} // namespace korvaf
