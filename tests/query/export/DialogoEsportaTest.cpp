/*
 * Drives the export dialog in two ways. Some tests build TQIBEspForm directly, work its controls
 * and read back the outcome, the caller's strings and the ini. Others queue a handler in m_ui and
 * call Esporta, and the handler sets and confirms the dialog while that call is still running, so
 * it has to be queued first. Results are then read from the written file or table, from the
 * messages recorded in m_ui and from the starts in m_avvii. The progress window is tested on its
 * own, without the fixture.
 */
#include "DialogoEsportaFixture.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/ini/TIniFile.h"
#include "platform/firebird/TIBDatabase.h"
#include "query/export/Esportazione.h"
#include "query/export/TAvanzamentoForm.h"
#include "query/export/TQIBEspForm.h"

#include "support/FileBytes.h"
#include "support/GuastiFinestra.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace korvaf::test {

namespace {

TEST_F(DialogoEsportaTest, ReadsItsParametersAndFollowsTheKind)
{
    TIniFile parametri = ini();
    // The section is the company's name, the same kDitta the dialog receives. The values must be
    // in the ini before the dialog is built, since this test never shows it and checks its fields
    // right after construction.
    parametri.WriteString(kDitta, QStringLiteral("Directory bin"), QStringLiteral("/bin/dir/"));
    parametri.WriteString(kDitta, QStringLiteral("StampaMemoEstesi"), QStringLiteral("Si"));
    parametri.WriteString(kDitta, QStringLiteral("Programma riferimento Excel"), QStringLiteral("/usr/bin/calc"));
    QString nome = QStringLiteral("CLIENTI.CSV");
    QString separatore = QStringLiteral(";");
    TQIBEspForm dialogo(nullptr, nome, separatore, kDitta, nullptr);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Esporta - Ditta: DITTA1"));
    // No export folder, no temporary folder: the program folder's "bin".
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditPercorso"))->text(), QStringLiteral("/bin/dir/"));
    EXPECT_TRUE(controllo<QCheckBox>(dialogo, QStringLiteral("CheckStampaMemoEstesi"))->isChecked());
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditEseguibileExcel"))->text(), QStringLiteral("/usr/bin/calc"));
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditNomeFile"))->text(), QStringLiteral("CLIENTI.CSV"));

    scegliTipo(dialogo, QStringLiteral("IB"));
    // The table kind puts its own name in place of CLIENTI.CSV and relabels the button, because
    // what is asked for is now a table and not a file.
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditNomeFile"))->text(), QStringLiteral("EXPORT"));
    EXPECT_EQ(controllo<QPushButton>(dialogo, QStringLiteral("ButtonNomeFile"))->text(), QStringLiteral("Nome Tabella"));
    // isHidden rather than isVisible: the dialog is never shown here, so isVisible would be false
    // for every control and prove nothing.
    EXPECT_TRUE(controllo<QLineEdit>(dialogo, QStringLiteral("EditPercorso"))->isHidden());
    EXPECT_TRUE(controllo<QLineEdit>(dialogo, QStringLiteral("EditSeparatore"))->isHidden());
    EXPECT_TRUE(controllo<QCheckBox>(dialogo, QStringLiteral("CheckSaltaIntestazioni"))->isHidden());

    scegliTipo(dialogo, QStringLiteral("LibreOfficeXLSX"));
    // The name went from CLIENTI.CSV to EXPORT and now comes back as CLIENTI.xlsx: the file's base
    // name outlives the visit to the table kind and only its extension follows the new kind.
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditNomeFile"))->text(), QStringLiteral("CLIENTI.xlsx"));
    EXPECT_FALSE(controllo<QLineEdit>(dialogo, QStringLiteral("EditPercorso"))->isHidden());
    EXPECT_TRUE(controllo<QLineEdit>(dialogo, QStringLiteral("EditTagSostRitornoCapo"))->isHidden());
    EXPECT_TRUE(controllo<QPushButton>(dialogo, QStringLiteral("ButtonApriExcelUnione"))->isEnabled());

    scegliTipo(dialogo, QStringLiteral("Testo"));
    auto *fissa = controllo<QCheckBox>(dialogo, QStringLiteral("ButtonLunghezzaFissa"));
    // Fixed length puts "|" in the separator field; the second click must bring back the ";" that
    // was there before, not leave the "|".
    fissa->click();
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditSeparatore"))->text(), QStringLiteral("|"));
    fissa->click();
    EXPECT_EQ(controllo<QLineEdit>(dialogo, QStringLiteral("EditSeparatore"))->text(), QStringLiteral(";"));

    auto *salta = controllo<QCheckBox>(dialogo, QStringLiteral("CheckSaltaIntestazioni"));
    // Ticked first, so that the later "not checked" proves that skipping the headers clears the
    // qualification, and not that it had never been set.
    controllo<QCheckBox>(dialogo, QStringLiteral("CheckQualificaCampi"))->setChecked(true);
    salta->click();
    EXPECT_FALSE(controllo<QCheckBox>(dialogo, QStringLiteral("CheckQualificaCampi"))->isChecked());
    EXPECT_TRUE(controllo<QCheckBox>(dialogo, QStringLiteral("CheckQualificaCampi"))->isHidden());
}

TEST_F(DialogoEsportaTest, EachKindOfFailureIsToldByTheOnePolicyAndTheDialogStays)
{
    QString nome = QStringLiteral("CLIENTI.CSV");
    QString separatore = QStringLiteral(";");
    TQIBEspForm dialogo(nullptr, nome, separatore, kDitta, nullptr);
    // Shown without a modal loop, because the check after each failure asks isVisible, which is
    // true only for a window on screen.
    dialogo.show();
    for (const Guasto &g : guastiFinestra()) {
        SCOPED_TRACE(g.nome);
        // Records pile up in the service; without this each round would also see the messages of
        // the failures before it.
        m_ui.records.clear();
        // The folder picker fails as the work behind it could.
        m_ui.onRequest = [&g](const ui::ScriptedUiService::Record &) { g.solleva(); };
        controllo<QPushButton>(dialogo, QStringLiteral("ButtonPercorso"))->click();
        // The hook holds a reference to this round's g and would raise again on the next request,
        // so it is removed before the messages are compared.
        m_ui.onRequest = nullptr;
        // An empty expected text stands for a failure that must pass without a message: the
        // comparison is then with an empty list, not with a list of one empty string.
        const QString atteso = g.attesoIn();
        EXPECT_EQ(m_ui.messages(), atteso.isEmpty() ? QStringList() : QStringList{atteso});
        EXPECT_TRUE(dialogo.isVisible());
    }
    dialogo.reject();
}

TEST_F(DialogoEsportaTest, CloseStoresTheFourParameters)
{
    QString nome = QStringLiteral("CLIENTI.CSV");
    QString separatore = QStringLiteral(";");
    TQIBEspForm dialogo(nullptr, nome, separatore, kDitta, nullptr);
    // None of these values is in the ini beforehand, so what is read back below can only have come
    // from the dialog.
    controllo<QLineEdit>(dialogo, QStringLiteral("EditTagSostRitornoCapo"))->setText(QStringLiteral("<br>"));
    controllo<QLineEdit>(dialogo, QStringLiteral("EditEseguibileExcel"))->setText(QStringLiteral("/opt/calc"));
    controllo<QLineEdit>(dialogo, QStringLiteral("EditExcelPreimpostato"))->setText(QStringLiteral("/opt/m.xlsm"));
    // Closing without confirming still stores the parameters; only the outcome and the caller's
    // nome stay as they were.
    controllo<QPushButton>(dialogo, QStringLiteral("CancelBtn"))->click();
    EXPECT_EQ(dialogo.Esito(), TQIBEspForm::EsitoChiudi);
    EXPECT_EQ(nome, QStringLiteral("CLIENTI.CSV"));
    // A second TIniFile reads the values back while the dialog still exists, so they are stored by
    // the click and not by the dialog's destructor. The empty default keeps a missing key from
    // passing.
    const TIniFile letto = ini();
    EXPECT_EQ(letto.ReadString(kDitta, QStringLiteral("StampaMemoEstesiTag"), {}), QStringLiteral("<br>"));
    EXPECT_EQ(letto.ReadString(kDitta, QStringLiteral("Programma riferimento Excel"), {}), QStringLiteral("/opt/calc"));
    EXPECT_EQ(letto.ReadString(kDitta, QStringLiteral("Excel Preimpostato"), {}), QStringLiteral("/opt/m.xlsm"));
}

TEST_F(DialogoEsportaTest, ConfirmationJoinsFolderAndNameOrRefuses)
{
    QString nome = QStringLiteral("CLIENTI.CSV");
    QString separatore = QStringLiteral(";");
    TQIBEspForm dialogo(nullptr, nome, separatore, kDitta, nullptr);
    auto *percorso = controllo<QLineEdit>(dialogo, QStringLiteral("EditPercorso"));
    percorso->clear();
    controllo<QPushButton>(dialogo, QStringLiteral("OKBtn"))->click();
    // EsitoChiudi is also what a refused confirmation leaves, so a caller cannot take the export
    // as confirmed after the warning.
    EXPECT_EQ(dialogo.Esito(), TQIBEspForm::EsitoChiudi);
    EXPECT_EQ(m_ui.messages(QStringLiteral("warning")),
              QStringList{"Indicare la cartella di destinazione del file"});
    // The same dialog is confirmed again with a folder: the refusal has not closed it for good or
    // spoilt its state.
    percorso->setText(QStringLiteral("/tmp/esporta"));
    controllo<QPushButton>(dialogo, QStringLiteral("OKBtn"))->click();
    EXPECT_EQ(dialogo.Esito(), TQIBEspForm::EsitoSemplice);
    // The constructor took nome by reference and the confirmation writes the full path into it:
    // "/tmp/esporta" and "CLIENTI.CSV" are joined with one slash, though the folder was typed
    // without one at its end.
    EXPECT_EQ(nome, QStringLiteral("/tmp/esporta/CLIENTI.CSV"));
    EXPECT_EQ(dialogo.TipoExport(), QStringLiteral("Testo"));
    // This test leaves StampaMemoEstesi out of the ini, and a missing parameter counts as "No".
    EXPECT_EQ(dialogo.StampaMemoEstesi(), QStringLiteral("No"));
}

TEST_F(DialogoEsportaTest, TextExportThroughTheDialog)
{
    apriRisposta(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE"));
    // The handler runs inside Esporta, at the point where the dialog would wait for the user. It
    // sets only the folder; kind, name and separator are the ones the dialog proposes.
    m_ui.modalHandlers.enqueue([this](QWidget &finestra) {
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // The name CLIENTI.CSV comes from the table name "clienti" in the scope. With ";" as
    // separator, "ROSSI; MARIO" contains it and is enclosed in quotes, while "BIANCHI|LUCA" goes
    // out bare. The euro sign checks the Windows-1252 encoding, which has it where Latin-1 does
    // not.
    EXPECT_EQ(lineeWin1252(m_dir->file(QStringLiteral("CLIENTI.CSV"))),
              (QStringList{"CODICE;NOME", "1;\"ROSSI; MARIO\"", "2;BIANCHI|LUCA", QString::fromUtf8("3;VERDI \u20AC")}));
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")), QStringList{"EXPORT SU FILE TERMINATO !!!"});
    // One true and one false, in this order: a caller that disables something during the export
    // gets the signal to enable it again.
    EXPECT_EQ(m_flag, (QList<bool>{true, false}));
}

TEST_F(DialogoEsportaTest, FailedNewExportFallsBackToTheOldOne)
{
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI ORDER BY CODICE"));
    // The first attempt cannot create its file: the cause is told, then the
    // older export is asked again, with what the user set, and writes where
    // it is told.
    m_ui.modalHandlers.enqueue([this](QWidget &finestra) {
        // The folder "manca" is never created, so the new export fails when it comes to write its
        // file.
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->file(QStringLiteral("manca")));
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    QString percorsoRiproposto;
    // Handlers are used in the order they were queued, so this one meets the older export's
    // dialog.
    m_ui.modalHandlers.enqueue([this, &percorsoRiproposto](QWidget &finestra) {
        // Read before the field is overwritten: this is the folder the dialog proposes on its own,
        // expected to be the one that has just failed.
        percorsoRiproposto = controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->text();
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        controllo<QCheckBox>(finestra, QStringLiteral("CheckQualificaCampi"))->setChecked(true);
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // The list has a single entry: the first attempt tells its cause once and the second adds no
    // error of its own.
    EXPECT_EQ(m_ui.messages(QStringLiteral("error")),
              QStringList{QStringLiteral("Impossibile scrivere il file \"%1\": la cartella \"%2\" non esiste.")
                              .arg(m_dir->file(QStringLiteral("manca/CLIENTI.CSV")), m_dir->file(QStringLiteral("manca")))});
    EXPECT_EQ(percorsoRiproposto, m_dir->file(QStringLiteral("manca")));
    // A plain header: the older export ignores the qualification.
    EXPECT_EQ(lineeWin1252(m_dir->file(QStringLiteral("CLIENTI.CSV"))), (QStringList{"CODICE", "1", "2", "3"}));
    // Only the attempt that wrote the file announces the end; the failed one must not.
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")), QStringList{"EXPORT SU FILE TERMINATO !!!"});
}

TEST_F(DialogoEsportaTest, TableCopyThroughTheDialog)
{
    apriRisposta(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI"));
    m_ui.modalHandlers.enqueue([](QWidget &finestra) {
        // The kind comes before the name, since choosing "IB" writes EXPORT into the name field
        // and would wipe out a name typed earlier.
        scegliTipo(finestra, QStringLiteral("IB"));
        controllo<QLineEdit>(finestra, QStringLiteral("EditNomeFile"))->setText(QStringLiteral("tmpdialogo"));
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")),
              QStringList{"Export su tabella in formato interbase terminato"});
    // The name was typed in small letters and the query finds the table as TMPDIALOGO; Firebird
    // folds unquoted names to capitals. The count of 3 is the whole answer.
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM TMPDIALOGO")), QStringList{"3"});
    // The table is in the database and not in the temporary folder, so nothing else here removes
    // it.
    esegui({"DROP TABLE TMPDIALOGO"});
}

TEST_F(DialogoEsportaTest, SpreadsheetLibraryKindsRefuseAnAnswerInMemory)
{
    // The answer is held in memory. The spreadsheet library is handed the database name and the
    // SQL text, as the log in ExcelKindRunsTheSiblingLibrary shows, and not the rows, so this kind
    // has to refuse it.
    apriRispostaInMemoria(QStringLiteral("SELECT CODICE FROM CLIENTI"));
    m_ui.modalHandlers.enqueue([this](QWidget &finestra) {
        scegliTipo(finestra, QStringLiteral("Excel"));
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // ASSERT and not EXPECT, because first() below needs a list that is not empty.
    ASSERT_EQ(m_ui.messages(QStringLiteral("warning")).size(), 1);
    // The warning has to point the user to a kind that can do the job, and only that part of its
    // text is checked.
    EXPECT_TRUE(m_ui.messages(QStringLiteral("warning")).first().contains(QStringLiteral("LibreOffice Convert XLS")));
}

TEST_F(DialogoEsportaTest, OpenStartsTheProgramOnTheConvertedFile)
{
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI"));
    const QString soffice = falsoSoffice(*m_dir, kCopia) + QStringLiteral("/soffice");
    m_ui.modalHandlers.enqueue([this, soffice](QWidget &finestra) {
        scegliTipo(finestra, QStringLiteral("LibreOfficeXLSX"));
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        // Two programs are in play: this field names the converter that makes the xlsx, while the
        // program that opens the result comes from CaricaParametro. Here they differ, so the test
        // can tell which one was started.
        controllo<QLineEdit>(finestra, QStringLiteral("EditEseguibileExcel"))->setText(soffice);
        controllo<QPushButton>(finestra, QStringLiteral("BitBtnApriExcel"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    // Answers one parameter only, so asking for it under another name would give an empty string
    // and no start.
    a.CaricaParametro = [](const QString &nome) {
        return nome == QLatin1String("Programma riferimento Excel") ? QStringLiteral("/usr/bin/calc") : QString();
    };
    Esporta(a);
    EXPECT_TRUE(m_ui.messages(QStringLiteral("error")).isEmpty()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(m_dir->file(QStringLiteral("CLIENTI.xlsx"))));
    // A single start, with the converted file as its only argument and not the folder or the
    // intermediate CSV.
    EXPECT_EQ(m_avvii, QStringList{QStringLiteral("/usr/bin/calc ") + m_dir->file(QStringLiteral("CLIENTI.xlsx"))});

    // Without the parameter nothing is started.
    a.CaricaParametro = [](const QString &) { return QString(); };
    // A second run on the same scope and the same open answer. It asks for the XLS kind, so its
    // target is not the xlsx left by the first run and no question about replacing it comes up.
    m_ui.modalHandlers.enqueue([this, soffice](QWidget &finestra) {
        scegliTipo(finestra, QStringLiteral("LibreOfficeXLS"));
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        controllo<QLineEdit>(finestra, QStringLiteral("EditEseguibileExcel"))->setText(soffice);
        controllo<QPushButton>(finestra, QStringLiteral("BitBtnApriExcel"))->click();
        return 1;
    });
    Esporta(a);
    // last() because m_ui still holds what the first run recorded.
    EXPECT_EQ(m_ui.messages(QStringLiteral("warning")).last(),
              QStringLiteral("Errore: specificare parametro \"Programma riferimento Excel\" nel kavrium.ini"));
    // Still the one start of the first run; the second added none.
    EXPECT_EQ(m_avvii.size(), 1);
}

TEST_F(DialogoEsportaTest, FailedExcelLConversionOpensNothing)
{
    apriRisposta(QStringLiteral("SELECT CODICE FROM CLIENTI"));
    const QString falso = falsoSoffice(*m_dir, kSoloAvvisi);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", falso.toUtf8() + ':' + path);
    m_ui.modalHandlers.enqueue([this](QWidget &finestra) {
        scegliTipo(finestra, QStringLiteral("ExcelL"));
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        controllo<QLineEdit>(finestra, QStringLiteral("EditEseguibileExcel"))->setText(QStringLiteral("/usr/bin/calc"));
        controllo<QPushButton>(finestra, QStringLiteral("BitBtnApriExcel"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    // The opening program is configured, so the empty m_avvii below can only be due to the failed
    // conversion and not to a missing parameter.
    a.CaricaParametro = [](const QString &) { return QStringLiteral("/usr/bin/calc"); };
    Esporta(a);
    // Restored before the first ASSERT, which leaves the test at once when it fails and would pass
    // the changed PATH on to later tests.
    qputenv("PATH", path);
    ASSERT_EQ(m_ui.messages(QStringLiteral("error")).size(), 1);
    // Only the start is compared: the heading of the kind and the file chosen. What follows is the
    // cause, whose text is checked in full among the cases of FoglioFallito.
    EXPECT_TRUE(m_ui.messages(QStringLiteral("error")).first().startsWith(
        QStringLiteral("ERRORE NELL' EXPORT SU FILE EXCEL!!!\rLibreOffice non ha creato il file \"%1\"")
            .arg(m_dir->file(QStringLiteral("CLIENTI.xls")))));
    EXPECT_TRUE(m_avvii.isEmpty());
    // Neither the CSV, nor its copy, nor a spreadsheet stays.
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

TEST_F(DialogoEsportaTest, ExcelKindRunsTheSiblingLibrary)
{
    // The library lies in the program folder, as on an installation.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVAF_OLBEX_PATH), m_programma->file(QStringLiteral("libOlbex.so"))));
    const QString log = m_dir->file(QStringLiteral("olbex.log"));
    // The library under test reads this variable for the file to log its calls to; it has to be
    // set before Esporta reaches the library.
    qputenv("OLBEX_LOG", log.toUtf8());
    const QString falso = falsoSoffice(*m_dir, kCopia);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", falso.toUtf8() + ':' + path);
    apriRisposta(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE"));
    const QString cartella = m_dir->file(QStringLiteral("fogli"));
    QDir().mkpath(cartella);
    m_ui.modalHandlers.enqueue([cartella](QWidget &finestra) {
        scegliTipo(finestra, QStringLiteral("ExcelX"));
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(cartella);
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    // Both variables belong to the process and are put back before the comparisons.
    qputenv("PATH", path);
    qunsetenv("OLBEX_LOG");
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")), QStringList{"EXPORT SU FILE EXCEL TERMINATO !!!"})
        << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    // The logged call, its fields divided by "|": the function chosen for the xlsx kind, the
    // database, the target file, an empty field and the SQL of the answer. Both placeholders go in
    // one arg call, so a "%" inside the first path is not taken for a placeholder.
    const QString atteso = QStringLiteral("ExportXlsXAnsi|%1|%2/CLIENTI.xlsx||SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE")
                               .arg(m_tabRispTmp.Query().Database()->DatabaseName(), cartella);
    EXPECT_EQ(QString::fromUtf8(readBytes(log)).trimmed(), atteso);
    // The stand-in's soffice copied the CSV it was given.
    EXPECT_EQ(lineeUtf8(cartella + QStringLiteral("/CLIENTI.xlsx")).value(1), QStringLiteral("1;\"ROSSI; MARIO\""));
}

TEST(TAvanzamentoForm, SaysHowFarTheExportIs)
{
    TAvanzamentoForm form;
    form.Mostra();
    form.ImpostaAvanzamento(0, 179722);
    // Numbers are grouped with a dot, in the Italian manner, whatever the locale of the machine
    // running the test.
    EXPECT_EQ(form.Testo(), QStringLiteral("0 di 179.722"));
    EXPECT_EQ(form.Valore(), 0);
    form.ImpostaAvanzamento(52000, 179722);
    EXPECT_EQ(form.Testo(), QStringLiteral("52.000 di 179.722"));
    // 52000 of 179722 is 28.93 percent, shown as 29: the value is rounded, not cut off.
    EXPECT_EQ(form.Valore(), 29);
    const int ridisegni = form.Ridisegni();
    form.ImpostaAvanzamento(52000, 179722);
    // The same figures a second time change nothing on the window, so no redraw is counted.
    EXPECT_EQ(form.Ridisegni(), ridisegni);
    form.ImpostaAvanzamento(179722, 179722);
    EXPECT_EQ(form.Testo(), QStringLiteral("179.722 di 179.722"));
    EXPECT_EQ(form.Valore(), 100);
    // The work after the last row is named once the rows are written.
    form.ImpostaTestoAlTermine(QStringLiteral("conversione in corso"));
    form.ImpostaAvanzamento(179000, 179722);
    // 179000 of 179722 rounds to 100 percent, yet the closing text is held back: the row counts
    // decide, not the percentage.
    EXPECT_EQ(form.Testo(), QStringLiteral("179.000 di 179.722"));
    form.ImpostaAvanzamento(179722, 179722);
    EXPECT_EQ(form.Testo(), QStringLiteral("179.722 di 179.722 - conversione in corso"));
    // An answer without rows: an empty bar that says so.
    form.ImpostaTestoAlTermine(QString());
    // A total of zero must not be divided by; the value stays at 0 and the text still follows the
    // usual form.
    form.ImpostaAvanzamento(0, 0);
    EXPECT_EQ(form.Testo(), QStringLiteral("0 di 0"));
    EXPECT_EQ(form.Valore(), 0);
    form.close();
}

TEST(TAvanzamentoForm, DrawsOnlyNewValues)
{
    TAvanzamentoForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Avanzamento"));
    EXPECT_EQ(form.width(), 700);
    EXPECT_EQ(form.findChild<QProgressBar *>(QStringLiteral("BarraProgresso")), form.BarraProgresso());
    form.Mostra();
    // The sequence holds repeats, the starting value and one value above the maximum.
    for (int v : {0, 1, 1, 1, 2, 2, 100, 100, 150})
        form.ImpostaValore(v);
    // The three redraws are for 1, 2 and 100. The 0 is the value the bar starts with, the repeats
    // are dropped, and 150 is held to 100, which is already shown.
    EXPECT_EQ(form.Ridisegni(), 3);
    EXPECT_EQ(form.Valore(), 100);
    form.close();
}

} // namespace

} // namespace korvaf::test
