#include "context/utilities/TextRoutines.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct ItemCase
{
    const char *text;
    int n;
    const char *separator;
    const char *expected;
};

class EstraiCampoCases : public ::testing::TestWithParam<ItemCase> {};

TEST_P(EstraiCampoCases, GivesTheItemWithoutBlanks)
{
    const ItemCase c = GetParam();
    EXPECT_EQ(EstraiCampo(QString::fromUtf8(c.text), c.n, QString::fromUtf8(c.separator)),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EstraiCampoCases,
    ::testing::Values(ItemCase{" CODICE ; RAGIONE SOCIALE ; CITTÀ ", 2, ";", "RAGIONESOCIALE"},
                      ItemCase{" CODICE ; RAGIONE SOCIALE ; CITTÀ ", 1, ";", "CODICE"},
                      // the last item runs to the end of the text
                      ItemCase{" CODICE ; RAGIONE SOCIALE ; CITTÀ ", 3, ";", "CITTÀ"},
                      ItemCase{" CODICE ; RAGIONE SOCIALE ; CITTÀ ", 4, ";", ""},
                      ItemCase{" CODICE ; RAGIONE SOCIALE ; CITTÀ ", 0, ";", ""},
                      ItemCase{"A;;C", 2, ";", ""},
                      ItemCase{"A;B;", 3, ";", ""},
                      ItemCase{"A;B", 1, ",", "A;B"},
                      ItemCase{"A;B", 2, ",", ""},
                      ItemCase{"", 1, ";", ""},
                      // an empty separator is never found
                      ItemCase{"A B;C", 1, "", "AB;C"},
                      ItemCase{"A;B", 2, "", ""},
                      // a longer separator: the next item starts after its first character
                      ItemCase{"A<>B<>C", 2, "<>", ">B"}));

TEST(EstraiCampoW, KeepsBlanksUnlessAskedToRemoveThem)
{
    QString result = QStringLiteral("vecchio");
    EstraiCampoW(QStringLiteral(" uno ; due  tre ;quattro"), 2, QStringLiteral(";"), result, 0);
    EXPECT_EQ(result, QStringLiteral(" due  tre "));
    EstraiCampoW(QStringLiteral(" uno ; due  tre ;quattro"), 2, QStringLiteral(";"), result, 1);
    EXPECT_EQ(result, QStringLiteral("duetre"));
    EstraiCampoW(QStringLiteral("uno;due"), 0, QStringLiteral(";"), result, 0);
    EXPECT_EQ(result, QString());
    // Characters outside the 8-bit code page survive.
    EXPECT_EQ(EstraiCampo(QStringLiteral("α;β γ"), 2, QStringLiteral(";")), QStringLiteral("βγ"));
}

TEST(TextRoutines, BlanksAndLineBreaks)
{
    EXPECT_EQ(TogliSpazi(QStringLiteral(" a b  c ")), QStringLiteral("abc"));
    EXPECT_EQ(TogliSpazi(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
    EXPECT_EQ(TogliSpaziFinali(QStringLiteral("  ab  ")), QStringLiteral("  ab"));
    EXPECT_EQ(TogliSpaziFinali(QStringLiteral("ab\t ")), QStringLiteral("ab\t"));
    EXPECT_EQ(TogliSpaziFinali(QStringLiteral("   ")), QString());
    EXPECT_EQ(TogliSpaziFinali(QString()), QString());
    // A CR LF pair gives two blanks.
    EXPECT_EQ(SostituisciACapo(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a  b c d"));
}

struct DateCase
{
    const char *sql;
    const char *expected;
};

class ConvertiDateSQLCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(ConvertiDateSQLCases, SwapsDayAndMonthOfTheDateLiterals)
{
    EXPECT_EQ(ConvertiDateSQL(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertiDateSQLCases,
    ::testing::Values(
        DateCase{"WHERE DATA='1/2/2003' AND X=1", "WHERE DATA='2/1/2003' AND X=1"},
        DateCase{"WHERE DATA='01/02/2003' AND X=1", "WHERE DATA='02/01/2003' AND X=1"},
        DateCase{"WHERE DATA='1/12/03' AND X=1", "WHERE DATA='12/1/03' AND X=1"},
        DateCase{"WHERE DATA='12/1/03' AND X=1", "WHERE DATA='1/12/03' AND X=1"},
        DateCase{"WHERE DATA='12/01/03' AND X=1", "WHERE DATA='01/12/03' AND X=1"},
        // day and month are not checked
        DateCase{"WHERE DATA='12/13/2003' ", "WHERE DATA='13/12/2003' "},
        // every literal of the text
        DateCase{"(DATA>='1/2/2003')AND(DATA<='31/12/2003')", "(DATA>='2/1/2003')AND(DATA<='12/31/2003')"},
        // a four-digit year right at the end still has seven characters after its "/"
        DateCase{"WHERE DATA='1/2/2003'", "WHERE DATA='2/1/2003'"},
        // five characters after the "/" at the end: too short
        DateCase{"WHERE DATA='1/2/03'", "WHERE DATA='1/2/03'"},
        // no second "/" where the closing apostrophe says it must be
        DateCase{"WHERE DATA='1/2-2003' AND X=1", "WHERE DATA='1/2-2003' AND X=1"},
        DateCase{"WHERE A = 10/2 + 7 ORDER BY 1", "WHERE A = 10/2 + 7 ORDER BY 1"},
        // any text of that shape, a date or not
        DateCase{"WHERE NOTE='A/B/CC' AND X=1", "WHERE NOTE='B/A/CC' AND X=1"},
        // the "/" of a literal at the very start stands too early
        DateCase{"'1/2/2003' = DATA", "'1/2/2003' = DATA"},
        DateCase{"", ""}));

} // namespace
