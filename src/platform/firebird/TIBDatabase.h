#pragma once

#include "platform/firebird/SqlColumn.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace Firebird {
class IAttachment;
}

namespace korvaf {

class TIBTransaction;
namespace ibcatalog {
class ComputedColumnsCache;
class RelationCatalogue;
}

// An object that holds handles of a connection (a transaction, a prepared
// statement): it is told before the connection closes, to let them go.
class TIBDatabaseClient
{
public:
    virtual void DatabaseClosing() = 0;

protected:
    ~TIBDatabaseClient() = default;
};

// A connection to one Firebird database.
//
// DatabaseName is a file path, opened by the embedded engine inside this
// process, or "host:path", "host:alias" (also "host/port:path"), reached
// through a server. Params holds the connection lines "user_name=...",
// "password=...", optionally "lc_ctype=..." and "sql_role_name=...".
// Without "lc_ctype" the connection speaks WIN1252 to a database whose
// default character set is WIN1252 and UTF8 to any other (the two sets
// handled); either way a text holding a character the connection's set
// lacks is refused (EIBError with isc_arith_except and
// isc_transliteration_failed, as the server refuses one). The embedded
// engine checks no password, but the lines are passed all the same.
// LoginPrompt is kept for the callers that set it: no prompt is ever shown.
class TIBDatabase : public QObject
{
public:
    explicit TIBDatabase(QObject *owner = nullptr);
    ~TIBDatabase() override;

    QString DatabaseName() const { return m_databaseName; }
    // Raises EIBError while connected.
    void SetDatabaseName(const QString &name);
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    void SetParams(const QStringList &params) { m_params = params; }
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    int SQLDialect() const { return m_dialect; }
    void SetSQLDialect(int dialect) { m_dialect = dialect; }
    // The pages of its own cache the next attachment asks the embedded
    // engine for (each attachment keeps its own in the shared mode); 0, the
    // default, takes the engine's (PagineCacheLettura). Work that writes
    // many rows in one go asks for PagineCacheScrittureMassive, so that it
    // does not write the same pages out again and again; a window does not,
    // since a larger cache costs every attachment its allocation.
    int PageBuffers() const { return m_pageBuffers; }
    void SetPageBuffers(int pages) { m_pageBuffers = pages; }
    static constexpr int PagineCacheLettura = 256;
    static constexpr int PagineCacheScrittureMassive = 2048;
    TIBTransaction *DefaultTransaction() const;
    void SetDefaultTransaction(TIBTransaction *transaction);

    bool Connected() const { return m_attachment != nullptr; }
    void SetConnected(bool connected);
    // Raises EIBError when the database cannot be opened (see
    // EIBError::kind() for the cause).
    void Open();
    // Ends the active transactions of the connection (rolled back), frees
    // its statements and closes it. Never raises.
    void Close();
    // Creates the database DatabaseName and leaves it connected. Params
    // then holds the creation lines: USER "name", PASSWORD "secret",
    // PAGE_SIZE 4096 and optionally DEFAULT CHARACTER SET name (WIN1252 when
    // absent); the database gets SQLDialect (3 by default).
    void CreateDatabase();
    // Whether the connection is open and answers; a connection found broken
    // is closed.
    bool TestConnected();

    // Whether DatabaseName names a server rather than a local file.
    bool IsRemote() const;
    TextEncoding Encoding() const { return m_encoding; }
    // The character set id text takes in statements and parameters.
    int ConnectionCharset() const;

    // For the statement and dataset classes of this layer.
    Firebird::IAttachment *Attachment() const { return m_attachment; }
    void AddClient(TIBDatabaseClient *client);
    void RemoveClient(TIBDatabaseClient *client);
    // Raises EIBError "Database non connesso" when not connected.
    void CheckConnected() const;
    // The rows this connection has inserted, updated, deleted and backed
    // out (undone) in each table since it opened, as the server counts them
    // (its answer as it is): equal answers mean no row written in between,
    // the catalogue's included (DDL writes it).
    QByteArray WriteCounts() const;
    // What the datasets of this connection keep of the catalogue.
    ibcatalog::ComputedColumnsCache &ComputedColumns();
    // What the connection's datasets ask the catalogue of a table: whether
    // it exists, its columns, its indices.
    ibcatalog::RelationCatalogue &Relations();

private:
    void attach(bool create);

    QString m_databaseName;
    QStringList m_params;
    bool m_loginPrompt = false;
    int m_dialect = 3;
    int m_pageBuffers = 0;
    QPointer<TIBTransaction> m_defaultTransaction;
    Firebird::IAttachment *m_attachment = nullptr;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QList<TIBDatabaseClient *> m_clients;
    std::unique_ptr<ibcatalog::ComputedColumnsCache> m_computedColumns;
    std::unique_ptr<ibcatalog::RelationCatalogue> m_relations;
};

} // namespace korvaf
