/*
 * Checks SortOnFields on TMemoryData: which keys it uses, how values of different types compare,
 * and what happens to the cursor, a pending edit and an attached grid. The usual path is to open a
 * dataset, append records in a known order, sort, and read one column back as a string of codes,
 * so that a failure shows the whole order. Ties fall back to the record identity, that is, to
 * creation order, which makes every expected order exact. The last part compares two sorting paths
 * on the same pseudo-random data.
 */
#include "MemoryDataFixtures.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

// Records of (CODICE, NOME) in creation order; NOME null where the text
// is null.
void fill(TMemoryData &md, const QList<std::pair<int, QString>> &rows)
{
    for (const auto &[code, name] : rows) {
        md.Append();
        md.FieldByName(QStringLiteral("CODICE"))->SetAsInteger(code);
        // A null QString means that the field is not written at all, so NOME keeps the null it has
        // after Append.
        if (!name.isNull())
            md.FieldByName(QStringLiteral("NOME"))->SetAsString(name);
        md.Post();
    }
}

QStringList codes(TMemoryData &md)
{
    return column(md, QStringLiteral("CODICE"));
}

} // namespace

// Null sorts first. With case respected, "a" comes before "A" and "à" after both. With case
// ignored, records 3 and 4 tie and keep creation order, 3 before 4. Descending is the exact
// reverse, ties included, so the two "b" records give 5 1 and not 1 5.
TEST(MemorySort, SortsOnTheNamedFieldsInEitherDirection)
{
    struct Case
    {
        QString fields;
        bool caseInsensitive;
        bool descending;
        QString expected; // CODICE in the sorted order
    };
    // 1 "b", 2 null, 3 "A", 4 "a", 5 "b", 6 "à"
    const Case cases[] = {
        {QStringLiteral("NOME"), false, false, QStringLiteral("2 4 3 6 1 5")},
        {QStringLiteral("NOME"), false, true, QStringLiteral("5 1 6 3 4 2")},
        {QStringLiteral("NOME"), true, false, QStringLiteral("2 3 4 6 1 5")},
        {QStringLiteral("NOME"), true, true, QStringLiteral("5 1 6 4 3 2")},
        {QStringLiteral("NOME;CODICE"), false, false, QStringLiteral("2 4 3 6 1 5")},
        {QStringLiteral("CODICE"), false, true, QStringLiteral("6 5 4 3 2 1")},
        // The second name is no field: the first one alone sorts.
        {QStringLiteral("NOME;NESSUNO;CODICE"), false, true, QStringLiteral("5 1 6 3 4 2")},
        // No usable key: creation order (reversed descending).
        {QStringLiteral("NESSUNO;NOME"), false, false, QStringLiteral("1 2 3 4 5 6")},
        {QString(), false, true, QStringLiteral("6 5 4 3 2 1")},
    };
    // A new dataset for each case keeps an earlier sort from influencing the order in which the
    // next one starts.
    for (const Case &c : cases) {
        TMemoryData md;
        openNames(md);
        fill(md, {{1, QStringLiteral("b")}, {2, QString()}, {3, QStringLiteral("A")},
                  {4, QStringLiteral("a")}, {5, QStringLiteral("b")}, {6, QStringLiteral("à")}});
        md.SortOnFields(c.fields, c.caseInsensitive, c.descending);
        EXPECT_EQ(codes(md).join(QLatin1Char(' ')), c.expected)
            << qPrintable(c.fields) << " " << c.caseInsensitive << c.descending;
    }
}

// Key names are read up to the first unknown one. ALTRO is no field, so CODICE behind it is
// dropped too, and the list holds NOME alone. Closing the dataset discards the list, so a pointer
// to it must not be kept across Close.
TEST(MemorySort, TheIndexListHoldsTheUsableKeys)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("x")});
    EXPECT_FALSE(md.GetIsIndexField(md.FieldByName(QStringLiteral("NOME"))));
    md.SortOnFields(QStringLiteral("NOME;ALTRO;CODICE"));
    ASSERT_NE(md.IndexList(), nullptr);
    EXPECT_EQ(md.IndexList()->size(), 1);
    EXPECT_TRUE(md.GetIsIndexField(md.FieldByName(QStringLiteral("NOME"))));
    EXPECT_FALSE(md.GetIsIndexField(md.FieldByName(QStringLiteral("CODICE"))));
    md.Close();
    EXPECT_EQ(md.IndexList(), nullptr);
}

TEST(MemorySort, NumbersDatesAndFlagsCompareByValue)
{
    // Values are given as text and parsed by the field itself, so one table serves all types. The
    // text uses a decimal comma and puts the day before the month.
    struct Case
    {
        TFieldType type;
        const char *values;   // in creation order, separated by "|"
        const char *expected; // creation numbers in sorted order
    };
    // Several rows would come out differently if compared as text or in the wrong width. As text,
    // "10" would come before "9,99", and "01/02/2024" before "31/12/2023". Read as a signed 16-bit
    // number, 65535 would be -1 and sort first. The two True values tie and stay in creation
    // order, 1 before 3.
    const Case cases[] = {
        {ftSmallint, "5|-3|0", "2 3 1"},
        {ftWord, "65535|1|300", "2 3 1"},
        {ftInteger, "100|-100|20", "2 3 1"},
        {ftLargeint, "5000000000|-1|4", "2 3 1"},
        {ftFloat, "1,5|-0,5|1,25", "2 3 1"},
        {ftCurrency, "10|9,99|10,01", "2 1 3"},
        {ftDate, "01/02/2024|31/12/2023|02/01/2024", "2 3 1"},
        {ftTime, "10:00|09:59:59|23:00", "2 1 3"},
        {ftDateTime, "01/01/2024 10:00|01/01/2024 09:00|31/12/2023 23:00", "3 2 1"},
        {ftBoolean, "True|False|True", "2 1 3"},
        // An exact decimal does not take part: creation order.
        {ftBCD, "3|1|2", "1 2 3"},
    };
    for (const Case &c : cases) {
        TMemoryData md;
        md.FieldDefs().Add(QStringLiteral("N"), ftInteger);
        // The size is given for the exact decimal alone; the other types in the table have a fixed
        // width and take 0.
        md.FieldDefs().Add(QStringLiteral("K"), c.type, c.type == ftBCD ? 2 : 0);
        md.Open();
        const QStringList values = QString::fromLatin1(c.values).split(QLatin1Char('|'));
        for (int i = 0; i < values.size(); ++i) {
            md.Append();
            // N records the creation number, counted from 1, and this is what the expected strings
            // list after the sort.
            md.FieldByName(QStringLiteral("N"))->SetAsInteger(i + 1);
            md.FieldByName(QStringLiteral("K"))->SetAsString(values[i]);
            md.Post();
        }
        md.SortOnFields(QStringLiteral("K"));
        EXPECT_EQ(column(md, QStringLiteral("N")).join(QLatin1Char(' ')),
                  QString::fromLatin1(c.expected))
            << fieldTypeName(c.type);
    }
}

TEST(MemorySort, TheCurrentRecordStaysCurrent)
{
    TMemoryData md;
    openNames(md);
    fill(md, {{1, QStringLiteral("c")}, {2, QStringLiteral("a")}, {3, QStringLiteral("b")}});
    // The cursor is placed on "c", which has to move from the first position to the third. The
    // scroll handler is attached afterwards, so this move is not counted.
    md.SetRecNo(1);
    int scrolls = 0;
    md.AfterScroll = [&](TDataSet &) { ++scrolls; };
    md.SortOnFields(QStringLiteral("NOME"));
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("c"));
    // The record is kept, not the position: the cursor stays on "c", whose number goes from 1 to
    // 3.
    EXPECT_EQ(md.RecNo(), 3);
    EXPECT_GE(scrolls, 1);
    // Records posted after a sort go by position, not by key.
    md.First();
    // Insert places the new record before the current one, here "a". "z" stays in front although
    // NOME was the sort key, because the order is not maintained after the sort.
    md.Insert();
    md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("z"));
    md.Post();
    EXPECT_EQ(column(md, QStringLiteral("NOME")).join(QLatin1Char(' ')), QStringLiteral("z a b c"));
}

// Sorting with nothing to sort is not an error: an empty dataset stays in browse mode, and a
// closed one is not opened by the call.
TEST(MemorySort, AnEmptyOrClosedDatasetIsLeftAlone)
{
    TMemoryData md;
    openNames(md);
    md.SortOnFields(QStringLiteral("NOME"));
    EXPECT_TRUE(md.IsEmpty());
    EXPECT_EQ(md.State(), dsBrowse);
    TMemoryData closed;
    closed.SortOnFields(QStringLiteral("NOME"));
    EXPECT_FALSE(closed.Active());
}

TEST(MemorySort, AnEditInProgressIsPostedNotLost)
{
    TMemoryData md;
    openNames(md);
    fill(md, {{1, QStringLiteral("c")}, {2, QStringLiteral("a")}});
    md.First();
    md.Edit();
    // The edit changes the key itself, from "c" to "b". The sort posts it first, so the new value
    // is both stored and used for the order.
    md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("b"));
    md.SortOnFields(QStringLiteral("NOME"));
    EXPECT_EQ(md.State(), dsBrowse);
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("b"));
    EXPECT_EQ(column(md, QStringLiteral("NOME")).join(QLatin1Char(' ')), QStringLiteral("a b"));
}

TEST(MemorySort, AGridFollowsTheSortedRecords)
{
    TMemoryData md;
    openNames(md);
    // Codes are created from 20 down to 1, so sorting by CODICE reverses the records completely
    // and moves the current one from the first place to the last.
    for (int i = 20; i >= 1; --i)
        fill(md, {{i, QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'))}});
    GridWindow grid(md, 6);
    md.First();
    md.SortOnFields(QStringLiteral("CODICE"));
    // The record that was current (20) is now the last one.
    EXPECT_EQ(md.FieldByName(QStringLiteral("CODICE"))->AsInteger(), 20);
    // With the current record last, the six-row window can only be filled from above it, which
    // gives 15 to 20.
    QList<int> rows;
    for (int row = 0; row < grid.link.RecordCount(); ++row) {
        // Selects which buffered row of the link the fields read from, so the loop sees what the
        // grid would show and not just the current record.
        grid.link.SetActiveRecord(row);
        rows.append(md.FieldByName(QStringLiteral("CODICE"))->AsInteger());
    }
    EXPECT_EQ(rows, (QList<int>{15, 16, 17, 18, 19, 20}));
}

// Both records have the same key, so their identity decides. Swapping the arguments swaps the
// sign, and a record compared with itself gives 0. Without this rule a quicksort, which is not
// stable, could leave equal keys in any order.
TEST(MemorySort, CompareRecordsBreaksTiesByIdentity)
{
    TMemoryData md;
    openNames(md);
    fill(md, {{1, QStringLiteral("x")}, {2, QStringLiteral("x")}});
    md.SortOnFields(QStringLiteral("NOME"));
    EXPECT_LT(md.CompareRecords(md.Records(0), md.Records(1)), 0);
    EXPECT_GT(md.CompareRecords(md.Records(1), md.Records(0)), 0);
    EXPECT_EQ(md.CompareRecords(md.Records(0), md.Records(0)), 0);
}

namespace {

// A subclass sorts through the plain quicksort with its CompareRecords;
// the component itself through its quicker path. Both must give one
// order.
class PlainSortMemoryData : public TMemoryData
{
};

void fillRandom(TMemoryData &md, unsigned seed)
{
    md.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    md.FieldDefs().Add(QStringLiteral("S"), ftString, 12);
    md.FieldDefs().Add(QStringLiteral("I"), ftInteger);
    md.FieldDefs().Add(QStringLiteral("F"), ftFloat);
    md.FieldDefs().Add(QStringLiteral("L"), ftLargeint);
    md.FieldDefs().Add(QStringLiteral("M"), ftMemo);
    md.Open();
    // The generator gives the same sequence for the same seed, so two datasets filled with equal
    // seeds hold equal records. The number of draws per record varies, but it varies alike in
    // both.
    std::mt19937 random(seed);
    // The words differ by case, accent or a longer ending, to exercise the finer steps of text
    // comparison. The last two are null and empty: the first is not written, the second is, and
    // both end up as null fields.
    const QStringList words = {QStringLiteral("Rossi"), QStringLiteral("rossi"),
                               QStringLiteral("Rossini"), QStringLiteral("Città"),
                               QStringLiteral("città"), QStringLiteral("citta"),
                               QStringLiteral("Rossi Mario"), QStringLiteral("Rossi Maria"),
                               QStringLiteral("Rossi Mariò"), QString(), QStringLiteral("")};
    // 0.0 and -0.0 are equal but have different bits, and 1.5 appears twice, which adds to the
    // ties. The extremes cover very large and very small magnitudes.
    const double floats[] = {0.0, -0.0, 1.5, -2.25, 1e300, -1e-300, 1.5};
    for (int i = 0; i < 400; ++i) {
        md.Append();
        md.FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
        const QString word = words[int(random() % words.size())];
        if (!word.isNull())
            md.FieldByName(QStringLiteral("S"))->SetAsString(word);
        // About one record in five skips the field and leaves it null; the others get a value from
        // -3 to 3. With 400 records and so few values, many ties are certain.
        if (random() % 5)
            md.FieldByName(QStringLiteral("I"))->SetAsInteger(int(random() % 7) - 3);
        if (random() % 5)
            md.FieldByName(QStringLiteral("F"))->SetAsFloat(floats[random() % 7]);
        // The values run from -9000000000 to 7000000000 in steps of 4000000000, so neither most of
        // them nor their differences fit in 32 bits.
        if (random() % 5)
            md.FieldByName(QStringLiteral("L"))
                ->SetAsLargeInt(qint64(random() % 5) * 4000000000LL - 9000000000LL);
        // The memo repeats the ID, so a test can tell whether a blob stayed with its record.
        md.FieldByName(QStringLiteral("M"))->SetAsString(QStringLiteral("memo %1").arg(i));
        md.Post();
    }
}

} // namespace

TEST(MemorySort, TheQuickPathSortsAsThePlainQuicksort)
{
    // The lists vary the type and number of keys, with text leading, following or absent, and one
    // list begins with a memo. Whatever a key contributes, both paths must agree on it.
    const QStringList keyLists = {
        QStringLiteral("S"), QStringLiteral("S;I"), QStringLiteral("S;I;F"), QStringLiteral("S;F"),
        QStringLiteral("I"), QStringLiteral("I;S"), QStringLiteral("F;S"), QStringLiteral("L;I"),
        QStringLiteral("M;S"),
    };
    for (const QString &keys : keyLists) {
        // The two lowest bits of flags cover the four combinations: bit 0 ignores case, bit 1
        // sorts descending. For example, 2 is descending with case respected.
        for (int flags = 0; flags < 4; ++flags) {
            TMemoryData quick;
            PlainSortMemoryData plain;
            fillRandom(quick, 42);
            fillRandom(plain, 42);
            quick.SortOnFields(keys, flags & 1, flags & 2);
            plain.SortOnFields(keys, flags & 1, flags & 2);
            // ID is the creation number and unique, so equal ID lists mean the same order down to
            // the ties, not merely equal keys.
            const QStringList order = column(quick, QStringLiteral("ID"));
            EXPECT_EQ(order, column(plain, QStringLiteral("ID"))) << qPrintable(keys) << flags;
            // Values and blobs moved with their records.
            QStringList memos = column(quick, QStringLiteral("M"));
            for (int i = 0; i < order.size(); ++i)
                ASSERT_EQ(memos[i], QStringLiteral("memo ") + order[i]) << qPrintable(keys);
        }
    }
}

// A comparison with NaN is false in either direction, so such a key has no proper place in the
// order. The test asks that the sort ends with all three records present, and leaves their order
// open.
TEST(MemorySort, ANotANumberKeyStillSorts)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("F"), ftFloat);
    md.Open();
    for (double value : {2.0, std::nan(""), 1.0}) {
        md.Append();
        md.FieldByName(QStringLiteral("F"))->SetAsFloat(value);
        md.Post();
    }
    md.SortOnFields(QStringLiteral("F"));
    EXPECT_EQ(md.RecordCount(), 3);
}

TEST(MemorySort, RecordsAddedAndDeletedAfterASortAreKept)
{
    TMemoryData md;
    openNames(md);
    fill(md, {{3, QStringLiteral("c")}, {1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    md.SortOnFields(QStringLiteral("NOME"));
    md.First();
    // After the sort the first record is "a" with code 1, so that is the one removed. Codes 2 to 5
    // remain for the second sort, in which records from before and after the first one are mixed.
    md.Delete();
    fill(md, {{4, QStringLiteral("d")}, {5, QStringLiteral("e")}});
    md.SortOnFields(QStringLiteral("CODICE"), false, true);
    EXPECT_EQ(codes(md).join(QLatin1Char(' ')), QStringLiteral("5 4 3 2"));
    // Emptying after two sorts and then adding one record checks that nothing from the sorted list
    // comes back.
    md.EmptyTable();
    fill(md, {{9, QStringLiteral("z")}});
    EXPECT_EQ(codes(md).join(QLatin1Char(' ')), QStringLiteral("9"));
}
