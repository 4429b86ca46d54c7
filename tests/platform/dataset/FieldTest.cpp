/*
 * Checks how dataset fields turn texts, numbers, dates and bytes into stored values and back, and
 * which inputs they refuse. The AllTypes fixture opens an in-memory dataset and leaves it on a
 * newly appended record, so a test body can write its fields at once. A value goes through the
 * field into the record buffer and is read back through the same field, often from a table of
 * cases that share one record. The expected texts have a decimal comma and day-first dates, so the
 * library formats are forced first. The plain tests at the end build fields by hand to check
 * names, order and a missing dataset.
 */
#include "VectorDataSet.h"

#include "platform/core/FormatSettings.h"
#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/DateTimeFields.h"
#include "support/DatabaseErrorText.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

using namespace korvaf;
using korvaf::test::errorOf;
using korvaf::testing::VectorDataSet;

namespace {

// One record being inserted, with a field of every kept fixed-size type.
struct AllTypes : ::testing::Test
{
    VectorDataSet ds;

    void SetUp() override
    {
        forceLibraryFormats();
        TFieldDefs &defs = ds.FieldDefs();
        defs.Add(QStringLiteral("S"), ftString, 5);
        defs.Add(QStringLiteral("SI"), ftSmallint);
        defs.Add(QStringLiteral("I"), ftInteger);
        defs.Add(QStringLiteral("W"), ftWord);
        defs.Add(QStringLiteral("L"), ftLargeint);
        defs.Add(QStringLiteral("F"), ftFloat);
        defs.Add(QStringLiteral("C"), ftCurrency);
        // The size of this field is its number of decimals: 12,345 is kept as 12,35.
        defs.Add(QStringLiteral("BCD"), ftBCD, 2);
        defs.Add(QStringLiteral("B"), ftBoolean);
        defs.Add(QStringLiteral("D"), ftDate);
        defs.Add(QStringLiteral("T"), ftTime);
        defs.Add(QStringLiteral("DT"), ftDateTime);
        defs.Add(QStringLiteral("WS"), ftWideString, 4);
        defs.Add(QStringLiteral("BY"), ftBytes, 3);
        defs.Add(QStringLiteral("VB"), ftVarBytes, 4);
        defs.Add(QStringLiteral("G"), ftGuid, 38);
        // Opening creates the fields from the definitions above, so these must be complete by now.
        // Append then puts the dataset in insert mode, without which a field write raises an
        // error.
        ds.Open();
        ds.Append();
    }
    TField *F(const char *name) { return ds.FieldByName(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(AllTypes, TextsAreWrittenAndReadInTheLibraryFormats)
{
    struct Case
    {
        const char *field;
        QString text;
        QString stored; // AsString afterwards
    };
    // Some texts come back in another form. The hyphens of 1-3-2025 are read as separators and day
    // and month are padded, "tr" is enough of a start for True, a time at midnight is left out of
    // a date-time text, and -0,004 rounds to zero at two decimals and loses its sign.
    const Case cases[] = {
        {"S", QStringLiteral("àèìòù€"), QStringLiteral("àèìòù")}, // cut to Size
        {"SI", QStringLiteral("-32768"), QStringLiteral("-32768")},
        {"I", QStringLiteral(" 42 "), QStringLiteral("42")},
        {"W", QStringLiteral("65535"), QStringLiteral("65535")},
        {"L", QStringLiteral("-9000000000"), QStringLiteral("-9000000000")},
        {"F", QStringLiteral("1234,5"), QStringLiteral("1234,5")},
        {"F", QStringLiteral("0,1"), QStringLiteral("0,1")},
        {"C", QStringLiteral("-0,25"), QStringLiteral("-0,25")},
        {"BCD", QStringLiteral("12,345"), QStringLiteral("12,35")},
        {"BCD", QStringLiteral("-0,004"), QStringLiteral("0")},
        {"B", QStringLiteral("tr"), QStringLiteral("True")},
        {"B", QStringLiteral("FALSE"), QStringLiteral("False")},
        {"D", QStringLiteral("29/02/2024"), QStringLiteral("29/02/2024")},
        {"D", QStringLiteral("1-3-2025"), QStringLiteral("01/03/2025")},
        {"T", QStringLiteral("7:05"), QStringLiteral("07:05:00")},
        {"DT", QStringLiteral("31/12/1999 23:59:58"), QStringLiteral("31/12/1999 23:59:58")},
        {"DT", QStringLiteral("01/01/2000"), QStringLiteral("01/01/2000")},
        {"WS", QStringLiteral("Ωmega"), QStringLiteral("Ωmeg")},
        {"G", QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"),
         QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
    };
    for (const Case &c : cases) {
        F(c.field)->SetAsString(c.text);
        EXPECT_EQ(F(c.field)->AsString(), c.stored) << c.field << " " << qPrintable(c.text);
        // A value rounded to zero is still a value: only the flag in the record tells null from 0.
        EXPECT_FALSE(F(c.field)->IsNull()) << c.field;
    }
}

TEST_F(AllTypes, BadTextsAreRefusedWithTheFieldName)
{
    struct Case
    {
        const char *field;
        QString text;
        QString error;
    };
    // A text that cannot be read is quoted in the message, while a number that was read but does
    // not fit is shown bare with the allowed range. The date and time messages quote the text
    // without naming the field. 1.5 fails because the dot is not the decimal separator.
    const Case cases[] = {
        {"I", QStringLiteral("12a"),
         QStringLiteral("'12a' is not a valid integer value for field 'I'")},
        {"F", QStringLiteral("1.5"),
         QStringLiteral("'1.5' is not a valid floating point value for field 'F'")},
        {"SI", QStringLiteral("40000"),
         QStringLiteral("40000 is not a valid value for field 'SI'. "
                        "The allowed range is -32768 to 32767")},
        {"W", QStringLiteral("-1"),
         QStringLiteral("-1 is not a valid value for field 'W'. The allowed range is 0 to 65535")},
        {"B", QStringLiteral("si"),
         QStringLiteral("'si' is not a valid boolean value for field 'B'")},
        {"D", QStringLiteral("31/02/2024"), QStringLiteral("'31/02/2024' is not a valid date")},
        {"T", QStringLiteral("25:00"), QStringLiteral("'25:00' is not a valid time")},
    };
    for (const Case &c : cases) {
        // Starting from null lets the last check show that the refused text wrote nothing.
        F(c.field)->Clear();
        EXPECT_EQ(errorOf([&] { F(c.field)->SetAsString(c.text); }), c.error) << c.field;
        EXPECT_TRUE(F(c.field)->IsNull()) << c.field;
    }
}

TEST_F(AllTypes, AnEmptyTextClearsNumbersAndDates)
{
    // Each text is valid for its field, so the field surely holds a value before it is cleared.
    // Text, byte and GUID fields are not in the table, so this test says nothing about them.
    const std::pair<const char *, const char *> cases[] = {
        {"SI", "1"}, {"I", "1"}, {"W", "1"}, {"L", "1"}, {"F", "1"}, {"C", "1"}, {"BCD", "1"},
        {"B", "T"}, {"D", "01/01/2000"}, {"T", "10:00"}, {"DT", "01/01/2000 10:00"},
    };
    for (const auto &[name, text] : cases) {
        F(name)->SetAsString(QString::fromLatin1(text));
        ASSERT_FALSE(F(name)->IsNull()) << name;
        F(name)->SetAsString(QString());
        EXPECT_TRUE(F(name)->IsNull()) << name;
        // A null field gives an invalid variant, not a zero or an empty date.
        EXPECT_FALSE(F(name)->Value().isValid()) << name;
        EXPECT_EQ(F(name)->AsString(), QString()) << name;
    }
}

TEST_F(AllTypes, ValuesKeepTheirType)
{
    F("I")->SetValue(QStringLiteral("12"));
    // The text was converted on writing, so the variant holds an int and no longer a string.
    EXPECT_EQ(F("I")->Value(), QVariant(12));
    F("F")->SetValue(2.5);
    EXPECT_EQ(F("F")->Value().toDouble(), 2.5);
    // A half goes up here: 2.5 gives 3, where rounding to the even number would give 2.
    EXPECT_EQ(F("F")->AsInteger(), 3);
    F("D")->SetValue(QDate(2025, 4, 25));
    EXPECT_EQ(F("D")->Value(), QVariant(QDate(2025, 4, 25)));
    // A date alone becomes midnight in UTC, so a date-time in local time would not be the same
    // value on every machine.
    EXPECT_EQ(F("D")->AsDateTime(), QDateTime(QDate(2025, 4, 25), QTime(0, 0), Qt::UTC));
    // As a number, a date counts the days from 30 December 1899, which makes 25 April 2025 day
    // 45772.
    EXPECT_DOUBLE_EQ(F("D")->AsFloat(), 45772.0);
    F("DT")->SetAsDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    // 1 January 1900 is day 2 and noon is half a day, hence 2.5.
    EXPECT_DOUBLE_EQ(F("DT")->AsFloat(), 2.5);
    F("B")->SetValue(true);
    EXPECT_EQ(F("B")->Value(), QVariant(true));
    F("L")->SetAsFloat(1e12);
    EXPECT_EQ(F("L")->AsLargeInt(), 1000000000000LL);
    F("BY")->SetValue(QByteArray("\x01\x02", 2));
    // A fixed-size bytes field of size 3 fills two bytes up with a zero. The explicit length is
    // needed, or the literal would end at its zero byte.
    EXPECT_EQ(F("BY")->Value().toByteArray(), QByteArray("\x01\x02\x00", 3));
    F("VB")->SetValue(QByteArray("abcdef"));
    // The variable-size field does not pad but cuts at its size of 4.
    EXPECT_EQ(F("VB")->Value().toByteArray(), QByteArray("abcd"));
    F("I")->SetValue(QVariant());
    EXPECT_TRUE(F("I")->IsNull());
}

TEST_F(AllTypes, WholeNumbersKeepEveryValueOfTheirWidthAndRefuseTheRest)
{
    const qint64 int64Max = std::numeric_limits<qint64>::max();
    const qint64 int64Min = std::numeric_limits<qint64>::min();
    struct Case
    {
        const char *field;
        qint64 low, high;
        // The type of the variant the field returns: the 16-bit fields widen to int, and only the
        // 64-bit one gives a long long.
        QMetaType::Type variantType;
    };
    const Case cases[] = {
        {"SI", -32768, 32767, QMetaType::Int},
        {"W", 0, 65535, QMetaType::Int},
        {"I", INT_MIN, INT_MAX, QMetaType::Int},
        {"L", int64Min, int64Max, QMetaType::LongLong},
    };
    for (const Case &c : cases) {
        for (const qint64 value : {c.low, c.high}) {
            F(c.field)->SetAsLargeInt(value);
            EXPECT_EQ(F(c.field)->AsLargeInt(), value) << c.field;
            EXPECT_EQ(F(c.field)->AsString(), QString::number(value)) << c.field;
            EXPECT_EQ(F(c.field)->Value().typeId(), int(c.variantType)) << c.field;
            EXPECT_EQ(F(c.field)->Value().toLongLong(), value) << c.field;
        }
        // The 64-bit field has no neighbours to try: adding 1 to its highest value would overflow
        // in the test itself.
        if (c.high < int64Max) {
            EXPECT_NE(errorOf([&] { F(c.field)->SetAsLargeInt(c.high + 1); }), QString())
                << c.field;
            EXPECT_NE(errorOf([&] { F(c.field)->SetAsLargeInt(c.low - 1); }), QString())
                << c.field;
        }
        // The loop above wrote low and then high, so high is the last value accepted before the
        // two refusals.
        EXPECT_EQ(F(c.field)->AsLargeInt(), c.high) << c.field; // a refused write changes nothing
    }
    // Doubles round to the nearest whole number; 2^63 is past any 64-bit value.
    F("L")->SetAsFloat(-2.5e15 - 0.6);
    // Doubles of this size are half a unit apart, so the sum above is really -2500000000000000.5,
    // and the result shows that a half goes away from zero.
    EXPECT_EQ(F("L")->AsLargeInt(), -2500000000000001LL);
    EXPECT_NE(errorOf([&] { F("L")->SetAsFloat(9223372036854775808.0); }), QString());
    // The range is checked after rounding: 2147483647.5 becomes 2147483648 and no longer fits,
    // while 2147483647.4 rounds down to the highest int and is accepted.
    EXPECT_NE(errorOf([&] { F("I")->SetAsFloat(2147483647.5); }), QString());
    F("I")->SetAsFloat(2147483647.4);
    EXPECT_EQ(F("I")->AsInteger(), INT_MAX);
}

TEST_F(AllTypes, DisplayTextsOfNumbers)
{
    forceLibraryFormats();
    F("C")->SetAsFloat(1234567.5);
    // The display text has thousands separators and two fixed decimals, while AsString gives the
    // plain number without either.
    EXPECT_EQ(F("C")->DisplayText(), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(F("C")->AsString(), QStringLiteral("1234567,5"));
    F("F")->SetAsFloat(1e20);
    EXPECT_EQ(F("F")->AsString(), QStringLiteral("1E20"));
    F("F")->SetAsFloat(1.0 / 3.0);
    // The text stops at fifteen significant digits, so it does not carry the full double.
    EXPECT_EQ(F("F")->AsString(), QStringLiteral("0,333333333333333"));
}

TEST_F(AllTypes, AccessAsAnUnsupportedTypeIsRefused)
{
    // Neither field has been written, so the refusal depends on the type asked for and not on a
    // value. The getter's result is dropped because the call itself must raise.
    EXPECT_EQ(errorOf([&] { F("D")->AsBoolean(); }),
              QStringLiteral("Cannot access field 'D' as type Boolean"));
    EXPECT_EQ(errorOf([&] { F("B")->AsDateTime(); }),
              QStringLiteral("Cannot access field 'B' as type DateTime"));
}

TEST_F(AllTypes, ReadOnlyFieldsCannotBeModified)
{
    F("I")->SetReadOnly(true);
    // With a label set, the message shows the label in place of the field name.
    F("I")->SetDisplayLabel(QStringLiteral("Numero"));
    EXPECT_EQ(errorOf([&] { F("I")->SetAsInteger(1); }),
              QStringLiteral("Field 'Numero' cannot be modified"));
}

TEST(Field, DisplayNameIsTheLabelOrTheName)
{
    // This field has no dataset: names and labels are kept by the field itself and need no record.
    TIntegerField field;
    field.SetFieldName(QStringLiteral("CODICE"));
    EXPECT_EQ(field.DisplayName(), QStringLiteral("CODICE"));
    field.SetDisplayLabel(QStringLiteral("Codice cliente"));
    EXPECT_EQ(field.DisplayLabel(), QStringLiteral("Codice cliente"));
    EXPECT_EQ(field.FieldName(), QStringLiteral("CODICE"));
}

TEST(Field, AFieldWithoutDatasetRaisesInsteadOfCrashing)
{
    TStringField field;
    // Without a dataset there is no record buffer to read, so the getter must raise a database
    // error.
    EXPECT_THROW(field.AsString(), EDatabaseError);
}

TEST(Field, DuplicateNamesInOneDatasetAreRefused)
{
    VectorDataSet ds;
    auto *a = new TIntegerField(&ds);
    a->SetFieldName(QStringLiteral("A"));
    auto *b = new TIntegerField(&ds);
    // Names are compared without regard to case, so "a" collides with "A", and the message quotes
    // the name as it was given.
    EXPECT_EQ(errorOf([&] { b->SetFieldName(QStringLiteral("a")); }),
              QStringLiteral("Duplicate field name 'a'"));
    // The refused name does not take b out of the dataset's list: it can still be moved to the
    // front, which pushes a from 0 to 1.
    b->SetIndex(0);
    EXPECT_EQ(ds.Fields()[0], b);
    EXPECT_EQ(a->Index(), 1);
}
