#include "platform/firebird/ConnectionParams.h"
#include "platform/firebird/EIBError.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

TEST(ConnectionParams, ReadsTheConnectionLines)
{
    const ConnectionParams p = parseConnectionParams(
        {"user_name=SYSDBA", "password=la=nter nox", "", "LC_CTYPE=win1252", "sql_role_name=R1"});
    EXPECT_EQ(p.userName, "SYSDBA");
    EXPECT_EQ(p.password, "la=nter nox"); // everything after the first "="
    EXPECT_EQ(p.charset, "WIN1252");
    EXPECT_EQ(p.role, "R1");
}

TEST(ConnectionParams, ConnectionsUseUtf8ByDefault)
{
    EXPECT_EQ(parseConnectionParams({"user_name=A"}).charset, "UTF8");
}

TEST(ConnectionParams, RejectsUnknownConnectionLines)
{
    EXPECT_THROW(parseConnectionParams({"user=SYSDBA"}), EIBError);
    EXPECT_THROW(parseConnectionParams({"PAGE_SIZE 4096"}), EIBError);
}

TEST(ConnectionParams, ReadsTheCreationLinesAsTheOpeningWritesThem)
{
    const ConnectionParams p =
        parseCreationParams({"USER \"SYSDBA\"", "PASSWORD \"lanternox\"", "PAGE_SIZE 4096"});
    EXPECT_EQ(p.userName, "SYSDBA");
    EXPECT_EQ(p.password, "lanternox");
    EXPECT_EQ(p.pageSize, 4096);
    EXPECT_EQ(p.defaultCharset, "WIN1252");
    EXPECT_EQ(p.charset, "UTF8");
}

TEST(ConnectionParams, CreationLinesInOtherForms)
{
    const ConnectionParams p = parseCreationParams(
        {"user 'mario'", "password \"a \"\"b\"\" c\"", "page_size = 8192",
         "DEFAULT CHARACTER SET UTF8", "SET NAMES 'WIN1252'"});
    EXPECT_EQ(p.userName, "mario");
    EXPECT_EQ(p.password, "a \"b\" c");
    EXPECT_EQ(p.pageSize, 8192);
    EXPECT_EQ(p.defaultCharset, "UTF8");
    EXPECT_EQ(p.charset, "WIN1252");

    const ConnectionParams q = parseCreationParams({"user_name=X", "password=Y"});
    EXPECT_EQ(q.userName, "X");
    EXPECT_EQ(q.password, "Y");
    EXPECT_EQ(q.pageSize, 4096);
}

TEST(ConnectionParams, RejectsUnknownCreationLines)
{
    EXPECT_THROW(parseCreationParams({"PAGE_SIZE quattromila"}), EIBError);
    EXPECT_THROW(parseCreationParams({"LENGTH 100"}), EIBError);
}

} // namespace
