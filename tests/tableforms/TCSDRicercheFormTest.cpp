/*
 * Drives the search window through its public entry, ApriDEZRicercheForm, against real Firebird
 * databases. A test builds the request XML, and cerca queues a step that plays the user while the
 * window is open, then hands back the text the call returns. Steps read grid, query and controls
 * while the form is alive and copy out what is checked afterwards. Controls are named by a prefix
 * plus the field: FB for the filter input, CB for the current row's value, BC for the file button
 * and BRIC for the second-level search. Messages collect in the scripted service, so several tests
 * also check that nothing was said, or that it was said just once.
 */
#include "context/exports/ApritoriFinestre.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/HostCallFixture.h"
#include "CellaFinestra.h"
#include "tableforms/ApriDEZRicercheForm.h"
#include "tableforms/RichiestaDEZ.h"
#include "tableforms/TCSDRicercheForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Both texts go in through the two-argument form of arg, which fills %1 and %2 in a single pass,
// so a percent sign inside altro is not taken for a placeholder.
QString richiesta(const QString &altro = {}, const QString &tabella = "CLIENTI")
{
    return QStringLiteral("<DEZForm><NomeTabella>%1</NomeTabella><CodiceProgetto>4</CodiceProgetto>"
                          "<SituazioneDEZGrid>5</SituazioneDEZGrid><CodiceProgettoForm>6"
                          "</CodiceProgettoForm><SituazioneForm>7</SituazioneForm>"
                          "<CampiRic><CampoRic><Nome>NOME</Nome><Etichetta>Nome</Etichetta>"
                          "</CampoRic><CampoRic><Nome>NATO</Nome><Etichetta>Nato</Etichetta>"
                          "</CampoRic></CampiRic>%2</DEZForm>")
        .arg(tabella, altro);
}

// Uses ADD_FAILURE because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns a pointer. A missing control is reported by name and null is returned.
template <typename T>
T *controllo(QWidget &w, const QString &nome)
{
    T *c = w.findChild<T *>(nome);
    if (!c)
        ADD_FAILURE() << "manca " << nome.toStdString();
    return c;
}

} // namespace

class RicercheFormTest : public HostCallTest
{
protected:
    // The base set-up comes first, since archive() belongs to it. The three customers cover the
    // cases the tests need: C1 has an acute accent in place of an apostrophe, C2 has neither date
    // nor balance, and C3 is complete.
    void SetUp() override
    {
        HostCallTest::SetUp();
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE VARCHAR(10) NOT NULL, "
                          "NOME VARCHAR(40), NATO DATE, SALDO NUMERIC(12,2), "
                          "CONSTRAINT PK_CLIENTI PRIMARY KEY (CODICE))",
                          "CREATE TABLE CITTA (SIGLA CHAR(2) NOT NULL PRIMARY KEY, NOME VARCHAR(30))"});
        runOn(archive(), {"INSERT INTO CLIENTI VALUES ('C1', 'D´ANGELO', '2024-03-15', 10.5)",
                          "INSERT INTO CLIENTI VALUES ('C2', 'BIANCHI', NULL, NULL)",
                          "INSERT INTO CLIENTI VALUES ('C3', 'ROSSI', '1990-01-02', 3)",
                          "INSERT INTO CITTA VALUES ('RM', 'Roma')",
                          "INSERT INTO CITTA VALUES ('MI', 'Milano')"});
    }

    // Runs the search with the user's steps done by passo while it is open.
    QString cerca(const QString &xml, std::function<void(TCSDRicercheForm &)> passo)
    {
        // The handler has to be queued before the call, which returns only once the modal window
        // is done. The cast is unchecked, so the first modal window opened must be the search
        // form. The 0 is merely the modal result; what the test gets is the string returned by
        // ApriDEZRicercheForm.
        scripted.modalHandlers.enqueue([passo](QWidget &w) {
            passo(static_cast<TCSDRicercheForm &>(w));
            return 0;
        });
        return ApriDEZRicercheForm(1, 42, xml);
    }
};

// Follows one search from filter to returned row. The typed d'ang is put in capitals and its
// apostrophe becomes an acute accent, so it matches D´ANGELO. Ritorna then joins the CampiRitorno
// values with semicolons in the order requested, with the date as day/month/year and 10.5 written
// 10,5.
TEST_F(RicercheFormTest, FiltroRigaERitorna)
{
    QString titolo;
    QStringList sql;
    const QString r = cerca(richiesta("<CampiRitorno><C>CODICE</C><C>NOME</C><C>NATO</C>"
                                      "<C>SALDO</C></CampiRitorno>"),
                            [&](TCSDRicercheForm &f) {
                                titolo = f.windowTitle();
                                controllo<QLineEdit>(f, "FBNOME")->setText("d'ang");
                                emit controllo<QLineEdit>(f, "FBNOME")->returnPressed();
                                // Copied here because the query belongs to the form, which is only
                                // at hand during the step.
                                sql = f.QueryMain->SQL();
                                EXPECT_EQ(controllo<QLineEdit>(f, "CBNOME")->text(),
                                          QStringLiteral("D´ANGELO"));
                                controllo<QPushButton>(f, "ButtonRitorna")->click();
                            });
    EXPECT_EQ(r, "C1;D´ANGELO;15/03/2024;10,5");
    EXPECT_EQ(titolo, "Ricerca - Utente: ROSSI - Ditta: DITTA1");
    // The grid orders by the key after the window's lines.
    EXPECT_EQ(sql.mid(0, 2), QStringList({"SELECT CODICE,NOME,NATO,SALDO FROM CLIENTI WHERE 1=1 ",
                                " AND UPPER(NOME) LIKE '%D´ANG%' "}));
    // 42 is the number passed to the call by cerca, and the window's handle is registered under
    // it. The one row in STOPOS1 is the saved position, which ListinoNonLeggeNeScriveLaPosizione
    // expects not to find.
    EXPECT_FALSE(handleRegistrato(42).isEmpty());
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM STOPOS1"), QStringList{"1"});
}

// With no CampiRitorno the primary key is returned. The grid orders by key, so C1 would be the
// first row; getting C3 shows that ros was matched to ROSSI, regardless of case and from part of
// the name.
TEST_F(RicercheFormTest, ChiaveSenzaCampiRitornoEPosizionamento)
{
    const QString r = cerca(richiesta("<PosizionaCampo><Campo><NomeCampo>NOME</NomeCampo>"
                                      "<ValoreCampo>ros</ValoreCampo></Campo></PosizionaCampo>"),
                            [&](TCSDRicercheForm &f) {
                                controllo<QPushButton>(f, "ButtonRitorna")->click();
                            });
    EXPECT_EQ(r, "C3");
}

TEST_F(RicercheFormTest, ChiudiDaTestoVuoto)
{
    const QString r = cerca(richiesta(), [&](TCSDRicercheForm &f) {
        // Moves to a real row first, so the empty result comes from closing and not from the lack
        // of a current record.
        f.QueryMain->Last();
        controllo<QPushButton>(f, "ButtonChiudi")->click();
    });
    EXPECT_EQ(r, "");
}

// 31/02/2024 has the right shape but is no calendar date, so the condition is dropped with a
// warning naming the field and all 3 rows remain. The valid date then leaves only C1, and
// ButtonAnnSel both empties the input and reloads the 3 rows. The single message shows that the
// later steps raise no warning.
TEST_F(RicercheFormTest, DataNonValidaAvvisaELasciaFuoriIlFiltro)
{
    // Starts at a count no query can give, so a step that never ran cannot pass for a result.
    int righe = -1;
    cerca(richiesta(), [&](TCSDRicercheForm &f) {
        controllo<QLineEdit>(f, "FBNATO")->setText("31/02/2024");
        controllo<QPushButton>(f, "ButtonAttivaSel")->click();
        righe = f.QueryMain->RecordCount();
        controllo<QLineEdit>(f, "FBNATO")->setText("15/03/2024");
        controllo<QPushButton>(f, "ButtonAttivaSel")->click();
        EXPECT_EQ(f.QueryMain->RecordCount(), 1);
        controllo<QPushButton>(f, "ButtonAnnSel")->click();
        EXPECT_EQ(f.QueryMain->RecordCount(), 3);
        EXPECT_EQ(controllo<QLineEdit>(f, "FBNATO")->text(), "");
    });
    EXPECT_EQ(righe, 3);
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages().first().contains("NATO"));
}

// Calls the entry directly, without cerca, because no window should open to use up a queued
// handler.
TEST_F(RicercheFormTest, TabellaErrataNonMostraFinestraNeScriveHandle)
{
    // Told once, as it is: nothing goes on to the caller to be told again.
    EXPECT_EQ(ApriDEZRicercheForm(1, 42, richiesta({}, "NONCE")), QString());
    EXPECT_EQ(scripted.messages(),
              QStringList({"Attenzione: la tabella NONCE non esiste nell'archivio."}));
    EXPECT_TRUE(scripted.messages("modal").isEmpty());
    EXPECT_TRUE(handleRegistrato(42).isEmpty() || handleRegistrato(42) == "null");
}

// Here the error does reach the caller, unlike the missing table, which is told to the user and
// gives an empty result. The replaced code is 7a, and the whole text must be a number: the leading
// 7 is not accepted alone. Unclosed XML throws as well.
TEST_F(RicercheFormTest, CodiceNonInteroFermaLaChiamata)
{
    QString xml = richiesta();
    xml.replace("<SituazioneForm>7<", "<SituazioneForm>7a<");
    try {
        ApriDEZRicercheForm(1, 42, xml);
        ADD_FAILURE() << "aperta";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'7a' is not a valid integer value");
    }
    EXPECT_TRUE(scripted.messages("modal").isEmpty());
    EXPECT_ANY_THROW(ApriDEZRicercheForm(1, 42, "<DEZForm>"));
}

// IBDatabase 2 sends the search to the price list database, whose path comes from the user's
// "Directory listino" parameter. This test does not set it, while
// ListinoNonLeggeNeScriveLaPosizione does.
TEST_F(RicercheFormTest, ListinoSenzaParametroNonApreNulla)
{
    // Told once, in plain words; no window, an empty result.
    EXPECT_EQ(ApriDEZRicercheForm(1, 42, richiesta("<IBDatabase>2</IBDatabase>")), QString());
    EXPECT_TRUE(scripted.messages("modal").isEmpty());
    EXPECT_EQ(scripted.messages(),
              QStringList({"Attenzione: il parametro \"Directory listino\" dell'utente è vuoto: "
                           "il listino non si può aprire."}));
}

// Goes through a search inside a search. BRICNOME opens the inner window on CITTA, which returns
// the NOME of row RM, Roma. That text lands in the outer filter, the decode finds the SIGLA whose
// NOME is Roma and shows RM, and the outer query runs again with the new filter.
TEST_F(RicercheFormTest, SecondoLivelloAnnidatoRiempieLaRiga)
{
    const QString secLiv = QStringLiteral(
        "<RicercaSecLiv><NomeTabella>CITTA</NomeTabella><CodiceProgetto>1</CodiceProgetto>"
        "<SituazioneDEZGrid>2</SituazioneDEZGrid><CodiceProgettoForm>3</CodiceProgettoForm>"
        "<SituazioneForm>4</SituazioneForm><CampiRitorno><C>NOME</C></CampiRitorno>"
        "</RicercaSecLiv>");
    QString xml = QStringLiteral(
        "<DEZForm><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>4</CodiceProgetto>"
        "<SituazioneDEZGrid>5</SituazioneDEZGrid><CodiceProgettoForm>6</CodiceProgettoForm>"
        "<SituazioneForm>7</SituazioneForm><CampiRic><CampoRic><Nome>NOME</Nome>%1"
        "<Decodifica><Etichetta>Sigla</Etichetta><TabellaCol>CITTA</TabellaCol>"
        "<CampoCol>NOME</CampoCol><CampoDec>SIGLA</CampoDec></Decodifica></CampoRic>"
        "</CampiRic></DEZForm>")
                      .arg(secLiv);
    QString filtro, decodificato, titoloInterno;
    int righe = -1;
    cerca(xml, [&](TCSDRicercheForm &f) {
        // Queued from inside the outer step, after the outer handler has been taken, so it serves
        // the window that BRICNOME opens. It captures by reference, which works because the click
        // returns only when the inner window is done.
        scripted.modalHandlers.enqueue([&](QWidget &w) {
            auto &interna = static_cast<TCSDRicercheForm &>(w);
            titoloInterno = interna.Richiesta()->NomeTabella();
            interna.QueryMain->Locate("SIGLA", "RM", {});
            controllo<QPushButton>(interna, "ButtonRitorna")->click();
            return 0;
        });
        controllo<QPushButton>(f, "BRICNOME")->click();
        filtro = controllo<QLineEdit>(f, "FBNOME")->text();
        decodificato = controllo<QLineEdit>(f, "IFFBNOME")->text();
        righe = f.QueryMain->RecordCount();
    });
    EXPECT_EQ(titoloInterno, "CITTA");
    EXPECT_EQ(filtro, "Roma");
    EXPECT_EQ(decodificato, "RM");
    EXPECT_EQ(righe, 0); // no customer is called Roma
}

// Replaces what four grid entries do with a recorder, then sends the five keys F5 to F9 straight
// to the grid. The expected list has four items in key order, so one of the keys must record
// nothing.
TEST_F(RicercheFormTest, TastiFunzioneEseguonoLeVociDellaGriglia)
{
    cerca(richiesta(), [&](TCSDRicercheForm &f) {
        QList<QAction *> voci = f.GridMain->VociGriglia();
        ASSERT_GE(voci.size(), 5);
        QStringList eseguite;
        for (int i : {0, 1, 3, 4}) {
            // Drops the existing connections so that only the recorder runs. The entry is enabled
            // below because a disabled QAction does not emit triggered.
            QObject::disconnect(voci.at(i), &QAction::triggered, nullptr, nullptr);
            QObject::connect(voci.at(i), &QAction::triggered,
                             [&eseguite, i] { eseguite << QString::number(i); });
            voci.at(i)->setEnabled(true);
        }
        for (int tasto : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            // The grid reacts to the release of the key, so a press alone would not do here.
            QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier);
            QApplication::sendEvent(f.GridMain, &su);
        }
        EXPECT_EQ(eseguite, QStringList({"0", "1", "3", "4"}));
    });
}

// The three rows cover a readable picture, a path that does not exist and a folder. The missing
// file just clears the preview, while the folder also raises a message, so the count of 1 after C3
// belongs to the folder alone.
TEST_F(RicercheFormTest, AnteprimaSegueLaRiga)
{
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString foto = dir.file("foto.jpg");
    ASSERT_TRUE(img.save(foto, "JPG"));
    runOn(archive(), {"ALTER TABLE CLIENTI ADD FOTO VARCHAR(200)",
                      QStringLiteral("UPDATE CLIENTI SET FOTO='%1' WHERE CODICE='C1'").arg(foto),
                      "UPDATE CLIENTI SET FOTO='/non/esiste.jpg' WHERE CODICE='C2'",
                      "UPDATE CLIENTI SET FOTO='/tmp' WHERE CODICE='C3'"});
    cerca(richiesta("<CampoFoto>FOTO</CampoFoto>"), [&](TCSDRicercheForm &f) {
        auto *anteprima = controllo<QLabel>(f, "ImagePreview");
        f.QueryMain->Locate("CODICE", "C1", {});
        EXPECT_FALSE(anteprima->pixmap().isNull());
        f.QueryMain->Locate("CODICE", "C2", {});
        EXPECT_TRUE(anteprima->pixmap().isNull());
        // Going back to C1 shows that an empty preview recovers, and makes sure there is a picture
        // to lose when moving to C3.
        f.QueryMain->Locate("CODICE", "C1", {});
        EXPECT_FALSE(anteprima->pixmap().isNull());
        // A folder has no picture extension: told, and the window stays.
        f.QueryMain->Locate("CODICE", "C3", {});
        EXPECT_TRUE(anteprima->pixmap().isNull());
        EXPECT_EQ(scripted.messages().size(), 1);
        // A filter that finds nothing empties the current values and the
        // picture.
        f.QueryMain->Locate("CODICE", "C1", {});
        ASSERT_FALSE(anteprima->pixmap().isNull());
        controllo<QLineEdit>(f, "FBNOME")->setText("nessuno");
        controllo<QPushButton>(f, "ButtonAttivaSel")->click();
        EXPECT_TRUE(anteprima->pixmap().isNull());
        EXPECT_EQ(controllo<QLineEdit>(f, "CBNOME")->text(), "");
    });
    ASSERT_EQ(scripted.messages().size(), 1) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(scripted.messages().first(), "Unknown picture file extension (.)");
}

// ARTICOLI exists only in the price list file, so the result A1 proves which database was
// searched. The window is moved before it returns, giving it a position that could be saved.
// Afterwards the archive has no STOPOS1 table at all, and the one in the price list is empty.
TEST_F(RicercheFormTest, ListinoNonLeggeNeScriveLaPosizione)
{
    const QString listino = dir.file("listino/listino.fdb");
    createDatabaseFile(listino);
    runOn(listino, {"CREATE TABLE ARTICOLI (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, "
                    "DESCRIZIONE VARCHAR(40))",
                    "INSERT INTO ARTICOLI VALUES ('A1', 'Vite')"});
    runOn(userDatabase(),
          {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                          "PROGRESSIVO) VALUES (1,'DITTA1','Directory listino','%1',2)")
               .arg(listino)});
    const QString r = cerca(QStringLiteral("<DEZForm><NomeTabella>ARTICOLI</NomeTabella>"
                                           "<IBDatabase>2</IBDatabase><CodiceProgetto>1"
                                           "</CodiceProgetto><SituazioneDEZGrid>1"
                                           "</SituazioneDEZGrid><CodiceProgettoForm>1"
                                           "</CodiceProgettoForm><SituazioneForm>1"
                                           "</SituazioneForm></DEZForm>"),
                            [&](TCSDRicercheForm &f) {
                                f.move(40, 50);
                                controllo<QPushButton>(f, "ButtonRitorna")->click();
                            });
    EXPECT_EQ(r, "A1");
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='STOPOS1'"),
              QStringList{"0"});
    EXPECT_EQ(rowsOf(listino, "SELECT COUNT(*) FROM STOPOS1"), QStringList{"0"});
}

// The fourth customer is written through another call while the window is open. The refresh has to
// bring it in, from 3 rows to 4, and the search that follows must not lose it again.
TEST_F(RicercheFormTest, AggiornaVedeLeRigheScritteDaAltri)
{
    int prima = -1, dopoRicerca = -1, dopoAggiorna = -1;
    cerca(richiesta(), [&](TCSDRicercheForm &f) {
        prima = f.QueryMain->RecordCount();
        runOn(archive(), {"INSERT INTO CLIENTI (CODICE, NOME) VALUES ('C4', 'VERDI')"});
        controllo<QPushButton>(f, "ButtonRefresh")->click();
        dopoAggiorna = f.QueryMain->RecordCount();
        controllo<QPushButton>(f, "ButtonAttivaSel")->click();
        dopoRicerca = f.QueryMain->RecordCount();
    });
    EXPECT_EQ(prima, 3);
    EXPECT_EQ(dopoAggiorna, 4);
    EXPECT_EQ(dopoRicerca, 4);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
}

// Only one file answer is queued. The first click takes it, puts C2 in the filter and searches;
// the second finds the queue empty, which counts as a cancelled choice.
TEST_F(RicercheFormTest, SceltaFileRiempieLaRigaERicerca)
{
    scripted.files.enqueue("C2");
    int righe = -1;
    QString filtro;
    cerca(richiesta("<CampoFile>NOME</CampoFile>"), [&](TCSDRicercheForm &f) {
        // Uses findChild directly, since controllo would report a failure and here the button must
        // be absent: CampoFile names NOME only.
        EXPECT_EQ(f.findChild<QPushButton *>("BCNATO"), nullptr);
        controllo<QPushButton>(f, "BCNOME")->click();
        filtro = controllo<QLineEdit>(f, "FBNOME")->text();
        righe = f.QueryMain->RecordCount();
        controllo<QPushButton>(f, "BCNOME")->click(); // cancelled: nothing changes
        EXPECT_EQ(controllo<QLineEdit>(f, "FBNOME")->text(), "C2");
    });
    EXPECT_EQ(filtro, "C2");
    EXPECT_EQ(righe, 0); // no NOME contains C2
}

// A QDialog by default presses its default button on Enter and closes on Esc. Here Enter in a
// filter only runs the search, leaving the one row for bian, and Esc does nothing, whether sent to
// the input or to the form itself.
TEST_F(RicercheFormTest, InvioEdEscNonPremonoPulsantiNeChiudono)
{
    QString r = cerca(richiesta("<CampiRitorno><C>CODICE</C></CampiRitorno>"),
                      [&](TCSDRicercheForm &f) {
                          // Shown explicitly so that isVisible can tell an open window from a
                          // closed one later in the step.
                          f.show();
                          QLineEdit *filtro = controllo<QLineEdit>(f, "FBNOME");
                          filtro->setText("bian");
                          QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                          QApplication::sendEvent(filtro, &invio);
                          EXPECT_EQ(f.QueryMain->RecordCount(), 1);
                          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                          QApplication::sendEvent(filtro, &esc);
                          QApplication::sendEvent(&f, &esc);
                          EXPECT_TRUE(f.isVisible());
                          EXPECT_EQ(f.Risultato, "");
                      });
    EXPECT_EQ(r, "");
}

// While Tag is 1 the form leaves the query text alone on opening, so the statement set here
// survives and gives 1 row. Once OnFineRicerca puts Tag back to 0, the next opening rebuilds the
// SQL from the window's filters, and all 3 rows are back.
TEST_F(RicercheFormTest, DuranteLaRicercaDellaGrigliaLaQueryNonSiRicostruisce)
{
    cerca(richiesta(), [&](TCSDRicercheForm &f) {
        // Calling an empty handler would throw, so its presence is checked first. ASSERT leaves
        // only this lambda, not the test around it.
        ASSERT_TRUE(f.GridMain->OnInizioRicerca);
        f.GridMain->OnInizioRicerca(*f.GridMain);
        EXPECT_EQ(f.GridMain->Tag, 1);
        f.QueryMain->Close();
        f.QueryMain->SQL() = QStringList{"SELECT CODICE FROM CLIENTI WHERE CODICE='C2'"};
        f.QueryMain->Open();
        EXPECT_EQ(f.QueryMain->RecordCount(), 1);
        f.GridMain->OnFineRicerca(*f.GridMain);
        EXPECT_EQ(f.GridMain->Tag, 0);
        f.QueryMain->Close();
        f.QueryMain->Open();
        EXPECT_EQ(f.QueryMain->RecordCount(), 3);
    });
}

// CODICE is valid and comes first, yet nothing of the row is returned once NONCE fails: the result
// is empty, not a partial C1. The window stays open and the error is shown once.
TEST_F(RicercheFormTest, CampoDiRitornoErratoLasciaAperta)
{
    bool aperta = false;
    const QString r = cerca(richiesta("<CampiRitorno><C>CODICE</C><C>NONCE</C></CampiRitorno>"),
                            [&](TCSDRicercheForm &f) {
                                f.show();
                                controllo<QPushButton>(f, "ButtonRitorna")->click();
                                aperta = f.isVisible();
                            });
    EXPECT_TRUE(aperta);
    EXPECT_EQ(r, "");
    EXPECT_EQ(scripted.messages(), QStringList{"Field 'NONCE' not found"});
}

// Compares the current cell, which item views normally paint in the highlight colour, with the
// grid's first cell. Both must have the window background, some black points from the text and no
// highlighted ones.
TEST_F(RicercheFormTest, OgniCellaColoreFinestraTestoNeroAncheLaCorrente)
{
    cerca(richiesta(), [&](TCSDRicercheForm &f) {
        f.GridMain->resize(600, 200);
        f.QueryMain->First();
        // Moves to the second record so that the current cell and cell 0,0 lie on different rows;
        // on the first record both checks could fall on the same row.
        f.QueryMain->Next();
        const QModelIndex corrente = f.GridMain->currentIndex();
        ASSERT_TRUE(corrente.isValid());
        ASSERT_EQ(corrente.row(), 1);
        for (const QModelIndex &i : {corrente, f.GridMain->model()->index(0, 0)}) {
            const CellaDipinta cella = dipingi(*f.GridMain, i);
            EXPECT_EQ(cella.fondo, ColoreDaTColor(clWindow)) << i.row() << "," << i.column();
            EXPECT_GT(cella.puntiNeri, 0) << i.row() << "," << i.column();
            EXPECT_EQ(cella.puntiEvidenziati, 0) << i.row() << "," << i.column();
        }
    });
}
