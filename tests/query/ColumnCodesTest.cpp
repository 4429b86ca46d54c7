/*
 * Checks how the settings of an answer's column are packed into the decimal digits of one integer,
 * and how sort keys become SQL lines. From the right, the digits hold the grouping type, the total
 * mark, two digits of sort position and the descending mark: 10213 is grouping 3, total 1,
 * position 02, descending 1. The last tests cover writing an ORDER BY and cutting it off a
 * statement.
 */
#include "query/ColumnCodes.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

TEST(CodiciColonne, ReadsTheDigitsOfACode)
{
    // The text has five digits: short codes are padded with zeros, longer ones keep their last
    // five.
    EXPECT_EQ(CodiciColonne::Cifre(0), QStringLiteral("00000"));
    EXPECT_EQ(CodiciColonne::Cifre(10213), QStringLiteral("10213"));
    EXPECT_EQ(CodiciColonne::Cifre(1234567), QStringLiteral("34567"));
    EXPECT_EQ(CodiciColonne::EstraiPosizioneOrdinamento(10213), 2);
    EXPECT_EQ(CodiciColonne::EstraiPosizioneOrdinamento(3100), 31);
    EXPECT_EQ(CodiciColonne::EstraiPosizioneOrdinamento(19), 0);

    CodiciColonne codes;
    codes.ImpostaCodice(0, 10203);
    codes.ImpostaCodice(1, 12);
    EXPECT_TRUE(codes.ControlloSuTotali(1));
    EXPECT_FALSE(codes.ControlloSuTotali(0));
    EXPECT_EQ(codes.TipoRaggruppamento(0), 3);
    EXPECT_EQ(codes.TipoRaggruppamento(1), 2);
    // Index 300 lies past the 256 codes held by default and reads as 0.
    EXPECT_EQ(codes.TipoRaggruppamento(300), 0);
}

TEST(CodiciColonne, WritesOneDigitAtATime)
{
    CodiciColonne codes;
    // Just the leading digit of the text counts.
    codes.AggTipoRaggruppamento(2, QStringLiteral("4abc"));
    EXPECT_EQ(codes.Codice(2), 4);
    codes.ImpostaTotale(2, true);
    EXPECT_EQ(codes.Codice(2), 14);
    // 14 gains 3 * 100 for the position and 10000 for descending, giving 10314; the two lower
    // digits stay.
    codes.ImpostaOrdinamento(2, 3, true);
    EXPECT_EQ(codes.Codice(2), 10314);
    codes.ImpostaOrdinamento(2, 0, false);
    EXPECT_EQ(codes.Codice(2), 14);
    codes.AggTipoRaggruppamento(2, QString());
    EXPECT_EQ(codes.Codice(2), 14);
}

TEST(CodiciColonne, AreSizedByTheAnswer)
{
    CodiciColonne codes;
    EXPECT_EQ(codes.Conta(), 256);
    codes.Azzera(300);
    EXPECT_EQ(codes.Conta(), 300);
    codes.ImpostaCodice(299, 100);
    codes.ImpostaCodice(400, 200); // beyond: the codes grow
    EXPECT_EQ(codes.Codice(299), 100);
    EXPECT_EQ(codes.Codice(400), 200);
    // Keys are column numbers counted from 1, so indexes 299 and 400 give 300 and 401.
    EXPECT_EQ(codes.ChiaviOrdinamento(), (QList<int>{300, 401}));
}

TEST(CodiciColonne, SortKeysAndDirection)
{
    CodiciColonne codes;
    EXPECT_FALSE(codes.HaOrdinamento());
    EXPECT_TRUE(codes.ChiaviOrdinamento().isEmpty());
    codes.ImpostaCodice(4, 200);
    codes.ImpostaCodice(1, 100);
    codes.ImpostaCodice(2, 9); // grouping only
    EXPECT_TRUE(codes.HaOrdinamento());
    EXPECT_FALSE(codes.Discendente());
    EXPECT_EQ(codes.ChiaviOrdinamento(), (QList<int>{2, 5}));
    codes.ImpostaCodice(1, 10100);
    // Column 4 still holds 200, so one descending key is enough.
    EXPECT_TRUE(codes.Discendente());
}

TEST(LineeOrderBy, OneKeyALine)
{
    EXPECT_EQ(LineeOrderBy({1, 2}, false),
              (QStringList{QStringLiteral("ORDER BY"), QStringLiteral("1, "), QStringLiteral("2")}));
    // Descending applies to every key, not only to the last one.
    EXPECT_EQ(LineeOrderBy({1, 2}, true), (QStringList{QStringLiteral("ORDER BY"), QStringLiteral("1 DESCENDING, "),
                                                       QStringLiteral("2 DESCENDING")}));
}

TEST(TogliOrderBy, RemovesFromTheLastOrderByOn)
{
    QStringList lines{QStringLiteral("SELECT"), QStringLiteral("X"), QStringLiteral("ORDER BY"),
                      QStringLiteral("1")};
    EXPECT_TRUE(TogliOrderBy(lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT"), QStringLiteral("X")}));
    // With no ORDER BY left the call returns false and keeps both lines.
    EXPECT_FALSE(TogliOrderBy(lines));
    EXPECT_EQ(lines.size(), 2);
}

} // namespace
