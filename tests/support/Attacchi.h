#pragma once

// The attachments of a database as the engine numbers them (one after the
// other, for each database file): what a test needs to see how many
// connections a piece of work made and which of them are still open.
// Header-only; needs only the Firebird layer.

#include "platform/firebird/TIBDatabase.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"

namespace korvaf::test {

// The number of the connection's own attachment.
inline qint64 attaccoCorrente(TIBDatabase &database)
{
    return firstValueIn(database, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"))
        .toLongLong();
}

// The number the next attachment to the database at path will get, read
// through an attachment that names its set (so that the layer learns
// nothing of the name).
inline qint64 prossimoAttacco(const QString &path)
{
    TIBDatabase sonda;
    sonda.SetDatabaseName(path);
    sonda.SetParams(adminConnectionParams() << QStringLiteral("lc_ctype=WIN1252"));
    sonda.Open();
    return attaccoCorrente(sonda) + 1;
}

// The numbers of the user attachments open on the database at path, but
// the one that asks.
inline QStringList altriAttacchi(const QString &path)
{
    return rowsOf(path, QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS "
                                       "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                       "AND MON$SYSTEM_FLAG = 0 ORDER BY 1"));
}

} // namespace korvaf::test
