#pragma once

// Databases made for a test, as the administrator. Header-only: include it
// from programs that link korvaf_firebird.

#include "platform/firebird/TIBDatabase.h"
#include "support/AdminLogin.h"

#include <QDir>
#include <QFileInfo>

namespace korvaf::test {

// Creates the database name (a file path, or "host:path" on a server) and
// leaves it connected; its lines are then the administrator's connection
// lines, for a later Open.
inline void createScratchDatabase(TIBDatabase &database, const QString &name,
                                  int pageSize = 4096)
{
    database.SetDatabaseName(name);
    database.SetParams(adminCreationParams(pageSize));
    database.CreateDatabase();
    database.SetParams(adminConnectionParams());
}

// Creates a database file the way the host does (page size 8192, so that a
// database the library creates is told apart), with its folder, and leaves
// it closed.
inline void createDatabaseFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TIBDatabase database;
    createScratchDatabase(database, path, 8192);
}

// Opens database on name as the administrator.
inline void connectAsAdmin(TIBDatabase &database, const QString &name)
{
    database.SetDatabaseName(name);
    database.SetParams(adminConnectionParams());
    database.Open();
}

} // namespace korvaf::test
