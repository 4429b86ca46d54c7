#pragma once

#include "platform/dataset/DatabaseError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Firebird {
class IStatus;
}

namespace korvaf {

// An error of the Firebird layer. Errors of the client library and server
// keep every error code of the status vector (the first one is the
// "gdscode"), the SQL code and the full text of the messages; errors raised
// by the layer itself (a statement run with no database, a bad parameter
// line) have code 0. It is a database error of the dataset framework, so
// that a dataset's error events (OnPostError, OnEditError, OnDeleteError)
// hear of it.
class EIBError : public EDatabaseError
{
public:
    // The causes callers tell apart.
    enum class Kind {
        Other,
        LockConflict,      // lock conflict, deadlock, update conflict, concurrent transaction
        MissingDatabase,   // the database file does not exist (nor does an alias of that name)
        ServerUnavailable, // server down or unreachable, host unknown, connection lost
        LoginFailed,       // user name or password refused
    };

    explicit EIBError(const QString &message);
    // An error of the server or client library. codes: the gdscodes in
    // order; osError: the operating-system error number the vector carries
    // (0 when none); texts: its text arguments.
    EIBError(const QString &message, const QList<qint64> &codes, int sqlCode, int osError,
             const QStringList &texts);

    static EIBError fromStatus(Firebird::IStatus *status);

    // The text arguments the status vector gives for the error code, in
    // order (an exception raised by a trigger: its name, then its message).
    QStringList TextsOf(qint64 code) const;

    // The first error code of the status vector (0 for the layer's own errors).
    qint64 IBErrorCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    const QList<qint64> &ErrorCodes() const { return m_codes; }
    bool HasErrorCode(qint64 code) const { return m_codes.contains(code); }
    int SQLCode() const { return m_sqlCode; }
    int OsError() const { return m_osError; }

    Kind kind() const { return m_kind; }
    // An error of the server or the client library was not worded by the
    // program: the user reads its cause in words (CausaErrore) as an
    // internal error. The layer's own errors are told as they stand, and so
    // is a fault of the archive's file or a read-only archive
    // (GuastoDelFileArchivio), which is no fault of the program.
    bool isUnexpected() const noexcept override;
    QString userText() const override;
    bool IsLockConflict() const { return m_kind == Kind::LockConflict; }
    bool IsMissingDatabase() const { return m_kind == Kind::MissingDatabase; }
    bool IsServerUnavailable() const { return m_kind == Kind::ServerUnavailable; }
    bool IsLoginFailed() const { return m_kind == Kind::LoginFailed; }

    // The classification of a list of error codes, the operating-system
    // error and the text arguments (public for the tests).
    static Kind classify(const QList<qint64> &codes, int osError, const QStringList &texts);

private:
    QList<qint64> m_codes;
    int m_sqlCode = 0;
    int m_osError = 0;
    Kind m_kind = Kind::Other;
    // Each text argument with the error code it belongs to.
    QList<QPair<qint64, QString>> m_arguments;
};

} // namespace korvaf
