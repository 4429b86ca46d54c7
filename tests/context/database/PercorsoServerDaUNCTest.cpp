#include "context/database/PercorsoServerDaUNC.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

const QString shareWarning =
    "Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - Dati - e non "
    "con la lettera che lo identifica. Si consiglia di correggere la condivisione oppure di "
    "correggere manualmente la sezione Percorso Nel Server nel file Dati.ini accanto al database";

class PercorsoServerDaUNCTest : public ::testing::Test
{
protected:
    ui::ScriptedUiService scripted;
    // Declared after scripted, so it is destroyed first and does not outlive the service it refers
    // to.
    ui::ScopedService guard{scripted};
    // A marker text, so that an output left untouched can be told from one set to empty.
    QString percorso = "invariato";
    bool condiviso = true;
};

TEST_F(PercorsoServerDaUNCTest, ADriveSharedAsItsLetterBecomesTheDriveOnTheServer)
{
    EXPECT_FALSE(PercorsoServerDaUNC("\\\\SRV\\D\\Dati\\", "", percorso, condiviso));
    EXPECT_EQ(percorso, "SRV:D:\\Dati\\");
    EXPECT_FALSE(condiviso);
    // The server path does not count for a drive letter.
    EXPECT_FALSE(
        PercorsoServerDaUNC("\\\\SRV\\D\\Dati\\Ditta1\\", "F:\\Altro\\", percorso, condiviso));
    EXPECT_EQ(percorso, "SRV:D:\\Dati\\Ditta1\\");
    EXPECT_FALSE(PercorsoServerDaUNC("\\\\SRV\\D\\", "", percorso, condiviso));
    EXPECT_EQ(percorso, "SRV:D:\\");
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(PercorsoServerDaUNCTest, ANamedShareTakesThePathOnTheServer)
{
    EXPECT_FALSE(PercorsoServerDaUNC("\\\\SRV\\Dati\\", "E:\\Archivi\\", percorso, condiviso));
    EXPECT_EQ(percorso, "SRV:E:\\Archivi\\");
    EXPECT_TRUE(condiviso);
    // Given without its closing separator, it still names a folder.
    EXPECT_FALSE(PercorsoServerDaUNC("\\\\SRV\\Dati\\Sub\\", "/srv/archivi", percorso, condiviso));
    EXPECT_EQ(percorso, "SRV:/srv/archivi/");
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(PercorsoServerDaUNCTest, ANamedShareWithoutThePathOnTheServerWarnsAndStops)
{
    EXPECT_TRUE(PercorsoServerDaUNC("\\\\SRV\\Dati\\", "", percorso, condiviso));
    EXPECT_TRUE(condiviso);
    EXPECT_EQ(percorso, "invariato");
    ASSERT_EQ(scripted.records.size(), 1);
    EXPECT_EQ(scripted.records[0].kind, "message");
    EXPECT_EQ(scripted.records[0].text, shareWarning);
}

TEST_F(PercorsoServerDaUNCTest, ShortTextsGiveNoCrash)
{
    for (const char *folder : {"\\\\", "\\\\SRV", "\\\\SRV\\", "\\\\SRV\\D"}) {
        percorso.clear();
        EXPECT_FALSE(PercorsoServerDaUNC(folder, "", percorso, condiviso)) << folder;
        EXPECT_TRUE(percorso.contains(':')) << folder;
    }
    // Left by the last folder of the loop, \\SRV\D: with nothing after the letter, no separator is
    // added.
    EXPECT_EQ(percorso, "SRV:D:");
}

} // namespace
