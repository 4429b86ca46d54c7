/*
 * Checks the name of an outside library and loads it from the first place that works.
 * CaricaLibreriaEsterna runs the name check itself, so callers need not do it first, then tries
 * the candidate paths in order.
 */
#include "context/externallib/LibreriaEsterna.h"

#include "context/utilities/ProgramFolders.h"

#include <QDir>

namespace korvaf {

namespace {

// For "DravoPX.dll" the order is the program folder with the full name, the program folder with
// "DravoPX", then the two names alone. For a name without the extension the two forms are equal,
// so each place is tried twice.
QStringList candidati(const QString &nome)
{
    QString base = nome;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    const QDir programma(programDir());
    return {programma.filePath(nome), programma.filePath(base), nome, base};
}

} // namespace

QString MotivoRifiutoLibreria(const QString &Nome)
{
    const auto rifiuto = [&Nome](const QString &perche) {
        return QStringLiteral("La libreria esterna \"%1\" non può essere caricata: %2. Indicare "
                              "solo il nome del file (ad esempio \"DravoPX.dll\"), che viene "
                              "cercato nella cartella del programma.")
            .arg(Nome, perche);
    };
    if (Nome.trimmed().isEmpty())
        return QStringLiteral("Nome della libreria esterna non indicato");
    if (Nome != Nome.trimmed())
        return rifiuto(QStringLiteral("il nome inizia o finisce con spazi"));
    for (QChar c : Nome) {
        // This catches a tab or line break inside the name; one at either end was already reported
        // as a space.
        if (c.category() == QChar::Other_Control)
            return rifiuto(QStringLiteral("il nome contiene caratteri di controllo"));
    }
    if (Nome.contains(QLatin1Char('/')) || Nome.contains(QLatin1Char('\\')))
        return rifiuto(QStringLiteral("il nome contiene un percorso"));
    if (Nome.contains(QLatin1String("..")))
        return rifiuto(QStringLiteral("il nome contiene \"..\""));
    if (Nome.contains(QLatin1Char(':')))
        return rifiuto(QStringLiteral("il nome contiene un'unità disco"));
    if (Nome.startsWith(QLatin1Char('.')))
        return rifiuto(QStringLiteral("il nome inizia con un punto"));
    return QString();
}

std::unique_ptr<QLibrary> CaricaLibreriaEsterna(const QString &Nome, QString *Motivo)
{
    const QString motivo = MotivoRifiutoLibreria(Nome);
    if (Motivo)
        *Motivo = motivo;
    if (!motivo.isEmpty())
        return nullptr;
    for (const QString &candidato : candidati(Nome)) {
        auto libreria = std::make_unique<QLibrary>(candidato);
        // Destroying a QLibrary does not unload it, so the library stays loaded until its holder
        // calls unload().
        if (libreria->load())
            return libreria;
    }
    return nullptr;
}

} // namespace korvaf
