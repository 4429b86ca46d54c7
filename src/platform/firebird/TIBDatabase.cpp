#include "platform/firebird/TIBDatabase.h"

#include "platform/firebird/ConnectionParams.h"
#include "platform/firebird/DatabaseLocation.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/FirebirdClient.h"
#include "platform/firebird/TIBTransaction.h"

#include <ibase.h>

namespace korvaf {

using namespace firebird;

namespace {

TextEncoding encodingOf(const QString &charset)
{
    if (charset == QLatin1String("UTF8") || charset == QLatin1String("UNICODE_FSS"))
        return TextEncoding::Utf8;
    if (charset == QLatin1String("WIN1252"))
        return TextEncoding::Win1252;
    throw EIBError(QStringLiteral("Set di caratteri di connessione non gestito: %1").arg(charset));
}

} // namespace

TIBDatabase::TIBDatabase(QObject *owner)
    : QObject(owner)
{
}

TIBDatabase::~TIBDatabase()
{
    Close();
}

TIBTransaction *TIBDatabase::DefaultTransaction() const
{
    return m_defaultTransaction;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction *transaction)
{
    m_defaultTransaction = transaction;
}

void TIBDatabase::SetDatabaseName(const QString &name)
{
    if (name == m_databaseName)
        return;
    if (Connected())
        throw EIBError(QStringLiteral("Impossibile cambiare il nome di un database connesso"));
    m_databaseName = name;
}

void TIBDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

bool TIBDatabase::IsRemote() const
{
    return analyseDatabaseName(m_databaseName).remote;
}

int TIBDatabase::ConnectionCharset() const
{
    return m_encoding == TextEncoding::Win1252 ? 53 : 4;
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    attach(false);
}

void TIBDatabase::CreateDatabase()
{
    if (Connected())
        throw EIBError(QStringLiteral("Impossibile creare un database mentre è connesso"));
    attach(true);
}

void TIBDatabase::attach(bool create)
{
    if (m_databaseName.trimmed().isEmpty())
        throw EIBError(QStringLiteral("Nome del database non specificato"));
    const ConnectionParams params = create ? parseCreationParams(m_params)
                                           : parseConnectionParams(m_params);
    const TextEncoding encoding = encodingOf(params.charset);

    Status status;
    Firebird::IXpbBuilder *dpb =
        util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    status.check();
    struct Disposer {
        Firebird::IXpbBuilder *builder;
        ~Disposer() { builder->dispose(); }
    } disposer{dpb};

    if (!params.userName.isEmpty())
        dpb->insertString(&status, isc_dpb_user_name, params.userName.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
    if (!params.role.isEmpty())
        dpb->insertString(&status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, params.charset.toUtf8().constData());
    // Credentials and names in the block are UTF-8.
    dpb->insertTag(&status, isc_dpb_utf8_filename);
    // A plain path is opened by the embedded engine only, so that a missing
    // file is reported as such and never reaches a local server by chance;
    // "host:path" goes to the server only.
    const DatabaseLocation location = analyseDatabaseName(m_databaseName);
    dpb->insertString(&status, isc_dpb_config,
                      location.remote ? "Providers=Remote" : "Providers=Engine12");
    if (create) {
        dpb->insertInt(&status, isc_dpb_page_size, params.pageSize);
        dpb->insertInt(&status, isc_dpb_sql_dialect, m_dialect);
        dpb->insertString(&status, isc_dpb_set_db_charset,
                          params.defaultCharset.toUtf8().constData());
    }
    status.check();

    const QByteArray name = m_databaseName.trimmed().toUtf8();
    const unsigned length = dpb->getBufferLength(&status);
    const unsigned char *buffer = dpb->getBuffer(&status);
    status.check();
    Firebird::IAttachment *attachment =
        create ? dispatcher()->createDatabase(&status, name.constData(), length, buffer)
               : dispatcher()->attachDatabase(&status, name.constData(), length, buffer);
    status.check();
    m_attachment = attachment;
    m_encoding = encoding;
}

void TIBDatabase::Close()
{
    if (!m_attachment)
        return;
    // Clients may remove themselves while being told.
    const QList<TIBDatabaseClient *> clients = m_clients;
    for (TIBDatabaseClient *client : clients) {
        if (m_clients.contains(client))
            client->DatabaseClosing();
    }
    Status status;
    m_attachment->detach(&status);
    if (status.failed())
        m_attachment->release(); // a broken connection: drop the handle anyway
    m_attachment = nullptr;
}

bool TIBDatabase::TestConnected()
{
    if (!m_attachment)
        return false;
    Status status;
    m_attachment->ping(&status);
    if (!status.failed())
        return true;
    Close();
    return false;
}

void TIBDatabase::AddClient(TIBDatabaseClient *client)
{
    if (!m_clients.contains(client))
        m_clients.append(client);
}

void TIBDatabase::RemoveClient(TIBDatabaseClient *client)
{
    m_clients.removeAll(client);
}

void TIBDatabase::CheckConnected() const
{
    if (!m_attachment)
        throw EIBError(QStringLiteral("Database non connesso"));
}

} // namespace korvaf
