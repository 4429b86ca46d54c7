// The chart of an answer: the lists, the work table in both orders, the
// templates, the formulas, the dialog's controls, and the engine's calls
// through its stand-in.
#include "AmbienteCrpe.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/localtables/TTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/print/GraficoQuery.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/TGraficoForm.h"

#include "support/CaseName.h"
#include "support/GuastiFinestra.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// The answer to chart, with one column of each kind that matters to the field lists, together with
// the scripted UI and an engine that prints into the folders of AmbienteCrpe. The rows are added
// by each test through righe.
class GraficoTest : public ::testing::Test, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        // The environment variables and the program folder must be set before the engine is first
        // used.
        prepara();
        ui::install(&m_ui);
        forceLibraryFormats();
        m_dati.FieldDefs().Add("NOME", ftString, 30);
        m_dati.FieldDefs().Add("CODICE", ftInteger);
        m_dati.FieldDefs().Add("TOTALE", ftBCD, 2);
        m_dati.FieldDefs().Add("PESO", ftFloat);
        m_dati.FieldDefs().Add("NOTE", ftMemo);
        m_dati.FieldDefs().Add("GRANDE", ftLargeint);
        m_dati.Open();
    }
    void TearDown() override
    {
        // The engine is closed while its environment is still in place, and the UI is uninstalled
        // before m_ui, a member of this fixture, is destroyed.
        m_motore.Chiudi();
        ui::install(nullptr);
        chiudi();
    }
    void righe(int Quante)
    {
        for (int i = 1; i <= Quante; ++i) {
            m_dati.Append();
            // The names count down while the codes count up, so the order by name is the reverse
            // of the row order. With three rows the first is "Cliente 3 con nome lungo", code 1,
            // total 10,25, weight 0.5.
            m_dati.FieldByName("NOME")->SetAsString(QStringLiteral("Cliente %1 con nome lungo").arg(Quante + 1 - i));
            m_dati.FieldByName("CODICE")->SetAsInteger(i);
            m_dati.FieldByName("TOTALE")->SetAsString(QStringLiteral("%1,25").arg(i * 10));
            m_dati.FieldByName("PESO")->SetAsFloat(i / 2.0);
            m_dati.Post();
        }
    }
    // The rows of the work table as "Descrizione1|Descrizione2|Valore".
    QStringList tabella(const QString &Percorso)
    {
        // Opens the table with a reader of its own, so it sees what was written to the file. The
        // folder is the database and the file name the table.
        TTable t;
        t.SetDatabaseName(QFileInfo(Percorso).absolutePath());
        t.SetTableName(QFileInfo(Percorso).fileName());
        t.Open();
        QStringList r;
        for (int i = 0; i < t.RecordCount(); ++i) {
            const TLocalRecord riga = t.ReadRecord(i);
            r << riga.at(0).toString() + "|" + riga.at(1).toString() + "|" + QString::number(riga.at(2).toDouble());
        }
        return r;
    }

    ui::ScriptedUiService m_ui;
    TMemoryData m_dati;
    MotoreCrpe m_motore;
};

TEST_F(GraficoTest, ICampiDegliAssi)
{
    // The memo NOTE is offered for neither axis. The y list also drops the text field NOME and
    // whichever field was chosen for x.
    EXPECT_EQ(GraficoQuery::CampiAsseX(m_dati), (QStringList{"NOME", "CODICE", "TOTALE", "PESO", "GRANDE"}));
    // Exact decimals and large integers are numbers to chart.
    EXPECT_EQ(GraficoQuery::CampiAsseY(m_dati, "NOME"), (QStringList{"CODICE", "TOTALE", "PESO", "GRANDE"}));
    EXPECT_EQ(GraficoQuery::CampiAsseY(m_dati, "CODICE"), (QStringList{"TOTALE", "PESO", "GRANDE"}));
}

// One choice of chart and the template it must give. The entry voce belongs to the group of types
// with series or to the one without, according to conSerie.
struct CasoModello
{
    const char *name;
    bool conSerie;
    int voce;
    int orientamento;
    const char *modello;
};

class ModelliGrafico : public ::testing::TestWithParam<CasoModello>
{
};

TEST_P(ModelliGrafico, IlModelloDelTipoEDellOrientamento)
{
    const CasoModello &c = GetParam();
    SceltaGrafico s;
    // A single additional field is enough to make the chart one with series; its name plays no
    // part here.
    if (c.conSerie)
        s.CampiZ = QStringList{"Z"};
    // The group not in use is left at -1, as the dialog leaves it, so a template taken from the
    // wrong group would come out empty.
    s.TipoXY = c.conSerie ? -1 : c.voce;
    s.TipoXYZ = c.conSerie ? c.voce : -1;
    s.Orientamento = c.orientamento;
    EXPECT_EQ(GraficoQuery::Modello(s), QString::fromLatin1(c.modello));
}

// Some types have one template for each orientation, such as QGr01N.RPT and QGr01VN.RPT; others,
// like the pies, have the same one for both. A type of -1 gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Casi, ModelliGrafico,
    ::testing::Values(CasoModello{"NormaleOrizzontale", false, 0, 0, "QGr01N.RPT"},
                      CasoModello{"NormaleVerticale", false, 0, 1, "QGr01VN.RPT"},
                      CasoModello{"Normale3DVerticale", false, 1, 1, "QGr02VN3.RPT"},
                      CasoModello{"LineeOrizzontale", false, 2, 0, "QGr03L.RPT"},
                      CasoModello{"BarreUgualiNeiDueVersi", false, 3, 1, "QGr04B3.RPT"},
                      CasoModello{"TortaUgualeNeiDueVersi", false, 4, 1, "QGr05T.RPT"},
                      CasoModello{"NessunTipo", false, -1, 0, ""},
                      CasoModello{"SerieNormale", true, 0, 0, "QGr11N.RPT"},
                      CasoModello{"SerieInPila3DVerticale", true, 3, 1, "QGr14VP3.RPT"},
                      CasoModello{"SeriePercentuali", true, 4, 0, "QGr15P.RPT"},
                      CasoModello{"SerieAreaVerticale", true, 7, 1, "QGr18VA.RPT"},
                      CasoModello{"SerieBarre3D", true, 8, 1, "QGr19B.RPT"},
                      CasoModello{"SerieTorteFisse", true, 9, 1, "QGr20TF.RPT"},
                      CasoModello{"SerieTorteProporzionali", true, 10, 0, "QGr21TP.RPT"},
                      CasoModello{"SerieSenzaTipo", true, -1, 0, ""}),
    korvaf::test::caseName<CasoModello>);

TEST(GraficoFormule, TestiEApostrofi)
{
    SceltaGrafico s;
    s.Titolo = "Vendite dell'anno";
    s.AsseX = "Cliente";
    s.AsseY = "L'importo";
    const QList<QPair<QString, QString>> f = GraficoQuery::Formule(s);
    // The values are formula texts in single quotes, where an apostrophe inside must be doubled or
    // it would end the text: "L'importo" becomes 'Asse Y: L''importo'. With no series the z
    // description is a blank, not an empty text.
    EXPECT_EQ(f, (QList<QPair<QString, QString>>{{"Titolo", "'Vendite dell''anno'"},
                                                 {"DescrizioneX", "'Asse X: Cliente'"},
                                                 {"DescrizioneY", "'Asse Y: L''importo'"},
                                                 {"DescrizioneZ", "' '"}}));
    EXPECT_EQ(GraficoQuery::Formule(SceltaGrafico()).first().second, "'Senza titolo '");
}

TEST(GraficoEtichette, NumeriDelleRigheNellOrdineOriginale)
{
    // The number is padded to the digits of the row count, with at least two: 99 rows give "01",
    // 100 rows "001" and 10000 rows "00001".
    EXPECT_EQ(GraficoQuery::EtichettaOriginale(1, 99, "A"), "01.A");
    EXPECT_EQ(GraficoQuery::EtichettaOriginale(99, 99, "A"), "99.A");
    EXPECT_EQ(GraficoQuery::EtichettaOriginale(1, 100, "A"), "001.A");
    EXPECT_EQ(GraficoQuery::EtichettaOriginale(100, 100, "A"), "100.A");
    // From 10,000 rows on the numbers keep sorting in row order.
    EXPECT_EQ(GraficoQuery::EtichettaOriginale(9999, 10000, "A"), "09999.A");
    // The labels are compared as texts: "09999.A" comes before "10000.A", while an unpadded
    // "9999.A" would come after it.
    EXPECT_LT(GraficoQuery::EtichettaOriginale(9999, 10000, "A"), GraficoQuery::EtichettaOriginale(10000, 10000, "A"));
}

TEST_F(GraficoTest, LeRigheNeiDueOrdini)
{
    righe(3);
    // Moves off the first row, so the last check can tell a restored position from one left at the
    // start.
    m_dati.Last();
    GraficoQuery g(m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    SceltaGrafico s;
    s.CampoX = "NOME";
    s.CampoY = "TOTALE";
    s.CampiZ = QStringList{"PESO"};
    const QString percorso = lavoro.file("QUERY/RISPTMP/GRAFTMP/GRAFTMP.DB");
    // The same rows are written in both orders of the chart; what changes is the label, which
    // carries the row number in the original order alone.
    for (int ordine : {SceltaGrafico::Ordina, SceltaGrafico::Originale}) {
        s.Ordine = ordine;
        s.TipoXYZ = 0;
        ASSERT_TRUE(g.Visualizza(s)) << m_ui.messages().join("\n").toStdString();
        const auto p = [ordine](const char *numero) {
            return ordine == SceltaGrafico::Originale ? QString::fromLatin1(numero) + "." : QString();
        };
        const QStringList t = tabella(percorso);
        // Three rows for each of two fields: TOTALE first, then the additional PESO.
        ASSERT_EQ(t.size(), 6);
        const QString primo = p("01") + "Cliente 3 con nome lungo";
        // Labels are cut to 20 characters, number included: "01.Cliente 3 con nome lungo" is
        // stored as "01.Cliente 3 con nom". The value shows a point because tabella formats it
        // with QString::number.
        EXPECT_EQ(t.at(0), primo.left(20) + "|TOTALE|10.25");
        EXPECT_EQ(t.at(2), (p("03") + "Cliente 1 con nome lungo").left(20) + "|TOTALE|30.25");
        EXPECT_EQ(t.at(3), primo.left(20) + "|PESO|0.5");
        EXPECT_EQ(t.at(5), (p("03") + "Cliente 1 con nome lungo").left(20) + "|PESO|1.5");
    }
    conserva(uscita.file("QGr11N.png"));
    // The answer is back where it was.
    EXPECT_EQ(m_dati.FieldByName("CODICE")->AsInteger(), 3);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

TEST_F(GraficoTest, IlGraficoChiamaIlMotoreInOrdine)
{
    righe(5);
    m_ui.records.clear();
    GraficoQuery g(m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    SceltaGrafico s;
    s.CampoX = "NOME";
    s.CampoY = "TOTALE";
    s.TipoXY = 0;
    s.Titolo = "Totali dell'anno";
    s.AsseX = "Cliente";
    s.AsseY = "Totale";
    ASSERT_TRUE(g.Visualizza(s)) << m_ui.messages().join("\n").toStdString();
    const QString tabella = lavoro.file("QUERY/RISPTMP/GRAFTMP/GRAFTMP.DB");
    // The full record of one chart, in order: the table's place and the formulas are set on the
    // open job before its output, and the job is closed at the end. The pdf and png lines come
    // before that of PEStartPrintJob, so the files are made during that call.
    EXPECT_EQ(chiamate(), (QStringList{"PEOpenEngine -> 1", "PEOpenPrintJob " + bin() + "report/QGr01N.RPT -> 1",
                                       "PESetNthTableLocation 1 0 258 " + tabella + " -> 1",
                                       "PESetFormula 1 Titolo 'Totali dell''anno' -> 1",
                                       "PESetFormula 1 DescrizioneX 'Asse X: Cliente' -> 1",
                                       "PESetFormula 1 DescrizioneY 'Asse Y: Totale' -> 1",
                                       "PESetFormula 1 DescrizioneZ ' ' -> 1",
                                       "PEOutputToWindow 1 STAMPA GRAFICO 80 100 550 350 0 0 -> 1",
                                       "--- pdf " + pdf("QGr01N") + " pagine 1",
                                       "--- png " + uscita.file("QGr01N.png"), "PEStartPrintJob 1 0 -> 1",
                                       "PEClosePrintJob 1 -> 1"}));
    QImage png(uscita.file("QGr01N.png"));
    // A missing or unreadable picture loads as a null image, so the test stops here before its
    // size is compared.
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(1100, 700));
    conserva(uscita.file("QGr01N.png"));
    // The formulas' texts are looked for in the PDF too, with the apostrophe single again: the
    // doubling belongs to the formula and is not printed.
    const QString testo = testoPdf(pdf("QGr01N"));
    EXPECT_TRUE(testo.contains("Totali dell'anno")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Asse X: Cliente")) << testo.toStdString();
}

// Share of the pixels of a line of the picture, across the plot, that show
// the bars' blue (pure or blended with white).
double quotaBlu(const QImage &Png, int Y)
{
    // Counts over the 950 pixels from x = 100 to 1049, which leaves out both margins of the
    // picture.
    int blu = 0;
    int tutti = 0;
    for (int x = 100; x < 1050; ++x, ++tutti) {
        const QColor c = Png.pixelColor(x, Y);
        // White, grey and black have equal red and blue and give 0, pure blue gives 255, and an
        // even blend of blue and white about 128. The threshold of 30 leaves out faint tints.
        if (c.blue() - c.red() > 30)
            ++blu;
    }
    return double(blu) / tutti;
}

// The number of rows to chart; each row is one bar.
struct CasoBarre
{
    const char *name;
    int righe;
};

class BarreGrafico : public GraficoTest, public ::testing::WithParamInterface<CasoBarre>
{
};

// However many the rows, the bars can be seen: a line near the foot of the
// plot, which most bars reach, is largely their colour.
TEST_P(BarreGrafico, LeBarreSiVedono)
{
    righe(GetParam().righe);
    GraficoQuery g(m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    SceltaGrafico s;
    s.CampoX = "NOME";
    s.CampoY = "TOTALE";
    s.TipoXY = 0;
    ASSERT_TRUE(g.Visualizza(s)) << m_ui.messages().join("\n").toStdString();
    const QImage png(uscita.file("QGr01N.png"));
    ASSERT_EQ(png.size(), QSize(1100, 700));
    conserva(uscita.file("QGr01N.png"));
    EXPECT_GT(quotaBlu(png, 560), 0.3);
    // Above the plot nothing is drawn in the bars' colour.
    EXPECT_EQ(quotaBlu(png, 20), 0.0);
}

// The picture is 1100 pixels wide, so 1000 rows leave about one pixel a bar and 3000 rows less
// than one.
INSTANTIATE_TEST_SUITE_P(Casi, BarreGrafico,
                         ::testing::Values(CasoBarre{"Poche", 5}, CasoBarre{"QuanteIPixel", 1000},
                                           CasoBarre{"Migliaia", 3000}),
                         korvaf::test::caseName<CasoBarre>);

TEST_F(GraficoTest, RifiutiDiVisualizza)
{
    righe(2);
    GraficoQuery g(m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    SceltaGrafico s;
    s.CampoX = "NOME";
    // With an x field but no y field the data are not enough, and this is told before the type of
    // chart is looked at.
    EXPECT_FALSE(g.Visualizza(s));
    s.CampoY = "TOTALE";
    s.TipoXY = -1;
    EXPECT_FALSE(g.Visualizza(s));
    EXPECT_EQ(m_ui.messages(), (QStringList{kDatiNonSufficienti, kSelezionareTipoGrafico}));
    // Neither refusal gets as far as preparing the chart.
    EXPECT_FALSE(g.Preparata);
}

TEST_F(GraficoTest, UnModelloMancanteEUnaStampaFallita)
{
    righe(2);
    GraficoQuery g(m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    SceltaGrafico s;
    s.CampoX = "NOME";
    s.CampoY = "TOTALE";
    // The choice leaves the type at its default, which leads to this template; without the file
    // the engine cannot open the job.
    QFile::remove(programma.file("Report/QGr01N.RPT"));
    EXPECT_FALSE(g.Visualizza(s));
    // A template that is a text report reads a table the chart never set.
    ASSERT_TRUE(QFile::copy(programma.file("Report/TEXT.rpt"), programma.file("Report/QGr01N.RPT")));
    // This time the job opens and the failure comes later, while printing, so the message is a
    // different one.
    EXPECT_FALSE(g.Visualizza(s));
    ASSERT_EQ(m_ui.messages().size(), 2);
    EXPECT_EQ(m_ui.messages().at(0), kLavoroNonAperto);
    EXPECT_TRUE(m_ui.messages().at(1).startsWith("Errore di stampa: il motore di stampa non ha potuto stampare"));
    // The job is closed even after a failed print. It has number 1, so the opening that failed
    // before used up no number.
    EXPECT_EQ(chiamate().last(), "PEClosePrintJob 1 -> 1");
}

// The chart's window tells every failure by the one policy of every window;
// an abort says nothing.
TEST_F(GraficoTest, OgniGuastoDelGraficoSiDiceConLaRegolaDiTutteLeFinestre)
{
    righe(3);
    for (const test::Guasto &g : test::guastiFinestra()) {
        SCOPED_TRACE(g.nome);
        m_ui.records.clear();
        // The handler runs in place of the user when the chart's window is shown as a modal one,
        // so the failure is raised while the window is open.
        m_ui.modalHandlers.enqueue([&g](QWidget &) -> int {
            g.solleva();
            return 0;
        });
        // No exception may leave the window: the caller sees a normal return whatever was raised
        // inside.
        EXPECT_NO_THROW(MostraGraficoQuery(nullptr, m_dati, lavoro.path(), bin(), "DITTA1", QFont(), m_motore));
        const QString atteso = g.attesoIn();
        // An empty expected text means that no message at all may appear, which is different from
        // an empty message.
        EXPECT_EQ(m_ui.messages(), atteso.isEmpty() ? QStringList() : QStringList{atteso});

    }
}

TEST_F(GraficoTest, UnaTabellaOccupataPassaIlNomeNuovo)
{
    righe(2);
    GraficoQuery g(m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    SceltaGrafico s;
    s.CampoX = "NOME";
    s.CampoY = "CODICE";
    // The first chart creates GRAFTMP.DB, which the second table object then needs to find on
    // disk.
    ASSERT_TRUE(g.Visualizza(s));
    TTable altra;
    altra.SetDatabaseName(lavoro.file("QUERY/RISPTMP/GRAFTMP"));
    altra.SetTableName("GRAFTMP.DB");
    // The table stays open during the second chart, so its file cannot be replaced; the data go to
    // GRAFT01.DB and the engine is told that name. The call carries job 2 because it is the second
    // job of the same engine.
    altra.Open();
    ASSERT_TRUE(g.Visualizza(s));
    EXPECT_TRUE(chiamate().contains("PESetNthTableLocation 2 0 258 " + lavoro.file("QUERY/RISPTMP/GRAFTMP/GRAFT01.DB")
                                    + " -> 1"))
        << chiamate().join("\n").toStdString();
}

TEST_F(GraficoTest, IlDialogoScegliCampiESerie)
{
    righe(3);
    TGraficoForm f(nullptr, m_dati, lavoro.path(), bin(), "DITTA1", m_motore);
    EXPECT_EQ(f.windowTitle(), "Elaborazione grafici");
    EXPECT_EQ(f.EditDescrizione1->currentText(), "");
    // Asked for before x and y are chosen, the additional fields are refused with a warning.
    f.ButtonCampiValoriAggiuntiviClick();
    EXPECT_EQ(m_ui.messages("warning"), QStringList{"Impostare prima i Campi relativi alle coordinate X e Y"});
    f.EditDescrizione1->setCurrentText("NOME");
    EXPECT_EQ(f.EditDescrAsseX->text(), "NOME");
    // The choice of x fills the y list with CODICE, TOTALE, PESO and GRANDE.
    EXPECT_EQ(f.EditValore->count(), 4);
    f.EditValore->setCurrentText("TOTALE");
    EXPECT_EQ(f.EditDescrAsseY->text(), "TOTALE");
    f.ButtonCampiValoriAggiuntivi->click();
    // The form has not been shown, so isVisible would be false for its controls; isVisibleTo tells
    // whether they would appear along with it.
    EXPECT_TRUE(f.ListBoxCampi->isVisibleTo(&f));
    EXPECT_FALSE(f.RadioGroup1->isVisibleTo(&f));
    // The y field is locked while the list is open, since the fields on offer depend on it.
    EXPECT_FALSE(f.EditValore->isEnabled());
    ASSERT_EQ(f.ListBoxCampi->count(), 3); // CODICE, PESO, GRANDE
    fotografa(f, "GraficoFormSerie");
    // Item 1 is PESO: the list leaves out NOME and TOTALE, already used for x and y.
    f.ListBoxCampi->item(1)->setSelected(true);
    f.ButtonOK->click();
    EXPECT_EQ(f.ListBox1->count(), 1);
    EXPECT_EQ(f.ListBox1->item(0)->text(), "PESO");
    // With a series in place the choice of type passes from the first group to the second, and the
    // first loses its selection.
    EXPECT_FALSE(f.RadioGroup1->isEnabled());
    EXPECT_TRUE(f.RadioGroup2->isEnabled());
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), -1);
    EXPECT_TRUE(f.RadioGroup1->isVisibleTo(&f));
    // No type chosen yet.
    f.ButtonVisualizza->click();
    EXPECT_EQ(m_ui.messages().last(), kSelezionareTipoGrafico);
    // A new y field drops the series.
    f.EditValore->setCurrentText("PESO");
    // Without series the groups swap back, so the type must again be chosen in the first one.
    EXPECT_EQ(f.ListBox1->count(), 0);
    EXPECT_TRUE(f.RadioGroup1->isEnabled());
    EXPECT_FALSE(f.RadioGroup2->isEnabled());
    // Entry 4 without series is the pie, the same number that gives QGr05T.RPT in the template
    // cases.
    f.RadioGroup1->Scegli(4);
    f.EditTitolo->setText("Torta");
    fotografa(f, "GraficoForm");
    f.ButtonVisualizza->click();
    EXPECT_TRUE(chiamate().contains("PEOpenPrintJob " + bin() + "report/QGr05T.RPT -> 1"));
    EXPECT_TRUE(QFile::exists(uscita.file("QGr05T.png")));
    conserva(uscita.file("QGr05T.png"));
}

TEST_F(GraficoTest, SenzaCampiNumericiNonCiSonoValori)
{
    // A dataset of its own with a single text column, because the fixture's one has numbers to
    // offer.
    TMemoryData testo;
    testo.FieldDefs().Add("NOME", ftString, 10);
    testo.Open();
    TGraficoForm f(nullptr, testo, lavoro.path(), bin(), "DITTA1", m_motore);
    f.EditDescrizione1->setCurrentText("NOME");
    EXPECT_EQ(f.EditValore->count(), 0);
    // The button can still be pressed with no y field, and the refusal comes from the same check
    // as in Visualizza.
    f.ButtonVisualizza->click();
    EXPECT_EQ(m_ui.messages(), QStringList{kDatiNonSufficienti});
}

} // namespace
