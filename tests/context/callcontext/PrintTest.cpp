// Prints handed to the print library "Nirp" (its stand-in records them in
// $NIRP_LOG): a query's SQL text, any other dataset's rows as a CSV file.
#include "support/CallContextFixture.h"
#include "support/FileBytes.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/text/Win1252.h"

#include <QDirIterator>
#include <QFile>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The one message for every failure tested here: no library, no matching export, or a dataset that
// cannot be read.
const QString kErrore = QStringLiteral("Errore nell'accesso alla DLL Nirp delle stampe");

// Gives each test an archive with two articles, a log file for the print library and an open
// context. A test installs a library, prints, and compares the logged bytes.
class PrintTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        CallContextTest::SetUp();
        // The print library is loaded into this process, so it sees the variable set here. It has
        // to be in place before the first print.
        qputenv("NIRP_LOG", QFile::encodeName(log()));
        runOn(archive(), {"CREATE TABLE ARTICOLI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "DESCRIZIONE VARCHAR(40))",
                          "INSERT INTO ARTICOLI VALUES (1, 'Caffè')",
                          "INSERT INTO ARTICOLI VALUES (2, NULL)"});
        ctx = context(1, true);
    }
    void TearDown() override
    {
        // Left to the member's destructor, the context would go only after the base TearDown had
        // run; it is released while the fixture is still whole.
        ctx.reset();
        qunsetenv("NIRP_LOG");
        CallContextTest::TearDown();
    }

    QString log() const { return dir.file("stampe.log"); }
    // Reads as empty as long as no print has been recorded, which the failure tests rely on.
    QByteArray registrato() { return readBytes(log()); }
    // The print library lies in the program folder, as on an installation.
    QString installa(const QString &libreria)
    {
        const QString destinazione = programFolder() + "/libNirp.so";
        // QFile::copy refuses to overwrite, so a library installed earlier has to go first.
        QFile::remove(destinazione);
        EXPECT_TRUE(QFile::copy(libreria, destinazione));
        return destinazione;
    }
    // Whether the process has the file mapped (a library still loaded).
    static bool caricata(const QString &percorso)
    {
        // Linux lists every file mapped into the process here, so the path disappears once the
        // library is really unloaded.
        QFile maps("/proc/self/maps");
        EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
        return maps.readAll().contains(QFile::encodeName(percorso));
    }
    // The data files left in the temporary folder.
    static QStringList fileDati()
    {
        // The temporary folder is shared, so tests compare this list before and after a print and
        // do not expect it to be empty.
        QStringList trovati;
        for (QDirIterator it(QDir::tempPath(), {"NirpDati*.csv"}, QDir::Files); it.hasNext();)
            trovati << it.next();
        return trovati;
    }

    void articoli(TMemoryData &dati)
    {
        dati.FieldDefs().Add("Codice", ftInteger);
        dati.FieldDefs().Add("Descrizione", ftString, 40);
        dati.FieldDefs().Add("Data", ftDate);
        dati.Open();
        const struct
        {
            // Row 1 carries a semicolon, an accent and a date, row 2 only its code, row 3 a text
            // without a date.
            const char *codice, *descrizione, *data;
        } righe[] = {{"1", "Caffè; macinato", "25/03/2024"}, {"2", "", ""}, {"3", "Tè", ""}};
        for (const auto &riga : righe) {
            dati.Append();
            dati.FieldByName("Codice")->SetAsString(riga.codice);
            // An empty text skips the assignment, so the field stays unset and no empty string has
            // to be turned into a date.
            if (*riga.descrizione)
                dati.FieldByName("Descrizione")->SetAsString(QString::fromUtf8(riga.descrizione));
            if (*riga.data)
                dati.FieldByName("Data")->SetAsString(riga.data);
            dati.Post();
        }
    }

    std::unique_ptr<TTabXForm> ctx;
};

TEST_F(PrintTest, AQueryGoesAsItsSqlText)
{
    const QString libreria = installa(NIRP_FILE);
    // The query is never opened: its SQL text and the database path are what the library receives,
    // as the log shows.
    TIBQuery query;
    query.SetDatabase(ctx->IBDatabase1);
    query.SetTransaction(ctx->IBTransaction1);
    query.SQL() = QStringList{"SELECT * FROM ARTICOLI", "WHERE DESCRIZIONE<>'Tè'"};

    ctx->LanciaStampaConDll("Listino più recente", "listino.lst", query);
    EXPECT_TRUE(scripted.records.isEmpty());
    // Title and SQL text arrive in Windows-1252, while the database path keeps the encoding of
    // file names. Each line of the SQL list ends in its own newline.
    EXPECT_EQ(registrato(), "=== utente 1 ShowNirp11FormD\n--- titolo "
                                + toWin1252(u"Listino più recente")
                                + "\n--- report listino.lst\n--- database "
                                + QFile::encodeName(archive()) + "\nSELECT * FROM ARTICOLI\n"
                                + toWin1252(u"WHERE DESCRIZIONE<>'Tè'") + "\n=== fine\n");
    // The call values tell the print to whoever reads them.
    EXPECT_EQ(ctx->GetV("TitoloStampa"), "Listino più recente");
    EXPECT_EQ(ctx->GetV("NomeReport"), "listino.lst");
    // The library is freed after the print.
    EXPECT_FALSE(caricata(libreria));
}

TEST_F(PrintTest, OtherDatasetsGoAsACsvFileOfTheirRows)
{
    installa(NIRP_FILE);
    const QStringList prima = fileDati();
    TMemoryData dati;
    articoli(dati);
    dati.First();
    // First and Next place the dataset on the record with code 2, neither first nor last, so the
    // check after the print can tell a restored position from a cursor left at either end.
    dati.Next();

    ctx->LanciaStampaConDll("Articoli", "articoli.lst", dati);
    EXPECT_TRUE(scripted.records.isEmpty());
    const QByteArray stampa = registrato();
    const QByteArray inizio = "=== utente 1 ShowNirp11MemFormD\n--- titolo Articoli\n"
                              "--- report articoli.lst\n--- dati ";
    // An assertion, not an expectation, because the file name is cut out of the text right after
    // this prefix.
    ASSERT_TRUE(stampa.startsWith(inizio)) << stampa.toStdString();
    const QByteArray resto = stampa.mid(inizio.size());
    const QString file = QFile::decodeName(resto.left(resto.indexOf('\n')));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    // The semicolon separates fields, so the one inside "Caffè; macinato" is turned into a comma.
    // Empty fields keep their separators: row 2 gives "2;;". Lines end in CR LF.
    EXPECT_EQ(resto.mid(resto.indexOf('\n') + 1),
              "Codice;Descrizione;Data\r\n1;" + toWin1252(u"Caffè, macinato")
                  + ";25/03/2024\r\n2;;\r\n3;" + toWin1252(u"Tè") + ";\r\n=== fine\n");
    // The file goes once printed; the dataset stays on its record.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(fileDati(), prima);
    EXPECT_EQ(dati.FieldByName("Codice")->AsInteger(), 2);

    // A table is no query: its rows go the same way.
    QFile::remove(log());
    TIBTable tabella;
    tabella.SetDatabase(ctx->IBDatabase1);
    tabella.SetTransaction(ctx->IBTransaction1);
    tabella.SetTableName("ARTICOLI");
    // The index fixes the row order that the expected text depends on.
    tabella.SetIndexFieldNames("CODICE");
    tabella.Open();
    ctx->LanciaStampaConDll("Tabella", "t.lst", tabella);
    // Only the end is compared, since the name of the data file before it changes from print to
    // print. The NULL description of article 2 becomes an empty field, "2;".
    EXPECT_TRUE(registrato().endsWith("CODICE;DESCRIZIONE\r\n1;" + toWin1252(u"Caffè")
                                      + "\r\n2;\r\n=== fine\n"))
        << registrato().toStdString();
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(PrintTest, AMissingLibraryOrExportIsTold)
{
    TIBQuery query;
    query.SetDatabase(ctx->IBDatabase1);
    query.SetTransaction(ctx->IBTransaction1);
    query.SQL() = QStringList{"SELECT * FROM ARTICOLI"};
    TMemoryData dati;
    articoli(dati);

    // No library in the program folder, nor where the system looks.
    ctx->LanciaStampaConDll("Articoli", "a.lst", query);
    ctx->LanciaStampaConDll("Articoli", "a.lst", dati);
    // One message for each of the two calls, whichever way the dataset would have travelled.
    EXPECT_EQ(scripted.messages("error"), QStringList(2, kErrore));
    EXPECT_EQ(registrato(), "");

    // A library that serves queries only.
    const QString libreria = installa(NIRP_PARZIALE_FILE);
    scripted.records.clear();
    ctx->LanciaStampaConDll("Articoli", "a.lst", query);
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(registrato(), "parziale 1\n");
    // The library loads but lacks the function for data files, so the log keeps just the line of
    // the query print. It is unloaded on this path as well.
    ctx->LanciaStampaConDll("Articoli", "a.lst", dati);
    EXPECT_EQ(scripted.messages("error"), QStringList{kErrore});
    EXPECT_EQ(registrato(), "parziale 1\n");
    EXPECT_FALSE(caricata(libreria));
}

TEST_F(PrintTest, ADatasetThatCannotBeReadIsTold)
{
    installa(NIRP_FILE);
    const QStringList prima = fileDati();
    // Has a field but is never opened, so there are no rows to export. The library is installed,
    // which leaves the dataset as the only cause of the message.
    TMemoryData chiuso;
    chiuso.FieldDefs().Add("Codice", ftInteger);
    ctx->LanciaStampaConDll("Articoli", "a.lst", chiuso);
    EXPECT_EQ(scripted.messages("error"), QStringList{kErrore});
    EXPECT_EQ(registrato(), "");
    // The failed export leaves no data file behind.
    EXPECT_EQ(fileDati(), prima);
}

} // namespace
