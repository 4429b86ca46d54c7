// Row filters and the encoder's filter choice.

#include "png/PngOwner.h"
#include "png/RowFilters.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace korvaf::png;

TEST(RowFilters, FilteringThenUnfilteringGivesTheRowBack)
{
    std::mt19937 random(7);
    for (unsigned bpp : {1u, 2u, 3u, 4u, 6u, 8u})
        for (std::uint8_t type = 0; type <= 4; ++type) {
            std::vector<std::uint8_t> row(37), previous(37), filtered(37);
            for (auto &b : row)
                b = std::uint8_t(random());
            for (auto &b : previous)
                b = std::uint8_t(random());
            FilterRow(type, row.data(), previous.data(), filtered.data(), row.size(), bpp);
            ASSERT_TRUE(UnfilterRow(type, filtered.data(), previous.data(), filtered.size(), bpp));
            EXPECT_EQ(filtered, row) << "type " << int(type) << " bpp " << bpp;
        }
}

TEST(RowFilters, UnknownFilterTypesAreRefused)
{
    std::vector<std::uint8_t> row(4), previous(4);
    for (int type : {5, 6, 255})
        EXPECT_FALSE(UnfilterRow(std::uint8_t(type), row.data(), previous.data(), 4, 1));
}

TEST(RowFilters, KnownValues)
{
    // Previous row 10 20 30 40, row 11 22 33 44 with one byte per pixel.
    const std::uint8_t previous[] = {10, 20, 30, 40};
    const std::uint8_t row[] = {11, 22, 33, 44};
    struct Case
    {
        std::uint8_t type;
        std::uint8_t expected[4];
    } cases[] = {
        {FILTER_NONE, {11, 22, 33, 44}},
        {FILTER_SUB, {11, 11, 11, 11}},
        {FILTER_UP, {1, 2, 3, 4}},
        {FILTER_AVERAGE, {6, 7, 7, 8}},   // 11-5, 22-(11+20)/2, 33-(22+30)/2, 44-(33+40)/2
        {FILTER_PAETH, {1, 2, 3, 4}},     // the row above predicts best here
    };
    for (const Case &c : cases) {
        std::uint8_t out[4];
        FilterRow(c.type, row, previous, out, 4, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << "type " << int(c.type) << " byte " << i;
    }
}

TEST(RowFilters, ScoreCountsBytesEqualToOneOfTheTwoBefore)
{
    struct Case
    {
        std::vector<std::uint8_t> row;
        std::size_t score;
    } cases[] = {
        {{}, 0}, {{1, 1}, 0}, {{1, 1, 1}, 1}, {{1, 2, 1}, 1}, {{1, 2, 3}, 0}, {{5, 5, 5, 5, 5}, 3},
        {{1, 2, 1, 2, 1, 3}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilterScore(c.row.data(), c.row.size()), c.score);
}

TEST(FilterChooser, ChoosesFromTheOwnersSet)
{
    // Squares 0, 1, 4, 9, ... under a previous row equal to them: Up and
    // Paeth give all zeros (score 14), None and Sub no repeats (score 0).
    std::vector<std::uint8_t> row(16), previous(16);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = previous[i] = std::uint8_t(i * i);

    struct Case
    {
        unsigned set;
        std::uint8_t expected;
    } cases[] = {
        {0, FILTER_NONE},
        {pfNone, FILTER_NONE},
        {pfAverage, FILTER_AVERAGE}, // a single filter is used as it is
        {pfSub, FILTER_SUB},
        {pfNone | pfSub | pfUp | pfAverage | pfPaeth, FILTER_UP}, // Up and Paeth tie: the lower wins
        {pfPaeth | pfUp, FILTER_UP},
        {pfPaeth | pfNone, FILTER_PAETH},
        {pfNone | pfSub, FILTER_NONE}, // both score 0
        {32 | pfPaeth, FILTER_PAETH}, // bits beyond the five filters do not count
    };
    for (const Case &c : cases) {
        TFilterChooser chooser(c.set, row.size());
        EXPECT_EQ(chooser.Choose(row.data(), previous.data(), 1), c.expected) << "set " << c.set;
        std::vector<std::uint8_t> expectedOutput(row.size());
        FilterRow(c.expected, row.data(), previous.data(), expectedOutput.data(), row.size(), 1);
        EXPECT_TRUE(std::equal(expectedOutput.begin(), expectedOutput.end(), chooser.Output())) << "set " << c.set;
    }
}

TEST(FilterChooser, TiesGoToTheLowerFilterType)
{
    // Every byte equal and no previous row: every filter scores the same.
    std::vector<std::uint8_t> row(8, 0), previous(8, 0);
    TFilterChooser chooser(pfSub | pfUp | pfAverage | pfPaeth, row.size());
    EXPECT_EQ(chooser.Choose(row.data(), previous.data(), 1), FILTER_SUB);
}
