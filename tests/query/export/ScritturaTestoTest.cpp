/*
 * Exports the answers of real queries to text files and compares what lands on disk, byte by byte
 * or line by line. A test opens an answer through the fixture, adjusts the widths or visibility of
 * its fields, fills an OpzioniTesto, wraps the answer in a LettoreRisposta and hands both to
 * ScriviFileTesto. Fields exist only once the answer is open, so the adjustments come after it.
 * Other tests make the export fail and check both the message and what is left in the folder; the
 * last ones drive the progress counter alone, without a database.
 */
#include "ExportFixture.h"

#include "context/utilities/FileCSV.h"
#include "platform/core/ScritturaFile.h"
#include "platform/text/Win1252.h"
#include "query/export/CausaEsportazione.h"
#include "query/export/EsportaFogli.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/ScritturaTesto.h"

#include "support/CaseName.h"
#include "support/DiscoPieno.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace korvaf::test {

namespace {

// The values hold a semicolon, a bar and a comma in different cells, so the same query tests the
// quoting for three separators. ORDER BY fixes the order of the expected lines.
const char *const kTreCampi = "SELECT CODICE, NOME, CITTA FROM CLIENTI ORDER BY CODICE";
// Values longer than their fields' widths (10, 18 and 11 by default; the
// text's is set to 10).
const char *const kNumeriLunghi =
    "SELECT CAST(1234567890123.45 AS NUMERIC(18,2)) AS GRANDE, CAST('2024-02-29 10:11:12' AS TIMESTAMP) AS ORA, "
    "CAST(-1234567 AS INTEGER) AS INTERO, CAST('abcdefghijklmno' AS VARCHAR(15)) AS TESTO FROM RDB$DATABASE";

struct CasoTesto
{
    const char *name;
    const char *sql;
    char separatore;
    bool fissa;
    bool memoEstesi;
    bool rtf;
    const char *tag;
    bool saltaIntestazioni;
    bool qualifica;
    const char *nascosto;  // a field hidden before the export
    const char *righe;     // the file's lines, joined by "\n"
};

// Each row of the table runs twice, over an answer read from the server and over one held in
// memory, and both must give the same file.
class FileTestoCasi : public ExportTest, public ::testing::WithParamInterface<CasoTesto>
{
protected:
    void larghezze()
    {
        const std::pair<const char *, int> larghezze[] = {
            {"CODICE", 3}, {"NOME", 20}, {"CITTA", 12}, {"NOTE", 8}, {"PESO", 10}, {"IMPORTO", 9}, {"TESTO", 10}};
        // The table covers the fields of all the queries, so FindField may well return null for a
        // field the current answer lacks; fields not listed keep their default width.
        for (const auto &[nome, larghezza] : larghezze)
            if (TField *campo = m_tabRispTmp.DataSet().FindField(QString::fromLatin1(nome)))
                campo->SetDisplayWidth(larghezza);
        // The result of FieldByName is used without a test for null, so nascosto must name a field
        // of the case's own query.
        if (*GetParam().nascosto)
            m_tabRispTmp.DataSet().FieldByName(QString::fromLatin1(GetParam().nascosto))->SetVisible(false);
    }

    QStringList scrivi()
    {
        const CasoTesto &caso = GetParam();
        OpzioniTesto opzioni;
        opzioni.NomeFile = m_dir->file(QStringLiteral("EXPORT.CSV"));
        opzioni.Separatore = QLatin1Char(caso.separatore);
        opzioni.LunghezzaFissa = caso.fissa;
        opzioni.MemoEstesi = caso.memoEstesi;
        opzioni.RTFInChiaro = caso.rtf;
        opzioni.TagACapo = QString::fromUtf8(caso.tag);
        opzioni.SaltaIntestazioni = caso.saltaIntestazioni;
        opzioni.QualificaCampi = caso.qualifica;
        LettoreRisposta lettore(m_tabRispTmp);
        QList<qint64> passi;
        const qint64 totale = lettore.Totale();
        // The progress is recorded to check its two ends, and the total passed along must be the
        // same at each call.
        ScriviFileTesto(lettore, m_codici, opzioni, totale, [&](qint64 fatti, qint64 di) {
            passi << fatti;
            EXPECT_EQ(di, totale);
        });
        // At least one call must have come, or first() would read an empty list. With zero rows
        // that one call is both the first and the last step.
        EXPECT_EQ(passi.first(), 0);
        EXPECT_EQ(passi.last(), totale);
        return lineeWin1252(opzioni.NomeFile);
    }
};

TEST_P(FileTestoCasi, FromTheServer)
{
    apriRisposta(QString::fromUtf8(GetParam().sql));
    larghezze();
    EXPECT_EQ(scrivi().join(QLatin1Char('\n')).toStdString(), std::string(GetParam().righe));
}

TEST_P(FileTestoCasi, FromAnAnswerInMemory)
{
    apriRispostaInMemoria(QString::fromUtf8(GetParam().sql));
    larghezze();
    // Starting from the last row shows that the export goes back to the first by itself; if it
    // began at the current row, the earlier lines would be missing from the file.
    m_tabRispTmp.DataSet().Last();
    const QString ultimo = m_tabRispTmp.DataSet().Fields().Fields(0)->AsString();
    EXPECT_EQ(scrivi().join(QLatin1Char('\n')).toStdString(), std::string(GetParam().righe));
    // The answer is back on its row.
    EXPECT_EQ(m_tabRispTmp.DataSet().Fields().Fields(0)->AsString(), ultimo);
}

// A value is quoted only if it holds the separator in use or a line break. With fixed lengths a
// column is as wide as its field or its name, whichever is longer: CODICE is set to 3 but takes 6.
// Padding comes before quoting, so BIANCHI|LUCA is filled to 20 and then takes 22 places. A
// separator follows every visible field except the answer's last one, so hiding CITTA leaves one
// at the end of each line. Text is cut to its width, while extended memos, numbers and timestamps
// overflow: 1234567890123,45 takes 16 places in a column of 10.
INSTANTIATE_TEST_SUITE_P(
    Casi, FileTestoCasi,
    ::testing::Values(
        CasoTesto{"SemicolonInAValueIsQuoted", kTreCampi, ';', false, false, false, "", false, false, "",
                  "CODICE;NOME;CITTA\n1;\"ROSSI; MARIO\";ROMA\n2;BIANCHI|LUCA;MILANO, C\n3;VERDI \u20AC;"},
        CasoTesto{"CommaInAValueIsQuotedWithTheCommaSeparator", kTreCampi, ',', false, false, false, "", false,
                  false, "", "CODICE,NOME,CITTA\n1,ROSSI; MARIO,ROMA\n2,BIANCHI|LUCA,\"MILANO, C\"\n3,VERDI \u20AC,"},
        CasoTesto{"FixedLengthWithBar", kTreCampi, '|', true, false, false, "", false, false, "",
                  "CODICE|NOME                |CITTA       \n"
                  "1     |ROSSI; MARIO        |ROMA        \n"
                  "2     |\"BIANCHI|LUCA        \"|MILANO, C   \n"
                  "3     |VERDI \u20AC             |            "},
        CasoTesto{"HiddenLastFieldEndsLinesWithSeparator", kTreCampi, ';', false, false, false, "", false, false,
                  "CITTA", "CODICE;NOME;\n1;\"ROSSI; MARIO\";\n2;BIANCHI|LUCA;\n3;VERDI \u20AC;"},
        CasoTesto{"HiddenMiddleField", kTreCampi, ';', false, false, false, "", false, false, "NOME",
                  "CODICE;CITTA\n1;ROMA\n2;MILANO, C\n3;"},
        CasoTesto{"QualifiedHeaders", "SELECT CODICE, NOME, IMPORTO, NATO FROM CLIENTI WHERE CODICE = 1", ';',
                  false, false, false, "", false, true, "",
                  "I*_CODICE;A20*_NOME;N2_IMPORTO;D_NATO\n1;\"ROSSI; MARIO\";1234,50;05/03/1980"},
        CasoTesto{"SkippedHeaders", kTreCampi, ';', false, false, false, "", true, false, "",
                  "1;\"ROSSI; MARIO\";ROMA\n2;BIANCHI|LUCA;MILANO, C\n3;VERDI \u20AC;"},
        CasoTesto{"ZeroRowsWriteTheHeaderOnly", "SELECT A, B FROM VUOTA", ';', false, false, false, "", false,
                  false, "", "A;B"},
        CasoTesto{"MemoCutWithoutExtendedMemos", "SELECT CODICE, NOTE FROM CLIENTI WHERE CODICE = 1", ';', false,
                  false, false, "", false, false, "", "CODICE;NOTE\n1;riga uno"},
        CasoTesto{"ExtendedMemoKeepsItsLines", "SELECT CODICE, NOTE FROM CLIENTI WHERE CODICE = 1", ';', false,
                  true, false, "", false, false, "", "CODICE;NOTE\n1;\"riga uno\nriga due; fine\""},
        CasoTesto{"ExtendedMemoWithTag", "SELECT CODICE, NOTE FROM CLIENTI WHERE CODICE = 1", ';', true, true,
                  false, "<br>", false, false, "", "CODICE;NOTE    \n1     ;\"riga uno<br>riga due; fine\""},
        CasoTesto{"RtfMemoInPlainText", "SELECT CODICE, NOTE FROM CLIENTI WHERE CODICE = 2", ';', false, true,
                  true, "", false, false, "", "CODICE;NOTE\n2;\"Prezzo 5 \u20AC\nTotale\""},
        CasoTesto{"NumbersAndTimestampsAreNeverCut", kNumeriLunghi, ';', false, false, false, "", false, false,
                  "", "GRANDE;ORA;INTERO;TESTO\n1234567890123,45;29/02/2024 10:11:12;-1234567;abcdefghij"},
        CasoTesto{"FixedLengthNumbersOverflowTheirColumn", kNumeriLunghi, '|', true, false, false, "", false, false,
                  "", "GRANDE    |ORA               |INTERO     |TESTO     \n"
                      "1234567890123,45|29/02/2024 10:11:12|-1234567   |abcdefghij"},
        CasoTesto{"DateAndNullCells", "SELECT NATO, CITTA FROM CLIENTI ORDER BY CODICE", ';', false, false, false,
                  "", false, false, "", "NATO;CITTA\n05/03/1980;ROMA\n;MILANO, C\n31/12/2001;"}),
    caseName<CasoTesto>);

TEST_F(ExportTest, GroupedFloatsAreFormattedAndRightAligned)
{
    apriRisposta(QStringLiteral("SELECT CODICE, PESO FROM CLIENTI ORDER BY CODICE"));
    m_tabRispTmp.DataSet().FieldByName(QStringLiteral("PESO"))->SetDisplayWidth(10);
    m_codici.Azzera(2);
    // Index 1 is the second column, PESO; CODICE gets no code and keeps its plain form.
    m_codici.AggTipoRaggruppamento(1, QStringLiteral("1"));
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("PESI.CSV"));
    {
        LettoreRisposta lettore(m_tabRispTmp);
        ScriviFileTesto(lettore, m_codici, opzioni, 3, {});
    }
    // The value is filled on the left to the width of 10, five blanks before 70,25. The header is
    // not aligned, and the null of row 2 stays empty instead of becoming blanks or a zero.
    EXPECT_EQ(lineeWin1252(opzioni.NomeFile),
              (QStringList{"CODICE;PESO", "1;     70,25", "2;", "3;      1,50"}));
    m_codici.AggTipoRaggruppamento(1, QStringLiteral("2"));
    {
        LettoreRisposta lettore(m_tabRispTmp);
        ScriviFileTesto(lettore, m_codici, opzioni, 3, {});
    }
    // Under code "2" the decimals go and the value is rounded, not cut: 1,50 becomes 2. The same
    // file name is written again, so the earlier lines must be gone.
    EXPECT_EQ(lineeWin1252(opzioni.NomeFile), (QStringList{"CODICE;PESO", "1;        70", "2;", "3;         2"}));
}

TEST_F(ExportTest, EuroSurvivesTheUtf8CopyWrittenAfresh)
{
    apriRisposta(QStringLiteral("SELECT NOME FROM CLIENTI WHERE CODICE = 3"));
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("EXPORT.csv"));
    {
        LettoreRisposta lettore(m_tabRispTmp);
        ScriviFileTesto(lettore, m_codici, opzioni, 1, {});
    }
    // The euro sign is the single byte 80 (hex) in Windows-1252.
    EXPECT_TRUE(readBytes(opzioni.NomeFile).contains("VERDI \x80"));
    const QString copia = m_dir->file(QStringLiteral("EXPORTutf8.csv"));
    // A longer leftover copy is put in place first: were it appended to, or overwritten without
    // being emptied, its text would still show in the comparison.
    writeBytes(copia, "riga di una esportazione precedente\r\n");
    CopiaInUTF8(opzioni.NomeFile, copia);
    // The copy turns the one byte of the euro into the three of UTF-8, adds no byte order mark and
    // keeps the CR LF line ends.
    EXPECT_EQ(readBytes(copia), QByteArray("NOME\r\nVERDI \xE2\x82\xAC\r\n"));
}

// Delimited text read as spreadsheet programs read it: a field between
// double quotes may hold the separator, doubled quotes and line breaks;
// lines end with CR LF. Anything else fails the test.
QList<QStringList> leggiCSV(const QString &testo, QChar separatore)
{
    QList<QStringList> righe;
    QStringList riga;
    QString campo;
    qsizetype i = 0;
    const qsizetype n = testo.size();
    // Set when the text stops right after a separator, where one more field and the line end were
    // due.
    bool fineRiga = false;
    while (i < n) {
        // Quotes open a field only as its first character; further on, in a field without quotes,
        // they are an error.
        if (testo.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) {
                    ADD_FAILURE() << "virgolette non chiuse";
                    return righe;
                }
                if (testo.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row stand for one inside the value, so \"\"\"\" as a whole
                    // field reads as a single quote. A quote followed by anything else closes the
                    // field.
                    if (i + 1 < n && testo.at(i + 1) == QLatin1Char('"')) {
                        campo += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += testo.at(i++);
            }
        } else {
            // Stops at the separator or at CR without consuming it; the code after the field
            // decides what it means.
            while (i < n && testo.at(i) != separatore && testo.at(i) != QLatin1Char('\r')) {
                // Such a sign should have put the whole value between quotes, so meeting it here
                // means the writer left them out.
                if (testo.at(i) == QLatin1Char('"') || testo.at(i) == QLatin1Char('\n')) {
                    ADD_FAILURE() << "virgolette o a capo in un valore senza virgolette, riga " << righe.size() + 1;
                    return righe;
                }
                campo += testo.at(i++);
            }
        }
        // Added even when empty: in "1;" followed by CR LF the second field is read as an empty
        // string, so null cells at the end of a row are counted.
        riga << campo;
        campo.clear();
        if (i < n && testo.at(i) == separatore) {
            ++i;
            fineRiga = i >= n;
            continue;
        }
        // Near the end of the text mid() returns fewer than two characters, so a lone CR fails
        // here instead of being read past the end.
        if (testo.mid(i, 2) != QLatin1String("\r\n")) {
            ADD_FAILURE() << "dopo un valore né separatore né fine riga, riga " << righe.size() + 1;
            return righe;
        }
        i += 2;
        righe << riga;
        riga.clear();
    }
    // Each CR LF empties riga, so fields still in it mean that the last line was never closed.
    if (fineRiga || !riga.isEmpty())
        ADD_FAILURE() << "l'ultima riga non finisce con CR LF";
    return righe;
}

// Another test source has a struct of this name with other fields; the unnamed namespace keeps the
// two apart.
struct CasoSeparatore
{
    const char *name;
    char separatore;
};

class SeparatoriCasi : public ExportTest, public ::testing::WithParamInterface<CasoSeparatore>
{
};

// Whatever the separator, the file read back holds the archive's rows:
// decimal commas, dates, blanks, tabs, quotes and the lines of a memo.
TEST_P(SeparatoriCasi, FileReadBackHoldsTheArchivesRows)
{
    const QChar separatore = QLatin1Char(GetParam().separatore);
    apriRisposta(QStringLiteral("SELECT ID, TESTO, IMPORTO, GIORNO, NOTE FROM SEGNI ORDER BY ID"));
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("SEGNI.CSV"));
    opzioni.Separatore = separatore;
    // Without it the memos would be cut to their field's width and the file could not give back
    // the archive's text.
    opzioni.MemoEstesi = true;
    {
        LettoreRisposta lettore(m_tabRispTmp);
        EXPECT_EQ(ScriviFileTesto(lettore, m_codici, opzioni, 3, {}), 3);
    }
    // The values hold the tested separators in many places: the decimal comma for ',', the dates
    // for '/', the words for a blank. The TESTO of row 2 is one double quote, which must be quoted
    // and doubled although it holds no separator. The memo of row 1 must keep its line break as CR
    // LF inside the quotes, without starting a new row.
    const QList<QStringList> attese{
        {"ID", "TESTO", "IMPORTO", "GIORNO", "NOTE"},
        {"1", "a;b,c/d e\tf \"g\"", "2241,14", "12/01/2023",
         "nota; con, tutti/i segni\t\r\nseconda \"riga\""},
        {"2", "\"", "-12,75", "", "una riga sola"},
        {"3", "Consegna entro il 12/01", "1000,01", "29/02/2024", ""},
    };
    EXPECT_EQ(leggiCSV(fromWin1252(readBytes(opzioni.NomeFile)), separatore), attese);
}

INSTANTIATE_TEST_SUITE_P(Casi, SeparatoriCasi,
                         ::testing::Values(CasoSeparatore{"Semicolon", ';'}, CasoSeparatore{"Comma", ','},
                                           CasoSeparatore{"Slash", '/'}, CasoSeparatore{"Blank", ' '},
                                           CasoSeparatore{"Tab", '\t'}, CasoSeparatore{"Bar", '|'}),
                         caseName<CasoSeparatore>);

TEST_F(ExportTest, ASeparatorTheFileCannotHoldIsRefusedBeforeWriting)
{
    apriRisposta(QStringLiteral("SELECT ID FROM SEGNI"));
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("SEGNI.CSV"));
    writeBytes(opzioni.NomeFile, "vecchio");
    // A letter missing from Windows-1252, half of a surrogate pair, which is no character by
    // itself, and the sign used for quoting.
    for (const QChar separatore : {QChar(0x0142), QChar(0xD83D), QChar(u'"')}) {
        opzioni.Separatore = separatore;
        LettoreRisposta lettore(m_tabRispTmp);
        try {
            ScriviFileTesto(lettore, m_codici, opzioni, 3, {});
            ADD_FAILURE() << "no error for " << int(separatore.unicode());
        } catch (const EEsportazione &e) {
            EXPECT_TRUE(e.Messaggio().startsWith(QStringLiteral("Il simbolo di separazione campi "))) << e.what();
        }
    }
    // The earlier file must be intact after three refusals: the separator is checked before the
    // target is opened or emptied.
    EXPECT_EQ(readBytes(opzioni.NomeFile), QByteArray("vecchio"));
    // Hidden files are listed too, so a temporary file left beside the target would be noticed.
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("SEGNI.CSV")});
}

// A disk that fills during the export: told as such, with the file's name,
// and nothing of the file is left; first as the system gives it, then on
// a small disk of its own where the machine lets a test mount one.
TEST_F(ExportTest, AFullDiskIsToldAndTheFileRemoved)
{
    apriRisposta(QStringLiteral("SELECT N FROM NUMERI ORDER BY N"));
    // Returns the error's message, or an empty string if the export went through; other kinds of
    // exception are not caught and fail the test.
    const auto esporta = [this](const QString &file) {
        OpzioniTesto opzioni;
        opzioni.NomeFile = file;
        LettoreRisposta lettore(m_tabRispTmp);
        try {
            ScriviFileTesto(lettore, m_codici, opzioni, 65537, {});
        } catch (const EEsportazione &e) {
            return e.Messaggio();
        }
        return QString();
    };
    {
        // The function is asked before a write and answers with an errno value, 0 letting it pass.
        // The failure comes once the running total would go over 100000, so part of the file has
        // been written by then and there is something to remove.
        ScritturaFile::ImpostaGuasto([](const QString &, qint64 scritti, qint64 daScrivere) {
            return scritti + daScrivere > 100000 ? ENOSPC : 0;
        });
        const QString file = m_dir->file(QStringLiteral("NUMERI.CSV"));
        const QString messaggio = esporta(file);
        // The hook is static and would go on failing the writes of later tests, so it is cleared
        // before the results are checked. Keep any check that can leave the test early below this
        // line.
        ScritturaFile::ImpostaGuasto({});
        EXPECT_EQ(messaggio, QStringLiteral("Impossibile scrivere il file \"%1\": spazio su disco esaurito.").arg(file));
        EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    DiscoPieno disco;
    // The skip comes after the simulated case, which is therefore checked on every machine, even
    // where no disk can be mounted.
    if (!disco.Montato())
        GTEST_SKIP() << disco.Motivo().toStdString();
    const QString file = disco.file(QStringLiteral("NUMERI.CSV"));
    EXPECT_EQ(esporta(file), QStringLiteral("Impossibile scrivere il file \"%1\": spazio su disco esaurito.").arg(file));
    // The one file left is not written by this test; the partial export must be gone, hidden files
    // included.
    EXPECT_EQ(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("riempimento")});
}

TEST_F(ExportTest, FailedWriteLeavesNoFile)
{
    apriRisposta(QStringLiteral("SELECT NOME FROM CLIENTI"));
    OpzioniTesto opzioni;
    // The folder "manca" is never created, so the target cannot be opened at all. The message must
    // name both the file and the missing folder.
    opzioni.NomeFile = m_dir->file(QStringLiteral("manca/EXPORT.CSV"));
    LettoreRisposta lettore(m_tabRispTmp);
    try {
        ScriviFileTesto(lettore, m_codici, opzioni, 3, {});
        FAIL() << "no error";
    } catch (const EEsportazione &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("Impossibile scrivere il file \"%1\": la cartella \"%2\" non esiste.")
                                     .arg(opzioni.NomeFile, m_dir->file(QStringLiteral("manca"))));
    }
    EXPECT_FALSE(QFile::exists(opzioni.NomeFile));
}

// The three cases share one answer and differ only in these two options.
struct CasoIntestazione
{
    const char *name;
    bool fissa;
    bool qualifica;
    const char *righe;
};

class IntestazioniCasi : public ExportTest, public ::testing::WithParamInterface<CasoIntestazione>
{
};

// The header holds the fields' names, as the spreadsheets do, even when
// the grid shows a title cut to the column's width.
TEST_P(IntestazioniCasi, AreTheFieldsNames)
{
    apriRisposta(QStringLiteral("SELECT CODICE, IMPORTO FROM CLIENTI WHERE CODICE = 1"));
    TField *importo = m_tabRispTmp.DataSet().FieldByName(QStringLiteral("IMPORTO"));
    // Narrower than the name IMPORTO and than its value, so a header taken from the width or from
    // the label would read IMPO.
    importo->SetDisplayWidth(4);
    importo->SetDisplayLabel(QStringLiteral("IMPO"));
    m_tabRispTmp.DataSet().FieldByName(QStringLiteral("CODICE"))->SetDisplayWidth(2);
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("T.CSV"));
    opzioni.LunghezzaFissa = GetParam().fissa;
    opzioni.QualificaCampi = GetParam().qualifica;
    LettoreRisposta lettore(m_tabRispTmp);
    ScriviFileTesto(lettore, m_codici, opzioni, 1, {});
    EXPECT_EQ(lineeWin1252(opzioni.NomeFile).join(QLatin1Char('\n')).toStdString(), std::string(GetParam().righe));
}

// With fixed lengths the name sets the least width: CODICE, set to 2, takes 6, and the value 1 is
// followed by five blanks. IMPORTO, set to 4, takes 7, just what 1234,50 needs.
INSTANTIATE_TEST_SUITE_P(
    Casi, IntestazioniCasi,
    ::testing::Values(CasoIntestazione{"Plain", false, false, "CODICE;IMPORTO\n1;1234,50"},
                      CasoIntestazione{"FixedLengthAsWideAsTheName", true, false, "CODICE;IMPORTO\n1     ;1234,50"},
                      CasoIntestazione{"Qualified", false, true, "I*_CODICE;N2_IMPORTO\n1;1234,50"}),
    caseName<CasoIntestazione>);

struct CasoAvanzamento
{
    const char *name;
    qint64 totale;
    int chiamate;       // how many times the progress is told
    qint64 intervallo;  // rows between two calls but the last
};

class AvanzamentoCasi : public ::testing::TestWithParam<CasoAvanzamento>
{
};

TEST_P(AvanzamentoCasi, TellsTheRowsAboutAHundredTimes)
{
    const CasoAvanzamento &caso = GetParam();
    QList<std::pair<qint64, qint64>> passi;
    const Avanzamento passo = [&](qint64 fatti, qint64 totale) { passi.append({fatti, totale}); };
    // With zero rows the loop below never runs, yet one call is expected, so the constructor
    // itself must report the 0.
    ContatoreAvanzamento contatore(passo, caso.totale);
    for (qint64 riga = 1; riga <= caso.totale; ++riga)
        contatore.Riga(riga);
    // An ASSERT, because the lines below read the first and last elements.
    ASSERT_EQ(passi.size(), caso.chiamate);
    EXPECT_EQ(passi.first(), std::make_pair(qint64(0), caso.totale));
    EXPECT_EQ(passi.last(), std::make_pair(caso.totale, caso.totale));
    // Steps 1 and 2 can be compared only if there are three calls; the last stretch is left out as
    // it may be shorter than the others.
    if (passi.size() > 2) {
        EXPECT_EQ(passi[1].first, caso.intervallo);
        EXPECT_EQ(passi[2].first - passi[1].first, caso.intervallo);
    }
}

// The calls are the opening 0, one at each interval, and the total if it is not a multiple of the
// interval. For 389 rows by 3 that is 1 + 129 + 1 = 131; for 179722 by 1000 it is 1 + 179 + 1 =
// 181. With 3 rows the last step is already the total and is not told twice, which gives 4.
INSTANTIATE_TEST_SUITE_P(Casi, AvanzamentoCasi,
                         ::testing::Values(CasoAvanzamento{"NoRows", 0, 1, 0},
                                           CasoAvanzamento{"FewRowsEachRow", 3, 4, 1},
                                           CasoAvanzamento{"SampleAnswer", 389, 131, 3},
                                           CasoAvanzamento{"LongAnswerEveryThousand", 179722, 181, 1000}),
                         caseName<CasoAvanzamento>);

} // namespace

} // namespace korvaf::test
