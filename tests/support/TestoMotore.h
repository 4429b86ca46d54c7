#pragma once

// Whether a text the user reads carries the database engine's own English
// words: a failure is told in Italian, with the engine's text in the log.

#include <QString>
#include <QStringList>

namespace korvaf::test {

// The first piece of the engine's English the text holds, empty when none.
inline QString TestoDelMotore(const QString &Testo)
{
    static const QStringList pezzi = {
        QStringLiteral("Dynamic SQL"),        QStringLiteral("SQL error code"),
        QStringLiteral("Token unknown"),      QStringLiteral("Unexpected end"),
        QStringLiteral("arithmetic exception"), QStringLiteral("I/O error"),
        QStringLiteral("operation for file"), QStringLiteral("File size"),
        QStringLiteral("Table unknown"),      QStringLiteral("No such file"),
        QStringLiteral("Permission denied"),  QStringLiteral("read-only"),
        QStringLiteral("attempted update"),   QStringLiteral("not a valid database"),
        QStringLiteral("unsupported on-disk"), QStringLiteral("Error while"),
        QStringLiteral("lock time-out"),      QStringLiteral("deadlock"),
        QStringLiteral("line "),              QStringLiteral("column "),
    };
    for (const QString &pezzo : pezzi)
        if (Testo.contains(pezzo, Qt::CaseInsensitive))
            return pezzo;
    return {};
}

} // namespace korvaf::test
