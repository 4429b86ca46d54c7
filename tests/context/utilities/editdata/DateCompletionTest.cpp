/*
 * Checks the rules that complete a date while it is typed, without any widget. CompletaData takes
 * the text as it stands after a key together with that key's Windows code, and returns the
 * completed text, the same text, or "errore1", "errore2" or "errore3" for a wrong day, month or
 * year. SoloCifre and VirtualKeyDaTastoQt are tested on their own.
 */
#include "context/utilities/DateCompletion.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// For digits the Windows key code equals the character code, so a character literal serves as the
// key.
constexpr int kDigitKey = '3';

struct CompletionCase
{
    const char *text;
    int key;
    const char *expected;
};

class CompletaDataCases : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletaDataCases, CompletesDayMonthAndYear)
{
    const CompletionCase c = GetParam();
    EXPECT_EQ(CompletaData(QString::fromUtf8(c.text), c.key), QString::fromUtf8(c.expected));
}

// The length of the text decides which part is completed. Two-digit years turn at 50: 49 becomes
// 2049 and 50 becomes 1950. The years 19 and 20 stay as typed, since they may be the start of a
// four-digit year.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletaDataCases,
    ::testing::Values(
        // day
        CompletionCase{"7/", '/', "07/"}, CompletionCase{"12", '2', "12/"}, CompletionCase{"01", '1', "01/"},
        CompletionCase{"31", '1', "31/"}, CompletionCase{"00", '0', "errore1"}, CompletionCase{"32", '2', "errore1"},
        CompletionCase{"ab", 'B', "errore1"},
        // month
        CompletionCase{"12/5/", '/', "12/05/"}, CompletionCase{"12/05", '5', "12/05/"},
        CompletionCase{"12/12", '2', "12/12/"}, CompletionCase{"12/13", kDigitKey, "errore2"},
        CompletionCase{"12/00", '0', "errore2"},
        // year
        CompletionCase{"12/05/49", '9', "12/05/2049"}, CompletionCase{"12/05/50", '0', "12/05/1950"},
        CompletionCase{"01/02/03", kDigitKey, "01/02/2003"}, CompletionCase{"01/02/99", '9', "01/02/1999"},
        CompletionCase{"12/05/19", '9', "12/05/19"}, CompletionCase{"12/05/20", '0', "12/05/20"},
        CompletionCase{"12/05/ab", 'B', "errore3"}, CompletionCase{"12/05/2 ", 0, "errore3"},
        // other lengths
        CompletionCase{"", 0, ""}, CompletionCase{"1", '1', "1"}, CompletionCase{"12/0", '0', "12/0"},
        CompletionCase{"01/02/2003", 'V', "01/02/2003"}, CompletionCase{"01/02/200", '0', "01/02/200"},
        // deleting and moving never re-complete
        CompletionCase{"12", VK_BACK, "12"}, CompletionCase{"12", VK_DELETE, "12"},
        CompletionCase{"12/05", VK_LEFT, "12/05"}, CompletionCase{"12/05/49", VK_RIGHT, "12/05/49"},
        CompletionCase{"00", VK_CANCEL, "00"}));

TEST(SoloCifre, KeepsTheDigitsOnly)
{
    EXPECT_EQ(SoloCifre(QStringLiteral("07")), 7);
    EXPECT_EQ(SoloCifre(QStringLiteral("a1b2")), 12);
    EXPECT_EQ(SoloCifre(QStringLiteral("7/")), 7);
    // With no digit at all the result is 0, the same as for a real zero.
    EXPECT_EQ(SoloCifre(QStringLiteral("xx")), 0);
    EXPECT_EQ(SoloCifre(QString()), 0);
}

TEST(VirtualKeyDaTastoQt, OnlyTheRealDeletingAndMovingKeysStopTheCompletion)
{
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Backspace), VK_BACK);
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Delete), VK_DELETE);
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Left), VK_LEFT);
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Right), VK_RIGHT);
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_7), '7');
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_V), 'V');
    // Their Qt codes equal the arrows' and the delete key's Windows codes.
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Percent), 0);
    // Qt gives the apostrophe code 0x27, which in Windows is the right arrow; likewise the percent
    // sign is 0x25, the left arrow, and the period 0x2E, the delete key. Passed on unchanged,
    // these characters would stop the completion.
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Apostrophe), 0);
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Period), 0);
    EXPECT_EQ(VirtualKeyDaTastoQt(Qt::Key_Slash), 0);
}

} // namespace
