#pragma once

// The client library's object interface, for the .cpp files of this module
// (and of the datasets built on it). Public headers only forward-declare the
// interfaces they hold.
#include "platform/firebird/SqlColumn.h"

#include <QList>

#include <firebird/Interface.h>

namespace korvaf::firebird {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *dispatcher();

// A status object of its own for one call chain; check() turns an error
// left in it into an EIBError.
class Status
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool failed() const;
    // Throws the pending error, if any, and clears it.
    void check();
    void clear();

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// A name or message of the server: in the connection's set, UTF-8, or
// Windows-1252 for an archive spoken to in its own set (a text of the code
// page with accents is not valid UTF-8).
QString decodeServerText(QByteArrayView text);

// The columns a message holds, as the server described them.
QList<SqlColumn> describeColumns(Firebird::IMessageMetadata *metadata);
SqlType sqlTypeOf(unsigned code);
unsigned sqlTypeCode(SqlType type);

// The whole content of a blob, and a new blob holding data (its id is
// written to blobId, 8 bytes).
QByteArray readBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
                    const unsigned char *blobId);
void writeBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
               const QByteArray &data, unsigned char *blobId);

} // namespace korvaf::firebird
