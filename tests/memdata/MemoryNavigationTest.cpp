/*
 * Checks the everyday life of an in-memory dataset: opening it over persistent fields, walking,
 * filtering, inserting, deleting, emptying, and freeing it together with its links. Most tests
 * fill a dataset with a few named records, move to a chosen one, act, and then compare the current
 * record or the whole NOME column. Reading the column walks the dataset, so checks of the current
 * position come before it. Some tests go below the public navigation to the record buffers, where
 * a field's slot is a flag byte followed by its value. Others check that field reads follow a
 * descendant's choice of active buffer and the offsets worked out at each opening.
 */
#include "MemoryDataFixtures.h"

#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::testing;

namespace {
// The place in this list, counted from 1, is both the record number and the CODICE at the start.
const QStringList kFive = {QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre"),
                           QStringLiteral("quattro"), QStringLiteral("cinque")};

// Reads NOME from whatever record is active, without moving the dataset.
QString name(TDataSet &md)
{
    return md.FieldByName(QStringLiteral("NOME"))->AsString();
}
} // namespace

TEST(MemoryNavigation, OpeningOverAPersistentFieldOfAnUnknownTypeFails)
{
    // A data field of a type the component does not keep.
    class TimeStampField : public TField
    {
    public:
        explicit TimeStampField(TDataSet *ds) : TField(ds, ftTimeStamp, 0) {}
    };
    TMemoryData md;
    auto *field = new TimeStampField(&md);
    field->SetFieldName(QStringLiteral("QUANDO"));
    field->SetDisplayLabel(QStringLiteral("Quando"));
    // The message names the field by its display label, not by its field name QUANDO.
    EXPECT_EQ(errorOf([&] { md.Open(); }), QStringLiteral("Field 'Quando' is of an unknown type"));
    // The failed opening leaves the dataset closed, so the field can be changed and Open called
    // again below.
    EXPECT_FALSE(md.Active());
    // The same type as a calculated field does not stop the opening.
    field->SetFieldKind(fkCalculated);
    auto *code = new TIntegerField(&md);
    code->SetFieldName(QStringLiteral("CODICE"));
    md.Open();
    // Only CODICE gets a definition. The calculated field has no stored data to define.
    EXPECT_EQ(md.FieldDefs().Count(), 1);
}

TEST(MemoryNavigation, OpeningOverPersistentFieldsRebuildsTheDefinitions)
{
    TMemoryData md;
    // A stale definition with no field behind it. Opening must replace it with one made from NOME,
    // or the count below would be 2.
    md.FieldDefs().Add(QStringLiteral("VECCHIO"), ftInteger);
    auto *field = new TStringField(&md, 8);
    field->SetFieldName(QStringLiteral("NOME"));
    md.Open();
    ASSERT_EQ(md.FieldDefs().Count(), 1);
    EXPECT_EQ(md.FieldDefs().Items(0)->Name(), QStringLiteral("NOME"));
    EXPECT_EQ(md.FieldDefs().Items(0)->Size(), 8);
    // Ten bytes for a text of size 8: one flag byte, eight characters and the closing zero.
    EXPECT_EQ(md.RecordSize(), 10);
}

TEST(MemoryNavigation, WalkingForwardAndBackward)
{
    TMemoryData md;
    openNames(md, kFive);
    EXPECT_EQ(md.RecordCount(), 5);
    EXPECT_EQ(column(md, QStringLiteral("NOME")), kFive);
    QStringList backward;
    // Bof is not yet set on arriving at the first record, only when Prior finds nothing before it.
    // That is why "uno" is still collected before the loop ends.
    for (md.Last(); !md.Bof(); md.Prior())
        backward.append(name(md));
    EXPECT_EQ(backward, (QStringList{QStringLiteral("cinque"), QStringLiteral("quattro"),
                                     QStringLiteral("tre"), QStringLiteral("due"),
                                     QStringLiteral("uno")}));
}

TEST(MemoryNavigation, RecNoFollowsThePositionAndSetsIt)
{
    TMemoryData md;
    openNames(md, kFive);
    md.First();
    EXPECT_EQ(md.RecNo(), 1);
    md.MoveBy(3);
    EXPECT_EQ(md.RecNo(), 4);
    md.SetRecNo(2);
    EXPECT_EQ(name(md), QStringLiteral("due"));
    // Only 1 to 5 are record numbers here. Anything else is ignored without an exception and the
    // position stays on 2.
    for (int outside : {0, 6, -1}) {
        md.SetRecNo(outside);
        EXPECT_EQ(md.RecNo(), 2) << outside;
    }
    TMemoryData empty;
    openNames(empty);
    // Zero stands for no record, since real numbers start at 1.
    EXPECT_EQ(empty.RecNo(), 0);
}

TEST(MemoryNavigation, RecNoOfAFilteredDatasetCountsHiddenRecords)
{
    TMemoryData md;
    openNames(md, kFive);
    // Lets through records 1 and 4 and hides the three others.
    md.SetOnFilterRecord([](TDataSet &d, bool &accept) {
        accept = d.FieldByName(QStringLiteral("NOME"))->AsString().startsWith(QLatin1Char('q'))
                 || d.FieldByName(QStringLiteral("NOME"))->AsString() == QStringLiteral("uno");
    });
    md.SetFiltered(true);
    EXPECT_FALSE(md.IsSequenced());
    EXPECT_EQ(column(md, QStringLiteral("NOME")),
              (QStringList{QStringLiteral("uno"), QStringLiteral("quattro")}));
    // The count is of stored records, hidden ones included, so it cannot tell how many a filtered
    // walk will show.
    EXPECT_EQ(md.RecordCount(), 5);
    md.Last();
    // "quattro" is the second visible record but the fourth stored one, and RecNo gives the stored
    // place.
    EXPECT_EQ(md.RecNo(), 4);
    md.SetFiltered(false);
    // Turning the filter off goes back to the first record instead of staying on "quattro".
    EXPECT_EQ(name(md), QStringLiteral("uno"));
    EXPECT_TRUE(md.IsSequenced());
}

TEST(MemoryNavigation, AFilterFailureRejectsItsRecordIsReportedOnceAndNavigationGoesOn)
{
    TMemoryData md;
    openNames(md, kFive);
    int reported = 0;
    // The handler is set for the whole application and holds a reference to a local counter, so it
    // must be taken off before the test ends.
    setApplicationExceptionHandler([&](std::exception_ptr) { ++reported; });
    md.SetOnFilterRecord([](TDataSet &d, bool &accept) {
        if (d.FieldByName(QStringLiteral("NOME"))->AsString() == QStringLiteral("tre"))
            throw EDatabaseError(QStringLiteral("guasto"));
        accept = true;
    });
    md.SetFiltered(true);
    QStringList seen = column(md, QStringLiteral("NOME"));
    // Walked again: the failing record is met again, and not told again.
    seen += column(md, QStringLiteral("NOME"));
    QStringList expected = kFive;
    expected.removeAll(QStringLiteral("tre"));
    // The failing record is left out of both walks, and the records after it are still reached.
    EXPECT_EQ(seen, expected + expected);
    EXPECT_EQ(reported, 1);
    // A filter set anew tells its own failure.
    md.SetOnFilterRecord([](TDataSet &, bool &) { throw EDatabaseError(QStringLiteral("altro")); });
    // The new filter throws for every record, so all are rejected and the dataset looks empty.
    EXPECT_TRUE(md.IsEmpty());
    setApplicationExceptionHandler(nullptr);
    // Only one report is added, although the new filter rejects every one of the five records by
    // throwing.
    EXPECT_EQ(reported, 2);
}

TEST(MemoryNavigation, ChangingTheFilterHandlerOfAFilteredDatasetGoesToTheFirst)
{
    TMemoryData md;
    openNames(md, kFive);
    // Filtering is switched on before there is a handler, so that setting the handler alone has to
    // refresh the view.
    md.SetFiltered(true);
    md.Last();
    md.SetOnFilterRecord([](TDataSet &d, bool &accept) {
        accept = d.FieldByName(QStringLiteral("CODICE"))->AsInteger() > 2;
    });
    // The first record with a CODICE above 2 is the third. "cinque" passes the filter as well, so
    // staying there would have been possible but is not what happens.
    EXPECT_EQ(name(md), QStringLiteral("tre"));
}

TEST(MemoryNavigation, AskingForAMissingRecordWithCheckingRaises)
{
    OpenMemoryData md;
    openNames(md, kFive);
    md.SetRecNo(3);
    // Moves the underlying cursor only, so that a request for the current record has nothing to
    // return.
    md.InternalFirst();
    // The cursor is before the first record now.
    QByteArray bytes(md.RecBufSize(), '\0');
    char *buffer = bytes.data();
    // The same request is made twice: without checking the failure is only a result code, with
    // checking it becomes an exception.
    EXPECT_EQ(md.GetRecord(buffer, gmCurrent, false), grError);
    EXPECT_EQ(errorOf([&] { md.GetRecord(buffer, gmCurrent, true); }),
              QStringLiteral("No data found"));
}

TEST(MemoryNavigation, NewRecordsGoWhereTheCursorIs)
{
    struct Case
    {
        const char *name;
        // Moves the dataset to the place from which the new record is added.
        std::function<void(TMemoryData &)> position;
        bool append;
        QStringList expected;
    };
    // An insert goes before the current record: standing on "b" gives a, new, b, c. On the last
    // record it still goes before "c", so only an append can add at the end, and it does so from
    // any position.
    const Case cases[] = {
        {"insert on the first", [](TMemoryData &d) { d.First(); }, false,
         {QStringLiteral("new"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"insert on the second", [](TMemoryData &d) { d.First(); d.Next(); }, false,
         {QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("b"), QStringLiteral("c")}},
        {"insert on the last", [](TMemoryData &d) { d.Last(); }, false,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new"), QStringLiteral("c")}},
        {"append from the first", [](TMemoryData &d) { d.First(); }, true,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("new")}},
    };
    for (const Case &c : cases) {
        TMemoryData md;
        openNames(md, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        c.position(md);
        if (c.append)
            md.Append();
        else
            md.Insert();
        md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("new"));
        md.Post();
        // The posted record is the current one. This is checked first because reading the column
        // moves the dataset.
        EXPECT_EQ(name(md), QStringLiteral("new")) << c.name;
        EXPECT_EQ(column(md, QStringLiteral("NOME")), c.expected) << c.name;
    }
}

TEST(MemoryNavigation, AnInsertIntoAnEmptyDatasetGoesAtTheStart)
{
    TMemoryData md;
    openNames(md);
    // There is no current record to go before, so the new one must land at position 0.
    md.Insert();
    md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("solo"));
    md.Post();
    EXPECT_EQ(md.RecordCount(), 1);
    // RecordPos counts from 0 and RecNo from 1, so both describe the same first record.
    EXPECT_EQ(md.RecordPos(), 0);
    EXPECT_EQ(md.RecNo(), 1);
}

TEST(MemoryNavigation, AnInsertSeenByAGridGoesBeforeItsRecord)
{
    // With a window of buffers the cursor has visited other records by the
    // time the insert is posted.
    TMemoryData md;
    openNames(md, kFive);
    // A window of four rows makes the dataset read ahead of its current record, so the cursor no
    // longer tells where the insert was asked for.
    GridWindow grid(md, 4);
    md.First();
    md.Next();
    md.Insert();
    md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("new"));
    md.Post();
    // The new record belongs before "due", which was current when Insert was called, whatever the
    // grid has read since.
    EXPECT_EQ(column(md, QStringLiteral("NOME")).mid(0, 3),
              (QStringList{QStringLiteral("uno"), QStringLiteral("new"), QStringLiteral("due")}));
}

TEST(MemoryNavigation, DeletingMovesToTheNextOrBack)
{
    TMemoryData md;
    openNames(md, kFive);
    md.SetRecNo(2);
    // The record after the deleted one moves into its place and becomes current.
    md.Delete();
    EXPECT_EQ(name(md), QStringLiteral("tre"));
    md.Last();
    // After the last record there is no next one, so the position falls back to "quattro".
    md.Delete();
    EXPECT_EQ(name(md), QStringLiteral("quattro"));
    // Filtered: back past the hidden records.
    md.SetOnFilterRecord([](TDataSet &d, bool &accept) {
        accept = d.FieldByName(QStringLiteral("NOME"))->AsString() != QStringLiteral("tre");
    });
    md.SetFiltered(true);
    md.Last();
    // What remains is "uno", "tre" and "quattro", with "tre" hidden. Deleting "quattro" has no
    // next record to go to, and going back must skip the hidden one.
    md.Delete();
    EXPECT_EQ(name(md), QStringLiteral("uno"));
}

TEST(MemoryNavigation, GoingToABookmarkHiddenByTheFilterStaysPut)
{
    TMemoryData md;
    openNames(md, kFive);
    md.SetRecNo(3);
    // Taken while the record is still visible, and used only after the filter hides it.
    const TBookmark third = md.GetBookmark();
    md.SetOnFilterRecord([](TDataSet &d, bool &accept) {
        accept = d.FieldByName(QStringLiteral("NOME"))->AsString() != QStringLiteral("tre");
    });
    md.SetFiltered(true);
    md.Last();
    // The jump to a hidden record raises nothing and must not show it; the dataset stays on the
    // last record.
    md.GotoBookmark(third);
    EXPECT_EQ(name(md), QStringLiteral("cinque"));
}

TEST(MemoryNavigation, EmptyTableEndsTheEditAndFreesEverything)
{
    TMemoryData md;
    openNames(md, kFive);
    md.Edit();
    md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("x"));
    // The table is emptied with an edit still open. The edit has to end too, or it would refer to
    // a record that no longer exists.
    md.EmptyTable();
    EXPECT_EQ(md.State(), dsBrowse);
    EXPECT_EQ(md.RecordCount(), 0);
    // Both end flags are set at once, which is how an empty dataset shows itself to a loop in
    // either direction.
    EXPECT_TRUE(md.Bof());
    EXPECT_TRUE(md.Eof());
    EXPECT_TRUE(md.FieldByName(QStringLiteral("NOME"))->IsNull());
    TMemoryData closed;
    // On a closed dataset the call does nothing: it neither raises nor opens it.
    closed.EmptyTable();
    EXPECT_FALSE(closed.Active());
}

TEST(MemoryNavigation, GetCurrentRecordCopiesTheStoredData)
{
    TMemoryData md;
    openNames(md, kFive);
    md.SetRecNo(2);
    QByteArray data(md.RecordSize(), '\0');
    ASSERT_TRUE(md.GetCurrentRecord(data.data()));
    // Byte 6 is where the text of NOME starts: CODICE takes a flag and four bytes, and NOME's own
    // flag is byte 5.
    EXPECT_EQ(data.mid(6, 3), QByteArray("due"));
    md.Append();
    // The appended record has not been posted, so there is no stored data to copy and the call
    // answers false.
    EXPECT_FALSE(md.GetCurrentRecord(data.data()));
    md.Cancel();
}

TEST(MemoryNavigation, PostAndReadEveryType)
{
    TMemoryData md;
    // The texts below use a decimal comma and put the day before the month, so the formats must be
    // fixed before any value is converted.
    forceLibraryFormats();
    // Each case holds field name, type, size and text. The text is both written and expected back,
    // so it must be in the exact form that reading gives.
    const std::tuple<const char *, TFieldType, int, QString> cases[] = {
        {"S", ftString, 10, QStringLiteral("Perché")},
        {"FC", ftFixedChar, 3, QStringLiteral("ABC")},
        {"WS", ftWideString, 4, QStringLiteral("Ωmeg")},
        {"SI", ftSmallint, 0, QStringLiteral("-5")},
        {"I", ftInteger, 0, QStringLiteral("123456")},
        {"W", ftWord, 0, QStringLiteral("65000")},
        {"B", ftBoolean, 0, QStringLiteral("True")},
        {"F", ftFloat, 0, QStringLiteral("3,25")},
        {"C", ftCurrency, 0, QStringLiteral("10,5")},
        {"BCD", ftBCD, 4, QStringLiteral("1,2345")},
        {"D", ftDate, 0, QStringLiteral("25/12/2024")},
        {"T", ftTime, 0, QStringLiteral("13:14:15")},
        {"DT", ftDateTime, 0, QStringLiteral("25/12/2024 13:14:15")},
        {"L", ftLargeint, 0, QStringLiteral("-123456789012")},
        {"G", ftGuid, 38, QStringLiteral("{00000000-0000-0000-0000-000000000001}")},
        {"M", ftMemo, 0, QStringLiteral("nota lunga")},
    };
    for (const auto &[fieldName, type, size, text] : cases)
        md.FieldDefs().Add(QString::fromLatin1(fieldName), type, size);
    md.Open();
    md.Append();
    for (const auto &[fieldName, type, size, text] : cases)
        md.FieldByName(QString::fromLatin1(fieldName))->SetAsString(text);
    md.Post();
    // A second record is posted with no field set, to check that untouched values of each type
    // read as null and not as zero or false.
    md.Append();
    md.Post();
    md.First();
    for (const auto &[fieldName, type, size, text] : cases)
        EXPECT_EQ(md.FieldByName(QString::fromLatin1(fieldName))->AsString(), text) << fieldName;
    md.Next();
    for (const auto &[fieldName, type, size, text] : cases)
        EXPECT_TRUE(md.FieldByName(QString::fromLatin1(fieldName))->IsNull()) << fieldName;
}

TEST(MemoryNavigation, ClassNameIsTheComponentsName)
{
    TMemoryData md;
    EXPECT_EQ(md.ClassName(), QStringLiteral("TMemoryData"));
}

TEST(MemoryNavigation, AddingARecordDirectlyFillsItsAutoIncrementsAndPlacesIt)
{
    OpenMemoryData md;
    md.FieldDefs().Add(QStringLiteral("A"), ftAutoInc);
    md.FieldDefs().Add(QStringLiteral("NOME"), ftString, 10);
    md.Open();
    // The offset points to the field's flag byte; the text starts one byte after it.
    const int nameOffset = md.SlotOffset(md.FieldByName(QStringLiteral("NOME")));
    // Builds a record by hand and hands it to the dataset without Append or Post. The buffer is
    // freed straight afterwards, yet the values are read back later, so the dataset must keep its
    // own copy.
    auto add = [&](const char *name, bool append) {
        TRecordBuffer buffer = md.AllocRecordBuffer();
        // The buffer is initialised before NOME is written into it, since doing it afterwards
        // could wipe the value.
        md.InitRecord(buffer);
        // A flag of 1 marks the value as present; with 0 the text would read as null.
        buffer[nameOffset] = 1;
        std::strcpy(buffer + nameOffset + 1, name);
        md.InternalAddRecord(buffer, append);
        md.FreeRecordBuffer(buffer);
        // Freeing also sets the caller's pointer to null, so the buffer cannot be used again by
        // mistake.
        EXPECT_EQ(buffer, nullptr);
    };
    add("b", true);
    EXPECT_EQ(md.RecordPos(), 0);
    md.InternalFirst(); // before the first: an insert goes at 0
    add("a", false);
    EXPECT_EQ(md.RecordPos(), 0);
    add("c", true);
    // Appending puts the record at the end, position 2, although the cursor stood on position 0.
    EXPECT_EQ(md.RecordPos(), 2);
    // The records were added underneath the dataset, so it has to read them again before it is
    // walked.
    md.Refresh();
    EXPECT_EQ(column(md, QStringLiteral("NOME")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Numbers are given in the order of adding: b gets 1, a gets 2, c gets 3. Since a was inserted
    // before b, the column reads 2, 1, 3.
    EXPECT_EQ(column(md, QStringLiteral("A")),
              (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
}

TEST(MemoryNavigation, DatasetsAndTheirLinksMayBeFreedInAnyOrder)
{
    {
        auto *owner = new QObject;
        auto *md = new TMemoryData(owner);
        openNames(*md, kFive);
        TDataSource source;
        source.SetDataSet(md);
        TDataLink link;
        link.SetBufferCount(3);
        link.SetDataSource(&source);
        EXPECT_TRUE(link.Active());
        delete owner; // frees the dataset while its source and link live on
        // The dataset must detach itself from the source as it goes, or the source would keep a
        // dangling pointer.
        EXPECT_EQ(source.DataSet(), nullptr);
        EXPECT_FALSE(link.Active());
    }
    {
        TMemoryData md;
        openNames(md, kFive);
        auto *source = new TDataSource;
        source->SetDataSet(&md);
        auto *link = new TDataLink;
        link->SetBufferCount(4);
        link->SetDataSource(source);
        // The dataset keeps as many record buffers as its link asks for.
        EXPECT_EQ(md.BufferCount(), 4);
        delete source;
        // Deleting the source detaches the link, so the dataset goes back to a single buffer.
        EXPECT_EQ(md.BufferCount(), 1);
        // The link is freed after its source and must not reach for it; the dataset then still
        // navigates as before.
        delete link;
        md.Last();
        EXPECT_EQ(name(md), QStringLiteral("cinque"));
    }
}

namespace {

// A descendant with a rule of its own for the active buffer: while
// browsing it can hide the record from the fields.
class HidingMemoryData : public TMemoryData
{
public:
    bool hide = false;
    // Counts the requests for the active buffer. It is mutable because the method that counts is
    // const.
    mutable int asked = 0;

    // A false result with a null buffer makes the fields read as null. The hiding is limited to
    // browsing, so in other states the inherited buffer is still used.
    bool GetActiveRecBuf(TRecordBuffer &buffer) const override
    {
        ++asked;
        if (hide && State() == dsBrowse) {
            buffer = nullptr;
            return false;
        }
        return TMemoryData::GetActiveRecBuf(buffer);
    }
};

} // namespace

TEST(MemoryNavigation, FieldReadsFollowADescendantsActiveBuffer)
{
    HidingMemoryData md;
    openNames(md, kFive);
    md.First();
    md.Next();
    EXPECT_EQ(name(md), QStringLiteral("due"));
    EXPECT_GT(md.asked, 0);
    md.hide = true;
    const int before = md.asked;
    EXPECT_TRUE(md.FieldByName(QStringLiteral("NOME"))->IsNull());
    EXPECT_TRUE(md.FieldByName(QStringLiteral("CODICE"))->IsNull());
    // Each of the two reads asked exactly once. A field that remembered an earlier buffer would
    // not ask, and would still show the hidden values.
    EXPECT_EQ(md.asked, before + 2);
    md.hide = false;
    // The record was only hidden and the position has not changed, so the value is back at once.
    EXPECT_EQ(md.FieldByName(QStringLiteral("CODICE"))->AsInteger(), 2);
}

TEST(MemoryNavigation, ReopeningOverReorderedFieldsReadsEveryValueInItsNewPlace)
{
    TMemoryData md;
    auto *name = new TStringField(&md, 8);
    name->SetFieldName(QStringLiteral("NOME"));
    auto *code = new TIntegerField(&md);
    code->SetFieldName(QStringLiteral("CODICE"));
    // Runs once for each field order. Closing loses the records, so after the second opening the
    // first record is the one just added.
    const auto addAndRead = [&] {
        md.Open();
        md.Append();
        name->SetAsString(QStringLiteral("Rossi"));
        code->SetAsInteger(123456);
        md.Post();
        md.First();
        EXPECT_EQ(name->AsString(), QStringLiteral("Rossi"));
        EXPECT_EQ(code->AsInteger(), 123456);
    };
    addAndRead();
    // NOME comes first and takes ten bytes: a flag, eight characters and the closing zero.
    EXPECT_EQ(md.SlotOffset(code), 10);
    md.Close();
    // CODICE now comes first: its value lies at the start of the record.
    code->SetIndex(0);
    addAndRead();
    // The offsets are worked out again at opening. Reading CODICE at its old place would no longer
    // give 123456.
    EXPECT_EQ(md.SlotOffset(code), 0);
    md.Close();
    // Closing takes the offset away from the field, so a place from an earlier layout cannot be
    // used while the dataset is closed.
    EXPECT_EQ(code->BufferOffset(), -1);
}
