#include "platform/firebird/IscDateTime.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

TEST(IscDateTime, DaysCountFromTheSeventeenthOfNovember1858)
{
    EXPECT_EQ(encodeIscDate(QDate(1858, 11, 17)), 0);
    EXPECT_EQ(encodeIscDate(QDate(2000, 1, 1)), 51544);
    EXPECT_EQ(encodeIscDate(QDate(1800, 1, 1)), -21504);
    EXPECT_EQ(decodeIscDate(51544), QDate(2000, 1, 1));
    for (const QDate d : {QDate(1, 1, 1), QDate(1899, 12, 30), QDate(2024, 2, 29), QDate(9999, 12, 31)})
        EXPECT_EQ(decodeIscDate(encodeIscDate(d)), d) << d.toString().toStdString();
}

TEST(IscDateTime, TimesAreTenThousandthsOfASecond)
{
    EXPECT_EQ(encodeIscTime(QTime(0, 0)), 0u);
    EXPECT_EQ(encodeIscTime(QTime(1, 2, 3, 456)), (3723u * 1000 + 456) * 10);
    EXPECT_EQ(decodeIscTime(863999999), QTime(23, 59, 59, 999));
    EXPECT_EQ(decodeIscTime(encodeIscTime(QTime(12, 34, 56, 789))), QTime(12, 34, 56, 789));
}

TEST(IscDateTime, TimestampsKeepTheirFieldsAcrossClockChanges)
{
    // 2:30 on the night the clocks go forward does not exist in local time
    // in much of Europe; the value must still come back as written.
    const QDateTime dt = makeTimestamp(QDate(2024, 3, 31), QTime(2, 30));
    EXPECT_EQ(dt.date(), QDate(2024, 3, 31));
    EXPECT_EQ(dt.time(), QTime(2, 30));
}

} // namespace
