#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvaf::test {

// The helper program holding a lock in another process: started with its
// arguments, it reports one line, holds until release() and ends.
class LockHolder
{
public:
    explicit LockHolder(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(KORVAF_LOCK_HOLDER));
        m_process.setArguments(arguments);
        m_process.start();
    }

    ~LockHolder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(30000))
                m_process.kill();
        }
    }

    // The line the helper reports once it holds (or failed).
    QString report() { return readLine(); }

    // Tells the helper to let go; the line it reports then.
    QString release()
    {
        m_process.write("libera\n");
        m_process.closeWriteChannel();
        const QString line = readLine();
        m_process.waitForFinished(30000);
        return line;
    }

private:
    QString readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return QStringLiteral("(nessuna risposta) ")
                    + QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
};

} // namespace korvaf::test
