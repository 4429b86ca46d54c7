#pragma once

// Databases made for a test, as the administrator. Header-only: include it
// from programs that link korvaf_firebird.

#include "platform/firebird/DatabaseLocation.h"
#include "platform/firebird/TIBDatabase.h"
#include "support/AdminLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace korvaf::test {

// A database file that make builds once per test program (at the path it
// is given, leaving it closed), copied to path for every test that asks
// for it under the same key. The embedded engine takes tens of times
// longer to create a database and its tables than the file system to copy
// the file; the copy is the same database, a file of its own.
inline void copyOfTemplate(const QString &key, const QString &path,
                           const std::function<void(const QString &)> &make)
{
    static const QTemporaryDir templates;
    const QString original = templates.filePath(key + QStringLiteral(".fdb"));
    if (!QFileInfo::exists(original)) {
        // Made under another name first, so that a make that fails leaves
        // no half-made template behind.
        const QString making = templates.filePath(key + QStringLiteral(".making.fdb"));
        QFile::remove(making);
        make(making);
        if (!QFile::rename(making, original))
            throw std::runtime_error("cannot keep the template database " + key.toStdString());
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path) || !QFile::copy(original, path))
        throw std::runtime_error("cannot copy the template database to " + path.toStdString());
}

// What is done to each empty database that the copies come from, once it
// is made and closed: nothing unless the program says. The test programs
// turn its forced writes off (support/QtTestMain.cpp, ForcedWrites.h): a
// test's database lives for one test, and flushing the disk at every commit
// only made the suite wait. The benchmarks keep them, measuring on databases
// like the users' ones.
inline std::function<void(const QString &)> prepareEmptyTemplate;

// A copy at path of an empty database file of the embedded engine, made
// once per program and page size; closed.
inline void copyOfEmptyDatabase(const QString &path, int pageSize)
{
    copyOfTemplate(QStringLiteral("empty-%1").arg(pageSize), path, [pageSize](const QString &made) {
        {
            TIBDatabase database;
            database.SetDatabaseName(made);
            database.SetParams(adminCreationParams(pageSize));
            database.CreateDatabase();
        }
        if (prepareEmptyTemplate)
            prepareEmptyTemplate(made);
    });
}

// Creates the database name (a file path, or "host:path" on a server) and
// leaves it connected; its lines are then the administrator's connection
// lines, for a later Open. A file of the embedded engine is a copy of an
// empty database made once per program and page size.
inline void createScratchDatabase(TIBDatabase &database, const QString &name,
                                  int pageSize = 4096)
{
    database.SetDatabaseName(name);
    if (analyseDatabaseName(name).remote) {
        database.SetParams(adminCreationParams(pageSize));
        database.CreateDatabase();
        database.SetParams(adminConnectionParams());
        return;
    }
    copyOfEmptyDatabase(name, pageSize);
    database.SetParams(adminConnectionParams());
    database.Open();
}

// Creates a database file the way the host does (page size 8192, so that a
// database the library creates is told apart), with its folder, and leaves
// it closed.
inline void createDatabaseFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (analyseDatabaseName(path).remote) {
        TIBDatabase database;
        createScratchDatabase(database, path, 8192);
        return;
    }
    copyOfEmptyDatabase(path, 8192);
}

// Opens database on name as the administrator.
inline void connectAsAdmin(TIBDatabase &database, const QString &name)
{
    database.SetDatabaseName(name);
    database.SetParams(adminConnectionParams());
    database.Open();
}

} // namespace korvaf::test
