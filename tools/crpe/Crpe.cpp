// crpe32, the report print engine (its exports in src/query/Crpe.h). This
// stand-in prints the reports of ReportCrpe.h and records every call: each
// call appends a line to the log file named by the environment variable
// CRPE_LOG (default: "crpe.log" in the temporary folder), the call's name,
// its arguments as passed and " -> " its result:
//
//     PEOpenEngine -> 1
//     PEOpenPrintJob <path> -> <job>
//     PESetNthTableLocation <job> <n> <record size> <path> -> <0|1>
//     PESetFormula <job> <name> <text> -> <0|1>
//     PEOutputToWindow <job> <title> <left> <top> <width> <height> <style> <parent> -> <0|1>
//     PEStartPrintJob <job> <wait> -> <0|1>
//     PEClosePrintJob <job> -> <0|1>
//     PECloseEngine
//
// PEStartPrintJob adds what it printed or why not, before its own line:
//     --- pdf <file> pagine <pages>
//     --- png <file>
//     --- finestra <title>            (shown, with a display)
//     --- errore <why>
// A job opens only while the engine is open, on a report file (found
// ignoring letter case); its tables are the report's own (beside the
// report) unless a location points them elsewhere. The printed files go
// to $CRPE_PDF_DIR (default: the temporary folder), named after the
// report: "<report>.pdf", and for a chart also "<report>.png".
#include "query/Crpe.h"

#include "PagineStampa.h"
#include "ReportCrpe.h"
#include "StampaCrpe.h"

#include "platform/text/Win1252.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <cstring>
#include <exception>

namespace {

struct Lavoro
{
    QString report;
    crpe::ReportCrpe letto;
    QHash<int, QString> tabelle;
    QHash<QString, QString> formule;
    bool finestra = false;
    QString titoloFinestra;
};

struct Motore
{
    bool aperto = false;
    std::int16_t prossimo = 1;
    QHash<std::int16_t, Lavoro> lavori;
};

Motore &motore()
{
    static Motore m;
    return m;
}

QString fileLog()
{
    const QString nome = qEnvironmentVariable("CRPE_LOG");
    return nome.isEmpty() ? QDir::temp().filePath(QStringLiteral("crpe.log")) : nome;
}

void registra(const QByteArray &riga)
{
    QFile log(fileLog());
    if (log.open(QIODevice::Append))
        log.write(riga + '\n');
}

QByteArray testo(const char *valore)
{
    return valore ? QByteArray(valore) : QByteArray("(null)");
}

QByteArray n(qint64 valore)
{
    return QByteArray::number(valore);
}

std::int16_t esito(const QByteArray &chiamata, std::int16_t risultato)
{
    registra(chiamata + " -> " + n(risultato));
    return risultato;
}

QString cartellaUscita()
{
    const QString scelta = qEnvironmentVariable("CRPE_PDF_DIR");
    return scelta.isEmpty() ? QDir::tempPath() : scelta;
}

// The table n of the job: its location, else the report's own beside it.
QString tabella(const Lavoro &l, int numero)
{
    if (l.tabelle.contains(numero))
        return l.tabelle.value(numero);
    const QString propria = numero == 0 ? l.letto.tabella0 : l.letto.tabella1;
    return QDir(QFileInfo(l.report).absolutePath()).filePath(propria);
}

// Prints the job; the lines of the outcome go to the record.
bool stampa(const Lavoro &l)
{
    const QString base = QDir(cartellaUscita()).filePath(QFileInfo(l.report).completeBaseName());
    try {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("nessuna applicazione grafica");
        if (l.letto.tipo == crpe::ReportCrpe::Tipo::Testo) {
            const crpe::PagineTesto pagine = crpe::leggiPagine(tabella(l, 0), tabella(l, 1));
            const QString pdf = base + QStringLiteral(".pdf");
            const int numero = crpe::scriviTesto(l.letto, pagine, l.titoloFinestra, pdf);
            registra("--- pdf " + QFile::encodeName(pdf) + " pagine " + n(numero));
            if (l.finestra && pagine::conDisplay()) {
                crpe::mostraTesto(l.letto, pagine, l.titoloFinestra);
                registra("--- finestra " + l.titoloFinestra.toUtf8());
            }
            return true;
        }
        const crpe::DatiGrafico dati = crpe::leggiGrafico(tabella(l, 0));
        crpe::TestiGrafico testi;
        testi.titolo = crpe::testoFormula(l.formule.value(QStringLiteral("titolo")));
        testi.asseX = crpe::testoFormula(l.formule.value(QStringLiteral("descrizionex")));
        testi.asseY = crpe::testoFormula(l.formule.value(QStringLiteral("descrizioney")));
        testi.asseZ = crpe::testoFormula(l.formule.value(QStringLiteral("descrizionez")));
        const QString pdf = base + QStringLiteral(".pdf");
        const QString png = base + QStringLiteral(".png");
        crpe::scriviGrafico(l.letto, dati, testi, pdf, png);
        registra("--- pdf " + QFile::encodeName(pdf) + " pagine 1");
        registra("--- png " + QFile::encodeName(png));
        if (l.finestra && pagine::conDisplay()) {
            crpe::mostraGrafico(l.letto, dati, testi, l.titoloFinestra);
            registra("--- finestra " + l.titoloFinestra.toUtf8());
        }
        return true;
    } catch (const std::exception &e) {
        registra("--- errore " + QByteArray(e.what()));
        return false;
    }
}

} // namespace

std::int16_t PEOpenEngine()
{
    motore().aperto = true;
    return esito("PEOpenEngine", 1);
}

void PECloseEngine()
{
    motore().aperto = false;
    motore().lavori.clear();
    registra("PECloseEngine");
}

std::int16_t PEOpenPrintJob(const char *reportFilePath)
{
    const QByteArray chiamata = "PEOpenPrintJob " + testo(reportFilePath);
    Motore &m = motore();
    if (!m.aperto || !reportFilePath)
        return esito(chiamata, 0);
    const QString percorso = crpe::trovaPercorso(QFile::decodeName(reportFilePath));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return esito(chiamata, 0);
    const std::optional<crpe::ReportCrpe> letto = crpe::leggiReport(file.read(64 * 1024));
    if (!letto)
        return esito(chiamata, 0);
    Lavoro l;
    l.report = percorso;
    l.letto = *letto;
    const std::int16_t numero = m.prossimo;
    m.prossimo = m.prossimo == 32767 ? 1 : std::int16_t(m.prossimo + 1);
    m.lavori.insert(numero, l);
    return esito(chiamata, numero);
}

std::int16_t PESetNthTableLocation(std::int16_t printJob, std::int16_t tableN, PETableLocation *location)
{
    QByteArray chiamata = "PESetNthTableLocation " + n(printJob) + ' ' + n(tableN);
    if (!location)
        return esito(chiamata + " (null)", 0);
    const qsizetype lunghezza = qsizetype(strnlen(location->Location, sizeof location->Location));
    const QByteArray percorso(location->Location, lunghezza);
    chiamata += ' ' + n(location->StructSize) + ' ' + percorso;
    Motore &m = motore();
    if (!m.lavori.contains(printJob) || location->StructSize != crpe::kDimensioneLocazione
        || lunghezza == qsizetype(sizeof location->Location) || percorso.isEmpty())
        return esito(chiamata, 0);
    Lavoro &l = m.lavori[printJob];
    const int tabelle = l.letto.tipo == crpe::ReportCrpe::Tipo::Testo ? 2 : 1;
    if (tableN < 0 || tableN >= tabelle)
        return esito(chiamata, 0);
    l.tabelle.insert(tableN, QFile::decodeName(percorso));
    return esito(chiamata, 1);
}

std::int16_t PESetFormula(std::int16_t printJob, const char *formulaName, const char *formulaString)
{
    const QByteArray chiamata = "PESetFormula " + n(printJob) + ' ' + testo(formulaName) + ' '
                                + testo(formulaString);
    Motore &m = motore();
    if (!m.lavori.contains(printJob) || !formulaName || !formulaString)
        return esito(chiamata, 0);
    m.lavori[printJob].formule.insert(korvaf::fromWin1252(formulaName).toLower(),
                                      korvaf::fromWin1252(formulaString));
    return esito(chiamata, 1);
}

std::int16_t PEOutputToWindow(std::int16_t printJob, const char *title, std::int32_t left, std::int32_t top,
                              std::int32_t width, std::int32_t height, std::uint32_t style,
                              std::intptr_t parentWindow)
{
    const QByteArray chiamata = "PEOutputToWindow " + n(printJob) + ' ' + testo(title) + ' ' + n(left) + ' '
                                + n(top) + ' ' + n(width) + ' ' + n(height) + ' ' + n(style) + ' '
                                + n(parentWindow);
    Motore &m = motore();
    if (!m.lavori.contains(printJob))
        return esito(chiamata, 0);
    Lavoro &l = m.lavori[printJob];
    l.finestra = true;
    l.titoloFinestra = korvaf::fromWin1252(title ? title : "");
    return esito(chiamata, 1);
}

std::int16_t PEStartPrintJob(std::int16_t printJob, std::int16_t waitUntilDone)
{
    const QByteArray chiamata = "PEStartPrintJob " + n(printJob) + ' ' + n(waitUntilDone);
    Motore &m = motore();
    if (!m.lavori.contains(printJob))
        return esito(chiamata, 0);
    return esito(chiamata, stampa(m.lavori.value(printJob)) ? 1 : 0);
}

std::int16_t PEClosePrintJob(std::int16_t printJob)
{
    return esito("PEClosePrintJob " + n(printJob), motore().lavori.remove(printJob) ? 1 : 0);
}
