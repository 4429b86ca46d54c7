#pragma once

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <optional>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

namespace ibcatalog {

// When an answer read from some catalogue tables in a transaction of one
// connection may be taken again without reading them: the transaction is
// a snapshot (it sees the catalogue's rows as at its start, plus its own
// changes), it has not ended nor been retained since (its generation),
// and the connection has written no row of those tables since (DDL writes
// them, even when run from a procedure or EXECUTE STATEMENT; a write
// undone counts too). Under read committed an answer is never kept.
class CatalogueWrites
{
public:
    struct Stamp
    {
        quint64 generation = 0;
        QByteArray writes;
    };

    // tables: the catalogue tables the answers read.
    CatalogueWrites(TIBDatabase &database, QStringList tables);

    // The stamp of an answer read now in transaction, or nothing when it
    // may not be kept. Taken before the answer is read: a write between
    // the two leaves the next stamp different.
    std::optional<Stamp> stamp(TIBTransaction *transaction);
    // The tables' ids are read again on the next connection.
    void forget() { m_tableIds.clear(); }

private:
    TIBDatabase &m_database;
    QStringList m_tables;
    QSet<int> m_tableIds; // read once a connection
};

// The entries of an answer of TIBDatabase::WriteCounts for the tables of
// the given ids, one item after the other: equal when the connection wrote
// no row of them in between. Nothing when the answer does not read as the
// server writes it (per item: code, two-byte length, then a two-byte table
// id and a four-byte count for each table written).
std::optional<QByteArray> writesTo(const QByteArray &answer, const QSet<int> &tableIds);

} // namespace ibcatalog

} // namespace korvaf
