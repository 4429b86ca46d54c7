/*
 * Checks that decimal texts, with comma or point, are ordered by value and not by characters:
 * "7,25" comes before "10".
 */
#include "query/DecimalText.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

TEST(ConfrontaDecimali, ComparesByValue)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    // The last pair differs beyond what a double can hold.
    const Case cases[] = {{"10", "7,25", 1},   {"7,25", "7,3", -1}, {"-3,5", "-20", 1}, {"0", "-0,00", 0},
                          {"100", "99,99", 1}, {"1.50", "1,5", 0},  {"-1", "0", -1},    {"12345678901234567,89", "12345678901234567,9", -1}};
    for (const Case &c : cases) {
        const int r = ConfrontaDecimali(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, as just its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

} // namespace
