// The list print runs of a query's answer (kinds "Avanzato" and "Semplice
// personalizzabile") and the designer command, through an engine that
// records its calls.
#include "AmbienteCrpe.h"
#include "FintoCM32L6.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/CM32L6.h"
#include "query/ColumnCodes.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/StampaQuery.h"
#include "query/print/TGenTabStForm.h"
#include "query/print/TTitStForm.h"

#include "support/CaseName.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Calls one a line, so that a difference reads as text.
std::string testo(const QStringList &Righe)
{
    return Righe.join(QLatin1Char('\n')).toStdString();
}

// Wires a StampaQuery to a scripted user interface and to an engine that only records. A test
// normally queues the dialog's answer with risposta(), calls ButtonStampaClick() and compares the
// recorded calls from stampa() with the expected text.
class StampaReportLST : public ::testing::Test, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        prepara(false);
        // Dialogs and messages now go to m_ui, so a test has to queue its handlers and answers
        // before the click that needs them.
        ui::install(&m_ui);
        // The rows below are given as text with day-first dates and a decimal comma, and the
        // expected calls use the same comma, so the formats are fixed before any value is set.
        forceLibraryFormats();
        // The order of the definitions matters: FieldList().at(i) takes the row texts by position,
        // and the total below is set on column 2, TOTALE. The definitions have to come before
        // Open().
        m_dati.FieldDefs().Add(QStringLiteral("CODICE"), ftInteger);
        m_dati.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
        m_dati.FieldDefs().Add(QStringLiteral("TOTALE"), ftBCD, 2);
        m_dati.Open();
        // The values are chosen for what they become in the calls. The date 31/12/1899 is day 1 of
        // a count from 30/12/1899, 01/01/2024 is day 45292 and an empty date stays empty. The
        // amount 10 shows the two decimals being filled in, as 10,00.
        const QList<QStringList> righe{
            {"1", "31/12/1899", "1234,56"}, {"2", "01/01/2024", "10"}, {"3", "", "0,45"}};
        for (const QStringList &r : righe) {
            m_dati.Append();
            for (int i = 0; i < 3; ++i)
                m_dati.FieldList().at(i)->SetAsString(r.at(i));
            m_dati.Post();
        }
        // Columns count from 0, so 2 is TOTALE. This is what brings the Totale.TOTALE field and
        // the TOTALI line into the expected calls.
        m_codici.ImpostaTotale(2, true);
        m_codici.AggTipoRaggruppamento(2, QStringLiteral("1"));
        // The print object gets addresses of fixture members here, not objects of its own, so
        // those members must stay alive as long as it is used.
        m_stampa.MotoreListe = &m_lista.funzioni;
        m_stampa.Risposta = &m_dati;
        m_stampa.Codici = &m_codici;
        m_stampa.BinDir = bin();
        m_stampa.DirLavoro = lavoro.path();
        m_stampa.Ditta = QStringLiteral("DITTA1");
        m_stampa.NomeTabella = QStringLiteral("ORDINI");
    }
    void TearDown() override
    {
        // m_ui is destroyed with the fixture, so it is taken out first and no installed pointer is
        // left to a dead object.
        ui::install(nullptr);
        chiudi();
    }

    // The dialog of the next print: kind, report name, then OK.
    void risposta(int Tipo, const QString &Nome = {}, std::function<void(TTitStForm &)> Prepara = {})
    {
        // The handler runs later, when the print opens its dialog, after this method has returned.
        // It therefore captures copies of the arguments; references would be dangling by then.
        m_ui.modalHandlers.enqueue([=](QWidget &w) {
            // The cast to a reference throws if another window opens first, so the script can't go
            // on with the wrong dialog.
            auto &d = dynamic_cast<TTitStForm &>(w);
            // The kind and the name are set first and Prepara runs last before OK, so a test can
            // override or add to them.
            d.RadioGroup1->Scegli(Tipo);
            d.EditNomeReport->setText(Nome);
            if (Prepara)
                Prepara(d);
            d.OKBtn->click();
            return d.result();
        });
    }
    // The calls from the project's opening on.
    QStringList stampa() const
    {
        const QStringList &c = m_lista.chiamate;
        // Setup and declaration calls made before the opening are dropped. If a test prints twice,
        // the list starts at the first opening and holds the second run too.
        for (qsizetype i = 0; i < c.size(); ++i)
            if (c.at(i).startsWith("LlPrintWithBoxStart"))
                return c.mid(i);
        // An empty list means that no project was ever opened. Callers that may meet this case
        // read it with value(0), which gives an empty string instead of failing on the index.
        return {};
    }
    // The path comes from the print object, so the tests don't repeat the rule that builds it. The
    // file name ends with the process id.
    QString progetto() const { return m_stampa.ProgettoTemporaneo(); }
    void scriviReport(const QString &Nome)
    {
        QDir().mkpath(programma.file("Report"));
        QFile f(programma.file("Report/" + Nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[List description]\r\n");
    }

    // Declaration order counts: m_stampa takes m_crpe in its constructor, so it comes after it.
    // Members are destroyed in reverse, so m_stampa goes before the engine, dataset and codes it
    // points to.
    ui::ScriptedUiService m_ui;
    test::FintoCM32L6 m_lista;
    TMemoryData m_dati;
    CodiciColonne m_codici;
    MotoreCrpe m_crpe;
    StampaQuery m_stampa{m_crpe};
};

// The three variables in the order in which the print defines them, at the start and again on each
// new page. Only the second has a placeholder, for the current date.
const QString kVariabili[] = {"LlDefineVariableExt NumeraPagine=Si 0x10000000",
                              "LlDefineVariableExt Titolo=Ditta: DITTA1 Tabella: ORDINI  Data: %1 0x10000000",
                              "LlDefineVariableExt Note= 0x10000000"};

// The date is read when the function is called, because the title carries the day of the run and a
// fixed text would match on one day only.
QStringList variabili()
{
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
    return {kVariabili[0], kVariabili[1].arg(oggi), kVariabili[2]};
}

// The expected field calls for one line, in dataset order, then the line type and the total. Somma
// is the sum up to and including this record, not the record's own value. With an empty Tipo the
// TipoRiga call is left out.
QStringList campi(const char *Codice, const char *Data, const char *Totale, const char *Tipo, const char *Somma)
{
    QStringList r{QStringLiteral("LlDefineFieldExt CODICE=%1 0x8000000").arg(Codice),
                  QStringLiteral("LlDefineFieldExt DATA=%1 0x4000002").arg(Data),
                  QStringLiteral("LlDefineFieldExt TOTALE=%1 0x8000000").arg(Totale)};
    if (*Tipo)
        r << QStringLiteral("LlDefineFieldExt TipoRiga=%1 0x10000000").arg(Tipo);
    r << QStringLiteral("LlDefineFieldExt Totale.TOTALE=%1 0x8000000").arg(Somma);
    return r;
}

TEST_F(StampaReportLST, AdvancedRunPrintsThreeRecordsAndTheirTotal)
{
    QByteArray stampato;
    // The temporary project is deleted before ButtonStampaClick() returns, so its content can only
    // be read from inside the run. The hook does this at the opening call, and it has to be set
    // before the click.
    m_lista.aOgniChiamata = [&](const QString &c) {
        if (c.startsWith("LlPrintWithBoxStart"))
            stampato = test::readBytes(progetto());
    };
    risposta(0);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();

    // The project of this user and process, written before the print and
    // gone after it.
    EXPECT_TRUE(progetto().endsWith(QStringLiteral("-%1.lst").arg(QCoreApplication::applicationPid())));
    EXPECT_TRUE(stampato.contains("LCondition=TipoRiga='TOTALI'"));
    EXPECT_FALSE(QFile::exists(progetto()));
    // The flag goes down together with the file: a project that no longer exists can't be reused
    // by the next command.
    EXPECT_FALSE(m_stampa.ProgettoAttuale);

    QStringList atteso{"LlPrintWithBoxStart 2 " + progetto() + " 512 2 Stampa in corso...",
                       "LlPrintSetOption 0 -32768", "LlPrintOptionsDialog Configurazione parametri di stampa",
                       "LlPrint"};
    // The share of records done, rounded: 1 of 3 gives 33, 2 of 3 gives 67 and 3 of 3 gives 100.
    const char *percentuali[] = {"33", "67", "100"};
    // The last argument grows with each record: 1234,56, then plus 10,00 makes 1244,56, then plus
    // 0,45 makes 1245,01. The totals line repeats that last sum.
    const QStringList righe[] = {campi("1", "1", "1234,56", "DETTAGLI", "1234,56"),
                                 campi("2", "45292", "10,00", "DETTAGLI", "1244,56"),
                                 campi("3", "", "0,45", "DETTAGLI", "1245,01")};
    for (int i = 0; i < 3; ++i) {
        // The progress text comes before the record's fields. The totals line has no progress call
        // of its own, as 100 was already reached with the third record.
        atteso << QStringLiteral("LlPrintSetBoxText %1 Preparazione alla stampa in corso...").arg(percentuali[i]);
        atteso << righe[i] << "LlPrintFields";
    }
    // The totals line: the last record's fields, the sum of the three.
    atteso << campi("3", "", "0,45", "TOTALI", "1245,01") << "LlPrintFields" << "LlPrintFieldsEnd" << "LlPrintEnd 0"
           << "LlPreviewDisplay " + progetto() + " []" << "LlPreviewDeleteFiles " + progetto() + " []"
           << "LlJobClose 1";
    EXPECT_EQ(testo(stampa()), testo(atteso));

    // Before the print: the wrapper's settings, and the names declared.
    const QStringList &c = m_lista.chiamate;
    const qsizetype inizio = c.indexOf("LlPrintWithBoxStart 2 " + progetto() + " 512 2 Stampa in corso...");
    const QStringList prima = c.mid(0, inizio);
    // The last eight calls before the opening are the three variables and five fields, declared
    // with the first record's values: the engine must know the names before it opens a project
    // that uses them.
    EXPECT_EQ(testo(prima.mid(prima.size() - 8)), testo(variabili() + campi("1", "1", "1234,56", "DETTAGLI", "1234,56")));
    // A setting may be made more than once, so the last call before the opening is compared, the
    // one in force during the print.
    EXPECT_EQ(prima.filter("LlSetDlgboxMode").last(), "LlSetDlgboxMode 0xa");
    EXPECT_EQ(prima.filter("LlSetOption 1 20").last(), "LlSetOption 1 20 1");
    EXPECT_EQ(c.last(), "LlJobClose 1");
}

TEST_F(StampaReportLST, OneRecordViewHasNoTotals)
{
    TMemoryData unRecord;
    unRecord.FieldDefs().Add(QStringLiteral("NomeCampo"), ftString, 40);
    unRecord.FieldDefs().Add(QStringLiteral("Dato"), ftString, 100);
    unRecord.Open();
    unRecord.FieldByName("Dato")->SetDisplayWidth(45);
    unRecord.Append();
    unRecord.FieldByName("NomeCampo")->SetAsString("TOTALE");
    unRecord.FieldByName("Dato")->SetAsString("1.234,56");
    unRecord.Post();
    m_stampa.TabellaUnRecord = &unRecord;
    m_stampa.VistaUnRecord = true;
    // Column 1 is Dato here. A total is requested on purpose, to show that the one-record view
    // leaves out totals even when the codes ask for them.
    m_codici.ImpostaTotale(1, true);
    risposta(0);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QStringList s = stampa();
    // The pattern is anchored at both ends so that LlPrintFieldsEnd isn't counted. One call means
    // one record and no totals line after it.
    EXPECT_EQ(s.filter(QRegularExpression("^LlPrintFields$")).size(), 1);
    EXPECT_TRUE(s.filter("TOTALI").isEmpty());
    EXPECT_TRUE(s.filter("Totale.").isEmpty());
    EXPECT_TRUE(s.contains("LlDefineFieldExt Dato=1.234,56 0x10000000"));
}

TEST_F(StampaReportLST, FullPagesStartTheNextPage)
{
    // Each LlPrintFields takes the next result. Record 1 gets 0. Record 2 gets -998 twice, and
    // each time the variables are defined again, LlPrint starts a page and the same record is
    // retried; then it gets 0. Record 3 and the totals come after the queue is used up, which
    // makes six calls in all.
    m_lista.risultatiPrintFields = QQueue<int>({0, -998, -998, 0});
    // On -998 the end call is simply repeated until it gives 0, here at the third try, with no
    // LlPrint in between.
    m_lista.risultatiPrintFieldsEnd = QQueue<int>({-998, -998, 0});
    risposta(0);
    m_stampa.ButtonStampaClick();
    // Reduces the calls to their names, since only the order matters here. Variable calls keep the
    // variable's name, so "LlDefineVariableExt Titolo=Ditta: ..." becomes "LlDefineVariableExt
    // Titolo". Field and progress calls are dropped.
    const QStringList n = [&] {
        QStringList r;
        for (const QString &c : stampa())
            if (!c.startsWith("LlDefineFieldExt") && !c.startsWith("LlPrintSetBoxText"))
                r << c.section(' ', 0, 0) + (c.startsWith("LlDefineVariableExt") ? " " + c.section(' ', 1, 1).section('=', 0, 0) : "");
        return r;
    }();
    const QStringList atteso{"LlPrintWithBoxStart", "LlPrintSetOption", "LlPrintOptionsDialog", "LlPrint",
                             "LlPrintFields", "LlPrintFields",
                             "LlDefineVariableExt NumeraPagine", "LlDefineVariableExt Titolo", "LlDefineVariableExt Note",
                             "LlPrint", "LlPrintFields",
                             "LlDefineVariableExt NumeraPagine", "LlDefineVariableExt Titolo", "LlDefineVariableExt Note",
                             "LlPrint", "LlPrintFields", "LlPrintFields", "LlPrintFields",
                             "LlPrintFieldsEnd", "LlPrintFieldsEnd", "LlPrintFieldsEnd", "LlPrintEnd",
                             "LlPreviewDisplay", "LlPreviewDeleteFiles", "LlJobClose"};
    EXPECT_EQ(testo(n), testo(atteso));
}

// One way for a print to stop before its first page: the result of the opening, the result of the
// options dialog and the message expected. An empty message means that the user is told nothing.
struct CasoRifiuto
{
    // Used in the test's name, where googletest accepts only letters, digits and underscores and
    // wants each name to be unique.
    const char *name;
    int risultatoBox;
    int risultatoOpzioni;
    const char *messaggio; // %1 the project
};

class Rifiuti : public StampaReportLST, public ::testing::WithParamInterface<CasoRifiuto>
{
};

TEST_P(Rifiuti, NothingIsPrintedAndAllIsCleanedUp)
{
    const CasoRifiuto &c = GetParam();
    m_lista.risultatoBoxStart = c.risultatoBox;
    m_lista.risultatoOpzioni = c.risultatoOpzioni;
    risposta(0);
    m_stampa.ButtonStampaClick();
    // The message shows the path with the platform's separators, while the recorded calls use the
    // path as progetto() gives it. The text is read as UTF-8 because of its accented letter.
    const QString atteso =
        *c.messaggio ? QString::fromUtf8(c.messaggio).arg(QDir::toNativeSeparators(progetto())) : QString();
    EXPECT_EQ(m_ui.messages(), atteso.isEmpty() ? QStringList() : QStringList{atteso});
    EXPECT_TRUE(m_lista.chiamateDi("LlPrint").isEmpty());
    // This holds for the cancelled options too, where the opening had succeeded: the run goes
    // straight to closing the job.
    EXPECT_TRUE(m_lista.chiamateDi("LlPrintEnd").isEmpty());
    EXPECT_FALSE(QFile::exists(progetto()));
    EXPECT_FALSE(m_stampa.ProgettoAttuale);
    EXPECT_EQ(m_lista.chiamate.last(), "LlJobClose 1");
}

// The two negative results come from the opening and each has its own message. In the last case
// the opening succeeds and the options dialog gives 1, a cancel by the user, which needs no
// message.
INSTANTIATE_TEST_SUITE_P(
    Casi, Rifiuti,
    ::testing::Values(
        CasoRifiuto{"mancante", -22, 0, "Attenzione: file %1 non trovato, impossibile continuare"},
        CasoRifiuto{"non_valido", -5, 0,
                    "Attenzione: il file %1 non è un report valido per questa query\r\nSugg.: controllare i campi "
                    "con totali alla fine."},
        CasoRifiuto{"opzioni_annullate", 0, 1, ""}),
    test::caseName<CasoRifiuto>);

TEST_F(StampaReportLST, AUserProjectIsPrintedAndKept)
{
    scriviReport("Vendite.LST");
    // The name is typed without extension and in another case than the file. The print must still
    // find Vendite.LST and pass the engine the file's own spelling.
    risposta(0, "vendite");
    m_stampa.ButtonStampaClick();
    const QString file = programma.file("Report/Vendite.LST");
    EXPECT_EQ(stampa().value(0), "LlPrintWithBoxStart 2 " + file + " 512 2 Stampa in corso...");
    EXPECT_TRUE(QFile::exists(file));
    // Printing a user's project leaves no temporary one behind, and the clean-up doesn't touch the
    // user's file.
    EXPECT_FALSE(QFile::exists(progetto()));
}

TEST_F(StampaReportLST, AMissingUserProjectAsksBeforeTheStandardLayout)
{
    // The answer is queued before the click because the question is asked during it. With No the
    // run ends before any project is opened.
    m_ui.answers.enqueue(ui::Answer::No);
    risposta(0, "manca");
    m_stampa.ButtonStampaClick();
    EXPECT_EQ(m_ui.messages("confirmation"), QStringList{"Report di tipo LST non trovato. Stampo con tracciati standard?"});
    EXPECT_TRUE(m_lista.chiamateDi("LlPrintWithBoxStart").isEmpty());

    m_ui.answers.enqueue(ui::Answer::Yes);
    risposta(0, "manca");
    m_stampa.ButtonStampaClick();
    // The whole list is compared, so the single opening also confirms that the refused first try
    // added none.
    EXPECT_EQ(m_lista.chiamateDi("LlPrintWithBoxStart"),
              QStringList{"LlPrintWithBoxStart 2 " + progetto() + " 512 2 Stampa in corso..."});
}

TEST_F(StampaReportLST, AProjectThatCannotBeWrittenIsToldAndNothingPrints)
{
    // A file where the report folder should be.
    m_stampa.BinDir = lavoro.path() + "/";
    // An empty file is enough: a directory can't be created where a file of the same name exists,
    // so the run fails before it can write the project.
    QFile blocco(lavoro.file("Report"));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    risposta(0);
    m_stampa.ButtonStampaClick();
    ASSERT_EQ(m_ui.messages().size(), 1);
    EXPECT_TRUE(m_ui.messages().first().startsWith("Attenzione: impossibile creare la cartella dei report"));
    // Not even a job is opened: the folder is checked before the engine is used, so there is
    // nothing to close.
    EXPECT_TRUE(m_lista.chiamate.isEmpty());
}

TEST_F(StampaReportLST, StandardRunPrintsTheLinesOfEachPage)
{
    // The lines per page are set by the extra step, which runs after the kind is chosen and before
    // OK.
    risposta(1, {}, [](TTitStForm &d) { d.EditNumeroRigheStQuery->setText("8"); });
    QByteArray stampato;
    m_lista.aOgniChiamata = [&](const QString &c) {
        if (c.startsWith("LlPrintWithBoxStart"))
            stampato = test::readBytes(progetto());
    };
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    EXPECT_TRUE(stampato.contains(" Text=Stampa Query\r\n"));
    EXPECT_FALSE(QFile::exists(progetto()));
    // 8 lines a page, 2 for the footer: 5 heading lines, 1 detail line;
    // 3 records and the totals (a dash line and the sums) take 5 pages.
    const QStringList s = stampa();
    // One detail line fits on a page, and 3 records plus 2 totals lines make 5 detail lines, hence
    // 5 pages. Every page prints all of its 8 lines, footer included, which gives the 40 field
    // lines below.
    EXPECT_EQ(s.filter(QRegularExpression("^LlPrint$")).size(), 5);
    EXPECT_EQ(s.filter(QRegularExpression("^LlPrintFields$")).size(), 40);
    EXPECT_EQ(s.filter("LlDefineVariableExt NumeroPagina=").mid(0, 3),
              (QStringList{"LlDefineVariableExt NumeroPagina=1 0x8000000", "LlDefineVariableExt NumeroPagina=2 0x8000000",
                           "LlDefineVariableExt NumeroPagina=3 0x8000000"}));
    // Each line: its page, its number and its text, in order.
    const QStringList numeri = s.filter("LlDefineFieldExt NumeroRiga=");
    ASSERT_EQ(numeri.size(), 40);
    EXPECT_EQ(numeri.at(0), "LlDefineFieldExt NumeroRiga=1 0x8000000");
    EXPECT_EQ(numeri.at(7), "LlDefineFieldExt NumeroRiga=8 0x8000000");
    // Index 8 is the ninth line printed, the first of page 2: the line number starts again on each
    // page.
    EXPECT_EQ(numeri.at(8), "LlDefineFieldExt NumeroRiga=1 0x8000000");
    EXPECT_TRUE(s.contains("LlDefineFieldExt TipoRiga= 0x8000000"));
    // The column heading is printed once on each of the 5 pages.
    EXPECT_TRUE(s.filter("LlDefineFieldExt Descrizione=|CODICE").size() == 5);
    // The percentage counts lines.
    EXPECT_EQ(s.filter("LlPrintSetBoxText").first(), "LlPrintSetBoxText 3 Stampa in corso...");
    // With 40 lines in all, the first is 2,5 percent and shows as 3, and the last reaches 100.
    EXPECT_EQ(s.filter("LlPrintSetBoxText").last(), "LlPrintSetBoxText 100 Stampa in corso...");
    // Before the print: the starts, then the first page and line.
    const QStringList &c = m_lista.chiamate;
    const qsizetype i = c.indexOf("LlDefineVariableStart 1");
    ASSERT_GE(i, 0);
    EXPECT_EQ(c.mid(i, 3), (QStringList{"LlDefineVariableStart 1", "LlDefineFieldStart 1",
                                        "LlDefineVariableExt NumeroPagina=1 0x8000000"}));
}

TEST_F(StampaReportLST, StandardRunPrintsALineTableWrittenOutOfOrderInKeyOrder)
{
    TGenTabStForm tabelle(lavoro.path(), QStringLiteral("DITTA1"), false, {"T", "N", "", "|H", "-"}, 7);
    tabelle.AggiungiRiga("uno");
    tabelle.AggiungiRiga("due");
    tabelle.AggiungiRiga("tre");
    // Rows of both pages added after the rest, each before its place.
    tabelle.TabRigheT.AppendRecord({1, 6.5, QVariant(), "fra uno e due"});
    tabelle.TabRigheT.AppendRecord({2, 0.5, QVariant(), "in testa"});
    tabelle.Scrivi();
    // The run is called directly, without the dialog, because the line table has to be the one
    // prepared here.
    ASSERT_TRUE(m_stampa.StampaReportLSTStandard(cm32l6::kAnteprima, progetto(), tabelle));
    QStringList testi;
    // Takes the text after the first equals sign and drops the last word, the type flag. Spaces
    // inside the text are kept, as in "fra uno e due".
    for (const QString &c : stampa().filter("LlDefineFieldExt Descrizione="))
        testi << c.mid(c.indexOf('=') + 1).section(' ', 0, -2);
    EXPECT_EQ(testi, (QStringList{"T", "N", "", "|H", "-", "uno", "fra uno e due", "due", "in testa", "T", "N", "",
                                  "|H", "-", "tre"}));
    EXPECT_EQ(stampa().filter("LlPrintSetBoxText").last(), "LlPrintSetBoxText 100 Stampa in corso...");
}

TEST_F(StampaReportLST, DesigningKindOneAfterKindZeroRewritesTheProject)
{
    // A print of kind 0 first.
    risposta(0);
    m_stampa.ButtonStampaClick();
    // The test means something only if the last kind was 0, so it stops here otherwise.
    ASSERT_EQ(m_stampa.UltimoTipoStampa, 0);
    // The first print's calls are cleared so that the search below finds the designer's own
    // definitions.
    m_lista.chiamate.clear();

    QByteArray progettato;
    // Replaces any earlier hook and reads the project at the moment the designer opens it, which
    // shows whether it was rewritten for kind 1 in time.
    m_lista.aOgniChiamata = [&](const QString &c) {
        if (c.startsWith("LlDefineLayout"))
            progettato = test::readBytes(progetto());
    };
    m_ui.modalHandlers.enqueue([this](QWidget &w) {
        auto &d = dynamic_cast<TTitStForm &>(w);
        d.RadioGroup1->Scegli(1);
        d.ButtonEditReport->setVisible(true);
        d.ButtonEditReport->click();
        // The designer runs from inside the dialog. Cancel then closes it, so no print follows the
        // design.
        d.CancelBtn->click();
        return d.result();
    });
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    EXPECT_TRUE(progettato.contains(" Text=Stampa Query\r\n"));
    // Unlike a print, a design leaves the project on disk, so it stays marked as current and the
    // test deletes it at the end.
    EXPECT_TRUE(m_stampa.ProgettoAttuale);
    EXPECT_EQ(m_stampa.UltimoTipoStampa, 1);
    const QStringList &c = m_lista.chiamate;
    const qsizetype i = c.indexOf("LlDefineVariableStart 1");
    ASSERT_GE(i, 0);
    // The list is compared up to its end, so a print call after the job's closing would make the
    // test fail.
    EXPECT_EQ(c.mid(i), (QStringList{"LlDefineVariableStart 1", "LlDefineFieldStart 1",
                                     "LlDefineFieldExt Descrizione=Riga di prova 0x10000000",
                                     "LlDefineLayout Design Lists 0x7fff " + progetto(), "LlJobClose 1"}));
    QFile::remove(progetto());
}

TEST_F(StampaReportLST, DesigningKindZeroDefinesWithTheDesignFlag)
{
    // Filling the dataset leaves it on the third record. The designer's sample values come from
    // the current record, and those expected below are the first one's.
    m_dati.First();
    m_ui.modalHandlers.enqueue([this](QWidget &w) {
        auto &d = dynamic_cast<TTitStForm &>(w);
        d.RadioGroup1->Scegli(0);
        d.ButtonEditReport->click();
        // A second design uses the project as the first left it.
        d.ButtonEditReport->click();
        // With a name in the box, the designer gets that file in the report folder instead of the
        // temporary project.
        d.EditNomeReport->setText("Mio.lst");
        d.ButtonEditReport->click();
        d.CancelBtn->click();
        return d.result();
    });
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QStringList layout = m_lista.chiamateDi("LlDefineLayout");
    EXPECT_EQ(layout, (QStringList{"LlDefineLayout Design Lists 0x7fff " + progetto(),
                                   "LlDefineLayout Design Lists 0x7fff " + progetto(),
                                   "LlDefineLayout Design Lists 0x7fff " + programma.file("Report/Mio.lst")}));
    // The designer's sample total is the field's own value.
    const QStringList &c = m_lista.chiamate;
    const qsizetype i = c.indexOf("LlDefineVariableStart 1");
    // Eleven calls: the variables' start, three variables, the fields' start, the five fields of a
    // detail line and one more for the total. Totale.TOTALE is thus defined twice, and the second
    // call gives the sample value.
    EXPECT_EQ(c.mid(i, 11), QStringList{"LlDefineVariableStart 1"} + variabili() + QStringList{"LlDefineFieldStart 1"}
                                + campi("1", "1", "1234,56", "DETTAGLI", "1234,56")
                                + QStringList{"LlDefineFieldExt Totale.TOTALE=1234,56 0x8000000"});
    EXPECT_TRUE(QFile::exists(progetto()));
    QFile::remove(progetto());
}

} // namespace
