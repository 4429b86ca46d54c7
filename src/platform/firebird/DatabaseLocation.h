#pragma once

#include <QString>

namespace korvaf {

// Where a database name points: a file opened by the embedded engine in
// this process, or a server ("host:path", "host:alias", "host/port:path",
// and the "inet://" style). A one-letter prefix is a drive letter (a local
// Windows-style path), not a host.
struct DatabaseLocation
{
    bool remote = false;
    QString server; // host, with the port when one is given ("host/3051")
    QString path;   // path or alias on the server, or the local path
};

DatabaseLocation analyseDatabaseName(const QString &name);

} // namespace korvaf
