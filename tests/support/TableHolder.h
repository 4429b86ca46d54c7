#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvaf::test {

// A local table taken by a second process (the korvaf_tablelock helper of
// tests/platform/localtables/helpers), held until release() or the end of
// the object.
class TableHolder
{
public:
    TableHolder(const QString &program, const QString &folder, const QString &table)
    {
        m_process.start(program, {QStringLiteral("hold"), folder, table});
        // A guard against a helper that never answers, not a measure.
        if (m_process.waitForStarted(30000)) {
            while (m_process.waitForReadyRead(30000)) {
                m_output += m_process.readAllStandardOutput();
                if (m_output.contains("HELD")) {
                    m_held = true;
                    break;
                }
            }
        }
    }
    ~TableHolder() { release(); }
    TableHolder(const TableHolder &) = delete;
    TableHolder &operator=(const TableHolder &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(30000))
                m_process.kill();
            m_process.waitForFinished(30000);
        }
        m_held = false;
    }

    // Runs the helper once ("try" exclusive or "tryshared") and gives its
    // exit status: 0 taken, 3 busy, 4 other failure.
    static int tryTake(const QString &program, const QString &mode, const QString &folder, const QString &table)
    {
        QProcess p;
        p.start(program, {mode, folder, table});
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private:
    QProcess m_process;
    QByteArray m_output;
    bool m_held = false;
};

} // namespace korvaf::test
