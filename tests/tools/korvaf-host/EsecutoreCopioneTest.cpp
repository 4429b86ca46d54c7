// A script's steps played in this process on windows made here, as the
// host plays them on the library's: texts set, buttons clicked, keys
// (shortcuts too), a grid's row moved, message boxes answered both ways,
// a modal call that the script goes on inside, and every step that cannot
// be done ending the run with its line.
#include "Copione.h"
#include "EsecutoreCopione.h"
#include "OsservatoreFinestre.h"
#include "TerminazioneHost.h"

#include "context/utilities/EditData.h"
#include "platform/ui/UiService.h"
#include "support/TempDir.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace korvafhost;

namespace {

// A table that hands its rows over a hundred at a time, as a grid on a
// large table fetches them.
class TabellaAPezzi : public QAbstractTableModel
{
public:
    // Tells only the rows handed over so far, so a search that stops at this count misses the
    // later ones. A valid parent has no rows because the table is flat.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_caricate;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Both texts count from 1: row 0 is "C0001" and "Cliente 1", row 749 is "C0750" and
        // "Cliente 750". The last code is "C1000", so the failing cases can look for "C9999" and
        // "Cliente 0" and be sure to find nothing.
        return index.column() == 0 ? QStringLiteral("C%1").arg(index.row() + 1, 4, 10, QLatin1Char('0'))
                                   : QStringLiteral("Cliente %1").arg(index.row() + 1);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Codice") : QStringLiteral("Ragione sociale");
    }
    // From 100 rows, nine fetches reach 1000 and then this turns false, which is what ends a loop
    // that fetches until nothing is left.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_caricate < 1000;
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // The last row is inclusive: with 100 rows loaded, this announces 100 to 199. The count
        // must change between begin and end, so that the views find the new rows when they are
        // told of them.
        beginInsertRows({}, m_caricate, m_caricate + 99);
        m_caricate += 100;
        endInsertRows();
    }

private:
    int m_caricate = 100;
};

// A window with a control of each kind a script sets.
class FinestraProva : public QWidget
{
public:
    FinestraProva()
    {
        setWindowTitle(QStringLiteral("Anagrafica clienti - prova"));
        // Must come before the first aggiungi, which adds to layout().
        auto *layout = new QVBoxLayout(this);
        nome = aggiungi(new QLineEdit, "EditNome");
        tipo = aggiungi(new QComboBox, "ComboTipo");
        tipo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
        note = aggiungi(new QTextEdit, "MemoNote");
        data = aggiungi(new korvaf::TEditData, "EditData");
        spenta = aggiungi(new QLineEdit, "EditSpenta");
        spenta->setEnabled(false);
        griglia = aggiungi(new QTableView, "Griglia");
        // Neither view owns its model: both models are members of the window, already built when
        // this body runs.
        griglia->setModel(&modello);
        // A folder tree as the folder picker shows it: the root, then one
        // item per folder.
        albero = aggiungi(new QTreeView, "AlberoCartelle");
        auto *radice = new QStandardItem(QStringLiteral("/"));
        auto *dati = new QStandardItem(QStringLiteral("dati"));
        dati->appendRow(new QStandardItem(QStringLiteral("fatture")));
        dati->appendRow(new QStandardItem(QStringLiteral("pdf")));
        radice->appendRow(dati);
        // A second "pdf", right under the root, so that only the whole path tells it from
        // /dati/pdf.
        radice->appendRow(new QStandardItem(QStringLiteral("pdf")));
        cartelle.appendRow(radice);
        albero->setModel(&cartelle);
        // The ampersand marks the shortcut letter; the scripts click this button both as "Chiedi"
        // and by its object name.
        auto *chiedi = aggiungi(new QPushButton(QStringLiteral("&Chiedi")), "ButtonChiedi");
        // The answer is added only when the box closes, so the click's handler is still running
        // while the script's next steps answer it.
        connect(chiedi, &QPushButton::clicked, this, [this] {
            risposte << korvaf::ui::messageDlg(QStringLiteral("Salvare il cliente?"),
                                               korvaf::ui::MessageKind::Confirmation,
                                               korvaf::ui::Buttons::YesNo);
        });
        auto *rinomina = aggiungi(new QPushButton(QStringLiteral("Rinomina")), "ButtonRinomina");
        connect(rinomina, &QPushButton::clicked, this, [this] {
            // Holds the text when the input is accepted and nullopt when it is cancelled; "Rossi"
            // is the text it opens with.
            nuovoNome = korvaf::ui::current().inputText(QStringLiteral("Rinomina"),
                                                        QStringLiteral("Nuovo nome:"),
                                                        QStringLiteral("Rossi"));
        });
        auto *ok = aggiungi(new QPushButton(QStringLiteral("Ok")), "ButtonOk");
        connect(ok, &QPushButton::clicked, this, &QWidget::close);
        // Two buttons with one caption, so that "click Default" is ambiguous while each object
        // name stays unique.
        aggiungi(new QPushButton(QStringLiteral("Default")), "ButtonDefault1");
        aggiungi(new QPushButton(QStringLiteral("Default")), "ButtonDefault2");
        auto *aggiorna = new QAction(this);
        aggiorna->setShortcut(QKeySequence(Qt::Key_F5));
        // Counts the times the shortcut fired, which shows that a key sent by the script reaches
        // the window's actions and not just the focused control.
        connect(aggiorna, &QAction::triggered, this, [this] { ++aggiornamenti; });
        addAction(aggiorna);
        layout->addWidget(griglia);
    }

    template <typename T>
    T *aggiungi(T *w, const char *nomeOggetto)
    {
        // The object name is what the steps look for and what their errors quote. Adding the
        // widget to the layout also gives it to the window, which deletes it.
        w->setObjectName(QString::fromLatin1(nomeOggetto));
        layout()->addWidget(w);
        return w;
    }

    QLineEdit *nome;
    QComboBox *tipo;
    QTextEdit *note;
    korvaf::TEditData *data;
    QLineEdit *spenta;
    QTableView *griglia;
    TabellaAPezzi modello;
    QTreeView *albero;
    QStandardItemModel cartelle;
    QList<korvaf::ui::Answer> risposte;
    std::optional<QString> nuovoNome;
    int aggiornamenti = 0;
};

// What one run left behind, gathered through the callbacks that esegui installs.
struct Esito
{
    // Stays -1 if the script cannot be read or the time limit stops the loop, so neither can pass
    // for an end with code 0.
    int codice = -1;
    QStringList uscita;
    // The window watcher and the script player both write here, so message boxes and failed steps
    // stand in one list in the order they came.
    QStringList errori;
};

class EsecutoreCopioneTest : public ::testing::Test
{
protected:
    // The script's "call ShowOpzChEstFormX" shows the test window;
    // "call ShowDEZFormY" runs a second one modally and answers 7 when it
    // closes.
    std::optional<EsitoChiamata> chiama(const QString &Nome, const QStringList &, QString &)
    {
        if (Nome == QLatin1String("ShowOpzChEstFormX")) {
            // show returns at once, so this call is over before the next step, unlike the modal
            // one below.
            finestra.show();
            return EsitoChiamata{0, {}};
        }
        // Lives only as long as the call, so its text is copied out after runModal returns, before
        // the window is destroyed.
        FinestraProva modale;
        modale.setWindowTitle(QStringLiteral("Ricerca modale"));
        korvaf::ui::current().runModal(modale);
        nomeNellaModale = modale.nome->text();
        // The number and the text are printed as two lines, "7" and "scelto".
        return EsitoChiamata{7, QStringLiteral("scelto")};
    }

    // Reads the script, plays it on the fixture's windows inside a local event loop and returns
    // once the player reports its end. The windows belong to the fixture, so a test may call this
    // twice and find in the second run what the first one left in the controls.
    Esito esegui(const QString &Testo)
    {
        ErroreCopione errore;
        const std::optional<QList<Passo>> passi = leggiCopione(Testo, errore);
        EXPECT_TRUE(passi) << errore.riga << ": " << errore.testo.toStdString();
        Esito esito;
        // ASSERT cannot be used in a function that returns a value, so the unread script is left
        // by hand before *passi is touched.
        if (!passi)
            return esito;
        OsservatoreFinestre finestre;
        // The callbacks hold references to locals of this function; they are installed before
        // avvia so that no line is lost.
        finestre.setErrori([&esito](const QString &r) { esito.errori << r; });
        EsecutoreCopione esecutore(
            *passi,
            [this](const QString &n, const QStringList &a, QString &e) { return chiama(n, a, e); },
            finestre);
        esecutore.setUscita([&esito](const QString &r) { esito.uscita << r; });
        esecutore.setErrori([&esito](const QString &r) { esito.errori << r; });
        QEventLoop ciclo;
        TerminazioneHost fine;
        // The end comes in a chain: alTermine passes the code to termina, which ends in esci, and
        // here esci keeps the code and stops this loop only, so the test program goes on.
        fine.esci = [&](int codice) {
            esito.codice = codice;
            ciclo.quit();
        };
        esecutore.alTermine = [&fine](int codice) { fine.termina(codice); };
        // Keeps a script that waits for ever from hanging the whole suite: after thirty seconds
        // the test fails and the loop is left.
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &ciclo, [&ciclo] {
            ADD_FAILURE() << "il copione non è finito";
            ciclo.quit();
        });
        limite.start(30000);
        // quit does nothing to a loop that has not started, so the end has to come after exec
        // begins; a run finished inside avvia would sit here until the limit.
        esecutore.avvia();
        ciclo.exec();
        return esito;
    }

    // GoogleTest builds a new fixture for each test, so the texts, answers and counters start
    // afresh in each one.
    FinestraProva finestra;
    QString nomeNellaModale;
};

} // namespace

TEST_F(EsecutoreCopioneTest, SetsTextsClicksSendsKeysAndMovesTheGrid)
{
    const Esito esito = esegui(QStringLiteral(
        "call ShowOpzChEstFormX 1 1\n"
        "wait-window \"anagrafica clienti\"\n"
        "set editnome \"Rossi & figli\"\n"
        "keys End Backspace Backspace\n"
        "type \" Spa €\"\n"
        "set ComboTipo fornitore\n"
        "set MemoNote \"prima riga\\nseconda\"\n"
        "set EditData 01/02/2024\n"
        "keys F5\n"
        "row 4\n"
        "row \"ragione sociale\" \"Cliente 750\"\n"
        "click Chiedi\n"
        "answer No\n"
        "click ButtonOk\n"));
    EXPECT_EQ(esito.codice, 0) << esito.errori.join('\n').toStdString();
    EXPECT_EQ(esito.uscita, QStringList{"0"});
    // "Rossi & figli" loses two letters to the Backspaces and becomes "Rossi & fig", then " Spa €"
    // is typed at the end. The ampersand is plain text here, and "editnome" found EditNome
    // whatever the case.
    EXPECT_EQ(finestra.nome->text(), QStringLiteral("Rossi & fig Spa €"));
    EXPECT_EQ(finestra.tipo->currentText(), "Fornitore");
    EXPECT_EQ(finestra.note->toPlainText(), "prima riga\nseconda");
    EXPECT_EQ(finestra.data->text(), "01/02/2024");
    EXPECT_EQ(finestra.aggiornamenti, 1);
    // The row beyond the rows fetched at first was fetched and found.
    EXPECT_EQ(finestra.griglia->currentIndex().row(), 749);
    // The current cell is in the column that was searched, "Ragione sociale", and no longer on the
    // row chosen by "row 4".
    EXPECT_EQ(finestra.griglia->currentIndex().column(), 1);
    EXPECT_EQ(finestra.risposte, QList<korvaf::ui::Answer>{korvaf::ui::Answer::No});
    // The question is reported with its kind even though the script answered it, and nothing else
    // was written.
    EXPECT_EQ(esito.errori, QStringList{"[confirmation] Salvare il cliente?"});
    EXPECT_FALSE(finestra.isVisible());
}

TEST_F(EsecutoreCopioneTest, SetChoosesAFolderOfAFolderTreeByItsPath)
{
    const Esito esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                              "wait-window \"anagrafica clienti\"\n"
                                              "set AlberoCartelle /dati/pdf\n"));
    EXPECT_EQ(esito.codice, 0) << esito.errori.join('\n').toStdString();
    const QModelIndex scelta = finestra.albero->currentIndex();
    EXPECT_EQ(scelta.data().toString(), "pdf");
    EXPECT_EQ(scelta.parent().data().toString(), "dati") << "not the /pdf beside it";
    // Choosing the folder also opens its parent, so the choice can be seen in the tree.
    EXPECT_TRUE(finestra.albero->isExpanded(scelta.parent()));

    // "/dati" exists and "2024" does not: a path found only in part is an error and does not stop
    // at the last folder that matched.
    const Esito manca = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                              "wait-window \"anagrafica clienti\"\n"
                                              "set AlberoCartelle /dati/2024\n"));
    EXPECT_EQ(manca.codice, 3);
    // value(0) gives an empty string when there are no errors, so the check fails without reading
    // past the list's end.
    EXPECT_EQ(manca.errori.value(0),
              "korvaf-host: riga 3: nessuna cartella \"/dati/2024\" in AlberoCartelle");
}

TEST_F(EsecutoreCopioneTest, AnswersAMessageBothWaysBeforeOrAfterTheClick)
{
    // Before the click the answer waits for the box; after it, the box is
    // there, in front of the window.
    const Esito esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                              "answer Sì\n"
                                              "click ButtonChiedi\n"
                                              "expect-message \"Salvare il cliente\"\n"
                                              "click ButtonChiedi\n"
                                              "answer no\n"
                                              "click ButtonChiedi\n"
                                              "answer &Sì\n"
                                              "close\n"));
    EXPECT_EQ(esito.codice, 0) << esito.errori.join('\n').toStdString();
    // The first Yes was waiting before its click; the No and the last Yes answered a box already
    // open. Case, accent and ampersand follow the button's caption loosely enough for "no" and
    // "&Sì" to match.
    EXPECT_EQ(finestra.risposte,
              (QList<korvaf::ui::Answer>{korvaf::ui::Answer::Yes, korvaf::ui::Answer::No,
                                         korvaf::ui::Answer::Yes}));
    // One line for each of the three boxes; expect-message reads the last message after its box
    // has closed and adds none.
    EXPECT_EQ(esito.errori.size(), 3);
    EXPECT_FALSE(finestra.isVisible());
}

TEST_F(EsecutoreCopioneTest, AnInputIsTypedIntoAndAnsweredOrCancelled)
{
    const Esito esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                              "click Rinomina\n"
                                              "keys Ctrl+A\n"
                                              "type Bianchi\n"
                                              "answer Ok\n"
                                              "close\n"));
    EXPECT_EQ(esito.codice, 0) << esito.errori.join('\n').toStdString();
    // Ctrl+A selects the "Rossi" offered at the start, so the typed name replaces it.
    EXPECT_EQ(finestra.nuovoNome, QStringLiteral("Bianchi"));
    EXPECT_EQ(esito.errori, QStringList{"[input] Nuovo nome:"});

    const Esito annullato = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                                  "answer Annulla\n"
                                                  "click Rinomina\n"
                                                  "close\n"));
    EXPECT_EQ(annullato.codice, 0) << annullato.errori.join('\n').toStdString();
    // The first run left "Bianchi" here, so nullopt can only come from the cancelled input.
    EXPECT_EQ(finestra.nuovoNome, std::nullopt);
}

TEST_F(EsecutoreCopioneTest, TheScriptGoesOnInsideAModalCallWhoseResultComesWhenItCloses)
{
    // The call does not return until the window closes, so the three steps after it are played
    // while the first is still in progress, from the modal window's own event loop.
    const Esito esito = esegui(QStringLiteral("call ShowDEZFormY 1 2 \"<DEZForm/>\"\n"
                                              "wait-window \"Ricerca modale\" 5\n"
                                              "set EditNome Bianchi\n"
                                              "click Ok\n"));
    EXPECT_EQ(esito.codice, 0) << esito.errori.join('\n').toStdString();
    // Printed only after "click Ok" has closed the window and let the call return.
    EXPECT_EQ(esito.uscita, (QStringList{"7", "scelto"}));
    EXPECT_EQ(nomeNellaModale, "Bianchi");
}

TEST_F(EsecutoreCopioneTest, AScreenshotIsThePictureOfTheActiveWindow)
{
    korvaf::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("immagini/finestra.png"));
    const Esito esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                              "set EditNome Verdi\n"
                                              "screenshot \"%1\"\n"
                                              "close\n")
                                   .arg(file));
    EXPECT_EQ(esito.codice, 0) << esito.errori.join('\n').toStdString();
    const QImage immagine(file);
    ASSERT_FALSE(immagine.isNull());
    // The picture is in device pixels and the window's size in logical ones, hence the ratio. The
    // size can still be read after "close" because hiding a window keeps it.
    EXPECT_EQ(immagine.size(), finestra.size() * finestra.devicePixelRatio());
}

TEST_F(EsecutoreCopioneTest, TheEndOfTheScriptClosesWhatIsLeftAndAnswersNothingItWasNotAsked)
{
    // A box left open is closed as Escape would: "No" for a question.
    const Esito esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n"
                                              "click ButtonChiedi\n"));
    // A question left open at the end is not a failed step.
    EXPECT_EQ(esito.codice, 0);
    EXPECT_EQ(finestra.risposte, QList<korvaf::ui::Answer>{korvaf::ui::Answer::No});
    EXPECT_FALSE(finestra.isVisible());
}

namespace {

struct PassoImpossibile
{
    QString copione;
    int riga;
    // The start of the reason as it follows "riga N: "; what comes after it is not checked.
    QString motivo;
};

// WithParamInterface adds the parameter alone: TestWithParam would bring in a second
// ::testing::Test beside the fixture's own.
class PassoNonRiuscito : public EsecutoreCopioneTest,
                         public ::testing::WithParamInterface<PassoImpossibile>
{
};

} // namespace

TEST_P(PassoNonRiuscito, EndsTheRunWithCodeThreeAndTheLine)
{
    const Esito esito = esegui(QStringLiteral("call ShowOpzChEstFormX 1 1\n") + GetParam().copione);
    EXPECT_EQ(esito.codice, EsecutoreCopione::codicePassoFallito);
    const QString atteso =
        QStringLiteral("korvaf-host: riga %1: %2").arg(GetParam().riga).arg(GetParam().motivo);
    // The failure need not be the first line: when a case clicks Chiedi, the line of the question
    // can come before it.
    EXPECT_TRUE(std::any_of(esito.errori.cbegin(), esito.errori.cend(),
                            [&](const QString &r) { return r.startsWith(atteso); }))
        << esito.errori.join('\n').toStdString();
    // Whatever was open is closed.
    EXPECT_FALSE(finestra.isVisible());
}

// An answer given in advance is charged to its own line: with "answer Annulla" then "click Chiedi"
// the error is on 2, not on the click at 3, and "answer Sì" fails on 2 when the next step opens no
// box. "row 1001" can say 1000 only once all rows are fetched. The limits of 0.3 seconds keep the
// waits that must run out short.
INSTANTIATE_TEST_SUITE_P(
    Passi, PassoNonRiuscito,
    ::testing::Values(
        PassoImpossibile{"set EditNome x\nset EditCognome y\n", 3,
                         "nessun controllo EditCognome nella finestra \"Anagrafica clienti - prova\""},
        PassoImpossibile{"wait-window Fatture 0.3\n", 2, "nessuna finestra \"Fatture\" entro 0.3 secondi"},
        PassoImpossibile{"set EditSpenta x\n", 2, "il controllo EditSpenta è disabilitato"},
        PassoImpossibile{"set ButtonOk x\n", 2, "il controllo ButtonOk non è un campo di testo"},
        PassoImpossibile{"set ComboTipo Agente\n", 2,
                         "\"Agente\" non è tra le voci di ComboTipo: Cliente, Fornitore"},
        PassoImpossibile{"click Salva\n", 2, "nessun controllo o pulsante Salva"},
        PassoImpossibile{"click Default\n", 2, "2 pulsanti \"Default\""},
        PassoImpossibile{"row 1001\n", 2, "la griglia ha 1000 righe"},
        PassoImpossibile{"row Codice C9999\n", 2, "nessuna riga con Codice = \"C9999\""},
        PassoImpossibile{"row Città Forlì\n", 2,
                         "nessuna colonna Città; le colonne sono: Codice, Ragione sociale"},
        PassoImpossibile{"expect-message Salvare\n", 2, "nessun messaggio è stato mostrato"},
        PassoImpossibile{"answer No\nclick Chiedi\nexpect-message Eliminare\n", 4,
                         "l'ultimo messaggio è \"Salvare il cliente?\""},
        PassoImpossibile{"click Chiedi\nanswer Ok\n", 3,
                         "il messaggio \"Salvare il cliente?\" non ha il pulsante Ok"},
        PassoImpossibile{"answer Annulla\nclick Chiedi\n", 2,
                         "il messaggio \"Salvare il cliente?\" non ha il pulsante Annulla"},
        PassoImpossibile{"answer Sì\nset EditNome x\n", 2, "nessun messaggio a cui rispondere Sì"},
        PassoImpossibile{"close\nkeys F5\n", 3, "nessuna finestra aperta"},
        PassoImpossibile{"wait-close Anagrafica 0.3\n", 2, "la finestra \"Anagrafica\" è ancora aperta"},
        PassoImpossibile{"dblclick ListaCampi\n", 2,
                         "nessun controllo ListaCampi nella finestra \"Anagrafica clienti - prova\""},
        PassoImpossibile{"dblclick Griglia \"Cliente 0\"\n", 2, "nessuna voce \"Cliente 0\" in Griglia"}));
