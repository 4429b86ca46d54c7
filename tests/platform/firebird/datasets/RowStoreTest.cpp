/*
 * Tests the row store that keeps fetched records, first alone and then behind a dataset. The plain
 * tests create rows with newRow, place them in the order with append or insertAt, and compare
 * slots, positions and block addresses afterwards. The parameterised tests fill one table with
 * many column types and read it in two ways: column by column into raw row buffers, and through an
 * open query next to a bare statement. In both, the two readings advance in step and must agree
 * row by row.
 */
#include "DataSetFixture.h"

#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/IBFieldMapping.h"
#include "platform/firebird/datasets/IBRecordLayout.h"
#include "platform/firebird/datasets/IBRowStore.h"

#include <cstring>
#include <set>

using namespace korvaf;
using namespace korvaf::test;
using korvaf::ibrecord::RowStore;

namespace {

// Each block holds its slot's number in every byte group, so that two
// blocks that overlap or a block that moved show.
void stamp(char *row, int rowSize, int slot)
{
    // Whole ints only: with 4-byte ints a row of 203 bytes takes 50 of them, and its last 3 bytes
    // stay as they were.
    for (int at = 0; at + int(sizeof slot) <= rowSize; at += int(sizeof slot))
        std::memcpy(row + at, &slot, sizeof slot);
}

// Reads back the groups that stamp fills and stops at the first one that differs. The two loops
// must keep the same bounds, or this would compare bytes that were not written.
bool stamped(const char *row, int rowSize, int slot)
{
    for (int at = 0; at + int(sizeof slot) <= rowSize; at += int(sizeof slot)) {
        int value;
        // Copying into a local keeps the read valid whatever the alignment of the block, which an
        // odd row size does not guarantee.
        std::memcpy(&value, row + at, sizeof value);
        if (value != slot)
            return false;
    }
    return true;
}

TEST(RowStore, BlocksOfManyChunksKeepTheirBytesAndNeverOverlap)
{
    // Rows of an odd size, a first chunk of 3 (4) rows: the chunks double
    // and then, past some 4 MB, come straight from the system.
    const int rowSize = 203;
    const int rows = 60000;
    RowStore store;
    store.reset(rowSize, 3);
    for (int i = 0; i < rows; ++i) {
        const int slot = store.newRow();
        // Slots are numbered from 0 in the order of creation.
        ASSERT_EQ(slot, i);
        stamp(store.row(slot), rowSize, slot);
        store.append(slot);
    }
    EXPECT_EQ(store.count(), rows);
    // 60000 rows of 203 bytes are 12,180,000 bytes, so the reserve must lie above that and, with 8
    // MB of slack, below 20,568,608.
    EXPECT_GT(store.reservedBytes(), size_t(rows) * rowSize);
    // The system's chunks are whole huge pages: no more than two chunks'
    // worth of slack.
    EXPECT_LT(store.reservedBytes(), size_t(rows) * rowSize + (size_t(8) << 20));
    // The check waits until all rows are written: a later block that overlaps an earlier one would
    // go unseen if each row were checked right after its stamp. With no insert or removal, slot
    // and position are the same number.
    for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(stamped(store.row(i), rowSize, i)) << "slot " << i;
        ASSERT_EQ(store.slotAt(i), i);
        ASSERT_EQ(store.positionOf(i, i), i);
    }
}

TEST(RowStore, OrderOtherThanTheSlotsFollowsInsertsAndRemovals)
{
    RowStore store;
    store.reset(8, 2);
    for (int i = 0; i < 5; ++i)
        store.append(store.newRow()); // 0 1 2 3 4
    // The sixth row created, so slot 5. It belongs to no position until insertAt places it.
    const int inserted = store.newRow();
    store.insertAt(1, inserted); // 0 5 1 2 3 4
    store.removeAt(3);           // 0 5 1 3 4
    const std::vector<int> expected{0, 5, 1, 3, 4};
    ASSERT_EQ(store.count(), int(expected.size()));
    for (int p = 0; p < store.count(); ++p) {
        EXPECT_EQ(store.slotAt(p), expected[size_t(p)]);
        EXPECT_EQ(store.positionOf(expected[size_t(p)]), p);
    }
    // Slot 2 stood at position 3 when that was removed, so it has no position any more.
    EXPECT_EQ(store.positionOf(2), -1);
    // Removal takes a row out of the order but does not take back its slot number: five positions,
    // six slots.
    EXPECT_EQ(store.slotCount(), 6);
}

TEST(RowStore, RowsLetGoReadNullAndTheNextRowsReuseTheirBlocks)
{
    RowStore store;
    store.reset(16, 4);
    // The addresses are kept to prove later that the blocks themselves are reused, not just memory
    // of the same size.
    std::vector<char *> first;
    for (int i = 0; i < 4; ++i) {
        const int slot = store.newRow();
        first.push_back(store.row(slot));
        store.append(slot);
    }
    const size_t reserved = store.reservedBytes();
    // Lets the blocks go but keeps the slots and their places in the order, which is why the new
    // rows below start at slot 4 and the count ends at 8.
    store.dropRows();
    for (int i = 0; i < 4; ++i) {
        // An old slot must read null even while its former block is being handed out again, or it
        // would show another row's bytes.
        EXPECT_EQ(store.row(i), nullptr);
        const int slot = store.newRow();
        EXPECT_EQ(slot, 4 + i);
        // Blocks come back in the order they were first given: slot 4 gets the block of slot 0,
        // slot 5 that of slot 1.
        EXPECT_EQ(store.row(slot), first[size_t(i)]);
        store.append(slot);
    }
    EXPECT_EQ(store.reservedBytes(), reserved);
    EXPECT_EQ(store.count(), 8);
    // The dropped rows still take positions 0 to 3, so slot 6 stands at position 6 and not 2.
    EXPECT_EQ(store.positionOf(6), 6);
}

class RowStoreReading : public DataSetFixture
{
protected:
    // TUTTI holds rows 1..rows of every column type; in each row one
    // column in seven (and the blobs in every third row) is NULL, a
    // different one from row to row, so that a block reused by a one-way
    // cursor holds a NULL where the row before it had a value.
    void createAllTypes(int rows)
    {
        // The order of the columns matters: the INSERT below names none and gives its values by
        // position.
        exec("CREATE TABLE TUTTI(ID INTEGER NOT NULL PRIMARY KEY, C_CHAR CHAR(5),"
             " C_VARCHAR VARCHAR(30), C_UTF8 VARCHAR(12) CHARACTER SET UTF8, C_SMALL SMALLINT,"
             " C_INT INTEGER, C_BIG BIGINT, C_NUM1 NUMERIC(4,1), C_NUM2 NUMERIC(18,2),"
             " C_NUM4 DECIMAL(9,4), C_NUM6 NUMERIC(18,6), C_FLOAT FLOAT, C_DOUBLE DOUBLE PRECISION,"
             " C_DATE DATE, C_TIME TIME, C_TS TIMESTAMP, C_BOOL BOOLEAN,"
             " C_MEMO BLOB SUB_TYPE TEXT, C_BIN BLOB SUB_TYPE BINARY)");
        // Firebird makes a new table usable for data once its creation is committed, so this has
        // to come before the block that fills it.
        tr.CommitRetaining();
        // The remainder N picks the NULL columns. Row 7 has N = 0, so C_CHAR, C_NUM2 and C_TS are
        // NULL, and C_BIN too since 7 mod 3 is 1; row 8 has N = 1 and loses C_VARCHAR, C_NUM4 and
        // C_BOOL. The dates reach 1 January 1900 in row 7, and the timestamps pass midnight into
        // 29 February in row 60.
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N INTEGER; BEGIN"
                 " WHILE (I <= %1) DO BEGIN N = MOD(I, 7);"
                 " INSERT INTO TUTTI VALUES(:I,"
                 " IIF(:N = 0, NULL, 'c' || MOD(:I, 100)),"
                 " IIF(:N = 1, NULL, 'città ' || :I),"
                 " IIF(:N = 2, NULL, IIF(MOD(:I, 2) = 0, 'perché ', 'plain ') || MOD(:I, 1000)),"
                 " IIF(:N = 3, NULL, MOD(:I, 30000) - 15000),"
                 " IIF(:N = 4, NULL, :I * 7 - 100000),"
                 " IIF(:N = 5, NULL, CAST(:I AS BIGINT) * 1000000007 - 9000000000000),"
                 " IIF(:N = 6, NULL, (MOD(:I, 200) - 100) / 10.0),"
                 " IIF(:N = 0, NULL, (:I - 500) * 0.25 + 0.01 * MOD(:I, 3)),"
                 " IIF(:N = 1, NULL, :I / 10000.0000 - 0.0500),"
                 " IIF(:N = 2, NULL, :I / 1000000.000000),"
                 " IIF(:N = 3, NULL, :I / 4.0),"
                 " IIF(:N = 4, NULL, :I / 8.0 - 1000),"
                 " IIF(:N = 5, NULL, DATEADD(:I DAY TO DATE '1899-12-25')),"
                 " IIF(:N = 6, NULL, DATEADD(MOD(:I, 86400) SECOND TO TIME '00:00:00')),"
                 " IIF(:N = 0, NULL, DATEADD(:I MINUTE TO TIMESTAMP '2024-02-28 23:00:00')),"
                 " IIF(:N = 1, NULL, MOD(:I, 2) = 0),"
                 " IIF(MOD(:I, 3) = 0, NULL, 'memo ' || :I),"
                 " IIF(MOD(:I, 3) = 1, NULL, x'00FF'));"
                 " I = I + 1; END END")
                 .arg(rows));
        tr.CommitRetaining();
    }
};

// The planned copy of each column writes the same bytes as the general
// conversion, for every type, NULL and the blocks' former contents alike.
TEST_P(RowStoreReading, EachColumnCopiedByItsKindEqualsTheGeneralConversion)
{
    createAllTypes(300);
    // Text is converted to the encoding asked for, so the whole table is compared once for each.
    for (const TextEncoding encoding : {TextEncoding::Win1252, TextEncoding::Utf8}) {
        TIBSQL sql;
        sql.SetDatabase(&db);
        sql.SetTransaction(&tr);
        sql.SQL() << "SELECT * FROM TUTTI ORDER BY ID";
        sql.ExecQuery();
        ibrecord::RecordLayout layout;
        std::vector<ibrecord::ColumnCopy> plans;
        for (int i = 0; i < sql.Columns().size(); ++i) {
            const SqlColumn &column = sql.Columns().at(i);
            const ibfields::FieldShape shape = ibfields::fieldShapeFor(column);
            const int slot = layout.addSlot(shape.type, shape.size, column);
            // A plan is made from its column's slot in the layout, so the slot has to be added
            // first.
            plans.push_back(ibrecord::planColumnCopy(column, i, encoding, layout.slot(slot), slot));
        }
        // The kinds the planned copy takes on its own are all met.
        std::set<int> kinds;
        for (const ibrecord::ColumnCopy &plan : plans)
            kinds.insert(plan.kind);
        // The set drops repeats, so this relies on the kinds being numbered from 0 with Blob as
        // the last. A table without a column for one of them fails here.
        EXPECT_EQ(kinds.size(), size_t(ibrecord::ColumnCopy::Blob) + 1);
        ibrecord::BlobCache cache;
        // The two buffers start with different bytes, so a byte that neither copy writes, or only
        // one of them, shows up as a difference.
        QByteArray planned(layout.rowSize(), char(0x5A));
        QByteArray general(layout.rowSize(), char(0xA5));
        int rows = 0;
        for (; !sql.Eof(); sql.Next(), ++rows) {
            const unsigned char *sqlRow = sql.RowBuffer();
            // Byte 0 starts equal in both buffers for each row; otherwise the first row would
            // begin with 0x5A against 0xA5. The other bytes keep what the former row left, which
            // is how a NULL comes to be written over an old value.
            planned[0] = general[0] = 0;
            for (const ibrecord::ColumnCopy &plan : plans) {
                const SqlColumn &column = sql.Columns().at(plan.column);
                ibrecord::copyPlanned(plan, column, sqlRow, encoding, layout.slot(plan.slot), planned.data(),
                                      cache);
                ibrecord::copyColumn(column, sqlRow, encoding, layout.slot(plan.slot), general.data(), cache);
            }
            ASSERT_EQ(planned.toHex(), general.toHex()) << "row " << rows + 1;
        }
        // Without this an empty answer would pass, as the comparison would never run.
        EXPECT_EQ(rows, 300);
    }
}

struct ReadCase
{
    // Shown in the trace of a failure.
    const char *name;
    int rows; // the first rows of the table the answer holds
    bool uniDirectional;
};

// Every value of every row read through the dataset equals the value the
// statement gives, for answers of no row, one row and many batches.
TEST_P(RowStoreReading, EveryValueReadBackEqualsTheStatements)
{
    createAllTypes(2500);
    const ReadCase cases[] = {{"nessuna riga", 0, false},
                              {"una riga", 1, false},
                              {"molti lotti", 2500, false},
                              {"molti lotti, un solo senso", 2500, true}};
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // IDs start at 1, so a limit of 0 gives the empty answer. The order by ID is needed
        // because the two cursors are paired by position alone.
        const QString select = QStringLiteral("SELECT * FROM TUTTI WHERE ID <= %1 ORDER BY ID").arg(c.rows);
        TIBSQL sql;
        sql.SetDatabase(&db);
        sql.SetTransaction(&tr);
        sql.SQL() << select;
        sql.ExecQuery();
        TIBQuery query;
        useQuery(query, select);
        query.SetBufferChunks(7);
        query.SetUniDirectional(c.uniDirectional);
        query.Open();
        const QList<TField *> fields = query.FieldList();
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(fields.size(), sql.FieldCount());
        int rows = 0;
        for (; !query.Eof(); query.Next(), sql.Next()) {
            ++rows;
            // Together with the check for the statement's end after the loop, this proves that
            // both give the same number of rows.
            ASSERT_FALSE(sql.Eof());
            for (int i = 0; i < fields.size(); ++i) {
                TField *field = fields[i];
                TIBSQLField &value = sql.Fields(i);
                SCOPED_TRACE(QStringLiteral("riga %1, %2").arg(rows).arg(field->FieldName()).toStdString());
                // Compared before the values, so a NULL on one side only is caught; rows where
                // both are NULL have nothing more to compare.
                ASSERT_EQ(field->IsNull(), value.IsNull());
                if (value.IsNull())
                    continue;
                const QVariant expected = value.AsVariant();
                switch (field->DataType()) {
                case ftBCD: {
                    // The exact decimal of the raw integer and the scale, as
                    // the field's buffer holds it.
                    const SqlColumn &column = sql.Columns().at(i);
                    // Read raw and not through AsString, which writes the decimals with a comma. A
                    // raw integer of -99 with one decimal has to stand here as -9.9.
                    char native[fieldbuf::kBcdSize] = {};
                    ASSERT_TRUE(field->GetData(native));
                    EXPECT_EQ(QString::fromLatin1(native),
                              sqlvalue::formatScaled(sqlvalue::rawInteger(column, sql.RowBuffer()), column.scale,
                                                     QLatin1Char('.')));
                    break;
                }
                case ftString:
                    EXPECT_EQ(field->AsString(), expected.toString());
                    break;
                case ftMemo:
                    EXPECT_EQ(field->AsString(), expected.toString());
                    break;
                case ftBlob:
                    EXPECT_EQ(static_cast<TBlobField *>(field)->AsByteArray(), expected.toByteArray());
                    break;
                case ftDate:
                    EXPECT_EQ(field->AsDateTime().date(), expected.toDate());
                    break;
                case ftTime:
                    EXPECT_EQ(field->AsDateTime().time(), expected.toTime());
                    break;
                case ftDateTime:
                    EXPECT_EQ(field->AsDateTime().date(), expected.toDateTime().date());
                    EXPECT_EQ(field->AsDateTime().time(), expected.toDateTime().time());
                    break;
                case ftBoolean:
                    EXPECT_EQ(field->AsBoolean(), expected.toBool());
                    break;
                case ftFloat:
                    EXPECT_EQ(field->AsFloat(), expected.toDouble());
                    break;
                // The integer columns, whatever their width, are compared as 64-bit values.
                default:
                    EXPECT_EQ(field->AsLargeInt(), expected.toLongLong());
                    break;
                }
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(sql.Eof());
        if (!c.uniDirectional) {
            EXPECT_EQ(query.RecordCount(), c.rows);
        }
    }
}

// Repeats the database tests for each target; the plain RowStore tests above need no database and
// run once.
INSTANTIATE_TEST_SUITE_P(Targets, RowStoreReading, allTargets(), targetName);

} // namespace
