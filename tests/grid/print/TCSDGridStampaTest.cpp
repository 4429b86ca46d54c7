// The print job of a grid's listing: the project file's name and place, the
// columns read from the saved layout, the request handed to the print
// library (its stand-in records it), the file's life and the errors.
#include "StampaFixture.h"

#include "grid/print/TCSDGridStampa.h"
#include "platform/firebird/EIBError.h"
#include "platform/text/Win1252.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// A fixed time down to the millisecond. The file names below spell it out, year first: 20240315
// 153005 123.
const QDateTime kOra(QDate(2024, 3, 15), QTime(15, 30, 5, 123));
// The start shared by the messages about the print library; each test adds the reason. It ends
// with a lone carriage return, which is part of the text compared.
const QString kErrore = QStringLiteral("Errore nell'accesso alla DLL Nirp:\r");

// Sets the clock of TCSDGridStampa for as long as it lives. The clock is one for the whole class,
// and the destructor clears it rather than putting back an earlier one: once an inner Orologio
// ends, the outer one no longer counts either.
class Orologio
{
public:
    explicit Orologio(const QDateTime &ora) { TCSDGridStampa::ImpostaOrologio([ora] { return ora; }); }
    ~Orologio() { TCSDGridStampa::ImpostaOrologio(nullptr); }
};

// Adds to the installation a print job ready to run, for project 12, situation 7 and user 1. No
// layout row is stored yet, so each test adds the columns it needs with colonna(), which writes
// under the same project and user.
class GridStampaTest : public StampaTest
{
protected:
    void SetUp() override
    {
        // Must come first: it makes the program folder and connects the database that the print
        // job is given below.
        StampaTest::SetUp();
        stampa.CodiceProgetto = 12;
        stampa.Situazione = 7;
        stampa.Utente = 1;
        stampa.Titolo = QStringLiteral("CLIENTI");
        stampa.SQLStampa = QStringLiteral("SELECT * FROM CLIENTI ORDER BY CODICE");
        stampa.PercorsoBase = programFolder();
        stampa.DatabaseImpostazioni = &impostazioni;
    }

    // The blocks of the stand-in's log.
    QList<QByteArray> blocchi() const
    {
        // Cuts the log into one text per call of the library. A header line opens a new block,
        // lines before the first header are dropped, and each line gets its line feed back so that
        // blocks can be compared byte for byte.
        QList<QByteArray> risultato;
        QList<QByteArray> righe = registrato().split('\n');
        // An empty log is no exception: the split still gives one empty part, so there is
        // something to remove and the result is an empty list.
        righe.removeLast(); // after the last line feed
        for (const QByteArray &parte : righe) {
            if (parte.startsWith("=== utente"))
                risultato << QByteArray();
            if (!risultato.isEmpty())
                risultato.last() += parte + '\n';
        }
        return risultato;
    }

    // Declared before the print job, whose constructor reads the clock to make its file name. In
    // the other order the name would carry the real time.
    Orologio orologio{kOra};
    TCSDGridStampa stampa;
};

// The values of the request's elements, read back as the print library reads them.
QMap<QString, QString> elementi(const QByteArray &richiesta)
{
    // The bytes are turned into text first, so the reader needs no encoding declaration; it then
    // resolves the entities and the numeric references itself.
    QXmlStreamReader xml(fromWin1252(richiesta));
    QMap<QString, QString> valori;
    EXPECT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("DEZForm"));
    // An element that came twice would overwrite its first value, so the size of the map counts
    // different names.
    while (xml.readNextStartElement())
        valori.insert(xml.name().toString(), xml.readElementText());
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return valori;
}

} // namespace

TEST_F(GridStampaTest, TheProjectFileIsNamedByTheClockAndLiesInTheReportFolder)
{
    EXPECT_EQ(stampa.NomeFileReport, "StDEZGrid_20240315153005123.LST");
    EXPECT_EQ(stampa.PercorsoFileReport(),
              programFolder() + "/report/StDEZGrid_20240315153005123.LST");
    // A slash at the end of the base folder is not doubled.
    stampa.PercorsoBase = "/opt/kavrium/";
    EXPECT_EQ(stampa.PercorsoFileReport(), "/opt/kavrium/report/StDEZGrid_20240315153005123.LST");
    // Without a base folder the file goes next to the running program, and not in a "report"
    // folder.
    stampa.PercorsoBase.clear();
    EXPECT_EQ(stampa.PercorsoFileReport(),
              QCoreApplication::applicationDirPath() + "/StDEZGrid_20240315153005123.LST");
    // The name is fixed when the print is made.
    const Orologio dopo(kOra.addMSecs(1));
    // The existing job keeps its name under the new clock, while a job made now takes the time one
    // millisecond later, ending in 124.
    EXPECT_EQ(stampa.NomeFileReport, "StDEZGrid_20240315153005123.LST");
    EXPECT_EQ(TCSDGridStampa().NomeFileReport, "StDEZGrid_20240315153005124.LST");
    // A new component starts with the options off.
    const TCSDGridStampa nuova;
    EXPECT_EQ(nuova.OrientamentoPagina, "VERTICALE");
    EXPECT_EQ(nuova.DimensioneFont, 10);
    EXPECT_FALSE(nuova.ForzaUltimaColonna);
    EXPECT_EQ(nuova.Situazione, 0);
}

TEST_F(GridStampaTest, TheColumnsAreTheVisibleOnesOfTheLayoutStoredUnderTheSituationCode)
{
    // The rows are stored out of order, position 1 before 0, so the right result cannot come from
    // the order of insertion.
    colonna(7, "CITTA", "Città", 160, 1);
    colonna(7, "CODICE", "Codice", 64, 0);
    colonna(7, "FIDO", "Fido", 90, 2, false);
    // Stored apart once the user's layouts are no longer memorised.
    colonna(-7, "RAGIONESOCIALE", "Ragione sociale", 280, 0);
    colonna(-7, "CODICE", "Cod.", 64, 1);
    // Same project and situation but user 2: it would appear in the list if the user were left out
    // of the selection.
    runStatements(impostazioni, {"INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,"
                                 "CODICEUTENTE,NOMECAMPO,LARGHEZZA,POSIZIONE,NOMECOLONNA,VISIBILE)"
                                 " VALUES (12,7,2,'CODICE',64,0,'Altro utente',1)"});
    auto nomi = [](const QList<ColonnaListino> &colonne) {
        QStringList n;
        for (const ColonnaListino &c : colonne)
            n << c.NomeCampo + "/" + c.NomeColonna + "/" + QString::number(c.Larghezza);
        return n;
    };
    EXPECT_EQ(nomi(stampa.ColonneLayout()), (QStringList{"CODICE/Codice/64", "CITTA/Città/160"}));
    // The layout is read again at each call, so changing the situation on the same object is
    // enough.
    stampa.Situazione = -7;
    EXPECT_EQ(nomi(stampa.ColonneLayout()),
              (QStringList{"RAGIONESOCIALE/Ragione sociale/280", "CODICE/Cod./64"}));
}

TEST_F(GridStampaTest, APreviewHandsTheRequestAndTheFileToThePrintLibraryThenDeletesTheFile)
{
    installaNirp();
    colonna(7, "CODICE", "Codice", 64, 0);
    colonna(7, "RAGIONESOCIALE", "Ragione sociale", 280, 1);
    stampa.Intestazione1 = "Clienti di prova";
    stampa.NumeraPagine = true;
    stampa.ForzaUltimaColonna = true;
    const QString progetto = stampa.PercorsoFileReport();

    stampa.Anteprima();
    EXPECT_TRUE(scripted.records.isEmpty()) << scripted.messages().join("; ").toStdString();
    EXPECT_FALSE(QFile::exists(progetto));
    // One block means the library was called exactly once.
    const QList<QByteArray> b = blocchi();
    ASSERT_EQ(b.size(), 1);
    // The order of the elements is part of the comparison. The path is converted to Windows-1252
    // like the rest of the request.
    const QByteArray richiesta =
        "<DEZForm><SQLStampa>SELECT * FROM CLIENTI ORDER BY CODICE</SQLStampa><NomeReport>"
        + toWin1252(progetto)
        + "</NomeReport><TitoloStampa>Stampa CLIENTI</TitoloStampa>"
          "<AnteprimaDiretta>1</AnteprimaDiretta></DEZForm>";
    // The user, the mode 0, the request, and the file as it was during the call.
    const QList<ColonnaListino> colonne = {{"CODICE", "Codice", 64},
                                           {"RAGIONESOCIALE", "Ragione sociale", 280}};
    // The log holds the project file as the library read it during the call, which shows that it
    // was complete on disk before the request was handed over.
    EXPECT_TRUE(b[0].startsWith("=== utente 1 modo 0\n" + richiesta + "\n--- progetto "
                                + QFile::encodeName(progetto) + '\n'
                                + ByteProgettoListino(colonne, 2, stampa.Opzioni())
                                + "--- pdf "))
        << b[0].left(600).toStdString();
    // The fixture leaves NIRP_PDF_DIR unset, so the PDF lies beside the project file and stays
    // after that one is deleted.
    const QString pdf = programFolder() + "/report/StDEZGrid_20240315153005123.pdf";
    EXPECT_TRUE(b[0].endsWith(QFile::encodeName(pdf) + " righe 3 pagine 1\n=== fine\n"))
        << b[0].right(300).toStdString();
    // The listing printed: the heading, the captions, the rows of the SQL.
    const QString testo = testoPdf(pdf);
    for (const char *atteso : {"Clienti di prova", "Codice", "Ragione sociale", "C0001",
                               "Ferramenta Rossi S.r.l.", "Edilizia D'Angelo & C. S.n.c.",
                               "C0003", "Pag. 1 di 1"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n"
                                                               << testo.toStdString();
    // The SQL selects every column, so the city reaches the library; the layout alone keeps it off
    // the page.
    EXPECT_FALSE(testo.contains("Milano")) << "CITTA is no column of the layout";
    // The library is freed after the print.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(QFile::encodeName(programFolder() + "/libNirp.so")));
}

TEST_F(GridStampaTest, TheRequestCarriesItsValuesEscapedAsXmlText)
{
    installaNirp();
    stampa.Titolo = QStringLiteral("Clienti & \"fornitori\" <2024> €");
    stampa.SQLStampa = QStringLiteral(
        "SELECT * FROM CLIENTI WHERE FIDO<1000 AND CITTA<>'Forlì' AND 1=1 -- ŁÓDŹ 😀");
    // The ampersand in the folder name makes the path need escaping as well.
    stampa.PercorsoBase = programFolder() + "/a&b";
    ASSERT_TRUE(QDir().mkpath(stampa.PercorsoBase + "/report"));

    stampa.EditaReport();
    const QList<QByteArray> b = blocchi();
    ASSERT_EQ(b.size(), 1);
    const QByteArray richiesta = b[0].split('\n').at(1);
    // Characters that Windows-1252 has are sent as one byte: ì is EC, Ó is D3, € is 80. The others
    // become numeric references, the emoji a single one (128512) although it takes two units in a
    // QString. The literal is split after \xd3 because the D that follows would be read as another
    // hexadecimal digit.
    EXPECT_EQ(richiesta,
              "<DEZForm><SQLStampa>SELECT * FROM CLIENTI WHERE FIDO&lt;1000 AND CITTA&lt;&gt;'Forl\xec'"
              " AND 1=1 -- &#321;\xd3" "D&#377; &#128512;</SQLStampa><NomeReport>"
                  + toWin1252(programFolder()) + "/a&amp;b/report/StDEZGrid_20240315153005123.LST"
                  "</NomeReport><TitoloStampa>Stampa Clienti &amp; &quot;fornitori&quot; "
                  "&lt;2024&gt; \x80</TitoloStampa><EditaReportDiretto>1</EditaReportDiretto>"
                  "</DEZForm>");
    // Read back, each value is what the print was given.
    const QMap<QString, QString> valori = elementi(richiesta);
    EXPECT_EQ(valori.value("SQLStampa"), stampa.SQLStampa);
    EXPECT_EQ(valori.value("NomeReport"), stampa.PercorsoFileReport());
    EXPECT_EQ(valori.value("TitoloStampa"), "Stampa " + stampa.Titolo);
    EXPECT_EQ(valori.value("EditaReportDiretto"), "1");
    // The fourth element is the one for the designer, so the preview's own element is not sent
    // along with it.
    EXPECT_EQ(valori.size(), 4);
    // The stand-in found the file, and has no designer.
    EXPECT_TRUE(b[0].endsWith("--- designer non disponibile\n=== fine\n"));
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));
    // Any other mode asks for neither.
    EXPECT_TRUE(stampa.TestoRichiesta(2).endsWith(
        QStringLiteral("&lt;2024&gt; \u20ac</TitoloStampa></DEZForm>")));
}

TEST_F(GridStampaTest, TheLibraryMissingOrWithoutTheExportIsToldAndTheFileStillDeleted)
{
    QFile::remove(programFolder() + "/libNirp.so");
    // Nothing named Nirp where the system looks either, in this test's run.
    stampa.Anteprima();
    EXPECT_EQ(scripted.messages("error"), QStringList{kErrore + "libreria Nirp non trovata"});
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));

    // The second error is compared as the whole list, so the first must go.
    scripted.records.clear();
    // This library loads but lacks the function, so the failure comes one step later than before
    // and has its own text.
    installaNirp(QStringLiteral(NIRP_PARZIALE_FILE));
    stampa.Anteprima();
    EXPECT_EQ(scripted.messages("error"),
              QStringList{kErrore + "funzione ShowNirp11UniFormD mancante"});
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));
    // The log covers both attempts: neither got as far as a print.
    EXPECT_TRUE(registrato().isEmpty());
}

// The layout and the library are in order here and only the SQL fails, so the error arises inside
// the call. The user gets the library's general text, while the detail about the archive goes to
// the log.
TEST_F(GridStampaTest, AFailedPrintIsToldWithTheLibrarysText)
{
    installaNirp();
    colonna(7, "CODICE", "Codice", 64, 0);
    stampa.SQLStampa = "SELECT * FROM TABELLA_CHE_NON_ESISTE";
    stampa.Anteprima();
    EXPECT_EQ(scripted.messages("error"), QStringList{kErrore + "la stampa non è stata eseguita"});
    EXPECT_TRUE(registrato().contains("--- errore archivio "));
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));
}

TEST_F(GridStampaTest, AFailedGenerationLeavesNoFileAndCallsNoLibrary)
{
    installaNirp();
    // The report folder is not there: the file cannot be made.
    stampa.PercorsoBase = dir.file("altrove");
    // Caught by hand because the start of the message is checked, which EXPECT_THROW does not do.
    // ADD_FAILURE does not throw, so it marks the case where the preview returns normally.
    try {
        stampa.Anteprima();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Impossibile creare il file "))
            << e.what();
    }
    EXPECT_TRUE(registrato().isEmpty());

    // The settings database has no layout table: the file begun is closed
    // and deleted.
    stampa.PercorsoBase = programFolder();
    TIBDatabase senzaLayout;
    connectAsAdmin(senzaLayout, userDatabase());
    stampa.DatabaseImpostazioni = &senzaLayout;
    // Errors in making the file leave the preview as exceptions, unlike those of the library,
    // which are shown as messages; hence the check below that nothing was shown.
    EXPECT_THROW(stampa.Anteprima(), EIBError);
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));
    EXPECT_TRUE(QDir(programFolder() + "/report").isEmpty());
    EXPECT_TRUE(registrato().isEmpty());
    EXPECT_TRUE(scripted.records.isEmpty());

    // Besides testing the missing database, this drops the pointer to senzaLayout, which is
    // destroyed before the fixture's print job.
    stampa.DatabaseImpostazioni = nullptr;
    EXPECT_THROW(stampa.GeneraFileReport(), std::runtime_error);
    EXPECT_FALSE(QFile::exists(stampa.PercorsoFileReport()));
}

// GeneraFileReport on its own leaves the file on disk, and the destructor of the job removes it.
// The inner block is there to end the job's life before the last check.
TEST_F(GridStampaTest, AFileLeftOverGoesWithThePrint)
{
    colonna(7, "CODICE", "Codice", 64, 0);
    QString progetto;
    {
        TCSDGridStampa altra;
        altra.PercorsoBase = programFolder();
        altra.DatabaseImpostazioni = &impostazioni;
        altra.CodiceProgetto = 12;
        altra.Situazione = 7;
        altra.Utente = 1;
        progetto = altra.PercorsoFileReport();
        altra.GeneraFileReport();
        ASSERT_TRUE(QFile::exists(progetto));
        // Written again from scratch.
        altra.TroncaTesti = true;
        // The same job keeps its name, so this writes over the first file. The comparison of all
        // the bytes shows that nothing of the old text is left behind.
        altra.GeneraFileReport();
        EXPECT_EQ(readBytes(progetto),
                  ByteProgettoListino({{"CODICE", "Codice", 64}}, 1, altra.Opzioni()));
    }
    EXPECT_FALSE(QFile::exists(progetto));
}

TEST_F(GridStampaTest, ALandscapeListingWithCutTextsAndAQuotedHeading)
{
    installaNirp();
    // The PDF is sent to the test's folder, where it is looked for below.
    qputenv("NIRP_PDF_DIR", QFile::encodeName(dir.path()));
    colonna(7, "CODICE", "Codice", 64, 0);
    // 5 mm: the names are cut at the border instead of wrapping.
    colonna(7, "RAGIONESOCIALE", "Nome", 19, 1);
    colonna(7, "CITTA", "Città", 160, 2);
    colonna(7, "FIDO", "Fido", 90, 3);
    stampa.OrientamentoPagina = OrientamentoOrizzontale;
    stampa.TroncaTesti = true;
    stampa.DimensioneFont = 8;
    stampa.Intestazione1 = "Clienti \"attivi\" & fidi";
    stampa.AllineaIntestazione = 1;

    stampa.Anteprima();
    EXPECT_TRUE(scripted.records.isEmpty()) << scripted.messages().join("; ").toStdString();
    const QString pdf = dir.file("StDEZGrid_20240315153005123.pdf");
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // A4 is 595 by 842 points, so the larger number first means the page lies on its side.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Page size: +842 x 595 pts \\(A4\\)")));
    // The heading's quotes are shown as they are; the rows in order.
    const QString testo = testoPdf(pdf, "-raw");
    // The raw mode gives the text in the order it was drawn, so the heading comes first, then the
    // captions, then the first row.
    EXPECT_TRUE(testo.startsWith("Clienti \"attivi\" & fidi\nCodice Nome\nCittà Fido\nC0001 "))
        << testo.toStdString();
    // "Milano 250,5" checks two neighbouring cells together, and the amount with its decimal
    // comma.
    for (const char *atteso : {"C0001", "Forlì", "C0002", "Cantù", "C0003", "Milano 250,5"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n"
                                                               << testo.toStdString();
    // Without page numbers.
    EXPECT_FALSE(testo.contains("Pag. "));
    // TearDown does not clear this variable, so the test that sets it does.
    qunsetenv("NIRP_PDF_DIR");
}
