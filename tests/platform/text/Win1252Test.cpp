/*
 * Converts text between QString and Windows-1252 bytes in both directions, including what happens
 * to a character that the code page lacks.
 */
#include "platform/text/Win1252.h"

#include <gtest/gtest.h>

using namespace korvaf;

TEST(Win1252, EveryByteSurvivesARoundTrip)
{
    // The code page assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D; they too must decode
    // to something that encodes back to the same byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toWin1252(fromWin1252(all)), all);
}

TEST(Win1252, MapsTheCodePageCharacters)
{
    struct Case
    {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {0xB4, 0x00B4}, // acute accent, the apostrophe stand-in of SQL literals
        {0x80, 0x20AC}, // euro sign
        {0xE0, 0x00E0}, // à
        {0x92, 0x2019}, // right single quotation mark
        {0x41, 0x0041},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromWin1252(QByteArray(1, char(c.byte))), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(toWin1252(QString(QChar(c.unicode))), QByteArray(1, char(c.byte))) << int(c.byte);
    }
}

TEST(Win1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(toWin1252(u"a\u4E2Db"), QByteArray("a?b"));
}
