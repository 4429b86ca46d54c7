// The options window of the external functions, opened as the host opens
// it and driven through its controls.
#include "support/HostCallFixture.h"
#include "support/OtherUser.h"

#include "KorvaF.h"
#include "context/callcontext/TTabXForm.h"
#include "context/opzchest/TOpzChEstForm.h"

#include <QRegularExpression>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include <memory>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The fixed beginning of the message for a failed save; the window adds the group at fault and the
// cause after it.
const QString erroreSalvataggio = QStringLiteral(
    "Errore interno durante il salvataggio dei parametri per le chiamate delle funzioni "
    "esterne");

// Opens the window through the exported function, works it by the object names of its controls,
// and reads the results back from the archive's tables rather than from the window.
class OpzChEstTest : public HostCallTest
{
protected:
    // Opens the window through the host's function; the one window open.
    QWidget *apri(int idFinestra = 42)
    {
        // The windows already open are noted first, so that a second call returns the new window
        // and not the one opened before.
        const QList<QWidget *> prima = finestre(QStringLiteral("OpzChEstForm"));
        EXPECT_EQ(ShowOpzChEstFormX(1, idFinestra), 0);
        for (QWidget *w : finestre(QStringLiteral("OpzChEstForm"))) {
            if (!prima.contains(w))
                return w;
        }
        // ADD_FAILURE records the failure but lets the test run on, so a test that needs the
        // window has to check the pointer itself.
        ADD_FAILURE() << "nessuna nuova finestra";
        return nullptr;
    }

    // The type must match as well as the name. A control that isn't found is reported by name and
    // comes back as null.
    template <typename T>
    static T *controllo(QWidget *f, const QString &nome)
    {
        T *c = f->findChild<T *>(nome);
        EXPECT_NE(c, nullptr) << nome.toStdString();
        return c;
    }
    static QLineEdit *edit(QWidget *f, const QString &nome)
    {
        return controllo<QLineEdit>(f, nome);
    }
    static QCheckBox *check(QWidget *f, const QString &nome)
    {
        return controllo<QCheckBox>(f, nome);
    }
    // click() emits the button's signals as a user's press would and returns after the directly
    // connected slots have run. It does nothing on a disabled button.
    static void premi(QWidget *f, const QString &nome)
    {
        controllo<QPushButton>(f, nome)->click();
    }

    // The IDs are text and sort as text, so 10 comes right after 1 and before 2; tests that pick a
    // row by index depend on this.
    QStringList righe()
    {
        return archiveRows(QStringLiteral(
            "SELECT ID,NOMEOPZIONE,STATUS,NOMEDLL,NOMEFUNZIONE FROM CHIAMATEESTERNE ORDER BY ID"));
    }
    // Only the three switches kept in TABX are read, sorted by name, so other rows of that table
    // don't disturb the comparison.
    QStringList tabx()
    {
        return archiveRows(QStringLiteral(
            "SELECT NOME,TESTO,UTENTE FROM TABX WHERE NOME IN ('DecodificaScadenzePX',"
            "'RibaltaScadPX','CalcolaImportiScadOrdPX') ORDER BY NOME"));
    }
};

} // namespace

TEST_F(OpzChEstTest, OpensWithTheUsersCaptionAndTheStoredSettings)
{
    // The rows are stored before the window opens, because opening is when it reads them. Status 1
    // and 0, a NULL function and groups with no row at all are each represented.
    runOn(archive(),
          {"INSERT INTO CHIAMATEESTERNE VALUES ('27','VerificaDelPContiCliFor','1','Conti.dll',"
           "'VerificaConto')",
           "INSERT INTO CHIAMATEESTERNE VALUES ('3','RicercheCodIvaDocumenti','0','Iva.dll',NULL)",
           "INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'RibaltaScadPX','1')",
           "INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (2,'CalcolaImportiScadOrdPX','0')"});
    QWidget *f = apri();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Opzioni chiamate esterne - Utente: ROSSI - "
                                               "Ditta: DITTA1"));
    // Group 12 holds ID 27.
    EXPECT_TRUE(check(f, "CheckAbilita12")->isChecked());
    EXPECT_EQ(edit(f, "EditDLL12")->text(), "Conti.dll");
    EXPECT_EQ(edit(f, "EditFunzione12")->text(), "VerificaConto");
    EXPECT_FALSE(check(f, "CheckAbilita3")->isChecked());
    EXPECT_EQ(edit(f, "EditDLL3")->text(), "Iva.dll");
    EXPECT_TRUE(edit(f, "EditFunzione3")->text().isEmpty());
    EXPECT_TRUE(edit(f, "EditDLL1")->text().isEmpty());
    // No DecodificaScadenzePX row was stored, and a missing switch reads as off.
    EXPECT_FALSE(check(f, "CheckAbilita11")->isChecked());
    EXPECT_TRUE(check(f, "CheckRibaltaScadPX")->isChecked());
    EXPECT_FALSE(check(f, "CheckAbilita15")->isChecked());
    // Groups 11 and 15 have no fields of their own.
    EXPECT_EQ(f->findChild<QLineEdit *>("EditDLL11"), nullptr);
    EXPECT_EQ(f->findChild<QPushButton *>("ButtonDefault15"), nullptr);
    EXPECT_EQ(f->findChild<QGroupBox *>("GroupChiamata13")->title(),
              " Ricerche causali contabili ");
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(OpzChEstTest, TheHandleIsInTheHostsLogBeforeTheWindowIsShown)
{
    // What the log holds at the moment the window shows.
    struct Spia : QObject
    {
        OpzChEstTest *test;
        QString visto;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Only the first show of the options window is noted, since a later one would no
            // longer prove that the handle was logged beforehand.
            if (e->type() == QEvent::Show && o->objectName() == "OpzChEstForm" && visto.isEmpty())
                visto = test->handleRegistrato(42);
            // Returning false lets the event go on to its receiver, so the spy doesn't alter how
            // the window opens.
            return false;
        }
    } spia;
    spia.test = this;
    // A filter on the application sees the events of its objects before they do, so the log is
    // read before the window handles its own show event.
    qApp->installEventFilter(&spia);
    QWidget *f = apri(42);
    qApp->removeEventFilter(&spia);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(spia.visto, QString::number(f->winId()));
    // Number 43 was not used in any call here, so the log must have nothing for it.
    EXPECT_EQ(handleRegistrato(43), "null");
}

TEST_F(OpzChEstTest, TheTabsSwitchThePagesAndTheWindowKeepsItsSize)
{
    QWidget *f = apri();
    auto *tab = controllo<QTabBar>(f, "TabSetOpzChEst");
    auto *pagine = controllo<QStackedWidget>(f, "NotebookOpzChEst");
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->tabText(2), "Pagina 3");
    EXPECT_EQ(pagine->currentIndex(), 0);
    tab->setCurrentIndex(2);
    EXPECT_EQ(pagine->currentIndex(), 2);
    EXPECT_TRUE(pagine->currentWidget()->isAncestorOf(f->findChild<QWidget *>("GroupChiamata14")));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
}

TEST_F(OpzChEstTest, DefaultFillsTheLibraryAndTheGroupsFunction)
{
    QWidget *f = apri();
    premi(f, "ButtonDefault10");
    // The library is the same for the groups tried here, while the function name belongs to the
    // group.
    EXPECT_EQ(edit(f, "EditDLL10")->text(), "DravoPX.dll");
    EXPECT_EQ(edit(f, "EditFunzione10")->text(), "NormPContiE");
    premi(f, "ButtonDefault14");
    EXPECT_EQ(edit(f, "EditFunzione14")->text(), "DecodificaCampoCausaleE");
    // The other groups are left alone.
    EXPECT_TRUE(edit(f, "EditDLL9")->text().isEmpty());
}

TEST_F(OpzChEstTest, OkSavesEveryGroupAndClosesTheWindow)
{
    // The stored option name differs from the program's own on purpose, to show that saving
    // updates the row without renaming it.
    runOn(archive(), {"INSERT INTO CHIAMATEESTERNE VALUES ('2','Nome del gestionale','1',"
                      "'Vecchia.dll','Vecchia')"});
    QWidget *f = apri();
    check(f, "CheckAbilita1")->setChecked(true);
    premi(f, "ButtonDefault1");
    edit(f, "EditDLL2")->clear();
    // The apostrophe would break the statement if the text were pasted into the SQL unescaped.
    edit(f, "EditFunzione2")->setText("Decodifica'Nuova");
    check(f, "CheckAbilita2")->setChecked(false);
    check(f, "CheckRibaltaScadPX")->setChecked(true);
    check(f, "CheckAbilita15")->setChecked(true);
    premi(f, "ButtonOk");
    liberaChiuse();
    EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
    EXPECT_TRUE(scripted.records.isEmpty());

    const QStringList salvate = righe();
    // Thirteen rows are the fifteen groups less 11 and 15, whose switches go to TABX. Groups left
    // untouched get a row too, with status 0 and NULL fields.
    ASSERT_EQ(salvate.size(), 13);
    EXPECT_EQ(salvate.at(0), "1|RicercheFornitoriMagazzino|1|DravoPX.dll|RicercaFornitoE");
    // An existing row keeps its option name; empty fields go as NULL.
    EXPECT_EQ(salvate.at(1), "10|NormalizzaPContiCliFor|0|null|null");
    EXPECT_TRUE(salvate.contains("2|Nome del gestionale|0|null|Decodifica'Nuova"));
    EXPECT_TRUE(salvate.contains("29|DecodificaCausali|0|null|null"));
    // CheckAbilita15 is stored as CalcolaImportiScadOrdPX. The switch left off is written as 0,
    // not omitted.
    EXPECT_EQ(tabx(), (QStringList{"CalcolaImportiScadOrdPX|1|null",
                                   "DecodificaScadenzePX|0|null", "RibaltaScadPX|1|null"}));
}

TEST_F(OpzChEstTest, CancelClosesWithoutSaving)
{
    QWidget *f = apri();
    premi(f, "ButtonDefault1");
    premi(f, "ButtonCancel");
    liberaChiuse();
    EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
    EXPECT_TRUE(righe().isEmpty());
    EXPECT_TRUE(tabx().isEmpty());
}

TEST_F(OpzChEstTest, AFailedSaveStoresNothingNamesTheGroupAndKeepsTheWindowOpen)
{
    struct Caso
    {
        const char *preparazione;
        // The update changes no value, but Firebird keeps the row locked until the other user's
        // transaction ends, which is enough to make the save fail.
        const char *blocco;
        const char *gruppo;
    };
    // A row of a purpose, and a switch of TABX, that another user holds.
    const Caso casi[] = {
        {"INSERT INTO CHIAMATEESTERNE VALUES ('3','RicercheCodIvaDocumenti','0',NULL,NULL)",
         "UPDATE CHIAMATEESTERNE SET STATUS=STATUS WHERE ID='3'",
         "Ricerche codici IVA da documenti"},
        {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'RibaltaScadPX','0')",
         "UPDATE TABX SET TESTO=TESTO WHERE NOME='RibaltaScadPX'",
         "Decodifica informazioni scadenze in stampa fatture"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.gruppo);
        // Each case ends with a successful save, so both tables are emptied before the next one
        // starts.
        runOn(archive(), {"DELETE FROM CHIAMATEESTERNE", "DELETE FROM TABX",
                          QString::fromUtf8(caso.preparazione)});
        scripted.records.clear();
        // Both tables are read before the attempt, to be compared with what is there after the
        // failed save.
        const QStringList primaRighe = righe();
        const QStringList primaTabx = tabx();
        // Held by pointer so that the other user can be dismissed halfway through the case, before
        // the second Ok.
        auto blocco = std::make_unique<OtherUser>(archive());
        blocco->execute(QString::fromUtf8(caso.blocco));

        QWidget *f = apri();
        // In the first case the locked row belongs to group 3, so groups 1 and 2 have something
        // new to save that must not remain. Group 4 shows later that the window kept what was
        // filled in.
        for (int g : {1, 2, 3, 4})
            premi(f, QStringLiteral("ButtonDefault%1").arg(g));
        check(f, "CheckAbilita15")->setChecked(true);
        premi(f, "ButtonOk");
        liberaChiuse();
        const QStringList errori = scripted.messages("error");
        ASSERT_EQ(errori.size(), 1);
        // Only the beginning and the end of the message are compared. The cause between them is
        // left open, as its text comes from the failure itself.
        EXPECT_TRUE(errori.first().startsWith(erroreSalvataggio + ": errore nel gruppo \""
                                              + caso.gruppo + "\":\r"))
            << errori.first().toStdString();
        EXPECT_TRUE(errori.first().endsWith("\r\rNessuna opzione è stata salvata."));
        ASSERT_EQ(finestre("OpzChEstForm").size(), 1);
        EXPECT_EQ(edit(f, "EditFunzione4")->text(), "DecodificaCampoCodIvaE");
        // Nothing of the groups before the failing one stays stored.
        blocco->rollback();
        blocco.reset();
        EXPECT_EQ(righe(), primaRighe);
        EXPECT_EQ(tabx(), primaTabx);

        // Once the row is free again, a second Ok saves everything and closes.
        premi(f, "ButtonOk");
        liberaChiuse();
        EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
        // The retry goes through the same window without filling anything in again: thirteen
        // purposes and three switches are then stored.
        EXPECT_EQ(righe().size(), 13);
        EXPECT_EQ(tabx().size(), 3);
    }
}

TEST_F(OpzChEstTest, CancelAfterAFailedSaveLeavesTheArchiveAsItWas)
{
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'CalcolaImportiScadOrdPX','0')"});
    OtherUser blocco(archive());
    blocco.execute("UPDATE TABX SET TESTO=TESTO WHERE NOME='CalcolaImportiScadOrdPX'");
    QWidget *f = apri();
    premi(f, "ButtonDefault1");
    premi(f, "ButtonOk");
    liberaChiuse();
    // The save must really have failed; otherwise the window would be closed already and Cancel
    // would have nothing to show.
    ASSERT_EQ(scripted.messages("error").size(), 1);
    premi(f, "ButtonCancel");
    liberaChiuse();
    blocco.rollback();
    EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
    EXPECT_TRUE(righe().isEmpty());
    // The switch keeps its 0 and the other two are absent, so the failed attempt left no trace in
    // TABX either.
    EXPECT_EQ(tabx(), QStringList{"CalcolaImportiScadOrdPX|0|null"});
}

TEST_F(OpzChEstTest, ThePositionIsStoredOnCloseAndRestoredAtTheNextOpening)
{
    QWidget *f = apri();
    f->move(137, 92);
    // The position is read back rather than assumed to be 137 and 92, since the platform may place
    // the window elsewhere.
    const QPoint posizione = f->pos();
    premi(f, "ButtonCancel");
    liberaChiuse();
    EXPECT_EQ(archiveRows("SELECT CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,POSX,POSY FROM "
                          "STOPOS1"),
              QStringList{QStringLiteral("203|1|1|%1|%2").arg(posizione.x()).arg(posizione.y())});
    QWidget *g = apri(43);
    // The second window has another number, so the position is tied to the project, situation and
    // user of the row and not to the window's number.
    EXPECT_EQ(g->pos(), posizione);
}

TEST_F(OpzChEstTest, TwoCallsGiveTwoIndependentWindows)
{
    QWidget *primo = apri(42);
    QWidget *secondo = apri(43);
    ASSERT_NE(primo, secondo);
    EXPECT_EQ(finestre("OpzChEstForm").size(), 2);
    EXPECT_NE(handleRegistrato(42), handleRegistrato(43));
    premi(primo, "ButtonCancel");
    liberaChiuse();
    // Cancel on the first window must leave the second one open and be the only thing that closed.
    EXPECT_EQ(finestre("OpzChEstForm"), QList<QWidget *>{secondo});
    // The second one still reaches its own archive connection.
    premi(secondo, "ButtonDefault5");
    premi(secondo, "ButtonOk");
    liberaChiuse();
    EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
    // The status is 0 although both fields are filled: the default button sets library and
    // function but doesn't tick the group's check box.
    EXPECT_TRUE(righe().contains("5|RicerchePagamentDocumenti|0|DravoPX.dll|RicercaPagamentE"));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(OpzChEstTest, AnArchiveThatCannotBeReadLeavesNoWindowAndTellsWhy)
{
    // The user's archive parameter points nowhere that can be opened.
    runOn(userDatabase(), {"UPDATE TABKAVRIUM SET VALORE='/percorso/inesistente/archivio.fdb'"});
    // The function is called directly because apri() would report the missing window as a failure.
    // The return value is 0 even so, and the trouble is told through messages.
    EXPECT_EQ(ShowOpzChEstFormX(1, 42), 0);
    liberaChiuse();
    EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
    const QStringList errori = scripted.messages("error");
    ASSERT_FALSE(errori.isEmpty());
    // What the call's guard meets after that is told by the one error
    // policy, never in English.
    EXPECT_FALSE(errori.last().contains("Database not")) << errori.last().toStdString();
    // Other messages may follow, but the one about opening the archive must come exactly once. The
    // pattern is anchored at the start and takes in the line break, so it counts only messages
    // with that first line.
    EXPECT_EQ(errori.filter(QRegularExpression("^Errore apertura archivio\n")).size(), 1);
    // The call made before the window failed is freed.
    for (QObject *figlio : qApp->children())
        EXPECT_EQ(dynamic_cast<TTabXForm *>(figlio), nullptr);
}

TEST_F(OpzChEstTest, APositionThatCannotBeStoredIsToldAndTheWindowClosesAllTheSame)
{
    QWidget *f = apri();
    ASSERT_NE(f, nullptr);
    // The table is dropped after the window has opened, so the lack is met when the position is
    // stored at closing.
    runOn(archive(), {"DROP TABLE STOPOS1"});
    premi(f, "ButtonCancel");
    liberaChiuse();
    EXPECT_TRUE(finestre("OpzChEstForm").isEmpty());
    const QStringList errori = scripted.messages("error");
    ASSERT_EQ(errori.size(), 1);
    // The archive's lack, not the program's fault.
    EXPECT_TRUE(errori.at(0).startsWith("La tabella STOPOS1 non c'è nell'archivio")) << errori.at(0).toStdString();
    // The call's object must be gone from the application's children even though storing the
    // position failed, or it would outlive its window.
    for (QObject *figlio : qApp->children())
        EXPECT_EQ(dynamic_cast<TTabXForm *>(figlio), nullptr);
}
