/*
 * Checks the rules of the dataset's states: which operations a closed, empty or browsing dataset
 * refuses, how it passes between browse, edit and insert, and what is left after a failure.
 * Refusals are checked by their message, which errorOf takes from the operation passed to it. The
 * tests also cover moves, bookmarks, and the binding of fields to definitions at opening. Most
 * start from an open, empty dataset with the fields ID and NAME.
 */
#include "VectorDataSet.h"

#include "platform/dataset/ApplicationException.h"
#include "support/DatabaseErrorText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvaf;
using korvaf::test::errorOf;
using korvaf::testing::VectorDataSet;

namespace {

// Starts open and without rows. A test that needs other definitions has to close it, change them
// and open it again.
struct OpenIdName : ::testing::Test
{
    VectorDataSet ds;
    void SetUp() override
    {
        korvaf::testing::defineIdName(ds);
        ds.Open();
    }
};

} // namespace

// Opening is required even for reading the record count. State and IsEmpty still answer on a
// closed dataset, and IsEmpty then says true.
TEST(DataSetState, OperationsOnAClosedDatasetAreRefused)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    const QString closed = QStringLiteral("Cannot perform this operation on a closed dataset");
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"First", [&] { ds.First(); }},
        {"Next", [&] { ds.Next(); }},
        {"Append", [&] { ds.Append(); }},
        {"Delete", [&] { ds.Delete(); }},
        {"RecordCount", [&] { ds.RecordCount(); }},
        {"CheckBrowseMode", [&] { ds.CheckBrowseMode(); }},
    };
    for (const auto &[name, operation] : cases)
        EXPECT_EQ(errorOf(operation), closed) << name;
    EXPECT_EQ(ds.State(), dsInactive);
    EXPECT_TRUE(ds.IsEmpty());
}

TEST_F(OpenIdName, WritesOutsideEditOrInsertAreRefused)
{
    ds.AddRowValues({{1, QStringLiteral("uno")}});
    const QString notEditing = QStringLiteral("Dataset not in edit or insert mode");
    EXPECT_EQ(errorOf([&] { ds.Post(); }), notEditing);
    // The field refuses the write itself, before the value changes, so NAME still reads uno.
    TField *name = ds.FieldByName(QStringLiteral("NAME"));
    EXPECT_EQ(errorOf([&] { name->SetAsString(QStringLiteral("x")); }), notEditing);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("uno"));
}

TEST_F(OpenIdName, ChangingTheStructureOfAnOpenDatasetIsRefused)
{
    EXPECT_EQ(errorOf([&] { ds.FieldByName(QStringLiteral("NAME"))->SetSize(40); }),
              QStringLiteral("Cannot perform this operation on an open dataset"));
    // FieldByName raises for an unknown name where FindField returns null. Lookup ignores case, so
    // "name" finds the field NAME.
    EXPECT_EQ(errorOf([&] { ds.FieldByName(QStringLiteral("NOPE")); }),
              QStringLiteral("Field 'NOPE' not found"));
    EXPECT_EQ(ds.FindField(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(ds.FindField(QStringLiteral("name")), ds.FieldByName(QStringLiteral("NAME")));
}

TEST_F(OpenIdName, DeletingFromAnEmptyDatasetIsRefused)
{
    EXPECT_EQ(errorOf([&] { ds.Delete(); }),
              QStringLiteral("Cannot perform this operation on an empty dataset"));
}

TEST_F(OpenIdName, BofAndEofFollowTheMoves)
{
    // With no records, both ends are reached at once.
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    ds.AddRowValues({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    // MoveBy returns the distance really moved: from record 1 of 3, asking for 5 gives 2. The
    // cursor stops on the last record and Eof turns true; the way back gives -2 and Bof.
    EXPECT_EQ(ds.MoveBy(5), 2);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    EXPECT_EQ(ds.MoveBy(-5), -2);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
}

// There is no record to edit, so Edit goes into insert state, and the following Post adds a row.
TEST_F(OpenIdName, EditOfAnEmptyDatasetInserts)
{
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
    ds.Post();
    EXPECT_EQ(ds.rows.size(), 1u);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 7);
}

// What happens to a pending record depends on Modified: the first Append sets no value and is
// dropped, the second sets ID and is stored.
TEST_F(OpenIdName, CheckBrowseModePostsAModifiedRecordAndCancelsAnUntouchedOne)
{
    ds.Append();
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_TRUE(ds.rows.empty());
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(5);
    EXPECT_TRUE(ds.Modified());
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.rows.size(), 1u);
    EXPECT_FALSE(ds.Modified());
}

TEST_F(OpenIdName, CancelRestoresTheStoredValues)
{
    ds.AddRowValues({{1, QStringLiteral("uno")}});
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("due"));
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("uno"));
}

TEST_F(OpenIdName, RequiredFieldsMustHaveAValue)
{
    // Closing drops the default fields, and the next Open builds them again from the definitions,
    // so the new setting has to be made in between.
    ds.Close();
    ds.FieldDefs().Items(1)->SetRequired(true);
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    EXPECT_EQ(errorOf([&] { ds.Post(); }), QStringLiteral("Field 'NAME' must have a value"));
    // A failed check leaves the new record pending, so the missing value can still be filled in.
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_TRUE(ds.rows.empty());
}

TEST_F(OpenIdName, InsertGoesBeforeTheCurrentRecord)
{
    ds.AddRowValues({{1, QStringLiteral("a")}, {3, QStringLiteral("c")}});
    ds.Last();
    // Last stands on record 3, so the new record goes between 1 and 3.
    ds.Insert();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
    ds.Post();
    QList<int> order;
    for (ds.First(); !ds.Eof(); ds.Next())
        order.append(ds.FieldByName(QStringLiteral("ID"))->AsInteger());
    EXPECT_EQ(order, (QList<int>{1, 2, 3}));
}

TEST_F(OpenIdName, BookmarksReturnToTheirRecord)
{
    ds.AddRowValues({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    ds.First();
    ds.Next();
    const TBookmark bookmark = ds.GetBookmark();
    // A bookmark of another size would make the jump below meaningless, so the test stops here.
    ASSERT_EQ(bookmark.size(), 4);
    ds.Last();
    ds.GotoBookmark(bookmark);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    ds.Append();
    // A record that has not been posted has no place to return to, so its bookmark is empty.
    EXPECT_TRUE(ds.GetBookmark().isEmpty());
    ds.Cancel();
}

// Default fields are made at opening, one per definition, and vanish at closing. A field created
// beforehand switches this off: the second dataset has two definitions but keeps one field, and it
// is the same object after the close.
TEST_F(OpenIdName, DefaultFieldsGoAtCloseAndPersistentOnesStay)
{
    EXPECT_TRUE(ds.DefaultFields());
    EXPECT_EQ(ds.FieldCount(), 2);
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);
    VectorDataSet persistent;
    korvaf::testing::defineIdName(persistent);
    auto *name = new TStringField(&persistent, 20);
    name->SetFieldName(QStringLiteral("NAME"));
    persistent.Open();
    EXPECT_FALSE(persistent.DefaultFields());
    EXPECT_EQ(persistent.FieldCount(), 1);
    persistent.Close();
    EXPECT_EQ(persistent.FieldCount(), 1);
    EXPECT_EQ(persistent.FieldByName(QStringLiteral("NAME")), name);
}

TEST(DataSetState, APersistentFieldWithoutDefinitionStopsTheOpening)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    auto *field = new TIntegerField(&ds);
    field->SetFieldName(QStringLiteral("MISSING"));
    EXPECT_EQ(errorOf([&] { ds.Open(); }), QStringLiteral("Field 'MISSING' not found"));
    // The failed opening must leave the dataset inactive, so that it can be tried again with other
    // fields.
    EXPECT_FALSE(ds.Active());
    auto *mismatch = new TStringField(nullptr, 5);
    // The field without a definition has to go first, or the second opening would report it again
    // instead of the mismatch.
    delete field;
    mismatch->SetFieldName(QStringLiteral("ID"));
    // Named before it is attached. In the message, "expecting" is the type of the field and
    // "actual" that of the definition of ID.
    mismatch->SetDataSet(&ds);
    EXPECT_EQ(errorOf([&] { ds.Open(); }),
              QStringLiteral("Type mismatch for field 'ID', expecting: String actual: Integer"));
}

TEST(DataSetState, ClassNameHasNoNamespace)
{
    VectorDataSet ds;
    // The derived test class reports the name of its base, without the korvaf qualifier.
    EXPECT_EQ(ds.ClassName(), QStringLiteral("TDataSet"));
}
