// Layouts per project, situation and user in STOASP1, and the stored sort
// as the query's ORDER BY.

#include "GrigliaFixture.h"

#include "grid/RigheAspetto.h"
#include "support/QtPrinters.h"

#include <QHeaderView>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Adds ten customers to the grid fixture and two ways to look at a layout: as stored in STOASP1
// and as the grid shows it.
class GrigliaAspettoTest : public GrigliaFixture
{
protected:
    void SetUp() override
    {
        GrigliaFixture::SetUp();
        // The codes run up to 10, and the descending sort further down relies on that to recognise
        // its first row.
        riempi(10);
    }

    // Only committed rows are seen, so a save that left its transaction open would give an empty
    // list. Each row is one string with the columns in the order of the SELECT, separated by bars,
    // and NULL is spelled out. The project and the user are fixed; only the situation varies.
    QStringList layout(int situazione = 5)
    {
        return committedRows(QString("SELECT NOMECAMPO, LARGHEZZA, POSIZIONE, NOMECOLONNA, "
                                     "ORDINAMENTO, VISIBILE, COLORECOLONNA, ORIGINE FROM STOASP1 "
                                     "WHERE CODICEPROGETTO=3 AND CODICESITUAZIONE=%1 AND "
                                     "CODICEUTENTE=7 ORDER BY POSIZIONE")
                                 .arg(situazione));
    }

    // The field names in the order of the grid's columns, so a move shows up here as a different
    // sequence.
    QStringList campi(TCSDGrid &g)
    {
        QStringList nomi;
        for (int i = 0; i < g.ColumnCount(); ++i)
            nomi << g.NomeCampoColonna(i);
        return nomi;
    }
};

TEST_F(GrigliaAspettoTest, AGridWithoutRowsGetsOneRowPerColumn)
{
    auto f = finestra();
    f->query.Open();
    // The widths are set to known values, so that the rows expected below do not depend on those
    // the grid picks by itself.
    f->griglia.SetLarghezzaColonna(0, 50);
    f->griglia.SetLarghezzaColonna(1, 120);
    f->griglia.SetLarghezzaColonna(2, 80);
    f->griglia.SalvaAspettoGriglia();
    // With nothing stored before, the title is the field's own name, there is no sort code, the
    // column is visible and the origin is table and field joined by a dot.
    EXPECT_EQ(layout(), (QStringList{"CODICE|50|0|CODICE|null|1|0|CLIENTI.CODICE",
                                     "NOME|120|1|NOME|null|1|0|CLIENTI.NOME",
                                     "CITTA|80|2|CITTA|null|1|0|CLIENTI.CITTA"}));
}

TEST_F(GrigliaAspettoTest, ALayoutComesBackAfterColumnsWereMovedResizedAndHidden)
{
    {
        // The block destroys this window before the next one is built, so the second grid can know
        // the layout only from the archive.
        auto f = finestra();
        f->query.Open();
        // A title dragged: the field moves with it.
        f->griglia.horizontalHeader()->moveSection(2, 0);
        EXPECT_EQ(campi(f->griglia), (QStringList{"CITTA", "CODICE", "NOME"}));
        // The header's own order is back to the natural one after the drag: the move has been
        // passed on to the fields. If the header kept it too, the column would be displaced twice.
        EXPECT_EQ(f->griglia.horizontalHeader()->visualIndex(0), 0);
        // From here the indexes count the columns after the move: 0 is CITTA, 1 is CODICE and 2 is
        // NOME.
        f->griglia.SetLarghezzaColonna(2, 140);
        f->griglia.SetColonnaVisibile(1, false);
        f->griglia.SetTitoloColonna(0, "Città");
        f->griglia.SetColoreColonna(2, 0x00FF00);
        f->griglia.SalvaAspettoGriglia();
        f->query.Close();
    }
    auto f = finestra();
    f->query.Open();
    EXPECT_EQ(campi(f->griglia), (QStringList{"CITTA", "CODICE", "NOME"}));
    EXPECT_EQ(f->griglia.LarghezzaColonna(2), 140);
    // The grid's own record and the Qt view are checked separately here and below, since a layout
    // could be loaded without being applied to the screen.
    EXPECT_EQ(f->griglia.columnWidth(2), 140);
    EXPECT_FALSE(f->griglia.ColonnaVisibile(1));
    EXPECT_TRUE(f->griglia.isColumnHidden(1));
    EXPECT_TRUE(f->griglia.ColonnaVisibile(0));
    EXPECT_EQ(f->griglia.TitoloColonna(0), "Città");
    EXPECT_EQ(f->griglia.model()->headerData(0, Qt::Horizontal).toString(), "Città");
    EXPECT_EQ(f->griglia.ColoreColonna(2), 0x00FF00u);
    // The hidden column keeps its width for when it shows again.
    const int larghezza = f->griglia.LarghezzaColonna(1);
    // Qt reports a width of 0 for a hidden column, so this one has to come from the grid's own
    // record.
    EXPECT_GT(larghezza, 0);
    f->griglia.SetColonnaVisibile(1, true);
    EXPECT_EQ(f->griglia.columnWidth(1), larghezza);
}

TEST_F(GrigliaAspettoTest, AnUnchangedLayoutWritesNothing)
{
    auto f = finestra();
    f->query.Open();
    f->griglia.SalvaAspettoGriglia();
    // A mark the comparison does not look at: a rewrite would lose it.
    run({"UPDATE STOASP1 SET COLORECOLONNA=12345"});
    f->griglia.SalvaAspettoGriglia();
    EXPECT_EQ(committedRows("SELECT DISTINCT COLORECOLONNA FROM STOASP1"), QStringList{"12345"});
    // The counter-check: a width changed by 10 must cause a rewrite, which brings the colour back
    // to the grid's 0. DISTINCT returns a single row only if every stored row has the same colour.
    f->griglia.SetLarghezzaColonna(1, f->griglia.LarghezzaColonna(1) + 10);
    f->griglia.SalvaAspettoGriglia();
    EXPECT_EQ(committedRows("SELECT DISTINCT COLORECOLONNA FROM STOASP1"), QStringList{"0"});
}

TEST_F(GrigliaAspettoTest, AStoredRowNamingAFieldNoLongerThereIsIgnored)
{
    // SPARITO is no field of the query, and CITTA has no row of its own. From CODICE, NOME, CITTA,
    // putting NOME at 1 changes nothing, and putting CODICE at 2 then shifts the other two to the
    // left.
    run({"INSERT INTO STOASP1 VALUES (3, 5, 7, 'SPARITO', 99, 0, 'Sparito', NULL, 1, 0, 'X.Y')",
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'NOME', 77, 1, 'Nome', NULL, 1, 0, 'CLIENTI.NOME')",
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'CODICE', 33, 2, 'Cod', NULL, 0, 0, NULL)"});
    auto f = finestra();
    f->query.Open();
    // The unknown field is passed over without any message to the user.
    EXPECT_TRUE(ui.records.isEmpty());
    // Each field in turn to its place: NOME to 1, then CODICE to 2.
    EXPECT_EQ(campi(f->griglia), (QStringList{"NOME", "CITTA", "CODICE"}));
    // NOME's width is found at column 0, although its row says position 1: the values follow the
    // field's name, not the stored position.
    EXPECT_EQ(f->griglia.LarghezzaColonna(0), 77);
    EXPECT_FALSE(f->griglia.ColonnaVisibile(2));
}

TEST_F(GrigliaAspettoTest, FieldsWhoseNamesShareTheirFirst25CharactersStillSave)
{
    // The two names have 31 characters and differ only in the last one, so they become the same
    // once cut to 25.
    run({"CREATE TABLE LUNGHI (CAMPO_CON_UN_NOME_MOLTO_LUNGO_A INTEGER, "
         "CAMPO_CON_UN_NOME_MOLTO_LUNGO_B INTEGER)",
         "INSERT INTO LUNGHI VALUES (1, 2)"});
    auto f = finestra("SELECT * FROM \"LUNGHI\"");
    f->griglia.NomeTabella = "LUNGHI";
    f->query.Open();
    ASSERT_NO_THROW(f->griglia.SalvaAspettoGriglia());
    // Two columns but one row, that of the first: a second one would have the same stored name.
    EXPECT_EQ(committedRows("SELECT NOMECAMPO, POSIZIONE FROM STOASP1"),
              QStringList{"CAMPO_CON_UN_NOME_MOLTO_L|0"});
    // Loading compares the names cut as they are stored.
    f->griglia.SetLarghezzaColonna(0, 61);
    run({"UPDATE STOASP1 SET LARGHEZZA=61"});
    f->query.Close();
    f->query.SQL() = f->griglia.SQLIniziale;
    f->query.Open();
    EXPECT_EQ(f->griglia.LarghezzaColonna(0), 61);
}

TEST_F(GrigliaAspettoTest, AnOriginCutWhenStoredIsTakenFromTheFieldOfThatName)
{
    const QString tabella = "TABELLA_DAL_NOME_LUNGHISSIMO_X";  // 30 characters
    const QString campo = "CAMPO_DAL_NOME_MOLTO_LUNGO_ABC";    // 30 characters
    run({QString("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, %2 VARCHAR(10))")
             .arg(tabella, campo),
         QString("INSERT INTO %1 VALUES (1, 'b')").arg(tabella),
         QString("INSERT INTO %1 VALUES (2, 'a')").arg(tabella)});
    auto f = finestra(QString("SELECT * FROM \"%1\"").arg(tabella));
    f->griglia.NomeTabella = tabella;
    f->query.Open();
    f->griglia.Ordinamento.ModoOrdinamento = 1;
    // The sort is set directly in the grid's state, as field, full expression and, last, the
    // direction: 1 ascending, 2 descending.
    f->griglia.Ordinamento.Singola = {campo, tabella + "." + campo, 1, 1};
    f->griglia.SalvaAspettoGriglia();
    // The table keeps 50 characters of the 61 of the origin.
    EXPECT_EQ(committedRows("SELECT ORIGINE FROM STOASP1 WHERE ORDINAMENTO=1"),
              QStringList{(tabella + "." + campo).left(50)});
    f->query.Close();
    // The sort held in memory is cleared, so the one applied after the reopen can come only from
    // the stored row with its cut origin.
    f->griglia.Ordinamento.Azzera();
    // Opening adds the sort line to the query. SQLIniziale is the statement without it, and
    // putting it back makes the next open build the line again.
    f->query.SQL() = f->griglia.SQLIniziale;
    f->query.Open();
    // The 50 stored characters end 19 characters into the field's name, which would name no
    // existing column. The ORDER BY must hold the full expression.
    EXPECT_EQ(f->query.SQL().last(), "ORDER BY " + tabella + "." + campo);
    // The row with ID 2 holds 'a' and comes first by the sorted field; by primary key it would be
    // ID 1.
    EXPECT_EQ(f->query.FieldByName("ID")->AsInteger(), 2);
}

TEST_F(GrigliaAspettoTest, TheStoredSingleSortOrdersTheQuery)
{
    // A stored 2 means a single sort, descending. Codes of 10 and more, in absolute value, belong
    // to sorts on several keys.
    run({"INSERT INTO STOASP1 VALUES (3, 5, 7, 'NOME', 90, 1, 'Nome', 2, 1, 0, 'CLIENTI.NOME')"});
    auto f = finestra();
    f->query.Open();
    EXPECT_EQ(f->query.SQL(),
              (QStringList{"SELECT * FROM \"CLIENTI\"", "ORDER BY CLIENTI.NOME DESC"}));
    EXPECT_EQ(f->griglia.Ordinamento.ModoOrdinamento, 1);
    // Customer 10 comes first because the order is descending. This checks the rows themselves,
    // not just the text of the query.
    EXPECT_EQ(f->query.FieldByName("CODICE")->AsInteger(), 10);
    // The sorted title is red, the indexed ones yellow.
    EXPECT_EQ(f->griglia.ColoreTitolo(1), 0x000000FFu);
    // Saving keeps the code on its row only.
    f->griglia.SetLarghezzaColonna(0, 40);
    f->griglia.SalvaAspettoGriglia();
    EXPECT_EQ(committedRows("SELECT NOMECAMPO, ORDINAMENTO FROM STOASP1 ORDER BY POSIZIONE"),
              (QStringList{"CODICE|null", "NOME|2", "CITTA|null"}));
}

TEST_F(GrigliaAspettoTest, StoredKeysOrderTheQueryInKeyOrder)
{
    // Tens give the place of the key and the sign its direction: 10 is the first key, ascending,
    // and -20 the second, descending. The rows are inserted in another order and their column
    // positions differ too, so only the code can put NOME before CITTA.
    run({"INSERT INTO STOASP1 VALUES (3, 5, 7, 'CITTA', 90, 2, 'Citta', -20, 1, 0, "
         "'CLIENTI.CITTA')",
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'NOME', 90, 1, 'Nome', 10, 1, 0, 'CLIENTI.NOME')",
         // A key whose expression is no origin of the base SQL is left out.
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'CODICE', 90, 0, 'Codice', 30, 1, 0, 'ALTRA.X')"});
    auto f = finestra();
    f->query.Open();
    EXPECT_EQ(f->griglia.Ordinamento.ModoOrdinamento, 2);
    // Each key has a line of its own, and those after the first begin with the comma.
    EXPECT_EQ(f->query.SQL(), (QStringList{"SELECT * FROM \"CLIENTI\"", "ORDER BY CLIENTI.NOME",
                                           ",CLIENTI.CITTA DESC"}));
    EXPECT_EQ(f->griglia.ColoreTitolo(1), 0x000000FFu); // key 0
    EXPECT_EQ(f->griglia.ColoreTitolo(2), 0x00B4B4F3u); // key 1
    // The key left out of the ORDER BY still colours its title as the third one.
    EXPECT_EQ(f->griglia.ColoreTitolo(0), 0x0077A4FFu); // key 2
}

TEST_F(GrigliaAspettoTest, WithNoSortAQueryIsOrderedByThePrimaryKey)
{
    auto f = finestra();
    f->query.Open();
    EXPECT_EQ(f->query.SQL(), (QStringList{"SELECT * FROM \"CLIENTI\"", "ORDER BY CLIENTI.CODICE"}));
    // A reopen that already holds an ORDER BY (a sorted search) gets no
    // second one.
    f->query.Close();
    // The statement is replaced while the query is closed, the way a search would leave it, with
    // its own condition and order.
    f->query.SQL() = QStringList{"SELECT * FROM \"CLIENTI\"", "WHERE (NOME >= 'C')",
                                 "ORDER BY NOME"};
    f->query.Open();
    // Counts the lines that contain an ORDER BY: the one set above has to be the only one.
    EXPECT_EQ(f->query.SQL().filter("ORDER BY").size(), 1);
}

TEST_F(GrigliaAspettoTest, ATableWithoutPrimaryKeyGetsNoOrderByLine)
{
    run({"CREATE TABLE SENZACHIAVE (A INTEGER, B VARCHAR(10))",
         "INSERT INTO SENZACHIAVE VALUES (1, 'x')"});
    auto f = finestra("SELECT * FROM \"SENZACHIAVE\"");
    f->griglia.NomeTabella = "SENZACHIAVE";
    f->query.Open();
    // The statement comes back exactly as it was given, with no empty or unfinished line added.
    EXPECT_EQ(f->query.SQL(), QStringList{"SELECT * FROM \"SENZACHIAVE\""});
    EXPECT_TRUE(f->query.Active());
}

TEST_F(GrigliaAspettoTest, TheSwitchDisabilitaMemPosGriglieKeepsChangesUnderTheNegatedSituation)
{
    // TABX is created here, with the switch turned on for user 8, while the grid works for user 7.
    run({"CREATE TABLE TABX (NOME VARCHAR(60), TESTO VARCHAR(100), UTENTE INTEGER)",
         "INSERT INTO TABX VALUES ('DisabilitaMemPosGriglie', '1', 8)"});
    {
        // Another user's switch does not count.
        auto f = finestra();
        EXPECT_FALSE(f->griglia.DisabilitaMemPosGriglie);
    }
    run({"INSERT INTO TABX VALUES ('DisabilitaMemPosGriglie', '1', 7)",
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'NOME', 111, 0, 'Nome', NULL, 1, 0, "
         "'CLIENTI.NOME')"});
    // A new window is needed, because the switch is already set once the window is built, before
    // the query opens. The rows must therefore be in the archive by now.
    auto f = finestra();
    EXPECT_TRUE(f->griglia.DisabilitaMemPosGriglie);
    f->query.Open();
    // The two situations are kept apart: 5 is still the grid's own, while -5 is the one its
    // changes are stored under.
    EXPECT_EQ(f->griglia.SituazioneMemorizzata(), -5);
    EXPECT_EQ(f->griglia.Situazione(), 5);
    // The layout of 5, saved at once under -5.
    EXPECT_EQ(layout(-5).size(), 3);
    EXPECT_TRUE(layout(-5).first().startsWith("NOME|111|0|"));
    f->griglia.SetLarghezzaColonna(0, 222);
    f->griglia.SalvaAspettoGriglia();
    EXPECT_TRUE(layout(-5).first().startsWith("NOME|222|0|"));
    // The row of 5 still has the width of 111 after two saves, so the shared layout is read but
    // never written.
    EXPECT_EQ(layout(5), QStringList{"NOME|111|0|Nome|null|1|0|CLIENTI.NOME"});
}

TEST_F(GrigliaAspettoTest, AMissingTabxLeavesTheSwitchOff)
{
    // This test creates no TABX, so the switch cannot be read. That counts as off and brings up no
    // message.
    auto f = finestra();
    EXPECT_FALSE(f->griglia.DisabilitaMemPosGriglie);
    EXPECT_TRUE(ui.records.isEmpty());
}

TEST(RigheAspettoTest, SortCodes)
{
    StatoOrdinamento s;
    // In mode 1 the code is the direction of the single sort, returned for its own field and for
    // no other. Names are compared without regard to case.
    s.ModoOrdinamento = 1;
    s.Singola = {"NOME", "CLIENTI.NOME", 1, 2};
    EXPECT_EQ(s.CodiceOrdinamento("nome"), 2);
    EXPECT_EQ(s.CodiceOrdinamento("CITTA"), std::nullopt);
    s.ModoOrdinamento = 2;
    // In mode 2 the third value is the key's place, from 0, and the fourth its direction. The code
    // is (place + 1) * 10, negative when descending: B gives (1 + 1) * 10 = 20, hence -20.
    s.ChiaviOrdinamento = {{"A", "T.A", 0, 1}, {"B", "T.B", 1, 2}, {"C", "T.C", 2, 2}};
    EXPECT_EQ(s.CodiceOrdinamento("A"), 10);
    EXPECT_EQ(s.CodiceOrdinamento("B"), -20);
    EXPECT_EQ(s.CodiceOrdinamento("c"), -30);
    EXPECT_EQ(s.CodiceOrdinamento("D"), std::nullopt);
    // The first usable key opens the ORDER BY.
    EXPECT_EQ(RigheOrderBy(s, {"T.B", "T.C"}, {}), (QStringList{"ORDER BY T.B DESC", ",T.C DESC"}));
    // A key is usable if its expression is in the first list or its field name in the second. Here
    // the first is empty and A gets in by name, while B and C are dropped.
    EXPECT_EQ(RigheOrderBy(s, {}, {"A"}), QStringList{"ORDER BY T.A"});
    // Spaces around the field names are removed, and an empty key gives no line at all.
    EXPECT_EQ(RigheOrderByChiavePrimaria("T", {"A ", " B"}), QStringList{"ORDER BY T.A,T.B"});
    EXPECT_TRUE(RigheOrderByChiavePrimaria("T", {}).isEmpty());
    // A name with lower-case letters is quoted, because Firebird folds unquoted names to upper
    // case. Each name is judged by itself, so ANNO stays unquoted next to the quoted table.
    EXPECT_EQ(RigheOrderByChiavePrimaria("Clienti", {"Codice", "ANNO"}),
              QStringList{"ORDER BY \"Clienti\".\"Codice\",\"Clienti\".ANNO"});
}

TEST(RigheAspettoTest, TabellaDaSQL)
{
    // The table is the name in double quotes after FROM, and an alias behind it does no harm. A
    // name without quotes, keywords in lower case or a quote that is never closed give an empty
    // string.
    EXPECT_EQ(TabellaDaSQL({"SELECT *", "FROM \"CLIENTI\" C"}), "CLIENTI");
    EXPECT_EQ(TabellaDaSQL({"SELECT * FROM CLIENTI"}), "");
    EXPECT_EQ(TabellaDaSQL({"select * from \"CLIENTI\""}), "");
    EXPECT_EQ(TabellaDaSQL({"SELECT * FROM \"CLIENTI"}), "");
}

} // namespace

// Every reopen (a search, its cancel, a sort) applies the layout: it is read
// from the archive once and again only after the grid wrote it or was told
// that someone else did.
TEST_F(GrigliaAspettoTest, TheStoredLayoutIsReadOnceAndAgainAfterItIsWritten)
{
    run({"INSERT INTO STOASP1 VALUES (3, 5, 7, 'NOME', 77, 1, 'Nome', NULL, 1, 0, 'CLIENTI.NOME')"});
    auto f = finestra();
    f->query.Open();
    EXPECT_EQ(f->griglia.LarghezzaColonna(1), 77);

    // Closes and opens the query in the same window, so what the grid remembers of the layout
    // survives. The statement goes back to its initial form to shed the sort line of the previous
    // open.
    auto riapri = [&] {
        f->query.Close();
        f->query.SQL() = f->griglia.SQLIniziale;
        f->query.Open();
    };
    // A change the grid was not told of stays unread across reopens.
    run({"UPDATE STOASP1 SET LARGHEZZA=88"});
    riapri();
    EXPECT_EQ(f->griglia.LarghezzaColonna(1), 77);

    // Drops the layout held in memory; the archive is read again at the next open, which then
    // finds the 88 written behind the grid's back.
    f->griglia.DimenticaAspettoMemorizzato();
    riapri();
    EXPECT_EQ(f->griglia.LarghezzaColonna(1), 88);

    // What the grid writes is what the next reopen applies.
    f->griglia.SetLarghezzaColonna(1, 99);
    f->griglia.SalvaAspettoGriglia();
    // Set but not saved, so the reopen has to discard it: 99 can return only from what was saved,
    // not from the width the column happens to have.
    f->griglia.SetLarghezzaColonna(1, 10);
    riapri();
    EXPECT_EQ(f->griglia.LarghezzaColonna(1), 99);
}

// The stored sort keys come from the same read: the sort survives reopens.
TEST_F(GrigliaAspettoTest, TheStoredSortKeysComeBackInKeyOrderAfterReopens)
{
    // CITTA is the first key, descending, and NOME the second, ascending. CODICE has no code and
    // takes no part in the sort, even though its column comes first.
    run({"INSERT INTO STOASP1 VALUES (3, 5, 7, 'CITTA', 90, 2, 'Citta', -10, 1, 0, 'CLIENTI.CITTA')",
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'NOME', 90, 1, 'Nome', 20, 1, 0, 'CLIENTI.NOME')",
         "INSERT INTO STOASP1 VALUES (3, 5, 7, 'CODICE', 90, 0, 'Codice', NULL, 1, 0, 'CLIENTI.CODICE')"});
    auto f = finestra();
    f->query.Open();
    // The first pass checks the initial open, the second the reopen at the end of the first, when
    // the layout is no longer read from the archive.
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        // The first line, the SELECT, is skipped and the rest compared whole, so a sort line added
        // twice would fail as well.
        EXPECT_EQ(f->query.SQL().mid(1), (QStringList{"ORDER BY CLIENTI.CITTA DESC", ",CLIENTI.NOME"}));
        f->query.Close();
        f->query.SQL() = f->griglia.SQLIniziale;
        f->query.Open();
    }
}
