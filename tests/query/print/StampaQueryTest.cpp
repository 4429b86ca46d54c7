// The print options dialog and the steps of a print, on an answer held in
// memory, through the report engine's stand-in.
#include "AmbienteCrpe.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/ini/TIniFile.h"
#include "platform/localtables/TTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/OpzioniStampaQuery.h"
#include "query/print/StampaQuery.h"
#include "query/print/TTitStForm.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/GuastiFinestra.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Keeps a three-row answer and its own ini file and folders, for tests that either build the
// dialog directly or let ButtonStampaClick open it. The report engine is not opened in SetUp:
// tests that need it call m_motore.Apri themselves, and the others can check that no engine log
// appears.
class StampaQueryTest : public ::testing::Test, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        prepara();
        ui::install(&m_ui);
        forceLibraryFormats();
        m_dati.FieldDefs().Add(QStringLiteral("CODICE"), ftInteger);
        m_dati.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
        m_dati.FieldDefs().Add(QStringLiteral("TOTALE"), ftBCD, 2);
        m_dati.Open();
        m_dati.FieldByName(QStringLiteral("NOME"))->SetDisplayWidth(12);
        m_dati.FieldByName(QStringLiteral("TOTALE"))->SetDisplayWidth(12);
        m_dati.FieldByName(QStringLiteral("CODICE"))->SetDisplayWidth(6);
        // The amounts give a total of 1234,56 + 10 + 0 = 1.244,56.
        const QList<QStringList> righe{{"1", "Rossi", "1234,56"}, {"2", "D'Angelo", "10"}, {"3", "Bianchi", "0"}};
        for (const QStringList &r : righe) {
            m_dati.Append();
            for (int i = 0; i < 3; ++i)
                m_dati.FieldList().at(i)->SetAsString(r.at(i));
            m_dati.Post();
        }
        m_codici.ImpostaTotale(2, true);
        m_codici.AggTipoRaggruppamento(2, QStringLiteral("1"));
        m_stampa.Risposta = &m_dati;
        m_stampa.Codici = &m_codici;
        m_stampa.BinDir = bin();
        m_stampa.DirLavoro = lavoro.path();
        m_stampa.Ditta = QStringLiteral("DITTA1");
        m_stampa.NomeTabella = QStringLiteral("CLIENTI");
    }
    void TearDown() override
    {
        // The engine is closed before chiudi ends the use of the test folders; this also runs
        // after tests that never opened it.
        m_motore.Chiudi();
        ui::install(nullptr);
        chiudi();
    }

    QString ini() const { return OpzioniStampaQuery::FileIni(); }
    void scriviIni(const QString &Chiave, const QString &Valore)
    {
        // The section is the same DITTA1 that m_stampa and the dialogs are given; values under
        // another name would not be read.
        TIniFile(ini()).WriteString(QStringLiteral("DITTA1"), Chiave, Valore);
    }
    // The dialog of the next print: Prepara sets its controls; then OK or
    // Cancel.
    void risposta(bool Ok, std::function<void(TTitStForm &)> Prepara = {})
    {
        // Ok and Prepara are copied, because the handler runs after this method has returned, when
        // the next print opens its dialog. Several calls queue several answers.
        m_ui.modalHandlers.enqueue([Ok, Prepara](QWidget &w) {
            auto &d = dynamic_cast<TTitStForm &>(w);
            if (Prepara)
                Prepara(d);
            (Ok ? d.OKBtn : d.CancelBtn)->click();
            return d.result();
        });
    }

    ui::ScriptedUiService m_ui;
    TMemoryData m_dati;
    CodiciColonne m_codici;
    MotoreCrpe m_motore;
    // Declared after m_motore, which it is built from.
    StampaQuery m_stampa{m_motore};
};

TEST_F(StampaQueryTest, IlDialogoLeggeLeChiaviDellaDitta)
{
    // The keys are written first because the dialog fills its controls while it is constructed.
    scriviIni("RigheStampaQuery", "30");
    scriviIni("ReportQuery", "MIO");
    scriviIni("NoteStampaDefault", "una nota");
    scriviIni("StampaMemoEstesi", "Si");
    scriviIni("TipoStampa", "1");
    scriviIni("OrientamentoStampa", "1");
    QString titolo = "T";
    QString note;
    bool numera = false;
    TTitStForm d(nullptr, titolo, numera, "DITTA1", note);
    EXPECT_EQ(d.windowTitle(), "Dialog");
    EXPECT_EQ(d.EditTitolo->text(), "T");
    EXPECT_EQ(d.EditNumeroRigheStQuery->text(), "30");
    EXPECT_EQ(d.EditNoteDefault->text(), "una nota");
    EXPECT_TRUE(d.CheckStampaMemoEstesi->isChecked());
    // The box is checked although numera was passed as false, so it does not start from the
    // caller's value.
    EXPECT_TRUE(d.CheckNumeraPagine->isChecked());
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 1);
    // The saved name comes after the kind has cleared it.
    EXPECT_EQ(d.EditNomeReport->text(), "MIO");
    // isVisibleTo asks whether the button would show if the dialog did. The dialog is never shown
    // here, so isVisible would be false for all its controls.
    EXPECT_TRUE(d.ButtonFontStampa->isVisibleTo(&d));
    EXPECT_FALSE(d.ButtonEditReport->isVisibleTo(&d));
    EXPECT_EQ(d.FontDialog1.family(), "Courier New");
    // Changed after the checks, just for the picture that fotografa takes.
    d.RadioGroup1->Scegli(2);
    fotografa(d, "TitStForm");
}

TEST_F(StampaQueryTest, SenzaIniValgonoIPredefiniti)
{
    QString titolo, note;
    bool numera = false;
    TTitStForm d(nullptr, titolo, numera, "DITTA1", note);
    EXPECT_EQ(d.EditNumeroRigheStQuery->text(), "50");
    EXPECT_FALSE(d.CheckStampaMemoEstesi->isChecked());
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 0);
    EXPECT_EQ(d.EditNomeReport->text(), "");
    // A text that is no number falls back to 50, the same figure as the default in the box; blanks
    // around a number are ignored.
    EXPECT_EQ(RighePerPagina("abc"), 50);
    EXPECT_EQ(RighePerPagina(" 40 "), 40);
}

struct CasoTipo
{
    const char *name;
    int tipo;
    // What the name box must hold after the kind is chosen, whatever was typed there before.
    const char *nomeReport;
    bool pulsanteFont;
    bool pulsanteEdita;
    bool orientamento;
    bool righe;
};

class TipiStampa : public StampaQueryTest, public ::testing::WithParamInterface<CasoTipo>
{
};

TEST_P(TipiStampa, IlTipoSceltoCambiaIlDialogo)
{
    const CasoTipo &c = GetParam();
    QString titolo, note;
    bool numera = true;
    TTitStForm d(nullptr, titolo, numera, "DITTA1", note);
    // Another kind is chosen first, so that choosing c.tipo is a real change: kind 0 is also the
    // default, and choosing it at once would change nothing.
    d.RadioGroup1->Scegli(c.tipo == 0 ? 2 : 0);
    // A typed name shows that the choice replaces it, with nothing for kinds 0 and 1 and with TEXT
    // for kind 2.
    d.EditNomeReport->setText("ALTRO");
    d.RadioGroup1->Scegli(c.tipo);
    EXPECT_EQ(d.EditNomeReport->text(), QString::fromLatin1(c.nomeReport));
    EXPECT_EQ(d.ButtonFontStampa->isVisibleTo(&d), c.pulsanteFont);
    EXPECT_EQ(d.ButtonEditReport->isVisibleTo(&d), c.pulsanteEdita);
    EXPECT_EQ(d.RadioGroup2->isVisibleTo(&d), c.orientamento);
    EXPECT_EQ(d.EditNumeroRigheStQuery->isVisibleTo(&d), c.righe);
    EXPECT_EQ(d.LabelNumeroRighe->isVisibleTo(&d), c.righe);
}

INSTANTIATE_TEST_SUITE_P(Casi, TipiStampa,
                         ::testing::Values(CasoTipo{"Avanzato", 0, "", true, true, true, false},
                                           CasoTipo{"Semplice", 1, "", true, false, false, true},
                                           CasoTipo{"Veloce", 2, "TEXT", false, false, false, true}),
                         korvaf::test::caseName<CasoTipo>);

TEST_F(StampaQueryTest, OkScriveLeSeiChiaviERestituisceLeScelte)
{
    QString titolo = "Titolo", note;
    bool numera = true;
    TTitStForm d(nullptr, titolo, numera, "DITTA1", note);
    d.RadioGroup1->Scegli(2);
    d.RadioGroup2->SetItemIndex(1);
    d.EditTitolo->setText("Nuovo");
    d.EditNoteDefault->setText("nota");
    d.EditNumeroRigheStQuery->setText("40");
    d.CheckNumeraPagine->setChecked(false);
    d.CheckStampaMemoEstesi->setChecked(true);
    // OK does two things: it stores the six keys under the company's section and passes title,
    // note and page numbering back through the references given to the constructor.
    d.OKBtn->click();
    EXPECT_EQ(d.Risultato, TTitStForm::kOk);
    EXPECT_EQ(titolo, "Nuovo");
    EXPECT_EQ(note, "nota");
    EXPECT_FALSE(numera);
    // Read back from the ini and not from the controls, to prove that the values were stored.
    const OpzioniStampaQuery o = OpzioniStampaQuery::Leggi("DITTA1");
    EXPECT_EQ(o.RigheStampaQuery, "40");
    // Never typed in this test: choosing kind 2 put it in the box.
    EXPECT_EQ(o.ReportQuery, "TEXT");
    EXPECT_EQ(o.NoteStampaDefault, "nota");
    EXPECT_EQ(o.StampaMemoEstesi, "Si");
    EXPECT_EQ(o.TipoStampa, 2);
    EXPECT_EQ(o.OrientamentoStampa, 1);
    // Another company's section is another's.
    EXPECT_EQ(OpzioniStampaQuery::Leggi("ALTRA").TipoStampa, 0);
}

// "Numero righe per pagina" on OK: what is kept in the ini and what the
// user is told. A refused value keeps the dialog open with the value in
// its box, and nothing is written.
struct CasoRighe
{
    const char *name;
    int tipo;
    const char *digitato;
    const char *salvato;  // nullptr: refused
    const char *messaggio; // what the user is told ("" when nothing)
};

// The limits are tried on both sides: 0 and 1000 are refused, 1 and 999 kept. Blanks alone count
// as an empty box and get a message of their own, without a quoted value.
const CasoRighe kCasiRighe[] = {
    {"zero", 1, "0", nullptr, "Attenzione: il numero di righe per pagina \"0\" non è valido: deve essere un numero "
                              "intero da 1 a 999."},
    {"negativo", 2, "-5", nullptr, "Attenzione: il numero di righe per pagina \"-5\" non è valido: deve essere un "
                                   "numero intero da 1 a 999."},
    {"lettere", 1, "abc", nullptr, "Attenzione: il numero di righe per pagina \"abc\" non è valido: deve essere un "
                                   "numero intero da 1 a 999."},
    {"decimale", 2, "12,5", nullptr, "Attenzione: il numero di righe per pagina \"12,5\" non è valido: deve essere "
                                     "un numero intero da 1 a 999."},
    {"troppe", 1, "1000", nullptr, "Attenzione: il numero di righe per pagina \"1000\" non è valido: deve essere un "
                                   "numero intero da 1 a 999."},
    {"vuoto", 2, "  ", nullptr, "Attenzione: indicare il numero di righe per pagina, un numero intero da 1 a 999."},
    {"valido", 1, "40", "40", ""},
    {"uno", 2, "1", "1", ""},
    {"massimo", 1, "999", "999", ""},
    // The advanced kind hides the box: its value is not used, and the
    // stored one stays rather than a value that is no number.
    {"avanzato_tiene_il_salvato", 0, "abc", "30", ""},
    {"avanzato_valido", 0, "45", "45", ""},
};

class RighePerPaginaDialogo : public StampaQueryTest, public ::testing::WithParamInterface<CasoRighe>
{
};

TEST_P(RighePerPaginaDialogo, OkTieneOppureRifiutaIlValore)
{
    const CasoRighe &c = GetParam();
    // A stored value that differs from those typed tells apart a value that was kept, replaced or
    // left alone.
    scriviIni("RigheStampaQuery", "30");
    // The whole file is compared after a refusal, so a write to any of the keys would be noticed,
    // not just one to the number of lines.
    const QByteArray prima = test::readBytes(ini());
    QString titolo, note;
    bool numera = true;
    TTitStForm d(nullptr, titolo, numera, "DITTA1", note);
    d.RadioGroup1->Scegli(c.tipo);
    d.EditNumeroRigheStQuery->setText(QString::fromUtf8(c.digitato));
    d.OKBtn->click();
    if (c.salvato) {
        EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
        EXPECT_EQ(d.Risultato, TTitStForm::kOk);
        EXPECT_EQ(OpzioniStampaQuery::Leggi("DITTA1").RigheStampaQuery, QString::fromUtf8(c.salvato));
        return;
    }
    EXPECT_EQ(m_ui.messages("warning"), QStringList{QString::fromUtf8(c.messaggio)});
    // Until an OK is accepted, Risultato stays at kCancel and the dialog's own result at 0, so a
    // caller cannot take a refused value for a confirmed one.
    EXPECT_EQ(d.Risultato, TTitStForm::kCancel);
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(test::readBytes(ini()), prima);
    EXPECT_EQ(d.EditNumeroRigheStQuery->text(), QString::fromUtf8(c.digitato));
    // Corrected, it is kept.
    d.EditNumeroRigheStQuery->setText("25");
    // The same dialog accepts the corrected value, and the count of messages below stays at one:
    // the second OK adds none.
    d.OKBtn->click();
    EXPECT_EQ(d.Risultato, TTitStForm::kOk);
    EXPECT_EQ(OpzioniStampaQuery::Leggi("DITTA1").RigheStampaQuery, "25");
    EXPECT_EQ(m_ui.messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Casi, RighePerPaginaDialogo, ::testing::ValuesIn(kCasiRighe),
                         korvaf::test::caseName<CasoRighe>);

TEST_F(StampaQueryTest, AnnullaNonScriveENonStampaMaTieneLeScelte)
{
    risposta(false, [](TTitStForm &d) {
        d.RadioGroup1->Scegli(2);
        d.CheckStampaMemoEstesi->setChecked(true);
        d.CheckNumeraPagine->setChecked(false);
    });
    // Set beforehand to show that the click clears it even when the dialog is cancelled.
    m_stampa.ProgettoAttuale = true;
    m_stampa.ButtonStampaClick();
    // Neither file existed before, so finding none proves that Cancel stored no options and called
    // no engine.
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_FALSE(QFile::exists(log()));
    // The choices of a cancelled dialog stay in the StampaQuery object, though not in the ini.
    EXPECT_EQ(m_stampa.UltimoTipoStampa, 2);
    EXPECT_TRUE(m_stampa.MemoEstesi);
    EXPECT_FALSE(m_stampa.NumerazionePagine);
    EXPECT_FALSE(m_stampa.ProgettoAttuale);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

// Whatever stops a print is told once, headed "Errore di stampa", by the
// one policy of every window; an abort says nothing.
TEST_F(StampaQueryTest, OgniGuastoDellaStampaSiDiceConLaRegolaDiTutteLeFinestre)
{
    for (const test::Guasto &g : test::guastiFinestra()) {
        SCOPED_TRACE(g.nome);
        // Emptied on each turn, so that the comparison below sees the message of this failure
        // alone.
        m_ui.records.clear();
        // The failure is raised inside the dialog, in the middle of the click. The return type is
        // written out to match the int a handler gives; the return is not reached when solleva
        // throws.
        m_ui.modalHandlers.enqueue([&g](QWidget &) -> int {
            g.solleva();
            return 0;
        });
        // The click is where failures end: they become a message there and must not reach the
        // caller.
        EXPECT_NO_THROW(m_stampa.ButtonStampaClick());
        // An empty expected text stands for a failure that is passed over in silence, and then no
        // message at all may appear.
        const QString atteso = g.attesoIn(QStringLiteral("Errore di stampa"));
        EXPECT_EQ(m_ui.messages(), atteso.isEmpty() ? QStringList() : QStringList{atteso});
    }
}

TEST_F(StampaQueryTest, IlTitoloProposto)
{
    // Cancel is enough, because the title is made up before the dialog opens.
    risposta(false);
    m_stampa.ButtonStampaClick();
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(m_stampa.Titolo, "Ditta: DITTA1 Tabella: CLIENTI  Data: " + oggi);
    EXPECT_EQ(m_stampa.Oggi, oggi);
}

TEST_F(StampaQueryTest, IReportSiScelgonoSoloNellaCartellaReport)
{
    QString titolo, note;
    bool numera = true;
    TTitStForm d(nullptr, titolo, numera, "DITTA1", note);
    d.DirectoryIniziale = bin() + "Report";
    // Chosen before browsing, since choosing the kind writes its own name in the box.
    d.RadioGroup1->Scegli(2);
    ASSERT_TRUE(QDir().mkpath(programma.file("Report/sotto")));
    // Each ButtonSfogliaClick takes the next of these three files: one in the folder, one in the
    // folder spelled in capitals, one in a subfolder.
    m_ui.files.enqueue(programma.file("Report/QGr01N.RPT"));
    m_ui.files.enqueue(programma.file("REPORT/Mio.Report.rpt"));
    m_ui.files.enqueue(programma.file("Report/sotto/Altro.rpt"));
    d.ButtonSfogliaClick();
    EXPECT_EQ(d.EditNomeReport->text(), "QGr01N");
    // The folder is compared ignoring letter case.
    d.ButtonSfogliaClick();
    // Just the last extension is removed, so the dot inside Mio.Report stays.
    EXPECT_EQ(d.EditNomeReport->text(), "Mio.Report");
    d.ButtonSfogliaClick();
    // A refused file leaves the name that was there; being below the Report folder is not enough,
    // it must be directly in it.
    EXPECT_EQ(d.EditNomeReport->text(), "Mio.Report");
    EXPECT_EQ(m_ui.messages("warning"),
              QStringList{"Attenzione: Sono ammessi report presenti nella directory " + bin() + "Report"});
}

TEST_F(StampaQueryTest, CartellaBinPredefinitaELarghezzaLimitata)
{
    // An empty folder and "C:\WINDOWS" are both replaced by the current one, with a slash at the
    // end. The click changes BinDir and LarghezzaValore in place, so each turn sets them again.
    for (const QString &bin : {QString(), QStringLiteral("C:\\WINDOWS")}) {
        risposta(false);
        m_stampa.BinDir = bin;
        m_stampa.LarghezzaValore = 30;
        m_stampa.ButtonStampaClick();
        EXPECT_EQ(m_stampa.BinDir, QDir::currentPath() + "/");
        // LarghezzaValore is held between 45 and 100: 30 is raised to 45 here, and 150 is lowered
        // to 100 below.
        EXPECT_EQ(m_stampa.LarghezzaValore, 45);
    }
    risposta(false);
    // The comparison with "C:\WINDOWS" takes letter case into account, so this spelling is kept as
    // it is.
    m_stampa.BinDir = "c:\\windows";
    m_stampa.LarghezzaValore = 150;
    m_stampa.ButtonStampaClick();
    EXPECT_EQ(m_stampa.BinDir, "c:\\windows");
    EXPECT_EQ(m_stampa.LarghezzaValore, 100);
}

TEST_F(StampaQueryTest, StampaVeloceChiamaIlMotoreInOrdine)
{
    m_motore.Apri();
    risposta(true, [](TTitStForm &d) { d.RadioGroup1->Scegli(2); });
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString testate = lavoro.file("STAMPE/TEXT/TESTATT/TESTATT.DB");
    const QString righe = lavoro.file("STAMPE/TEXT/RIGHET/RIGHET.DB");
    // The new variable hides the method of the same name even in its own initializer, so the call
    // needs this->.
    const QString pdf = this->pdf("TEXT");
    // The whole list is compared, so an extra call fails as well as a wrong order. Both tables,
    // headings at 0 and rows at 1, are set after the job is opened and before it starts; the PDF
    // is logged before PEStartPrintJob because it is drawn during that call.
    EXPECT_EQ(chiamate(),
              (QStringList{"PEOpenEngine -> 1", "PEOpenPrintJob " + bin() + "report/TEXT.rpt -> 1",
                           "PESetNthTableLocation 1 0 258 " + testate + " -> 1",
                           "PESetNthTableLocation 1 1 258 " + righe + " -> 1",
                           "PEOutputToWindow 1 STAMPA QUERY -2147483648 -2147483648 -2147483648 -2147483648 0 0 -> 1",
                           "--- pdf " + pdf + " pagine 1", "PEStartPrintJob 1 -1 -> 1", "PEClosePrintJob 1 -> 1"}));
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains("Ditta: DITTA1 Tabella: CLIENTI")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("|CODICE|NOME        |TOTALE      |")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("|1     |Rossi       |    1.234,56|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("|2     |D'Angelo    |       10,00|")) << testo.toStdString();
    // The totals line leaves the other cells blank: 1234,56 + 10 + 0.
    EXPECT_TRUE(testo.contains("|      |            |    1.244,56|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina N° 1")) << testo.toStdString();
}

TEST_F(StampaQueryTest, SenzaLibreriaIlLavoroNonSiApre)
{
    // A name that no test loads: a library once loaded stays in the
    // process and would be found again by its name.
    MotoreCrpe mancante(QStringLiteral("crpe32assente.dll"));
    mancante.Apri();
    // A missing library does not make Apri fail loudly; it shows in Caricato, and the user hears
    // of it at the first print.
    EXPECT_FALSE(mancante.Caricato());
    StampaQuery stampa(mancante);
    stampa.Risposta = &m_dati;
    stampa.BinDir = bin();
    stampa.DirLavoro = lavoro.path();
    risposta(true, [](TTitStForm &d) { d.RadioGroup1->Scegli(2); });
    stampa.ButtonStampaClick();
    // The same message as for a missing report: in both cases no job could be opened.
    EXPECT_EQ(m_ui.messages(), QStringList{kLavoroNonAperto});
    EXPECT_FALSE(QFile::exists(log()));
}

TEST_F(StampaQueryTest, UnReportMancanteNonApreIlLavoro)
{
    m_motore.Apri();
    risposta(true, [](TTitStForm &d) {
        d.RadioGroup1->Scegli(2);
        // Written after the kind is chosen, which would otherwise replace it with TEXT.
        d.EditNomeReport->setText("MANCANTE");
    });
    m_stampa.ButtonStampaClick();
    EXPECT_EQ(m_ui.messages(), QStringList{kLavoroNonAperto});
    // The engine answers 0, so there is no job to close and this must be the last call.
    EXPECT_EQ(chiamate().last(), "PEOpenPrintJob " + bin() + "report/MANCANTE.rpt -> 0");
}

TEST_F(StampaQueryTest, UnaTabellaOccupataPassaIlNomeNuovo)
{
    { // A print of another user's holds the tables.
        risposta(true, [](TTitStForm &d) { d.RadioGroup1->Scegli(2); });
        m_motore.Apri();
        m_stampa.ButtonStampaClick();
    }
    // The first print has made RIGHET.DB, and this table keeps it open while the second print
    // runs.
    TTable altra;
    altra.SetDatabaseName(lavoro.file("STAMPE/TEXT/RIGHET"));
    altra.SetTableName("RIGHET.DB");
    altra.Open();
    // Removed so that chiamate shows the second print alone. The engine stays open in between, so
    // its job has number 2.
    QFile::remove(log());
    m_dati.First();
    m_dati.Edit();
    // A changed value shows which table was printed: the old RIGHET.DB would still give Rossi.
    m_dati.FieldByName("NOME")->SetAsString("Cambiato");
    m_dati.Post();
    risposta(true, [](TTitStForm &d) { d.RadioGroup1->Scegli(2); });
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    // The rows go to a new file, RIGHE01.DB, and the engine must be told that name, or it would
    // print the table of the first job.
    EXPECT_TRUE(chiamate().contains("PESetNthTableLocation 2 1 258 " + lavoro.file("STAMPE/TEXT/RIGHET/RIGHE01.DB")
                                    + " -> 1"))
        << chiamate().join("\n").toStdString();
    EXPECT_TRUE(testoPdf(pdf("TEXT")).contains("Cambiato"));
}

TEST_F(StampaQueryTest, UnPercorsoTroppoLungoFermaIlLavoroEDiceDove)
{
    m_motore.Apri();
    // 240 letters are within the usual limit of 255 for one name, so the folder can be made; it is
    // the whole path of the table inside it that becomes too long.
    m_stampa.DirLavoro = lavoro.file(QString(240, 'x'));
    risposta(true, [](TTitStForm &d) { d.RadioGroup1->Scegli(2); });
    m_stampa.ButtonStampaClick();
    ASSERT_EQ(m_ui.messages("error").size(), 1) << m_ui.messages().join("\n").toStdString()
                                                << chiamate().join("\n").toStdString();
    EXPECT_TRUE(m_ui.messages("error").first().startsWith("Errore di stampa: il percorso della tabella"));
    const QStringList c = chiamate();
    // The job was already open when the path was refused, so it must still be closed, and it must
    // never have been started.
    EXPECT_EQ(c.last(), "PEClosePrintJob 1 -> 1");
    EXPECT_FALSE(c.join("\n").contains("PEStartPrintJob"));
}

TEST_F(StampaQueryTest, UnaTabellaRifiutataChiudeIlLavoro)
{
    // A report of the wrong kind: a chart has one table only.
    QFile::remove(programma.file("Report/TEXT.rpt"));
    // The old report is removed first because QFile::copy does not overwrite. The chart takes
    // TEXT's name, so the job opens normally and fails later, at the second table.
    ASSERT_TRUE(QFile::copy(programma.file("Report/QGr01N.RPT"), programma.file("Report/TEXT.rpt")));
    m_motore.Apri();
    risposta(true, [](TTitStForm &d) { d.RadioGroup1->Scegli(2); });
    m_stampa.ButtonStampaClick();
    ASSERT_EQ(m_ui.messages("error").size(), 1);
    EXPECT_TRUE(m_ui.messages("error").first().startsWith("Errore di stampa: il motore di stampa non ha accettato la "
                                                          "tabella"));
    // An open job is closed after a refusal too; left open, it would stay with the engine beyond
    // this print.
    EXPECT_EQ(chiamate().last(), "PEClosePrintJob 1 -> 1");
}

} // namespace
