#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

namespace korvaf {

class TIBTransaction;

namespace ibcatalog {

// Which columns of a table or view are computed (COMPUTED BY, read-only),
// as the catalogue tells a transaction of one connection: what a dataset
// asks at every open.
//
// The statement is prepared once for the connection and only run again.
// Its answer is taken again without running it when nothing can have
// changed it: the transaction is a snapshot (it sees the catalogue's rows
// as at its start, plus its own changes), it has not ended nor been
// retained since (Generation), and the connection has written no row of
// the two catalogue tables the statement reads since (DDL writes them,
// even when run from a procedure or EXECUTE STATEMENT). Under read
// committed the statement runs every time.
class ComputedColumnsCache : private TIBDatabaseClient
{
public:
    explicit ComputedColumnsCache(TIBDatabase &database);
    ~ComputedColumnsCache();

    // The names of the computed columns of relation (as the catalogue
    // writes it), as the catalogue tells transaction now.
    QSet<QString> computedColumns(TIBTransaction *transaction, const QString &relation);

    // How many times the catalogue was read (for tests).
    int reads() const { return m_reads; }

private:
    struct Answer
    {
        QByteArray writes;
        QSet<QString> computed;
    };

    void DatabaseClosing() override;
    QSet<QString> read(TIBTransaction *transaction, const QString &relation);
    // What the connection has written to the tables the statement reads.
    std::optional<QByteArray> catalogueWrites(TIBTransaction *transaction);

    TIBDatabase &m_database;
    TIBSQL m_sql;
    QSet<int> m_catalogueTables; // their ids, read once a connection
    QHash<QPair<quint64, QString>, Answer> m_answers; // by transaction generation and relation
    int m_reads = 0;
};

// The entries of an answer of TIBDatabase::WriteCounts for the tables of
// the given ids, one item after the other: equal when the connection wrote
// no row of them in between. Nothing when the answer does not read as the
// server writes it (per item: code, two-byte length, then a two-byte table
// id and a four-byte count for each table written).
std::optional<QByteArray> writesTo(const QByteArray &answer, const QSet<int> &tableIds);

} // namespace ibcatalog

} // namespace korvaf
