// The export as the user meets it through its dialog: every failure told
// once, with the file chosen and the cause; the separators it refuses; an
// existing file replaced only when the user says so; the answer's row.
#include "DialogoEsportaFixture.h"

#include "query/export/TQIBEspForm.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <dlfcn.h>

namespace korvaf::test {

namespace {

// A folder where even the administrator cannot create a file.
const QString kNonScrivibile = QStringLiteral("/sys/kernel");

// Says only that the folder exists; the tests that need it skip themselves where it does not, as
// on a system without /sys.
bool nonScrivibileDisponibile()
{
    return QFileInfo(kNonScrivibile).isDir();
}

class EsportazioniTest : public DialogoEsportaTest
{
protected:
    void SetUp() override
    {
        DialogoEsportaTest::SetUp();
        // This file has two uses: it stands where a folder is expected in "%D/file.txt/sotto", and
        // it is the one entry a listing of the folder must still show after a failed export.
        writeBytes(m_dir->file(QStringLiteral("file.txt")), "x");
    }

    // "%D" is the test's folder.
    QString percorso(const char *testo) const
    {
        // The case tables are built before any test has its folder, so they carry the mark and
        // each test puts in its own path, in folders and messages alike.
        return QString::fromUtf8(testo).replace(QStringLiteral("%D"), m_dir->path());
    }

    // The dialog set to a kind, a folder and a name, confirmed with OKBtn;
    // the window is handed to Dopo while still open.
    void confermaCon(const QString &tipo, const QString &cartella, const QString &nome,
                     const std::function<void(QWidget &)> &Prima = {}, const std::function<void(QWidget &)> &Dopo = {})
    {
        // Captured by value, because the handler runs inside Esporta, long after confermaCon has
        // returned and its parameters are gone. References captured inside Prima and Dopo must
        // still be alive then.
        m_ui.modalHandlers.enqueue([=](QWidget &finestra) {
            // The kind goes first: choosing it rewrites the name's extension, which would undo a
            // name typed before it.
            scegliTipo(finestra, tipo);
            controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(cartella);
            controllo<QLineEdit>(finestra, QStringLiteral("EditNomeFile"))->setText(nome);
            // Prima runs after the three fields are set, so it can change them or add others
            // before OK.
            if (Prima)
                Prima(finestra);
            controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
            // Dopo runs whether OK was accepted or refused; it has to ask Esito which of the two
            // happened before pressing anything else.
            if (Dopo)
                Dopo(finestra);
            return 1;
        });
    }

    QString falsoSofficeSulPath(const char *comportamento)
    {
        const QString falso = falsoSoffice(*m_dir, comportamento);
        m_path = qgetenv("PATH");
        qputenv("PATH", falso.toUtf8() + ':' + m_path);
        return falso + QStringLiteral("/soffice");
    }

    void TearDown() override
    {
        // Empty means that the test never touched PATH. Restoring it here rather than in the test
        // also covers a test that a failed ASSERT ends early.
        if (!m_path.isEmpty())
            qputenv("PATH", m_path);
        DialogoEsportaTest::TearDown();
    }

    QByteArray m_path;
};

// One text export that fails. cartella and messaggio may hold "%D", which stands for the test's
// folder in both; name labels the case in the test's name.
struct CasoTestoFallito
{
    const char *name;
    const char *cartella;
    const char *nome;
    const char *messaggio;
};

class TestoFallito : public EsportazioniTest, public ::testing::WithParamInterface<CasoTestoFallito>
{
};

// The cause is told once, then the older export's dialog opens with what
// the user set (and here is closed): no file anywhere.
TEST_P(TestoFallito, IsToldThenTheDialogComesBackAsSet)
{
    const CasoTestoFallito &caso = GetParam();
    if (QString::fromUtf8(caso.cartella).startsWith(kNonScrivibile) && !nonScrivibileDisponibile())
        GTEST_SKIP() << "nessuna cartella di sistema non scrivibile";
    apriRisposta(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE"));
    const QString cartella = percorso(caso.cartella);
    const QString nome = QString::fromUtf8(caso.nome);
    // "|" and not the proposed ";", so that finding it again in the second dialog proves that the
    // user's setting was carried over and not that the default was used.
    confermaCon(QStringLiteral("Testo"), cartella, nome,
                [](QWidget &f) { controllo<QLineEdit>(f, QStringLiteral("EditSeparatore"))->setText(QStringLiteral("|")); });
    QStringList riproposto;
    // The second handler meets the dialog that comes back. It records the three fields in the
    // order of the comparison below, then closes without exporting.
    m_ui.modalHandlers.enqueue([&riproposto](QWidget &finestra) {
        for (const char *nome : {"EditPercorso", "EditNomeFile", "EditSeparatore"})
            riproposto << controllo<QLineEdit>(finestra, QString::fromLatin1(nome))->text();
        controllo<QPushButton>(finestra, QStringLiteral("CancelBtn"))->click();
        return 0;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // One message for the whole call, even though two dialogs were opened.
    EXPECT_EQ(m_ui.messages(QStringLiteral("error")), QStringList{percorso(caso.messaggio)});
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")), QStringList());
    EXPECT_EQ(riproposto, (QStringList{cartella, nome, QStringLiteral("|")}));
    // The listing is exact, so a half-written CLIENTI.CSV or a temporary file left behind would
    // fail here too.
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"file.txt"});
    // The signal goes up and down once for the whole call, with the second dialog closed
    // unconfirmed.
    EXPECT_EQ(m_flag, (QList<bool>{true, false}));
}

// In the second case the folder typed is "%D/file.txt/sotto", but the message names "%D/file.txt":
// the cause is the part of the path that is a file, which the user would not find from "does not
// exist" alone.
INSTANTIATE_TEST_SUITE_P(
    Casi, TestoFallito,
    ::testing::Values(
        CasoTestoFallito{"MissingFolder", "%D/manca", "CLIENTI.CSV",
                         "Impossibile scrivere il file \"%D/manca/CLIENTI.CSV\": la cartella \"%D/manca\" non esiste."},
        CasoTestoFallito{"FolderUnderAFile", "%D/file.txt/sotto", "CLIENTI.CSV",
                         "Impossibile scrivere il file \"%D/file.txt/sotto/CLIENTI.CSV\": il percorso \"%D/file.txt\" "
                         "è un file, non una cartella."},
        CasoTestoFallito{"UnwritableFolder", "/sys/kernel", "CLIENTI.CSV",
                         "Impossibile scrivere il file \"/sys/kernel/CLIENTI.CSV\": non si ha il permesso di scrivere "
                         "nella cartella \"/sys/kernel\"."}),
    caseName<CasoTestoFallito>);

// One spreadsheet export that fails. In messaggio "%D" is the case's own folder, unlike in
// CasoTestoFallito: with cartella "%D/manca" it stands for the whole path down to "manca".
struct CasoFoglioFallito
{
    const char *name;
    const char *tipo;
    const char *soffice;   // the stand-in's behaviour
    const char *cartella;
    const char *messaggio; // "%D" the folder, "%F" the file chosen
};

class FoglioFallito : public EsportazioniTest, public ::testing::WithParamInterface<CasoFoglioFallito>
{
};

// LibreOffice's kinds: one error naming the file chosen (never the
// temporary CSV), in Italian, soffice's harmless warnings left out.
TEST_P(FoglioFallito, NamesTheChosenFileAndTheCause)
{
    const CasoFoglioFallito &caso = GetParam();
    if (QString::fromUtf8(caso.cartella).startsWith(kNonScrivibile) && !nonScrivibileDisponibile())
        GTEST_SKIP() << "nessuna cartella di sistema non scrivibile";
    apriRisposta(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE"));
    // The path is needed twice over: the LibreOffice kinds take the program from the dialog's
    // field, the "ExcelL" ones find it on PATH.
    const QString soffice = falsoSofficeSulPath(caso.soffice);
    const QString tipo = QString::fromLatin1(caso.tipo);
    // A blank and an apostrophe in the name check that it reaches the message, and the program
    // before it, in one piece and without added quoting. The extension has to fit the kind.
    const QString nome = tipo == QLatin1String("LibreOfficeXLSX") ? QStringLiteral("Totali d'anno.xlsx")
                                                                  : QStringLiteral("Totali d'anno.xls");
    const QString cartella = percorso(caso.cartella);
    confermaCon(tipo, cartella, nome, [soffice](QWidget &f) {
        controllo<QLineEdit>(f, QStringLiteral("EditEseguibileExcel"))->setText(soffice);
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    const QStringList errori = m_ui.messages(QStringLiteral("error"));
    // first() below needs an entry, so the test stops here when none came; the messages are
    // printed to show what was told instead.
    ASSERT_EQ(errori.size(), 1) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    // For "%D/manca" and the xlsx kind, "%F" becomes the test's folder followed by "/manca/Totali
    // d'anno.xlsx", and "%D" the same path without the name.
    const QString atteso = QString::fromUtf8(caso.messaggio)
                               .replace(QStringLiteral("%F"), QDir(cartella).filePath(nome))
                               .replace(QStringLiteral("%D"), cartella);
    EXPECT_EQ(errori.first(), atteso);
    EXPECT_FALSE(errori.first().contains(QStringLiteral(".csv"))) << errori.first().toStdString();
    // javaldx occurs in the warnings soffice prints on some systems; they say nothing about the
    // failure and must not reach the user.
    EXPECT_FALSE(errori.first().contains(QStringLiteral("javaldx")));
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")), QStringList());
    // Nothing is left where the file was to go.
    if (QFileInfo(cartella).isDir() && !cartella.startsWith(kNonScrivibile)) {
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files), QStringList{"file.txt"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FoglioFallito,
    ::testing::Values(
        CasoFoglioFallito{"MissingFolder", "LibreOfficeXLSX", ExportTest::kCopia, "%D/manca",
                          "Impossibile scrivere il file \"%F\": la cartella \"%D\" non esiste."},
        CasoFoglioFallito{"UnwritableFolder", "LibreOfficeXLS", ExportTest::kCopia, "/sys/kernel",
                          "Impossibile scrivere il file \"%F\": non si ha il permesso di scrivere nella cartella "
                          "\"/sys/kernel\"."},
        CasoFoglioFallito{"SourceNotLoaded", "LibreOfficeXLSX", ExportTest::kErrore, "%D",
                          "LibreOffice non ha creato il file \"%F\": non è riuscito a leggere i dati preparati per il "
                          "foglio di calcolo.\rMessaggio di LibreOffice: Error: source file could not be loaded"},
        CasoFoglioFallito{"OnlyWarnings", "LibreOfficeXLS", ExportTest::kSoloAvvisi, "%D",
                          "LibreOffice non ha creato il file \"%F\": il programma non ha scritto alcun file."},
        CasoFoglioFallito{"ExcelLSourceNotLoaded", "ExcelL", ExportTest::kErrore, "%D",
                          "ERRORE NELL' EXPORT SU FILE EXCEL!!!\rLibreOffice non ha creato il file \"%F\": non è "
                          "riuscito a leggere i dati preparati per il foglio di calcolo.\rMessaggio di LibreOffice: "
                          "Error: source file could not be loaded"},
        CasoFoglioFallito{"ExcelLMissingFolder", "ExcelLTesto", ExportTest::kCopia, "%D/manca",
                          "ERRORE NELL' EXPORT SU FILE EXCEL!!!\rImpossibile scrivere il file \"%F\": la cartella "
                          "\"%D\" non esiste."}),
    caseName<CasoFoglioFallito>);

// One separator the dialog refuses. The text is UTF-8, read with fromUtf8, since two of the cases
// are outside ASCII.
struct CasoSeparatoreRifiutato
{
    const char *name;
    const char *separatore;
    const char *inizio;  // how the warning starts
};

class SeparatoreRifiutato : public EsportazioniTest, public ::testing::WithParamInterface<CasoSeparatoreRifiutato>
{
};

// A letter (it occurs in the data), the quote that encloses values, or a
// character the Windows-1252 file cannot hold (it would be written "?"):
// the dialog refuses it before anything is written and stays open; ";"
// is then taken.
TEST_P(SeparatoreRifiutato, TheDialogStaysAndNothingIsWritten)
{
    const QString separatore = QString::fromUtf8(GetParam().separatore);
    apriRisposta(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE"));
    // Both start with the value that fails the test, so a second step that never runs cannot pass
    // for a refusal.
    int esitoDopoIlRifiuto = -1;
    bool fileDopoIlRifiuto = true;
    const QString file = m_dir->file(QStringLiteral("CLIENTI.CSV"));
    confermaCon(
        QStringLiteral("Testo"), m_dir->path(), QStringLiteral("CLIENTI.CSV"),
        [&separatore](QWidget &f) { controllo<QLineEdit>(f, QStringLiteral("EditSeparatore"))->setText(separatore); },
        [&](QWidget &f) {
            // Esito belongs to the dialog's class, so the plain window is cast back to it. The
            // cast is unchecked and holds because the export dialog is the only window this
            // handler is queued for.
            esitoDopoIlRifiuto = static_cast<TQIBEspForm &>(f).Esito();
            fileDopoIlRifiuto = QFileInfo::exists(file);
            // The second OK is pressed in the same handler call, on the same window: that it works
            // shows the refusal left the dialog usable.
            controllo<QLineEdit>(f, QStringLiteral("EditSeparatore"))->setText(QStringLiteral(";"));
            controllo<QPushButton>(f, QStringLiteral("OKBtn"))->click();
        });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    EXPECT_EQ(esitoDopoIlRifiuto, TQIBEspForm::EsitoChiudi);
    EXPECT_FALSE(fileDopoIlRifiuto);
    // One warning for two presses of OK: the accepted ";" adds none.
    ASSERT_EQ(m_ui.messages(QStringLiteral("warning")).size(), 1);
    EXPECT_TRUE(m_ui.messages(QStringLiteral("warning")).first().startsWith(QString::fromUtf8(GetParam().inizio)))
        << m_ui.messages(QStringLiteral("warning")).first().toStdString();
    EXPECT_EQ(lineeWin1252(file).value(1), QStringLiteral("1;\"ROSSI; MARIO\""));
}

INSTANTIATE_TEST_SUITE_P(Casi, SeparatoreRifiutato,
                         ::testing::Values(
                             CasoSeparatoreRifiutato{"Letter", "e",
                                                     "Il simbolo di separazione campi \"e\" non è valido: è una lettera"},
                             // The edit keeps one unit of it.
                             CasoSeparatoreRifiutato{"Emoji", "\U0001F600",
                                                     "Il simbolo di separazione campi non è valido: non si può scrivere "
                                                     "nel file, che usa la codifica Windows-1252."},
                             CasoSeparatoreRifiutato{"OutsideWindows1252", "\u0142",
                                                     "Il simbolo di separazione campi \"\u0142\" non è valido: non si "
                                                     "può scrivere nel file, che usa la codifica Windows-1252."},
                             CasoSeparatoreRifiutato{"DoubleQuote", "\"",
                                                     "Il simbolo di separazione campi \"\"\" non è valido: è il segno "
                                                     "che racchiude i valori"}),
                         caseName<CasoSeparatoreRifiutato>);

// One export onto a file that is already there, with the user's answer to the question about
// replacing it.
struct CasoEsistente
{
    const char *name;
    const char *tipo;
    const char *nome;      // the name typed
    const char *esistente; // the file already there
    bool sostituisci;      // the answer to the question
};

class FileEsistente : public EsportazioniTest, public ::testing::WithParamInterface<CasoEsistente>
{
};

TEST_P(FileEsistente, IsReplacedOnlyWhenTheUserSaysSo)
{
    const CasoEsistente &caso = GetParam();
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI ORDER BY CODICE"));
    const QString soffice = falsoSofficeSulPath(ExportTest::kCopia);
    const QString esistente = m_dir->file(QString::fromUtf8(caso.esistente));
    writeBytes(esistente, "dati di prima");
    // The answer must be waiting before Esporta, since the question is asked when OK is pressed
    // inside that call.
    m_ui.answers.enqueue(caso.sostituisci ? ui::Answer::Yes : ui::Answer::No);
    bool apertoDopoIlNo = false;
    confermaCon(
        QString::fromLatin1(caso.tipo), m_dir->path(), QString::fromUtf8(caso.nome),
        [soffice](QWidget &f) { controllo<QLineEdit>(f, QStringLiteral("EditEseguibileExcel"))->setText(soffice); },
        [&apertoDopoIlNo](QWidget &f) {
            // After "No" the window is still there for another name.
            apertoDopoIlNo = static_cast<TQIBEspForm &>(f).Esito() == TQIBEspForm::EsitoChiudi;
            // Only after "No" is the window still to be closed; after "Yes" it has been confirmed,
            // and pressing the close button then could undo that outcome.
            if (apertoDopoIlNo)
                controllo<QPushButton>(f, QStringLiteral("CancelBtn"))->click();
        });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // Asked once, naming the file in full, in the "Yes" cases as in the "No" ones.
    EXPECT_EQ(m_ui.messages(QStringLiteral("confirmation")),
              QStringList{QStringLiteral("Il file \"%1\" esiste già.\rSostituirlo con i dati esportati?").arg(esistente)});
    EXPECT_EQ(apertoDopoIlNo, !caso.sostituisci);
    // Covers both answers: after "No" the old bytes must be there unchanged, after "Yes" they must
    // be gone.
    EXPECT_EQ(readBytes(esistente) == "dati di prima", !caso.sostituisci);
    EXPECT_TRUE(m_ui.messages(QStringLiteral("error")).isEmpty()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
}

// The last case checks that "ExcelL", which works through CSV files, asks about the xls the user
// chose and not about one of those.
INSTANTIATE_TEST_SUITE_P(
    Casi, FileEsistente,
    ::testing::Values(CasoEsistente{"TextYes", "Testo", "CLIENTI.CSV", "CLIENTI.CSV", true},
                      CasoEsistente{"TextNo", "Testo", "CLIENTI.CSV", "CLIENTI.CSV", false},
                      CasoEsistente{"LibreOfficeXlsxYes", "LibreOfficeXLSX", "CLIENTI.xlsx", "CLIENTI.xlsx", true},
                      CasoEsistente{"LibreOfficeXlsxNo", "LibreOfficeXLSX", "CLIENTI.xlsx", "CLIENTI.xlsx", false},
                      CasoEsistente{"ExcelLAsksForTheXls", "ExcelL", "CLIENTI.xls", "CLIENTI.xls", false}),
    caseName<CasoEsistente>);

// A file of the user's that bears the name of the "Excel L" kinds' work
// files is no work file: it stays as it was.
TEST_F(EsportazioniTest, ExcelLLeavesTheUsersCsvAlone)
{
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI ORDER BY CODICE"));
    // The returned path is not needed: this kind finds soffice on PATH.
    falsoSofficeSulPath(ExportTest::kCopia);
    for (const char *nome : {"CLIENTI.csv", "CLIENTIutf8.csv"})
        writeBytes(m_dir->file(QString::fromLatin1(nome)), "mio");
    // No existing file is called CLIENTI.xls, so no question is asked and no answer has to be
    // queued.
    confermaCon(QStringLiteral("ExcelL"), m_dir->path(), QStringLiteral("CLIENTI.xls"));
    AmbitoEsportazione a = ambito();
    Esporta(a);
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")), QStringList{"EXPORT SU FILE EXCEL TERMINATO !!!"})
        << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readBytes(m_dir->file(QStringLiteral("CLIENTI.csv"))), QByteArray("mio"));
    EXPECT_EQ(readBytes(m_dir->file(QStringLiteral("CLIENTIutf8.csv"))), QByteArray("mio"));
    // The whole listing is compared: it adds the new xls to what was there and shows that the
    // export's own work files are gone. QDir sorts by name ignoring case, which puts "CLIENTI."
    // before "CLIENTIutf8".
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files),
              (QStringList{"CLIENTI.csv", "CLIENTI.xls", "CLIENTIutf8.csv", "file.txt"}));
}

// One answer, given by its SQL, and the kind to export it with. The first column has to be CODICE,
// with 2 on the second row, because the test recognises its row by that value.
struct CasoRiga
{
    const char *name;
    const char *sql;
    const char *tipo;
};

class RigaCorrente : public EsportazioniTest, public ::testing::WithParamInterface<CasoRiga>
{
};

// After an export the answer is on the row the user left it on.
TEST_P(RigaCorrente, StaysWhereTheUserLeftIt)
{
    const CasoRiga &caso = GetParam();
    apriRisposta(QString::fromUtf8(caso.sql));
    const QString soffice = falsoSofficeSulPath(ExportTest::kCopia);
    TDataSet &risposta = m_tabRispTmp.DataSet();
    // Moves to the second of three rows. Neither the first nor the last will do, since an export
    // that simply went back to the start, or stayed at the end, would then go unnoticed.
    risposta.First();
    risposta.Next();
    const QString codice = risposta.Fields().Fields(0)->AsString();
    // Checks the starting point; on another row the comparison after the export would prove less
    // than it seems to.
    ASSERT_EQ(codice, QStringLiteral("2"));
    const QString tipo = QString::fromLatin1(caso.tipo);
    // A name of its own for each kind, with no such file in the folder, so the question about
    // replacing does not come up.
    confermaCon(tipo, m_dir->path(), tipo == QLatin1String("Testo") ? QStringLiteral("R.CSV") : QStringLiteral("R.xlsx"),
                [soffice](QWidget &f) { controllo<QLineEdit>(f, QStringLiteral("EditEseguibileExcel"))->setText(soffice); });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    EXPECT_EQ(risposta.Fields().Fields(0)->AsString(), codice);
    // The export reads the rows to the end, so the end mark has to be cleared as well as the row
    // restored.
    EXPECT_FALSE(risposta.Eof());
}

// The kinds cover a file written straight from the rows and one that goes through a conversion;
// both have to read the whole answer and put its row back.
INSTANTIATE_TEST_SUITE_P(
    Casi, RigaCorrente,
    ::testing::Values(CasoRiga{"Text", "SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE", "Testo"},
                      // The server cannot count this answer as a derived
                      // table: its rows are fetched to the end instead.
                      CasoRiga{"TextTwoColumnsOfOneName", "SELECT CODICE, NOME, CODICE FROM CLIENTI ORDER BY 1",
                               "Testo"},
                      CasoRiga{"LibreOfficeXlsx", "SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE",
                               "LibreOfficeXLSX"}),
    caseName<CasoRiga>);

// RTLD_NOLOAD loads nothing and gives a handle only when the library is already in the process.
// That handle counts as one more use, which dlclose gives back before the test is skipped.
TEST_F(EsportazioniTest, MissingSpreadsheetLibraryNamesTheFileLookedFor)
{
    // A library another test of this program loaded and the system kept
    // (it may refuse to unload it) is found by its name wherever it lies.
    if (void *caricata = ::dlopen("libOlbex.so", RTLD_LAZY | RTLD_NOLOAD)) {
        ::dlclose(caricata);
        GTEST_SKIP() << "libOlbex.so è già caricata in questo processo";
    }
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI"));
    confermaCon(QStringLiteral("ExcelX"), m_dir->path(), QStringLiteral("CLIENTI.xlsx"));
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // The program folder in the text is the temporary one made by the fixture, which holds no
    // library unless a test copies it there.
    EXPECT_EQ(m_ui.messages(QStringLiteral("warning")),
              QStringList{QStringLiteral("Non trovato il file Olbex.dll: su questo sistema è la libreria \"libOlbex.so\", "
                                         "cercata nella cartella del programma (\"%1\") e nelle cartelle delle "
                                         "librerie del sistema.")
                              .arg(m_programma->path())});
}

TEST_F(EsportazioniTest, SpreadsheetLibraryFailureTellsTheCause)
{
    // With the library in the program folder the search succeeds, so the export gets as far as the
    // target folder, the thing meant to fail here. ASSERT, because without the copy the test would
    // end in the warning of the test above.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVAF_OLBEX_PATH), m_programma->file(QStringLiteral("libOlbex.so"))));
    falsoSofficeSulPath(ExportTest::kCopia);
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI"));
    confermaCon(QStringLiteral("Excel"), m_dir->file(QStringLiteral("manca")), QStringLiteral("CLIENTI.xls"));
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // One error holding the kind's heading, then after "\r" the same sentence the text and
    // LibreOffice kinds use for a missing folder.
    EXPECT_EQ(m_ui.messages(QStringLiteral("error")),
              QStringList{QStringLiteral("ERRORE NELL' EXPORT SU FILE EXCEL!!!\rImpossibile scrivere il file \"%1\": la "
                                         "cartella \"%2\" non esiste.")
                              .arg(m_dir->file(QStringLiteral("manca/CLIENTI.xls")), m_dir->file(QStringLiteral("manca")))});
}

} // namespace

} // namespace korvaf::test
