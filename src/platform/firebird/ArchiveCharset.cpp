/*
 * Asks a Firebird database for its default character set and keeps such names in a process-wide
 * table. The query runs in its own short transaction on the caller's attachment, with a guard
 * object releasing whatever was opened if a step throws. Reading does not touch the table; callers
 * look up and store names through the two functions at the end, which share one mutex.
 */
#include "platform/firebird/ArchiveCharset.h"

#include "platform/firebird/FirebirdClient.h"

#include <ibase.h>

#include <QHash>
#include <QMutex>

#include <vector>

namespace korvaf::firebird {

namespace {

// Hold this mutex for every use of cache(), which has no locking of its own.
QMutex &cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QString> &cache()
{
    static QHash<QString, QString> charsets;
    return charsets;
}

// Releases what the reading holds, also when it fails half way.
struct Handles
{
    Firebird::ITransaction *transaction = nullptr;
    Firebird::IStatement *statement = nullptr;
    Firebird::IMessageMetadata *output = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    ~Handles()
    {
        // A separate status keeps errors during release apart from the one that ended the reading.
        // It is cleared between steps so that one failure does not carry into the next call.
        Status status;
        if (cursor)
            cursor->close(&status);
        if (output)
            output->release();
        status.clear();
        if (statement)
            statement->free(&status);
        status.clear();
        if (transaction)
            transaction->rollback(&status);
    }
};

} // namespace

QString readDefaultCharset(Firebird::IAttachment *attachment)
{
    // Read only and read committed: it waits for no one and sees the
    // database's header row as it is.
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                        isc_tpb_rec_version};
    static const char sql[] = "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE";
    Status status;
    Handles h;
    h.transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    status.check();
    h.statement = attachment->prepare(&status, h.transaction, 0, sql, 3,
                                      Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.check();
    h.output = h.statement->getOutputMetadata(&status);
    status.check();
    const QList<SqlColumn> columns = describeColumns(h.output);
    std::vector<unsigned char> row(h.output->getMessageLength(&status) + 8);
    status.check();
    h.cursor = h.statement->openCursor(&status, h.transaction, nullptr, nullptr, h.output, 0);
    status.check();
    QString name;
    // No row or a null column leaves the name empty, while a failed fetch is raised by the check
    // below.
    if (h.cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK
        && !sqlvalue::isNull(columns.at(0), row.data()))
        name = sqlvalue::value(columns.at(0), row.data(), TextEncoding::Utf8, {}).toString();
    status.check();
    h.cursor->close(&status);
    // The pointer is dropped before the check, so a failed close is not repeated by the guard. The
    // transaction below is dropped only after its check, so a failed commit is still rolled back.
    h.cursor = nullptr;
    status.check();
    h.transaction->commit(&status);
    status.check();
    h.transaction = nullptr;
    return name.trimmed().toUpper();
}

QString rememberedCharset(const QString &databaseName)
{
    QMutexLocker lock(&cacheMutex());
    // An unknown database gives an empty string; names must match exactly, including case.
    return cache().value(databaseName);
}

void rememberCharset(const QString &databaseName, const QString &charset)
{
    QMutexLocker lock(&cacheMutex());
    // A later name for the same database replaces the earlier one.
    cache().insert(databaseName, charset);
}

} // namespace korvaf::firebird
