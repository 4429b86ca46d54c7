/*
 * Routes database opening and creation through one replaceable object: currentDatabaseConnector
 * returns the installed connector, or a shared default that calls the component directly.
 */
#include "context/database/DatabaseConnector.h"

#include "platform/firebird/TIBDatabase.h"

namespace korvaf {

namespace {
DatabaseConnector *g_installed = nullptr;
} // namespace

DatabaseConnector::~DatabaseConnector() = default;

void DatabaseConnector::open(TIBDatabase &Database)
{
    Database.Open();
}

void DatabaseConnector::create(TIBDatabase &Database)
{
    Database.CreateDatabase();
}

DatabaseConnector &currentDatabaseConnector()
{
    if (g_installed)
        return *g_installed;
    static DatabaseConnector client;
    return client;
}

ScopedDatabaseConnector::ScopedDatabaseConnector(DatabaseConnector &connector)
    : m_previous(g_installed)
{
    g_installed = &connector;
}

ScopedDatabaseConnector::~ScopedDatabaseConnector()
{
    // Going back to the previous connector, not to null, lets guards nest; they must end in
    // reverse order.
    g_installed = m_previous;
}

} // namespace korvaf
