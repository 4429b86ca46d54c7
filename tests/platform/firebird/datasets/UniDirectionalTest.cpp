/*
 * Checks a query that reads forward only, over 1000 numbered rows. Going back is refused quietly,
 * with the cursor staying on the last row, while First and Locate still reach earlier rows.
 */
#include "DataSetFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class UniDirectional : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        createNumbers(1000);
        useQuery(query, "SELECT * FROM NUMERI ORDER BY ID");
        query.SetUniDirectional(true);
        query.SetBufferChunks(50);
    }

    int id() { return query.FieldByName("ID")->AsInteger(); }

    TIBQuery query;
};

TEST_P(UniDirectional, ReadsEveryRowForwardAndGoesNoWayBack)
{
    query.Open();
    int expected = 1;
    // Taken on row 1, whose place in the buffer is gone by the end of the walk.
    TBookmark first = query.GetBookmark();
    for (; !query.Eof(); query.Next())
        ASSERT_EQ(id(), expected++);
    // Raised once for each row, so 1000 rows leave it at 1001.
    EXPECT_EQ(expected, 1001);
    query.Prior();
    EXPECT_EQ(id(), 1000);
    query.Prior();
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(id(), 1000);
    EXPECT_FALSE(query.BookmarkValid(first));
}

TEST_P(UniDirectional, FirstReadsTheResultAgainAndLastShowsTheLastRow)
{
    query.Open();
    query.MoveBy(120);
    EXPECT_EQ(id(), 121);
    query.First();
    EXPECT_EQ(id(), 1);
    query.Last();
    EXPECT_EQ(id(), 1000);
    // The cursor is on row 1000, so finding 7 means going through the result again.
    EXPECT_TRUE(query.Locate("ID", 7, {}));
    EXPECT_EQ(id(), 7);
}

TEST_P(UniDirectional, CannotBeSwitchedWhileOpen)
{
    query.Open();
    EXPECT_THROW(query.SetUniDirectional(false), EDatabaseError);
    EXPECT_TRUE(query.UniDirectional());
}

INSTANTIATE_TEST_SUITE_P(Targets, UniDirectional, allTargets(), targetName);

} // namespace
