// Nirp, the sibling print library. Its export ShowNirp11UniFormD receives
// a print request (a "<DEZForm>" text naming, in "<NomeReport>", the
// listing project file to print) and, in this stand-in, records it instead
// of printing: each call appends to the log file named by the environment
// variable NIRP_LOG (default: "nirp.log" in the temporary folder) a block
//
//     === utente <user> modo <mode>
//     <the request>
//     --- progetto <project file path>
//     <the project file's text, or "(file mancante)">
//     === fine
//
// The project file is copied while the call lasts, since the caller
// deletes it as soon as the call returns.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstdint>

namespace {

QString fileLog()
{
    const QString nome = qEnvironmentVariable("NIRP_LOG");
    return nome.isEmpty() ? QDir::temp().filePath(QStringLiteral("nirp.log")) : nome;
}

QByteArray progettoDi(const QByteArray &richiesta)
{
    static const QRegularExpression nomeReport(QStringLiteral("<NomeReport>(.*?)</NomeReport>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = nomeReport.match(QString::fromLatin1(richiesta));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

} // namespace

extern "C" std::int32_t ShowNirp11UniFormD(std::int32_t utente, std::int32_t modo,
                                           const char *richiesta)
{
    const QByteArray testo = richiesta ? QByteArray(richiesta) : QByteArray();
    const QByteArray progetto = progettoDi(testo);
    QByteArray blocco = "=== utente " + QByteArray::number(utente) + " modo "
                        + QByteArray::number(modo) + '\n' + testo + '\n';
    if (!progetto.isEmpty()) {
        blocco += "--- progetto " + progetto + '\n';
        QFile file(QString::fromLatin1(progetto));
        blocco += file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(file mancante)");
        if (!blocco.endsWith('\n'))
            blocco += '\n';
    }
    blocco += "=== fine\n";
    QFile log(fileLog());
    if (!log.open(QIODevice::Append))
        return 0;
    log.write(blocco);
    return 1;
}
