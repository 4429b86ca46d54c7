// The popup commands, the data source's hooks, the settings and the title
// colours.

#include "GrigliaFixture.h"

#include "context/exports/ApritoriFinestre.h"
#include "grid/ColoriWindows.h"
#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QKeyEvent>
#include <QMenu>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Separators become "-", so comparing one list checks the order of the items and the place of the
// separator together.
QStringList titoli(const QList<QAction *> &azioni)
{
    QStringList t;
    for (QAction *a : azioni)
        t << (a->isSeparator() ? QString("-") : a->text());
    return t;
}

// sendEvent runs the handler before it returns, so a test can check the result on the next line.
// The widget needs neither focus nor a visible window.
void tasto(QWidget &w, int key)
{
    QKeyEvent premuto(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &premuto);
}

// What the query builder was called with.
struct ChiamataQuery
{
    QString tabella;
    TIBDatabase *database = nullptr;
    QString binDir, dirLavoro, sezione, percorsoIni;
    bool opzione = true;
    int utente = -1;
    QStringList righe; // the rows of the table at the call, "CODICE|NOME"
};

// The query builder's hook is replaced by a lambda that records each call in chiamate, so the
// tests can check the arguments and the table's rows without opening the builder.
class GrigliaComandiTest : public GrigliaFixture
{
protected:
    void SetUp() override
    {
        GrigliaFixture::SetUp();
        riempi(10);
        // The old hook is kept before it is replaced. The new one captures this, so it must not
        // stay installed once the fixture is gone.
        salvata = apritoriFinestre().ShowIBLQueryFormUtente;
        apritoriFinestre().ShowIBLQueryFormUtente =
            [this](TIBTable *t, TIBDatabase *d, const QString &bin, const QString &lavoro,
                   const QString &sezione, bool opzione, const QString &ini, int utente) {
                // The braces fill ChiamataQuery in the order its members are declared, not the
                // order of the lambda's parameters: ini goes before opzione here although it
                // arrives after it.
                ChiamataQuery c{t->TableName(), d, bin, lavoro, sezione, ini, opzione, utente, {}};
                // The rows are read during the call, to show what the builder would find. SELECT *
                // keeps the table's own column order and the sort is on its first column, so
                // APPOGGIO (NOME, CODICE) gives "n1|1".
                c.righe = rowsOf(db.DatabaseName(),
                                 "SELECT * FROM " + t->TableName() + " ORDER BY 1",
                                 ColumnTexts::Trimmed);
                chiamate.append(c);
            };
    }
    void TearDown() override
    {
        // The hook goes back before the base class tears down, while everything the lambda uses
        // still exists.
        apritoriFinestre().ShowIBLQueryFormUtente = salvata;
        GrigliaFixture::TearDown();
    }

    decltype(ApritoriFinestre::ShowIBLQueryFormUtente) salvata;
    QList<ChiamataQuery> chiamate;
};

TEST_F(GrigliaComandiTest, TheItemsGoAfterTheWindowsOwnItemsAndASeparator)
{
    QMenu menu;
    menu.addAction("Nuovo");
    bool propria = false;
    // Connected before the grid gets the menu: the flag shows that the window's own handler still
    // runs after the grid has added its items.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { propria = true; });
    TIBQuery query;
    TCSDGrid griglia;
    griglia.SetPopupMenu(&menu);
    griglia.Loaded();
    EXPECT_EQ(titoli(menu.actions()),
              (QStringList{"Nuovo", "-", "Ricerca su campo Corrente", "Annulla ricerca",
                           "Ricerca su chiave ", "Query", "Dimezza larghezza colonna",
                           "Personalizza Griglia", "Stampa"}));
    // The list leaves out the separator and follows the menu's order, so 0 is the field search, 3
    // is Query and 4 halves the column. The other tests rely on these positions.
    const QList<QAction *> voci = griglia.VociGriglia();
    EXPECT_EQ(voci[0]->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(voci[4]->shortcut(), QKeySequence("F9"));
    // The key search is hidden, not removed: actions() still returns it, which is why its title is
    // in the list above.
    EXPECT_FALSE(voci[2]->isVisible());
    // Emitting the signal by hand runs the handlers without showing the menu.
    emit menu.aboutToShow();
    EXPECT_TRUE(propria);

    // Without a menu of the window, the grid's own.
    TCSDGrid sola;
    // With no items before them there is no separator to add, so the count is exactly the grid's
    // seven items.
    sola.Loaded();
    ASSERT_NE(sola.PopupMenu(), nullptr);
    EXPECT_EQ(sola.PopupMenu()->actions().size(), 7);
}

TEST_F(GrigliaComandiTest, WithTheDatasetClosedOnlyTheSearchItemsAreEnabled)
{
    auto f = finestra();
    f->griglia.AggiornaVociPopup();
    // These pointers are taken once and used to the end: each refresh changes the state of the
    // same actions and does not create new ones.
    const QList<QAction *> v = f->griglia.VociGriglia();
    EXPECT_TRUE(v[0]->isEnabled());
    EXPECT_TRUE(v[1]->isEnabled());
    for (int i = 2; i < 7; ++i)
        EXPECT_FALSE(v[i]->isEnabled()) << i;
    f->query.Open();
    f->griglia.AggiornaVociPopup();
    EXPECT_TRUE(v[3]->isEnabled());
    EXPECT_TRUE(v[4]->isEnabled());
    EXPECT_TRUE(v[5]->isEnabled());
    // A window may switch the field search off.
    f->griglia.AbilitaRicercaCampoCorrente = false;
    // The flag takes effect at the next refresh of the items, so changing it alone would leave the
    // item as it was.
    f->griglia.AggiornaVociPopup();
    EXPECT_FALSE(v[0]->isEnabled());
}

TEST_F(GrigliaComandiTest, QueryNeedsATableNamedByTheWindowOrBetweenQuotesInTheBaseSql)
{
    auto f = finestra();
    f->query.Open();
    // With the window's name cleared, the table's name can come only from the base SQL. The first
    // check passes on the text the grid already holds.
    f->griglia.NomeTabella.clear();
    f->griglia.AggiornaVociPopup();
    EXPECT_TRUE(f->griglia.VociGriglia()[3]->isEnabled());
    f->griglia.SQLIniziale = QStringList{"SELECT * FROM CLIENTI"};
    f->griglia.AggiornaVociPopup();
    // The same statement without quotes gives no table name, so the item goes off even though the
    // query is still open.
    EXPECT_FALSE(f->griglia.VociGriglia()[3]->isEnabled());

    // F8 on the quoted name: the builder gets the grid's arguments.
    f->griglia.SQLIniziale = QStringList{"SELECT * FROM \"CLIENTI\""};
    f->griglia.DirectoryBin = "/opt/kavrium/bin";
    f->griglia.Ditta = "DITTA1";
    // The items are not refreshed after the quoted SQL is set, so F8 must work out the table's
    // name itself and not rely on the disabled state left by the last refresh.
    tasto(f->griglia, Qt::Key_F8);
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0].tabella, "CLIENTI");
    EXPECT_EQ(chiamate[0].database, &db);
    EXPECT_EQ(chiamate[0].binDir, "/opt/kavrium/bin");
    EXPECT_EQ(chiamate[0].dirLavoro, "");
    EXPECT_EQ(chiamate[0].sezione, "DITTA1");
    // ChiamataQuery starts with opzione true and utente -1, so false here and 7 below can only
    // have come from the call.
    EXPECT_FALSE(chiamate[0].opzione);
    EXPECT_EQ(chiamate[0].percorsoIni, "");
    EXPECT_EQ(chiamate[0].utente, 7);
    EXPECT_TRUE(f->query.Active());
}

TEST_F(GrigliaComandiTest, F9HalvesTheSelectedColumn)
{
    auto f = finestra();
    f->query.Open();
    // An odd width shows the rounding: 75 / 2 gives 37 in whole numbers. Column 1 is selected
    // because F9 works on the selected column.
    f->griglia.SetLarghezzaColonna(1, 75);
    f->griglia.SetSelectedIndex(1);
    tasto(f->griglia, Qt::Key_F9);
    // The grid's stored width and the width the view really uses must both change.
    EXPECT_EQ(f->griglia.LarghezzaColonna(1), 37);
    EXPECT_EQ(f->griglia.columnWidth(1), 37);
}

TEST_F(GrigliaComandiTest, ATableSourceGoesToTheBuilderItselfAndHasItsIndexedFieldsColoured)
{
    // An index over two columns shows that every field of an index is listed, not just the first.
    run({"CREATE INDEX CLIENTI_CITTA_NOME ON CLIENTI (CITTA, NOME)"});
    TIBTable tabella;
    tabella.SetDatabase(&db);
    tabella.SetTransaction(&transazione);
    tabella.SetTableName("CLIENTI");
    TCSDGrid griglia;
    // Project 3, situation 5 and user 7 are the keys that the colours test also writes in its
    // settings rows.
    griglia.Utente = 7;
    griglia.CodiceProgetto = 3;
    griglia.SetSituazione(5);
    griglia.Loaded();
    griglia.SetSorgenteDati(&tabella);
    EXPECT_EQ(griglia.TipoTabella(), TCSDGrid::SorgenteTabella);
    tabella.Open();
    QStringList indicizzati = griglia.CampiIndicizzati.split(';');
    indicizzati.sort();
    // NOME appears twice because fields are listed index by index and repeats are kept. The list
    // is sorted first, so the order in which the indexes are read does not matter.
    EXPECT_EQ(indicizzati, (QStringList{"CITTA", "CODICE", "NOME", "NOME"}));
    for (int i = 0; i < griglia.ColumnCount(); ++i)
        EXPECT_EQ(griglia.model()->headerData(i, Qt::Horizontal, Qt::UserRole).toUInt(),
                  0x0000FFFFu)
            << i;
    griglia.LanciaQuery();
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0].tabella, "CLIENTI");
    // A table source is passed with user 0 although the grid's Utente is 7; the query source in
    // the F8 test passes 7.
    EXPECT_EQ(chiamate[0].utente, 0);
}

TEST_F(GrigliaComandiTest, TitleColoursComeFromSetgrid)
{
    // Inserted before the window is made, because the colours are checked before the query opens.
    // In hexadecimal 65280 is 0x00FF00 and 16711680 is 0xFF0000, the two title colours expected
    // below.
    run({"INSERT INTO SETGRID VALUES (3, 7, 255, 65280, 1, 1, 16711680)"});
    auto f = finestra();
    EXPECT_EQ(f->griglia.ColoreCampiIndic, 0x0000FF00u);
    EXPECT_EQ(f->griglia.ColoreCampoOrd, 0x00FF0000u);
    EXPECT_EQ(f->griglia.ColoreRecordSelezionato(), 255u);
    EXPECT_TRUE(f->griglia.AbilitaRicF5Sempre);
    // This row can be added after the window is made because it is used when the query opens. It
    // makes CITTA the sorted column, so column 2 gets the sort colour.
    run({"INSERT INTO STOASP1 VALUES (3, 5, 7, 'CITTA', 90, 2, 'Citta', 1, 1, 0, "
         "'CLIENTI.CITTA')"});
    // The blanks around the semicolon must be ignored, or neither name would match its column.
    f->griglia.CampiIndicizzati = "NOME ; CODICE";
    f->query.Open();
    QAbstractItemModel *m = f->griglia.model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::UserRole).toUInt(), 0x0000FF00u);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::UserRole).toUInt(), 0x0000FF00u);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::UserRole).toUInt(), 0x00FF0000u);
    // BackgroundRole gives the converted colour: the high byte of 0x00FF0000 is blue, so the brush
    // is pure blue.
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0, 0, 255));
}

TEST(ColoriWindowsTest, StoredColoursAreBlueGreenRedAndSystemColoursComeFromThePalette)
{
    EXPECT_EQ(ColoreDaTColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColoreDaTColor(0x0000FFFF), QColor(255, 255, 0));
    // Three different positions make a swap visible: the low byte F3 is red 243, then B4 is green
    // 180 and B4 is blue 180.
    EXPECT_EQ(ColoreDaTColor(0x00B4B4F3), QColor(243, 180, 180));
    // The top bit marks a system colour and the low part chooses the palette role: 5 gives Base
    // and 1 gives Dark.
    EXPECT_EQ(ColoreDaTColor(0x80000005), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(ColoreDaTColor(0x80000001), QGuiApplication::palette().color(QPalette::Dark));
}

TEST_F(GrigliaComandiTest, TheDatasetsOwnHandlersRunFirstAndComeBack)
{
    QStringList ordine;
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&transazione);
    query.SQL() << "SELECT * FROM CLIENTI";
    // Both handlers are set before the grid is attached, so the grid finds them in place and has
    // to call them and later give them back.
    query.BeforeOpen = [&](TDataSet &) { ordine << "before"; };
    query.AfterOpen = [&](TDataSet &) { ordine << "after"; };
    TIBTable tabella;
    tabella.SetDatabase(&db);
    tabella.SetTableName("CLIENTI");
    {
        // The inner block ends the grid's life while both datasets are still alive, so the last
        // part can open the query without it.
        TCSDGrid griglia;
        griglia.NomeTabella = "CLIENTI";
        griglia.Loaded();
        griglia.SetSorgenteDati(&query);
        query.Open();
        EXPECT_EQ(ordine, (QStringList{"before", "after"}));
        // The grid's hook ran after the dataset's own: the ORDER BY it added.
        EXPECT_EQ(query.SQL().last(), "ORDER BY CLIENTI.CODICE");
        query.Close();
        // Nothing keeps the old dataset.
        griglia.SetSorgenteDati(nullptr);
        // A null source is ignored and does not detach the grid.
        EXPECT_EQ(griglia.SorgenteDati(), &query);
        griglia.SetSorgenteDati(&tabella);
        EXPECT_EQ(griglia.TipoTabella(), TCSDGrid::SorgenteTabella);
        ordine.clear();
        // The first opening left an ORDER BY in the text. Starting again from the plain statement
        // lets the check below show that the detached grid adds nothing.
        query.SQL() = QStringList{"SELECT * FROM CLIENTI"};
        query.Open();
        EXPECT_EQ(ordine, (QStringList{"before", "after"}));
        EXPECT_EQ(query.SQL(), QStringList{"SELECT * FROM CLIENTI"});
        query.Close();
        // Attached again so that the grid is destroyed with its hooks on the query, and its
        // destructor has to take them off.
        griglia.SetSorgenteDati(&query);
    }
    // The grid is gone: opening calls only the dataset's own handlers.
    ordine.clear();
    query.Open();
    EXPECT_EQ(ordine, (QStringList{"before", "after"}));
    EXPECT_EQ(query.SQL(), QStringList{"SELECT * FROM CLIENTI"});
}

TEST_F(GrigliaComandiTest, AnErrorOfTheGridsHooksIsShownAndTheDatasetOpens)
{
    auto f = finestra();
    // Dropped after the window is made, so the failure comes from the grid's hooks while the query
    // opens.
    run({"DROP TABLE STOASP1"});
    f->query.Open();
    EXPECT_TRUE(f->query.Active());
    EXPECT_FALSE(ui.messages("error").isEmpty());
}

TEST_F(GrigliaComandiTest, F8CopiesAnInMemorySourceIntoTheSupportTableByName)
{
    forceLibraryFormats();
    // The columns are in the opposite order to the source's fields, so a copy by position would
    // mix names and numbers. The old row must be gone after the copy.
    run({"CREATE TABLE APPOGGIO (NOME VARCHAR(20), CODICE INTEGER)",
         "INSERT INTO APPOGGIO VALUES ('vecchio', 99)"});
    TMemoryData md;
    md.FieldDefs().Add("CODICE", ftInteger);
    md.FieldDefs().Add("NOME", ftString, 20);
    md.Open();
    for (int i = 1; i <= 3; ++i) {
        md.Append();
        md.FieldByName("CODICE")->SetAsInteger(i);
        md.FieldByName("NOME")->SetAsString(QString("n%1").arg(i));
        md.Post();
    }
    md.First();
    // The cursor is left on record 2, neither first nor last, so the check at the end proves that
    // the copy, which reads all the records, puts it back.
    md.Next();
    TIBTransaction transazioneAppoggio;
    transazioneAppoggio.SetDefaultDatabase(&db);
    TIBTable appoggio;
    appoggio.SetDatabase(&db);
    appoggio.SetTransaction(&transazioneAppoggio);
    appoggio.SetTableName("APPOGGIO");
    TCSDGrid griglia;
    griglia.Loaded();
    griglia.SetSorgenteDati(&md);
    griglia.AggiornaVociPopup();
    // No table name, or no support table: no query.
    EXPECT_FALSE(griglia.VociGriglia()[3]->isEnabled());
    griglia.NomeTabella = "APPOGGIO";
    griglia.AggiornaVociPopup();
    EXPECT_FALSE(griglia.VociGriglia()[3]->isEnabled());
    griglia.TabellaAppoggio = &appoggio;
    griglia.AggiornaVociPopup();
    EXPECT_TRUE(griglia.VociGriglia()[3]->isEnabled());
    griglia.LanciaQuery();
    ASSERT_EQ(chiamate.size(), 1);
    // These rows were read inside the hook, so the copy was already complete when the builder was
    // called.
    EXPECT_EQ(chiamate[0].righe, (QStringList{"n1|1", "n2|2", "n3|3"}));
    EXPECT_EQ(md.FieldByName("CODICE")->AsInteger(), 2);
    EXPECT_TRUE(ui.records.isEmpty());
}

TEST_F(GrigliaComandiTest, AFailedCopyIntoTheSupportTableLeavesItAsItWas)
{
    forceLibraryFormats();
    // The first record fits this table and the second breaks NOT NULL, so the copy fails halfway,
    // after work that has to be undone.
    run({"CREATE TABLE APPOGGIO (CODICE INTEGER NOT NULL, NOME VARCHAR(2))",
         "INSERT INTO APPOGGIO VALUES (99, 'v')"});
    TMemoryData md;
    md.FieldDefs().Add("CODICE", ftInteger);
    md.FieldDefs().Add("NOME", ftString, 20);
    md.Open();
    md.Append();
    md.FieldByName("CODICE")->SetAsInteger(1);
    md.FieldByName("NOME")->SetAsString("ok");
    md.Post();
    // The second record has no CODICE, which the support table requires.
    md.Append();
    md.FieldByName("NOME")->SetAsString("no");
    md.Post();
    TIBTransaction transazioneAppoggio;
    transazioneAppoggio.SetDefaultDatabase(&db);
    TIBTable appoggio;
    appoggio.SetDatabase(&db);
    appoggio.SetTransaction(&transazioneAppoggio);
    appoggio.SetTableName("APPOGGIO");
    TCSDGrid griglia;
    griglia.Loaded();
    griglia.SetSorgenteDati(&md);
    griglia.NomeTabella = "APPOGGIO";
    griglia.TabellaAppoggio = &appoggio;
    griglia.AggiornaVociPopup();
    // Started from the menu item this time. A disabled QAction ignores trigger(), so the refresh
    // just above is needed.
    griglia.VociGriglia()[3]->trigger();
    EXPECT_TRUE(chiamate.isEmpty());
    EXPECT_EQ(ui.messages("error").size(), 1);
    // Neither the removal of the old row nor the first copied record, "1|ok", may remain.
    EXPECT_EQ(committedRows("SELECT CODICE, NOME FROM APPOGGIO"), QStringList{"99|v"});
}

} // namespace
