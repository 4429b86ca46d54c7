// The helpers of the data-entry windows: saving, dropping and refreshing
// their edits, new keys, deletions, the edit lock, and the save button's
// mark, on a table of the archive edited in the context's transaction.
#include "support/CallContextFixture.h"
#include "support/OtherUser.h"

#include "context/callcontext/PulsanteSalvataggio.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/datasets/TIBTable.h"

#include <QPushButton>

#include <functional>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Edits a table CLIENTI through the context's own connection and transaction, and looks at the
// result from two sides: the table shows what that transaction sees, salvati what was committed.
// Most helpers under test take the same four things, namely the table, a record number, the save
// button and a flag to go back to the record.
class DataEntryTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        CallContextTest::SetUp();
        // The second index gives the table an order other than its key's, which the refresh test
        // needs. The generator stands at 100, so the first key drawn from it is 101.
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(40), "
                          "NUMERO INTEGER, CONSTRAINT PK_CLIENTI PRIMARY KEY (CODICE))",
                          "CREATE INDEX CLIENTI_NOME ON CLIENTI (NOME)",
                          "CREATE GENERATOR GEN_CLIENTI", "SET GENERATOR GEN_CLIENTI TO 100"});
        ctx = context(1, true);
        // The helpers commit the context's transaction, so the table has to work in that one for
        // its posted rows to be saved.
        tabella.SetDatabase(ctx->IBDatabase1);
        tabella.SetTransaction(ctx->IBTransaction1);
        tabella.SetTableName("CLIENTI");
    }
    void TearDown() override
    {
        // The table is a member and outlives the context released on the next line, so it is
        // closed while the database and transaction it works on still exist.
        tabella.Close();
        ctx.reset();
        CallContextTest::TearDown();
    }

    // Each string is the value list of one row, in the order CODICE, NOME, NUMERO. It goes into
    // the statement as it is, so text values bring their own quotes.
    void clienti(const QStringList &righe)
    {
        QStringList statements;
        for (const QString &riga : righe)
            statements << "INSERT INTO CLIENTI (CODICE, NOME, NUMERO) VALUES (" + riga + ")";
        runOn(archive(), statements);
    }
    // The rows as another connection sees them: only what is committed.
    QStringList salvati()
    {
        return archiveRows("SELECT CODICE, NOME FROM CLIENTI ORDER BY CODICE");
    }
    // Opens the table in a transaction of its own, seeing what was
    // committed.
    void apri()
    {
        tabella.Close();
        // A transaction left running would go on showing the rows as they were when it began, so
        // it is ended before the table is opened again.
        ctx->IBTransaction1->SetActive(false);
        tabella.SetIndexFieldNames("CODICE");
        tabella.Open();
    }
    // With posta false the row stays in edit state, which leaves it to the helper under test to
    // post it.
    void modificaNome(const QString &nome, bool posta = true)
    {
        tabella.Edit();
        tabella.FieldByName("NOME")->SetAsString(nome);
        if (posta)
            tabella.Post();
    }
    int codice() { return tabella.FieldByName("CODICE")->AsInteger(); }
    // Tag 1 with the red picture is the mark of unsaved changes; Annulla, Chiudi and
    // AggiornamentoDaPulsante ask their question only when they find it.
    void segnaModificato() { SegnaPulsante(pulsante, 1, ctx->PercorsoRosso()); }
    void expectSalvato()
    {
        EXPECT_EQ(TagPulsante(pulsante), 0);
        EXPECT_EQ(ImmaginePulsante(pulsante), ctx->PercorsoVerde());
    }

    std::unique_ptr<TTabXForm> ctx;
    TIBTable tabella;
    QPushButton pulsante;
    // The helpers take both by reference and write to them, so they carry the position from one
    // call to the next and, in a test with several cases, from one case to the next.
    int numeroRecord = 0;
    bool riposiziona = false;
};

TEST_F(DataEntryTest, TheButtonCarriesItsMarkAndPicture)
{
    // A button that was never marked already reads as unmodified, with tag 0 and no picture.
    EXPECT_EQ(TagPulsante(pulsante), 0);
    EXPECT_FALSE(PulsanteModificato(pulsante));
    EXPECT_EQ(ImmaginePulsante(pulsante), "");
    EXPECT_TRUE(ctx->PercorsoRosso().endsWith("Grafica/Rosso.bmp"));
    segnaModificato();
    EXPECT_TRUE(PulsanteModificato(pulsante));
    EXPECT_EQ(ImmaginePulsante(pulsante), ctx->PercorsoRosso());
}

TEST_F(DataEntryTest, SavingPostsCommitsAndRemembersTheRecord)
{
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0", "3, 'Verdi', 0"});
    apri();
    tabella.Next();
    modificaNome("Neri");
    tabella.Next();
    // One row is posted and this one is not, so the save has to post the open edit before it
    // commits; otherwise the third row would stay Verdi.
    modificaNome("Gialli", false); // still being edited
    segnaModificato();

    ctx->ChiudiTransazione(tabella, numeroRecord, pulsante, riposiziona);
    EXPECT_EQ(numeroRecord, 3);
    EXPECT_TRUE(riposiziona);
    expectSalvato();
    EXPECT_EQ(salvati(), QStringList({"1|Rossi", "2|Neri", "3|Gialli"}));
    // The commit ends the transaction and the rows read in it.
    EXPECT_FALSE(tabella.Active());

    // The table is closed by now, so there is no record to remember: the flag turns false while
    // the number keeps its 3.
    ctx->ChiudiTransazione(tabella, numeroRecord, pulsante, riposiziona);
    EXPECT_FALSE(riposiziona);
    EXPECT_EQ(numeroRecord, 3);
    expectSalvato();
}

TEST_F(DataEntryTest, RefreshingShowsWhatOthersCommittedOnTheRememberedRecord)
{
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0", "3, 'Verdi', 0"});
    apri();
    tabella.SetIndexFieldNames("NOME"); // Bianchi, Rossi, Verdi
    // In name order the second row is Rossi, whose key is 1; that is the row renamed here.
    tabella.Next();
    modificaNome("Neri");
    ASSERT_EQ(codice(), 1);
    // Committed by another connection after the table was opened, so the table can show it only
    // once its transaction has ended.
    clienti({"4, 'Marrone', 0"});

    ctx->ChiudiTransEAggiorna(tabella, numeroRecord, pulsante, riposiziona);
    ASSERT_TRUE(tabella.Active());
    // Ordered by the table's first index again, its primary key, and back
    // on the same record number.
    EXPECT_EQ(tabella.IndexName(), "PK_CLIENTI");
    EXPECT_EQ(tabella.IndexFieldNames(), "");
    // The place is kept by number and not by key. Record 2 was key 1 in name order; in key order,
    // record 2 is key 2.
    EXPECT_EQ(numeroRecord, 2);
    EXPECT_EQ(tabella.RecNo(), 2);
    EXPECT_EQ(codice(), 2);
    tabella.Last();
    EXPECT_EQ(codice(), 4);

    // Refreshing alone drops what was not committed.
    tabella.First();
    modificaNome("Perso");
    // The posted but uncommitted "Perso" is lost, as the refresh does not save. The last argument
    // decides the position: true goes to record 3, false leaves the table on its first record.
    ctx->AggiornaTabella(tabella, 3, true);
    EXPECT_EQ(codice(), 3);
    ctx->AggiornaTabella(tabella, 3, false);
    EXPECT_EQ(codice(), 1);
    EXPECT_EQ(tabella.FieldByName("NOME")->AsString(), "Neri");
    EXPECT_EQ(salvati(), QStringList({"1|Neri", "2|Bianchi", "3|Verdi", "4|Marrone"}));
}

// One way of making a new key, with the results expected of it. All four ways go through the same
// two rounds, first on a filled table with an edit pending, then on an empty one.
struct NuovaChiave
{
    const char *nome;
    std::function<void(TTabXForm &, TIBTable &, int &, QAbstractButton &, bool &)> crea;
    int attesa;       // the new key in a table of keys 1, 7, 3 (NUMERO up to 40)
    int attesaVuota;  // the new key in an empty table
    bool posizionata; // the table is shown on the new row
};

TEST_F(DataEntryTest, NewKeysFromTheLastRowTheGreatestValueOrAGenerator)
{
    const NuovaChiave casi[] = {
        {"NuovoIntSuLast",
         [](TTabXForm &c, TIBTable &t, int &n, QAbstractButton &p, bool &r) {
             // The last row in key order has key 7, so the new one gets 8. An empty table starts
             // from 1.
             c.NuovoIntSuLast(t, n, p, r);
         },
         8, 1, true},
        {"NuovoIntSuMax",
         [](TTabXForm &c, TIBTable &t, int &n, QAbstractButton &p, bool &r) {
             // The greatest value is taken from the column named, not from the key: NUMERO reaches
             // 40, so the new CODICE is 41. The name is accepted in lower case.
             c.NuovoIntSuMax(t, n, p, r, "numero");
         },
         41, 1, true},
        {"NuovoIntSuGeneratore",
         [](TTabXForm &c, TIBTable &t, int &n, QAbstractButton &p, bool &r) {
             // Deleting rows does not move a generator back, so the second round gets 102 and not
             // 101 again.
             c.NuovoIntSuGeneratore(t, n, p, r, "GEN_CLIENTI");
         },
         101, 102, true},
        {"NuovoIntSuGenSQL",
         [](TTabXForm &c, TIBTable &t, int &n, QAbstractButton &p, bool &r) {
             // The generator's name is accepted in lower case here. The row is saved, but the
             // table is not expected to stand on it.
             c.NuovoIntSuGenSQL(t, n, p, r, "gen_clienti");
         },
         101, 102, false},
    };
    for (const NuovaChiave &caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Each way starts from the same rows and the same generator value; without the reset the
        // third would leave the generator at 102 for the fourth.
        runOn(archive(), {"DELETE FROM CLIENTI", "SET GENERATOR GEN_CLIENTI TO 100"});
        clienti({"1, 'Rossi', 10", "7, 'Bianchi', 40", "3, 'Verdi', 20"});
        apri();
        tabella.First();
        modificaNome("Neri"); // pending: saved on the way
        segnaModificato();

        caso.crea(*ctx, tabella, numeroRecord, pulsante, riposiziona);
        expectSalvato();
        // The pending name is committed along with the new row, which has only its key filled in.
        // Every new key here is greater than 7, so it comes last in the order of CODICE.
        EXPECT_EQ(salvati(), QStringList({"1|Neri", "3|Verdi", "7|Bianchi",
                                          QString::number(caso.attesa) + "|null"}));
        ASSERT_TRUE(tabella.Active());
        if (caso.posizionata) {
            EXPECT_EQ(codice(), caso.attesa);
        }

        runOn(archive(), {"DELETE FROM CLIENTI"});
        tabella.Close();
        apri();
        caso.crea(*ctx, tabella, numeroRecord, pulsante, riposiziona);
        EXPECT_EQ(salvati(), QStringList{QString::number(caso.attesaVuota) + "|null"});
        tabella.Close();
    }
}

TEST_F(DataEntryTest, NamesThatAreNoColumnOrGeneratorWriteNothing)
{
    clienti({"1, 'Rossi', 10"});
    apri();
    // The whole text has to be taken as one column name. None is called that, so the call raises
    // and no key is made from it.
    EXPECT_THROW(ctx->NuovoIntSuMax(tabella, numeroRecord, pulsante, riposiziona,
                                    "NUMERO) FROM CLIENTI UNION SELECT 99 FROM RDB$DATABASE --"),
                 EIBError);
    EXPECT_THROW(ctx->NuovoIntSuMax(tabella, numeroRecord, pulsante, riposiziona, "MANCANTE"),
                 EIBError);
    EXPECT_THROW(ctx->NuovoIntSuGeneratore(tabella, numeroRecord, pulsante, riposiziona,
                                           "GEN_CLIENTI,1) FROM RDB$DATABASE --"),
                 EIBError);
    // A row committed by one of the calls above would survive this rollback and show in salvati.
    ctx->IBTransaction1->Rollback();
    EXPECT_EQ(salvati(), QStringList{"1|Rossi"});
}

TEST_F(DataEntryTest, GeneratorsAreCreatedSetAndFoundByTheirExactName)
{
    apri();
    EXPECT_TRUE(ctx->CheckGeneratore(tabella, "GEN_CLIENTI"));
    // This lookup compares the name letter by letter, unlike NuovoIntSuGenSQL, which finds the
    // same generator when given in lower case.
    EXPECT_FALSE(ctx->CheckGeneratore(tabella, "gen_clienti"));
    EXPECT_FALSE(ctx->CheckGeneratore(tabella, "GEN_NUOVO"));
    // A quote is part of the name looked for and cannot change the condition, so the answer is no.
    EXPECT_FALSE(ctx->CheckGeneratore(tabella, "X' OR 'A'='A"));

    EXPECT_TRUE(ctx->CreaGeneratore(tabella, numeroRecord, pulsante, riposiziona, "GEN_NUOVO"));
    EXPECT_TRUE(ctx->CheckGeneratore(tabella, "GEN_NUOVO"));
    EXPECT_TRUE(tabella.Active());
    // A name that is no plain identifier is created as it is written.
    EXPECT_TRUE(ctx->CreaGeneratore(tabella, numeroRecord, pulsante, riposiziona, "Gen l'altro"));
    EXPECT_TRUE(ctx->CheckGeneratore(tabella, "Gen l'altro"));
    // Creating a generator that exists raises instead of returning false, and the transaction is
    // rolled back before the test goes on.
    EXPECT_THROW(ctx->CreaGeneratore(tabella, numeroRecord, pulsante, riposiziona, "GEN_NUOVO"),
                 EIBError);
    ctx->IBTransaction1->Rollback();

    EXPECT_THROW(
        ctx->SetGeneratore(tabella, numeroRecord, pulsante, riposiziona, 5, "GEN_MANCANTE"),
        EIBError);
    EXPECT_TRUE(ctx->SetGeneratore(tabella, numeroRecord, pulsante, riposiziona, 41, "GEN_NUOVO"));
    expectSalvato();
    // GEN_ID adds its step before it answers, so a generator set to 41 gives 42.
    EXPECT_EQ(archiveRows("SELECT GEN_ID(GEN_NUOVO, 1) FROM RDB$DATABASE"), QStringList{"42"});
}

TEST_F(DataEntryTest, CancellingDropsTheUnsavedChangesOnlyWhenConfirmed)
{
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0"});
    apri();
    // Nothing marked: nothing asked, nothing dropped.
    modificaNome("Neri");
    // The mark on the button decides, not the state of the table: this edit was made without
    // marking it, so it is neither asked about nor dropped.
    ctx->Annulla(tabella, numeroRecord, pulsante, riposiziona);
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(tabella.FieldByName("NOME")->AsString(), "Neri");

    segnaModificato();
    // Answering no leaves both the edit and the mark, so the user can still save.
    scripted.answers.enqueue(ui::Answer::No);
    ctx->Annulla(tabella, numeroRecord, pulsante, riposiziona);
    EXPECT_EQ(tabella.FieldByName("NOME")->AsString(), "Neri");
    EXPECT_TRUE(PulsanteModificato(pulsante));

    scripted.answers.enqueue(ui::Answer::Yes);
    // Set by hand as an earlier save would have left them, to show that the table comes back on
    // record 2 after the changes are dropped.
    numeroRecord = 2;
    riposiziona = true;
    ctx->Annulla(tabella, numeroRecord, pulsante, riposiziona);
    expectSalvato();
    EXPECT_EQ(codice(), 2);
    tabella.First();
    EXPECT_EQ(tabella.FieldByName("NOME")->AsString(), "Rossi");
    EXPECT_EQ(salvati(), QStringList({"1|Rossi", "2|Bianchi"}));
    EXPECT_EQ(scripted.messages("confirmation"),
              QStringList(2, "Conferma l'annullamento delle modifiche apportate?"));
}

TEST_F(DataEntryTest, DeletingAConfirmedRecord)
{
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0", "3, 'Verdi', 0"});
    apri();
    tabella.Next();
    scripted.answers.enqueue(ui::Answer::No);
    // Refused, the deletion changes nothing and the table stays on the same record.
    EXPECT_FALSE(ctx->Elimina(tabella, numeroRecord, pulsante, riposiziona));
    EXPECT_EQ(salvati(), QStringList({"1|Rossi", "2|Bianchi", "3|Verdi"}));
    EXPECT_EQ(codice(), 2);

    // An edit pending on the very record to delete does not get in the way: the record goes and
    // the button returns to saved.
    modificaNome("Neri");
    segnaModificato();
    scripted.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(ctx->Elimina(tabella, numeroRecord, pulsante, riposiziona));
    expectSalvato();
    EXPECT_EQ(salvati(), QStringList({"1|Rossi", "3|Verdi"}));
    EXPECT_EQ(scripted.messages("confirmation"),
              QStringList(2, "Conferma la cacellazione del record?"));

    runOn(archive(), {"DELETE FROM CLIENTI"});
    // The rows were removed through another connection while the table was in use. The emptiness
    // is noticed before any question, so no answer is queued and the count of confirmations stays
    // at 2.
    EXPECT_FALSE(ctx->Elimina(tabella, numeroRecord, pulsante, riposiziona));
    EXPECT_EQ(scripted.messages("warning"), QStringList{"La tabella è vuota"});
    EXPECT_EQ(scripted.messages("confirmation").size(), 2);
}

TEST_F(DataEntryTest, ARecordHeldOrDeletedByAnotherUserIsToldAndNothingIsDeleted)
{
    const QString trattenuto = "Impossibile cancellare questo record, altri utenti stanno "
                               "lavorando su questo record.";
    const QString cancellato = "Questo record è già stato cancellato da un altro utente in "
                               "un'altra sessione di lavoro";
    struct Caso
    {
        const char *nome;
        // What the other user does: before the deletion is asked for, or
        // while it runs (after the rows were shown afresh).
        std::function<void(OtherUser &)> prima;
        std::function<void(OtherUser &)> durante;
        QString messaggio;
        QStringList restano;
    };
    // The messages tell two situations apart: a row that still exists but is held or was changed
    // by someone else, and a row that is gone. In no case does the deletion asked for here take
    // place.
    const Caso casi[] = {
        {"held", [](OtherUser &a) { a.execute("UPDATE CLIENTI SET NOME='X' WHERE CODICE=2"); },
         {}, trattenuto, {"1|Rossi", "2|Bianchi", "3|Verdi"}},
        // Gone before the command: the record now at its place is another
        // one and stays.
        {"deleted before",
         [](OtherUser &a) {
             a.execute("DELETE FROM CLIENTI WHERE CODICE=2");
             a.commit();
         },
         {}, cancellato, {"1|Rossi", "3|Verdi"}},
        {"deleted meanwhile", {},
         [](OtherUser &a) {
             // Run from BeforeDelete, so the commit falls after the rows were refreshed and just
             // before the delete itself, where the refresh can no longer notice it.
             a.execute("DELETE FROM CLIENTI WHERE CODICE=2");
             a.commit();
         },
         cancellato, {"1|Rossi", "3|Verdi"}},
        {"changed meanwhile", {},
         [](OtherUser &a) {
             a.execute("UPDATE CLIENTI SET NOME='Blu' WHERE CODICE=2");
             a.commit();
         },
         trattenuto, {"1|Rossi", "2|Blu", "3|Verdi"}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        runOn(archive(), {"DELETE FROM CLIENTI"});
        clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0", "3, 'Verdi', 0"});
        scripted.records.clear();
        apri();
        tabella.Next();
        ASSERT_EQ(codice(), 2);
        {
            // The block keeps the other user's transaction open while Elimina runs and ends it
            // before the next case, whose clearing of the table would otherwise meet the held row.
            OtherUser altro(archive());
            if (caso.prima)
                caso.prima(altro);
            if (caso.durante)
                tabella.BeforeDelete = [&](TDataSet &) { caso.durante(altro); };
            scripted.answers.enqueue(ui::Answer::Yes);
            EXPECT_FALSE(ctx->Elimina(tabella, numeroRecord, pulsante, riposiziona));
            // The handler refers to the other user by reference, so it is removed before that
            // object goes out of scope.
            tabella.BeforeDelete = nullptr;
        }
        EXPECT_EQ(scripted.messages("warning"), QStringList{caso.messaggio});
        EXPECT_EQ(salvati(), caso.restano);
        EXPECT_TRUE(tabella.Active());
        // The context's transaction is ended too, so nothing it still holds stands in the way of
        // the next case's clean-up.
        tabella.Close();
        ctx->IBTransaction1->SetActive(false);
    }
}

TEST_F(DataEntryTest, ARecordDeletedMeanwhileIsToldAsDeletedInATransactionThatSeesCommits)
{
    // Here the delete finds no row instead of conflicting: it is told as
    // deleted, not raised.
    ctx->IBTransaction1->SetParams(
        {"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_nowait"});
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0"});
    // Opening ends the running transaction and starts another, which is when the parameters set
    // above take effect.
    apri();
    tabella.Next();
    ASSERT_EQ(codice(), 2);
    OtherUser altro(archive());
    tabella.BeforeDelete = [&](TDataSet &) {
        altro.execute("DELETE FROM CLIENTI WHERE CODICE=2");
        altro.commit();
    };
    scripted.answers.enqueue(ui::Answer::Yes);
    EXPECT_FALSE(ctx->Elimina(tabella, numeroRecord, pulsante, riposiziona));
    tabella.BeforeDelete = nullptr;
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Questo record è già stato cancellato da un altro utente in "
                          "un'altra sessione di lavoro"});
    EXPECT_EQ(salvati(), QStringList{"1|Rossi"});
    tabella.Close();
}

TEST_F(DataEntryTest, EmptyingATableWhenConfirmed)
{
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0"});
    runOn(archive(), {"CREATE TABLE ALTRA (N INTEGER)", "INSERT INTO ALTRA VALUES (1)"});
    apri();
    scripted.answers.enqueue(ui::Answer::No);
    // Refused at the question, so both rows stay.
    ctx->Azzera(tabella, numeroRecord, pulsante, riposiziona, "CLIENTI");
    EXPECT_EQ(salvati().size(), 2);

    // A name that is no table of the archive is told, and nothing goes.
    scripted.answers.enqueue(ui::Answer::Yes);
    ctx->Azzera(tabella, numeroRecord, pulsante, riposiziona, "CLIENTI; DELETE FROM ALTRA");
    EXPECT_EQ(scripted.messages("error"), QStringList{"Impossibile azzerare la tabella!"});
    EXPECT_EQ(archiveRows("SELECT N FROM ALTRA"), QStringList{"1"});

    // A row held by another user stops it whole.
    {
        OtherUser altro(archive());
        altro.execute("UPDATE CLIENTI SET NOME='X' WHERE CODICE=2");
        scripted.answers.enqueue(ui::Answer::Yes);
        // The other user holds only row 2, yet row 1 must not go either: the table is emptied
        // whole or not at all. The rollback below would not bring back a row whose deletion had
        // been committed.
        ctx->Azzera(tabella, numeroRecord, pulsante, riposiziona, "clienti");
        EXPECT_EQ(scripted.messages("error").size(), 2);
    }
    ctx->IBTransaction1->Rollback();
    EXPECT_EQ(salvati().size(), 2);

    apri();
    // An edit still open and marked is no obstacle: it goes with the rows, and the button is set
    // back to saved.
    modificaNome("Neri", false);
    segnaModificato();
    scripted.answers.enqueue(ui::Answer::Yes);
    ctx->Azzera(tabella, numeroRecord, pulsante, riposiziona, "clienti");
    EXPECT_TRUE(salvati().isEmpty());
    EXPECT_TRUE(tabella.Active());
    EXPECT_TRUE(tabella.IsEmpty());
    expectSalvato();
    // One question for each of the four calls: the refusal, the unknown name, the held row and the
    // final success.
    EXPECT_EQ(scripted.messages("confirmation"),
              QStringList(4, "Confermare l'azzeramento della tabella?"));
}

TEST_F(DataEntryTest, ClosingAsksWhetherToSaveWhatIsMarked)
{
    struct Caso
    {
        bool marcato;
        ui::Answer risposta;
        QStringList attesi;
        int domande;
    };
    const Caso casi[] = {
        {false, ui::Answer::No, {"1|Rossi"}, 0},
        {true, ui::Answer::Yes, {"1|Neri"}, 1},
        {true, ui::Answer::No, {"1|Rossi"}, 1},
    };
    for (const Caso &caso : casi) {
        runOn(archive(), {"DELETE FROM CLIENTI"});
        clienti({"1, 'Rossi', 0"});
        scripted.records.clear();
        apri();
        // The edit is posted but not committed, so only a save made by Chiudi can bring it to the
        // archive. Unmarked, it is lost without a question, as the first case expects.
        modificaNome("Neri");
        SegnaPulsante(pulsante, caso.marcato ? 1 : 0, ctx->PercorsoRosso());
        scripted.answers.enqueue(caso.risposta);
        ctx->Chiudi(tabella, numeroRecord, pulsante, riposiziona);
        // The unmarked case asks nothing and leaves its answer in the queue; kept there, its No
        // would be given to the next case in place of Yes.
        scripted.answers.clear();
        // The window goes, and with it the context's transaction.
        tabella.Close();
        ctx->IBTransaction1->SetActive(false);
        EXPECT_EQ(salvati(), caso.attesi);
        EXPECT_EQ(scripted.messages("confirmation"),
                  QStringList(caso.domande, "Salvare le modifiche apportate?"));
    }
}

TEST_F(DataEntryTest, RefreshingByTheButtonSavesOrDropsWhatIsMarked)
{
    const QString domanda = "Attenzione: sono state fatte delle modifiche che non sono state "
                            "ancora salvate. Prima di aggiornare la griglia si desidera salvare "
                            "gli aggiornamenti?";
    struct Caso
    {
        ui::Answer risposta;
        QStringList attesi;
    };
    for (const Caso &caso : {Caso{ui::Answer::Yes, {"1|Rossi", "2|Neri"}},
                             Caso{ui::Answer::No, {"1|Rossi", "2|Bianchi"}}}) {
        runOn(archive(), {"DELETE FROM CLIENTI"});
        clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0"});
        scripted.records.clear();
        apri();
        tabella.Next();
        // Left unposted, so the Yes case proves that the row is posted as well as committed, and
        // the No case that an open edit is dropped. After both the button is green and the table
        // open.
        modificaNome("Neri", false);
        segnaModificato();
        scripted.answers.enqueue(caso.risposta);
        ctx->AggiornamentoDaPulsante(tabella, numeroRecord, pulsante, riposiziona);
        EXPECT_EQ(scripted.messages("confirmation"), QStringList{domanda});
        EXPECT_EQ(salvati(), caso.attesi);
        expectSalvato();
        ASSERT_TRUE(tabella.Active());
        tabella.Close();
    }
    // Nothing marked: nothing asked, the rows shown afresh.
    scripted.records.clear();
    apri();
    // Added after the table was opened, so the row can be reached below only if the refresh
    // started a new transaction.
    clienti({"3, 'Verdi', 0"});
    ctx->AggiornamentoDaPulsante(tabella, numeroRecord, pulsante, riposiziona);
    EXPECT_TRUE(scripted.records.isEmpty());
    tabella.Last();
    EXPECT_EQ(codice(), 3);
}

TEST_F(DataEntryTest, EditingLocksTheRowAndMarksTheButton)
{
    clienti({"1, 'Rossi', 0", "2, 'Bianchi', 0"});
    apri();
    // The helper runs before the table enters edit state. It either takes hold of the row and
    // marks the button, or raises EAbort, and then the edit does not begin.
    tabella.BeforeEdit = [&](TDataSet &ds) {
        ctx->EventoBeforeEditDataSet(ds, pulsante, "clienti");
    };
    tabella.Next();
    tabella.Edit();
    EXPECT_EQ(tabella.State(), dsEdit);
    EXPECT_EQ(TagPulsante(pulsante), 1);
    EXPECT_EQ(ImmaginePulsante(pulsante), ctx->PercorsoRosso());
    EXPECT_TRUE(scripted.records.isEmpty());
    {
        // Held for the context's transaction: another user cannot write it.
        OtherUser altro(archive());
        try {
            altro.execute("UPDATE CLIENTI SET NOME='X' WHERE CODICE=2");
            // Reached only if the other user's write went through. The check in the handler then
            // makes sure it failed because of the lock and not for another reason.
            ADD_FAILURE() << "the row was not held";
        } catch (const EIBError &error) {
            EXPECT_TRUE(error.IsLockConflict());
        }
        // Row 1 is free, which shows that the hold covers the edited row and not the table. Left
        // uncommitted, this update now holds row 1 against the context.
        altro.execute("UPDATE CLIENTI SET NOME='Y' WHERE CODICE=1");
        // ... nor can the context edit a row the other holds.
        tabella.Cancel();
        tabella.First();
        // The earlier edit marked the button, so it is set back by hand; the tag of 0 below then
        // shows that a refused edit does not mark it.
        SegnaPulsante(pulsante, 0, ctx->PercorsoVerde());
        EXPECT_THROW(tabella.Edit(), EAbort);
        EXPECT_EQ(tabella.State(), dsBrowse);
        EXPECT_EQ(TagPulsante(pulsante), 0);
    }
    const QString avviso = "Attenzione: altri utenti stanno lavorando su questo record. Provare ad "
                           "aggiornare la griglia. Nel caso in cui questo messaggio riapparisse, "
                           "provare ad editare il record in un secondo momento.";
    EXPECT_EQ(scripted.messages("warning"), QStringList{avviso});

    // A table name that is none of the archive refuses the edit too, and
    // says so: nobody else is working on anything.
    tabella.BeforeEdit = [&](TDataSet &ds) {
        ctx->EventoBeforeEditDataSet(ds, pulsante, "CLIENTI SET NOME=NULL --");
    };
    // The second warning names the missing table, so a wrong name is not reported as another
    // user's work.
    EXPECT_THROW(tabella.Edit(), EAbort);
    QStringList avvisi = scripted.messages("warning");
    ASSERT_EQ(avvisi.size(), 2);
    EXPECT_EQ(avvisi.at(1), "Impossibile modificare questo record:\r"
                            "La tabella CLIENTI SET NOME=NULL -- non esiste");

    // A row no longer there is told as deleted.
    tabella.BeforeEdit = [&](TDataSet &ds) {
        ctx->EventoBeforeEditDataSet(ds, pulsante, "clienti");
    };
    // The cursor was on row 1; the test goes back to row 2, the one about to be removed.
    tabella.First();
    tabella.Next();
    {
        // The row is deleted inside the table's own transaction, behind its back: the table still
        // shows it, but the attempt to hold it finds nothing. No other user is involved, so there
        // is no conflict to confuse the result.
        TIBSQL elimina;
        elimina.SetDatabase(tabella.Database());
        elimina.SetTransaction(tabella.EffectiveTransaction());
        elimina.SQL() << "DELETE FROM CLIENTI WHERE CODICE=2";
        elimina.ExecQuery();
    }
    EXPECT_THROW(tabella.Edit(), EAbort);
    avvisi = scripted.messages("warning");
    ASSERT_EQ(avvisi.size(), 3);
    EXPECT_TRUE(avvisi.at(2).startsWith("Questo record è già stato cancellato")) << avvisi.at(2).toStdString();
    tabella.Close();
    // The deletion above was never committed, so the rollback brings row 2 back. The other user's
    // change to row 1 was not committed either, and both names are the first ones.
    ctx->IBTransaction1->Rollback();
    EXPECT_EQ(salvati(), QStringList({"1|Rossi", "2|Bianchi"}));
}

} // namespace
