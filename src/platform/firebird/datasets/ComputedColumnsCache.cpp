#include "platform/firebird/datasets/ComputedColumnsCache.h"

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf::ibcatalog {

ComputedColumnsCache::ComputedColumnsCache(TIBDatabase &database) : m_database(database)
{
    m_sql.SetDatabase(&database);
    m_sql.SQL() << QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME)"
                                  " FROM RDB$RELATION_FIELDS RF"
                                  " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                  " WHERE RF.RDB$RELATION_NAME = :RELAZIONE"
                                  " AND F.RDB$COMPUTED_BLR IS NOT NULL");
}

QSet<QString> ComputedColumnsCache::computedColumns(TIBTransaction *transaction,
                                                    const QString &relation)
{
    if (!transaction || !transaction->InTransaction() || !transaction->Snapshot())
        return read(transaction, relation);
    // The writes are counted before the catalogue is read: a write between
    // the two leaves them different next time.
    const QByteArray writes = m_database.WriteCounts();
    const auto found = m_answers.constFind(relation);
    if (found != m_answers.constEnd() && found->generation == transaction->Generation()
        && found->writes == writes)
        return found->computed;
    Answer answer{transaction->Generation(), writes, read(transaction, relation)};
    m_answers.insert(relation, answer);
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
