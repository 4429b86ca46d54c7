// The host's text buffer of the copy functions: the request read in
// Windows-1252, the answer bounded by what the request occupied.
#include "context/exports/BufferHost.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvaf;

TEST(BufferHost, ReadsTheRequestInTheHostsCodePage)
{
    // 0xE8 is è in Windows-1252. The blank after it also ends the escape, which would otherwise
    // take in any hex digit that followed.
    char testo[] = "<Copia><Ditta>Caff\xe8 Sport</Ditta></Copia>";
    BufferHost b(testo);
    EXPECT_EQ(b.Richiesta(), QStringLiteral("<Copia><Ditta>Caffè Sport</Ditta></Copia>"));
    // The capacity counts the closing zero as well.
    EXPECT_EQ(b.Capacita(), std::strlen(testo) + 1);
}

TEST(BufferHost, AnAnswerThatFitsIsWrittenWhole)
{
    char testo[] = "<Copia><TabellaMaster>ART</TabellaMaster></Copia>";
    BufferHost b(testo);
    EXPECT_EQ(b.Scrivi(QStringLiteral("Copiato")), 7);
    EXPECT_STREQ(testo, "Copiato");
    // The request survives the answer written over its memory, so it can still be read after
    // Scrivi.
    EXPECT_EQ(b.Richiesta(), QStringLiteral("<Copia><TabellaMaster>ART</TabellaMaster></Copia>"));
}

TEST(BufferHost, ALongerAnswerIsCutToTheCapacity)
{
    // The text and its zero occupy 4 bytes, so 3 letters of the answer fit. XYZ stands for memory
    // that must stay untouched.
    char memoria[8] = "abc\0XYZ";
    BufferHost b(memoria);
    EXPECT_EQ(b.Scrivi(QStringLiteral("Copiato")), 3);
    // Compares all 8 bytes, since a string comparison would stop at the zero.
    EXPECT_EQ(std::memcmp(memoria, "Cop\0XYZ", 8), 0);
}

TEST(BufferHost, ANullBufferTakesNoAnswer)
{
    BufferHost b(nullptr);
    EXPECT_EQ(b.Capacita(), 0u);
    EXPECT_TRUE(b.Richiesta().isEmpty());
    EXPECT_EQ(b.Scrivi(QStringLiteral("Copiato")), 0);
}

TEST(BufferHost, AnEmptyRequestLeavesRoomForTheZeroOnly)
{
    // The capacity is 1, taken up by the zero, so not one letter is written.
    char memoria[4] = "\0XY";
    BufferHost b(memoria);
    EXPECT_EQ(b.Scrivi(QStringLiteral("Copiato")), 0);
    EXPECT_EQ(std::memcmp(memoria, "\0XY", 4), 0);
}
