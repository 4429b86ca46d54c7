/*
 * Answers which columns of a relation are computed, from memory when the write stamp allows it and
 * otherwise by running one prepared query. Each lookup takes a stamp, compares it with the stored
 * one and reads the catalogue on a mismatch. The object registers as a client of the database,
 * which must outlive it, and drops its answers when the connection closes.
 */
#include "platform/firebird/ComputedColumnsCache.h"

#include "platform/firebird/TIBTransaction.h"

namespace korvaf::ibcatalog {

namespace {

// Answers kept beyond this many are let go all at once: an answer serves
// one transaction, and a long session starts many.
constexpr int kMaxAnswers = 256;

} // namespace

ComputedColumnsCache::ComputedColumnsCache(TIBDatabase &database)
    : m_database(database)
    , m_writes(database, {QStringLiteral("RDB$RELATION_FIELDS"), QStringLiteral("RDB$FIELDS")})
{
    m_database.AddClient(this);
    m_sql.SetDatabase(&database);
    // TRIM removes the blanks that pad catalogue names, which would otherwise not match plain
    // column names.
    m_sql.SQL() << QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME)"
                                  " FROM RDB$RELATION_FIELDS RF"
                                  " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                  " WHERE RF.RDB$RELATION_NAME = :RELAZIONE"
                                  " AND F.RDB$COMPUTED_BLR IS NOT NULL");
}

ComputedColumnsCache::~ComputedColumnsCache()
{
    m_database.RemoveClient(this);
}

void ComputedColumnsCache::DatabaseClosing()
{
    // Ids and counters belong to one connection; kept over a reconnect, they could make an old
    // answer look current.
    m_writes.forget();
    m_answers.clear();
}

QSet<QString> ComputedColumnsCache::computedColumns(TIBTransaction *transaction,
                                                    const QString &relation)
{
    const std::optional<CatalogueWrites::Stamp> stamp = m_writes.stamp(transaction);
    if (!stamp)
        return read(transaction, relation);
    // The writes are not part of the key, so a newer answer for the same generation and relation
    // replaces the outdated one.
    const QPair<quint64, QString> key{stamp->generation, relation};
    const auto found = m_answers.constFind(key);
    if (found != m_answers.constEnd() && found->writes == stamp->writes)
        return found->computed;
    // With 256 answers held, the next miss empties the table and then stores its own as the only
    // one.
    if (m_answers.size() >= kMaxAnswers)
        m_answers.clear();
    // The stamp dates from before the read, and if read() throws, nothing is stored.
    Answer answer{stamp->writes, read(transaction, relation)};
    m_answers.insert(key, answer);
    return answer.computed;
}

QSet<QString> ComputedColumnsCache::read(TIBTransaction *transaction, const QString &relation)
{
    ++m_reads;
    m_sql.SetTransaction(transaction);
    m_sql.ParamByName(QStringLiteral("RELAZIONE")).SetAsString(relation);
    m_sql.ExecQuery();
    QSet<QString> computed;
    for (; !m_sql.Eof(); m_sql.Next())
        computed.insert(m_sql.Fields(0).AsString());
    m_sql.Close();
    return computed;
}

} // namespace korvaf::ibcatalog
