// Speed of the record paste on an embedded database.
//
// A master row with N detail rows (default 10,000) is copied into a Copia
// document, then pasted into a second table pair in one transaction, as
// the paste dialog's OK does; the reading of the copy's text, which the
// paste does when its call starts (before the dialog shows), is measured
// apart, and with the paste. Against the paste, the client API: the master row
// and one prepared INSERT run for every detail row, in one transaction,
// its values already in the program's own form and the message's layout
// read once (see ApiBaseline); isql-fb running one script of the same
// INSERTs is a second line, its start-up included. The ways take turns,
// each first in turn, five runs each (min/median/max of wall and CPU time,
// the machine's load at the start and at the end).
//
//   bench_incolla [rows] [runs] [incolla|api|api-win1252]   (one way alone, to profile it)

#include "copypaste/copia/CopiaRecordDati.h"
#include "copypaste/documents/LetturaCopia.h"
#include "copypaste/documents/IncollaXML.h"
#include "copypaste/incolla/IncollaRecordDati.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include "ApiBaseline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace korvaf;

namespace {

// The source, the destination and the file for isql-fb get this one schema. The positional INSERTs
// and the API's parameters follow the order of the columns here, so a column moved or added must
// be followed there too. No foreign key joins the two tables, so they can be emptied and filled in
// either order.
QStringList schema()
{
    return {QStringLiteral("CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, "
                           "CLIENTE VARCHAR(40), DATA DATE, TOTALE NUMERIC(15,2))"),
            QStringLiteral("CREATE TABLE RIGHEORDINI (IDORDINE INTEGER, RIGA INTEGER, "
                           "ARTICOLO VARCHAR(20), DESCRIZIONE VARCHAR(60), "
                           "QUANTITA NUMERIC(15,4), PREZZO DOUBLE PRECISION, CONSEGNA DATE, "
                           "ORA TIMESTAMP)")};
}

// The literal of a copied value for the script.
QString letterale(TXMLCampoTipizzato campo)
{
    const QString v = campo.Valore();
    // The script makes no difference between an empty text and a null: both become NULL.
    if (v.isEmpty())
        return QStringLiteral("NULL");
    const QString tipo = campo.Tipo();
    if (tipo == QLatin1String("TDateField") || tipo == QLatin1String("TDateTimeField")) {
        // The date part is taken as day/month/year and turned round, and a time is kept after it:
        // 05/03/2024 08:00:01 becomes '2024-03-05 08:00:01', and 05/03/2024 alone becomes
        // '2024-03-05'.
        const QStringList p = v.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('/'));
        const QString ora = v.section(QLatin1Char(' '), 1);
        return QStringLiteral("'%1-%2-%3%4'").arg(p.value(2), p.value(1), p.value(0),
                                                 ora.isEmpty() ? QString() : QLatin1Char(' ') + ora);
    }
    // What is left, numbers included, goes out as a quoted string for Firebird to convert to the
    // column's type. Quotes inside are doubled, so D'Este becomes 'D''Este'. The replacement works
    // in place, hence the copy.
    QString t = v;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Turns the copied document into one INSERT for the master row and one for each detail row, in the
// order of the document, with the column names taken from the fields. With a single COMMIT at its
// end the script is one transaction, like the other ways.
QString script(TXMLCopiaType copia)
{
    QString s = QStringLiteral("SET AUTODDL OFF;\n");
    QStringList c, v;
    for (TXMLCampoMasterType m : copia.CampiMaster()) {
        c << m.Nome();
        v << letterale(m);
    }
    // Both texts go in with one arg call, which fills the two places in one pass. With two chained
    // calls, a "%2" inside a column list or a value would be taken for a place to fill.
    s += QStringLiteral("INSERT INTO ORDINI(%1) VALUES(%2);\n").arg(c.join(','), v.join(','));
    for (TXMLTabellaDettagliType t : copia.TabelleDettagli())
        for (TXMLCampiDettagliType r : t.CampiDettagli()) {
            // The lists still hold the master's fields, or those of the row before. Without the
            // clearing each INSERT would repeat them.
            c.clear();
            v.clear();
            for (TXMLCampoDettagliType f : r.CampoDettagli()) {
                c << f.Nome();
                v << letterale(f);
            }
            s += QStringLiteral("INSERT INTO RIGHEORDINI(%1) VALUES(%2);\n")
                     .arg(c.join(','), v.join(','));
        }
    return s + QStringLiteral("COMMIT;\n");
}

// One detail row as a program would hold it before writing it.
struct Riga
{
    // Counted from 0, like the loop variable of the EXECUTE BLOCK.
    int riga;
    // Plain ASCII, so the same bytes serve the UTF8 and the WIN1252 connection.
    QByteArray articolo, descrizione;
    qint64 quantita; // NUMERIC(15,4): ten-thousandths
    double prezzo;
    int consegna;    // days since 17 November 1858
    int giornoOra;   // the timestamp's day, counted the same way
    unsigned ora;    // ten-thousandths of a second since midnight
};

// The rows the source table holds, computed as its EXECUTE BLOCK does.
std::vector<Riga> righeSorgente(int righe)
{
    std::vector<Riga> r;
    r.reserve(righe);
    // Firebird counts dates in days from this one, so the differences below can go into the
    // message without conversion. 1 January 2024 is day 60310.
    const QDate zero(1858, 11, 17);
    const int primo = int(zero.daysTo(QDate(2024, 1, 1)));
    for (int i = 0; i < righe; ++i) {
        // The timestamps start at 08:00:00, second 28800, and go up by one a row. Row 57600
        // reaches 86400, which the division and the remainder below turn into the next day at
        // second 0.
        const int secondi = 8 * 3600 + i;
        // The quantity is rounded to the column's four decimals: for i = 1, 1/7 times 10000 is
        // 1428.57, stored as 1429, that is 0.1429.
        r.push_back({i, QByteArray("ART") + QByteArray::number(i),
                     QByteArray("Descrizione articolo ") + QByteArray::number(i),
                     qint64(std::llround(i / 7.0 * 10000.0)), i * 1.25, primo + i,
                     primo + secondi / 86400, unsigned(secondi % 86400) * 10000u});
    }
    return r;
}

// Writes a VARCHAR as the message holds it: two bytes of length, then the characters with no
// terminator. ART12 gives the number 5 and five bytes. The text must fit the declared length of
// the parameter, since nothing here cuts it.
void varchar(unsigned char *dove, const QByteArray &testo)
{
    *reinterpret_cast<unsigned short *>(dove) = static_cast<unsigned short>(testo.size());
    std::memcpy(dove + 2, testo.constData(), testo.size());
}

// The measured pieces as functions of their own, so that a profiler can
// take each alone (valgrind --tool=callgrind --toggle-collect='*incollaMisurata*').
[[gnu::noinline]] CopiaDaIncollare letturaMisurata(const QString &Testo)
{
    return LeggiCopiaDaIncollare(Testo);
}

// The transaction lives inside the measured piece, so its start and its commit count in the
// paste's time, as they do for a user. The commit comes only after a successful outcome; otherwise
// false goes back, with the last statement in Ultima for main to print.
[[gnu::noinline]] bool incollaMisurata(TIBDatabase &Destinazione, CopiaDaIncollare &Letta,
                                       TXMLIncollaType &Incolla, QString &Ultima)
{
    TIBTransaction t;
    t.SetDefaultDatabase(&Destinazione);
    // A snapshot transaction that doesn't wait: a lock conflict ends in an error at once instead
    // of stretching the measured time.
    t.Params() << QStringLiteral("isc_tpb_concurrency") << QStringLiteral("isc_tpb_nowait");
    IncollaRecordDati dati(&Destinazione, &t);
    const bool riuscito = dati.EseguiIncollaRecord(Letta, Incolla) == EsitoIncolla::Riuscito;
    Ultima = dati.UltimaIstruzione();
    if (riuscito)
        t.Commit();
    return riuscito;
}

// The master row and the detail rows in one transaction, as the paste
// writes them.
[[gnu::noinline]] void inserimentiApiMisurati(bench::ApiBaseline &b, const std::vector<Riga> &valori,
                                              int righe)
{
    // The offsets of the eight parameters in the message. They are asked for at row 0 and kept for
    // the rows after it, so the filling function relies on being called for row 0 first.
    unsigned o[8] = {};
    b.insertRows(
        QStringLiteral("INSERT INTO RIGHEORDINI VALUES (?, ?, ?, ?, ?, ?, ?, ?)"), righe,
        [&](qint64 i, unsigned char *m) {
            if (i == 0)
                for (unsigned k = 0; k < 8; ++k)
                    o[k] = b.inputOffset(k);
            // valori must hold at least as many rows as righe. Each value goes to its parameter's
            // offset in its binary form. The timestamp takes two fields of four bytes, the day and
            // then the time, which is why the last write is 4 bytes after o[7].
            const Riga &r = valori[size_t(i)];
            *reinterpret_cast<int *>(m + o[0]) = 1;
            *reinterpret_cast<int *>(m + o[1]) = r.riga;
            varchar(m + o[2], r.articolo);
            varchar(m + o[3], r.descrizione);
            *reinterpret_cast<qint64 *>(m + o[4]) = r.quantita;
            *reinterpret_cast<double *>(m + o[5]) = r.prezzo;
            *reinterpret_cast<int *>(m + o[6]) = r.consegna;
            *reinterpret_cast<int *>(m + o[7]) = r.giornoOra;
            *reinterpret_cast<unsigned *>(m + o[7] + 4) = r.ora;
        },
        QStringLiteral("INSERT INTO ORDINI VALUES (1, 'Rossi & C.', '2024-03-05', 1234.5)"));
}

} // namespace

// Prepares the databases, the copied text, the API's values and the script before any clock
// starts, then lets the chosen ways take turns and prints the figures. Only the calls inside
// misura, and the isql-fb timer, are charged to a way.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int righe = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int prove = argc > 2 ? std::atoi(argv[2]) : 5;
    const QByteArray sola = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    // With no third argument every way runs. A name leaves out the others, and with them isql-fb
    // and the ratios at the end.
    const bool conIncolla = sola.isEmpty() || sola == "incolla";
    const bool conApi = sola.isEmpty() || sola == "api" || sola == "api-win1252";
    QTemporaryDir cartella;
    TIBDatabase sorgente, destinazione;
    test::createScratchDatabase(sorgente, cartella.filePath(QStringLiteral("sorgente.fdb")));
    const QString pathDestinazione = cartella.filePath(QStringLiteral("destinazione.fdb"));
    test::createScratchDatabase(destinazione, pathDestinazione);
    const QString perIsql = cartella.filePath(QStringLiteral("isql.fdb"));
    {
        // This file is only prepared here. Later it is reached by its path, by runOn and by
        // isql-fb, so the object is kept to this block.
        TIBDatabase db;
        test::createScratchDatabase(db, perIsql);
        test::runStatements(db, schema());
    }
    test::runStatements(sorgente, schema());
    test::runStatements(destinazione, schema());
    bench::apriNelSetBench(sorgente, cartella.filePath(QStringLiteral("sorgente.fdb")));
    bench::apriNelSetBench(destinazione, pathDestinazione);
    test::runStatements(
        sorgente,
        {QStringLiteral("INSERT INTO ORDINI VALUES (1, 'Rossi & C.', '2024-03-05', 1234.5)"),
         QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO "
                        "BEGIN INSERT INTO RIGHEORDINI VALUES (1, :I, 'ART' || :I, "
                        "'Descrizione articolo ' || :I, :I / 7.0, :I * 1.25, "
                        "DATEADD(:I DAY TO DATE '2024-01-01'), "
                        "DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 08:00:00')); "
                        "I = I + 1; END END")
             .arg(righe)});

    // The request asks for the order with ID 1 and for the rows whose IDORDINE equals its ID,
    // which is every row inserted above. Esegui fills this same document with the values it reads.
    TXMLCopiaType copia = LeggiCopia(QStringLiteral(
        "<Copia><TabellaMaster>ORDINI</TabellaMaster><ChiavePrimaria><CampoChiave><Nome>ID</Nome>"
        "<Valore>1</Valore></CampoChiave></ChiavePrimaria><TabelleDettagli><TabellaDettagli>"
        "<Nome>RIGHEORDINI</Nome><CampiCollegamento><CampoCollegamento><TabMaster>ID</TabMaster>"
        "<TabDettagli>IDORDINE</TabDettagli></CampoCollegamento></CampiCollegamento>"
        "</TabellaDettagli></TabelleDettagli></Copia>"));
    {
        TIBTransaction a, b;
        a.SetDefaultDatabase(&sorgente);
        b.SetDefaultDatabase(&sorgente);
        CopiaRecordDati(&sorgente, &a, &b).Esegui(copia);
        a.Commit();
        b.Commit();
    }
    // As the paste finds it: the text the copy left.
    const QString testoCopia = copia.XML();
    // The script is then built from the values as they come back from the text, not from those in
    // memory after the copy. The text itself is kept, since each timed reading starts from it.
    copia = LeggiCopia(testoCopia);
    TXMLIncollaType incolla = NewIncolla();
    incolla.SetTabellaMasterI(QStringLiteral("ORDINI"));
    // Computed once beforehand, so the API's time holds no arithmetic or string building.
    const std::vector<Riga> valori = righeSorgente(righe);

    // Empty when isql-fb isn't on the PATH; its line is then left out.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    const QString file = cartella.filePath(QStringLiteral("incolla.sql"));
    {
        // The block closes the file, so the whole script is on disk before isql-fb opens it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(script(copia).toUtf8());
    }

    bench::Serie lettura, paste, letturaEPaste, api, apiWin1252, perIsqlFb;
    // Also turned off by a failed run, after which isql-fb is neither started again nor printed.
    bool isqlOk = !isql.isEmpty() && sola.isEmpty();
    // Each run inserts the order with ID 1, so the one left by the run before would break the
    // primary key. The emptying is done outside the clock.
    auto svuota = [&] {
        test::runStatements(destinazione, {QStringLiteral("DELETE FROM RIGHEORDINI"),
                                           QStringLiteral("DELETE FROM ORDINI")});
    };
    const QString caricoIniziale = bench::caricoMacchina();
    try {
        bool riuscito = true;
        QString ultima;
        std::vector<std::function<void()>> lati;
        if (conIncolla)
            lati.push_back([&] {
                svuota();
                CopiaDaIncollare letta;
                // Each run reads into a new object, because the paste takes it by a reference it
                // may change.
                lettura.misura([&] { letta = letturaMisurata(testoCopia); });
                paste.misura([&] { riuscito = incollaMisurata(destinazione, letta, incolla, ultima); });
                // The two times are added run by run, and the median is that of the sums. Readings
                // of 10, 20, 30 with pastes of 300, 100, 200 give 310, 120, 230 and a median of
                // 230, where the two medians added would give 220.
                letturaEPaste.wall.push_back(lettura.wall.back() + paste.wall.back());
                letturaEPaste.cpu.push_back(lettura.cpu.back() + paste.cpu.back());
            });
        // The API connected in UTF8 and in the archive's own set.
        for (bench::Serie *serie : {&api, &apiWin1252}) {
            // "api" runs both character sets, "api-win1252" only the second.
            if (!conApi || (sola == "api-win1252" && serie == &api))
                continue;
            // The series pointer is captured by value because the loop variable is gone when the
            // function runs.
            lati.push_back([&, serie] {
                svuota();
                // The connection is opened before the clock starts, as the paste's database is
                // already open too.
                bench::ApiBaseline b(pathDestinazione,
                                     serie == &api ? QStringLiteral("UTF8") : QStringLiteral("WIN1252"));
                serie->misura([&] { inserimentiApiMisurati(b, valori, righe); });
            });
        }
        if (isqlOk)
            lati.push_back([&] {
                if (!isqlOk)
                    return;
                test::runOn(perIsql, {QStringLiteral("DELETE FROM RIGHEORDINI"),
                                      QStringLiteral("DELETE FROM ORDINI")});
                QProcess p;
                p.setProgram(isql);
                // With -bail isql-fb stops at the first error, so a script that fails shows in the
                // exit code instead of passing for a fast run.
                p.setArguments({QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"),
                                QStringLiteral("-bail"), QStringLiteral("-i"), file, perIsql});
                p.setStandardOutputFile(QProcess::nullDevice());
                QElapsedTimer timer;
                // Started before the process, so loading isql-fb and connecting are in the figure.
                // Only wall time is taken for this way.
                timer.start();
                p.start();
                p.waitForFinished(-1);
                if (p.exitCode() != 0) {
                    std::printf("isql-fb failed: %s\n", p.readAllStandardError().constData());
                    isqlOk = false;
                    return;
                }
                perIsqlFb.wall.push_back(double(timer.elapsed()));
            });
        for (int giro = 0; giro < prove; ++giro) {
            bench::aTurno(giro, lati);
            // A refused paste would give a time that means nothing, so the program stops after the
            // round with the last statement.
            if (!riuscito) {
                std::printf("paste failed: %s\n", qPrintable(ultima));
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        return 1;
    }
    std::printf("%s all'inizio, %s alla fine; incolla: 1 riga principale, %d righe di dettaglio di 8 colonne, "
                "una transazione, %d prove a turno (min/mediana/max); libreria connessa in %s\n",
                qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()), righe, prove,
                qPrintable(bench::insiemeConnessione(destinazione)));
    std::printf("  lettura del testo (avvio)      : %s\n", qPrintable(lettura.testo()));
    std::printf("  IncollaRecordDati (OK)         : %s\n", qPrintable(paste.testo()));
    std::printf("  lettura + IncollaRecordDati    : %s\n", qPrintable(letturaEPaste.testo()));
    std::printf("  API, INSERT preparata (UTF8)   : %s\n", qPrintable(api.testo()));
    std::printf("  API, INSERT preparata (WIN1252): %s\n", qPrintable(apiWin1252.testo()));
    if (isqlOk) {
        const bench::Statistiche s = bench::statistiche(perIsqlFb.wall);
        std::printf("  isql-fb, stesso script (avvio) : %.1f/%.1f/%.1f ms\n", s.min, s.mediana, s.max);
    }
    // With one way alone the other series are empty and there is nothing to divide by.
    if (!sola.isEmpty())
        return 0;
    std::printf("  incolla/API (mediane): %.2fx tempo, %.2fx CPU\n", paste.mediana() / api.mediana(),
                bench::statistiche(paste.cpu).mediana / bench::statistiche(api.cpu).mediana);
    // The goal is set against the WIN1252 connection; the ratio to the UTF8 one above is printed
    // without a goal.
    std::printf("  incolla/API in WIN1252 (mediane): %.2fx tempo, %.2fx CPU (obiettivo <= 1.4x tempo, "
                "<= 1.6x CPU)\n",
                paste.mediana() / apiWin1252.mediana(),
                bench::statistiche(paste.cpu).mediana / bench::statistiche(apiWin1252.cpu).mediana);
    std::printf("  (lettura + incolla)/API in WIN1252 (mediane): %.2fx tempo, %.2fx CPU\n",
                letturaEPaste.mediana() / apiWin1252.mediana(),
                bench::statistiche(letturaEPaste.cpu).mediana / bench::statistiche(apiWin1252.cpu).mediana);
    return 0;
}
