#include "SettingsDatabase.h"

#include "context/gridtables/CheckDEZTables.h"
#include "context/gridtables/ImpostazioniGriglia.h"
#include "platform/firebird/EIBError.h"

using namespace korvaf;
using namespace korvaf::test;

namespace korvaf {

void PrintTo(const ImpostazioniGriglia &s, std::ostream *os)
{
    *os << std::hex << "{" << s.ColoreRecordSelez << ", " << s.ColoreCampiIndic << ", "
        << s.ColoreCampoOrd << ", " << s.AbilitaTimerRic << ", " << s.AbilitaRicF5Sempre << "}"
        << std::dec;
}

} // namespace korvaf

namespace {

class ImpostazioniGrigliaTest : public SettingsDatabase
{
protected:
    void SetUp() override
    {
        SettingsDatabase::SetUp();
        CheckDEZTables(db, transaction);
    }
};

TEST_F(ImpostazioniGrigliaTest, TheRowOfTheUserAndProjectGivesTheSettings)
{
    // Each row's values (colours selected, indexed, sorted; timer; F5) and
    // the settings they give. Colours 0 or NULL keep their defaults; a
    // switch is on only when it is 1.
    const struct
    {
        const char *values;
        ImpostazioniGriglia expected;
    } cases[] = {
        {"0, 0, 0, 0, 0", {0x80000001, 0x0000FFFF, 0x000000FF, false, false}},
        {"NULL, NULL, NULL, NULL, NULL", {0x80000001, 0x0000FFFF, 0x000000FF, false, false}},
        {"0, 0, 0, 1, 0", {0x80000001, 0x0000FFFF, 0x000000FF, true, false}},
        {"0, 0, 0, 2, 2", {0x80000001, 0x0000FFFF, 0x000000FF, false, false}},
        {"0, 0, 0, -1, 1", {0x80000001, 0x0000FFFF, 0x000000FF, false, true}},
        {"65280, 16711680, 8421504, 1, 1", {0x0000FF00, 0x00FF0000, 0x00808080, true, true}},
        // A system colour as the table holds it (a negative integer).
        {"-2147483633, 0, 0, 0, 0", {0x8000000F, 0x0000FFFF, 0x000000FF, false, false}},
    };
    for (const auto &c : cases) {
        run({"DELETE FROM SETGRID",
             QString("INSERT INTO SETGRID (CODICEPROGETTO, CODICEUTENTE, COLORERECORDSELEZ, "
                     "COLORECAMPIINDIC, COLORECAMPOORD, ABILITATIMERRIC, ABILITARICF5SEMPRE) "
                     "VALUES (3, 7, %1)")
                 .arg(c.values)});
        EXPECT_EQ(LeggiImpostazioniGriglia(db, "SETGRID", 7, 3), c.expected) << c.values;
    }
}

TEST_F(ImpostazioniGrigliaTest, NoRowGivesTheDefaultsWithTheTimerOn)
{
    const ImpostazioniGriglia settings = LeggiImpostazioniGriglia(db, "SETGRID", 7, 3);
    EXPECT_EQ(settings.ColoreRecordSelez, 0x80000001u);
    EXPECT_EQ(settings.ColoreCampiIndic, 0x0000FFFFu);
    EXPECT_EQ(settings.ColoreCampoOrd, 0x000000FFu);
    EXPECT_TRUE(settings.AbilitaTimerRic);
    EXPECT_FALSE(settings.AbilitaRicF5Sempre);
    EXPECT_EQ(settings, ImpostazioniGriglia());
}

TEST_F(ImpostazioniGrigliaTest, OnlyTheRowOfThatUserAndProjectCounts)
{
    run({"INSERT INTO SETGRID VALUES (3, 8, 255, 255, 0, 0, 255)",   // another user
         "INSERT INTO SETGRID VALUES (4, 7, 255, 255, 0, 0, 255)",   // another project
         "INSERT INTO SETGRID VALUES (7, 3, 255, 255, 0, 0, 255)"}); // the two swapped
    EXPECT_EQ(LeggiImpostazioniGriglia(db, "SETGRID", 7, 3), ImpostazioniGriglia());
    run({"INSERT INTO SETGRID VALUES (3, 7, 1, 2, 1, 1, 3)"});
    EXPECT_EQ(LeggiImpostazioniGriglia(db, "SETGRID", 7, 3),
              (ImpostazioniGriglia{1, 2, 3, true, true}));
}

TEST_F(ImpostazioniGrigliaTest, TheTableNameIsTakenExactly)
{
    run({"CREATE TABLE \"Impostazioni \"\"Griglia\"\"\" (CODICEPROGETTO SMALLINT, "
         "CODICEUTENTE SMALLINT, COLORERECORDSELEZ INTEGER, COLORECAMPIINDIC INTEGER, "
         "ABILITATIMERRIC SMALLINT, ABILITARICF5SEMPRE SMALLINT, COLORECAMPOORD INTEGER)",
         "INSERT INTO \"Impostazioni \"\"Griglia\"\"\" VALUES (3, 7, 0, 0, 0, 1, 0)"});
    EXPECT_EQ(LeggiImpostazioniGriglia(db, "Impostazioni \"Griglia\"", 7, 3),
              (ImpostazioniGriglia{0x80000001, 0x0000FFFF, 0x000000FF, false, true}));
    // The name is quoted: another case is another table, and a name that
    // would make a valid statement of its own if pasted in (SETGRID with an
    // alias) only names a table that is not there.
    EXPECT_THROW(LeggiImpostazioniGriglia(db, "setgrid", 7, 3), EIBError);
    EXPECT_THROW(LeggiImpostazioniGriglia(db, "SETGRID\" AS \"X", 7, 3), EIBError);
    // An empty name is the default table.
    run({"INSERT INTO SETGRID VALUES (3, 7, 0, 0, 0, 0, 0)"});
    EXPECT_FALSE(LeggiImpostazioniGriglia(db, "", 7, 3).AbilitaTimerRic);
}

TEST_F(ImpostazioniGrigliaTest, AMissingTableRaises)
{
    run({"DROP TABLE SETGRID"});
    EXPECT_THROW(LeggiImpostazioniGriglia(db, "SETGRID", 7, 3), EIBError);
}

} // namespace
