/*
 * Pins down how TMemoryData lays out, identifies and stores its in-memory records, using Google
 * Test. The early tests check the arithmetic of the record buffer: data slots first, then
 * calculated fields, then the bookmark and the blobs. Later ones follow values through the cycle
 * of Append or Edit, field writes, and Post or Cancel, then read them back. The identities behind
 * bookmarks, blob streams, moves within the record list and the filter callback are covered as
 * well. Each test builds its own dataset, and most must define the fields before Open, because the
 * layout is fixed from them at that point.
 */
#include "MemoryDataFixtures.h"

#include "platform/dataset/ApplicationException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvaf;
using namespace korvaf::testing;

TEST(MemoryRecords, DataLengthsByType)
{
    // One row gives a field type, its declared size and the data bytes expected for it, without
    // the extra byte that a slot adds in front.
    struct Case
    {
        TFieldType type;
        int size;
        int length;
    };
    // Text lengths include a terminator: ftString of 10 takes 10 + 1 = 11, and ftWideString of 10
    // takes (10 + 1) * 2 = 22 bytes. ftGuid follows the string rule, 38 + 1 = 39, while ftVarBytes
    // adds two bytes, 7 + 2 = 9, and ftBytes none. For the fixed-width types the declared size
    // plays no part, which is why ftBCD gives 34 with a size of 4. A length of 0 marks types that
    // hold no data of their own.
    const Case cases[] = {
        {ftString, 10, 11}, {ftFixedChar, 3, 4}, {ftWideString, 10, 22}, {ftSmallint, 0, 2},
        {ftWord, 0, 2}, {ftBoolean, 0, 2}, {ftInteger, 0, 4}, {ftDate, 0, 4}, {ftTime, 0, 4},
        {ftAutoInc, 0, 4}, {ftFloat, 0, 8}, {ftCurrency, 0, 8}, {ftDateTime, 0, 8},
        {ftLargeint, 0, 8}, {ftBCD, 4, 34}, {ftBytes, 7, 7}, {ftVarBytes, 7, 9}, {ftADT, 0, 0},
        {ftVariant, 0, 16}, {ftGuid, 38, 39}, {ftBlob, 0, 4}, {ftMemo, 0, 4}, {ftGraphic, 0, 4},
        {ftOraClob, 0, 4}, {ftTimeStamp, 0, 0}, {ftFMTBcd, 0, 0}, {ftCursor, 0, 0},
        {ftUnknown, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TMemoryData::FieldDataLength(c.type, c.size), c.length) << int(c.type);
}

// A slot is one byte plus the data length, and slots follow one another without padding. A new
// type or length therefore shifts all later offsets, and the numbers here move with it.
TEST(MemoryRecords, SlotsFollowTheDefinitionsAndBlobsHaveNone)
{
    TMemoryData md;
    TFieldDefs &defs = md.FieldDefs();
    defs.Add(QStringLiteral("A"), ftInteger);         // slot 0: 1 + 4
    defs.Add(QStringLiteral("M"), ftMemo);            // no slot
    defs.Add(QStringLiteral("S"), ftString, 10);      // slot 5: 1 + 11
    TFieldDef *adt = defs.Add(QStringLiteral("P"), ftADT);
    adt->ChildDefs().Add(QStringLiteral("X"), ftSmallint); // slot 17 (ftADT has 0 + 1)
    defs.Add(QStringLiteral("D"), ftDate);            // slot 21
    md.Open();
    EXPECT_EQ(md.SlotOffset(md.FieldByName(QStringLiteral("A"))), 0);
    // A memo has no slot, so its offset is -1 and the next field starts where the memo would have:
    // S is at 5, right after A.
    EXPECT_EQ(md.SlotOffset(md.FieldByName(QStringLiteral("M"))), -1);
    EXPECT_EQ(md.SlotOffset(md.FieldByName(QStringLiteral("S"))), 5);
    // The child lies after the single byte of its parent, 17 + 1 = 18, and takes 1 + 2 bytes,
    // which puts D at 21. D takes 1 + 4, so the record ends at 26.
    EXPECT_EQ(md.SlotOffset(md.FieldByName(QStringLiteral("P.X"))), 18);
    EXPECT_EQ(md.SlotOffset(md.FieldByName(QStringLiteral("D"))), 21);
    EXPECT_EQ(md.RecordSize(), 26);
    EXPECT_EQ(md.BookmarkOfs(), 26);
    // A lower bound is enough here: the blob area must start at 31 or later, and the exact place
    // is left open.
    EXPECT_GE(md.BlobOfs(), md.BookmarkOfs() + 5);
    md.Append();
    // Writing the child by its dotted name also changes what the parent shows, since the text of P
    // is built from its children.
    md.FieldByName(QStringLiteral("P.X"))->SetAsInteger(-7);
    md.Post();
    EXPECT_EQ(md.FieldByName(QStringLiteral("P.X"))->AsInteger(), -7);
    EXPECT_EQ(md.FieldByName(QStringLiteral("P"))->AsString(), QStringLiteral("(-7)"));
}

TEST(MemoryRecords, CalculatedFieldsLieBetweenDataAndBookmark)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("A"), ftInteger);
    // Fields created by hand before Open replace the default ones, which is how a calculated field
    // can be added that has no definition. The dataset is passed as owner, and the test does not
    // delete them.
    auto *a = new TIntegerField(&md);
    a->SetFieldName(QStringLiteral("A"));
    auto *c = new TIntegerField(&md);
    c->SetFieldName(QStringLiteral("C"));
    c->SetFieldKind(fkCalculated);
    // The handler fills C from A, so C has to be recomputed after A changes: 1 + 100 = 101 once
    // the record is posted.
    md.OnCalcFields = [&](TDataSet &) { c->SetAsInteger(a->AsInteger() + 100); };
    md.Open();
    EXPECT_EQ(md.RecordSize(), 5);
    // RecordSize counts the data slots alone. The calculated field takes another 1 + 4 bytes
    // behind them, so the bookmark moves from 5 to 10 while the record size stays 5.
    EXPECT_EQ(md.BookmarkOfs(), 5 + 5);
    md.Append();
    a->SetAsInteger(1);
    md.Post();
    EXPECT_EQ(c->AsInteger(), 101);
    // A data field cannot be written while calculating.
    md.OnCalcFields = [&](TDataSet &) { a->SetAsInteger(2); };
    // Edit runs the calculation, so the handler's failed write to a data field surfaces from Edit
    // itself, although the caller wrote nothing.
    EXPECT_EQ(errorOf([&] { md.Edit(); }), QStringLiteral("Dataset not in edit or insert mode"));
    EXPECT_EQ(a->AsInteger(), 1);
}

// Null and empty cannot be told apart for text: writing an empty string gives a null field.
// Numbers differ, since a stored 0 is a real value.
TEST(MemoryRecords, AnEmptyTextReadsAsNull)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("S"), ftString, 5);
    md.FieldDefs().Add(QStringLiteral("W"), ftWideString, 5);
    md.FieldDefs().Add(QStringLiteral("I"), ftInteger);
    md.Open();
    md.Append();
    md.FieldByName(QStringLiteral("S"))->SetAsString(QString());
    md.FieldByName(QStringLiteral("W"))->SetAsString(QString());
    md.FieldByName(QStringLiteral("I"))->SetAsInteger(0);
    md.Post();
    EXPECT_TRUE(md.FieldByName(QStringLiteral("S"))->IsNull());
    EXPECT_TRUE(md.FieldByName(QStringLiteral("W"))->IsNull());
    EXPECT_FALSE(md.FieldByName(QStringLiteral("I"))->IsNull());
    // A null field gives an invalid QVariant, not a valid one that holds an empty string.
    EXPECT_FALSE(md.FieldByName(QStringLiteral("S"))->Value().isValid());
}

TEST(MemoryRecords, AWideTextIsEmptyOnlyWhenItsFirstCharacterIsZero)
{
    // U+0100 is stored as the bytes 00 01: a first zero byte alone does
    // not make a wide text empty.
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("W"), ftWideString, 5);
    md.Open();
    // The first two texts begin with a zero byte, 00 01 and 00 04. The third, "x", is 78 00, with
    // the zero in second place. A test of one byte instead of the whole 16-bit character would
    // lose the first two.
    const QString texts[] = {QString(QChar(0x0100)) + QStringLiteral("bc"),
                             QString(QChar(0x0400)), QStringLiteral("x")};
    for (const QString &text : texts) {
        md.Append();
        md.FieldByName(QStringLiteral("W"))->SetAsString(text);
        md.Post();
    }
    int row = 0;
    for (md.First(); !md.Eof(); md.Next(), ++row) {
        EXPECT_FALSE(md.FieldByName(QStringLiteral("W"))->IsNull()) << row;
        EXPECT_EQ(md.FieldByName(QStringLiteral("W"))->AsString(), texts[row]) << row;
    }
    // Guards the loop above: had it visited no rows, its checks would have passed without testing
    // anything.
    EXPECT_EQ(row, 3);
}

// The counter advances once for an inserted record, not once for a field, so A and B both get 1
// and then both get 2.
TEST(MemoryRecords, AllAutoIncrementFieldsOfARecordShareOneValue)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("A"), ftAutoInc);
    md.FieldDefs().Add(QStringLiteral("B"), ftAutoInc);
    md.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    md.Open();
    TField *a = md.FieldByName(QStringLiteral("A"));
    TField *b = md.FieldByName(QStringLiteral("B"));
    md.Append();
    a->SetAsInteger(500); // overwritten when the insert is posted
    md.Post();
    EXPECT_EQ(a->AsInteger(), 1);
    EXPECT_EQ(b->AsInteger(), 1);
    md.Append();
    md.Post();
    EXPECT_EQ(a->AsInteger(), 2);
    EXPECT_EQ(b->AsInteger(), 2);
    // Posting an edit leaves them as they are.
    md.Edit();
    // An edit may store any number, and the counter does not look at it: after 77 the next insert
    // gets 3, not 78.
    a->SetAsInteger(77);
    md.Post();
    EXPECT_EQ(a->AsInteger(), 77);
    md.Append();
    md.Post();
    EXPECT_EQ(a->AsInteger(), 3);
}

// Two counters with different lifetimes are compared: record identities, seen through the
// bookmark, and the auto-increment value. EmptyTable restarts the first alone, Close followed by
// Open restarts both.
TEST(MemoryRecords, IdentitiesAndTheAutoIncrementCounterRestart)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("A"), ftAutoInc);
    md.Open();
    TField *a = md.FieldByName(QStringLiteral("A"));
    md.Append();
    md.Post();
    // Identities count up from INT_MIN + 1, so the first record has -2147483647 and the second
    // -2147483646. INT_MIN itself is not given to a record.
    EXPECT_EQ(bookmarkId(md), -2147483647);
    md.Append();
    md.Post();
    EXPECT_EQ(bookmarkId(md), -2147483646);
    EXPECT_EQ(a->AsInteger(), 2);
    // Emptying: identities start again, the counter goes on.
    md.EmptyTable();
    EXPECT_TRUE(md.IsEmpty());
    md.Append();
    md.Post();
    EXPECT_EQ(bookmarkId(md), -2147483647);
    EXPECT_EQ(a->AsInteger(), 3);
    // Closing and opening: both restart (and the default fields are new).
    md.Close();
    md.Open();
    // The field must be looked up again, because closing destroyed the default fields and the old
    // pointer no longer refers to a live object.
    a = md.FieldByName(QStringLiteral("A"));
    md.Append();
    md.Post();
    EXPECT_EQ(bookmarkId(md), -2147483647);
    EXPECT_EQ(a->AsInteger(), 1);
}

TEST(MemoryRecords, OnlyDeletingTheLastRecordResetsTheIdentities)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("a"), QStringLiteral("b")});
    md.Delete();
    md.Append();
    md.Post();
    // One record is still there, so the deleted one's identity is not reused: two were given out,
    // and the third is -2147483645.
    EXPECT_EQ(bookmarkId(md), -2147483645);
    md.First();
    md.Delete();
    // This delete removes the last remaining record, and that is what sends the identities back to
    // the start. A bookmark kept from before could from then on match a new record.
    md.Delete();
    EXPECT_TRUE(md.IsEmpty());
    md.Append();
    md.Post();
    EXPECT_EQ(bookmarkId(md), -2147483647);
}

TEST(MemoryRecords, ADeletedRecordsBookmarkIsValidButLeadsNowhere)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    md.First();
    const TBookmark first = md.GetBookmark();
    md.Next();
    const TBookmark second = md.GetBookmark();
    md.Delete();
    // Validity means that the identity was given out at some time, not that the record still
    // exists. Code that needs the record itself cannot rely on this check alone.
    EXPECT_TRUE(md.BookmarkValid(second));
    // Going to the deleted record raises no error and leaves the cursor where Delete put it, on
    // "c".
    md.GotoBookmark(second);
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("c"));
    md.GotoBookmark(first);
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("a"));
    EXPECT_FALSE(md.BookmarkValid(bookmarkOf(INT_MIN)));
    // Three records were created, with identities up to -2147483647 + 2. Adding 3 gives the first
    // one not yet handed out, and INT_MIN above lies just below the range.
    EXPECT_FALSE(md.BookmarkValid(bookmarkOf(-2147483647 + 3)));
    EXPECT_FALSE(md.BookmarkValid(TBookmark()));
    md.Close();
    EXPECT_FALSE(md.BookmarkValid(first));
}

TEST(MemoryRecords, BookmarksCompareByIdentity)
{
    TMemoryData md;
    // An empty bookmark sorts before a filled one and equals another empty one. Identities compare
    // as signed numbers, so -5 comes before 3. The dataset is not opened, as the comparison needs
    // no records.
    const std::tuple<TBookmark, TBookmark, int> cases[] = {
        {TBookmark(), TBookmark(), 0},
        {bookmarkOf(1), TBookmark(), 1},
        {TBookmark(), bookmarkOf(1), -1},
        {bookmarkOf(-5), bookmarkOf(3), -1},
        {bookmarkOf(3), bookmarkOf(-5), 1},
        {bookmarkOf(7), bookmarkOf(7), 0},
    };
    for (const auto &[b1, b2, result] : cases)
        EXPECT_EQ(md.CompareBookmarks(b1, b2), result);
}

TEST(MemoryRecords, BlobsAreKeptApartAndReadThroughTheirStream)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    md.FieldDefs().Add(QStringLiteral("M"), ftMemo);
    md.FieldDefs().Add(QStringLiteral("B"), ftBlob);
    md.Open();
    auto *memo = static_cast<TBlobField *>(md.FieldByName(QStringLiteral("M")));
    auto *blob = static_cast<TBlobField *>(md.FieldByName(QStringLiteral("B")));
    // For a blob, Offset is its position among the blob fields, not a byte offset. The integer N
    // is not counted, so M has 0 and B has 1.
    EXPECT_EQ(memo->Offset(), 0);
    EXPECT_EQ(blob->Offset(), 1);
    md.Append();
    memo->SetAsString(QStringLiteral("però così"));
    // The length is given explicitly because the data begins with a zero byte, where a plain C
    // string would end.
    blob->SetAsByteArray(QByteArray("\x00\x01\x02", 3));
    md.Post();
    md.Append();
    md.Post();
    EXPECT_TRUE(memo->IsNull());
    // The display text shows whether there is content by its case: "(memo)" for null, "(MEMO)" for
    // a filled value.
    EXPECT_EQ(memo->DisplayText(), QStringLiteral("(memo)"));
    md.First();
    EXPECT_EQ(memo->AsString(), QStringLiteral("però così"));
    EXPECT_EQ(memo->Value(), QVariant(QStringLiteral("però così")));
    EXPECT_EQ(memo->DisplayText(), QStringLiteral("(MEMO)"));
    EXPECT_EQ(blob->AsByteArray(), QByteArray("\x00\x01\x02", 3));
    // Cancelling an edit gives the stored value back.
    md.Edit();
    memo->SetAsString(QStringLiteral("altro"));
    EXPECT_EQ(memo->AsString(), QStringLiteral("altro"));
    md.Cancel();
    EXPECT_EQ(memo->AsString(), QStringLiteral("però così"));
}

TEST(MemoryRecords, TheBlobStreamReadsWritesAndSeeks)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("B"), ftBlob);
    md.Open();
    auto *blob = static_cast<TBlobField *>(md.FieldByName(QStringLiteral("B")));
    int changes = 0;
    blob->OnChange = [&](TField &) { ++changes; };
    md.Append();
    {
        // The inner block matters: the stream reports the change when it is destroyed, so the
        // count is 0 inside the block and 1 after it, however many writes were made.
        std::unique_ptr<TStream> s(md.CreateBlobStream(blob, bmReadWrite));
        EXPECT_EQ(s->Write("abcdef", 6), 6);
        // Two back from the end of six bytes is position 4. Writing three bytes there replaces
        // "ef" and extends the data by one, giving "abcdXYZ" with 7 bytes.
        EXPECT_EQ(s->Seek(-2, TStream::soEnd), 4);
        EXPECT_EQ(s->Write("XYZ", 3), 3);
        EXPECT_EQ(s->Size(), 7);
        s->SetPosition(1);
        // Zero-filled so that the six bytes read from position 1 form a terminated string for the
        // comparison below. Asking for 10 returns just what is left.
        char out[10] = {};
        EXPECT_EQ(s->Read(out, 10), 6);
        EXPECT_STREQ(out, "bcdXYZ");
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(blob->Modified());
    EXPECT_TRUE(md.Modified());
    md.Post();
    EXPECT_FALSE(blob->Modified());
    EXPECT_EQ(blob->AsByteArray(), QByteArray("abcdXYZ"));
    // Writing in browse mode is refused; reading gives the stored value.
    EXPECT_EQ(errorOf([&] { delete md.CreateBlobStream(blob, bmWrite); }),
              QStringLiteral("Dataset not in edit or insert mode"));
    std::unique_ptr<TStream> reader(md.CreateBlobStream(blob, bmRead));
    EXPECT_EQ(reader->Size(), 7);
    // Writing to a stream opened for reading is ignored and reports 0 bytes. The mode check at
    // creation, in contrast, throws.
    EXPECT_EQ(reader->Write("q", 1), 0);
    // Opening for writing empties the value at once.
    md.Edit();
    // No byte is written, and the value is already null once the stream has been created and
    // destroyed. Cancel then brings back the 7 stored bytes.
    delete md.CreateBlobStream(blob, bmWrite);
    EXPECT_TRUE(blob->IsNull());
    md.Cancel();
    EXPECT_EQ(blob->BlobSize(), 7);
}

TEST(MemoryRecords, ReadOnlyBlobsCannotBeOpenedForWriting)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("B"), ftMemo);
    md.Open();
    TField *blob = md.FieldByName(QStringLiteral("B"));
    blob->SetReadOnly(true);
    // The label is set to differ from the field name, which shows that the message uses the label.
    blob->SetDisplayLabel(QStringLiteral("Note"));
    md.Append();
    EXPECT_EQ(errorOf([&] { delete md.CreateBlobStream(blob, bmWrite); }),
              QStringLiteral("Field 'Note' cannot be modified"));
    // Read-only blocks the writing mode, not the stream: in the same insert state, opening for
    // reading raises nothing.
    EXPECT_EQ(errorOf([&] { delete md.CreateBlobStream(blob, bmRead); }),
              QStringLiteral("<no error>"));
}

TEST(MemoryRecords, AClosedDatasetGivesAClosedStream)
{
    TMemoryData md;
    auto *blob = new TBlobField(&md);
    blob->SetFieldName(QStringLiteral("B"));
    // No state error is raised here, unlike in browse mode on an open dataset: the caller gets a
    // real stream object that reads and writes 0 bytes and still has to be deleted.
    std::unique_ptr<TStream> s(md.CreateBlobStream(blob, bmReadWrite));
    EXPECT_EQ(s->Size(), 0);
    EXPECT_EQ(s->Write("x", 1), 0);
    char c;
    EXPECT_EQ(s->Read(&c, 1), 0);
}

TEST(MemoryRecords, VariantValuesAreCopiedNotShared)
{
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("V"), ftVariant);
    md.Open();
    TField *v = md.FieldByName(QStringLiteral("V"));
    md.Append();
    v->SetValue(QStringLiteral("testo"));
    md.Post();
    md.Append();
    // A list after a text checks that a variant slot can hold values of different kinds from
    // record to record.
    v->SetValue(QVariantList{1, 2.5});
    md.Post();
    md.Append();
    md.Post();
    EXPECT_TRUE(v->IsNull());
    md.First();
    EXPECT_EQ(v->Value(), QVariant(QStringLiteral("testo")));
    // The edit works on its own copy of the variant. If the copy shared its value with the stored
    // record, Cancel could not bring "testo" back.
    md.Edit();
    v->SetValue(3);
    md.Cancel();
    EXPECT_EQ(v->AsString(), QStringLiteral("testo"));
    md.Next();
    EXPECT_EQ(v->Value(), QVariant(QVariantList{1, 2.5}));
}

TEST(MemoryRecords, LargeRecordsKeepEveryValueApart)
{
    // Slots beyond 64 KiB: offsets and lengths are not cut to 16 bits.
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("A"), ftString, 40000);
    md.FieldDefs().Add(QStringLiteral("B"), ftString, 40000);
    md.FieldDefs().Add(QStringLiteral("W"), ftWideString, 32767);
    md.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    md.Open();
    // A and B take 1 + 40001 bytes each, W takes 1 + (32767 + 1) * 2 = 65537, and N takes 5. N
    // thus starts at 145541, and the data length of W, 65536, would become 0 in 16 bits.
    EXPECT_EQ(md.RecordSize(), 40002 * 2 + 65537 + 5);
    md.Append();
    md.FieldByName(QStringLiteral("A"))->SetAsString(QString(40000, QLatin1Char('a')));
    // One character short of the full size, so that B differs from A in length as well as in
    // content, and neither can pass for the other.
    md.FieldByName(QStringLiteral("B"))->SetAsString(QString(39999, QLatin1Char('b')));
    md.FieldByName(QStringLiteral("W"))->SetAsString(QString(32767, QChar(0x3A9)));
    md.FieldByName(QStringLiteral("N"))->SetAsInteger(12345);
    md.Post();
    md.First();
    EXPECT_EQ(md.FieldByName(QStringLiteral("A"))->AsString(), QString(40000, QLatin1Char('a')));
    EXPECT_EQ(md.FieldByName(QStringLiteral("B"))->AsString(), QString(39999, QLatin1Char('b')));
    EXPECT_EQ(md.FieldByName(QStringLiteral("W"))->AsString(), QString(32767, QChar(0x3A9)));
    EXPECT_EQ(md.FieldByName(QStringLiteral("N"))->AsInteger(), 12345);
}

TEST(MemoryRecords, RecordsMoveWithinTheList)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TMemoryRecord *c = md.Records(2);
    EXPECT_EQ(c->Index(), 2);
    EXPECT_EQ(c->MemoryData(), &md);
    c->SetIndex(0);
    EXPECT_EQ(c->Index(), 0);
    // SetIndex changes the record list directly, so the dataset is refreshed before its rows are
    // read in the new order.
    md.Refresh();
    EXPECT_EQ(column(md, QStringLiteral("NOME")),
              (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    // A record made this way joins the end of the list at once, with the next identity, without
    // Append or Post. Free takes it out again, after which the pointer must not be used.
    TMemoryRecord *added = TMemoryRecord::Create(&md);
    EXPECT_EQ(added->Index(), 3);
    EXPECT_EQ(added->ID(), c->ID() + 1);
    added->Free();
    EXPECT_EQ(md.RecordCount(), 3);
}

TEST(MemoryRecords, CapacityReservesRoom)
{
    TMemoryData md;
    openNames(md);
    md.SetCapacity(1000);
    // The capacity may be larger than the one asked for, so the check is not for an exact number.
    EXPECT_GE(md.Capacity(), 1000);
}

TEST(MemoryRecords, AFilterHandlerCannotWriteTheRecord)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("a"), QStringLiteral("b")});
    QStringList reported;
    // Errors raised in the filter callback do not reach the caller of SetFiltered; they go to this
    // application-wide handler, which collects their messages.
    setApplicationExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const EDatabaseError &e) {
            reported.append(e.Message());
        }
    });
    QList<TDataSetState> states;
    md.SetOnFilterRecord([&](TDataSet &d, bool &accept) {
        states.append(d.State());
        // The answer is set before the write that throws. For "b" it is true at that moment, and
        // the record is still left out.
        accept = d.FieldByName(QStringLiteral("NOME"))->AsString() == QStringLiteral("b");
        d.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("z"));
    });
    md.SetFiltered(true);
    // The handler is global and captures a local list by reference, so it has to be removed before
    // the test ends.
    setApplicationExceptionHandler(nullptr);
    EXPECT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), dsFilter);
    // The handler's failure is reported once, and a record whose filter
    // failed is not accepted, whatever it said before failing.
    EXPECT_EQ(reported, QStringList{QStringLiteral("Dataset not in edit or insert mode")});
    EXPECT_TRUE(md.IsEmpty());
    md.SetFiltered(false);
    EXPECT_EQ(column(md, QStringLiteral("NOME")), QStringList({QStringLiteral("a"), QStringLiteral("b")}))
        << "nothing was written";
}
