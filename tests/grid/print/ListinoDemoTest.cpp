// A listing of the demo's customers printed end to end: the host stand-in
// makes its demo installation, the grid's print writes the project file
// from a saved layout, and the print library's stand-in writes the PDF.
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include "context/gridtables/CheckDEZTables.h"
#include "context/utilities/ProgramFolders.h"
#include "grid/print/TCSDGridStampa.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ScriptedUiService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Runs a program to its end, for at most two minutes, and gives back its standard output read as
// UTF-8. A timeout or an exit code other than 0 is recorded as a failure but does not stop the
// test, so callers that depend on the result assert on it themselves. The standard error appears
// only in the failure message.
QString esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    EXPECT_TRUE(p.waitForFinished(120000)) << programma.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << programma.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ListinoDemo, TheDemosCustomersPrintedAsAPdf)
{
    TempDir dir;
    const QString demo = dir.file("demo");
    esegui(QStringLiteral(KORVAF_HOST_FILE), {"--auto-close", "300", "demo", demo});
    const QString archivio = demo + "/archivi/demo/archivio.fdb";
    // Asserted, since what follows connects to this archive and prints with this library.
    ASSERT_TRUE(QFile::exists(archivio));
    ASSERT_TRUE(QFile::exists(demo + "/libNirp.so"));

    ui::ScriptedUiService scripted;
    // Declared after the scripted service, so it is destroyed first and the service outlives its
    // registration.
    const ui::ScopedService guard(scripted);
    // The program folder is given twice, to this process through setProgramDir and through the
    // environment. Both are undone at the end of the test.
    setProgramDir(demo);
    qputenv("KORVAF_PROGRAM_DIR", QFile::encodeName(demo));
    qputenv("NIRP_LOG", QFile::encodeName(dir.file("stampe.log")));
    // The PDF goes to the temporary folder instead of the one of the project file; the test looks
    // for it there.
    qputenv("NIRP_PDF_DIR", QFile::encodeName(dir.path()));
    // The project file is written under "report" in the base folder.
    ASSERT_TRUE(QDir().mkpath(demo + "/report"));

    TIBDatabase impostazioni;
    connectAsAdmin(impostazioni, archivio);
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&impostazioni);
    // Runs before the layout rows are written, as STOASP1 is one of the grid settings tables.
    CheckDEZTables(impostazioni, transazione);
    // The layout the grid of the customers saved: four visible columns.
    runStatements(impostazioni,
                  {"DELETE FROM STOASP1 WHERE CODICEPROGETTO=3 AND CODICESITUAZIONE=1",
                   "INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO,"
                   "LARGHEZZA,POSIZIONE,NOMECOLONNA,VISIBILE) VALUES (3,1,1,'CODICE',70,0,"
                   "'Codice',1)",
                   "INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO,"
                   "LARGHEZZA,POSIZIONE,NOMECOLONNA,VISIBILE) VALUES (3,1,1,'RAGIONESOCIALE',300,1,"
                   "'Ragione sociale',1)",
                   "INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO,"
                   "LARGHEZZA,POSIZIONE,NOMECOLONNA,VISIBILE) VALUES (3,1,1,'PARTITAIVA',110,2,"
                   "'Partita IVA',0)",
                   "INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO,"
                   "LARGHEZZA,POSIZIONE,NOMECOLONNA,VISIBILE) VALUES (3,1,1,'CITTA',150,3,"
                   "'Città',1)",
                   "INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO,"
                   "LARGHEZZA,POSIZIONE,NOMECOLONNA,VISIBILE) VALUES (3,1,1,'PROVINCIA',40,4,"
                   "'Prov.',1)"});

    // Project 3, situation 1 and user 1 are the key of the rows just inserted; with another key
    // the layout would not be found.
    TCSDGridStampa stampa;
    stampa.CodiceProgetto = 3;
    stampa.Situazione = 1;
    stampa.Utente = 1;
    stampa.Titolo = "CLIENTI";
    // The SQL selects every column and the layout alone narrows them to four. Rows with a null
    // PROVINCIA fail the condition as well, but the reference query below uses the same one, so
    // the counts still agree.
    stampa.SQLStampa = "SELECT * FROM CLIENTI WHERE PROVINCIA<>'RM' ORDER BY CODICE";
    stampa.PercorsoBase = demo;
    stampa.DatabaseImpostazioni = &impostazioni;
    stampa.Intestazione1 = "Elenco clienti";
    stampa.Intestazione2 = "Escluse le province di Roma";
    stampa.AllineaIntestazione = 1;
    stampa.NumeraPagine = true;
    // The visible columns before the last take 19, 79 and 40 mm (70, 300 and 150 pixels), 138 of
    // the 195 of a portrait page. PROVINCIA, 11 mm by its own width, gets the remaining 57.
    stampa.ForzaUltimaColonna = true;
    stampa.Anteprima();
    EXPECT_TRUE(scripted.records.isEmpty()) << scripted.messages().join("; ").toStdString();
    // The project file is gone when the preview returns; the PDF is what remains of the print.
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));

    // The same condition and order as the printed SQL, so a row's index here is its place in the
    // listing. The cells of a row come joined by '|'.
    const QStringList clienti = rowsIn(impostazioni,
        "SELECT CODICE, RAGIONESOCIALE, CITTA, PROVINCIA FROM CLIENTI WHERE PROVINCIA<>'RM' "
        "ORDER BY CODICE");
    ASSERT_GT(clienti.size(), 400);
    // The PDF bears the name of the project file with the last suffix replaced: "X.LST" gives
    // "X.pdf".
    const QString pdf = dir.file(QFileInfo(stampa.NomeFileReport).completeBaseName() + ".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    // The log lies in this test's own folder and holds one print, so the first match is the right
    // one.
    const QRegularExpressionMatch esito =
        QRegularExpression("righe (\\d+) pagine (\\d+)")
            .match(QString::fromUtf8(readBytes(dir.file("stampe.log"))));
    ASSERT_TRUE(esito.hasMatch());
    EXPECT_EQ(esito.captured(1).toInt(), clienti.size());
    const int pagine = esito.captured(2).toInt();
    EXPECT_GT(pagine, 5);
    // The line feed after the number keeps a shorter one from matching the start of a longer one,
    // such as 1 in "Pages: 12".
    EXPECT_TRUE(esegui("pdfinfo", {pdf}).contains(QRegularExpression(
        QStringLiteral("Pages:\\s+%1\\n").arg(pagine))));

    // Every customer's row is there, with the heading and the captions on
    // each page, and the page numbers.
    // Ligatures ("fi") taken apart.
    const QString testo = esegui("pdftotext", {"-layout", pdf, "-"})
                              .normalized(QString::NormalizationForm_KC);
    // pdftotext ends each page with a form feed, so the split leaves an empty part after the last
    // page, which is skipped.
    const QStringList fogli = testo.split('\f', Qt::SkipEmptyParts);
    EXPECT_EQ(fogli.size(), pagine);
    for (int i = 0; i < fogli.size(); ++i) {
        for (const QString &atteso : {QString("Elenco clienti"), QString("Escluse le province di Roma"),
                                      QString("Codice"), QString("Ragione sociale"),
                                      QStringLiteral("Città"), QString("Prov."),
                                      QStringLiteral("Pag. %1 di %2").arg(i + 1).arg(pagine)})
            EXPECT_TRUE(fogli[i].contains(atteso)) << i << ' ' << atteso.toStdString();
        EXPECT_FALSE(fogli[i].contains("Partita IVA"));
    }
    // The layout mode pads cells with blanks and breaks long ones over lines. With all white space
    // gone, a cell can be looked for without knowing how it was spaced.
    const QString senzaSpazi = QString(testo).remove(QRegularExpression("\\s"));
    auto compatto = [](QString t) { return t.remove(QRegularExpression("\\s")); };
    // Where each customer's code begins in the text without spaces, one entry per row and in the
    // same order; the slices below are cut between neighbours.
    QList<qsizetype> posizioni;
    // Each search starts from the hit before it, so a code printed out of order is not found and
    // gives -1.
    for (const QString &riga : clienti) {
        // The codes in order, each once.
        const qsizetype trovata = senzaSpazi.indexOf(riga.section('|', 0, 0),
                                                     posizioni.isEmpty() ? 0 : posizioni.last());
        EXPECT_GE(trovata, 0) << riga.toStdString();
        // A code not found repeats the position before it, or 0 for the first row, so the list
        // keeps one entry per customer and the indexes below stay valid.
        posizioni << (trovata < 0 ? posizioni.value(posizioni.size() - 1) : trovata);
    }
    // The end of the text closes the stretch of the last customer, who has no next code.
    posizioni << senzaSpazi.size();
    for (int i = 0; i < clienti.size(); ++i) {
        // A row's cells lie between its code and the next one; a long name
        // goes on in a second line of its cell.
        const QString tratto = senzaSpazi.mid(posizioni[i], posizioni[i + 1] - posizioni[i]);
        const QStringList c = clienti[i].split('|');
        // City and province are neighbouring columns, so without spaces they stand joined: "Forlì"
        // and "FC" would be looked for as "ForlìFC".
        EXPECT_TRUE(tratto.contains(compatto(c[2] + c[3]))) << clienti[i].toStdString();
        // The name is looked for word by word, because when it wraps the other cells of the row
        // stand between its first line and its second.
        for (const QString &parola : c[1].split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(tratto.contains(parola)) << clienti[i].toStdString();
    }
    // Keeps a copy of the PDF, which otherwise goes with the temporary folder. QFile::copy does
    // not overwrite, so a file already at that path stays as it was.
    if (qEnvironmentVariableIsSet("KORVAF_PDF_DEMO"))
        QFile::copy(pdf, qEnvironmentVariable("KORVAF_PDF_DEMO"));

    // The program folder and the variables belong to the whole process, and later tests in the
    // same run would see them.
    impostazioni.Close();
    setProgramDir(QString());
    qunsetenv("KORVAF_PROGRAM_DIR");
    qunsetenv("NIRP_LOG");
    qunsetenv("NIRP_PDF_DIR");
}
