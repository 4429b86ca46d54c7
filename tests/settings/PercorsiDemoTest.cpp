// The demo's base paths and program paths changed end to end by scripts of
// the host stand-in, the archive read after each step.
#include "support/SqlRows.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Runs the host program as a separate process, feeds it a script of window commands and then
// checks what it left in the demo's archive. Each call of copione() is a new run, so whatever a
// later run finds was really stored and not just held in a window. Nothing here creates the demo
// folder, so a test has to run a script before it reads the archive or adds folders. Steps within
// a test build on each other, while each test has its own temporary folder and starts from a new
// demo. Refusals are found in the standard error that copione() returns.
class PercorsiDemoTest : public ::testing::Test
{
protected:
    // Plays the steps on the demo; what the host wrote to its standard error.
    QString copione(const QString &passi, int uscita = 0)
    {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform opens the windows without a display; the rest of the environment
        // is passed on unchanged.
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(ambiente);
        // With "-" the script comes from standard input instead of a file.
        p.start(QStringLiteral(KORVAF_HOST_FILE), {"--script", "-", "demo", demo()});
        p.write(passi.toUtf8());
        // Marks the end of the script; a host still reading standard input would otherwise wait
        // for more.
        p.closeWriteChannel();
        // Waits up to three minutes. An EXPECT rather than an ASSERT, so that the host's error
        // text is still read and shown with the exit code.
        EXPECT_TRUE(p.waitForFinished(180000));
        const QString errori = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), uscita) << errori.toStdString();
        return errori;
    }
    QString demo() const { return dir.file("demo"); }
    QString archivio() const { return demo() + "/archivi/demo/archivio.fdb"; }
    // Rows come back as text with "|" between the columns, sorted by ID, so value(2) below is the
    // third path.
    QStringList percorsi()
    {
        return rowsOf(archivio(), "SELECT ID,DESCRIZIONE,PERCORSO,SCANNER,STORICOIMMDOC "
                                  "FROM PERCORSIBASE ORDER BY ID");
    }
    QStringList situazioni(int id)
    {
        return rowsOf(archivio(), QStringLiteral("SELECT NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI "
                                                 "WHERE IDPERCORSO=%1 ORDER BY NOMESITUAZIONE")
                                      .arg(id));
    }
    // A column without a value shows as "null" in these rows.
    QStringList programmi()
    {
        return rowsOf(archivio(), "SELECT IDUTENTE,PROGRAMMA,NOMECONTENUTO,PERCORSOPROGRAMMA,"
                                  "PERCORSOCONTENUTO FROM PERCORSIPROGRAMMI ORDER BY IDUTENTE");
    }

    // gtest builds a new fixture object for each test, so the demo is never shared between tests.
    TempDir dir;
};

// Common start of the base path scripts: it opens the window and waits for it, so that the
// commands that follow find it there.
const QString kBase = "call ShowPercorsiBaseFormX 1 1\nwait-window \"Percorsi base\"\n";

TEST_F(PercorsiDemoTest, BasePathsAddedEditedGivenSituationsAndDeleted)
{
    // Opens the window and changes nothing, which leaves the demo's starting rows for the checks
    // below.
    copione(kBase);
    const QString documenti = demo() + "/documenti";
    EXPECT_EQ(percorsi(), (QStringList{"1|Archivio demo|" + demo() + "/archivi/demo|0|1",
                                       "2|Documenti|" + documenti + "|1|0"}));
    EXPECT_EQ(situazioni(1), (QStringList{"DDT", "Fatture"}));

    // The folder is picked in a second window that ButtonPercorso opens; after its ButtonOk the
    // commands act on the base paths window again.
    copione(kBase + "click ButtonNuovo\nset EditDescrizione Scansioni\nclick ButtonPercorso\n"
                    "wait-window \"Selezione percorso\"\nset DirectoryListBoxSelDir " + documenti
            + "\nclick ButtonOk\nclick ButtonMemorizza\n");
    // The new row gets ID 3, the next after the demo's two, and both flags at 0. value() gives an
    // empty string if the row is missing, so the check fails without reading past the end.
    EXPECT_EQ(percorsi().value(2), "3|Scansioni|" + documenti + "|0|0");

    // The quotes keep a text with spaces together as one argument of the script.
    copione(kBase + "row ID 3\nclick ButtonEdit\nset EditDescrizione \"Scansioni dell'anno\"\n"
                    "click CheckBoxScanner\nclick ButtonMemorizza\n");
    // The apostrophe typed in the description is stored as the acute accent U+00B4, and the click
    // on the check box turns SCANNER from 0 to 1.
    EXPECT_EQ(percorsi().value(2), "3|Scansioni dell\u00B4anno|" + documenti + "|1|0");

    // The answer to a question is given before the click that raises it, here and in the other
    // scripts.
    copione(kBase + "row ID 3\nclick SpeedButton1\nwait-window \"Situazioni Percorso\"\n"
                    "click ButtonSelUtenti\nclick ButtonAddEscludi\nanswer Sì\nclick ButtonOk\n");
    EXPECT_EQ(situazioni(3).size(), 9);

    // Annulla after Nuovo leaves no row behind.
    copione(kBase + "click ButtonNuovo\nclick ButtonAnnulla\n");
    EXPECT_EQ(percorsi().size(), 3);

    // Closing during an insert is refused; the script's end then cancels.
    const QString errori = copione(kBase + "click ButtonNuovo\nanswer Ok\nclose\n"
                                           "expect-message \"Memorizzare o annullare\"\n"
                                           "click ButtonAnnulla\n");
    EXPECT_TRUE(errori.contains("Memorizzare o annullare le modifiche in corso"))
        << errori.toStdString();
    EXPECT_EQ(percorsi().size(), 3);

    // Deleting the path also removes its situations, while those of path 1 stay.
    copione(kBase + "row ID 3\nanswer Sì\nclick ButtonElimina\n");
    EXPECT_EQ(percorsi().size(), 2);
    EXPECT_TRUE(situazioni(3).isEmpty());
    EXPECT_EQ(situazioni(1), (QStringList{"DDT", "Fatture"}));
    // The windows keep their place and layout under their own codes.
    EXPECT_EQ(rowsOf(archivio(), "SELECT CODICEPROGETTO,CODICESITUAZIONE FROM STOPOS1 "
                                 "WHERE CODICEPROGETTO=203"),
              QStringList{"203|11"});
}

TEST_F(PercorsiDemoTest, ProgramPathsFromBothExports)
{
    const QString documenti = demo() + "/documenti";
    // The program path is never filled in, so it is stored as null next to the content path.
    copione("call ShowPercorsiProgrammiFormX 1 1\nwait-window \"Percorsi programmi\"\n"
            "click ButtonNuovo\nset EditIDUtente -1\nset ComboProgramma WORD\n"
            "set ComboNomeContenuto ARC_PALLET\nset EditPercorsoContenuto " + documenti
            + "/pallet.doc\nclick ButtonMemorizza\n");
    // Sorted by IDUTENTE, so the new row of user -1 comes before the demo's own row of user 1.
    EXPECT_EQ(programmi(), (QStringList{"-1|WORD|ARC_PALLET|null|" + documenti + "/pallet.doc",
                                        "1|EXCEL|STPARTITARIO|null|" + documenti + "/partitario.xls"}));

    // The second export opens the same data: it finds the row stored through the first one and
    // changes it.
    copione("call ShowPercorsiProgrammiArcFormX 1 1\nwait-window \"Percorsi programmi\"\n"
            "row IDUTENTE -1\nclick ButtonEdit\nset EditPercorsoContenuto " + documenti
            + "/bancali.doc\nclick ButtonMemorizza\nclose\n");
    EXPECT_EQ(programmi().value(0), "-1|WORD|ARC_PALLET|null|" + documenti + "/bancali.doc");

    // One row is deleted through each export, so both have to reach the archive for the table to
    // end up empty.
    copione("call ShowPercorsiProgrammiArcFormX 1 1\nwait-window \"Percorsi programmi\"\n"
            "row IDUTENTE -1\nanswer Sì\nclick ButtonElimina\nclose\n");
    copione("call ShowPercorsiProgrammiFormX 1 1\nwait-window \"Percorsi programmi\"\n"
            "row IDUTENTE 1\nanswer Sì\nclick ButtonElimina\n");
    EXPECT_TRUE(programmi().isEmpty());
    // Both exports were opened, yet one code is stored: the two windows share the same saved
    // position.
    EXPECT_EQ(rowsOf(archivio(), "SELECT CODICEPROGETTO,CODICESITUAZIONE FROM STOPOS1 "
                                 "WHERE CODICEPROGETTO=203"),
              QStringList{"203|32"});
    EXPECT_EQ(rowsOf(archivio(), "SELECT DISTINCT CODICEPROGETTO,CODICESITUAZIONE FROM STOASP1 "
                                 "WHERE CODICEPROGETTO=203"),
              QStringList{"203|33"});
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

// The condition is pasted into the SQL as it is, so callers pass a complete clause with its own
// quotes. Rows are sorted by CODICE and not by name, and the expected lists follow that order.
QStringList valoriTabX(const QString &archivio, const QString &condizione)
{
    return rowsOf(archivio, "SELECT NOME,TESTO,UTENTE FROM TABX WHERE " + condizione
                                + " ORDER BY CODICE");
}

TEST_F(PercorsiDemoTest, PdfSettingsOfAKindWithBaseAndPartialPath)
{
    const QString documenti = demo() + "/documenti";
    // The page is chosen by its label, "Ord. Cli.", while the keys it stores end in the suffix
    // OrdC.
    const QString inizio = "call ShowSalvaPDFFormX 1 1\nwait-window \"Impostazioni storicizzazione\"\n"
                           "click \"Ord. Cli.\"\n";
    copione(inizio + "click Cancel\n");
    EXPECT_EQ(valoriTabX(archivio(), "NOME LIKE '%PDFDDT'").value(1), "IDPercorsoPDFDDT|2|null")
        << "the demo's delivery notes go to Documenti";
    // Opening the page and cancelling must not store default values for a kind that has none yet.
    EXPECT_TRUE(valoriTabX(archivio(), "NOME LIKE '%OrdC'").isEmpty());
    // The folder has to exist before it can be picked below, and the demo is already there thanks
    // to the run above.
    ASSERT_TRUE(QDir(documenti).mkpath("ordini/2026"));

    // The base path from the search window.
    copione(inizio + "click CheckAbilitaGenPDF\nclick ButtonPercorsoBase\nwait-window Ricerca\n"
                     "row ID 2\nclick \"&Ritorna\"\nwait-window \"Impostazioni storicizzazione\"\n"
                     "pause 1\nclick ButtonOk\n");
    // A partial path left empty is stored as null, whereas the untouched offset is stored as "0".
    EXPECT_EQ(valoriTabX(archivio(), "NOME LIKE '%OrdC'"),
              (QStringList{"AbilitaGenPDFOrdC|1|null", "IDPercorsoPDFOrdC|2|null",
                           "PercorsoParPDFOrdC|null|null", "OffsetPDFOrdC|0|null"}));

    // A folder outside the base path is refused, one inside it taken.
    const QString errori = copione(
        inizio + "pause 1\nclick ButtonPercorsoParziale\nwait-window \"Selezione percorso\"\n"
                 "set DirectoryListBoxSelDir " + demo() + "/archivi\nanswer Ok\nclick ButtonOk\n"
                 "set DirectoryListBoxSelDir " + documenti + "/ordini/2026\nclick ButtonOk\n"
                 "wait-window \"Impostazioni storicizzazione\"\nclick ButtonOk\n");
    // The refusal leaves the selection window open, which is why the script can set a second
    // folder without opening it again.
    EXPECT_TRUE(errori.contains("Attenzione: è necessario specificare un percorso all'interno di \""
                                + documenti + "\""))
        << errori.toStdString();
    // The documents folder is taken off the picked path, leaving "ordini/2026". This works only
    // because the previous run stored base path 2 and this one read it back.
    EXPECT_EQ(valoriTabX(archivio(), "NOME='PercorsoParPDFOrdC'"),
              QStringList{"PercorsoParPDFOrdC|ordini/2026|null"});
}

TEST_F(PercorsiDemoTest, CompanyFormWithTheLegalFormFromTheSearchWindow)
{
    const QString inizio = "call ShowKorvaFormX 1 1\nwait-window \"Impostazione ditta\"\n";
    copione(inizio + "click Cancel\n");
    // The starting values: SRL is the code that the last run replaces.
    EXPECT_EQ(valoriTabX(archivio(), "NOME IN ('Ditta_Codice','Ditta_NaturaGiuridica')"),
              (QStringList{"Ditta_Codice|DEMO|null", "Ditta_NaturaGiuridica|SRL|null"}));
    EXPECT_EQ(rowsOf(archivio(), "SELECT COUNT(*) FROM NATGIU"), QStringList{"8"});

    // Leaving the search without a choice keeps the code; a wrong year is
    // refused and nothing is stored until it is mended.
    const QString errori = copione(
        inizio + "set EditTelefono1 \"06 1234567\"\nclick ButtonNaturaGiuridica\n"
                 "wait-window Ricerca\nclose\nwait-window \"Impostazione ditta\"\n"
                 "set EditAnnoCorrente 20a5\nanswer Ok\nclick ButtonOk\n"
                 "expect-message \"anno impostato non è valido\"\nclick Cancel\n");
    EXPECT_TRUE(errori.contains("[warning] Attenzione: l'anno impostato non è valido"))
        << errori.toStdString();
    // The telephone was valid but is not stored either: the wrong year stops the whole save, and
    // Cancel then drops the entries.
    EXPECT_TRUE(valoriTabX(archivio(), "NOME='Ditta_Telefono1'").isEmpty());

    // This time a row is chosen and returned, so its code replaces the one in the form and is
    // stored with the telephone.
    copione(inizio + "set EditTelefono1 \"06 1234567\"\nclick ButtonNaturaGiuridica\n"
                     "wait-window Ricerca\nrow CODICE SPA\nclick \"&Ritorna\"\n"
                     "wait-window \"Impostazione ditta\"\nclick ButtonOk\n");
    EXPECT_EQ(valoriTabX(archivio(), "NOME IN ('Ditta_NaturaGiuridica','Ditta_Telefono1')"),
              (QStringList{"Ditta_NaturaGiuridica|SPA|null", "Ditta_Telefono1|06 1234567|null"}));
    // The company name is read from MEMO instead of TESTO, and its line break is still CR LF after
    // the form has been saved.
    EXPECT_EQ(rowsOf(archivio(), "SELECT MEMO FROM TABX WHERE NOME='Ditta_RagSoc'"),
              QStringList{"Ditta dimostrativa\r\nKorvaF"});
}

} // namespace
} // namespace korvaf::test
