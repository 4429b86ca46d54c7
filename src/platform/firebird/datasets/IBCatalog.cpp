#include "platform/firebird/datasets/IBCatalog.h"

#include "platform/firebird/TIBDatabase.h"

namespace korvaf::ibcatalog {

QString resolveRelation(TIBDatabase *database, TIBTransaction *transaction, const QString &name)
{
    const QString trimmed = name.trimmed();
    RelationCatalogue &catalogue = database->Relations();
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"'))
        && trimmed.endsWith(QLatin1Char('"'))) {
        QString inner = trimmed.mid(1, trimmed.size() - 2);
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return catalogue.exists(transaction, inner) ? inner : QString();
    }
    if (trimmed.isEmpty())
        return QString();
    if (catalogue.exists(transaction, trimmed))
        return trimmed;
    const QString upper = trimmed.toUpper();
    if (upper != trimmed && catalogue.exists(transaction, upper))
        return upper;
    return QString();
}

QList<RelationColumn> relationColumns(TIBDatabase *database, TIBTransaction *transaction,
                                      const QString &relation)
{
    return database->Relations().columns(transaction, relation);
}

QList<IndexInfo> relationIndices(TIBDatabase *database, TIBTransaction *transaction,
                                 const QString &relation)
{
    return database->Relations().indices(transaction, relation);
}

} // namespace ibcatalog
