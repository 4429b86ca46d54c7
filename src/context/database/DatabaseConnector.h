#pragma once

namespace korvaf {

class TIBDatabase;

// How the database opening reaches the client library: it opens or creates
// a database component as it is set up (name, parameter lines, dialect).
// The library uses the client itself; a test puts its own connector in
// place to see which names are tried, or to stand for a server that does
// not exist.
class DatabaseConnector
{
public:
    virtual ~DatabaseConnector();
    // Both raise EIBError when the client refuses.
    virtual void open(TIBDatabase &Database);
    virtual void create(TIBDatabase &Database);
};

// The connector installed last, or the client itself.
DatabaseConnector &currentDatabaseConnector();

// Installs a connector for the lifetime of the guard; the caller keeps it.
class ScopedDatabaseConnector
{
public:
    explicit ScopedDatabaseConnector(DatabaseConnector &connector);
    ~ScopedDatabaseConnector();
    ScopedDatabaseConnector(const ScopedDatabaseConnector &) = delete;
    ScopedDatabaseConnector &operator=(const ScopedDatabaseConnector &) = delete;

private:
    DatabaseConnector *m_previous;
};

} // namespace korvaf
