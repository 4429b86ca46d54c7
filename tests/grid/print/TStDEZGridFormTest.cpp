// The print options dialog, and what the grid's "Stampa" command runs: the
// refusal for grids that cannot print, the print made from the grid's
// description and its dialog run modally.
#include "StampaFixture.h"

#include "grid/print/GruppoOpzioni.h"
#include "grid/print/StampaGriglia.h"
#include "grid/print/TCSDGridStampa.h"
#include "grid/print/TStDEZGridForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Tests the print options dialog by itself, then the command that opens it from a grid. The dialog
// is built on a TCSDGridStampa and writes its choices into that object when ImpostaOpzioni runs,
// so the dialog tests read the object directly. The command tests queue a modal handler before
// calling ApriStampaGriglia; the handler plays the user while the dialog is up, and what reached
// the report library is read back from its log afterwards. Controls are found by object name, so
// those names are part of what is tested.
template <typename W>
W *controllo(QWidget &finestra, const char *nome)
{
    W *w = finestra.findChild<W *>(QLatin1String(nome));
    // A function that returns a value cannot use the fatal ASSERT form. A missing control is
    // therefore reported by its name and the null pointer goes back to the caller.
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// Clicks the radio button inside the group instead of setting the index, so the choice goes the
// way a user's would. Items are named from zero: voce 1 is the button "Voce1", the second of the
// group.
void scegli(QWidget &finestra, const char *gruppo, int voce)
{
    auto *g = controllo<GruppoOpzioni>(finestra, gruppo);
    g->findChild<QRadioButton *>(QStringLiteral("Voce%1").arg(voce))->click();
}

} // namespace

TEST(TStDEZGridForm, CaptionsAndDefaults)
{
    TCSDGridStampa stampa;
    stampa.Titolo = "CLIENTI";
    TStDEZGridForm f(nullptr, stampa);
    EXPECT_EQ(f.windowTitle(), "Stampa CLIENTI");
    EXPECT_EQ(f.size(), QSize(800, 400));
    EXPECT_EQ(controllo<QGroupBox>(f, "GroupIntestazione")->title(), "Intestazione");
    EXPECT_EQ(controllo<QLabel>(f, "Label1")->text(), "Riga 1:");
    EXPECT_EQ(controllo<QLabel>(f, "Label2")->text(), "Riga 2:");
    EXPECT_TRUE(controllo<QLineEdit>(f, "EditIntestazione1")->text().isEmpty());
    EXPECT_TRUE(controllo<QLineEdit>(f, "EditIntestazione2")->text().isEmpty());
    auto *allinea = controllo<GruppoOpzioni>(f, "RadioAllineaIntestazione");
    EXPECT_EQ(allinea->title(), "Allineamento");
    EXPECT_EQ(allinea->ItemIndex(), 0);
    EXPECT_EQ(allinea->findChild<QRadioButton *>("Voce1")->text(), "Centrale");
    EXPECT_EQ(controllo<QGroupBox>(f, "GroupOpzioni")->title(), "Opzioni stampa");
    auto *orientamento = controllo<GruppoOpzioni>(f, "RadioOrientamentoPagina");
    EXPECT_EQ(orientamento->title(), "Orientamento pagina");
    EXPECT_EQ(orientamento->ItemIndex(), 0);
    EXPECT_EQ(orientamento->findChild<QRadioButton *>("Voce1")->text(), "Orizzontale");
    EXPECT_EQ(controllo<QCheckBox>(f, "CheckNumeraPagine")->text(), "Esponi numerazione pagine");
    EXPECT_FALSE(controllo<QCheckBox>(f, "CheckNumeraPagine")->isChecked());
    EXPECT_EQ(controllo<QCheckBox>(f, "CheckTroncaTesti")->text(),
              "Tronca testi che eccedono i bordi in griglia");
    EXPECT_FALSE(controllo<QCheckBox>(f, "CheckTroncaTesti")->isChecked());
    EXPECT_EQ(controllo<QCheckBox>(f, "CheckForzaUltimaColonna")->text(),
              "Forza esposizione ultima colonna");
    // The one box of the three that starts ticked. A print built by default has this option off,
    // so the first ImpostaOpzioni changes it.
    EXPECT_TRUE(controllo<QCheckBox>(f, "CheckForzaUltimaColonna")->isChecked());
    EXPECT_EQ(controllo<QLabel>(f, "Label3")->text(),
              "(verrà utilizzato tutto lo spazio disponibile in stampa, troncando l'ultima "
              "colonna)");
    auto *font = controllo<GruppoOpzioni>(f, "RadioDimensioneFont");
    EXPECT_EQ(font->title(), "Dimensione font dati");
    // Index 2 is the third item, which ImpostaOpzioni turns into 10 points.
    EXPECT_EQ(font->ItemIndex(), 2);
    EXPECT_EQ(font->findChild<QRadioButton *>("Voce0")->text(), "Mini (Arial 6)");
    EXPECT_EQ(font->findChild<QRadioButton *>("Voce3")->text(), "Grande (Arial 12)");
    EXPECT_EQ(controllo<QPushButton>(f, "ButtonAnteprima")->text(), "Anteprima");
    EXPECT_TRUE(controllo<QPushButton>(f, "ButtonAnteprima")->isDefault());
    EXPECT_EQ(controllo<QPushButton>(f, "ButtonChiudi")->text(), "Chiudi");
    EXPECT_EQ(controllo<QAction>(f, "Aprieditazionereportassistenzatecnica1")->text(),
              "Apri editazione report (assistenza tecnica)");
    EXPECT_NE(controllo<QMenu>(f, "PopupMenu1"), nullptr);
}

TEST(TStDEZGridForm, TheOptionsGoIntoThePrint)
{
    TCSDGridStampa stampa;
    // The dialog works on this very object, so each call of ImpostaOpzioni below shows at once in
    // stampa.
    TStDEZGridForm f(nullptr, stampa);
    // The dialog's defaults: the forced last column although the print
    // starts without it.
    f.ImpostaOpzioni();
    EXPECT_TRUE(stampa.ForzaUltimaColonna);
    EXPECT_EQ(stampa.OrientamentoPagina, "VERTICALE");
    EXPECT_EQ(stampa.DimensioneFont, 10);
    EXPECT_EQ(stampa.AllineaIntestazione, 0);

    controllo<QLineEdit>(f, "EditIntestazione1")->setText("Elenco");
    controllo<QLineEdit>(f, "EditIntestazione2")->setText("al 15/03/2024");
    scegli(f, "RadioAllineaIntestazione", 1);
    scegli(f, "RadioOrientamentoPagina", 1);
    controllo<QCheckBox>(f, "CheckNumeraPagine")->click();
    controllo<QCheckBox>(f, "CheckTroncaTesti")->click();
    controllo<QCheckBox>(f, "CheckForzaUltimaColonna")->click();
    // Pairs each item with the point size it must give. Item 2 comes last on purpose: it leaves
    // the size at 10, the value the check with no item chosen expects to find unchanged.
    const struct
    {
        int voce, punti;
    } font[] = {{0, 6}, {1, 8}, {3, 12}, {2, 10}};
    for (const auto &c : font) {
        scegli(f, "RadioDimensioneFont", c.voce);
        // Each call copies all the options, not just the font, so the texts, boxes and orientation
        // set before the loop need no further call before they are checked.
        f.ImpostaOpzioni();
        EXPECT_EQ(stampa.DimensioneFont, c.punti);
    }
    EXPECT_EQ(stampa.Intestazione1, "Elenco");
    EXPECT_EQ(stampa.Intestazione2, "al 15/03/2024");
    EXPECT_EQ(stampa.AllineaIntestazione, 1);
    EXPECT_EQ(stampa.OrientamentoPagina, "ORIZZONTALE");
    EXPECT_TRUE(stampa.NumeraPagine);
    EXPECT_TRUE(stampa.TroncaTesti);
    EXPECT_FALSE(stampa.ForzaUltimaColonna);

    // With no item chosen the orientation and the font stay as they were;
    // the alignment takes the index's low byte.
    controllo<GruppoOpzioni>(f, "RadioOrientamentoPagina")->SetItemIndex(-1);
    controllo<GruppoOpzioni>(f, "RadioDimensioneFont")->SetItemIndex(-1);
    controllo<GruppoOpzioni>(f, "RadioAllineaIntestazione")->SetItemIndex(-1);
    f.ImpostaOpzioni();
    EXPECT_EQ(stampa.OrientamentoPagina, "ORIZZONTALE");
    EXPECT_EQ(stampa.DimensioneFont, 10);
    // All the bits of -1 are set, so its lowest eight read as 255.
    EXPECT_EQ(stampa.AllineaIntestazione, 255);
}

TEST(StampaGriglia, OnlyQueryGridsPrint)
{
    ui::ScriptedUiService scripted;
    // Puts the scripted service in place of the real one for this scope, so warnings are recorded
    // and can be read back. The service is declared first and so outlives its guard.
    const ui::ScopedService guard(scripted);
    EXPECT_TRUE(StampaGrigliaDisponibile(0));
    EXPECT_TRUE(scripted.records.isEmpty());
    for (int tipo : {1, 2}) {
        // Without this the second round would find the first round's warning too, and the
        // comparison with a single message would fail.
        scripted.records.clear();
        EXPECT_FALSE(StampaGrigliaDisponibile(tipo));
        EXPECT_EQ(scripted.messages("warning"),
                  QStringList{"Funzionalità non disponibile per questo tipo di vista"});
    }
}

namespace {

// Adds to the print fixture a ready grid description and a way to cut the project files out of the
// library's log.
class StampaGrigliaTest : public StampaTest
{
protected:
    DescrizioneStampaGriglia descrizione()
    {
        DescrizioneStampaGriglia d;
        d.CodiceProgetto = 12;
        d.SituazioneMemorizzata = -7;
        d.Utente = 1;
        d.NomeTabella = "CLIENTI";
        d.SQL = "SELECT * FROM CLIENTI ORDER BY CODICE";
        d.DirectoryBin = programFolder();
        // The description keeps the address of the fixture's own settings database, so it must not
        // be used after the fixture is gone.
        d.DatabaseImpostazioni = &impostazioni;
        return d;
    }
    // The project files handed to the library, in order.
    QList<QByteArray> progetti() const
    {
        QList<QByteArray> p;
        const QByteArray log = registrato();
        // A marker counts only at the start of a line, hence the leading newline. The next search
        // begins one character further on, or it would find the same marker for ever.
        for (qsizetype inizio = log.indexOf("\n--- progetto "); inizio >= 0;
             inizio = log.indexOf("\n--- progetto ", inizio + 1)) {
            // inizio stands on the newline before the marker, so the search starts after it and
            // finds the end of the marker's own line. For "\n--- progetto x\nABC\n--- " inizio is
            // 0 and testo is 16.
            const qsizetype testo = log.indexOf('\n', inizio + 1) + 1;
            // Adding one keeps the newline that ends the text. In the same example fine is 20, and
            // the four characters "ABC\n" are taken.
            const qsizetype fine = log.indexOf("\n--- ", testo) + 1;
            p << log.mid(testo, fine - testo);
        }
        return p;
    }
};

} // namespace

TEST_F(StampaGrigliaTest, TheCommandPrintsTheLayoutSavedUnderTheGridsStoredCode)
{
    installaNirp();
    // The grid saved its layout under the negative code: what the user sees.
    colonna(-7, "RAGIONESOCIALE", "Ragione sociale", 280, 0);
    colonna(-7, "CODICE", "Codice", 64, 1);
    // A decoy under the positive code. If the command read this layout, CITTA would turn up in the
    // projects compared below.
    colonna(7, "CITTA", "Città", 160, 0);
    QWidget griglia;
    QFont font = griglia.font();
    // An unusual size, so that finding it in the dialog shows that the font came from the grid.
    font.setPointSize(13);
    griglia.setFont(font);

    // Queued before the command is called, because the dialog runs and closes inside
    // ApriStampaGriglia.
    scripted.modalHandlers.enqueue([&](QWidget &finestra) {
        // The cast to a reference throws if the command opens a window of another kind, so the
        // steps never run on the wrong one.
        auto &f = dynamic_cast<TStDEZGridForm &>(finestra);
        EXPECT_EQ(f.windowTitle(), "Stampa CLIENTI");
        EXPECT_EQ(f.font().pointSize(), 13);
        EXPECT_EQ(f.parent(), &griglia);
        controllo<QLineEdit>(f, "EditIntestazione1")->setText("Prima");
        controllo<QPushButton>(f, "ButtonAnteprima")->click();
        // Pressed again with other options: the same file, written anew.
        controllo<QLineEdit>(f, "EditIntestazione1")->setText("Seconda");
        scegli(f, "RadioOrientamentoPagina", 1);
        controllo<QPushButton>(f, "ButtonAnteprima")->click();
        f.Aprieditazionereportassistenzatecnica1->trigger();
        controllo<QPushButton>(f, "ButtonChiudi")->click();
        return 0;
    });
    TCSDGridStampa *stampa = ApriStampaGriglia(descrizione(), &griglia);
    ASSERT_NE(stampa, nullptr);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
    EXPECT_EQ(stampa->parent(), &griglia);
    EXPECT_EQ(stampa->Situazione, -7);
    EXPECT_EQ(stampa->SQLStampa, "SELECT * FROM CLIENTI ORDER BY CODICE");
    EXPECT_EQ(stampa->PercorsoBase, programFolder());

    const QList<QByteArray> p = progetti();
    // Two previews and one opening for editing.
    ASSERT_EQ(p.size(), 3);
    const QList<ColonnaListino> colonne = {{"RAGIONESOCIALE", "Ragione sociale", 280},
                                           {"CODICE", "Codice", 64}};
    OpzioniListino o;
    // Set here because the dialog starts with this box ticked. The other expected options are
    // added to the same object as the handler changed them.
    o.ForzaUltimaColonna = true;
    o.Intestazione1 = "Prima";
    EXPECT_EQ(p[0], ByteProgettoListino(colonne, 2, o));
    o.Intestazione1 = "Seconda";
    o.OrientamentoPagina = "ORIZZONTALE";
    EXPECT_EQ(p[1], ByteProgettoListino(colonne, 2, o));
    // Opening for editing came after the second preview with no option touched, so it must write
    // the same bytes.
    EXPECT_EQ(p[2], p[1]);
    const QByteArray log = registrato();
    EXPECT_EQ(log.count("<NomeReport>" + QFile::encodeName(stampa->PercorsoFileReport())), 3);
    EXPECT_EQ(log.count("<AnteprimaDiretta>1</AnteprimaDiretta>"), 2);
    EXPECT_EQ(log.count("<EditaReportDiretto>1</EditaReportDiretto>"), 1);
    // The project file is not left behind once the command has returned.
    EXPECT_FALSE(QFile::exists(stampa->PercorsoFileReport()));

    // Each command leaves a print of its own with the grid.
    TCSDGridStampa *seconda = ApriStampaGriglia(descrizione(), &griglia);
    EXPECT_NE(seconda, stampa);
    EXPECT_EQ(griglia.findChildren<TCSDGridStampa *>().size(), 2);
}

TEST_F(StampaGrigliaTest, AnErrorOfTheRunIsShownAndTheDialogGoesOn)
{
    installaNirp();
    DescrizioneStampaGriglia d = descrizione();
    // A folder that does not exist yet, so the first preview cannot create its file.
    d.DirectoryBin = dir.file("senza-report");
    QWidget griglia;
    // Set at the handler's last step. Without it the test could not tell a dialog that went on
    // after the error from one whose steps were cut short.
    bool chiusa = false;
    scripted.modalHandlers.enqueue([&](QWidget &finestra) {
        auto &f = dynamic_cast<TStDEZGridForm &>(finestra);
        controllo<QPushButton>(f, "ButtonAnteprima")->click();
        EXPECT_EQ(scripted.messages("error").size(), 1);
        EXPECT_TRUE(scripted.messages("error").value(0).startsWith("Impossibile creare il file "));
        // Usable again once the folder is there.
        EXPECT_TRUE(QDir().mkpath(d.DirectoryBin + "/report"));
        controllo<QPushButton>(f, "ButtonAnteprima")->click();
        chiusa = true;
        return 0;
    });
    ApriStampaGriglia(d, &griglia);
    EXPECT_TRUE(chiusa);
    // Still the one error of the first preview: the second added none, and the log shows that it
    // reached the library.
    EXPECT_EQ(scripted.messages("error").size(), 1);
    EXPECT_TRUE(registrato().contains("righe 3 pagine 1"));
}
