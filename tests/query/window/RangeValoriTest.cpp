/*
 * Checks the rules applied to the two bounds of a range before they are used: which input box a
 * field type gets, how a typed number or date is read, and whether the bounds are in order. The
 * functions are static and work on plain strings, so no window or archive is involved. Verifica
 * returns the refusal as text, and an empty text means that the range is accepted. The comparison
 * depends on the field type, so the same pair of bounds can pass for a number and fail for a
 * string.
 */
#include "query/window/dialogs/RangeValori.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// One pair of bounds for a field type, with the refusal expected.
struct CasoRange
{
    const char *name;
    int tipo;
    QString da;
    QString a;
    QString rifiuto; // the message, or its start; empty when accepted
};

class Range : public ::testing::TestWithParam<CasoRange>
{
};

TEST_P(Range, IsComparedAsTheFieldsTypeWants)
{
    const CasoRange &c = GetParam();
    const QString rifiuto = RangeValori::Verifica(c.tipo, c.da, c.a);
    // The two outcomes need separate branches: every string starts with an empty one, so
    // startsWith() alone would let a refusal pass where none is expected.
    if (c.rifiuto.isEmpty())
        EXPECT_TRUE(rifiuto.isEmpty()) << rifiuto.toStdString();
    else
        EXPECT_TRUE(rifiuto.startsWith(c.rifiuto)) << rifiuto.toStdString();
}

const QString kErrato = QStringLiteral("Impostare correttamente i valori del range");
// Just the beginning of the message, because the value that was typed follows the quotation mark.
const QString kNonNumero = QStringLiteral("Attenzione: il valore \"");

// From 9 to 10 is in order for an integer but not for a text, where "9" comes after "1". With
// decimals, 10,5 to 10,25 is reversed because 10.5 is greater than 10.25. One empty bound leaves
// that side open, but the other must still be a number: "x" alone is refused. A thousands point
// together with a decimal comma is not read as a number. Equal bounds are accepted, and lower-case
// letters come after capitals.
INSTANTIATE_TEST_SUITE_P(
    Casi, Range,
    ::testing::Values(
        // Numbers compare as numbers, whatever their width.
        CasoRange{"IntegerNineToTen", ftInteger, QStringLiteral("9"), QStringLiteral("10"), {}},
        CasoRange{"IntegerTenToNine", ftInteger, QStringLiteral("10"), QStringLiteral("9"), kErrato},
        CasoRange{"SmallintEqual", ftSmallint, QStringLiteral("5"), QStringLiteral("5"), {}},
        CasoRange{"LargeintNegatives", ftLargeint, QStringLiteral("-10"), QStringLiteral("-9"), {}},
        CasoRange{"LargeintNegativesReversed", ftLargeint, QStringLiteral("-9"), QStringLiteral("-10"), kErrato},
        CasoRange{"FloatComma", ftFloat, QStringLiteral("2,5"), QStringLiteral("10"), {}},
        CasoRange{"FloatCommaReversed", ftFloat, QStringLiteral("10,5"), QStringLiteral("10,25"), kErrato},
        CasoRange{"BcdPointAndComma", ftBCD, QStringLiteral("1.50"), QStringLiteral("1,6"), {}},
        CasoRange{"WordBlanksAround", ftWord, QStringLiteral(" 7 "), QStringLiteral("12"), {}},
        CasoRange{"NumberNotANumber", ftInteger, QStringLiteral("dieci"), QStringLiteral("12"), kNonNumero},
        CasoRange{"NumberTwoSeparators", ftFloat, QStringLiteral("1.000,5"), QStringLiteral("2000"), kNonNumero},
        CasoRange{"NumberOnlyFromNotANumber", ftInteger, QStringLiteral("x"), QString(), kNonNumero},
        CasoRange{"NumberOnlyTo", ftInteger, QString(), QStringLiteral("9"), {}},
        // Texts compare character by character.
        CasoRange{"TextNineToTen", ftString, QStringLiteral("9"), QStringLiteral("10"), kErrato},
        CasoRange{"TextTenToNine", ftString, QStringLiteral("10"), QStringLiteral("9"), {}},
        CasoRange{"TextOrdered", ftString, QStringLiteral("ALFA"), QStringLiteral("BETA"), {}},
        CasoRange{"TextCaseMatters", ftString, QStringLiteral("alfa"), QStringLiteral("BETA"), kErrato},
        CasoRange{"TextEmptyBound", ftString, QStringLiteral("ZETA"), QString(), {}},
        CasoRange{"BothEmpty", ftInteger, QString(), QString(), {}}),
    test::caseName<CasoRange>);

struct CasoData
{
    const char *name;
    QString scritta;
    QString normalizzata;
};

class DateDelRange : public ::testing::TestWithParam<CasoData>
{
};

// A text that is not a valid date must come back exactly as it was written, with no error and no
// guess.
TEST_P(DateDelRange, AreRewrittenInTheShortDateFormatWhenTheyAreDates)
{
    EXPECT_EQ(RangeValori::NormalizzaData(GetParam().scritta), GetParam().normalizzata);
}

// Day and month are padded to two digits and a short year gets its century: 20 becomes 2020, 87
// becomes 1987. The day comes first, so 12/31/2024 has no valid month and is left alone, as is 30
// February.
INSTANTIATE_TEST_SUITE_P(
    Casi, DateDelRange,
    ::testing::Values(CasoData{"Padded", QStringLiteral("1/2/2024"), QStringLiteral("01/02/2024")},
                      CasoData{"TwoDigitYear", QStringLiteral("31/12/20"), QStringLiteral("31/12/2020")},
                      CasoData{"LastCentury", QStringLiteral("5/6/87"), QStringLiteral("05/06/1987")},
                      CasoData{"Whole", QStringLiteral("29/02/2024"), QStringLiteral("29/02/2024")},
                      CasoData{"NoSuchDay", QStringLiteral("30/02/2024"), QStringLiteral("30/02/2024")},
                      CasoData{"NotADate", QStringLiteral("ieri"), QStringLiteral("ieri")},
                      CasoData{"MonthFirstWrong", QStringLiteral("12/31/2024"), QStringLiteral("12/31/2024")}),
    test::caseName<CasoData>);

// A type that holds a date gets "Data", with or without a time. A time alone counts as an ordinary
// value.
TEST(RangeValori, DateFieldsGetTheDateBoxes)
{
    EXPECT_EQ(RangeValori::TipoPer(ftDate), QStringLiteral("Data"));
    EXPECT_EQ(RangeValori::TipoPer(ftDateTime), QStringLiteral("Data"));
    EXPECT_EQ(RangeValori::TipoPer(ftTime), QStringLiteral("Valore"));
    EXPECT_EQ(RangeValori::TipoPer(ftInteger), QStringLiteral("Valore"));
    EXPECT_EQ(RangeValori::TipoPer(ftString), QStringLiteral("Valore"));
}

// The number comes back as text with a point, and its digits are kept as typed: "-12,50" keeps its
// final zero and ",5" gains none in front. The second argument can be omitted when only the
// validity matters. Exponents and a sign without digits are refused.
TEST(RangeValori, ReadsNumbersWithACommaAsThePoint)
{
    QString decimale;
    EXPECT_TRUE(RangeValori::LeggiNumero(QStringLiteral("-12,50"), &decimale));
    EXPECT_EQ(decimale, QStringLiteral("-12.50"));
    EXPECT_TRUE(RangeValori::LeggiNumero(QStringLiteral(",5"), &decimale));
    EXPECT_EQ(decimale, QStringLiteral(".5"));
    EXPECT_FALSE(RangeValori::LeggiNumero(QStringLiteral("1e5")));
    EXPECT_FALSE(RangeValori::LeggiNumero(QStringLiteral("")));
    EXPECT_FALSE(RangeValori::LeggiNumero(QStringLiteral("-")));
}

} // namespace
