/*
 * Holds an advisory flock on a table file through one descriptor: acquire() opens the file and
 * locks it, change() switches the mode on the same descriptor, and release() closes it. An m_fd of
 * -1 means nothing is held, and m_mode counts only while m_fd is valid.
 */
#include "platform/localtables/TableFileLock.h"

#include "platform/localtables/ELocalTableError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvaf {

TableFileLock::~TableFileLock()
{
    release();
}

bool TableFileLock::lockFd(Mode mode)
{
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        // Only a signal repeats the call; a conflicting holder makes it fail at once because of
        // LOCK_NB.
        rc = ::flock(m_fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool TableFileLock::acquire(const QString &path, Mode mode)
{
    // Any earlier lock goes first, so a failed acquire leaves nothing held.
    release();
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // Saved at once, since building the message could overwrite errno.
        const int err = errno;
        throw ELocalTableError(err == ENOENT ? ELocalTableError::Kind::NotFound : ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile aprire il file \"%1\": %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    if (!lockFd(mode)) {
        release();
        return false;
    }
    m_mode = mode;
    return true;
}

bool TableFileLock::change(Mode mode)
{
    if (m_fd < 0)
        return false;
    if (mode == m_mode)
        return true;
    if (lockFd(mode)) {
        m_mode = mode;
        return true;
    }
    // The kernel may have dropped the old lock on the way: take it back.
    if (!lockFd(m_mode))
        release();
    return false;
}

void TableFileLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor of the open file drops its lock
        m_fd = -1;
    }
}

} // namespace korvaf
