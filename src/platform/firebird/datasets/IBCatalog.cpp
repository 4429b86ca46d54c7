#include "platform/firebird/datasets/IBCatalog.h"

#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf::ibcatalog {

namespace {

// Runs a catalogue statement with the relation name as its one parameter.
void run(TIBSQL &sql, TIBDatabase *database, TIBTransaction *transaction, const QString &text,
         const QString &relation)
{
    sql.SetDatabase(database);
    sql.SetTransaction(transaction);
    sql.SQL() << text;
    sql.ParamByName(QStringLiteral("RELAZIONE")).SetAsString(relation);
    sql.ExecQuery();
}

bool relationExists(TIBDatabase *database, TIBTransaction *transaction, const QString &name)
{
    TIBSQL sql;
    run(sql, database, transaction,
        QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :RELAZIONE"),
        name);
    return !sql.Eof();
}

} // namespace

QString resolveRelation(TIBDatabase *database, TIBTransaction *transaction, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"'))
        && trimmed.endsWith(QLatin1Char('"'))) {
        QString inner = trimmed.mid(1, trimmed.size() - 2);
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return relationExists(database, transaction, inner) ? inner : QString();
    }
    if (trimmed.isEmpty())
        return QString();
    if (relationExists(database, transaction, trimmed))
        return trimmed;
    const QString upper = trimmed.toUpper();
    if (upper != trimmed && relationExists(database, transaction, upper))
        return upper;
    return QString();
}

QList<RelationColumn> relationColumns(TIBDatabase *database, TIBTransaction *transaction,
                                      const QString &relation)
{
    TIBSQL sql;
    run(sql, database, transaction,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME),"
                       " IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1)"
                       " FROM RDB$RELATION_FIELDS RF"
                       " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                       " WHERE RF.RDB$RELATION_NAME = :RELAZIONE"
                       " ORDER BY RF.RDB$FIELD_POSITION"),
        relation);
    QList<RelationColumn> columns;
    for (; !sql.Eof(); sql.Next())
        columns.append({sql.Fields(0).AsString(), sql.Fields(1).AsInteger() != 0});
    return columns;
}

QList<IndexInfo> relationIndices(TIBDatabase *database, TIBTransaction *transaction,
                                 const QString &relation)
{
    TIBSQL sql;
    run(sql, database, transaction,
        QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0),"
                       " COALESCE(I.RDB$INDEX_TYPE, 0), TRIM(RC.RDB$CONSTRAINT_TYPE),"
                       " TRIM(S.RDB$FIELD_NAME)"
                       " FROM RDB$INDICES I"
                       " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                       " LEFT JOIN RDB$RELATION_CONSTRAINTS RC"
                       " ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                       " WHERE I.RDB$RELATION_NAME = :RELAZIONE"
                       " AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"
                       " ORDER BY I.RDB$INDEX_ID, I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"),
        relation);
    QList<IndexInfo> indices;
    for (; !sql.Eof(); sql.Next()) {
        const QString name = sql.Fields(0).AsString();
        if (indices.isEmpty() || indices.last().name != name) {
            IndexInfo info;
            info.name = name;
            const QString constraint = sql.Fields(3).AsString();
            info.primary = constraint == QLatin1String("PRIMARY KEY");
            info.unique = info.primary || sql.Fields(1).AsInteger() != 0;
            info.descending = sql.Fields(2).AsInteger() != 0;
            indices.append(info);
        }
        indices.last().fields.append(sql.Fields(4).AsString());
    }
    return indices;
}

} // namespace ibcatalog
