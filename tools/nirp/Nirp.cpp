// Nirp, the sibling print library (its exports in src/context/nirp/Nirp.h). This stand-in
// records each print instead of printing: each call appends to the log
// file named by the environment variable NIRP_LOG (default: "nirp.log" in
// the temporary folder) a block, the texts as the caller passed them.
//
// ShowNirp11UniFormD (a listing from a request):
//     === utente <user> modo <mode>
//     <the request>
//     --- progetto <project file path>
//     <the project file's text, or "(file mancante)">
//     === fine
// ShowNirp11FormD (the rows of a query):
//     === utente <user> ShowNirp11FormD
//     --- titolo <title>
//     --- report <report name>
//     --- database <database>
//     <the query's text>
//     === fine
// ShowNirp11MemFormD (the rows of a CSV file):
//     === utente <user> ShowNirp11MemFormD
//     --- titolo <title>
//     --- report <report name>
//     --- dati <CSV file path>
//     <the file's bytes, or "(file mancante)">
//     === fine
//
// The files are copied while the call lasts, since the caller deletes them
// as soon as the call returns.
#include "context/nirp/Nirp.h"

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

QByteArray testo(const char *valore)
{
    return valore ? QByteArray(valore) : QByteArray();
}

// The file's bytes, ending with a line feed, or "(file mancante)".
QByteArray copiaDi(const QString &percorso)
{
    QFile file(percorso);
    QByteArray copia = file.open(QIODevice::ReadOnly) ? file.readAll()
                                                      : QByteArray("(file mancante)");
    if (!copia.endsWith('\n'))
        copia += '\n';
    return copia;
}

std::int32_t registra(const QByteArray &blocco)
{
    QFile log(fileLog());
    if (!log.open(QIODevice::Append))
        return 0;
    return log.write(blocco) == blocco.size() ? 1 : 0;
}

QByteArray intestazione(std::int32_t utente, const char *esportazione, const char *titolo,
                        const char *nomeReport)
{
    return "=== utente " + QByteArray::number(utente) + ' ' + esportazione + "\n--- titolo "
           + testo(titolo) + "\n--- report " + testo(nomeReport) + '\n';
}

} // namespace

std::int32_t ShowNirp11FormD(std::int32_t utente, const char *titolo, const char *nomeReport,
                             const char *database, const char *sql)
{
    return registra(intestazione(utente, nirp::kShowNirp11FormD, titolo, nomeReport)
                    + "--- database " + testo(database) + '\n' + testo(sql) + "\n=== fine\n");
}

std::int32_t ShowNirp11MemFormD(std::int32_t utente, const char *titolo, const char *nomeReport,
                                const char *fileDati)
{
    return registra(intestazione(utente, nirp::kShowNirp11MemFormD, titolo, nomeReport)
                    + "--- dati " + testo(fileDati) + '\n' + copiaDi(QFile::decodeName(testo(fileDati)))
                    + "=== fine\n");
}

std::int32_t ShowNirp11UniFormD(std::int32_t utente, std::int32_t modo, const char *richiesta)
{
    const QByteArray testo = richiesta ? QByteArray(richiesta) : QByteArray();
    const QByteArray progetto = progettoDi(testo);
    QByteArray blocco = "=== utente " + QByteArray::number(utente) + " modo "
                        + QByteArray::number(modo) + '\n' + testo + '\n';
    if (!progetto.isEmpty()) {
        blocco += "--- progetto " + progetto + '\n';
        blocco += copiaDi(QString::fromLatin1(progetto));
    }
    blocco += "=== fine\n";
    return registra(blocco);
}
