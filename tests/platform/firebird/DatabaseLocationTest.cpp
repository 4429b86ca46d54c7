#include "platform/firebird/DatabaseLocation.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct LocationCase
{
    QString name;
    bool remote;
    QString server;
    QString path;
};

class DatabaseLocationCases : public ::testing::TestWithParam<LocationCase>
{
};

TEST_P(DatabaseLocationCases, TellsLocalFilesFromServers)
{
    const LocationCase &c = GetParam();
    const DatabaseLocation location = analyseDatabaseName(c.name);
    EXPECT_EQ(location.remote, c.remote);
    EXPECT_EQ(location.server, c.server);
    EXPECT_EQ(location.path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DatabaseLocationCases,
    ::testing::Values(
        LocationCase{"/var/dati/archivio.fdb", false, "", "/var/dati/archivio.fdb"},
        LocationCase{"archivio.fdb", false, "", "archivio.fdb"},
        LocationCase{"/strano:nome.fdb", false, "", "/strano:nome.fdb"},
        LocationCase{"C:\\Dati\\archivio.fdb", false, "", "C:\\Dati\\archivio.fdb"},
        LocationCase{"\\\\SRV\\Dati\\archivio.fdb", false, "", "\\\\SRV\\Dati\\archivio.fdb"},
        LocationCase{"localhost:/tmp/a.fdb", true, "localhost", "/tmp/a.fdb"},
        LocationCase{"SRV:E:\\Dati\\archivio.fdb", true, "SRV", "E:\\Dati\\archivio.fdb"},
        LocationCase{"SRV:archivio", true, "SRV", "archivio"},
        LocationCase{"SRV/3051:/dati/a.fdb", true, "SRV/3051", "/dati/a.fdb"},
        LocationCase{"inet://SRV:3051/dati/a.fdb", true, "SRV:3051", "dati/a.fdb"},
        LocationCase{"  localhost:alias  ", true, "localhost", "alias"}));

} // namespace
