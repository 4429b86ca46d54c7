// The grid's search driven by keys, headless: F5 with the typing timer,
// Enter and Esc, the date range, the all-fields search, F6, the window's
// place and choices, and the filters of table and in-memory sources.

#include "ArchivioRicerca.h"

#include "context/utilities/EditData.h"
#include "grid/TCSDGrid.h"
#include "grid/TRCSDGridForm.h"
#include "grid/TRadioGroup.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"

#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Drives the grid's search by keys and checks the SQL, the rows shown and the start and end
// events. F5 opens the search window modally, so the steps on that window are queued as a handler
// first and have finished by the time f5 returns. Typing may only start a timer; the tests then
// call EseguiRicercaInSospeso to run the waiting search without a real pause. Most tests search
// through a query, whose SQL is rewritten, and the last two through a table and an in-memory
// dataset, which are filtered instead. The rows expected come from the customers the base fixture
// inserts.
const QString kRifiuto = QStringLiteral(
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una tabella "
    "di grandi dimensioni");

// The values of one field of every row the dataset shows, joined by ",".
QString valori(TDataSet &ds, const char *campo = "ID")
{
    QStringList out;
    // Walks the dataset's own cursor, so whatever filter or order is in force shows in the result
    // and the cursor is left at the end. With no rows the loop does not run and the text is empty.
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(QString::fromLatin1(campo))->AsString().trimmed();
    return out.join(QLatin1Char(','));
}

// Sets up a grid over the customers' archive, with counters for the start and end events and a
// scripted service that stands in for modal windows and messages.
class GrigliaRicerca : public ArchivioRicerca
{
protected:
    void SetUp() override
    {
        ArchivioRicerca::SetUp();
        datiTr.SetDefaultDatabase(&db);
        // User 1, situation 3 and project 7 are the keys the tests use when they write SETGRID
        // rows or read STOPOS1 ones. They must change together.
        griglia.Utente = 1;
        griglia.SetSituazione(3);
        griglia.CodiceProgetto = 7;
        griglia.NomeTabella = QStringLiteral("CLIENTI");
        griglia.SQLIniziale = QStringList{QStringLiteral("SELECT * FROM CLIENTI")};
        // IMPORTO is left out on purpose: it is the field whose search must be refused until the
        // table is declared small.
        griglia.CampiIndicizzati = QStringLiteral("ID;COGNOME;NATO;ULTIMO");
        // The two events count their calls and also mark the grid: Tag is 1 while a search is on
        // and must be back to 0 at its end.
        griglia.OnInizioRicerca = [this](TCSDGrid &g) {
            ++inizi;
            g.Tag = 1;
        };
        griglia.OnFineRicerca = [this](TCSDGrid &g) {
            ++fini;
            g.Tag = 0;
        };
        griglia.Loaded();
    }

    // Tests that need their own SETGRID row, more customers, a first fetch size or a BeforeOpen
    // handler set them up before calling this, since it opens the query.
    void apriQuery()
    {
        query.SetDatabase(&db);
        query.SetTransaction(&datiTr);
        griglia.SetSorgenteDati(&query);
        query.SQL() = griglia.SQLIniziale;
        query.Open();
    }

    // Finds the column by the field it shows, with an exact match of case, so tests do not depend
    // on the columns' order. Returns -1 if no column shows that field.
    int colonna(const char *campo)
    {
        for (int i = 0; i < griglia.ColumnCount(); ++i) {
            if (griglia.NomeCampoColonna(i) == QLatin1String(campo))
                return i;
        }
        return -1;
    }

    // F5 on the column of the field, the window driven by `passi`.
    void f5(const char *campo, std::function<void(TRCSDGridForm &)> passi)
    {
        griglia.SetSelectedIndex(colonna(campo));
        // The steps are copied into the handler. If F5 opens no window the handler stays in the
        // queue after this method has returned, and a reference to the parameter would then be
        // dangling.
        ui.modalHandlers.enqueue([passi](QWidget &w) {
            passi(static_cast<TRCSDGridForm &>(w));
            return 0;
        });
        // The key press returns only once the window has closed, so the caller can check the
        // results straight after f5.
        QTest::keyClick(&griglia, Qt::Key_F5);
    }

    QString sql() const { return query.SQL().join(QLatin1Char('\n')); }

    ui::ScriptedUiService ui;
    // Declared after ui, which it refers to, so it is destroyed first and the scripted service is
    // still there when it lets go.
    ui::ScopedService uiAttivo{ui};
    TIBTransaction datiTr;
    TIBQuery query;
    // Declared after the query, so the grid is destroyed while its data source still exists.
    TCSDGrid griglia;
    int inizi = 0;
    int fini = 0;
};

TEST_F(GrigliaRicerca, TypingWaitsForTheTimerThenEnterSearchesAndCloses)
{
    apriQuery();
    ASSERT_TRUE(griglia.AbilitaTimerRic) << "on without a SETGRID row";
    // Shows that the steps did run. If F5 opened no window, the checks inside them would be
    // skipped without a failure.
    bool finestraAperta = false;
    f5("COGNOME", [&](TRCSDGridForm &f) {
        finestraAperta = true;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Ricerca su COGNOME"));
        EXPECT_EQ(griglia.Tag, 1);
        f.EditTipoRicerca->SetItemIndex(RicercaContiene);
        QTest::keyClicks(f.EditStringa, "ngel");
        EXPECT_TRUE(griglia.TimerRicerca()->isActive());
        EXPECT_FALSE(sql().contains("LIKE")) << "nothing runs before the pause";
        // Runs the waiting search now and returns true because there was one. It also stops the
        // timer, so the same search cannot run twice.
        EXPECT_TRUE(griglia.EseguiRicercaInSospeso());
        EXPECT_FALSE(griglia.TimerRicerca()->isActive());
        // The condition and the sort are added as lines of their own after the base statement.
        // Sorting by the upper-cased name puts D´ANGELO before DÀNGELO, as the accent ´ has a
        // lower code than À, and ÀNGELA after both.
        EXPECT_EQ(query.SQL(),
                  QStringList({"SELECT * FROM CLIENTI",
                               "WHERE(UPPER(CLIENTI.COGNOME) LIKE '%NGEL%')",
                               "ORDER BY UPPER(CLIENTI.COGNOME)"}));
        // Upper-cased as the database does it: DÀNGELO, D´ANGELO, ÀNGELA.
        EXPECT_EQ(valori(query), "3,2,5");
        QTest::keyClicks(f.EditStringa, "o");
        // Enter does not wait for the timer: it searches for "ngelo" at once, which drops ÀNGELA,
        // and closes the window.
        QTest::keyClick(f.EditStringa, Qt::Key_Return);
        EXPECT_EQ(valori(query), "3,2");
        EXPECT_FALSE(griglia.TimerRicerca()->isActive());
    });
    ASSERT_TRUE(finestraAperta);
    // The condition outlives the window, so the grid stays on the rows found.
    EXPECT_EQ(griglia.CondizioneCorrente, "WHERE(UPPER(CLIENTI.COGNOME) LIKE '%NGELO%')");
    EXPECT_EQ(inizi, 1);
    EXPECT_EQ(fini, 2) << "once at Enter, once when the window has closed";
    EXPECT_EQ(griglia.Tag, 0);
    EXPECT_EQ(griglia.FinestraDiRicerca(), nullptr);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
}

TEST_F(GrigliaRicerca, AnApostropheIsTypedAsTheAcuteAccent)
{
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaIniziaCon);
        // The grid turns the apostrophe into the accent as it is typed. Upper-cased, the text is
        // "D´A", which starts D´ANGELO but not DÀNGELO.
        QTest::keyClicks(f.EditStringa, "d'a");
        EXPECT_EQ(f.EditStringa->text(), QString::fromUtf8("d´a"));
        QTest::keyClick(f.EditStringa, Qt::Key_Return);
    });
    EXPECT_EQ(valori(query), "3");
}

TEST_F(GrigliaRicerca, EscRestoresTheBaseSqlAndEndsOnce)
{
    apriQuery();
    const QStringList base = query.SQL();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        // The type is left at its default, a search from the value on, not one for names that
        // start with it.
        QTest::keyClicks(f.EditStringa, "ro");
        griglia.EseguiRicercaInSospeso();
        EXPECT_EQ(valori(query), "1,5") << "from RO on, upper-cased: ROSSI, ÀNGELA";
        QTest::keyClick(f.EditStringa, Qt::Key_Escape);
    });
    EXPECT_EQ(query.SQL(), base);
    EXPECT_TRUE(griglia.CondizioneCorrente.isEmpty());
    EXPECT_EQ(valori(query), "1,2,3,4,5");
    EXPECT_EQ(inizi, 1);
    // Enter brings this count to 2, as it fires the event before the window closes. Esc must leave
    // it at 1.
    EXPECT_EQ(fini, 1);
}

TEST_F(GrigliaRicerca, ClosingWithASearchPendingRunsNothingAfterwards)
{
    apriQuery();
    const QStringList base = query.SQL();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        QTest::keyClicks(f.EditStringa, "ros");
        // The timer must be running here, or closing the window would prove nothing about a search
        // left waiting.
        ASSERT_TRUE(griglia.TimerRicerca()->isActive());
        f.close();
    });
    EXPECT_FALSE(griglia.TimerRicerca()->isActive());
    EXPECT_FALSE(griglia.EseguiRicercaInSospeso());
    // A timer started by anyone finds no window: nothing runs.
    griglia.TimerRicerca()->start(10);
    // The wait keeps the event loop turning, so the 10 ms timer does fire inside the 50 ms and the
    // checks below are made after it.
    QTest::qWait(50);
    EXPECT_EQ(query.SQL(), base);
    EXPECT_EQ(valori(query), "1,2,3,4,5");
    EXPECT_EQ(fini, 1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
}

TEST_F(GrigliaRicerca, WithoutTheTimerSwitchTypingSearchesAtOnce)
{
    // The row carries the fixture's project 7 and user 1 with the switch at 0, and must be there
    // before the query opens.
    runStatements(db, {"INSERT INTO SETGRID (CODICEPROGETTO, CODICEUTENTE, ABILITATIMERRIC)"
                       " VALUES (7, 1, 0)"});
    apriQuery();
    ASSERT_FALSE(griglia.AbilitaTimerRic);
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaContiene);
        // Each key runs its own search here. After the second one only Rossi contains "SS".
        QTest::keyClicks(f.EditStringa, "ss");
        EXPECT_FALSE(griglia.TimerRicerca()->isActive());
        EXPECT_EQ(valori(query), "1");
        f.close();
    });
}

TEST_F(GrigliaRicerca, ANonIndexedFieldIsRefusedAndTheEndStillFires)
{
    apriQuery();
    f5("IMPORTO", [](TRCSDGridForm &) { ADD_FAILURE() << "no window on a refusal"; });
    // The refusal opened no window, so the handler is still queued. Left there, it would be taken
    // by the next f5 and fail the test.
    ui.modalHandlers.clear();
    EXPECT_EQ(ui.messages(), QStringList{kRifiuto});
    EXPECT_EQ(inizi, 1);
    // The start event has already fired when the field is refused, so the end must follow, or Tag
    // would stay at 1.
    EXPECT_EQ(fini, 1);
    EXPECT_EQ(griglia.Tag, 0);
    // A small table searches any field.
    griglia.TabellaPiccola = true;
    f5("IMPORTO", [&](TRCSDGridForm &f) {
        // A number field offers only two of the search types.
        EXPECT_EQ(f.EditTipoRicerca->Items(), QStringList({">=", "LIKE %%"}));
        f.EditTipoRicerca->SetItemIndex(RicercaDaValore);
        f.EditStringa->setText("100,00");
        griglia.EseguiRicercaInSospeso();
        QTest::keyClick(f.EditStringa, Qt::Key_Escape);
    });
    // Still the one message from before: the search on the small table was let through.
    EXPECT_EQ(ui.messages(), QStringList{kRifiuto});
}

TEST_F(GrigliaRicerca, NumbersSearchAsNumbers)
{
    apriQuery();
    griglia.TabellaPiccola = true;
    f5("IMPORTO", [&](TRCSDGridForm &f) {
        // The upper-case option is on, yet the condition below has no UPPER, as it does not apply
        // to a number.
        f.EditUpper->setChecked(true);
        // Typed with a decimal comma, the value must reach the SQL with a point.
        f.EditStringa->setText("100,00");
        QTest::keyClick(f.EditStringa, Qt::Key_Return);
    });
    EXPECT_EQ(griglia.CondizioneCorrente, "WHERE(CLIENTI.IMPORTO >= '100.00')");
    // Compared as text, 99.00 and 5.00 would also come after 100.00, since "9" and "5" follow "1".
    // Their absence shows that the comparison is numeric.
    EXPECT_EQ(valori(query), "2,3,4");
}

TEST_F(GrigliaRicerca, AFailedSaveOfTheWindowsPlaceStillEndsTheSearch)
{
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        // Dropping the table while the window is open makes the save of its place fail when it
        // closes.
        runStatements(db, {"DROP TABLE STOPOS1"});
        f.close();
    });
    EXPECT_EQ(ui.messages("error").size(), 1);
    // The error is shown once, but the end event still fires, Tag is reset and the grid lets go of
    // the window.
    EXPECT_EQ(inizi, 1);
    EXPECT_EQ(fini, 1);
    EXPECT_EQ(griglia.Tag, 0);
    EXPECT_EQ(griglia.FinestraDiRicerca(), nullptr);
}

TEST_F(GrigliaRicerca, TheDateRange)
{
    apriQuery();
    f5("NATO", [&](TRCSDGridForm &f) {
        // isVisibleTo tells whether a control would show if its window did, so the check does not
        // depend on the window being on screen.
        EXPECT_TRUE(f.EditData1->isVisibleTo(&f));
        EXPECT_TRUE(f.EditData2->isVisibleTo(&f));
        EXPECT_TRUE(f.Label2->isVisibleTo(&f));
        EXPECT_FALSE(f.EditStringa->isVisibleTo(&f));
        EXPECT_FALSE(f.EditTipoRicerca->isVisibleTo(&f));
        EXPECT_EQ(f.Label1->text(), QStringLiteral("Inserisci una data compresa tra:"));
        // The first date takes the place and width of the text field that is hidden for date
        // searches.
        EXPECT_EQ(f.EditData1->geometry().left(), f.EditStringa->geometry().left());
        EXPECT_EQ(f.EditData1->width(), f.EditStringa->width());
        f.EditData1->setText("31/01/2020");
        f.EditData2->setText("28/02/2020");
        QTest::keyClick(f.EditData2, Qt::Key_Return);
    });
    // Dates are typed day first and go into the SQL month first: 31/01/2020 becomes 01/31/2020.
    EXPECT_EQ(griglia.CondizioneCorrente,
              "WHERE(CLIENTI.NATO >= '01/31/2020')AND(CLIENTI.NATO <= '02/28/2020')");
    // Both ends belong to the range: row 2 falls on the first day and row 3 on the last. Row 1 is
    // too early, row 4 too late, and the NULL of row 5 matches nothing.
    EXPECT_EQ(valori(query), "2,3");
    EXPECT_EQ(fini, 2);
}

TEST_F(GrigliaRicerca, ADateAndTimeRangeCoversItsLastDayAndWaitsForAWholeDate)
{
    apriQuery();
    f5("ULTIMO", [&](TRCSDGridForm &f) {
        // A year of two digits counts as incomplete. Enter then neither searches nor closes the
        // window, and the text stays as typed.
        f.EditData1->setText("31/01/20");
        QTest::keyClick(f.EditData1, Qt::Key_Return);
        EXPECT_FALSE(sql().contains("ULTIMO")) << "an incomplete date runs nothing";
        EXPECT_EQ(f.EditData1->text(), "31/01/20");
        f.EditData1->setText("31/01/2020");
        f.EditData2->setText("28/02/2020");
        QTest::keyClick(f.EditData1, Qt::Key_Return);
    });
    // Row 1 is at 23:30 on the last day, so an upper bound at that day's midnight would lose it.
    // Row 4, at 00:00 on the 29th, must stay out.
    EXPECT_EQ(valori(query), "2,1");
}

TEST_F(GrigliaRicerca, AWrongDateIsToldAndTheWindowStays)
{
    apriQuery();
    f5("NATO", [&](TRCSDGridForm &f) {
        // Complete in form but not a day of the calendar, so unlike an incomplete date it gets a
        // message.
        f.EditData1->setText("31/02/2020");
        QTest::keyClick(f.EditData1, Qt::Key_Return);
        EXPECT_EQ(ui.messages("error"), QStringList{"'31/02/2020' non è una data valida"});
        EXPECT_NE(griglia.FinestraDiRicerca(), nullptr);
        f.close();
    });
    EXPECT_EQ(valori(query), "1,2,3,4,5");
}

TEST_F(GrigliaRicerca, TheAllFieldsSearch)
{
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        ASSERT_TRUE(f.EditGenerica->isEnabled());
        EXPECT_FALSE(f.ButtonEsegui->isEnabled());
        // The first click switches from the one field to all of them, and the second one further
        // down switches back.
        f.EditGenerica->click();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Ricerca su TUTTI i campi"));
        EXPECT_TRUE(f.ButtonEsegui->isEnabled());
        EXPECT_FALSE(f.EditUpper->isEnabled());
        EXPECT_FALSE(f.EditTipoRicerca->isEnabled());
        EXPECT_FALSE(f.EditOrdinamento->isEnabled());
        EXPECT_FALSE(f.ButtonAggRete->isEnabled());
        QTest::keyClicks(f.EditStringa, "an'g");
        EXPECT_FALSE(griglia.TimerRicerca()->isActive()) << "typing searches no field now";
        EXPECT_EQ(f.EditStringa->text(), "an'g") << "nor are its keys the grid's";
        f.EditStringa->setText("ngel");
        // In this mode the search runs only from the button, as typing no longer starts the timer.
        f.ButtonEsegui->click();
        // The rows do not come in the order of the name, which would be 3,2,5 as in the search on
        // COGNOME.
        EXPECT_EQ(valori(query), "2,3,5") << sql().toStdString();
        // One start came from F5 and one from the button. The button's search has ended; the
        // window's own end comes when it closes and brings the count to 2.
        EXPECT_EQ(inizi, 2);
        EXPECT_EQ(fini, 1);
        f.EditGenerica->click();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Ricerca su COGNOME"));
        EXPECT_FALSE(f.ButtonEsegui->isEnabled());
        EXPECT_TRUE(f.EditUpper->isEnabled());
        EXPECT_TRUE(f.EditOrdinamento->isEnabled());
        // Back on the single field, typing must start the timer again.
        QTest::keyClicks(f.EditStringa, "x");
        EXPECT_TRUE(griglia.TimerRicerca()->isActive());
        f.close();
    });
    EXPECT_EQ(fini, 2);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
}

TEST_F(GrigliaRicerca, F6CancelsTheSearch)
{
    apriQuery();
    const QStringList base = query.SQL();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditStringa->setText("ro");
        QTest::keyClick(f.EditStringa, Qt::Key_Return);
    });
    ASSERT_EQ(valori(query), "1,5");
    // The search with Enter has already counted its own events. From zero, the checks below see
    // just those of F6: one start and one end.
    inizi = fini = 0;
    QTest::keyClick(&griglia, Qt::Key_F6);
    EXPECT_EQ(query.SQL(), base);
    EXPECT_TRUE(griglia.CondizioneCorrente.isEmpty());
    EXPECT_EQ(valori(query), "1,2,3,4,5");
    EXPECT_EQ(inizi, 1);
    EXPECT_EQ(fini, 1);
}

TEST_F(GrigliaRicerca, AReopenAfterASortedSearchCarriesOneOrderBy)
{
    // The window's own before-open handler loads the layout, as the table
    // windows do.
    query.BeforeOpen = [this](TDataSet &) { griglia.CaricaAspettoGriglia(); };
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaContiene);
        f.EditOrdinamento->SetItemIndex(OrdinamentoDecrescente);
        f.EditStringa->setText("ngel");
        QTest::keyClick(f.EditStringa, Qt::Key_Return);
    });
    const QStringList cercato{"SELECT * FROM CLIENTI", "WHERE(UPPER(CLIENTI.COGNOME) LIKE '%NGEL%')",
                              "ORDER BY UPPER(CLIENTI.COGNOME) DESC"};
    EXPECT_EQ(query.SQL(), cercato);
    // Opening again runs the before-open handler on SQL that already has a sort. Loading the
    // layout must leave that line alone, or the statement would carry two.
    query.Close();
    query.Open();
    EXPECT_EQ(query.SQL(), cercato);
    // The reverse of the ascending 3,2,5.
    EXPECT_EQ(valori(query), "5,2,3");
}

TEST_F(GrigliaRicerca, AnEmptySearchClearsTheConditionLine)
{
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditStringa->setText("ro");
        griglia.EseguiRicercaInSospeso();
        ASSERT_FALSE(griglia.CondizioneCorrente.isEmpty());
        // An empty text removes the condition instead of searching for nothing, so all five rows
        // come back.
        f.EditStringa->clear();
        griglia.EseguiRicercaInSospeso();
        EXPECT_TRUE(griglia.CondizioneCorrente.isEmpty());
        EXPECT_EQ(valori(query), "1,2,3,4,5");
        f.close();
    });
}

TEST_F(GrigliaRicerca, ASearchFetchesTwoScreensAtOnceAndTheRestAsTheViewAsks)
{
    // The loop runs from 100 to 2599 and adds 2500 rows, far more than one fetch brings. The
    // numbers start at 100 to keep clear of the five customers' IDs.
    runStatements(db, {"EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN "
                       "WHILE (I < 2600) DO BEGIN "
                       "INSERT INTO CLIENTI (ID, COGNOME) VALUES (:I, 'Riga ' || :I); "
                       "I = I + 1; END END"});
    apriQuery();
    const int primaLettura = griglia.RigheDaLeggereAllaRicerca();
    ASSERT_GE(primaLettura, TCSDGrid::kMinimoRigheRicerca);
    // Kept well below 2500, so that the counts below can tell a partial fetch from a complete one.
    ASSERT_LT(primaLettura, 1000);
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaIniziaCon);
        f.EditOrdinamento->SetItemIndex(OrdinamentoCrescente);
        f.EditStringa->setText("riga");
        griglia.EseguiRicercaInSospeso();
        EXPECT_EQ(query.RecordCount(), primaLettura);
        EXPECT_EQ(griglia.model()->rowCount(), primaLettura);
        // The grid changes the query's first fetch for the search alone. Zero, the value before
        // it, must be back, or later openings would be cut to the grid's size.
        EXPECT_EQ(query.FirstBatchRows(), 0) << "the query's own setting comes back";
        ASSERT_TRUE(griglia.model()->canFetchMore({}));
        // From here on the view asks for more, and each request adds the query's usual chunk to
        // the rows already there.
        griglia.model()->fetchMore({});
        EXPECT_EQ(griglia.model()->rowCount(), primaLettura + query.BufferChunks());
        // Every row that matches is there, in order, once walked to.
        query.Last();
        EXPECT_EQ(query.RecordCount(), 2500);
        // The sort is on text, so "Riga 999" comes last, even after "Riga 2599".
        EXPECT_EQ(query.FieldByName("COGNOME")->AsString(), "Riga 999");
        f.close();
    });
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
}

TEST_F(GrigliaRicerca, AQueryWhoseWindowChoseItsFirstFetchKeepsIt)
{
    runStatements(db, {"EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN "
                       "WHILE (I < 300) DO BEGIN "
                       "INSERT INTO CLIENTI (ID, COGNOME) VALUES (:I, 'Riga ' || :I); "
                       "I = I + 1; END END"});
    // The window has set a size of its own, so the grid must not put the two screens in its place.
    // The search matches 200 rows and 150 are read.
    query.SetFirstBatchRows(150);
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaIniziaCon);
        f.EditStringa->setText("riga");
        griglia.EseguiRicercaInSospeso();
        EXPECT_EQ(query.RecordCount(), 150);
        EXPECT_EQ(query.FirstBatchRows(), 150);
        f.close();
    });
}

TEST_F(GrigliaRicerca, TheWindowsPlaceAndChoicesAreKept)
{
    apriQuery();
    const QString riga = QStringLiteral(
        "SELECT POSX, POSY, INFO3, INFO4, INFO1 FROM STOPOS1 WHERE CODICEPROGETTO=7"
        " AND CODICESITUAZIONE=3 AND CODICEUTENTE=1");
    f5("COGNOME", [&](TRCSDGridForm &f) {
        // With no row saved yet, these are the choices a window opens with.
        EXPECT_EQ(f.EditTipoRicerca->ItemIndex(), 0);
        EXPECT_TRUE(f.EditUpper->isChecked());
        EXPECT_EQ(f.EditOrdinamento->ItemIndex(), 1);
        f.move(40, 50);
        f.EditTipoRicerca->SetItemIndex(RicercaIniziaCon);
        f.EditUpper->setChecked(false);
        f.EditOrdinamento->SetItemIndex(OrdinamentoDecrescente);
        f.close();
    });
    // The place comes first, then the choices. The fourth value follows the upper-case box: 0
    // here, and 1 after the second window ticks it again.
    EXPECT_EQ(rowsIn(db, riga), QStringList{"40|50|2|0|2"});
    f5("COGNOME", [&](TRCSDGridForm &f) {
        EXPECT_EQ(f.pos(), QPoint(40, 50));
        EXPECT_EQ(f.EditTipoRicerca->ItemIndex(), RicercaIniziaCon);
        EXPECT_FALSE(f.EditUpper->isChecked());
        EXPECT_EQ(f.EditOrdinamento->ItemIndex(), OrdinamentoDecrescente);
        f.EditUpper->setChecked(true);
        f.close();
    });
    // Only the box has changed: the place and the other choices are saved again as they were read.
    EXPECT_EQ(rowsIn(db, riga), QStringList{"40|50|2|1|2"});
    // A number field offers two types: a stored "LIKE %" opens on ">=".
    griglia.TabellaPiccola = true;
    f5("IMPORTO", [&](TRCSDGridForm &f) {
        EXPECT_EQ(f.EditTipoRicerca->ItemIndex(), RicercaDaValore);
        f.close();
    });
}

TEST_F(GrigliaRicerca, APlaceOutOfReachOpensTheWindowCentredWithItsChoices)
{
    apriQuery();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaIniziaCon);
        f.move(40, 50);
        f.close();
    });
    // What a window closed minimised leaves.
    runStatements(db, {"UPDATE STOPOS1 SET POSX = -32000, POSY = -32000 WHERE CODICEPROGETTO=7"});
    // The choices come from the same row as the bad place, so refusing the place must not throw
    // them away.
    f5("COGNOME", [&](TRCSDGridForm &f) {
        // Only the window's centre has to fall on the screen, which leaves the test free of the
        // exact size of screen and window.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(area.contains(f.geometry().center())) << f.x() << "," << f.y();
        EXPECT_EQ(f.EditTipoRicerca->ItemIndex(), RicercaIniziaCon);
        f.close();
    });
}

TEST_F(GrigliaRicerca, ATableSourceIsFiltered)
{
    // A table has no SQL to rewrite, so the same search is done with the table's filter.
    TIBTable tabella;
    tabella.SetDatabase(&db);
    tabella.SetTransaction(&datiTr);
    tabella.SetTableName("CLIENTI");
    griglia.SetSorgenteDati(&tabella);
    tabella.Open();
    f5("COGNOME", [&](TRCSDGridForm &f) {
        f.EditTipoRicerca->SetItemIndex(RicercaContiene);
        f.EditStringa->setText("ngel");
        griglia.EseguiRicercaInSospeso();
        EXPECT_EQ(valori(tabella, "COGNOME"), QString::fromUtf8("D´ANGELO,dàngelo,ÀNGELA"))
            << "ordered by the searched field";
        // On a query Esc brings back the base SQL. On a table it closes the window but the filter
        // stays until F6.
        QTest::keyClick(f.EditStringa, Qt::Key_Escape);
    });
    EXPECT_TRUE(tabella.Filtered()) << "Esc leaves a table's filter on";
    EXPECT_EQ(valori(tabella, "COGNOME"), QString::fromUtf8("D´ANGELO,dàngelo,ÀNGELA"));
    QTest::keyClick(&griglia, Qt::Key_F6);
    EXPECT_FALSE(tabella.Filtered());
    // Only the number of rows is checked, not the order they come back in.
    EXPECT_EQ(valori(tabella).split(',').size(), 5);
    f5("COGNOME", [&](TRCSDGridForm &f) {
        EXPECT_EQ(f.EditTipoRicerca->ItemIndex(), RicercaContiene);
        f.EditStringa->clear();
        // On a table an empty text is searched for like any other and finds nothing, whereas on a
        // query it clears the condition.
        QTest::keyClick(f.EditStringa, Qt::Key_Return);
    });
    EXPECT_EQ(valori(tabella), "") << "contains an empty text: no record";
}

TEST_F(GrigliaRicerca, AnInMemorySourceIsFilteredAndSorted)
{
    TMemoryData memoria;
    memoria.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    memoria.FieldDefs().Add(QStringLiteral("COGNOME"), ftString, 30);
    memoria.Open();
    // The same names and IDs as in the archive, so the results can be set beside those of the
    // query.
    const char *cognomi[] = {"Rossi", "dàngelo", "D´ANGELO", "Bianchi", "ÀNGELA"};
    for (int i = 0; i < 5; ++i) {
        memoria.Append();
        memoria.FieldByName("ID")->SetAsInteger(i + 1);
        memoria.FieldByName("COGNOME")->SetAsString(QString::fromUtf8(cognomi[i]));
        memoria.Post();
    }
    griglia.SetSorgenteDati(&memoria);
    ASSERT_FALSE(griglia.AbilitaTimerRic) << "no settings for an in-memory source";
    f5("COGNOME", [&](TRCSDGridForm &f) {
        EXPECT_FALSE(f.EditGenerica->isEnabled());
        f.EditTipoRicerca->SetItemIndex(RicercaContiene);
        f.EditOrdinamento->SetItemIndex(OrdinamentoDecrescente);
        // With the timer off each key filters at once, so there is no waiting search to run.
        QTest::keyClicks(f.EditStringa, "ngel");
        EXPECT_EQ(valori(memoria), "2,3,5") << "descending, without regard to case";
        f.EditOrdinamento->SetItemIndex(OrdinamentoCrescente);
        // The button runs the search again with the new order, without any change to the text.
        f.ButtonAggRete->click();
        // The order in memory is not the database's 3,2,5: here ÀNGELA comes first, before the
        // names in D.
        EXPECT_EQ(valori(memoria), "5,3,2") << "ascending";
        f.EditStringa->clear();
        EXPECT_FALSE(memoria.Filtered()) << "an empty text shows every record";
        // Just the two names with a D are left, D´ANGELO and dàngelo, still in ascending order.
        QTest::keyClicks(f.EditStringa, "d");
        f.close();
    });
    EXPECT_EQ(valori(memoria), "3,2") << "the filter goes on once the window has closed";
    // Esc takes the filter off an in-memory source, even one set by an earlier window. On a table
    // it would have stayed.
    f5("COGNOME", [&](TRCSDGridForm &f) { QTest::keyClick(f.EditStringa, Qt::Key_Escape); });
    EXPECT_FALSE(memoria.Filtered());
    EXPECT_EQ(valori(memoria).split(',').size(), 5);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
}

} // namespace
