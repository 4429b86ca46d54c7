// A walk over a plain in-memory dataset reads its fields in place and
// steps without the general way: values of every width, the empty texts
// that read as null, the step taken through the base class, and a field
// that leaves its dataset for another.
#include "MemoryWalkFixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

// One field of a given type and size, and the values written to it in
// its native format (a null QByteArray writes null), with whether each
// must read as a value.
struct WidthCase
{
    const char *what;
    TFieldType type;
    int size;
    std::vector<std::pair<QByteArray, bool>> values;
};

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

QByteArray text(const char *value, int length)
{
    QByteArray out(value);
    out.resize(length, '\0');
    return out;
}

QByteArray filled(int length, char first)
{
    QByteArray out(length, '\0');
    for (int i = 0; i + 1 < length; ++i)
        out[i] = char(first + i % 26);
    return out;
}

const WidthCase kWidths[] = {
    // Texts whose native widths are those of the numbers: the empty text
    // still reads as null.
    {"a text of 1 character", ftString, 1,
     {{text("A", 2), true}, {text("", 2), false}, {QByteArray(), false}}},
    {"a text of 3 characters", ftString, 3,
     {{text("abc", 4), true}, {text("", 4), false}, {text("x", 4), true}}},
    {"a text of 7 characters", ftString, 7,
     {{text("abcdefg", 8), true}, {text("", 8), false}}},
    {"a text of 15 characters", ftString, 15, {{filled(16, 'a'), true}, {text("", 16), false}}},
    {"a text of 40 characters", ftString, 40, {{filled(41, 'b'), true}, {text("", 41), false}}},
    {"a text of 70 characters", ftString, 70, {{filled(71, 'c'), true}, {text("", 71), false}}},
    {"a wide text of 1 character", ftWideString, 1,
     {{bytes({'x', 0, 0, 0}), true}, {bytes({0, 1, 0, 0}), true}, {bytes({0, 0, 0, 0}), false}}},
    {"a wide text of 3 characters", ftWideString, 3,
     {{bytes({'a', 0, 'b', 0, 'c', 0, 0, 0}), true}, {QByteArray(8, '\0'), false}}},
    // Numbers and bytes: zero bytes are a value, never an empty text.
    {"a small integer", ftSmallint, 0, {{bytes({0, 0}), true}, {bytes({1, 2}), true}}},
    {"an integer", ftInteger, 0, {{bytes({0, 0, 0, 0}), true}, {QByteArray(), false}}},
    {"a large integer", ftLargeint, 0,
     {{QByteArray(8, '\0'), true}, {bytes({1, 2, 3, 4, 5, 6, 7, 8}), true}}},
    {"a float", ftFloat, 0, {{QByteArray(8, '\0'), true}}},
    {"2 bytes", ftBytes, 2, {{bytes({0, 0}), true}, {bytes({0, 7}), true}}},
    {"4 bytes", ftBytes, 4, {{bytes({0, 0, 0, 0}), true}, {QByteArray(), false}}},
    {"8 bytes", ftBytes, 8, {{QByteArray(8, '\0'), true}}},
    {"20 bytes", ftBytes, 20, {{QByteArray(20, '\0'), true}, {filled(20, 'k'), true}}},
};

} // namespace

// Each value reads back as written, with its null flag, and a read writes
// no byte past the value's width.
TEST(MemoryReadInPlace, ValuesOfEveryWidthReadAsWrittenAndNoWider)
{
    forceLibraryFormats();
    for (const WidthCase &c : kWidths) {
        SCOPED_TRACE(c.what);
        TMemoryData md;
        md.FieldDefs().Add(QStringLiteral("PRIMA"), ftInteger);
        md.FieldDefs().Add(QStringLiteral("V"), c.type, c.size);
        md.Open();
        TField *first = md.FieldByName(QStringLiteral("PRIMA"));
        TField *field = md.FieldByName(QStringLiteral("V"));
        const int width = field->DataSize();
        for (size_t i = 0; i < c.values.size(); ++i) {
            const QByteArray &value = c.values[i].first;
            if (!value.isNull()) {
                ASSERT_EQ(value.size(), width);
            }
            md.Append();
            first->SetAsInteger(int(i));
            field->SetData(value.isNull() ? nullptr : value.constData());
            md.Post();
        }
        constexpr int kGuard = 80;
        size_t row = 0;
        for (md.First(); !md.Eof(); md.Next(), ++row) {
            ASSERT_LT(row, c.values.size());
            EXPECT_EQ(first->AsInteger(), int(row));
            const auto &[value, isValue] = c.values[row];
            QByteArray read(width + kGuard, char(0x5a));
            EXPECT_EQ(field->GetData(read.data()), isValue) << row;
            EXPECT_EQ(field->IsNull(), !isValue) << row;
            if (isValue) {
                EXPECT_EQ(read.left(width), value) << row;
            }
            EXPECT_EQ(read.mid(width), QByteArray(kGuard, char(0x5a))) << row;
        }
        EXPECT_EQ(row, c.values.size());
    }
}

// The same walk, stepped through the base class, which does not know the
// dataset's own way of stepping.
TEST(MemoryReadInPlace, AWalkSteppedAsADataSetShowsTheSameRecords)
{
    forceLibraryFormats();
    TMemoryData md;
    const WalkFields fields = addWalkFields(md);
    md.Open();
    appendWalkRows(md, fields);
    TDataSet &base = md;
    const std::vector<WalkRow> &rows = walkRows();
    QStringList expected;
    for (size_t i = 0; i < rows.size(); ++i)
        expected << stepText(int(i) + 1, i == 0, false, expectedValues(rows[i]));
    expected << stepText(int(rows.size()), false, true, expectedValues(rows.back()));
    for (const bool asBase : {true, false}) {
        SCOPED_TRACE(asBase ? "as a TDataSet" : "as a TMemoryData");
        QStringList steps;
        md.First();
        steps << shownStep(md, fields);
        while (!md.Eof()) {
            if (asBase)
                base.Next();
            else
                md.Next();
            steps << shownStep(md, fields);
        }
        EXPECT_EQ(steps, expected);
    }
}

// A field that leaves a dataset reads the one it joins, never the buffers
// of the one it left, even once that is gone.
TEST(MemoryReadInPlace, AFieldMovedToAnotherDatasetReadsThatOne)
{
    forceLibraryFormats();
    auto first = std::make_unique<TMemoryData>();
    auto *code = new TIntegerField(first.get());
    code->SetFieldName(QStringLiteral("CODICE"));
    first->Open();
    first->Append();
    code->SetAsInteger(11);
    first->Post();
    first->First();
    ASSERT_EQ(code->AsInteger(), 11);
    first->Close();

    TMemoryData second;
    code->SetDataSet(&second);
    first.reset();
    EXPECT_TRUE(code->IsNull());
    second.Open();
    for (int value : {21, 22}) {
        second.Append();
        code->SetAsInteger(value);
        second.Post();
    }
    QList<int> seen;
    for (second.First(); !second.Eof(); second.Next())
        seen << code->AsInteger();
    EXPECT_EQ(seen, (QList<int>{21, 22}));
}

// A handler that checks a value sees the one about to be written; once it
// has run, in success or refusal, the walk reads the records as stored.
TEST(MemoryReadInPlace, AfterAValidationTheWalkReadsTheStoredValues)
{
    forceLibraryFormats();
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("CODICE"), ftInteger);
    md.Open();
    TField *code = md.FieldByName(QStringLiteral("CODICE"));
    QList<int> validated;
    code->OnValidate = [&](TField &f) {
        validated << f.AsInteger();
        if (f.AsInteger() < 0)
            throw EDatabaseError(QStringLiteral("negativo"));
    };
    for (int value : {1, 2, 3}) {
        md.Append();
        code->SetAsInteger(value);
        md.Post();
    }
    md.First();
    md.Next();
    md.Edit();
    EXPECT_THROW(code->SetAsInteger(-5), EDatabaseError);
    code->SetAsInteger(20);
    md.Post();
    EXPECT_EQ(validated, (QList<int>{1, 2, 3, -5, 20}));
    QList<int> seen;
    for (md.First(); !md.Eof(); md.Next())
        seen << code->AsInteger();
    EXPECT_EQ(seen, (QList<int>{1, 20, 3}));
}
