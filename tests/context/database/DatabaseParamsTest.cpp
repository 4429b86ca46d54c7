/*
 * Checks the pure text functions behind an opening, without any database: the connection and
 * creation lines, the closing separator of a folder, and the full name built from path, server and
 * drive letter. Each one is compared with exact expected strings, mostly from tables of cases.
 */
#include "context/database/DatabaseParams.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

TEST(DatabaseParams, ConnectionLinesTakeTheAdministratorWhenEmpty)
{
    EXPECT_EQ(ParametriConnessione("", ""),
              QStringList({"user_name=SYSDBA", "password=lanternox"}));
    EXPECT_EQ(ParametriConnessione("MARIO", "segreta"),
              QStringList({"user_name=MARIO", "password=segreta"}));
    // User and password fall back separately: a user given alone keeps its name and takes the
    // default password.
    EXPECT_EQ(ParametriConnessione("MARIO", ""),
              QStringList({"user_name=MARIO", "password=lanternox"}));
}

TEST(DatabaseParams, CreationLinesQuoteTheCredentialsAndFixThePageSize)
{
    EXPECT_EQ(ParametriCreazione("", ""),
              QStringList({"USER \"SYSDBA\"", "PASSWORD \"lanternox\"", "PAGE_SIZE 4096"}));
    EXPECT_EQ(ParametriCreazione("MARIO", "segreta"),
              QStringList({"USER \"MARIO\"", "PASSWORD \"segreta\"", "PAGE_SIZE 4096"}));
}

TEST(DatabaseParams, AFolderGetsItsClosingSeparatorWhenMissing)
{
    // The added separator follows the style of the path: C:\Dati gets a backslash, while dati and
    // localhost:/srv/dati get a slash. Either separator at the end counts as closing, so C:\Dati/
    // stays as it is. An empty folder stays empty, since a lone "/" would turn it into the root.
    const struct
    {
        const char *given;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"/srv/dati/", "/srv/dati/"},
        {"/srv/dati", "/srv/dati/"},
        {"C:\\Dati\\", "C:\\Dati\\"},
        {"C:\\Dati", "C:\\Dati\\"},
        {"\\\\SRV\\D\\Dati", "\\\\SRV\\D\\Dati\\"},
        {"dati", "dati/"},
        {"localhost:/srv/dati", "localhost:/srv/dati/"},
        {"C:\\Dati/", "C:\\Dati/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConSeparatoreFinale(c.given), QString(c.expected)) << c.given;
}

TEST(DatabaseParams, TheNameOnAServerTakesTheDriveLetterGiven)
{
    const struct
    {
        const char *path, *server, *letter, *expected;
    } cases[] = {
        {"C:\\Dati\\archivio.fdb", "", "", "C:\\Dati\\archivio.fdb"},
        {"C:\\Dati\\archivio.fdb", "", "E", "C:\\Dati\\archivio.fdb"},
        {"C:\\Dati\\archivio.fdb", "SRV", "", "SRV:C:\\Dati\\archivio.fdb"},
        {"C:\\Dati\\archivio.fdb", "SRV", "E", "SRV:E:\\Dati\\archivio.fdb"},
        {"c:/dati/archivio.fdb", "SRV", "E", "SRV:E:/dati/archivio.fdb"},
        // A path of the server's own form has no letter to replace.
        {"/srv/dati/archivio.fdb", "SRV", "E", "SRV:/srv/dati/archivio.fdb"},
        {"/srv/dati/archivio.fdb", "127.0.0.1/3051", "", "127.0.0.1/3051:/srv/dati/archivio.fdb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NomeDatabase(c.path, c.server, c.letter), QString(c.expected)) << c.path;
}

} // namespace
