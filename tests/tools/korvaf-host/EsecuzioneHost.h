#pragma once

// Runs the host stand-in as a process, headless, and gives back what it
// printed and how it ended.

#include <QHash>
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

struct OpzioniHost
{
    int attesaMs = 120000;
    QByteArray ingresso;                 // the standard input
    QHash<QString, QString> ambiente;    // variables set (offscreen by default)
    QStringList senzaAmbiente;           // variables taken away
};

// The lines the host writes itself: its own notes and the messages.
inline QString righeDelHost(const QByteArray &errori)
{
    QStringList righe;
    for (const QString &riga : QString::fromUtf8(errori).split('\n')) {
        if (riga.startsWith(QLatin1Char('[')) || riga.startsWith(QLatin1String("korvaf-host")))
            righe << riga;
    }
    return righe.join(QLatin1Char('\n'));
}

inline QProcessEnvironment ambienteHost(const OpzioniHost &opzioni)
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto i = opzioni.ambiente.cbegin(); i != opzioni.ambiente.cend(); ++i)
        ambiente.insert(i.key(), i.value());
    for (const QString &nome : opzioni.senzaAmbiente)
        ambiente.remove(nome);
    return ambiente;
}

// Waits for the host to end (killed past attesaMs, a failure of the test)
// and gives back what it printed and how it ended.
inline EsitoHost attendiHost(QProcess &host, int attesaMs)
{
    EXPECT_TRUE(host.waitForFinished(attesaMs)) << "korvaf-host non è terminato";
    if (host.state() != QProcess::NotRunning) {
        host.kill();
        host.waitForFinished();
    }
    EsitoHost esito;
    esito.codice = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    esito.uscita = QString::fromUtf8(host.readAllStandardOutput());
    esito.errori = righeDelHost(host.readAllStandardError());
    return esito;
}

inline EsitoHost eseguiHost(const QStringList &argomenti, const OpzioniHost &opzioni)
{
    QProcess host;
    host.setProcessEnvironment(ambienteHost(opzioni));
    host.start(QStringLiteral(KORVAF_HOST_FILE), argomenti);
    if (!opzioni.ingresso.isEmpty())
        host.write(opzioni.ingresso);
    host.closeWriteChannel();
    return attendiHost(host, opzioni.attesaMs);
}

inline EsitoHost eseguiHost(const QStringList &argomenti, int attesaMs = 120000)
{
    OpzioniHost opzioni;
    opzioni.attesaMs = attesaMs;
    return eseguiHost(argomenti, opzioni);
}

} // namespace korvaf::test
