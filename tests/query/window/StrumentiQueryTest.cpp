// The tools of the query face, driven through the window: the advanced
// menu with the lock and the UNION parts, the removal of a joined table,
// COUNT, SUM, the grouped sum and the copy of the SQL.
#include "QueryFormFixture.h"

#include "platform/dataset/Field.h"
#include "platform/ui/Clipboard.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/window/ModificaRighe.h"
#include "query/window/dialogs/TBloccaQForm.h"
#include "query/window/dialogs/TCalcSommaForm.h"
#include "query/window/dialogs/TCopiaSqlForm.h"
#include "query/window/dialogs/TElabAvanForm.h"
#include "query/window/dialogs/TEliminaForm.h"
#include "query/window/dialogs/TQRaggruppamentiForm.h"

#include "support/SqlStatements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace korvaf::test {
namespace {

// Common opening of the refusals given on the query face; the tests append the specific reason, so
// a change of wording in the program has to be matched here once.
const QString kNP = QStringLiteral("Attenzione: operazione non possibile, ");

// The customers' towns, for a joined table.
void preparaAnagrafe()
{
    // Two tests need the table, and a second CREATE TABLE on the same archive would fail, so the
    // statements run once per process whichever test comes first.
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    // NOME matches the customer names in the orders, so a link on it gives each of the three
    // customers exactly one town and never multiplies order rows.
    runStatements(QueryFormTest::Archivio(),
                  {"CREATE TABLE ANAGRAFE (NOME VARCHAR(30) NOT NULL PRIMARY KEY, CITTA VARCHAR(20))",
                   "INSERT INTO ANAGRAFE VALUES ('ROSSI', 'ROMA')",
                   "INSERT INTO ANAGRAFE VALUES ('BIANCHI', 'MILANO')",
                   "INSERT INTO ANAGRAFE VALUES ('VERDI', 'TORINO')"});
}

// Takes the list by value and sorts the copy. SQL promises no row order without ORDER BY, so
// answers are compared sorted; the order is that of text, not of numbers.
QStringList ordinate(QStringList righe)
{
    std::sort(righe.begin(), righe.end());
    return righe;
}

class StrumentiQueryTest : public QueryFormTest
{
protected:
    // The choice is prepared before the click because the menu is modal: the click returns only
    // after the menu has been answered.
    void elabAvanzate(const char *pulsante)
    {
        sceltaMenu(pulsante);
        finestra().ButtonElabAvanzateClick();
    }
    // Only these fields shown.
    void soloCampi(const QStringList &nomi)
    {
        // Hiding everything first gives F3 a known starting point, so on each named row it turns
        // the field to shown. F3 acts on the current row, which is why vaiA precedes it.
        finestra().ButtonDeselezionaTuttoClick();
        for (const QString &nome : nomi) {
            vaiA(nome);
            finestra().DBGrid1KeyUp(Qt::Key_F3);
        }
    }
    // The condition of the last row of that name.
    void condizioneUltima(const QString &nome, const QString &testo)
    {
        // Searches from the end because after a UNION the same field name stands once in every
        // part, and the last one belongs to the newest part. ImpostaCondizione writes to the row
        // where the cursor stopped.
        TMemoryData &righe = finestra().tabIntTmp();
        for (righe.Last(); !righe.Bof(); righe.Prior())
            if (righe.FieldByName(QStringLiteral("Nome"))->AsString() == nome)
                return modificarighe::ImpostaCondizione(righe, testo);
        // Reached only when no row has the name. FAIL leaves this helper and marks the test as
        // failed, but the calling test goes on.
        FAIL() << nome.toStdString();
    }
    void esegui()
    {
        // Runs the query, requires the answer face, then goes back to the query face so that the
        // test can edit rows again. The answer can still be read with righeMostrate afterwards. If
        // the assertion fails, only this helper is left and the window is not switched back; the
        // collected messages are printed to tell why.
        finestra().ButtonEseguiInterrogazioneClick();
        ASSERT_TRUE(finestra().FacciaRisposta()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
        finestra().ButtonRitornaQueryClick();
    }
    // Reads the rows afresh from the window's table at each call, so a list kept from before a
    // click, such as dopo below, does not follow later changes.
    QList<RigaQuery> righe() { return LeggiRigheQuery(finestra().tabIntTmp()); }
    QList<int> tipi()
    {
        QList<int> t;
        for (const RigaQuery &r : righe())
            t << r.Mostra;
        return t;
    }
    // Adds a joined table as three rows: the header with its letter after the equals sign, the
    // link of A.NOME to CLIENTE, and one shown field. The nine rows of the plain query become
    // twelve.
    void conAnagrafe()
    {
        preparaAnagrafe();
        aggiungiRiga(tiporiga::TabellaSinistra, QStringLiteral("ANAGRAFE = A"));
        aggiungiRiga(tiporiga::Collegamento, QStringLiteral("A.NOME"), QStringLiteral("CLIENTE"));
        aggiungiRiga(tiporiga::CampoMostrato, QStringLiteral("A.CITTA"));
    }
};

TEST_F(StrumentiQueryTest, BloccoConChiaveEDialogoDiNuovo)
{
    // Locking appends one row of kind 7 after the nine field rows, hence number 10. The key is
    // kept in the row's condition as six numbers, one for each character, and not as typed.
    blocca(QStringLiteral("ABCDEF"));
    EXPECT_TRUE(finestra().queryBloccata());
    EXPECT_EQ(righe().last(), (RigaQuery{10, QStringLiteral("QUERY BLOCCATA"), 7, QStringLiteral("184 191 188 189 186 187")}));
    EXPECT_TRUE(m_ui.messages().contains(QStringLiteral("Nuova chiave corretta")));

    // Open again: both boxes locked until the key is accepted.
    sceltaMenu("ButtonBloccaQuery");
    // Second handler in the queue: the menu choice prepared above is used first, then the menu
    // opens the lock dialog and this one runs. It captures the fixture because it reads messages
    // and rows while the dialog is still open.
    m_ui.modalHandlers.enqueue([this](QWidget &w) {
        auto &form = dynamic_cast<TBloccaQForm &>(w);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Elaborazione Blocco/Sblocco query - Ditta: DEMO"));
        EXPECT_EQ(form.TipoTrovato(), QStringLiteral("ConChiave"));
        EXPECT_FALSE(form.ButtonQueryBloccata->isEnabled());
        EXPECT_FALSE(form.ButtonBloccoConChiave->isEnabled());
        EXPECT_FALSE(form.PanelChiave->isHidden());
        // Differs from the right key in the last letter only, so a comparison of just the
        // beginning would be caught.
        form.EditChiave->setText(QStringLiteral("ABCDEG"));
        form.ButtonAccettaChiave->click();
        EXPECT_EQ(m_ui.messages().last(), QStringLiteral("Chiave Errata"));
        EXPECT_FALSE(form.ButtonBloccoConChiave->isEnabled());
        // Without the key the lock cannot be weakened.
        form.ButtonBloccoConChiave->setChecked(false);
        // setChecked changes a button even while it is disabled, which click() would not do, so
        // the OK check itself is put to the test. It must refuse and leave the stored numbers as
        // they were.
        form.ButtonOKClick();
        // Puts the button back to checked, so that the click further down, once the key is
        // accepted, unchecks it.
        form.ButtonBloccoConChiave->setChecked(true);
        EXPECT_EQ(m_ui.messages().last(), QStringLiteral("Impossibile proseguire: Chiave non valida"));
        EXPECT_EQ(righe().last().Condizione, QStringLiteral("184 191 188 189 186 187"));

        form.EditChiave->setText(QStringLiteral("ABCDEF"));
        form.ButtonAccettaChiave->click();
        EXPECT_TRUE(form.ButtonBloccoConChiave->isEnabled());
        EXPECT_TRUE(form.EditChiave->isReadOnly());
        EXPECT_FALSE(form.ButtonAccettaChiave->isEnabled());
        // With the key accepted the button is enabled and click() works: it drops the key, hides
        // the key panel and frees the button of the plain lock.
        form.ButtonBloccoConChiave->click();
        EXPECT_TRUE(form.PanelChiave->isHidden());
        EXPECT_TRUE(form.ButtonQueryBloccata->isEnabled());
        form.ButtonOKClick();
        return form.result();
    });
    finestra().ButtonElabAvanzateClick();
    // An empty queue proves that both the menu and the dialog were opened; otherwise the checks
    // inside the handler could have been skipped without notice.
    EXPECT_TRUE(m_ui.modalHandlers.isEmpty());
    // Only the key is gone: the lock row stays with an empty condition, which is the form of a
    // lock without key.
    EXPECT_EQ(righe().last().Condizione, QString());
    EXPECT_TRUE(finestra().queryBloccata());
}

TEST_F(StrumentiQueryTest, ChiaviRifiutateAllOK)
{
    struct Caso
    {
        QString chiave;
        QString causa;
    };
    // Each key breaks one rule: six equal characters, six characters with one that is not allowed,
    // and only three characters.
    for (const Caso &caso : {Caso{QStringLiteral("xxxxxx"), QStringLiteral("tutti i caratteri uguali")},
                             Caso{QStringLiteral("abcdeΩ"), QStringLiteral("\"Ω\" non si può usare")},
                             Caso{QStringLiteral("abc"), QStringLiteral("sei caratteri")}}) {
        // Messages pile up from one pass of the loop to the next, so they are emptied to keep
        // last() from finding the refusal of the previous key.
        m_ui.records.clear();
        blocca(caso.chiave);
        EXPECT_FALSE(finestra().queryBloccata());
        // A refused key adds no lock row at all, not even one without key: the nine field rows
        // remain.
        EXPECT_EQ(righe().size(), 9);
        // Stops here when nothing was said, because last() on an empty list is not allowed.
        ASSERT_FALSE(m_ui.messages().isEmpty());
        EXPECT_TRUE(m_ui.messages().last().startsWith(QStringLiteral("Impossibile proseguire: Chiave non valida")));
        EXPECT_TRUE(m_ui.messages().last().contains(caso.causa)) << m_ui.messages().last().toStdString();
    }
}

TEST_F(StrumentiQueryTest, BloccoSempliceTolto)
{
    blocca();
    EXPECT_TRUE(finestra().queryBloccata());
    EXPECT_EQ(righe().last(), (RigaQuery{10, QStringLiteral("QUERY BLOCCATA"), 7, QString()}));
    sceltaMenu("ButtonBloccaQuery");
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &form = dynamic_cast<TBloccaQForm &>(w);
        EXPECT_TRUE(form.ButtonQueryBloccata->isChecked());
        EXPECT_FALSE(form.ButtonBloccoConChiave->isHidden());
        // Unchecking the lock also hides the choice of a key, which makes sense only for a locked
        // query. OK then removes the lock row, taking the count from ten back to nine.
        form.ButtonQueryBloccata->click();
        EXPECT_TRUE(form.ButtonBloccoConChiave->isHidden());
        form.ButtonOK->click();
        return form.result();
    });
    finestra().ButtonElabAvanzateClick();
    EXPECT_FALSE(finestra().queryBloccata());
    EXPECT_EQ(righe().size(), 9);
}

TEST_F(StrumentiQueryTest, RifiutiDelMenuLoLascianoAperto)
{
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &menu = dynamic_cast<TElabAvanForm &>(w);
        EXPECT_EQ(menu.windowTitle(), QStringLiteral("Elaborazioni avanzate - Ditta: DEMO"));
        // The query is unlocked, has one part and no following query, so each of the three choices
        // meets its own refusal. The menu must survive them all, since the last click on
        // ButtonChiudi is what ends it.
        menu.ButtonAggiungiQueryAffiancata->click();
        menu.ButtonTogliQueryAffiancata->click();
        menu.ButtonEliminaSuccessiva->click();
        menu.ButtonChiudi->click();
        return ui::modalResult(w);
    });
    finestra().ButtonElabAvanzateClick();
    // The whole list is compared, so the order must be that of the clicks and no further message
    // may appear.
    EXPECT_EQ(m_ui.messages(), (QStringList{kNP + QStringLiteral("la Query deve essere bloccata!"),
                                            kNP + QStringLiteral("la Query deve avere almeno un affiancamento!"),
                                            kNP + QStringLiteral("nessuna query successiva presente!")}));
    EXPECT_EQ(righe().size(), 9);
}

TEST_F(StrumentiQueryTest, CatenaSoloInModalitaStorico)
{
    for (const char *pulsante : {"ButtonPassaSuccessiva"}) {
        m_ui.records.clear();
        elabAvanzate(pulsante);
        // Comparing with a list of one also shows that no question or second message goes with the
        // refusal.
        EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Operazione possibile solo in modalità Archivio Storico")});
    }
    EXPECT_EQ(righe().size(), 9);
}

TEST_F(StrumentiQueryTest, UnioneSenzaCollegamentiAggiuntaEToltaDaDueETreParti)
{
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE")});
    vaiA(QStringLiteral("CLIENTE"));
    // Writes to the current row, so vaiA has to come first. The condition is set before the lock,
    // and the lock before the new part, because an unlocked query is refused one.
    modificarighe::ImpostaCondizione(finestra().tabIntTmp(), QStringLiteral("ROSSI"));
    blocca();
    elabAvanzate("ButtonAggiungiQueryAffiancata");
    EXPECT_TRUE(finestra().conParti());
    const QList<RigaQuery> dopo = righe();
    // Ten rows with the lock, plus a header, nine copied fields and a closing row: 10 + 1 + 9 + 1
    // = 21.
    ASSERT_EQ(dopo.size(), 21);
    // In the earlier part the shown fields change from kind 1 to kind 6 while hidden ones keep
    // kind 0. The copy in the new part has kind 1 again, as the row of index 11 shows.
    EXPECT_EQ(dopo[0].Mostra, tiporiga::CampoUnione);
    EXPECT_EQ(dopo[2].Mostra, tiporiga::CampoNascosto);
    EXPECT_EQ(dopo[10], (RigaQuery{11, QStringLiteral("ORDINI"), 9, QStringLiteral("UNION")}));
    EXPECT_EQ(dopo[11], (RigaQuery{12, QStringLiteral("NUMERO"), 1, QString()}));
    EXPECT_EQ(dopo[20], (RigaQuery{21, QStringLiteral("QUERY BLOCCATA"), 7, QStringLiteral("UNION")}));
    // The copy brought ROSSI along; replacing it in the last part alone makes the answer the two
    // orders of ROSSI plus order 4 of VERDI.
    condizioneUltima(QStringLiteral("CLIENTE"), QStringLiteral("VERDI"));
    esegui();
    EXPECT_EQ(ordinate(righeMostrate()), (QStringList{QStringLiteral("1|ROSSI"), QStringLiteral("3|ROSSI"),
                                                      QStringLiteral("4|VERDI")}));

    // A third part, then back to two: the flag and the earlier part's kinds stay.
    elabAvanzate("ButtonAggiungiQueryAffiancata");
    // Each further part costs eleven rows here, so 21 becomes 32.
    ASSERT_EQ(righe().size(), 32);
    condizioneUltima(QStringLiteral("CLIENTE"), QStringLiteral("BIANCHI"));
    esegui();
    // Two orders of ROSSI, one of VERDI and one of BIANCHI: the three parts together give all
    // four.
    EXPECT_EQ(righeMostrate().size(), 4);
    // The answer is queued before the click because the confirmation is asked, and has to be
    // answered, during it.
    m_ui.answers.enqueue(ui::Answer::Ok);
    elabAvanzate("ButtonTogliQueryAffiancata");
    EXPECT_TRUE(m_ui.messages().contains(QStringLiteral("Elimino l'ultima query affiancata?")));
    EXPECT_EQ(righe().size(), 21);
    EXPECT_TRUE(finestra().conParti());
    EXPECT_EQ(righe()[0].Mostra, tiporiga::CampoUnione);
    esegui();
    EXPECT_EQ(ordinate(righeMostrate()), (QStringList{QStringLiteral("1|ROSSI"), QStringLiteral("3|ROSSI"),
                                                      QStringLiteral("4|VERDI")}));

    // The last part gone: one query again.
    m_ui.answers.enqueue(ui::Answer::Ok);
    elabAvanzate("ButtonTogliQueryAffiancata");
    EXPECT_FALSE(finestra().conParti());
    EXPECT_TRUE(finestra().queryBloccata());
    // From 21 rows the eleven of the second part go. The ten left include the lock row, so
    // removing the last part does not unlock the query, and the fields of kind 6 return to kind 1.
    EXPECT_EQ(righe().size(), 10);
    EXPECT_EQ(righe()[0].Mostra, tiporiga::CampoMostrato);
    EXPECT_EQ(righe()[1].Mostra, tiporiga::CampoMostrato);
    esegui();
    EXPECT_EQ(ordinate(righeMostrate()), (QStringList{QStringLiteral("1|ROSSI"), QStringLiteral("3|ROSSI")}));
}

TEST_F(StrumentiQueryTest, UnioneConTabellaCollegataCopiaLaTabella)
{
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE")});
    conAnagrafe();
    vaiA(QStringLiteral("CLIENTE"));
    modificarighe::ImpostaCondizione(finestra().tabIntTmp(), QStringLiteral("ROSSI"));
    blocca();
    elabAvanzate("ButtonAggiungiQueryAffiancata");
    const QList<RigaQuery> dopo = righe();
    // The first part has 9 fields, 3 rows of the joined table and the lock, 13 in all; the new one
    // has the same plus its header, 14. Together they make 27.
    ASSERT_EQ(dopo.size(), 27);
    EXPECT_EQ(dopo[13], (RigaQuery{14, QStringLiteral("ORDINI"), 9, QStringLiteral("UNION")}));
    // The joined table keeps its row in the new part.
    EXPECT_EQ(dopo[23], (RigaQuery{24, QStringLiteral("ANAGRAFE = A"), 9, QString()}));
    EXPECT_EQ(dopo[24], (RigaQuery{25, QStringLiteral("A.NOME"), 8, QStringLiteral("CLIENTE")}));
    EXPECT_EQ(dopo[25], (RigaQuery{26, QStringLiteral("A.CITTA"), 1, QString()}));
    EXPECT_EQ(dopo[11].Mostra, tiporiga::CampoUnione); // A.CITTA of the first part
    // The link row holds CLIENTE in its condition and not in its name, so the search passes over
    // it and stops at the field of the new part.
    condizioneUltima(QStringLiteral("CLIENTE"), QStringLiteral("BIANCHI"));
    esegui();
    // The town comes from the joined table in both parts: ROMA for orders 1 and 3 of the first,
    // MILANO for order 2 of the second.
    EXPECT_EQ(ordinate(righeMostrate()),
              (QStringList{QStringLiteral("1|ROSSI|ROMA"), QStringLiteral("2|BIANCHI|MILANO"),
                           QStringLiteral("3|ROSSI|ROMA")}));
    m_ui.answers.enqueue(ui::Answer::Ok);
    elabAvanzate("ButtonTogliQueryAffiancata");
    EXPECT_FALSE(finestra().conParti());
    EXPECT_EQ(righe().size(), 13);
    esegui();
    EXPECT_EQ(ordinate(righeMostrate()), (QStringList{QStringLiteral("1|ROSSI|ROMA"), QStringLiteral("3|ROSSI|ROMA")}));
}

TEST_F(StrumentiQueryTest, UnioneSenzaCampiMostratiRifiutata)
{
    finestra().ButtonDeselezionaTuttoClick();
    blocca();
    elabAvanzate("ButtonAggiungiQueryAffiancata");
    EXPECT_EQ(m_ui.messages().last(), QStringLiteral("Selezionare almeno un campo da visualizzare!"));
    EXPECT_FALSE(finestra().conParti());
    // The ten rows are the nine fields and the lock: the refusal comes before anything is copied.
    EXPECT_EQ(righe().size(), 10);
}

TEST_F(StrumentiQueryTest, EliminaTabellaFuoriDalloStorico)
{
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE")});
    conAnagrafe();
    // Queues a handler for one opening of the dialog. It is called again before the second try,
    // since each handler serves a single dialog.
    const auto scegli = [this] {
        m_ui.modalHandlers.enqueue([](QWidget &w) {
            auto &form = dynamic_cast<TEliminaForm &>(w);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Elimina tabella collegata"));
            EXPECT_EQ(form.EditNomeTabella->count(), 1);
            form.EditNomeTabella->setCurrentIndex(0);
            form.ButtonOK->click();
            return form.result();
        });
    };
    // A filter of the main table names the alias: refused.
    vaiA(QStringLiteral("NUMERO"));
    // The alias is written in lower case here and as A in the header, so the search for its use
    // must ignore case.
    modificarighe::ImpostaCondizione(finestra().tabIntTmp(), QStringLiteral("(a.CITTA <> 'X')"));
    scegli();
    finestra().ButtonEliminaTClick();
    EXPECT_TRUE(m_ui.messages().last().startsWith(QStringLiteral("Cancellazione Impossibile")));
    EXPECT_EQ(righe().size(), 12);

    // The cursor is not moved again: this counts on the refused removal having left it on NUMERO,
    // whose filter must go before the table can.
    modificarighe::ImpostaCondizione(finestra().tabIntTmp(), QString());
    scegli();
    m_ui.answers.enqueue(ui::Answer::Ok);
    finestra().ButtonEliminaTClick();
    EXPECT_EQ(m_ui.messages().last(), QStringLiteral("Elimino la tabella e gli elementi ad essa collegata?"));
    // Header, link and shown field of the joined table leave together: 12 - 3 = 9.
    EXPECT_EQ(righe().size(), 9);
    esegui();
    EXPECT_EQ(righeMostrate().size(), 4);

    // On a locked query nothing is asked.
    blocca();
    // Drops the messages collected so far, so that the refusal below is compared alone.
    m_ui.records.clear();
    finestra().ButtonEliminaTClick();
    EXPECT_EQ(m_ui.messages(), QStringList{kNP + QStringLiteral("la Query è bloccata!")});
}

TEST_F(StrumentiQueryTest, ContaConDeselezioneEUnaRigaPerCliente)
{
    vaiA(QStringLiteral("NUMERO"));
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &form = dynamic_cast<TQRaggruppamentiForm &>(w);
        EXPECT_EQ(form.EditCampoFuoco->text(), QStringLiteral("NUMERO"));
        EXPECT_TRUE(form.EditCampoFuoco->isReadOnly());
        EXPECT_EQ(form.EditNomeConteggi->text(), QStringLiteral("TOT"));
        // A title with a space is refused and result() stays 0, meaning that the dialog is still
        // open, so the same handler can correct the title and confirm.
        form.EditNomeConteggi->setText(QStringLiteral("TOT X"));
        form.ButtonOk->click();
        EXPECT_EQ(form.result(), 0);
        form.EditNomeConteggi->setText(QStringLiteral("TOT"));
        form.CheckBoxDeseleziona->setChecked(true);
        form.ButtonOk->click();
        return form.result();
    });
    finestra().ButtonCountClick();
    EXPECT_TRUE(m_ui.messages().first().contains(QStringLiteral("\"TOT X\" non è valido")));
    EXPECT_EQ(condizione(QStringLiteral("NUMERO")), QStringLiteral("(CALC (COUNT(NUMERO)) AS TOT)"));
    // The option hides every field, the counted one included. The count still appears in the
    // answer, because it comes from the CALC condition and not from the kind of the row.
    for (const RigaQuery &r : righe())
        EXPECT_EQ(r.Mostra, tiporiga::CampoNascosto) << r.Nome.toStdString();
    vaiA(QStringLiteral("CLIENTE"));
    finestra().DBGrid1KeyUp(Qt::Key_F3);
    esegui();
    // CLIENTE, the only shown field, is what the count is grouped by: ROSSI has orders 1 and 3 and
    // so gets 2. The count stands first, as NUMERO comes before CLIENTE in the rows.
    EXPECT_EQ(ordinate(righeMostrate()),
              (QStringList{QStringLiteral("1|BIANCHI"), QStringLiteral("1|VERDI"), QStringLiteral("2|ROSSI")}));
}

TEST_F(StrumentiQueryTest, SommaENomeRifiutato)
{
    vaiA(QStringLiteral("TOTALE"));
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &form = dynamic_cast<TQRaggruppamentiForm &>(w);
        EXPECT_EQ(form.EditNomeConteggi->text(), QStringLiteral("VALORE"));
        form.ButtonOk->click();
        return form.result();
    });
    finestra().ButtonSumClick();
    EXPECT_EQ(condizione(QStringLiteral("TOTALE")), QStringLiteral("(CALC (SUM(TOTALE)) AS VALORE)"));
    // Without the option to deselect, the other fields stay shown, unlike in the count above.
    EXPECT_EQ(mostra(QStringLiteral("CLIENTE")), 1);
    // Cancel leaves the row.
    vaiA(QStringLiteral("QTA"));
    // No handler is queued for this opening, so nothing confirms the dialog and the condition of
    // QTA must stay empty.
    finestra().ButtonSumClick();
    EXPECT_EQ(condizione(QStringLiteral("QTA")), QString());
}

TEST_F(StrumentiQueryTest, SommaConRaggruppamentoCorrente)
{
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &form = dynamic_cast<TCalcSommaForm &>(w);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Inserimento somma"));
        QStringList voci;
        for (int i = 0; i < form.ComboCampo->count(); ++i)
            voci << form.ComboCampo->itemText(i);
        // CLIENTE is not among the choices, since a name cannot be summed.
        EXPECT_EQ(voci, (QStringList{QStringLiteral("NUMERO"), QStringLiteral("PREZZO"), QStringLiteral("QTA"),
                                     QStringLiteral("TOTALE")}));
        EXPECT_EQ(form.EditSomma->text(), QStringLiteral("Tot"));
        // Nothing chosen, then no title: each told.
        form.ButtonOk->click();
        // The field is chosen only after the first refusal and the title emptied only then, so
        // each click on OK fails for one reason. Both refusals leave the dialog open.
        form.ComboCampo->setCurrentIndex(voci.indexOf(QStringLiteral("TOTALE")));
        form.EditSomma->clear();
        form.ButtonOk->click();
        form.EditSomma->setText(QStringLiteral("Tot"));
        form.ButtonOk->click();
        return form.result();
    });
    finestra().Inseriscisommaconraggruppamentocorrente1Click();
    EXPECT_EQ(m_ui.messages(), (QStringList{QStringLiteral("Scegliere il campo da sommare."),
                                            QStringLiteral("Inserire il titolo della somma.")}));
    // This command writes Calc, Sum and as in mixed case, while the SUM button writes them in
    // capitals; the comparison is exact.
    EXPECT_EQ(condizione(QStringLiteral("TOTALE")), QStringLiteral("(Calc (Sum(TOTALE)) as Tot)"));
    // Summed per customer.
    soloCampi({QStringLiteral("CLIENTE")});
    esegui();
    // The two orders of ROSSI add up to 105,75, shown with a decimal comma. TOTALE itself is
    // hidden by soloCampi, yet its sum remains as a column.
    EXPECT_EQ(ordinate(righeMostrate()),
              (QStringList{QStringLiteral("BIANCHI|20"), QStringLiteral("ROSSI|105,75"), QStringLiteral("VERDI|7")}));
}

TEST_F(StrumentiQueryTest, CopiaSqlNegliAppuntiEFlagTolto)
{
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE")});
    vaiA(QStringLiteral("CLIENTE"));
    modificarighe::ImpostaCondizione(finestra().tabIntTmp(), QStringLiteral("(CLIENTE = 'ROSSI')"));
    // Emptied first, so that any text found afterwards must come from this copy.
    ui::setClipboardText(QString());
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &form = dynamic_cast<TCopiaSqlForm &>(w);
        // The dialog shows the quotes of the condition doubled, as SQL writes them inside a string
        // literal.
        EXPECT_TRUE(form.MemoPerClipboard->toPlainText().contains(QStringLiteral("''ROSSI''")));
        form.ButtonOk->click();
        return ui::modalResult(w);
    });
    finestra().CopiaSqlnelclipboard1Click();
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Script SQL copiato!")});
    const QString appunti = ui::clipboardText();
    EXPECT_TRUE(appunti.startsWith(QStringLiteral("SELECT"))) << appunti.toStdString();
    EXPECT_TRUE(appunti.contains(QStringLiteral("XX.CLIENTE")));
    // The copy mode has to be off again, or the run below would not open an answer.
    EXPECT_FALSE(finestra().Motore()->CopiaSQL());
    // The next run opens its answer.
    esegui();
    // Orders 1 and 3: the condition on ROSSI is still in force after the copy.
    EXPECT_EQ(righeMostrate().size(), 2);
}

} // namespace
} // namespace korvaf::test
