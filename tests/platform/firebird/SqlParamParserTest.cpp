#include "platform/firebird/SqlParamParser.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct ParseCase
{
    QString sql;
    QString text;
    QStringList markers;
};

class SqlParamParserCases : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(SqlParamParserCases, FindsParametersOutsideLiteralsAndComments)
{
    const ParseCase &c = GetParam();
    const ParsedSql parsed = parseSqlParams(c.sql);
    EXPECT_EQ(parsed.text, c.text);
    EXPECT_EQ(parsed.markers, c.markers);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SqlParamParserCases,
    ::testing::Values(
        ParseCase{"UPDATE T SET\nK=K\nWHERE\nK=:K", "UPDATE T SET\nK=K\nWHERE\nK=?", {"K"}},
        ParseCase{"select * from t where a=:a and b = :B_2$x", "select * from t where a=? and b = ?",
                  {"a", "B_2$x"}},
        // A name used twice is one parameter used twice.
        ParseCase{"where a=:x or b=:X", "where a=? or b=?", {"x", "X"}},
        // Quoted literals, with doubled quotes inside, keep their colons.
        ParseCase{"select ':no', 'it''s :no', x from t where y=:yes",
                  "select ':no', 'it''s :no', x from t where y=?", {"yes"}},
        ParseCase{"select \"A:B\" from t where \"c\"\"d\"=:p", "select \"A:B\" from t where \"c\"\"d\"=?",
                  {"p"}},
        ParseCase{"select q'{:not}' , Q'#a:'b#' from t where z=:z",
                  "select q'{:not}' , Q'#a:'b#' from t where z=?", {"z"}},
        // Comments keep their colons.
        ParseCase{"select 1 -- :no\nfrom t /* :no\n:no */ where a=:a",
                  "select 1 -- :no\nfrom t /* :no\n:no */ where a=?", {"a"}},
        // A time inside a literal; a colon not followed by a letter.
        ParseCase{"where t='10:30' and a=: b", "where t='10:30' and a=: b", {}},
        // Existing markers are unnamed parameters, in order with the named ones.
        ParseCase{"insert into t values(?, :b, ?)", "insert into t values(?, ?, ?)", {"", "b", ""}},
        // Accented letters belong to names.
        ParseCase{"where città=:città", "where città=?", {"città"}},
        // An unterminated literal swallows the rest.
        ParseCase{"select 'abc :x", "select 'abc :x", {}},
        ParseCase{"", "", {}}));

} // namespace
