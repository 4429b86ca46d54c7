#include "platform/firebird/TIBDatabase.h"

#include "platform/firebird/ArchiveCharset.h"
#include "platform/firebird/ComputedColumnsCache.h"
#include "platform/firebird/RelationCatalogue.h"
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

// An attachment to databaseName in charset.
Firebird::IAttachment *attachIn(const QString &databaseName, int dialect, const ConnectionParams &params,
                                const QString &charset, bool create, int pageBuffers)
{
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
    dpb->insertString(&status, isc_dpb_lc_ctype, charset.toUtf8().constData());
    // Credentials and names in the block are UTF-8.
    dpb->insertTag(&status, isc_dpb_utf8_filename);
    // A plain path is opened by the embedded engine only, so that a missing
    // file is reported as such and never reaches a local server by chance;
    // "host:path" goes to the server only.
    const DatabaseLocation location = analyseDatabaseName(databaseName);
    dpb->insertString(&status, isc_dpb_config,
                      location.remote ? "Providers=Remote" : "Providers=Engine12");
    // The cache of this attachment only (not the database's setting).
    if (pageBuffers > 0 && !create)
        dpb->insertInt(&status, isc_dpb_num_buffers, pageBuffers);
    if (create) {
        dpb->insertInt(&status, isc_dpb_page_size, params.pageSize);
        dpb->insertInt(&status, isc_dpb_sql_dialect, dialect);
        dpb->insertString(&status, isc_dpb_set_db_charset,
                          params.defaultCharset.toUtf8().constData());
    }
    status.check();

    const QByteArray name = databaseName.trimmed().toUtf8();
    const unsigned length = dpb->getBufferLength(&status);
    const unsigned char *buffer = dpb->getBuffer(&status);
    status.check();
    Firebird::IAttachment *attachment =
        create ? dispatcher()->createDatabase(&status, name.constData(), length, buffer)
               : dispatcher()->attachDatabase(&status, name.constData(), length, buffer);
    status.check();
    return attachment;
}

void detachQuietly(Firebird::IAttachment *attachment)
{
    Status status;
    attachment->detach(&status);
    if (status.failed())
        attachment->release();
}

} // namespace

TIBDatabase::TIBDatabase(QObject *owner)
    : QObject(owner)
{
}

TIBDatabase::~TIBDatabase()
{
    // Their statements go first, while the connection can still free them.
    m_computedColumns.reset();
    m_relations.reset();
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
    if (params.charsetGiven || create) {
        // A new archive in Windows-1252 is spoken to in its own set.
        const QString charset = !params.charsetGiven && params.defaultCharset == QLatin1String("WIN1252")
                                    ? params.defaultCharset
                                    : params.charset;
        const TextEncoding encoding = encodingOf(charset);
        m_attachment = attachIn(m_databaseName, m_dialect, params, charset, create, m_pageBuffers);
        m_encoding = encoding;
        if (!params.charsetGiven)
            rememberCharset(m_databaseName, charset);
        return;
    }

    // An archive in Windows-1252 is spoken to in its own set: the server
    // then sends its text as it is stored, one byte a character, and this
    // layer decodes it; any other archive in UTF8. The set found is the
    // first guess for the next attachment to the same name, checked each
    // time; a name not met yet is guessed to be an archive (every archive
    // and user database the library makes is), so that it usually takes
    // one attachment.
    const QString remembered = rememberedCharset(m_databaseName);
    const QString guess = remembered.isEmpty() ? QStringLiteral("WIN1252") : remembered;
    Firebird::IAttachment *attachment =
        attachIn(m_databaseName, m_dialect, params, guess, false, m_pageBuffers);
    QString fit;
    try {
        fit = readDefaultCharset(attachment) == QLatin1String("WIN1252") ? QStringLiteral("WIN1252")
                                                                          : QStringLiteral("UTF8");
        if (fit != guess) {
            Firebird::IAttachment *other =
                attachIn(m_databaseName, m_dialect, params, fit, false, m_pageBuffers);
            detachQuietly(attachment);
            attachment = other;
        }
    } catch (...) {
        detachQuietly(attachment);
        throw;
    }
    rememberCharset(m_databaseName, fit);
    m_attachment = attachment;
    m_encoding = encodingOf(fit);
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
    detachQuietly(m_attachment); // a broken connection: the handle is dropped anyway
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

QByteArray TIBDatabase::WriteCounts() const
{
    CheckConnected();
    // Backouts too: undoing a statement or a savepoint takes back its rows
    // without a count of its own.
    static const unsigned char items[] = {isc_info_insert_count, isc_info_update_count,
                                          isc_info_delete_count, isc_info_backout_count,
                                          isc_info_end};
    // Six bytes a table written; a larger buffer when the answer is cut.
    for (int size = 1024;; size *= 4) {
        QByteArray answer(size, Qt::Uninitialized);
        Status status;
        m_attachment->getInfo(&status, sizeof items, items, unsigned(answer.size()),
                              reinterpret_cast<unsigned char *>(answer.data()));
        status.check();
        // The answer ends at isc_info_end; isc_info_truncated when cut.
        int at = 0;
        while (at < answer.size() && quint8(answer.at(at)) != isc_info_end
               && quint8(answer.at(at)) != isc_info_truncated && at + 3 <= answer.size()) {
            const int length = quint8(answer.at(at + 1)) | (quint8(answer.at(at + 2)) << 8);
            at += 3 + length;
        }
        if (at < answer.size() && quint8(answer.at(at)) == isc_info_end)
            return answer.left(at);
        if (size > (1 << 24))
            throw EIBError(QStringLiteral("Il server non indica le scritture della connessione"));
    }
}

ibcatalog::ComputedColumnsCache &TIBDatabase::ComputedColumns()
{
    if (!m_computedColumns)
        m_computedColumns = std::make_unique<ibcatalog::ComputedColumnsCache>(*this);
    return *m_computedColumns;
}

ibcatalog::RelationCatalogue &TIBDatabase::Relations()
{
    if (!m_relations)
        m_relations = std::make_unique<ibcatalog::RelationCatalogue>(*this);
    return *m_relations;
}

} // namespace korvaf
