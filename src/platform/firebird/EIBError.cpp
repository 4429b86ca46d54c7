/*
 * Turns the engine's status vector into an exception that keeps the codes, the system error, the
 * SQL code and the texts with the code each belongs to. fromStatus() walks the vector and builds
 * the error, and the constructor classifies it at once, so the kind is fixed from then on.
 * userText() and isUnexpected() lean on the CausaErrore and CausaFileArchivio functions, which in
 * turn read the codes and texts held here.
 */
#include "platform/firebird/EIBError.h"

#include "platform/firebird/CausaErrore.h"
#include "platform/firebird/CausaFileArchivio.h"
#include "platform/firebird/FirebirdClient.h"

#include <ibase.h>
#include <iberror.h>

#include <cerrno>

namespace korvaf {

namespace {

// Firebird reports a clash between transactions under several codes, depending on how it was
// noticed; for the caller they are one case.
bool isLockCode(qint64 code)
{
    return code == isc_lock_conflict || code == isc_deadlock || code == isc_update_conflict
        || code == isc_concurrent_transaction;
}

bool isNetworkCode(qint64 code)
{
    switch (code) {
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
    case isc_net_event_connect_err:
    case isc_net_event_listen_err:
    case isc_net_event_connect_timeout:
    case isc_net_lookup_err:
    case isc_net_init_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_server_shutdown:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_unavailable:
    case isc_shutdown:
    case isc_att_shutdown:
        return true;
    default:
        return false;
    }
}

// The text a server gives for a missing file when it passes the system's
// message instead of its number (a remote open): POSIX and Windows wording,
// in English and in Italian (a server of an Italian system speaks its
// language).
bool isFileNotFoundText(const QString &text)
{
    static const char *const wordings[] = {
        "No such file or directory",     "cannot find the file",
        "cannot find the path",          "File o directory non esistente",
        "Impossibile trovare il file",   "Impossibile trovare il percorso",
    };
    for (const char *wording : wordings) {
        if (text.contains(QLatin1String(wording), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString decode(QByteArrayView text)
{
    return firebird::decodeServerText(text);
}

} // namespace

EIBError::EIBError(const QString &message)
    : EDatabaseError(message)
{
}

// The kind is computed from the parameters and not from the members, so it does not depend on
// m_arguments, which is filled only in the body.
EIBError::EIBError(const QString &message, const QList<qint64> &codes, int sqlCode, int osError,
                   const QStringList &texts)
    : EDatabaseError(message)
    , m_codes(codes)
    , m_sqlCode(sqlCode)
    , m_osError(osError)
    , m_kind(classify(codes, osError, texts))
{
    // Without the codes' own order the texts belong to the last code.
    for (const QString &text : texts)
        m_arguments.append({codes.isEmpty() ? 0 : codes.constLast(), text});
}

// Texts come back in the order of the vector; a code that occurs twice gets the texts of both
// occurrences together.
QStringList EIBError::TextsOf(qint64 code) const
{
    QStringList texts;
    for (const auto &[owner, text] : m_arguments)
        if (owner == code)
            texts << text;
    return texts;
}

// The order decides when a status carries codes of several kinds: a refused login comes first,
// then lock conflicts, a missing file and last the network. A remote open that fails for a missing
// file is thus MissingDatabase even if a network code is present.
EIBError::Kind EIBError::classify(const QList<qint64> &codes, int osError, const QStringList &texts)
{
    if (codes.contains(isc_login))
        return Kind::LoginFailed;
    for (qint64 code : codes) {
        if (isLockCode(code))
            return Kind::LockConflict;
    }
    // An open that failed because the file is not there. Other I/O errors
    // (no permission, a file in use by another engine) are not "missing".
    if (codes.contains(isc_io_error) && codes.contains(isc_io_open_err)) {
        // The system's number is enough by itself; the texts are searched for servers that send
        // only words.
        bool notFound = osError == ENOENT;
        for (const QString &text : texts)
            notFound = notFound || isFileNotFoundText(text);
        if (notFound)
            return Kind::MissingDatabase;
    }
    for (qint64 code : codes) {
        if (isNetworkCode(code))
            return Kind::ServerUnavailable;
    }
    return Kind::Other;
}

bool EIBError::isUnexpected() const noexcept
{
    try {
        // Code 0 marks an error raised by the program's own code with a message for the user, such
        // as a bad parameter line, so it is expected.
        return IBErrorCode() != 0 && !GuastoDelFileArchivio(*this);
    } catch (...) {
        // The check builds strings and may throw, which must not leave a noexcept method. When in
        // doubt the error counts as unexpected.
        return true;
    }
}

QString EIBError::userText() const
{
    if (IBErrorCode() == 0)
        return Message();
    QString testo = CausaErrore(*this);
    // Told as a sentence of its own, with no heading before it.
    if (!isUnexpected() && !testo.isEmpty())
        testo[0] = testo.at(0).toUpper();
    return testo;
}

// The vector is a run of type and value pairs closed by isc_arg_end. For isc_io_error with the
// strings "open" and "/a/b.fdb", then isc_io_open_err and the system error ENOENT, both strings
// belong to isc_io_error, osError is ENOENT and the kind is MissingDatabase.
EIBError EIBError::fromStatus(Firebird::IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    QList<qint64> codes;
    QStringList texts;
    QList<QPair<qint64, QString>> arguments;
    int osError = 0;
    for (const intptr_t *p = vector; *p != isc_arg_end;) {
        const intptr_t type = *p++;
        if (type == isc_arg_end)
            break;
        const intptr_t value = *p++;
        switch (type) {
        case isc_arg_gds:
            codes.append(qint64(value));
            break;
        case isc_arg_unix:
        case isc_arg_win32:
            // Only the first system error is kept; later ones do not replace it.
            if (osError == 0)
                osError = int(value);
            break;
        case isc_arg_sql_state:
            // The SQL state joins the texts that classify() searches but not the arguments, so
            // TextsOf() does not return it as a text of some code.
            texts.append(decode(QByteArrayView(reinterpret_cast<const char *>(value))));
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
            texts.append(decode(QByteArrayView(reinterpret_cast<const char *>(value))));
            arguments.append({codes.isEmpty() ? 0 : codes.constLast(), texts.constLast()});
            break;
        case isc_arg_cstring:
            // Length and pointer: the pointer is the next item.
            texts.append(decode(QByteArrayView(reinterpret_cast<const char *>(*p), qsizetype(value))));
            arguments.append({codes.isEmpty() ? 0 : codes.constLast(), texts.constLast()});
            // This item takes three slots instead of two. Without the extra step the pointer would
            // be read as the next type and the rest of the walk would be out of phase.
            ++p;
            break;
        default:
            break;
        }
    }

    char buffer[4096];
    firebird::util()->formatStatus(buffer, sizeof buffer, status);
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector)));
    EIBError error(decode(QByteArrayView(buffer)), codes, sqlCode, osError, texts);
    // Replaces the pairs made by the constructor, which gave every text to the last code, with the
    // owners found during the walk.
    error.m_arguments = std::move(arguments);
    return error;
}

} // namespace korvaf
