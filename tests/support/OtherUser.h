#pragma once

// Another user of a database: a connection of its own, whose statements
// stay uncommitted (their rows held) until it commits or rolls back.
// Header-only: include it from programs that link korvaf_firebird.

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"

namespace korvaf::test {

class OtherUser
{
public:
    explicit OtherUser(const QString &name)
    {
        connectAsAdmin(m_database, name);
        m_transaction.SetDefaultDatabase(&m_database);
        m_transaction.SetParams({"isc_tpb_concurrency", "isc_tpb_nowait"});
        m_transaction.StartTransaction();
    }
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    void execute(const QString &statement)
    {
        TIBSQL sql;
        sql.SetDatabase(&m_database);
        sql.SetTransaction(&m_transaction);
        sql.SQL() << statement;
        sql.ExecQuery();
    }
    void commit() { m_transaction.Commit(); }
    void rollback() { m_transaction.Rollback(); }

private:
    TIBDatabase m_database;
    TIBTransaction m_transaction;
};

} // namespace korvaf::test
