/*
 * Checks the search for a record by key values and the copying of a record between datasets. The
 * Names fixture fills an in-memory dataset with four rows and goes back to the first, and its
 * tests run Locate or AssignRecord and then look at the current record or the target's fields. The
 * tests without the fixture call the scan and the value comparison directly.
 */
#include "VectorDataSet.h"

#include "platform/dataset/AssignRecord.h"
#include "platform/dataset/LocateScan.h"

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::testing::VectorDataSet;

namespace {

struct Names : ::testing::Test
{
    VectorDataSet ds;
    void SetUp() override
    {
        // The definitions must be there before Open, which builds the fields that AddRowValues
        // then looks up by name.
        korvaf::testing::defineIdName(ds);
        ds.Open();
        ds.AddRowValues({{1, QStringLiteral("Rossi")}, {2, QStringLiteral("ROSSINI")},
                         {3, QStringLiteral("Città")}, {4, QStringLiteral("Bianchi")}});
        ds.First();
    }
    int CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }
};

} // namespace

TEST_F(Names, LocateFindsTheFirstMatchWithTheOptions)
{
    struct Case
    {
        QString fields;
        QVariant key;
        TLocateOptions options;
        int found; // 0: none
    };
    // A partial key still minds case, so ROSSIN passes over Rossi and finds row 2, while with both
    // options rossi stops at row 1. Ignoring case covers accented letters but does not drop the
    // accent. Numbers match by value whether given as text, int or double, and a text that is no
    // number finds nothing instead of raising. With several key fields, all values must match in
    // the same row.
    const Case cases[] = {
        {QStringLiteral("NAME"), QStringLiteral("Bianchi"), {}, 4},
        {QStringLiteral("NAME"), QStringLiteral("bianchi"), {}, 0},
        {QStringLiteral("NAME"), QStringLiteral("bianchi"), loCaseInsensitive, 4},
        {QStringLiteral("NAME"), QStringLiteral("ROSSIN"), loPartialKey, 2},
        {QStringLiteral("NAME"), QStringLiteral("rossi"),
         TLocateOptions(loCaseInsensitive) | loPartialKey, 1},
        {QStringLiteral("NAME"), QStringLiteral("CITTÀ"), loCaseInsensitive, 3},
        {QStringLiteral("NAME"), QStringLiteral("citta"), loCaseInsensitive, 0},
        {QStringLiteral("ID"), 3, {}, 3},
        {QStringLiteral("ID"), QStringLiteral("3"), {}, 3},
        {QStringLiteral("ID"), 3.0, {}, 3},
        {QStringLiteral("ID"), QStringLiteral("tre"), {}, 0},
        {QStringLiteral("ID;NAME"), QVariantList{2, QStringLiteral("ROSSINI")}, {}, 2},
        {QStringLiteral("ID;NAME"), QVariantList{2, QStringLiteral("Rossi")}, {}, 0},
    };
    for (const Case &c : cases) {
        // Each search starts from the last row, so finding row 1, 2 or 3 shows that rows before
        // the current one are searched too, and row 4 is where a failed search must leave the
        // dataset.
        ds.Last();
        const bool found = ds.Locate(c.fields, c.key, c.options);
        EXPECT_EQ(found, c.found != 0)
            << qPrintable(c.fields) << " " << qPrintable(c.key.toString());
        // Not found: the dataset stays on its record.
        EXPECT_EQ(CurrentId(), c.found ? c.found : 4) << qPrintable(c.key.toString());
    }
}

TEST_F(Names, AMatchOnTheCurrentRecordDoesNotMove)
{
    // Two steps from the first row lead to row 3, the one searched for below.
    ds.MoveBy(2);
    int scrolls = 0;
    ds.BeforeScroll = [&](TDataSet &) { ++scrolls; };
    EXPECT_TRUE(ds.Locate(QStringLiteral("NAME"), QStringLiteral("Città"), {}));
    EXPECT_EQ(CurrentId(), 3);
    // Only the Locate's own before-scroll event: no scan ran.
    EXPECT_EQ(scrolls, 1);
}

TEST_F(Names, AMissingKeyFieldIsNamedInTheError)
{
    try {
        // ID exists and NOME does not, so the message must name just the missing field and not the
        // whole list.
        ds.Locate(QStringLiteral("ID;NOME"), QVariantList{1, QStringLiteral("x")}, {});
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'NOME' not found"));
    }
}

TEST(LocateScan, AnEmptyDatasetIsNotScanned)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    ds.Open();
    // Not even the key names are looked up.
    EXPECT_FALSE(locateScan(ds, QStringLiteral("NOPE"), 1, {}));
}

TEST(LocateScan, KeyValuesCompareByValue)
{
    // Null equals null but not zero. A text is read in the library formats when the other side is
    // a number or a date, so "1,5" equals 1.5 and "02/01/2024" is 2 January. A date equals the
    // midnight of its day, and two texts compare with case.
    const std::tuple<QVariant, QVariant, bool> cases[] = {
        {1, 1.0, true},
        {QVariant(), QVariant(), true},
        {QVariant(), 0, false},
        {QStringLiteral("1,5"), 1.5, true},
        {QStringLiteral("x"), 0, false},
        {QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(0, 0)), true},
        {QDate(2024, 1, 2), QStringLiteral("02/01/2024"), true},
        {QStringLiteral("a"), QStringLiteral("A"), false},
        {qint64(5000000000), qint64(5000000000), true},
    };
    for (const auto &[a, b, equal] : cases) {
        EXPECT_EQ(keyValuesEqual(a, b), equal)
            << qPrintable(a.toString()) << " " << qPrintable(b.toString());
        // The order of the two values must not matter, whichever side has to be converted.
        EXPECT_EQ(keyValuesEqual(b, a), equal);
    }
}

TEST_F(Names, AssignRecordCopiesByNameOrByPosition)
{
    VectorDataSet dest;
    dest.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    dest.FieldDefs().Add(QStringLiteral("OTHER"), ftInteger);
    dest.Open();
    try {
        // The target is open but only browsing, so the copy must be refused.
        AssignRecord(ds, dest, true);
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dataset not in edit or insert mode"));
    }
    dest.Append();
    AssignRecord(ds, dest, true);
    EXPECT_EQ(dest.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Rossi"));
    // The source has no field OTHER, so the copy leaves it null, and the source's ID finds no
    // counterpart and is passed over.
    EXPECT_TRUE(dest.FieldByName(QStringLiteral("OTHER"))->IsNull());
    dest.Cancel();
    // By position: ID into NAME, NAME into OTHER (a text that is no number).
    dest.Append();
    ds.Last();
    EXPECT_THROW(AssignRecord(ds, dest, false), EDatabaseError);
    // The copy goes field by field and is not undone: ID 4 was already written into NAME when
    // "Bianchi" was refused by the integer field OTHER.
    EXPECT_EQ(dest.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("4"));
}
