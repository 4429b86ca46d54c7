#include "platform/firebird/TIBTransaction.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/FirebirdClient.h"
#include "platform/firebird/TransactionParams.h"

#include <ibase.h>

#include <atomic>

namespace korvaf {

using namespace firebird;

namespace {

std::atomic<quint64> lastGeneration{0};

} // namespace

TIBTransaction::TIBTransaction(QObject *owner)
    : QObject(owner)
{
}

TIBTransaction::~TIBTransaction()
{
    abandon();
    if (m_database)
        m_database->RemoveClient(this);
}

TIBDatabase *TIBTransaction::DefaultDatabase() const
{
    return m_database;
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    if (InTransaction())
        throw EIBError(QStringLiteral(
            "Impossibile cambiare il database di una transazione attiva"));
    if (m_database)
        m_database->RemoveClient(this);
    m_database = database;
    if (m_database)
        m_database->AddClient(this);
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EIBError(QStringLiteral("Transazione già attiva"));
    if (!m_database)
        throw EIBError(QStringLiteral("Nessun database assegnato alla transazione"));
    m_database->CheckConnected();
    const QByteArray tpb = transactionParameterBlock(m_params);
    Status status;
    Firebird::ITransaction *transaction = m_database->Attachment()->startTransaction(
        &status, unsigned(tpb.size()), reinterpret_cast<const unsigned char *>(tpb.constData()));
    status.check();
    m_transaction = transaction;
    m_isolation = -1;
    newGeneration();
}

void TIBTransaction::Commit()
{
    CheckInTransaction();
    notifyEnding();
    Status status;
    m_transaction->commit(&status);
    status.check(); // a failed commit leaves the transaction active
    m_transaction = nullptr;
    m_generation = 0;
}

void TIBTransaction::CommitRetaining()
{
    CheckInTransaction();
    Status status;
    m_transaction->commitRetaining(&status);
    status.check();
    newGeneration();
}

void TIBTransaction::Rollback()
{
    CheckInTransaction();
    notifyEnding();
    Status status;
    m_transaction->rollback(&status);
    status.check();
    m_transaction = nullptr;
    m_generation = 0;
}

void TIBTransaction::RollbackRetaining()
{
    CheckInTransaction();
    Status status;
    m_transaction->rollbackRetaining(&status);
    status.check();
    newGeneration();
}

void TIBTransaction::SetActive(bool active)
{
    if (active == InTransaction())
        return;
    if (active)
        StartTransaction();
    else
        Rollback();
}

void TIBTransaction::CheckInTransaction() const
{
    if (!m_transaction)
        throw EIBError(QStringLiteral("Transazione non attiva"));
}

void TIBTransaction::AddClient(TIBTransactionClient *client)
{
    if (!m_clients.contains(client))
        m_clients.append(client);
}

void TIBTransaction::RemoveClient(TIBTransactionClient *client)
{
    m_clients.removeAll(client);
}

void TIBTransaction::DatabaseClosing()
{
    abandon();
}

void TIBTransaction::notifyEnding()
{
    const QList<TIBTransactionClient *> clients = m_clients;
    for (TIBTransactionClient *client : clients) {
        if (m_clients.contains(client))
            client->TransactionEnding();
    }
}

void TIBTransaction::abandon()
{
    if (!m_transaction)
        return;
    notifyEnding();
    Status status;
    m_transaction->rollback(&status);
    if (status.failed())
        m_transaction->release();
    m_transaction = nullptr;
    m_generation = 0;
}

void TIBTransaction::newGeneration()
{
    m_generation = ++lastGeneration;
}

bool TIBTransaction::Snapshot()
{
    CheckInTransaction();
    if (m_isolation < 0) {
        const unsigned char items[] = {isc_info_tra_isolation, isc_info_end};
        unsigned char answer[16] = {};
        Status status;
        m_transaction->getInfo(&status, sizeof items, items, sizeof answer, answer);
        status.check();
        // isc_info_tra_isolation, a two-byte length, the level (then, for
        // read committed, its kind).
        if (answer[0] != isc_info_tra_isolation)
            throw EIBError(QStringLiteral("Il server non indica l'isolamento della transazione"));
        m_isolation = answer[3];
    }
    return m_isolation == isc_info_tra_consistency || m_isolation == isc_info_tra_concurrency;
}

} // namespace korvaf
