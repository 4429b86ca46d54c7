#pragma once

#include "platform/firebird/CatalogueWrites.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <variant>

namespace korvaf {

class TIBTransaction;

namespace ibcatalog {

struct RelationColumn
{
    QString name;
    bool computed = false; // COMPUTED BY: read-only
    // How the catalogue defines it (type, sub-type, length, scale,
    // characters, whether it takes nulls): a change of any of them changes
    // it.
    QString shape;

    bool operator==(const RelationColumn &) const = default;
};

struct IndexInfo
{
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool descending = false;

    bool operator==(const IndexInfo &) const = default;
};

// What the catalogue tells a transaction of one connection about a table
// or view: whether it is there, its columns, its indices. The datasets ask
// it at every open, some more than once.
//
// Each statement is prepared once for the connection and only run again.
// An answer is taken again without running it while nothing can have
// changed it (CatalogueWrites: a snapshot transaction, not ended nor
// retained since, and no row of the catalogue tables the statements read
// written by the connection since); under read committed, and after any
// DDL of the connection, the statements run. Every name goes as a
// parameter.
class RelationCatalogue : private TIBDatabaseClient
{
public:
    explicit RelationCatalogue(TIBDatabase &database);
    ~RelationCatalogue();

    // Whether the catalogue has a table or view of this name (as it writes
    // it).
    bool exists(TIBTransaction *transaction, const QString &relation);
    // The columns of relation in their order.
    QList<RelationColumn> columns(TIBTransaction *transaction, const QString &relation);
    // The active indices of relation on columns, in the order they were
    // made.
    QList<IndexInfo> indices(TIBTransaction *transaction, const QString &relation);

    // How many times a statement was run (for tests).
    int reads() const { return m_reads; }

private:
    enum class Kind { Exists, Columns, Indices };
    using Value = std::variant<bool, QList<RelationColumn>, QList<IndexInfo>>;
    struct Answer
    {
        QByteArray writes;
        Value value;
    };
    struct Key
    {
        quint64 generation;
        Kind kind;
        QString relation;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.generation, int(key.kind), key.relation);
    }

    void DatabaseClosing() override;
    Value answer(TIBTransaction *transaction, Kind kind, const QString &relation);
    Value read(TIBTransaction *transaction, Kind kind, const QString &relation);
    TIBSQL &run(TIBSQL &sql, TIBTransaction *transaction, const QString &relation);

    TIBDatabase &m_database;
    TIBSQL m_exists;
    TIBSQL m_columns;
    TIBSQL m_indices;
    CatalogueWrites m_writes;
    QHash<Key, Answer> m_answers;
    int m_reads = 0;
};

} // namespace ibcatalog

} // namespace korvaf
