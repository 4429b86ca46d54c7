/*
 * Finds the real spelling of a path by walking it from the left, extending the current folder by
 * one component at a time and listing a folder only when the exact name is missing there. With
 * "/srv/dati/kavrium.ini" on disk, "/srv/Dati/Kavrium.ini" keeps "srv", then takes "dati" and
 * "kavrium.ini" from the listings.
 */
#include "platform/ini/PathIgnoringCase.h"

#include <QDir>
#include <QFileInfo>

namespace korvaf {

QString resolvePathIgnoringCase(const QString &Path)
{
    if (Path.isEmpty() || QFileInfo::exists(Path))
        return Path;
    const QString clean = QDir::cleanPath(Path);
    const bool absolute = clean.startsWith(QLatin1Char('/'));
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString exact = current.isEmpty() ? part : QDir(current).filePath(part);
        // An exact name wins over one in another case. The dot names are accepted here because the
        // listing below leaves them out.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        // Hidden and system entries are asked for explicitly, since the listing would otherwise
        // skip them and miss a match.
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty()) {
            // The rest does not exist: the folders found so far, then the
            // remaining names as given (where a new file would go).
            for (qsizetype j = i; j < parts.size(); ++j)
                current = current.isEmpty() ? parts[j] : QDir(current).filePath(parts[j]);
            return current;
        }
        current = current.isEmpty() ? found : QDir(current).filePath(found);
    }
    return current;
}

} // namespace korvaf
