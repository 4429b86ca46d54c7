/*
 * Checks the path from a query's answer to a spreadsheet made by LibreOffice: the converter that
 * runs soffice, the two export functions above it, and the texts a user reads when a run fails.
 * Most tests run a fake soffice, a small script in the test's temporary folder that copies its
 * input, fails or hangs, so the sheet's bytes can be compared with the CSV that went in. The
 * others run the installed LibreOffice and turn its sheet back into CSV. Fixtures build on one
 * another, and the parameterized ones take their rows from the tables beside them.
 */
#include "ExportFixture.h"

#include "query/export/EsportaFogli.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/TSofficeConvertTo.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/Skips.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <array>
#include <latch>
#include <thread>
#include <vector>

namespace korvaf::test {

namespace {

// Common base of the fixtures that need an input file. The temporary folder m_dir comes from
// ExportTest, and the files the tests make go under it.
class SofficeTest : public ExportTest
{
protected:
    // Writes the bytes under one fixed name and returns its path, so a second call in the same
    // test replaces the first file. The name matters: soffice names its output after the input,
    // and tests look for 20260101120000000 with the sheet's extension.
    QString csv(const QByteArray &contenuto)
    {
        const QString file = m_dir->file(QStringLiteral("20260101120000000.csv"));
        writeBytes(file, contenuto);
        return file;
    }
};

// The import reads numbers in Italian whatever the machine's locale, and
// soffice runs in a locale every machine has (C.UTF-8): one it lacked
// would make it refuse a file name with an accent.
TEST_F(SofficeTest, CommandLineAndItalianImport)
{
    TSofficeConvertTo convertitore;
    // falsoSoffice returns the folder that holds the script, which is what BinDir wants. Tests of
    // the export functions append "/soffice" to it, as those take the program itself.
    convertitore.BinDir = falsoSoffice(*m_dir, kCopia);
    convertitore.InputFile = csv("A;B\r\n1;2\r\n");
    convertitore.OutputFile = m_dir->file(QStringLiteral("Clienti.xlsx"));
    convertitore.OutputFormat = 1;
    // With no profile given, the run has to make one of its own, which the first argument checked
    // below shows.
    convertitore.ProfiloUtente.clear();
    convertitore.Execute();
    // The copying script changes nothing, so an .xlsx holding the CSV's very bytes proves that the
    // right file was handed over and then put under the requested name.
    EXPECT_EQ(readBytes(convertitore.OutputFile), QByteArray("A;B\r\n1;2\r\n"));
    // Only the asked-for file is left.
    EXPECT_FALSE(QFile::exists(m_dir->file(QStringLiteral("20260101120000000.xlsx"))));
    // The script leaves a record beside itself, one item a line: its arguments, then the locale it
    // ran in. The newline at the end gives the split one last empty item, hence the "" that closes
    // the expected list.
    QStringList argomenti =
        QString::fromUtf8(readBytes(convertitore.BinDir + QStringLiteral("/argomenti"))).split(QLatin1Char('\n'));
    ASSERT_FALSE(argomenti.isEmpty());
    // A profile folder of its own, gone with the run.
    const QString profilo = argomenti.takeFirst();
    // The folder's name ends in a part that differs from run to run, so only its beginning can be
    // compared. The profile is taken off the list first, which leaves the rest fit for an exact
    // comparison.
    const QString prefisso = QStringLiteral("-env:UserInstallation=file://%1/korvaf-soffice-").arg(QDir::tempPath());
    EXPECT_TRUE(profilo.startsWith(prefisso)) << profilo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(profilo.mid(QStringLiteral("-env:UserInstallation=file://").size())));
    // In the import filter 59 and 34 are the character codes of the semicolon and the double
    // quote, and 1040 is the language number for Italian, which makes "1234,50" a number. The
    // order of the values is fixed by LibreOffice, so a change to one must keep the others in
    // place.
    EXPECT_EQ(argomenti, (QStringList{"--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML",
                                      "--infilter=Text - txt - csv (StarCalc):59,34,76,1,0,1040,true", "--outdir",
                                      m_dir->path(), convertitore.InputFile, "LC_ALL=C.UTF-8", ""}));
}

// What soffice said on either channel is told, its known causes in
// Italian, its report of the conversion left out.
TEST_F(SofficeTest, AFailureTellsWhatSofficeSaid)
{
    TSofficeConvertTo convertitore;
    // The script writes no file and exits with 1. It puts the conversion report and the error on
    // standard output and the Java warning on standard error, so the expected message shows both
    // channels being read and only the error line being kept.
    convertitore.BinDir = falsoSoffice(*m_dir, "echo \"convert $in -> $out/$base.$ext using filter : x\"\n"
                                               "echo 'Error: no export filter for /x/y.xlsx found, aborting.'\n"
                                               "echo 'Warning: failed to launch javaldx' >&2\nexit 1\n");
    convertitore.InputFile = csv("A\r\n1\r\n");
    convertitore.OutputFile = m_dir->file(QStringLiteral("Clienti.xlsx"));
    convertitore.OutputFormat = 1;
    convertitore.ProfiloUtente.clear();
    try {
        convertitore.Execute();
        // FAIL returns from the test and throws nothing, so the catch below sees only what Execute
        // threw.
        FAIL() << "no error";
    } catch (const ESofficeError &e) {
        EXPECT_EQ(e.Messaggio(),
                  QStringLiteral("LibreOffice non ha creato il file \"%1\": non sa scrivere questo formato di foglio di "
                                 "calcolo.\rMessaggio di LibreOffice: Error: no export filter for /x/y.xlsx found, "
                                 "aborting.")
                      .arg(convertitore.OutputFile));
    }
}

// The conversion leaves 20260101120000000.xls and the file wanted ends in .XLS. Where letter case
// counts these are two different files, so names that match when case is ignored must not be taken
// as a reason to skip the rename.
TEST_F(SofficeTest, RenameChangingOnlyLetterCase)
{
    TSofficeConvertTo convertitore;
    convertitore.BinDir = falsoSoffice(*m_dir, kCopia);
    convertitore.InputFile = csv("x\r\n");
    convertitore.OutputFile = m_dir->file(QStringLiteral("20260101120000000.XLS"));
    convertitore.Execute();
    EXPECT_TRUE(QFile::exists(convertitore.OutputFile));
    EXPECT_FALSE(QFile::exists(m_dir->file(QStringLiteral("20260101120000000.xls"))));
}

// One way for soffice to fail: the script it runs and two pieces of the message that must come
// out.
struct CasoFallimento
{
    const char *name;
    const char *comportamento;
    const char *inizio;  // how the message starts
    // Text found anywhere in the message, for what follows the full path of the file, which
    // changes with the temporary folder.
    const char *contiene;
};

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one SofficeTest already has.
class SofficeFallito : public SofficeTest, public ::testing::WithParamInterface<CasoFallimento>
{
};

TEST_P(SofficeFallito, LeavesTheTargetAsItWas)
{
    TSofficeConvertTo convertitore;
    convertitore.BinDir = falsoSoffice(*m_dir, GetParam().comportamento);
    convertitore.InputFile = csv("A\r\n1\r\n");
    convertitore.OutputFile = m_dir->file(QStringLiteral("esistente.xls"));
    // Short, so that the script that hangs is cut off soon. The message counts whole seconds, so
    // 700 ms reads as "0 secondi" in the table below.
    convertitore.TempoMassimoMs = 700;
    // The target exists before the run, so the test can tell a failed conversion that leaves it
    // alone from one that empties or removes it first.
    writeBytes(convertitore.OutputFile, "vecchio");
    QElapsedTimer tempo;
    tempo.start();
    try {
        convertitore.Execute();
        FAIL() << "no error";
    } catch (const ESofficeError &e) {
        EXPECT_TRUE(e.Messaggio().startsWith(QString::fromUtf8(GetParam().inizio))) << e.Messaggio().toStdString();
        EXPECT_TRUE(e.Messaggio().contains(QString::fromUtf8(GetParam().contiene))) << e.Messaggio().toStdString();
        // The file asked for, never the CSV; soffice's harmless warnings
        // are left out.
        EXPECT_FALSE(e.Messaggio().contains(QStringLiteral(".csv"))) << e.Messaggio().toStdString();
        EXPECT_FALSE(e.Messaggio().contains(QStringLiteral("javaldx"))) << e.Messaggio().toStdString();
    }
    // Far above the 700 ms allowed, to leave room for a slow machine, yet it fails if the wait for
    // a hanging program goes on well past its limit.
    EXPECT_LT(tempo.elapsed(), 15000);
    EXPECT_EQ(readBytes(convertitore.OutputFile), QByteArray("vecchio"));
    // A failed run must not leave the intermediate sheet behind either.
    EXPECT_FALSE(QFile::exists(convertitore.FileConvertito()));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SofficeFallito,
    ::testing::Values(CasoFallimento{"WritesOnlyWarnings", ExportTest::kSoloAvvisi, "LibreOffice non ha creato il file \"",
                                     "esistente.xls\": il programma non ha scritto alcun file."},
                      CasoFallimento{"Hangs", ExportTest::kBlocca, "LibreOffice non ha finito la conversione in 0 secondi",
                                     "è stato terminato e il file \""},
                      CasoFallimento{"ExitsWithError", ExportTest::kErrore, "LibreOffice non ha creato il file \"",
                                     "esistente.xls\": non è riuscito a leggere i dati preparati per il foglio di "
                                     "calcolo.\rMessaggio di LibreOffice: Error: source file could not be loaded"}),
    caseName<CasoFallimento>);

// What soffice wrote, what is kept of it, and the cause told to the user. The last two are tried
// together because the second is worked out from the first.
struct CasoErroriSoffice
{
    const char *name;
    const char *scritto;  // soffice's standard error
    const char *errori;   // what is kept
    // Empty when the kept text matches no known cause. The message then has only soffice's own
    // words to go by.
    const char *causa;
};

class ErroriSofficeCasi : public ::testing::TestWithParam<CasoErroriSoffice>
{
};

// Needs no folder and no program, as both functions work on strings alone. The filtered text, not
// the raw one, goes into CausaSoffice, so a harmless warning cannot be taken for a cause.
TEST_P(ErroriSofficeCasi, KeepWhatTellsSomething)
{
    const QString errori = ErroriSoffice(QString::fromUtf8(GetParam().scritto));
    EXPECT_EQ(errori, QString::fromUtf8(GetParam().errori));
    EXPECT_EQ(CausaSoffice(errori), QString::fromUtf8(GetParam().causa));
}

// SourceNotLoaded mixes both line endings: the warning goes with its CR LF, and the error comes
// back without its newline. StoreRefused is kept whole, with the cause found inside a longer line.
// Unknown keeps its text but gets no cause, so an unfamiliar error is still told.
INSTANTIATE_TEST_SUITE_P(
    Casi, ErroriSofficeCasi,
    ::testing::Values(
        CasoErroriSoffice{"OnlyJavaWarnings",
                          "Warning: failed to launch javaldx - java may not function correctly\n"
                          "Warning: failed to read path from javaldx\n",
                          "", ""},
        CasoErroriSoffice{"SourceNotLoaded",
                          "Warning: failed to launch javaldx - java may not function correctly\r\n"
                          "Error: source file could not be loaded\n",
                          "Error: source file could not be loaded",
                          "non è riuscito a leggere i dati preparati per il foglio di calcolo"},
        CasoErroriSoffice{"StoreRefused",
                          "Error: Please verify input parameters... (SfxBaseModel::impl_store <file:///x/a.xls> "
                          "failed: 0x507(Error Area:Io Class:Access Code:7))",
                          "Error: Please verify input parameters... (SfxBaseModel::impl_store <file:///x/a.xls> "
                          "failed: 0x507(Error Area:Io Class:Access Code:7))",
                          "non ha il permesso di scrivere nella cartella del file"},
        CasoErroriSoffice{"Unknown", "Error: something else\n", "Error: something else", ""}),
    caseName<CasoErroriSoffice>);

// Each row spoils one setting and leaves the others good, so the message can come from that
// setting only.
struct CasoVerifica
{
    const char *name;
    const char *bin;     // "" none, "x" missing, "ok" an existing folder
    const char *input;   // "" none, "x" missing, "ok" existing
    const char *output;  // "" none, "ok"
    bool delimitatore;
    // %M stands for the path of the missing file or folder, known only once the test has its
    // temporary folder.
    const char *messaggio;
};

class VerificaCasi : public SofficeTest, public ::testing::WithParamInterface<CasoVerifica>
{
};

TEST_P(VerificaCasi, RefusesWithItsMessage)
{
    const CasoVerifica &caso = GetParam();
    // Turns a table word into a path: "" gives an empty string, "x" a path that nothing creates,
    // and anything else the good value passed in.
    const auto valore = [&](const char *scelta, const QString &esistente) {
        const QString s = QString::fromLatin1(scelta);
        return s.isEmpty() ? QString() : s == QLatin1String("x") ? m_dir->file(QStringLiteral("manca")) : esistente;
    };
    TSofficeConvertTo convertitore;
    convertitore.BinDir = valore(caso.bin, m_dir->path());
    // csv("x") is evaluated for every row, even where its path is not used, so the input file
    // exists in the folder in the MissingInput row too; that row fails because it points
    // elsewhere.
    convertitore.InputFile = valore(caso.input, csv("x"));
    convertitore.OutputFile = valore(caso.output, m_dir->file(QStringLiteral("a.xls")));
    // A null character means that no delimiter was chosen.
    if (!caso.delimitatore)
        convertitore.TextDelimiter = QChar();
    QString messaggio = QString::fromUtf8(caso.messaggio);
    messaggio.replace(QStringLiteral("%D"), m_dir->path());
    messaggio.replace(QStringLiteral("%M"), m_dir->file(QStringLiteral("manca")));
    try {
        // Verifica is called by itself, so the settings are refused before any program is started.
        // The good bin folder is just the temporary folder, with no soffice put in it here.
        convertitore.Verifica();
        FAIL() << "no error";
    } catch (const ESofficeError &e) {
        EXPECT_EQ(e.Messaggio(), messaggio);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, VerificaCasi,
    ::testing::Values(CasoVerifica{"NoBinDir", "", "ok", "ok", true, "Directory bin LibreOffice non specificata"},
                      CasoVerifica{"MissingBinDir", "x", "ok", "ok", true,
                                   "Directory bin LibreOffice \"%M\" non trovata"},
                      CasoVerifica{"NoInput", "ok", "", "ok", true, "File Input non specificato"},
                      CasoVerifica{"MissingInput", "ok", "x", "ok", true, "File Input \"%M\" non trovato"},
                      CasoVerifica{"NoOutput", "ok", "ok", "", true, "File Output non specificato"},
                      CasoVerifica{"NoDelimiter", "ok", "ok", "ok", false, "Text Delimiter non specificato"}),
    caseName<CasoVerifica>);

// One export of the numbers from 1 to righe, with the question it should raise and the rows that
// should reach the file.
struct CasoLimite
{
    const char *name;
    int righe;
    // 0 makes an XLS and 1 an XLSX. The XLS sheet has 65536 rows, and the column titles take one,
    // which leaves 65535 for data.
    int formato;
    bool unione;
    int risposta;      // -1 no question expected, else 1 Yes / 0 No
    int scritte;       // data lines in the file (-1: no file)
    // The range expected on the first line when unione is set, otherwise empty and not looked at.
    const char *intervallo;
};

class LimiteRighe : public SofficeTest, public ::testing::WithParamInterface<CasoLimite>
{
};

TEST_P(LimiteRighe, CapsTheDataBelowTheFormatsRows)
{
    const CasoLimite &caso = GetParam();
    apriRisposta(QStringLiteral("SELECT N FROM NUMERI WHERE N <= %1 ORDER BY N").arg(caso.righe));
    const QString programma = falsoSoffice(*m_dir, kCopia) + QStringLiteral("/soffice");
    // The answer has to be queued before the export, which asks while it runs. Rows that expect no
    // question queue nothing, and the count of records below catches one asked all the same.
    if (caso.risposta >= 0)
        m_ui.answers.enqueue(caso.risposta ? ui::Answer::Yes : ui::Answer::No);
    const QString output = m_dir->file(caso.formato ? QStringLiteral("N.xlsx") : QStringLiteral("N.xls"));
    LettoreRisposta lettore(m_tabRispTmp);
    const EsitoFoglio esito = EsportaXLSConLibreOffice(lettore, caso.formato, output, programma, caso.unione, {});
    EXPECT_EQ(m_ui.records.size(), caso.risposta >= 0 ? 1 : 0);
    if (caso.risposta >= 0) {
        EXPECT_EQ(m_ui.records[0].text,
                  QStringLiteral("Ci sono %1 record da esportare. Il formato XLS può gestire fino a 65.536 righe: "
                                 "continuare lo stesso?")
                      .arg(QLocale(QLocale::Italian).toString(caso.righe)));
    }
    // No temporary CSV is left.
    EXPECT_EQ(QDir(m_dir->path()).entryList({QStringLiteral("*.csv")}, QDir::Files), QStringList());
    // After a No there is no sheet to read, so the test stops here. The check for leftover CSV
    // files comes earlier because it holds for both answers.
    if (caso.scritte < 0) {
        EXPECT_FALSE(esito.Eseguito);
        EXPECT_FALSE(QFile::exists(output));
        return;
    }
    ASSERT_TRUE(esito.Eseguito);
    EXPECT_EQ(esito.Righe, caso.scritte);
    // For 65537 rows with 65535 written, 2 are reported as left out.
    EXPECT_EQ(esito.RigheEscluse, caso.righe - caso.scritte);
    const QStringList linee = lineeUtf8(output);
    // A merge puts its range on a line of its own above the column titles, so the data starts one
    // line later.
    const int intestazioni = caso.unione ? 2 : 1;
    ASSERT_EQ(linee.size(), caso.scritte + intestazioni);
    if (caso.unione) {
        EXPECT_EQ(linee[0], QString::fromLatin1(caso.intervallo));
    }
    EXPECT_EQ(linee[intestazioni - 1], QStringLiteral("N"));
    // The query gives 1, 2, 3 and so on in order, so the last line equals the count only if the
    // rows dropped are those at the end.
    EXPECT_EQ(linee.last(), QString::number(caso.scritte));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, LimiteRighe,
    ::testing::Values(CasoLimite{"XlsFullNoQuestion", 65535, 0, false, -1, 65535, ""},
                      CasoLimite{"XlsOneTooManyYes", 65536, 0, false, 1, 65535, ""},
                      CasoLimite{"XlsTwoTooManyYes", 65537, 0, false, 1, 65535, ""},
                      CasoLimite{"XlsDeclined", 65537, 0, false, 0, -1, ""},
                      CasoLimite{"XlsxMergeRangeNamesTheLastRow", 3, 1, true, -1, 3, "A2:A5"}),
    caseName<CasoLimite>);

// An SQL expression and the exact text its value must have between two separators of the CSV.
struct CasoCella
{
    const char *name;
    const char *espressione;
    const char *cella;
};

class CelleFoglio : public SofficeTest, public ::testing::WithParamInterface<CasoCella>
{
};

// The CSV LibreOffice reads, through a soffice that hands it back as it is.
TEST_P(CelleFoglio, AreWrittenForTheImport)
{
    const CasoCella &caso = GetParam();
    // RDB$DATABASE is Firebird's table with a single row, so the answer has one record. The
    // columns on either side show whether a value has spilled into its neighbours.
    apriRisposta(QStringLiteral("SELECT 1 AS PRIMA, %1 AS CELLA, 'fine' AS ULTIMA FROM RDB$DATABASE")
                     .arg(QString::fromUtf8(caso.espressione)));
    const QString programma = falsoSoffice(*m_dir, kCopia) + QStringLiteral("/soffice");
    const QString output = m_dir->file(QStringLiteral("CELLE.xls"));
    LettoreRisposta lettore(m_tabRispTmp);
    ASSERT_TRUE(EsportaXLSConLibreOffice(lettore, 0, output, programma, false, {}).Eseguito);
    EXPECT_EQ(lineeUtf8(output),
              (QStringList{QStringLiteral("PRIMA;CELLA;ULTIMA"),
                           QStringLiteral("1;") + QString::fromUtf8(caso.cella) + QStringLiteral(";\"fine\"")}));
}

// Time drops the .750 instead of rounding, and decimals take a comma to suit the Italian import.
// The BigInt is 2^53 + 1, which a double cannot hold, so it fails if the value passes through one.
// A null leaves nothing between the separators, while texts are quoted with inner quotes doubled.
// CR LF and a lone LF each become one blank, since a record must stay on one line.
INSTANTIATE_TEST_SUITE_P(
    Casi, CelleFoglio,
    ::testing::Values(
        CasoCella{"Date", "CAST('2024-03-05' AS DATE)", "2024-03-05"},
        CasoCella{"DateOfAFarYear", "CAST('0987-11-30' AS DATE)", "0987-11-30"},
        CasoCella{"Time", "CAST('07:08:09.750' AS TIME)", "07:08:09"},
        CasoCella{"Timestamp", "CAST('2024-12-31 23:59:58' AS TIMESTAMP)", "2024-12-31 23:59:58"},
        CasoCella{"Numeric", "CAST(-1234.50 AS NUMERIC(15,2))", "-1234,50"},
        CasoCella{"Double", "CAST(0.125 AS DOUBLE PRECISION)", "0,125"},
        CasoCella{"BigInt", "CAST(9007199254740993 AS BIGINT)", "9007199254740993"},
        CasoCella{"Null", "CAST(NULL AS DATE)", ""},
        CasoCella{"TextWithQuoteAndSeparator", "'a\"b;c'", "\"a\"\"b;c\""},
        CasoCella{"TextWithLineBreaks", "'x' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'y' || ASCII_CHAR(10) || 'z'",
                  "\"x y z\""},
        CasoCella{"Euro", "'\u20AC 5'", "\"\u20AC 5\""}),
    caseName<CasoCella>);

// The real LibreOffice: the answer as an XLSX, read back as CSV.
class LibreOfficeVero : public SofficeTest
{
protected:
    // Static, so the tests of one process share a profile: the first run fills it and later ones
    // find it ready. It must outlive each test's own folder.
    static QString profilo()
    {
        static TempDir dir;
        return dir.path();
    }

    void SetUp() override
    {
        SofficeTest::SetUp();
        if (TSofficeConvertTo::LeggiDirectoryBinLibreOffice().isEmpty())
            KORVAF_SKIP_MISSING("soffice non installato");
        // The exports started by a test take their profile from this variable, the same folder
        // that rileggi names on its command line.
        qputenv("KORVAF_SOFFICE_PROFILE", profilo().toUtf8());
    }
    // Takes the variable away again so it does not reach later tests in the process. It also runs
    // after a skipped SetUp, where removing a variable that was not set does nothing.
    void TearDown() override
    {
        qunsetenv("KORVAF_SOFFICE_PROFILE");
        SofficeTest::TearDown();
    }

    // The sheet as CSV lines, texts quoted, numbers not.
    QStringList rileggi(const QString &foglio)
    {
        // A folder apart from the sheet's, so the CSV made here does not turn up among the files
        // an export left.
        const QString cartella = m_dir->file(QStringLiteral("riletto"));
        QDir().mkpath(cartella);
        QProcess processo;
        // File names with accents need a UTF-8 locale the machine has.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        processo.setProcessEnvironment(ambiente);
        // The bin folder comes with its closing slash, so the name is simply appended. Arguments
        // go as a list with no shell between, which keeps blanks and apostrophes whole. Language
        // 1033 is US English, so a number stored as 1234,5 in the import comes back as 1234.5, and
        // one that became text would come back in quotes.
        processo.start(TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice"),
                       {QStringLiteral("-env:UserInstallation=file://") + profilo(), QStringLiteral("--headless"),
                        QStringLiteral("--convert-to"),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,true"),
                        QStringLiteral("--outdir"), cartella, foglio});
        // EXPECT and not ASSERT, because the fatal kind returns without a value and this method
        // has to return a list.
        EXPECT_TRUE(processo.waitForFinished(120000));
        // completeBaseName drops only the last extension, as soffice does when it names its
        // output.
        QString testo = QString::fromUtf8(
            readBytes(QDir(cartella).filePath(QFileInfo(foglio).completeBaseName() + QStringLiteral(".csv"))));
        testo.remove(QLatin1Char('\r'));
        // Only one closing newline is taken off, so the split gives one item a row: a title and
        // three records make 4. An extra empty row would still show in the count.
        if (testo.endsWith(QLatin1Char('\n')))
            testo.chop(1);
        return testo.split(QLatin1Char('\n'));
    }
};

TEST_F(LibreOfficeVero, XlsxHoldsTheAnswersCells)
{
    apriRisposta(QStringLiteral("SELECT CODICE, NOME, IMPORTO, NATO, PESO FROM CLIENTI ORDER BY CODICE"));
    const QString output = m_dir->file(QStringLiteral("CLIENTI.xlsx"));
    LettoreRisposta lettore(m_tabRispTmp);
    const EsitoFoglio esito = EsportaXLSConLibreOffice(
        lettore, 1, output, TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice"), false, {});
    ASSERT_TRUE(esito.Eseguito);
    const QStringList linee = rileggi(output);
    // Fatal, because the lines are picked by index below.
    ASSERT_EQ(linee.size(), 4) << linee.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linee[0], QStringLiteral("\"CODICE\";\"NOME\";\"IMPORTO\";\"NATO\";\"PESO\""));
    // The beginning and the end are compared apart, which leaves the text of the NATO date between
    // them unchecked. The semicolon inside the name stays in its cell, and the unquoted amount
    // shows that it arrived as a number.
    EXPECT_TRUE(linee[1].startsWith(QStringLiteral("1;\"ROSSI; MARIO\";1234.5;"))) << linee[1].toStdString();
    EXPECT_TRUE(linee[1].endsWith(QStringLiteral(";70.25"))) << linee[1].toStdString();
    EXPECT_TRUE(linee[2].startsWith(QStringLiteral("2;\"BIANCHI|LUCA\";-20;;"))) << linee[2].toStdString();
    EXPECT_TRUE(linee[3].startsWith(QString::fromUtf8("3;\"VERDI \u20AC\";;"))) << linee[3].toStdString();
}

// Two conversions started at once (two programs of one installation, or
// two exports of one) are both made: each run has its own profile.
TEST_F(LibreOfficeVero, TwoConversionsAtOnceAreBothWritten)
{
    // Takes back the shared profile that SetUp named, which would put both runs in one folder. It
    // comes before the converters are built, so they cannot pick it up at any stage.
    qunsetenv("KORVAF_SOFFICE_PROFILE");
    std::array<TSofficeConvertTo, 2> convertitori;
    std::array<QString, 2> errori;
    for (int i = 0; i < 2; ++i) {
        const QString input = m_dir->file(QStringLiteral("dati%1.csv").arg(i));
        // Each input carries its own number, 0 or 1, so a sheet that ended up under the other's
        // name would be noticed.
        writeBytes(input, QStringLiteral("A;B\r\n%1;\"testo %1\"\r\n").arg(i).toUtf8());
        convertitori[i].InputFile = input;
        convertitori[i].OutputFile = m_dir->file(QStringLiteral("foglio%1.xlsx").arg(i));
        convertitori[i].OutputFormat = 1;
    }
    // Holds each thread until both are ready, so the two runs really overlap instead of following
    // one another.
    std::latch via(2);
    std::vector<std::thread> corse;
    for (int i = 0; i < 2; ++i)
        corse.emplace_back([&, i] {
            via.arrive_and_wait();
            // An exception that left the thread's function would end the whole program. Each
            // thread writes only its own slot, and the slots are read after the joins, so no lock
            // is needed.
            try {
                convertitori[i].Execute();
            } catch (const ESofficeError &e) {
                errori[i] = e.Messaggio();
            }
        });
    for (std::thread &corsa : corse)
        corsa.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(errori[i], QString()) << i;
        const QStringList linee = rileggi(convertitori[i].OutputFile);
        EXPECT_EQ(linee, (QStringList{QStringLiteral("\"A\";\"B\""), QStringLiteral("%1;\"testo %1\"").arg(i)})) << i;
    }
}

// Follows the text export's options into a sheet. The fixed width asked for has no effect here
// either: the values come back in separate cells.
TEST_F(LibreOfficeVero, ExcelLKeepsNumbersAndTextsApart)
{
    apriRisposta(QStringLiteral("SELECT CODICE, NOME, IMPORTO, NOTE FROM CLIENTI ORDER BY CODICE"));
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("EXPORT.csv"));
    opzioni.MemoEstesi = true; // a memo's lines stay in its one row
    opzioni.Separatore = QLatin1Char('|'); // LibreOffice gets ";" whatever the dialog held
    opzioni.LunghezzaFissa = true;
    LettoreRisposta lettore(m_tabRispTmp);
    const QString xls = EsportaExcelL(lettore, m_codici, opzioni, false, {});
    // The sheet takes the name given for the text file, with .xls in place of .csv. Neither that
    // CSV nor the one with utf8 in its name may remain.
    EXPECT_EQ(xls, m_dir->file(QStringLiteral("EXPORT.xls")));
    EXPECT_FALSE(QFile::exists(opzioni.NomeFile));
    EXPECT_FALSE(QFile::exists(m_dir->file(QStringLiteral("EXPORTutf8.csv"))));
    const QStringList linee = rileggi(xls);
    ASSERT_EQ(linee.size(), 4) << linee.join(QLatin1Char('\n')).toStdString();
    // The memo's line break has become a blank and its semicolon is still inside the quotes, so
    // the record takes one row and four cells.
    EXPECT_EQ(linee[1], QStringLiteral("1;\"ROSSI; MARIO\";1234.5;\"riga uno riga due; fine\""));
    EXPECT_EQ(linee[3], QString::fromUtf8("3;\"VERDI \u20AC\";;"));
}

struct CasoNomi
{
    const char *name;
    const char *cartella;
    // Holds the extension too, which has to agree with formato: .xls for 0 and .xlsx for 1.
    const char *nome;
    int formato;
};

class NomiDiFile : public LibreOfficeVero, public ::testing::WithParamInterface<CasoNomi>
{
};

// Folders and names with accents, blanks and apostrophes reach LibreOffice
// whole: the sheet is made where it was asked, and holds the answer.
TEST_P(NomiDiFile, ReachLibreOfficeWhole)
{
    const CasoNomi &caso = GetParam();
    apriRisposta(QStringLiteral("SELECT CODICE, NOME, IMPORTO FROM CLIENTI ORDER BY CODICE"));
    const QString cartella = m_dir->file(QString::fromUtf8(caso.cartella));
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString output = QDir(cartella).filePath(QString::fromUtf8(caso.nome));
    LettoreRisposta lettore(m_tabRispTmp);
    const EsitoFoglio esito = EsportaXLSConLibreOffice(
        lettore, caso.formato, output, TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice"),
        false, {});
    ASSERT_TRUE(esito.Eseguito);
    // The folder was made for this test, so its list must hold the sheet alone: no temporary CSV
    // and no sheet under another name. It is read before rileggi, which writes elsewhere in any
    // case.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files), QStringList{QString::fromUtf8(caso.nome)});
    const QStringList linee = rileggi(output);
    ASSERT_EQ(linee.size(), 4) << linee.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linee[0], QStringLiteral("\"CODICE\";\"NOME\";\"IMPORTO\""));
    EXPECT_EQ(linee[1], QStringLiteral("1;\"ROSSI; MARIO\";1234.5"));
    EXPECT_EQ(linee[2], QStringLiteral("2;\"BIANCHI|LUCA\";-20"));
}

// Between them the rows put accents, blanks and apostrophes in the folder, in the name or in both,
// and cover both formats.
INSTANTIATE_TEST_SUITE_P(
    Casi, NomiDiFile,
    ::testing::Values(CasoNomi{"AccentedFolderXlsx", "accento\u00E8", "Ordini 2024.xlsx", 1},
                      CasoNomi{"ApostropheAndAccentFolderXls", "l'archivio di Nicol\u00F2", "totali d'anno.xls", 0},
                      CasoNomi{"AccentsAndBlanksInTheNameXlsx", "con spazi", "perch\u00E9 \u00E8 cos\u00EC.xlsx", 1}),
    caseName<CasoNomi>);

// The same concern for the other export function, which has to derive the sheet's path from the
// CSV's: an accent in the folder or in the name must survive that step as well.
TEST_F(LibreOfficeVero, ExcelLIntoAnAccentedFolder)
{
    apriRisposta(QStringLiteral("SELECT CODICE, IMPORTO FROM CLIENTI ORDER BY CODICE"));
    const QString cartella = m_dir->file(QStringLiteral("accento\u00E8 l'altro"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    OpzioniTesto opzioni;
    opzioni.NomeFile = QDir(cartella).filePath(QStringLiteral("citt\u00E0.csv"));
    LettoreRisposta lettore(m_tabRispTmp);
    const QString xls = EsportaExcelL(lettore, m_codici, opzioni, false, {});
    EXPECT_EQ(xls, QDir(cartella).filePath(QStringLiteral("citt\u00E0.xls")));
    // The text file named in the options must not be left beside the sheet.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files), QStringList{QStringLiteral("citt\u00E0.xls")});
    const QStringList linee = rileggi(xls);
    ASSERT_EQ(linee.size(), 4) << linee.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linee[1], QStringLiteral("1;1234.5"));
}

} // namespace

} // namespace korvaf::test
