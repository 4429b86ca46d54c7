/*
 * Turns the connection's write counters into a stamp that tells whether rows read from catalogue
 * tables may be reused. stamp() first learns the ids of its tables through the caller's
 * transaction, then has writesTo() cut the counters down to those ids and joins them to the
 * transaction's generation. The ids stay cached until forget(), while the counters are fetched
 * anew for each stamp.
 */
#include "platform/firebird/CatalogueWrites.h"

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf::ibcatalog {

namespace {

// Starts from the highest byte, so the bytes 06 00 give 6. The quint8 cast keeps a byte above 127
// from being sign-extended.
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
        // With table 6 wanted, an item code followed by 06 00 and 06 00 01 00 00 00 has length 6,
        // one entry, and adds seven bytes to the result: the code and the entry.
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

CatalogueWrites::CatalogueWrites(TIBDatabase &database, QStringList tables)
    : m_database(database), m_tables(std::move(tables))
{
}

std::optional<CatalogueWrites::Stamp> CatalogueWrites::stamp(TIBTransaction *transaction)
{
    if (!transaction || !transaction->InTransaction() || !transaction->Snapshot())
        return std::nullopt;
    if (m_tableIds.isEmpty()) {
        TIBSQL ids;
        ids.SetDatabase(&m_database);
        ids.SetTransaction(transaction);
        QStringList names;
        for (int i = 0; i < m_tables.size(); ++i)
            names << QStringLiteral(":T%1").arg(i);
        ids.SQL() << QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1)")
                         .arg(names.join(QStringLiteral(", ")));
        for (int i = 0; i < m_tables.size(); ++i)
            ids.ParamByName(QStringLiteral("T%1").arg(i)).SetAsString(m_tables.at(i));
        QSet<int> found;
        for (ids.ExecQuery(); !ids.Eof(); ids.Next())
            found.insert(ids.Fields(0).AsInteger());
        // A table name that was not found would leave its writes unnoticed, so no stamp is given
        // and the ids are not cached; the next call looks them up again.
        if (found.size() != m_tables.size())
            return std::nullopt;
        m_tableIds = found;
    }
    std::optional<QByteArray> writes = writesTo(m_database.WriteCounts(), m_tableIds);
    if (!writes)
        return std::nullopt;
    return Stamp{transaction->Generation(), *writes};
}

} // namespace korvaf::ibcatalog
