#pragma once

#include "platform/firebird/TIBSQL.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

namespace ibcatalog {

// Which columns of a table or view are computed (COMPUTED BY, read-only),
// as the catalogue tells a transaction of one connection: what a dataset
// asks at every open.
//
// The statement is prepared once for the connection and only run again.
// Its answer is taken again without running it when nothing can have
// changed it: the transaction is a snapshot (it sees the catalogue as at
// its start, and its own changes), it has not ended nor been retained since
// (Generation), and the connection has written no row since (DDL writes the
// catalogue's rows, even when run from a procedure or EXECUTE STATEMENT).
// Under read committed the statement runs every time.
class ComputedColumnsCache
{
public:
    explicit ComputedColumnsCache(TIBDatabase &database);

    // The names of the computed columns of relation (as the catalogue
    // writes it), as the catalogue tells transaction now.
    QSet<QString> computedColumns(TIBTransaction *transaction, const QString &relation);

    // How many times the catalogue was read (for tests).
    int reads() const { return m_reads; }

private:
    struct Answer
    {
        quint64 generation = 0;
        QByteArray writes;
        QSet<QString> computed;
    };

    QSet<QString> read(TIBTransaction *transaction, const QString &relation);

    TIBDatabase &m_database;
    TIBSQL m_sql;
    QHash<QString, Answer> m_answers; // by relation, the last transaction's
    int m_reads = 0;
};

} // namespace ibcatalog

} // namespace korvaf
