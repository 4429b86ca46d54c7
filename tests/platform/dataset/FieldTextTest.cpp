/*
 * Checks the functions that turn numbers, dates and times into text and back, without a dataset or
 * a field. Each test forces the library formats first, because the separators and the day-first
 * order of the expected results come from them.
 */
#include "platform/core/FormatSettings.h"
#include "platform/dataset/FieldText.h"

#include <gtest/gtest.h>

using namespace korvaf;

TEST(FieldText, FloatsUseTheLibraryDecimalSeparator)
{
    forceLibraryFormats();
    // Up to fifteen digits are written in full, so 1e15, which needs sixteen, turns to exponent
    // form. Negative zero loses its sign.
    const std::pair<double, const char *> cases[] = {
        {0, "0"}, {-0.0, "0"}, {1.5, "1,5"}, {-2.25, "-2,25"}, {100, "100"},
        {1e-5, "1E-5"}, {123456789012345.0, "123456789012345"}, {1e15, "1E15"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(fieldtext::formatFloat(value), QString::fromLatin1(text)) << value;
}

TEST(FieldText, ParsingAcceptsOnlyTheLibrarySeparator)
{
    forceLibraryFormats();
    // Blanks around the number and a missing leading zero are accepted. A thousands dot is
    // refused, although formatNumber writes it. The number in a refused case is only a filler and
    // is not compared.
    const std::tuple<const char *, bool, double> cases[] = {
        {"1,5", true, 1.5}, {" -3 ", true, -3}, {",5", true, 0.5}, {"1E3", true, 1000},
        {"1.5", false, 0}, {"1.000,5", false, 0}, {"", false, 0}, {"abc", false, 0},
        {"1,2,3", false, 0},
    };
    for (const auto &[text, ok, value] : cases) {
        double parsed = 0;
        EXPECT_EQ(fieldtext::parseFloat(QString::fromLatin1(text), &parsed), ok) << text;
        if (ok) {
            EXPECT_DOUBLE_EQ(parsed, value) << text;
        }
    }
}

TEST(FieldText, NumbersWithThousands)
{
    forceLibraryFormats();
    EXPECT_EQ(fieldtext::formatNumber(1234567.891, 2), QStringLiteral("1.234.567,89"));
    // Rounding comes before grouping: -999.999 becomes -1000.00 and gains a thousands separator.
    EXPECT_EQ(fieldtext::formatNumber(-999.999, 2), QStringLiteral("-1.000,00"));
    // What rounds to zero is written without the minus sign.
    EXPECT_EQ(fieldtext::formatNumber(-0.001, 2), QStringLiteral("0,00"));
    EXPECT_EQ(fieldtext::formatNumber(12, 0), QStringLiteral("12"));
}

TEST(FieldText, DatesDayFirstWithTwoDigitYearsNearToday)
{
    forceLibraryFormats();
    QDate date;
    ASSERT_TRUE(fieldtext::parseDate(QStringLiteral("5/6/24"), &date));
    EXPECT_EQ(date, QDate(2024, 6, 5));
    ASSERT_TRUE(fieldtext::parseDate(QStringLiteral("05.06.1980"), &date));
    EXPECT_EQ(date, QDate(1980, 6, 5));
    EXPECT_FALSE(fieldtext::parseDate(QStringLiteral("32/01/2024"), &date));
    // The whole text must be a date, so a trailing letter refuses it.
    EXPECT_FALSE(fieldtext::parseDate(QStringLiteral("2024-01-05x"), &date));
    EXPECT_EQ(fieldtext::formatDate(QDate(2024, 6, 5)), QStringLiteral("05/06/2024"));
    QDateTime value;
    ASSERT_TRUE(fieldtext::parseDateTime(QStringLiteral("05/06/2024 10:20:30"), &value));
    EXPECT_EQ(value.date(), QDate(2024, 6, 5));
    EXPECT_EQ(value.time(), QTime(10, 20, 30));
    EXPECT_EQ(fieldtext::formatDateTime(value), QStringLiteral("05/06/2024 10:20:30"));
}
