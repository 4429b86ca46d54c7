#include "platform/firebird/RelationCatalogue.h"

#include "platform/firebird/TIBTransaction.h"

namespace korvaf::ibcatalog {

namespace {

// Answers kept beyond this many are let go all at once: an answer serves
// one transaction, and a long session starts many.
constexpr int kMaxAnswers = 512;

} // namespace

RelationCatalogue::RelationCatalogue(TIBDatabase &database)
    : m_database(database)
    , m_writes(database, {QStringLiteral("RDB$RELATIONS"), QStringLiteral("RDB$RELATION_FIELDS"),
                          QStringLiteral("RDB$FIELDS"), QStringLiteral("RDB$INDICES"),
                          QStringLiteral("RDB$INDEX_SEGMENTS"), QStringLiteral("RDB$RELATION_CONSTRAINTS")})
{
    m_database.AddClient(this);
    for (TIBSQL *sql : {&m_exists, &m_columns, &m_indices})
        sql->SetDatabase(&database);
    m_exists.SQL() << QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :RELAZIONE");
    m_columns.SQL() << QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME),"
                                      " IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1),"
                                      " F.RDB$FIELD_TYPE || '/' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || '/'"
                                      " || F.RDB$FIELD_LENGTH || '/' || COALESCE(F.RDB$FIELD_SCALE, 0) || '/'"
                                      " || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || '/'"
                                      " || COALESCE(F.RDB$CHARACTER_SET_ID, 0) || '/'"
                                      " || COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0)"
                                      " FROM RDB$RELATION_FIELDS RF"
                                      " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                      " WHERE RF.RDB$RELATION_NAME = :RELAZIONE"
                                      " ORDER BY RF.RDB$FIELD_POSITION");
    m_indices.SQL() << QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0),"
                                      " COALESCE(I.RDB$INDEX_TYPE, 0), TRIM(RC.RDB$CONSTRAINT_TYPE),"
                                      " TRIM(S.RDB$FIELD_NAME)"
                                      " FROM RDB$INDICES I"
                                      " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                                      " LEFT JOIN RDB$RELATION_CONSTRAINTS RC"
                                      " ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                                      " WHERE I.RDB$RELATION_NAME = :RELAZIONE"
                                      " AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"
                                      " ORDER BY I.RDB$INDEX_ID, I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
}

RelationCatalogue::~RelationCatalogue()
{
    m_database.RemoveClient(this);
}

void RelationCatalogue::DatabaseClosing()
{
    m_writes.forget();
    m_answers.clear();
}

bool RelationCatalogue::exists(TIBTransaction *transaction, const QString &relation)
{
    return std::get<bool>(answer(transaction, Kind::Exists, relation));
}

QList<RelationColumn> RelationCatalogue::columns(TIBTransaction *transaction, const QString &relation)
{
    return std::get<QList<RelationColumn>>(answer(transaction, Kind::Columns, relation));
}

QList<IndexInfo> RelationCatalogue::indices(TIBTransaction *transaction, const QString &relation)
{
    return std::get<QList<IndexInfo>>(answer(transaction, Kind::Indices, relation));
}

RelationCatalogue::Value RelationCatalogue::answer(TIBTransaction *transaction, Kind kind,
                                                   const QString &relation)
{
    const std::optional<CatalogueWrites::Stamp> stamp = m_writes.stamp(transaction);
    if (!stamp)
        return read(transaction, kind, relation);
    const Key key{stamp->generation, kind, relation};
    const auto found = m_answers.constFind(key);
    if (found != m_answers.constEnd() && found->writes == stamp->writes)
        return found->value;
    if (m_answers.size() >= kMaxAnswers)
        m_answers.clear();
    Answer answer{stamp->writes, read(transaction, kind, relation)};
    m_answers.insert(key, answer);
    return answer.value;
}

TIBSQL &RelationCatalogue::run(TIBSQL &sql, TIBTransaction *transaction, const QString &relation)
{
    ++m_reads;
    sql.SetTransaction(transaction);
    sql.ParamByName(QStringLiteral("RELAZIONE")).SetAsString(relation);
    sql.ExecQuery();
    return sql;
}

RelationCatalogue::Value RelationCatalogue::read(TIBTransaction *transaction, Kind kind,
                                                 const QString &relation)
{
    switch (kind) {
    case Kind::Exists: {
        TIBSQL &sql = run(m_exists, transaction, relation);
        const bool found = !sql.Eof();
        sql.Close();
        return found;
    }
    case Kind::Columns: {
        TIBSQL &sql = run(m_columns, transaction, relation);
        QList<RelationColumn> columns;
        for (; !sql.Eof(); sql.Next())
            columns.append({sql.Fields(0).AsString(), sql.Fields(1).AsInteger() != 0, sql.Fields(2).AsString()});
        sql.Close();
        return columns;
    }
    case Kind::Indices: {
        TIBSQL &sql = run(m_indices, transaction, relation);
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
        sql.Close();
        return indices;
    }
    }
    return false;
}

} // namespace korvaf::ibcatalog
