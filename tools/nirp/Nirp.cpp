// Nirp, the sibling print library (its exports in src/context/nirp/Nirp.h). This stand-in
// prints a listing from its request and records every call: each call
// appends to the log file named by the environment variable NIRP_LOG
// (default: "nirp.log" in the temporary folder) a block, the texts as the
// caller passed them.
//
// ShowNirp11UniFormD (a listing from a request):
//     === utente <user> modo <mode>
//     <the request>
//     --- progetto <project file path>
//     <the project file's text, or "(file mancante)">
//     --- pdf <PDF file> righe <rows> pagine <pages>   (the listing printed)
//     --- anteprima                                   (and shown in the preview)
//     --- designer non disponibile                    (asked for the designer)
//     --- errore <why nothing was printed>
//     === fine
// The listing: the request (Windows-1252 XML) names the project file and
// the SQL; the SQL runs on the user's archive (see ArchivioNirp.h); the
// rows are laid out as the project says and written as a PDF named after
// the project file, beside it or in $NIRP_PDF_DIR. With a display and
// "<AnteprimaDiretta>1" Qt's print preview shows it too, and the call
// returns when the preview is closed. There is no designer.
//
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

#include "ArchivioNirp.h"
#include "ListinoNirp.h"
#include "PagineStampa.h"
#include "ProgettoNirp.h"
#include "RichiestaNirp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <exception>

namespace {

QString fileLog()
{
    const QString nome = qEnvironmentVariable("NIRP_LOG");
    return nome.isEmpty() ? QDir::temp().filePath(QStringLiteral("nirp.log")) : nome;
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

QString cartellaPdf(const QString &progetto)
{
    const QString scelta = qEnvironmentVariable("NIRP_PDF_DIR");
    return scelta.isEmpty() ? QFileInfo(progetto).absolutePath() : scelta;
}

// Prints the listing of a request; adds the project's copy to the record
// and returns the lines of the outcome.
QByteArray stampaListino(std::int32_t utente, const QByteArray &testoRichiesta, QByteArray &blocco)
{
    try {
        const nirp::RichiestaListino richiesta = nirp::leggiRichiesta(testoRichiesta);
        if (richiesta.progetto.isEmpty())
            return "--- errore richiesta senza NomeReport\n";
        blocco += "--- progetto " + QFile::encodeName(richiesta.progetto) + '\n';
        QFile file(richiesta.progetto);
        if (!file.open(QIODevice::ReadOnly)) {
            blocco += "(file mancante)\n";
            return "--- errore progetto non leggibile\n";
        }
        const QByteArray progetto = file.readAll();
        blocco += progetto.endsWith('\n') ? progetto : progetto + '\n';
        if (richiesta.designer)
            return "--- designer non disponibile\n";
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return "--- errore nessuna applicazione grafica\n";

        const nirp::Progetto letto = nirp::leggiProgetto(progetto);
        const nirp::DatiListino dati = nirp::leggiDati(nirp::archivioUtente(utente), richiesta.sql);
        const QString pdf = QDir(cartellaPdf(richiesta.progetto))
                                .filePath(QFileInfo(richiesta.progetto).completeBaseName()
                                          + QStringLiteral(".pdf"));
        const int pagine = nirp::scriviPdf(letto, dati, richiesta.titolo, pdf);
        QByteArray esito = "--- pdf " + QFile::encodeName(pdf) + " righe "
                           + QByteArray::number(dati.righe.size()) + " pagine "
                           + QByteArray::number(pagine) + '\n';
        if (richiesta.anteprima && pagine::conDisplay()) {
            nirp::mostraAnteprima(letto, dati, richiesta.titolo);
            esito += "--- anteprima\n";
        }
        return esito;
    } catch (const std::exception &e) {
        return "--- errore " + QByteArray(e.what()) + '\n';
    }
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
    const QByteArray testoRichiesta = testo(richiesta);
    QByteArray blocco = "=== utente " + QByteArray::number(utente) + " modo "
                        + QByteArray::number(modo) + '\n' + testoRichiesta + '\n';
    const QByteArray esito = stampaListino(utente, testoRichiesta, blocco);
    blocco += esito + "=== fine\n";
    return registra(blocco) && !esito.startsWith("--- errore") ? 1 : 0;
}
