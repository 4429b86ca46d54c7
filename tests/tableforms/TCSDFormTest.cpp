/*
 * Drives the table window from an XML request to the rows left in the database. Each test queues
 * handlers that act as the user in the modal windows, then calls the opening routine, which runs
 * them before it returns. The window's handler comes first in the queue, and it queues a handler
 * for a record dialog just before the click that opens it. Results are read from the window's
 * fields, from the recorded messages and from the archive itself. Flags set inside a handler are
 * checked after the call, since a handler that never ran would hide its own failed checks.
 */
#include "tableforms/TCSDForm.h"
#include "tableforms/TCSDNuovoForm.h"

#include "context/exports/ApritoriFinestre.h"
#include "context/exports/BufferHost.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/HostCallFixture.h"
#include "CellaFinestra.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// The request most tests start from. It takes CODICE for new records from GEN_CLIENTI and asks the
// window to open on the row with CODICE 2. Tests vary it by replacing pieces of this text, so the
// closing tag and the elements must keep this exact spelling or the replacements silently do
// nothing.
const QString kRichiesta = QStringLiteral(
    "<DEZForm><NomeTabella>CLIENTI</NomeTabella><TitoloForm>Clienti</TitoloForm>"
    "<CodiceProgetto>3</CodiceProgetto><SituazioneDEZGrid>4</SituazioneDEZGrid>"
    "<CodiceProgettoForm>5</CodiceProgettoForm><SituazioneForm>6</SituazioneForm>"
    "<GeneratoreCampo>CODICE</GeneratoreCampo><GeneratoreNome>GEN_CLIENTI</GeneratoreNome>"
    "<CampiVis><C><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></C>"
    "<C><Nome>NOME</Nome><Etichetta>Ragione sociale</Etichetta></C></CampiVis>"
    "<PosizionaCampo><Campo><NomeCampo>CODICE</NomeCampo><ValoreCampo>2</ValoreCampo></Campo>"
    "</PosizionaCampo></DEZForm>");

class TCSDFormTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        // Row 1 carries a date whose day, 13, cannot be a month, and a blob with bytes that are
        // not text, so that an edit which damages either shows. The generator starts at 10, so the
        // first new record gets 11.
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "NOME VARCHAR(40), NATO DATE, DATI BLOB SUB_TYPE 0)",
                          "INSERT INTO CLIENTI VALUES (1, 'Rossi', '2001-01-13', x'00FFE9')",
                          "INSERT INTO CLIENTI VALUES (2, 'Bianchi', NULL, NULL)",
                          "CREATE GENERATOR GEN_CLIENTI", "SET GENERATOR GEN_CLIENTI TO 10"});
    }

    // Controllo finds a control by name. The cast is unchecked, so the name must belong to a line
    // edit.
    static QString testo(TCSDForm &f, const QString &nome)
    {
        return static_cast<QLineEdit *>(f.Controllo(nome))->text();
    }
    static void clic(TCSDForm &f, const QString &nome)
    {
        static_cast<QPushButton *>(f.Controllo(nome))->click();
    }
    // The next record dialog: its inputs set, then confirmed.
    void dialogo(const QList<QPair<QString, QString>> &valori, QStringList *visti = nullptr)
    {
        // The values and the pointer are captured by copy, because the handler runs after this
        // method has returned. The list that visti points to must still be alive then.
        scripted.modalHandlers.enqueue([valori, visti](QWidget &w) {
            auto &d = static_cast<TCSDNuovoForm &>(w);
            // The dialog is recorded before anything is typed, so the list shows what the window
            // had filled in by itself.
            if (visti)
                *visti << d.windowTitle() << d.TestoInput("CODICE") << d.TestoInput("NOME");
            for (const auto &[campo, valore] : valori)
                d.SetTestoInput(campo, valore);
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(TCSDFormTest, NewEditAndDeleteThroughTheWindow)
{
    // Shows at the end that the window opened; without it the checks inside the handler could be
    // skipped in silence.
    bool visto = false;
    QStringList dialoghi;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        visto = true;
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_EQ(f.windowTitle(), "Clienti - Utente: ROSSI - Ditta: DITTA1");
        // The request has no Ricerche element, so the search command is hidden. isVisibleTo asks
        // whether the button would show if the window did, which works even when the window is not
        // on screen.
        EXPECT_FALSE(f.Controllo("ButtonRicerche")->isVisibleTo(&f));
        EXPECT_TRUE(f.Controllo("ButtonNuovo")->isVisibleTo(&f));
        // BNOME carries the label given in the request, and IBNOME the value of the current row.
        EXPECT_EQ(static_cast<QPushButton *>(f.Controllo("BNOME"))->text(), "Ragione sociale");
        // Positioned on the request's row.
        EXPECT_EQ(testo(f, "IBCODICE"), "2");
        EXPECT_EQ(testo(f, "IBNOME"), "Bianchi");

        // CODICE is not typed: the dialog must already hold 11 from the generator. The handler is
        // queued before the click, because the click does not return until the dialog is closed.
        dialogo({{"NOME", "Verdi"}, {"NATO", "25/12/1990"}}, &dialoghi);
        clic(f, "ButtonNuovo");
        // Day and month are read apart, so a date saved with the two exchanged cannot pass.
        EXPECT_EQ(archiveRows("SELECT CODICE, NOME, EXTRACT(DAY FROM NATO), EXTRACT(MONTH FROM NATO) "
                              "FROM CLIENTI WHERE CODICE = 11"),
                  QStringList({"11|Verdi|25|12"}));
        // After the insert the window moves to the new record, on which the edit that follows
        // relies.
        EXPECT_EQ(testo(f, "IBCODICE"), "11");

        dialogo({{"NOME", "Verdi Srl"}}, &dialoghi);
        clic(f, "ButtonEdit");
        EXPECT_EQ(archiveRows("SELECT NOME, EXTRACT(DAY FROM NATO), EXTRACT(MONTH FROM NATO) "
                              "FROM CLIENTI WHERE CODICE = 11"),
                  QStringList({"Verdi Srl|25|12"}));
        EXPECT_EQ(testo(f, "IBNOME"), "Verdi Srl");

        // Row 1 edited: its date (13 January) and its blob stay as they were.
        EXPECT_TRUE(f.Posiziona("CODICE", {"1"}));
        dialogo({{"NOME", "Rossi Spa"}});
        clic(f, "ButtonEdit");
        EXPECT_EQ(archiveRows("SELECT NOME, EXTRACT(DAY FROM NATO), EXTRACT(MONTH FROM NATO), "
                              "OCTET_LENGTH(DATI), CAST(DATI AS VARCHAR(10) CHARACTER SET OCTETS) "
                              "= x'00FFE9' FROM CLIENTI WHERE CODICE = 1"),
                  QStringList({"Rossi Spa|13|1|3|True"}));

        // Delete the last row: the window stays on the rows left.
        EXPECT_TRUE(f.Posiziona("CODICE", {"11"}));
        // The answer to the confirmation has to be waiting before the click that asks for it.
        scripted.answers.enqueue(ui::Answer::Yes);
        clic(f, "ButtonElimina");
        EXPECT_EQ(archiveRows("SELECT CODICE FROM CLIENTI ORDER BY CODICE"), QStringList({"1", "2"}));
        EXPECT_FALSE(f.QueryMain().IsEmpty());
        EXPECT_FALSE(testo(f, "IBCODICE").isEmpty());

        // Deleted meanwhile by another user: told, nothing done.
        const QString altro = testo(f, "IBCODICE");
        // The row is removed behind the window's back, so the window still shows a record that the
        // archive no longer has.
        runOn(archive(), {"DELETE FROM CLIENTI WHERE CODICE = " + altro});
        clic(f, "ButtonElimina");
        EXPECT_EQ(scripted.records.last().text,
                  "Il record selezionato è già stato cancellato da un altro utente");
        clic(f, "ButtonChiudi");
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_TRUE(visto);
    // Two of the three dialogs were recorded, with title, CODICE and NOME for each. The new one
    // opens with 11 and an empty name; the edit opens with the name just saved.
    EXPECT_EQ(dialoghi, QStringList({"Nuovo", "11", "", "Edita", "11", "Verdi"}));
    EXPECT_FALSE(handleRegistrato(42).isEmpty());
    // The window's place is kept under the request's codes.
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO = 5 AND CODICESITUAZIONE = 6 AND CODICEUTENTE = 1"),
              QStringList({"1"}));
}

TEST_F(TCSDFormTest, MalformedRequestStopsBeforeAnyWindow)
{
    // The handle registered before the call is kept for comparison, since the refused request must
    // leave it as it was.
    const QString prima = handleRegistrato(42);
    // The elements are never closed, so the XML cannot be read and the error reaches the caller.
    EXPECT_ANY_THROW(ApriDEZForm(1, 42, "<DEZForm><NomeTabella>"));
    EXPECT_EQ(handleRegistrato(42), prima);
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(TCSDFormTest, HiddenCommandsMoveTheOthersUpAndEmptyTableIsTold)
{
    runOn(archive(), {"DELETE FROM CLIENTI"});
    QString richiesta = kRichiesta;
    // With the value 0 the record commands are hidden, and a Ricerche element without fields is
    // still enough to show the search command.
    richiesta.replace("</DEZForm>", "<NascondiNuovoEditaDuplicaElimina>0</NascondiNuovoEditaDuplicaElimina>"
                                    "<Ricerche><CampiRic/></Ricerche></DEZForm>");
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_FALSE(f.Controllo("ButtonNuovo")->isVisibleTo(&f));
        EXPECT_TRUE(f.Controllo("ButtonRicerche")->isVisibleTo(&f));
        // The visible commands close up from the top. The heights fit places 24 apart: 8 is the
        // first, 8 + 48 = 56 the third and 80 the fourth.
        EXPECT_EQ(f.Controllo("ButtonRicerche")->y(), 8);
        EXPECT_EQ(f.Controllo("ButtonChiudi")->y(), 56);
        EXPECT_EQ(f.Controllo("ButtonRefresh")->y(), 80);
        // Called directly, so what is tested is the handlers' own check for an empty table and not
        // the state of the buttons.
        f.ButtonEditClick();
        f.ButtonEliminaClick();
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);
    ASSERT_EQ(scripted.records.size() >= 2, true);
    // Other messages may be among the records, so the text is counted: one for the edit and one
    // for the delete.
    int vuote = 0;
    for (const auto &r : scripted.records)
        vuote += r.text == "La tabella è vuota";
    EXPECT_EQ(vuote, 2);
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

// The routines of the other windows, replaced for a test and put back.
class ApritoriSostituiti
{
public:
    // Copies the shared set of routines so that a test can replace single entries. The destructor
    // puts the copy back even when an ASSERT leaves the test early. This matters because the
    // replacements capture the test's local variables by reference and must not be called after it
    // ends.
    ApritoriSostituiti() : m_salvati(apritoriFinestre()) {}
    ~ApritoriSostituiti() { apritoriFinestre() = m_salvati; }

private:
    ApritoriFinestre m_salvati;
};

TEST_F(TCSDFormTest, SearchPositionsOnlyWhenTheValuesMatchTheFields)
{
    ApritoriSostituiti sostituiti;
    // One result for each click, in order. The first has one value for the one position field,
    // CODICE; the second splits into two values.
    QStringList risultati{"1", "2;x"};
    QStringList richieste;
    apritoriFinestre().ApriDEZRicercheForm = [&](int, int, const QString &Xml) {
        richieste << Xml;
        return risultati.takeFirst();
    };
    QString richiesta = kRichiesta;
    // The Ricerche element makes the search command available, and it is also the text that the
    // search routine must receive.
    richiesta.replace("</DEZForm>", "<Ricerche><NomeTabella>CLIENTI</NomeTabella></Ricerche></DEZForm>");
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_EQ(testo(f, "IBCODICE"), "2");
        clic(f, "ButtonRicerche");
        EXPECT_EQ(testo(f, "IBCODICE"), "1");
        // Two values for the one key field: the window stays where it is.
        clic(f, "ButtonRicerche");
        EXPECT_EQ(testo(f, "IBCODICE"), "1");
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);
    // The search gets its own element alone, not the whole request.
    EXPECT_EQ(richieste.value(0), "<Ricerche><NomeTabella>CLIENTI</NomeTabella></Ricerche>");
}

TEST_F(TCSDFormTest, DuplicatePastesOnlyAfterACopy)
{
    ApritoriSostituiti sostituiti;
    QStringList copie, incolla;
    // The copy's result decides whether the paste follows: 0 is a failure, and a value other than
    // 0, such as the 7 set below, lets it go on. Captured by reference, it can change between the
    // two clicks.
    int esitoCopia = 0;
    apritoriFinestre().CopiaRecord = [&](int, BufferHost &Buffer, const QString &) {
        copie << Buffer.Richiesta();
        return esitoCopia;
    };
    apritoriFinestre().IncollaRecord = [&](int, const QString &Xml, const QString &) {
        incolla << Xml;
        return 1;
    };
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        clic(f, "ButtonDuplica"); // the copy fails: no paste
        esitoCopia = 7;
        clic(f, "ButtonDuplica");
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    ASSERT_EQ(copie.size(), 2);
    // The copy identifies the record by its table and by the primary key of the current row, here
    // CODICE 2.
    EXPECT_TRUE(copie[0].contains("<TabellaMaster>CLIENTI</TabellaMaster><ChiavePrimaria><CampoChiave>"
                                  "<Nome>CODICE</Nome><Valore>2</Valore></CampoChiave></ChiavePrimaria>"))
        << copie[0].toStdString();
    ASSERT_EQ(incolla.size(), 1);
    // The paste must not reuse the copied key. It names the request's generator and marks CODICE
    // as the field that takes its value from it.
    EXPECT_TRUE(incolla[0].contains("<Incolla><TabellaMasterI>CLIENTI</TabellaMasterI>"
                                    "<GeneratoreI>GEN_CLIENTI</GeneratoreI><CampiPersI><CampoPersI>"
                                    "<CampoI>CODICE</CampoI><EtichettaI>CODICE</EtichettaI>"
                                    "<RiportoI>RiportaValoreDaGeneratore</RiportoI></CampoPersI>"
                                    "</CampiPersI></Incolla>"))
        << incolla[0].toStdString();
}

TEST_F(TCSDFormTest, DuplicateWithoutCopyAndPasteSaysSo)
{
    ApritoriSostituiti sostituiti;
    // An entry that was never filled in has to be noticed before it is called, and told to the
    // user.
    apritoriFinestre().CopiaRecord = nullptr;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        clic(static_cast<TCSDForm &>(w), "ButtonDuplica");
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_EQ(scripted.records.last().text, "La copia e l'incolla dei record non sono disponibili");
}

TEST_F(TCSDFormTest, EveryCellIsPaintedInTheWindowColourTheCurrentRowToo)
{
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        // The request positions on CODICE 2, the second row.
        const QModelIndex corrente = f.GridMain().currentIndex();
        EXPECT_EQ(corrente.row(), 1);
        // Checks the current cell, where a selection colour would normally show, and a cell in the
        // other row for comparison.
        for (const QModelIndex &i : {corrente, f.GridMain().model()->index(0, 1)}) {
            const CellaDipinta cella = dipingi(f.GridMain(), i);
            EXPECT_EQ(cella.fondo, ColoreDaTColor(clWindow)) << i.row() << "," << i.column();
            // A cell filled with the plain background would pass the colour check, so some black
            // points must show that the text was drawn.
            EXPECT_GT(cella.puntiNeri, 0) << i.row() << "," << i.column();
            EXPECT_EQ(cella.puntiEvidenziati, 0) << i.row() << "," << i.column();
        }
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
}

TEST_F(TCSDFormTest, FunctionKeysReleasedInTheGridFireItsPopupEntries)
{
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        const QList<QAction *> voci = f.GridMain().VociGriglia();
        QList<int> scatti(voci.size(), 0);
        for (int i = 0; i < voci.size(); ++i) {
            // The entries' real work is cut off and replaced by a counter, so that no other window
            // opens during the test.
            voci[i]->disconnect();
            // A disabled action does not emit triggered, so each entry is enabled to make its key
            // count.
            voci[i]->setEnabled(true);
            QObject::connect(voci[i], &QAction::triggered, [&scatti, i] { ++scatti[i]; });
        }
        f.show();
        // A widget has the focus only inside the active window, so the window is shown and
        // activated before the grid takes it.
        QApplication::setActiveWindow(&f);
        f.GridMain().setFocus();
        EXPECT_TRUE(f.GridMain().hasFocus());
        for (int tasto : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            // Only the release is sent, with no press before it. sendEvent delivers it at once, so
            // the counters are ready right after the loop.
            QKeyEvent rilascio(QEvent::KeyRelease, tasto, Qt::NoModifier);
            QCoreApplication::sendEvent(&f.GridMain(), &rilascio);
        }
        // The five keys run entries 0, 1, 3 and 4 once each and leave entry 2 alone. Entries after
        // the fifth are not compared.
        EXPECT_EQ(scatti.mid(0, 5), QList<int>({1, 1, 0, 1, 1}));
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
}

// A whole keystroke in the grid runs its entry once: the press runs it and
// the release, which comes once the query window the press opened has gone
// and the grid has the focus again, finds it done. A release whose press
// went elsewhere still runs it.
TEST_F(TCSDFormTest, AKeystrokeInTheGridFiresItsPopupEntryOnce)
{
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        const QList<QAction *> voci = f.GridMain().VociGriglia();
        QList<int> scatti(voci.size(), 0);
        // The entries' enabled state is left as the window set it; here only their work is
        // replaced by the counters.
        for (int i = 0; i < voci.size(); ++i) {
            voci[i]->disconnect();
            QObject::connect(voci[i], &QAction::triggered, [&scatti, i] { ++scatti[i]; });
        }
        f.show();
        QApplication::setActiveWindow(&f);
        f.GridMain().setFocus();
        EXPECT_TRUE(f.GridMain().hasFocus());
        for (int tasto : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            QKeyEvent pressione(QEvent::KeyPress, tasto, Qt::NoModifier);
            QCoreApplication::sendEvent(&f.GridMain(), &pressione);
            QKeyEvent rilascio(QEvent::KeyRelease, tasto, Qt::NoModifier);
            QCoreApplication::sendEvent(&f.GridMain(), &rilascio);
        }
        // Press and release together still count one for each entry. A 2 would mean that the
        // release ran again what the press had already done.
        EXPECT_EQ(scatti.mid(0, 5), QList<int>({1, 1, 0, 1, 1}));
        QKeyEvent rilascio(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.GridMain(), &rilascio);
        // F8 belongs to entry 3. The release on its own, after a finished keystroke, takes its
        // count from 1 to 2.
        EXPECT_EQ(scatti[3], 2);
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

TEST_F(TCSDFormTest, StaticEntryOpensThePathGivenForUserOne)
{
    QString richiesta = kRichiesta;
    // The path in the request leads nowhere, so the rows can come only from the path passed to the
    // call.
    richiesta.replace("</DEZForm>", "<ParametroArchivio>Nessuno</ParametroArchivio>"
                                    "<PercorsoArchivio>/non/esiste.fdb</PercorsoArchivio></DEZForm>");
    bool visto = false;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        visto = true;
        EXPECT_EQ(f.windowTitle(), "Clienti - Utente: ROSSI - Ditta: DITTA1");
        EXPECT_EQ(testo(f, "IBNOME"), "Bianchi");
        return 1;
    });
    // This entry takes the path of the archive where the other takes the user's number. The title
    // and the saved place show that the window works for user 1.
    ApriDEZFormStatico(archive(), 43, richiesta);
    EXPECT_TRUE(visto);
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO = 5 AND "
                          "CODICESITUAZIONE = 6 AND CODICEUTENTE = 1"),
              QStringList({"1"}));
}

TEST_F(TCSDFormTest, FailedDeleteAndFailedInsertAreTold)
{
    // The order refers to customer 2, the row the window opens on, so the server refuses to delete
    // that customer.
    runOn(archive(), {"CREATE TABLE ORDINI (N INTEGER NOT NULL PRIMARY KEY, "
                      "CLIENTE INTEGER REFERENCES CLIENTI (CODICE))",
                      "INSERT INTO ORDINI VALUES (1, 2)"});
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        scripted.answers.enqueue(ui::Answer::Yes);
        clic(f, "ButtonElimina"); // customer 2 has an order
        EXPECT_EQ(scripted.records.last().text,
                  "Errore interno: impossibile eliminare il record selezionato");
        // The typed 1 replaces the 11 that the dialog had taken from the generator, and collides
        // with row 1.
        dialogo({{"CODICE", "1"}, {"NOME", "Doppio"}}); // the key is taken
        clic(f, "ButtonNuovo");
        EXPECT_TRUE(scripted.messages().last().startsWith(
            "E' avvenuto un errore durante l' inserimento del nuovo record. Operazione "
            "annullata.\n"));
        // The window goes on: a later insert is written.
        dialogo({{"NOME", "Nuovo"}});
        clic(f, "ButtonNuovo");
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    // Customer 2 is still there and the refused record is not. The last insert has 12, because the
    // refused attempt had already used up 11.
    EXPECT_EQ(archiveRows("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE"),
              QStringList({"1|Rossi", "2|Bianchi", "12|Nuovo"}));
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

TEST_F(TCSDFormTest, PriceListDatabaseServesTheRowsAndTheArchiveKeepsThePlace)
{
    // A second database with its own table. PREZZI is created only here, so a window that read the
    // archive would not find it.
    const QString listino = dir.file("dati/listino.fdb");
    createDatabaseFile(listino);
    runOn(listino, {"CREATE TABLE PREZZI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))",
                    "INSERT INTO PREZZI VALUES (2, 'Vite')"});
    // The path of the price list comes from this parameter of the user, not from the request.
    runOn(userDatabase(), {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                                          "PROGRESSIVO) VALUES (1,'DITTA1','Directory listino','%1',2)")
                               .arg(listino)});
    QString richiesta = kRichiesta;
    // IBDatabase 2 sends the window to the price list for its rows.
    richiesta.replace("<NomeTabella>CLIENTI</NomeTabella>",
                      "<NomeTabella>PREZZI</NomeTabella><IBDatabase>2</IBDatabase>");
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_EQ(testo(f, "IBNOME"), "Vite");
        // The key is typed, since no generator is created in the price list's database.
        dialogo({{"CODICE", "3"}, {"NOME", "Dado"}});
        clic(f, "ButtonNuovo");
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);
    EXPECT_EQ(rowsOf(listino, "SELECT CODICE, NOME FROM PREZZI ORDER BY CODICE"),
              QStringList({"2|Vite", "3|Dado"}));
    // The window's place goes to the user's archive even when the rows come from elsewhere.
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO = 5 AND "
                          "CODICESITUAZIONE = 6 AND CODICEUTENTE = 1"),
              QStringList({"1"}));
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

// A request for the table NomeTabella, with CreaTabella when given.
QString richiestaPer(const QString &NomeTabella, const QString &CreaTabella = {})
{
    // Names and SQL are escaped before they enter the XML, so that quotes or angle brackets in
    // them do not break it. The visible fields and the starting position are removed, because they
    // name columns of CLIENTI that another table may not have.
    QString r = kRichiesta;
    r.replace("<NomeTabella>CLIENTI</NomeTabella>",
              "<NomeTabella>" + NomeTabella.toHtmlEscaped() + "</NomeTabella>"
                  + (CreaTabella.isEmpty() ? QString()
                                           : "<CreaTabella>" + CreaTabella.toHtmlEscaped()
                                                 + "</CreaTabella>"));
    r.replace(QRegularExpression("<CampiVis>.*</CampiVis>"), "");
    r.replace(QRegularExpression("<PosizionaCampo>.*</PosizionaCampo>"), "");
    return r;
}

TEST_F(TCSDFormTest, AMissingTableIsToldOnceAndNoWindowOpens)
{
    // The name is compared as it stands: lower-case clienti is not CLIENTI. The names with quotes,
    // a semicolon or a condition must be taken as one unknown name and not run as SQL.
    const QStringList nomi = {"CLIENTE", "clienti", "CLI'ENTI", "CLIENTI; DROP TABLE CLIENTI",
                              "CLIENTI\" WHERE 1=1 --"};
    for (const QString &nome : nomi) {
        SCOPED_TRACE(nome.toStdString());
        scripted.records.clear();
        bool aperta = false;
        // The connection may ask for a server (cancelled); the window
        // itself must not come.
        for (int i = 0; i < 3; ++i)
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                // The cast gives null for any other window, so a question about the server does
                // not count as the table window opening.
                aperta = aperta || dynamic_cast<TCSDForm *>(&w) != nullptr;
                return 0;
            });
        ApriDEZForm(1, 42, richiestaPer(nome));
        EXPECT_FALSE(aperta);
        // Handlers not used would stay in the queue for the next pass, with a reference to a
        // variable that no longer exists.
        scripted.modalHandlers.clear();
        EXPECT_EQ(scripted.messages(),
                  QStringList({"Attenzione: la tabella " + nome + " non esiste nell'archivio."}));
    }
    // Both rows are still there, so no piece of a name was run as a statement.
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM CLIENTI"), QStringList({"2"}));
}

TEST_F(TCSDFormTest, CreaTabellaRunsOnlyTheCreationOfTheRequestsTable)
{
    // Each text breaks the rule in its own way: another statement, another table, a second
    // statement, an extra semicolon, a quoted name that differs in case, an external file, and a
    // bracket inside a string placed to hide where the definition ends.
    const QStringList rifiutate = {
        "DROP TABLE CLIENTI",
        "CREATE TABLE ALTRA (A INTEGER)",
        "CREATE TABLE NUOVA (A INTEGER); DROP TABLE CLIENTI",
        "CREATE TABLE NUOVA (A INTEGER);;",
        "CREATE TABLE \"nuova\" (A INTEGER)",
        "CREATE TABLE NUOVA EXTERNAL FILE '/tmp/x' (A CHAR(1))",
        "CREATE TABLE NUOVA (A VARCHAR(5) DEFAULT ')'); DELETE FROM CLIENTI",
    };
    for (const QString &crea : rifiutate) {
        SCOPED_TRACE(crea.toStdString());
        scripted.records.clear();
        ApriDEZForm(1, 42, richiestaPer("NUOVA", crea));
        ASSERT_EQ(scripted.messages().size(), 1);
        // One message tells both that the table is missing and that its creation text was refused.
        // The rest of the text is not compared.
        EXPECT_TRUE(scripted.messages().first().startsWith(
            "Attenzione: la tabella NUOVA non esiste nell'archivio.\nIl testo di CreaTabella"));
        EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM CLIENTI"), QStringList({"2"}));
        // The catalogue is asked for the quoted lower-case name too, since that would be a
        // different table from NUOVA.
        EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                              "IN ('NUOVA', 'ALTRA', 'nuova')"),
                  QStringList({"0"}));
    }

    // The creation of the table itself, quoted or not, with a ";" after it.
    const QList<QPair<QString, QString>> accettate = {
        {"NUOVA", "  create table Nuova (A INTEGER, B VARCHAR(10) DEFAULT ';)') ; "},
        {"NUOVA2", "CREATE TABLE \"NUOVA2\" (\"A\" INTEGER)"}};
    // Unquoted, Nuova is the same name as NUOVA, so the first is accepted. Its default value
    // contains ";)", which belongs to the string and must not be taken for the end of the
    // statement.
    for (const auto &[nome, crea] : accettate) {
        SCOPED_TRACE(crea.toStdString());
        scripted.records.clear();
        bool aperta = false;
        // The connection may ask for a server (cancelled); the window
        // itself must not come.
        for (int i = 0; i < 3; ++i)
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                aperta = aperta || dynamic_cast<TCSDForm *>(&w) != nullptr;
                return 0;
            });
        ApriDEZForm(1, 42, richiestaPer(nome, crea));
        EXPECT_TRUE(aperta);
        EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('|').toStdString();
        EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '"
                              + nome + "'"),
                  QStringList({"1"}));
    }
}

TEST_F(TCSDFormTest, ACreationTheArchiveRefusesIsToldWithItsCauseAndNoWindow)
{
    bool aperta = false;
    // Any window at all sets the flag here, not just the table window.
    scripted.modalHandlers.enqueue([&](QWidget &) {
        aperta = true;
        return 1;
    });
    // The text creates the right table and so gets past the check on CreaTabella. It is the server
    // that refuses it, for a type it does not know.
    ApriDEZForm(1, 42, richiestaPer("NUOVA", "CREATE TABLE NUOVA (A TIPOINESISTENTE)"));
    scripted.modalHandlers.clear();
    EXPECT_FALSE(aperta);
    const QStringList messaggi = scripted.messages();
    ASSERT_EQ(messaggi.size(), 1) << messaggi.join('|').toStdString();
    EXPECT_TRUE(messaggi.first().startsWith("Impossibile creare la tabella\n"))
        << messaggi.first().toStdString();
    // The cause names what the server could not take.
    EXPECT_TRUE(messaggi.first().contains("TIPOINESISTENTE")) << messaggi.first().toStdString();
}

TEST_F(TCSDFormTest, ARefusedNewRecordKeepsTheDialogWithItsValues)
{
    QStringList secondaVolta;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        dialogo({{"CODICE", "1"}, {"NOME", "Neri"}, {"NATO", "02/03/1999"}}); // 1 is taken
        // The second dialog of the same click: after the refusal it comes back, and this handler
        // reads it before changing anything. The queue is served in order, so it must be added
        // after the first.
        scripted.modalHandlers.enqueue([&](QWidget &d) {
            auto &n = static_cast<TCSDNuovoForm &>(d);
            secondaVolta << n.TestoInput("CODICE") << n.TestoInput("NOME") << n.TestoInput("NATO");
            // Correcting the key alone is enough; the name and the date are still those typed the
            // first time.
            n.SetTestoInput("CODICE", "30");
            return int(QDialog::Accepted);
        });
        clic(f, "ButtonNuovo");
        EXPECT_EQ(testo(f, "IBCODICE"), "30");
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_EQ(secondaVolta, QStringList({"1", "Neri", "02/03/1999"}));
    EXPECT_EQ(scripted.messages(),
              QStringList({"E' avvenuto un errore durante l' inserimento del nuovo record. "
                           "Operazione annullata.\nesiste già un record con lo stesso valore "
                           "della chiave."}));
    // Month 3 shows that 02/03/1999 was read day first, also after passing through the dialog
    // twice.
    EXPECT_EQ(archiveRows("SELECT CODICE, NOME, EXTRACT(MONTH FROM NATO) FROM CLIENTI ORDER BY CODICE"),
              QStringList({"1|Rossi|1", "2|Bianchi|null", "30|Neri|3"}));
}

TEST_F(TCSDFormTest, AnEditAfterAnotherUsersSaveIsToldAndKeepsTheTypedValues)
{
    QStringList secondaVolta;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_EQ(testo(f, "IBCODICE"), "2");
        // The other user's change is made while the dialog is open, after the window has read the
        // row and before the edit is confirmed.
        scripted.modalHandlers.enqueue([&](QWidget &d) {
            auto &n = static_cast<TCSDNuovoForm &>(d);
            n.SetTestoInput("NOME", "Bianchi Srl");
            // Another user saves the same row meanwhile.
            runOn(archive(), {"UPDATE CLIENTI SET NATO = '2020-05-06' WHERE CODICE = 2"});
            return int(QDialog::Accepted);
        });
        // The dialog that returns after the refusal is confirmed unchanged, and this time the save
        // succeeds.
        scripted.modalHandlers.enqueue([&](QWidget &d) {
            auto &n = static_cast<TCSDNuovoForm &>(d);
            secondaVolta << n.TestoInput("NOME");
            return int(QDialog::Accepted);
        });
        clic(f, "ButtonEdit");
        EXPECT_EQ(testo(f, "IBNOME"), "Bianchi Srl");
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_EQ(secondaVolta, QStringList({"Bianchi Srl"}));
    // The first confirmation is refused and told, the second is silent, so one message is expected
    // in all.
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages().first().startsWith(
        "Il record è stato modificato da un altro utente"));
    // The server's own English wording must not show through.
    EXPECT_FALSE(scripted.messages().first().contains("concurrent"));
    // The name typed is saved; the other user's date stays.
    EXPECT_EQ(archiveRows("SELECT NOME, EXTRACT(MONTH FROM NATO) FROM CLIENTI WHERE CODICE = 2"),
              QStringList({"Bianchi Srl|5"}));
}

TEST_F(TCSDFormTest, ACampiVisItemNamingNoColumnIsToldAndLeftOut)
{
    QString richiesta = kRichiesta;
    // One item names no column. The other names NOME in lower case and must still find it, unlike
    // a table's name, where case counts.
    richiesta.replace("<C><Nome>NOME</Nome><Etichetta>Ragione sociale</Etichetta></C>",
                      "<C><Nome>NOMEE</Nome><Etichetta>Nome sbagliato</Etichetta></C>"
                      "<C><Nome>nome</Nome><Etichetta>Ragione sociale</Etichetta></C>");
    QStringList righeDialogo;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        // No label and no field are made for the unknown column, while the item after it works as
        // usual.
        EXPECT_EQ(f.Controllo("BNOMEE"), nullptr);
        EXPECT_EQ(f.Controllo("IBNOMEE"), nullptr);
        EXPECT_EQ(testo(f, "IBNOME"), "Bianchi");
        // The detail rows close up: no empty row is left where it was.
        EXPECT_EQ(f.Controllo("BNOME")->y(), 35);
        scripted.modalHandlers.enqueue([&](QWidget &d) {
            auto &n = static_cast<TCSDNuovoForm &>(d);
            EXPECT_EQ(n.Input("NOMEE"), nullptr);
            n.SetTestoInput("NOME", "Gialli");
            return int(QDialog::Accepted);
        });
        clic(f, "ButtonNuovo");
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);
    EXPECT_EQ(scripted.messages(),
              QStringList({"Attenzione: il campo NOMEE di CampiVis non esiste nella tabella "
                           "CLIENTI e non è mostrato."}));
    // The item left out does not get in the way of a new record, which takes 11 from the
    // generator.
    EXPECT_EQ(archiveRows("SELECT NOME FROM CLIENTI WHERE CODICE = 11"), QStringList({"Gialli"}));
}

TEST_F(TCSDFormTest, AnArchiveThatDoesNotOpenIsToldOnceWithNoWindow)
{
    struct Caso
    {
        const char *nome;
        QString aggiunta;
        QStringList attesi; // the messages, in order
    };
    // The first case asks for the price list, but nothing in this test sets its path. An empty
    // list of messages means that the texts are the connection's own and are checked more loosely.
    const QList<Caso> casi = {
        {"price list with no folder", "<IBDatabase>2</IBDatabase>",
         {"Attenzione: il parametro \"Directory listino\" dell'utente è vuoto: il listino non si "
          "può aprire."}},
        {"archive in a folder that is not there",
         "<PercorsoArchivio>/korvaf-non-esiste/archivio.fdb</PercorsoArchivio>", {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        scripted.records.clear();
        bool aperta = false;
        // The connection may ask for a server (cancelled); the window
        // itself must not come.
        for (int i = 0; i < 3; ++i)
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                aperta = aperta || dynamic_cast<TCSDForm *>(&w) != nullptr;
                return 0;
            });
        QString richiesta = kRichiesta;
        // Added as the last element, so each case changes the base request in one point only.
        richiesta.replace("</DEZForm>", c.aggiunta + "</DEZForm>");
        ApriDEZForm(1, 42, richiesta);
        scripted.modalHandlers.clear();
        EXPECT_FALSE(aperta);
        const QStringList messaggi = scripted.messages();
        if (!c.attesi.isEmpty()) {
            EXPECT_EQ(messaggi, c.attesi);
        } else {
            // The connection's own words (the cause, then the opening's
            // messages), and nothing after them.
            ASSERT_FALSE(messaggi.isEmpty());
            EXPECT_LE(messaggi.size(), 4) << messaggi.join('|').toStdString();
            // The cause goes in the same box, under the heading.
            EXPECT_TRUE(messaggi.last().startsWith("Errore apertura archivio")) << messaggi.last().toStdString();
        }
        // The failure must be told as an expected one, not by the general message for internal
        // errors.
        for (const QString &m : messaggi)
            EXPECT_FALSE(m.startsWith("Errore interno")) << m.toStdString();
    }
}

// A table and columns created with quoted mixed-case names are read,
// added to, changed and emptied under the names the catalogue holds.
TEST_F(TCSDFormTest, AMixedCaseTableWorksUnderItsOwnNames)
{
    // In double quotes Firebird keeps the case of names; without them "Clienti" would become
    // CLIENTI, which is another table of this archive.
    runOn(archive(), {"CREATE TABLE \"Clienti\" (\"Codice\" INTEGER NOT NULL PRIMARY KEY, "
                      "\"Nome\" VARCHAR(40))",
                      "INSERT INTO \"Clienti\" VALUES (1, 'Rossi')"});
    // The request has no generator and no list of visible fields, so the window takes the columns'
    // names from the table itself.
    const QString richiesta = QStringLiteral(
        "<DEZForm><NomeTabella>Clienti</NomeTabella><TitoloForm>Clienti</TitoloForm>"
        "<CodiceProgetto>3</CodiceProgetto><SituazioneDEZGrid>4</SituazioneDEZGrid>"
        "<CodiceProgettoForm>5</CodiceProgettoForm><SituazioneForm>6</SituazioneForm>"
        "</DEZForm>");
    bool visto = false;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        visto = true;
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_EQ(f.QueryMain().FieldByName("Nome")->AsString(), "Rossi");

        // With no generator in the request the key has to be typed.
        dialogo({{"Codice", "2"}, {"Nome", "Verdi"}});
        clic(f, "ButtonNuovo");
        EXPECT_EQ(archiveRows("SELECT \"Codice\", \"Nome\" FROM \"Clienti\" ORDER BY 1"),
                  QStringList({"1|Rossi", "2|Verdi"}));

        EXPECT_TRUE(f.Posiziona("Codice", {"1"}));
        dialogo({{"Nome", "Rossi Spa"}});
        clic(f, "ButtonEdit");
        EXPECT_EQ(archiveRows("SELECT \"Nome\" FROM \"Clienti\" WHERE \"Codice\" = 1"),
                  QStringList({"Rossi Spa"}));

        // The new row is chosen first, so the delete must find it by its mixed-case key and leave
        // row 1 in place.
        EXPECT_TRUE(f.Posiziona("Codice", {"2"}));
        scripted.answers.enqueue(ui::Answer::Yes);
        clic(f, "ButtonElimina");
        EXPECT_EQ(archiveRows("SELECT \"Codice\" FROM \"Clienti\""), QStringList({"1"}));
        clic(f, "ButtonChiudi");
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);
    EXPECT_TRUE(visto);
    // Only the delete's question: no failure on the way.
    EXPECT_EQ(scripted.messages(), QStringList({"Eliminare il record selezionato?"}));
}

} // namespace
} // namespace korvaf::test
