/*
 * Exercises saving and restoring a window's place and size in the STOPOS1 table of a Firebird file
 * that is made anew for each test. A row is found by project, situation and user, while the
 * functions take user, situation and project, so a save with 1, 11, 203 shows up as "203|11|1".
 * The tests save or insert rows, load them into another widget or read the point alone, and
 * compare both the rows and a count of writes. Loading must also leave a window alone when its
 * stored place is missing or cannot be reached.
 */
#include "context/gridtables/CheckDEZTables.h"
#include "context/positions/PosizioneFinestra.h"
#include "platform/firebird/EIBError.h"
#include "support/CallContextFixture.h"

#include <QWidget>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// An archive with STOPOS1 and a count of the writes to it, kept by
// triggers, so that a save that writes nothing can be told apart.
class PosizioneFinestraTest : public ::testing::Test
{
protected:
    // The order matters: the file must exist before the connection, and CheckDEZTables must have
    // made STOPOS1 before a trigger can be put on it.
    void SetUp() override
    {
        createDatabaseFile(path());
        connectAsAdmin(db, path());
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&db);
        CheckDEZTables(db, transaction);
        // The counter table holds a single row, so the UPDATE needs no WHERE. The trigger fires
        // once for each row inserted or updated; deletes are not counted.
        runOn(path(), {"CREATE TABLE SCRITTURE (N INTEGER)",
                       "INSERT INTO SCRITTURE VALUES (0)",
                       "CREATE TRIGGER STOPOS1_AI FOR STOPOS1 AFTER INSERT OR UPDATE AS BEGIN "
                       "UPDATE SCRITTURE SET N = N + 1; END"});
    }

    QString path() const { return dir.file("archivio.fdb"); }
    // value(0) gives an empty string if no row comes back, so a broken counter shows as a failed
    // comparison and not as an index error.
    QString writes() { return rowsOf(path(), "SELECT N FROM SCRITTURE").value(0); }
    // One string per row, with fields joined by "|" and nulls written as "null". Sorting on the
    // three key columns makes the expected lists independent of the order of insertion.
    QStringList positions()
    {
        return rowsOf(path(), "SELECT CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, POSY, "
                              "DIMX, DIMY, INFO1, INFO5 FROM STOPOS1 "
                              "ORDER BY CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE");
    }

    // Declared before db so that it is destroyed after it: the database object goes away while its
    // folder still exists.
    TempDir dir;
    TIBDatabase db;
};

TEST_F(PosizioneFinestraTest, AWindowIsInsertedOnceRewrittenOnlyWhenMoved)
{
    QWidget form;
    form.setGeometry(40, 50, 300, 200);

    // The first opening keeps the window's own geometry.
    CaricaPosizioneFinestra(form, 1, 11, 203, db);
    // No row exists yet for this key, so loading must change neither place nor size.
    EXPECT_EQ(form.pos(), QPoint(40, 50));
    EXPECT_EQ(form.size(), QSize(300, 200));

    SalvaPosizioneFinestra(form, 1, 11, 203, db);
    EXPECT_EQ(positions(), QStringList{"203|11|1|40|50|300|200|null|null"});
    EXPECT_EQ(writes(), "1");

    // Closed unmoved: nothing written.
    SalvaPosizioneFinestra(form, 1, 11, 203, db);
    // The row would look the same after a needless update; only the trigger's count shows that
    // none was made.
    EXPECT_EQ(writes(), "1");

    // Moved by one pixel: the row is rewritten.
    form.move(41, 50);
    SalvaPosizioneFinestra(form, 1, 11, 203, db);
    EXPECT_EQ(writes(), "2");
    EXPECT_EQ(positions(), QStringList{"203|11|1|41|50|300|200|null|null"});

    // A change of size alone must also count as a change: the height goes from 200 to 201 and the
    // place stays the same.
    form.resize(300, 201);
    SalvaPosizioneFinestra(form, 1, 11, 203, db);
    EXPECT_EQ(writes(), "3");
    EXPECT_EQ(positions(), QStringList{"203|11|1|41|50|300|201|null|null"});
}

TEST_F(PosizioneFinestraTest, TheStoredGeometryIsRestored)
{
    QWidget first;
    first.setGeometry(120, 80, 640, 480);
    SalvaPosizioneFinestra(first, 7, 2, 203, db);

    QWidget second;
    // A geometry unlike the stored one, so that a load that does nothing would fail the checks.
    second.setGeometry(0, 0, 100, 100);
    CaricaPosizioneFinestra(second, 7, 2, 203, db);
    EXPECT_EQ(second.pos(), QPoint(120, 80));
    EXPECT_EQ(second.size(), QSize(640, 480));
}

// The three later saves each change one part of the first key, 1/2/203, and shift the window by 10
// pixels. A key part left out of the lookup would overwrite an earlier row and leave fewer than
// four.
TEST_F(PosizioneFinestraTest, EachUserSituationAndProjectHasItsOwnRow)
{
    QWidget form;
    form.setGeometry(10, 10, 200, 100);
    SalvaPosizioneFinestra(form, 1, 2, 203, db);
    form.setGeometry(20, 20, 200, 100);
    SalvaPosizioneFinestra(form, 2, 2, 203, db);
    form.setGeometry(30, 30, 200, 100);
    SalvaPosizioneFinestra(form, 1, 3, 203, db);
    form.setGeometry(40, 40, 200, 100);
    SalvaPosizioneFinestra(form, 1, 2, 204, db);
    EXPECT_EQ(positions(), QStringList({"203|2|1|10|10|200|100|null|null",
                                        "203|2|2|20|20|200|100|null|null",
                                        "203|3|1|30|30|200|100|null|null",
                                        "204|2|1|40|40|200|100|null|null"}));

    QWidget other;
    CaricaPosizioneFinestra(other, 2, 2, 203, db);
    EXPECT_EQ(other.pos(), QPoint(20, 20));
}

TEST_F(PosizioneFinestraTest, OtherColumnsOfTheRowAreKept)
{
    runOn(path(), {"INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, "
                   "POSY, DIMX, DIMY, INFO1, INFO5) VALUES (203, 5, 1, 1, 2, 3, 4, 2.5, 'x')"});
    QWidget form;
    form.setGeometry(5, 6, 700, 800);
    SalvaPosizioneFinestra(form, 1, 5, 203, db);
    EXPECT_EQ(positions(), QStringList{"203|5|1|5|6|700|800|2,5|x"});
}

// A table that is not there must not be taken for a row that is not there: both functions raise
// instead of keeping the geometry quietly.
TEST_F(PosizioneFinestraTest, AMissingTableRaises)
{
    TempDir other;
    createDatabaseFile(other.file("vuoto.fdb"));
    TIBDatabase empty;
    connectAsAdmin(empty, other.file("vuoto.fdb"));
    QWidget form;
    EXPECT_THROW(CaricaPosizioneFinestra(form, 1, 1, 203, empty), EIBError);
    EXPECT_THROW(SalvaPosizioneFinestra(form, 1, 1, 203, empty), EIBError);
}

// The point needs both POSX and POSY, but not the size: user 2 has null DIMX and DIMY and still
// yields a point. Users 3 and 4 lack one coordinate, user 5 has no row, and the last two cases
// miss on situation or project.
TEST_F(PosizioneFinestraTest, ThePlaceAloneIsReadOnlyFromAWholeRow)
{
    runOn(path(), {"INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, "
                   "POSY, DIMX, DIMY) VALUES (203, 1, 1, 37, 54, 900, 700)",
                   "INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, "
                   "POSY) VALUES (203, 1, 2, 0, 0)",
                   "INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSY, "
                   "DIMX, DIMY) VALUES (203, 1, 3, 54, 900, 700)",
                   "INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX) "
                   "VALUES (203, 1, 4, 37)"});
    struct Caso
    {
        int utente, situazione, progetto;
        // Empty means that no place is stored, which differs from a stored 0, 0 as user 2 has.
        std::optional<QPoint> posto;
    } casi[] = {
        {1, 1, 203, QPoint(37, 54)}, {2, 1, 203, QPoint(0, 0)}, {3, 1, 203, std::nullopt},
        {4, 1, 203, std::nullopt},   {5, 1, 203, std::nullopt}, {1, 2, 203, std::nullopt},
        {1, 1, 204, std::nullopt},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.utente << "/" << c.situazione << "/" << c.progetto);
        EXPECT_EQ(PostoMemorizzato(c.utente, c.situazione, c.progetto, db), c.posto);
    }
    TempDir other;
    createDatabaseFile(other.file("vuoto.fdb"));
    TIBDatabase empty;
    connectAsAdmin(empty, other.file("vuoto.fdb"));
    EXPECT_THROW(PostoMemorizzato(1, 1, 203, empty), EIBError);
}

// Each window starts at 10, 20 with 300 by 200, so those numbers in the expected columns mean
// "left untouched". Place and size are judged apart: a width of 0 is ignored like a null one, yet
// 120, 80 is still applied. At x -100 with width 640 the window reaches to about 540, so part of
// it can be seen.
TEST_F(PosizioneFinestraTest, AStoredPlaceOutOfReachOrIncompleteLeavesTheWindowWhereItIs)
{
    struct Caso
    {
        const char *valori; // POSX, POSY, DIMX, DIMY
        QPoint posto;
        QSize dimensioni;
    } casi[] = {
        // A window closed minimised, and one left on a screen now gone.
        {"-32000, -32000, 160, 28", {10, 20}, {300, 200}},
        {"5000, 4000, 640, 480", {10, 20}, {300, 200}},
        // Without a place: nothing; without a size: the place alone.
        {"NULL, 80, 640, 480", {10, 20}, {300, 200}},
        {"120, NULL, 640, 480", {10, 20}, {300, 200}},
        {"120, 80, NULL, NULL", {120, 80}, {300, 200}},
        {"120, 80, 0, 480", {120, 80}, {300, 200}},
        // Partly on the screen: reachable, restored as stored.
        {"-100, 40, 640, 480", {-100, 40}, {640, 480}},
    };
    int utente = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.valori);
        // A new user for each case gives each its own row, with no clean-up in between.
        ++utente;
        runOn(path(), {QStringLiteral("INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, "
                                      "CODICEUTENTE, POSX, POSY, DIMX, DIMY) VALUES (203, 1, %1, %2)")
                           .arg(utente)
                           .arg(QString::fromLatin1(c.valori))});
        QWidget form;
        form.setGeometry(10, 20, 300, 200);
        CaricaPosizioneFinestra(form, utente, 1, 203, db);
        EXPECT_EQ(form.pos(), c.posto);
        EXPECT_EQ(form.size(), c.dimensioni);
    }
}

} // namespace
