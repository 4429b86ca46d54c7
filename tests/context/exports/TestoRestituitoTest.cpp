// The text returned to the host's UTF-16 buffer: cut to the capacity,
// never past it, never inside a character.
#include "context/exports/TestoRestituito.h"

#include <gtest/gtest.h>

#include <array>

using namespace korvaf;

namespace {

// capacita counts UTF-16 units and includes the closing zero: "C0042" needs 6, and with 5 it comes
// out as "C004".
struct Caso
{
    QString testo;
    int capacita;
    QString scritto;
};

class TestoRestituito : public ::testing::TestWithParam<Caso>
{
};

} // namespace

TEST_P(TestoRestituito, FitsTheCapacityAndTellsTheWholeLength)
{
    const Caso &c = GetParam();
    // Twelve units exceed the largest capacity in the table, 10, so marked units are left after
    // the buffer to show a write past its end.
    std::array<char16_t, 12> memoria;
    memoria.fill(u'#');
    KorvaFTesto t{reinterpret_cast<uint16_t *>(memoria.data()), c.capacita, -1};
    ScriviTestoRestituito(&t, c.testo);
    // The length is that of the whole text even when it was cut, so the caller can tell how much
    // room it needs. The starting -1 shows that it was really written.
    EXPECT_EQ(t.Lunghezza, c.testo.size());
    // fromUtf16 without a length reads up to a zero, so a missing terminator fails here too.
    EXPECT_EQ(QString::fromUtf16(memoria.data()), c.scritto);
    // Nothing beyond the capacity is touched.
    for (std::size_t i = std::size_t(c.capacita); i < memoria.size(); ++i)
        EXPECT_EQ(memoria[i], u'#') << i;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, TestoRestituito,
    ::testing::Values(Caso{QStringLiteral("C0042"), 10, QStringLiteral("C0042")},
                      Caso{QStringLiteral("C0042"), 6, QStringLiteral("C0042")},
                      Caso{QStringLiteral("C0042"), 5, QStringLiteral("C004")},
                      Caso{QStringLiteral("Società"), 8, QStringLiteral("Società")},
                      Caso{QString(), 4, QString()},
                      Caso{QStringLiteral("ab"), 1, QString()},
                      // "a", then U+1F600 as two units: cut before the pair.
                      Caso{QStringLiteral("a\U0001F600b"), 3, QStringLiteral("a")},
                      Caso{QStringLiteral("a\U0001F600b"), 4, QStringLiteral("a\U0001F600")}));

TEST(TestoRestituitoSenzaSpazio, OnlyTheLengthIsToldWithoutABuffer)
{
    KorvaFTesto t{nullptr, 10, -1};
    ScriviTestoRestituito(&t, QStringLiteral("C0042"));
    EXPECT_EQ(t.Lunghezza, 5);

    // With capacity 0 there is no room even for the terminator, so the one unit must keep its
    // mark.
    char16_t uno = u'#';
    KorvaFTesto zero{reinterpret_cast<uint16_t *>(&uno), 0, -1};
    ScriviTestoRestituito(&zero, QStringLiteral("C0042"));
    EXPECT_EQ(zero.Lunghezza, 5);
    EXPECT_EQ(uno, u'#');

    KorvaFTesto negativa{reinterpret_cast<uint16_t *>(&uno), -3, -1};
    ScriviTestoRestituito(&negativa, QStringLiteral("C0042"));
    EXPECT_EQ(uno, u'#');

    ScriviTestoRestituito(nullptr, QStringLiteral("C0042")); // nothing to write to
}
