/*
 * Checks collation of Windows-1252 text through its sign. Word tests go through cmp, which encodes
 * both strings and reduces the result to -1, 0 or 1, while the other tests hand raw bytes to the
 * collation functions. Single-byte pairs are run exhaustively to tie compare to byte equality and
 * to sameIgnoringCase, and fixed arrays cover text that ends at a zero or at its length.
 */
#include "platform/dataset/Collation.h"
#include "platform/text/Win1252.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvaf;

namespace {
int cmp(const QString &a, const QString &b, bool ignoreCase = false)
{
    // Callers may rely on the sign of compare, not on its size, so the result is folded before it
    // is matched exactly.
    const int r = collation::compare(toWin1252(a), toWin1252(b), ignoreCase);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
} // namespace

TEST(Collation, ItalianOrderOfWords)
{
    // Each word sorts before the next one.
    const QStringList ordered = {
        QStringLiteral(""),        QStringLiteral(" a"),      QStringLiteral("-"),
        QStringLiteral("1"),       QStringLiteral("10"),      QStringLiteral("9"),
        QStringLiteral("a"),       QStringLiteral("A"),       QStringLiteral("à"),
        QStringLiteral("À"),       QStringLiteral("ab"),      QStringLiteral("Abete"),
        QStringLiteral("città"),   QStringLiteral("Città"),   QStringLiteral("cittadino"),
        QStringLiteral("e"),       QStringLiteral("é"),       QStringLiteral("è"),
        QStringLiteral("perché"),  QStringLiteral("perciò"),  QStringLiteral("Rossi"),
        QStringLiteral("rossini"), QStringLiteral("z"),       QStringLiteral("Z"),
    };
    // Neighbours are compared in both directions: 24 words give 23 pairs. A new word must
    // therefore be inserted at its sorted place.
    for (int i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_EQ(cmp(ordered[i], ordered[i + 1]), -1) << qPrintable(ordered[i]) << " < "
                                                        << qPrintable(ordered[i + 1]);
        EXPECT_EQ(cmp(ordered[i + 1], ordered[i]), 1) << qPrintable(ordered[i + 1]);
    }
}

TEST(Collation, IgnoringCaseOnlyCaseIsIgnored)
{
    // Accents still count when case does not: citta sorts before città, yet CITTÀ equals città.
    const std::tuple<QString, QString, int> cases[] = {
        {QStringLiteral("ROSSI"), QStringLiteral("rossi"), 0},
        {QStringLiteral("CITTÀ"), QStringLiteral("città"), 0},
        {QStringLiteral("Œuvre"), QStringLiteral("œuvre"), 0},
        {QStringLiteral("citta"), QStringLiteral("città"), -1},
        {QStringLiteral("Bianchi"), QStringLiteral("bianco"), -1},
        {QStringLiteral("b"), QStringLiteral("A"), 1},
    };
    for (const auto &[a, b, expected] : cases)
        EXPECT_EQ(cmp(a, b, true), expected) << qPrintable(a) << " " << qPrintable(b);
}

TEST(Collation, EqualityMatchesTheQuickTests)
{
    // Case-sensitive equality is byte equality; equality ignoring case is
    // what sameIgnoringCase answers, for every pair of bytes.
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const QByteArray x(1, char(a));
            const QByteArray y(1, char(b));
            ASSERT_EQ(collation::compare(x, y, false) == 0, a == b) << a << " " << b;
            ASSERT_EQ(collation::compare(x, y, true) == 0, collation::sameIgnoringCase(x, y))
                << a << " " << b;
            // Swapping the arguments must flip the sign, or a sort using compare would be
            // inconsistent.
            ASSERT_EQ(collation::compare(x, y, true) > 0, collation::compare(y, x, true) < 0);
        }
    }
}

TEST(Collation, ZeroTerminatedTextsStopAtTheirEnd)
{
    // The bytes after the zero differ on purpose; reading them would make the texts unequal.
    const char a[8] = {'a', 'b', 0, 'z', 'z', 0, 0, 0};
    const char b[8] = {'a', 'b', 0, 'q', 0, 0, 0, 0};
    EXPECT_EQ(collation::compareZ(a, b, 8, false), 0);
    // No terminator here, so the length 3 alone ends the reading.
    const char full[3] = {'a', 'b', 'c'};
    const char other[3] = {'a', 'b', 'd'};
    EXPECT_LT(collation::compareZ(full, other, 3, false), 0);
}
