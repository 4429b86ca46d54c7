#include "query/TextFormatting.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct SpezzaCase
{
    const char *source;
    int start;
    int width;
    int used;
    const char *line;
};

class SpezzaRigaCases : public ::testing::TestWithParam<SpezzaCase>
{
};

TEST_P(SpezzaRigaCases, CopiesOneLineAndTellsThePositionsUsed)
{
    const SpezzaCase &c = GetParam();
    QString line;
    EXPECT_EQ(SpezzaRiga(QString::fromLatin1(c.source), line, c.start, c.width), c.used);
    EXPECT_EQ(line, QString::fromLatin1(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SpezzaRigaCases,
    ::testing::Values(
        // Words that fit, then one that does not: the blank before it is used.
        SpezzaCase{"uno due tre", 0, 8, 8, "uno due"},
        SpezzaCase{"uno due tre", 8, 8, 3, "tre"},
        // A word longer than the width is cut at the width.
        SpezzaCase{"abcdefghij", 0, 4, 4, "abcd"},
        SpezzaCase{"abcdefghij", 4, 4, 4, "efgh"},
        // A line that fills the width and is followed by a blank uses it.
        SpezzaCase{"abcd efg", 0, 4, 5, "abcd"},
        // CR LF ends the line and both are used.
        SpezzaCase{"ab\r\ncd", 0, 10, 4, "ab"},
        SpezzaCase{"ab\r\ncd", 4, 10, 2, "cd"},
        // A CR alone is one position: the next character is not lost.
        SpezzaCase{"ab\rcd", 0, 10, 3, "ab"},
        SpezzaCase{"ab\rcd", 3, 10, 2, "cd"},
        // The end of the text: nothing used.
        SpezzaCase{"ab", 2, 10, 0, ""}));

TEST(SpezzaRiga, AZeroCharacterEndsTheText)
{
    QString source = QStringLiteral("ab");
    source.append(QChar(0));
    source.append(QStringLiteral("cd"));
    QString line;
    EXPECT_EQ(SpezzaRiga(source, line, 0, 10), 2);
    EXPECT_EQ(line, QStringLiteral("ab"));
    EXPECT_EQ(SpezzaRiga(source, line, 2, 10), 0);
    // A caller that walks the text stops there instead of looping.
    EXPECT_EQ(SpezzaTesto(source, 10), QStringList{QStringLiteral("ab")});
}

TEST(SpezzaTesto, WrapsAWholeMemo)
{
    EXPECT_EQ(SpezzaTesto(QStringLiteral("la nota del cliente\r\nseconda riga"), 10),
              (QStringList{QStringLiteral("la nota"), QStringLiteral("del"), QStringLiteral("cliente"),
                           QStringLiteral("seconda"), QStringLiteral("riga")}));
    EXPECT_TRUE(SpezzaTesto(QString(), 10).isEmpty());
}

TEST(LunghezzaParola, CountsUpToABreakOrTheLimit)
{
    EXPECT_EQ(LunghezzaParola(QStringLiteral("abc def"), 0, 10), 3);
    EXPECT_EQ(LunghezzaParola(QStringLiteral("abcdef"), 1, 3), 3);
    EXPECT_EQ(LunghezzaParola(QStringLiteral("ab\rcd"), 0, 10), 2);
    EXPECT_EQ(LunghezzaParola(QStringLiteral("ab"), 5, 10), 0);
}

TEST(AllineaADestra, PadsCutsOrEmpties)
{
    EXPECT_EQ(AllineaADestra(QStringLiteral("abc"), 5), QStringLiteral("  abc"));
    EXPECT_EQ(AllineaADestra(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(AllineaADestra(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(AllineaADestra(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(AllineaADestra(QStringLiteral("abc"), -1), QString());
}

struct NumberCase
{
    double value;
    const char *noDecimals;
    const char *twoDecimals;
};

class FormattaCases : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(FormattaCases, ThousandsDotsAndDecimalComma)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(FormattaSenzaDecimali(c.value), QString::fromLatin1(c.noDecimals));
    EXPECT_EQ(FormattaDueDecimali(c.value), QString::fromLatin1(c.twoDecimals));
}

INSTANTIATE_TEST_SUITE_P(Casi, FormattaCases,
                         ::testing::Values(NumberCase{0, "", ""}, NumberCase{1, "1", "1,00"},
                                           NumberCase{1234.5, "1.235", "1.234,50"},
                                           NumberCase{-1234567.891, "-1.234.568", "-1.234.567,89"},
                                           NumberCase{999.995, "1.000", "1.000,00"},
                                           NumberCase{1.005, "1", "1,01"}, NumberCase{0.004, "0", "0,00"},
                                           NumberCase{-0.4, "0", "-0,40"},
                                           NumberCase{123456789012.0, "123.456.789.012", "123.456.789.012,00"}));

} // namespace
