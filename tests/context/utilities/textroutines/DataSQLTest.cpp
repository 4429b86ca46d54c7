#include "context/utilities/DataSQL.h"
#include "platform/core/FormatSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

TEST(DataSQLTest, MonthFirstBetweenApostrophes)
{
    EXPECT_EQ(DataSQL(QDate(2024, 3, 25)), "'03/25/2024'");
    EXPECT_EQ(DataSQL(QDate(2001, 12, 1)), "'12/01/2001'");
    EXPECT_EQ(DataSQL(QDateTime(QDate(2024, 2, 29), QTime(23, 59))), "'02/29/2024'");
}

TEST(DataSQLTest, WhateverTheShortDateFormat)
{
    const FormatSettings saved = formatSettings();
    formatSettings().shortDateFormat = QStringLiteral("yyyy-MM-dd");
    EXPECT_EQ(DataSQL(QDate(2024, 3, 5)), "'03/05/2024'");
    formatSettings() = saved;
}

} // namespace
