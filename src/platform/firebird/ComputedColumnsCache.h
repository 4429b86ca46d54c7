#pragma once

#include "platform/firebird/CatalogueWrites.h"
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
// Its answer is taken again without running it while nothing can have
// changed it (CatalogueWrites: a snapshot transaction, not ended nor
// retained since, and no row of the two catalogue tables the statement
// reads written by the connection since). Under read committed the
// statement runs every time.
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

    TIBDatabase &m_database;
    TIBSQL m_sql;
    CatalogueWrites m_writes;
    QHash<QPair<quint64, QString>, Answer> m_answers; // by transaction generation and relation
    int m_reads = 0;
};

} // namespace ibcatalog

} // namespace korvaf
