#pragma once

#include <QString>

namespace korvaf {

// The desktop database engine's table sharing, by advisory locks on the
// table file (flock): a shared lock for every open table and an exclusive
// one for an exclusive open, an emptying, a re-creation or a deletion.
// Locks belong to the open file, so two table objects of one process
// exclude each other just as two processes do.
class TableFileLock
{
public:
    enum class Mode { Shared, Exclusive };

    TableFileLock() = default;
    ~TableFileLock();
    TableFileLock(const TableFileLock &) = delete;
    TableFileLock &operator=(const TableFileLock &) = delete;

    // Takes the lock without waiting. False when another holder prevents
    // it; ELocalTableError when the file cannot be opened.
    bool acquire(const QString &path, Mode mode);
    // Changes the mode of a held lock without waiting; false when another
    // holder prevents it (the lock is then taken back in its old mode when
    // possible, see held()).
    bool change(Mode mode);
    void release();
    bool held() const { return m_fd >= 0; }
    Mode mode() const { return m_mode; }

private:
    bool lockFd(Mode mode);

    int m_fd = -1;
    Mode m_mode = Mode::Shared;
};

} // namespace korvaf
