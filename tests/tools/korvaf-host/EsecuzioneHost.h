#pragma once

// Runs the host stand-in as a process, headless, and gives back what it
// printed and how it ended.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvaf::test {

struct EsitoHost
{
    int codice = -1;
    QString uscita; // standard output
    QString errori; // standard error, without Qt's own notes
};

inline EsitoHost eseguiHost(const QStringList &argomenti, int attesaMs = 120000)
{
    QProcess host;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(ambiente);
    host.start(QStringLiteral(KORVAF_HOST_FILE), argomenti);
    EXPECT_TRUE(host.waitForFinished(attesaMs)) << "korvaf-host non è terminato";
    if (host.state() != QProcess::NotRunning) {
        host.kill();
        host.waitForFinished();
    }
    EsitoHost esito;
    esito.codice = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    esito.uscita = QString::fromUtf8(host.readAllStandardOutput());
    QStringList righe;
    for (const QString &riga : QString::fromUtf8(host.readAllStandardError()).split('\n')) {
        if (riga.startsWith(QLatin1Char('[')) || riga.startsWith(QLatin1String("korvaf-host")))
            righe << riga;
    }
    esito.errori = righe.join(QLatin1Char('\n'));
    return esito;
}

} // namespace korvaf::test
