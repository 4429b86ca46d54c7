#include "platform/firebird/ComputedColumnsCache.h"

#include "platform/firebird/TIBTransaction.h"

namespace korvaf::ibcatalog {

namespace {

// Answers kept beyond this many are let go all at once: an answer serves
// one transaction, and a long session starts many.
constexpr int kMaxAnswers = 256;

int littleEndian(const QByteArray &bytes, int at, int size)
{
    int value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

} // namespace

std::optional<QByteArray> writesTo(const QByteArray &answer, const QSet<int> &tableIds)
{
    constexpr int kEntry = 6;
    QByteArray writes;
    int at = 0;
    while (at < answer.size()) {
        const char item = answer.at(at);
        if (at + 3 > answer.size())
            return std::nullopt;
        const int length = littleEndian(answer, at + 1, 2);
        const int end = at + 3 + length;
        if (length % kEntry != 0 || end > answer.size())
            return std::nullopt;
        for (int entry = at + 3; entry < end; entry += kEntry) {
            if (tableIds.contains(littleEndian(answer, entry, 2))) {
                writes.append(item);
                writes.append(answer.mid(entry, kEntry));
            }
        }
        at = end;
    }
    return writes;
}

ComputedColumnsCache::ComputedColumnsCache(TIBDatabase &database) : m_database(database)
{
    m_database.AddClient(this);
    m_sql.SetDatabase(&database);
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
    m_catalogueTables.clear();
    m_answers.clear();
}

QSet<QString> ComputedColumnsCache::computedColumns(TIBTransaction *transaction,
                                                    const QString &relation)
{
    if (!transaction || !transaction->InTransaction() || !transaction->Snapshot())
        return read(transaction, relation);
    // The writes are counted before the catalogue is read: a write between
    // the two leaves them different next time.
    const std::optional<QByteArray> writes = catalogueWrites(transaction);
    if (!writes)
        return read(transaction, relation);
    const QPair<quint64, QString> key{transaction->Generation(), relation};
    const auto found = m_answers.constFind(key);
    if (found != m_answers.constEnd() && found->writes == *writes)
        return found->computed;
    if (m_answers.size() >= kMaxAnswers)
        m_answers.clear();
    Answer answer{*writes, read(transaction, relation)};
    m_answers.insert(key, answer);
    return answer.computed;
}

std::optional<QByteArray> ComputedColumnsCache::catalogueWrites(TIBTransaction *transaction)
{
    if (m_catalogueTables.isEmpty()) {
        TIBSQL ids;
        ids.SetDatabase(&m_database);
        ids.SetTransaction(transaction);
        ids.SQL() << QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS"
                                    " WHERE RDB$RELATION_NAME IN ('RDB$RELATION_FIELDS', 'RDB$FIELDS')");
        QSet<int> found;
        for (ids.ExecQuery(); !ids.Eof(); ids.Next())
            found.insert(ids.Fields(0).AsInteger());
        if (found.size() != 2)
            return std::nullopt;
        m_catalogueTables = found;
    }
    return writesTo(m_database.WriteCounts(), m_catalogueTables);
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
