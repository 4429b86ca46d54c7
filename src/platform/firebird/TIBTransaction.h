#pragma once

#include "platform/firebird/TIBDatabase.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace Firebird {
class ITransaction;
}

namespace korvaf {

// An object that holds handles bound to a transaction (an open cursor): it
// is told before the transaction ends (commit or rollback, not their
// retaining forms, which keep cursors open).
class TIBTransactionClient
{
public:
    virtual void TransactionEnding() = 0;

protected:
    ~TIBTransactionClient() = default;
};

// A transaction on DefaultDatabase. Params holds the parameter lines
// (see transactionParameterBlock: "isc_tpb_concurrency", "nowait", ...);
// no lines give the server's defaults. Ending it any other way than by
// Commit (SetActive(false), closing the database, destroying it) rolls it
// back.
class TIBTransaction : public QObject, private TIBDatabaseClient
{
public:
    explicit TIBTransaction(QObject *owner = nullptr);
    ~TIBTransaction() override;

    TIBDatabase *DefaultDatabase() const;
    // Raises EIBError while the transaction is active.
    void SetDefaultDatabase(TIBDatabase *database);
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    void SetParams(const QStringList &params) { m_params = params; }

    // Raise EIBError when the transaction is already active (Start) or not
    // active (the others), or when the server refuses.
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

    bool InTransaction() const { return m_transaction != nullptr; }
    bool Active() const { return InTransaction(); }
    // true starts it when inactive; false rolls it back when active.
    void SetActive(bool active);
    // Raises EIBError "Transazione non attiva" when not active.
    void CheckInTransaction() const;

    Firebird::ITransaction *Handle() const { return m_transaction; }
    // A number no other transaction of this process gets: given at the
    // start and again at each retaining commit or rollback (what was read
    // before is not known to hold after them); 0 while inactive.
    quint64 Generation() const { return m_generation; }
    // Whether the server runs the active transaction as a snapshot
    // (concurrency or consistency): every read sees the database as it was
    // at the start, plus the transaction's own changes. Asked once a start.
    bool Snapshot();
    void AddClient(TIBTransactionClient *client);
    void RemoveClient(TIBTransactionClient *client);

private:
    void DatabaseClosing() override;
    void notifyEnding();
    // Rolls back without raising (a broken connection drops the handle).
    void abandon();
    void newGeneration();

    QPointer<TIBDatabase> m_database;
    QStringList m_params;
    Firebird::ITransaction *m_transaction = nullptr;
    quint64 m_generation = 0;
    int m_isolation = -1; // the server's isc_info_tra_isolation, -1 not asked yet
    QList<TIBTransactionClient *> m_clients;
};

} // namespace korvaf
