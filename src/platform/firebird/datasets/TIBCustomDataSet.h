#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/IBRecordLayout.h"
#include "platform/firebird/datasets/IBRowStore.h"
#include "platform/firebird/datasets/TIBUpdateSQL.h"

#include <QPointer>
#include <QSet>

#include <functional>

namespace korvaf {

// What the query and table datasets share: rows read through a TIBSQL
// from Database in Transaction (or the database's default transaction).
//
// Opening connects the database and starts the transaction when needed,
// makes the fields from the result's columns (IBFieldMapping.h; Origin
// "RELATION.FIELD", Required for NOT NULL columns, ReadOnly for
// expressions and COMPUTED BY columns) and fetches one batch of
// BufferChunks rows: the first rows show at once whatever the size of the
// result. Moving on (Next, a grid scrolling, Locate, RecNo) fetches further
// batches as the cursor reaches the end of what was fetched; Last and
// FetchAll fetch every row. RecordCount is the number of rows fetched so
// far (less those deleted, plus those posted): on a large result it grows
// as the cursor moves on, and it is the whole count after Last or
// FetchAll. Fetched rows stay in memory, one block per row in the native
// buffer format; a blob's content is read when a field first asks for it
// (while the transaction lasts) and then kept.
//
// UniDirectional keeps no rows behind the current one: moving back gives
// nothing (Bof), and the rows of a batch are let go when the next batch
// comes, so memory holds one batch whatever the size of the result. First
// runs the statement again once its first rows have gone; a bookmark of a
// row let go is no longer valid.
//
// The dataset belongs to its transaction: when the transaction commits or
// rolls back (not on the retaining forms) the dataset is closed, and an
// edit or insert not yet posted is dropped; so it is when the database
// closes.
//
// OnFilterRecord with Filtered hides the rows it refuses; the filter is
// asked again when either changes.
class TIBCustomDataSet : public TDataSet, private TIBDatabaseClient, private TIBTransactionClient
{
    Q_OBJECT

public:
    explicit TIBCustomDataSet(QObject *owner = nullptr);
    ~TIBCustomDataSet() override;

    TIBDatabase *Database() const { return m_database; }
    void SetDatabase(TIBDatabase *database);
    // The transaction set, or nullptr (the database's default one then).
    TIBTransaction *Transaction() const { return m_transaction; }
    void SetTransaction(TIBTransaction *transaction);
    TIBTransaction *EffectiveTransaction() const;

    int BufferChunks() const { return m_bufferChunks; }
    void SetBufferChunks(int rows) { m_bufferChunks = qMax(1, rows); }
    // The rows the open fetches, when fewer than BufferChunks are wanted
    // at first (a view that shows a screen of them); 0: BufferChunks.
    // The batches after it are of BufferChunks rows.
    int FirstBatchRows() const { return m_firstBatchRows; }
    void SetFirstBatchRows(int rows) { m_firstBatchRows = qMax(0, rows); }
    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool value);
    // Fetches every row of the result; the current row stays.
    void FetchAll();
    // Gives each row from the current one to the last to `row` as it is
    // fetched, laid out as the fields' slots (FieldSlotOffset): a reader of
    // the whole answer that keeps what it needs of each row, with a one-way
    // cursor, has no second copy of the answer made. The cursor is past the
    // last row after it (First reads the result again).
    void ReadRows(const std::function<void(const char *row)> &row);
    // Where the field's value lies in those rows: a flag byte (0 for NULL)
    // and the value in the native buffer format; -1 for a field without one
    // there (calculated, lookup, blob).
    int FieldSlotOffset(const TField *field) const;

    // --- the framework's field and record access
    bool GetFieldData(TField *field, void *buffer) override;
    void SetFieldData(TField *field, const void *buffer) override;
    TStream *CreateBlobStream(TField *field, TBlobStreamMode mode) override;
    bool GetCurrentRecord(TRecordBuffer buffer) override;
    bool BookmarkValid(const TBookmark &bookmark) const override;
    int CompareBookmarks(const TBookmark &b1, const TBookmark &b2) const override;
    void SetRecNo(int value) override;
    bool IsSequenced() const override;
    void SetFiltered(bool filtered) override;
    void SetOnFilterRecord(TFilterRecordEvent handler) override;
    // Rows by position: the rows fetched so far (none kept by a one-way
    // cursor).
    bool HasRowPositions() const override { return !m_uniDirectional; }
    int RowPositionCount() const override { return m_store.count(); }
    bool AllRowPositions() const override { return m_allFetched; }
    bool FetchMoreRowPositions() override;
    int ActiveRowPosition() const override;
    bool RowPositionAccepted(int position) override;

protected:
    // --- what a query or table adds
    // Fills the select statement's text before it is prepared for opening.
    virtual void PrepareSelect() {}
    // How many leading columns of the result make no field (a row key).
    virtual int HiddenColumnCount() const { return 0; }
    // Writes one change of a row to the database: oldRow is the row as
    // fetched (nullptr for an insert), newRow the record buffer posted
    // (nullptr for a delete); values the statement returns are written into
    // newRow. The base refuses: the dataset is read-only.
    virtual void ApplyUpdate(TUpdateKind kind, const char *oldRow, char *newRow);

    TIBSQL &SelectStatement() { return m_select; }
    const ibrecord::RecordLayout &Layout() const { return m_layout; }
    // Connects the database and starts the transaction when needed.
    void ActivateConnection();
    // Sets each parameter of the statement from a field: ":NAME" from
    // newRow, ":OLD_NAME" from oldRow (NULL when it is nullptr), and the
    // hidden columns by their names. Raises for a name that is no field.
    void BindFieldParams(TIBSQL &sql, const char *oldRow, const char *newRow);
    // The value of a slot of a row as a parameter takes it (a blob's
    // content is read when needed).
    QVariant SlotParamValue(int slot, const char *row);
    // Writes the current row of the statement into newRow, each column into
    // the field (or hidden column) of its name.
    void ApplyReturnedRow(TIBSQL &sql, char *newRow);
    // The slot of a field's value, -1 for a field with none.
    int SlotOf(const TField *field) const;
    int HiddenSlot(int index) const { return m_hiddenSlots.value(index, -1); }
    // Table and field name of the columns the fields come from.
    const QSet<QString> &ComputedColumns() const { return m_computed; }
    [[noreturn]] void ReadOnlyError() const;

    // --- the framework's record buffers and cursor
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer &buffer) override;
    void GetBookmarkData(TRecordBuffer buffer, void *data) const override;
    void SetBookmarkData(TRecordBuffer buffer, const void *data) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    int GetRecordSize() const override { return m_layout.rowSize(); }
    int GetRecordCount() const override;
    int GetRecNo() const override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void InternalClose() override;
    void InternalDelete() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const void *bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalInitFieldDefs() override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    void InternalOpen() override;
    void InternalPost() override;
    bool IsCursorOpen() const override { return m_cursorOpen; }
    void ClearCalcFields(TRecordBuffer buffer) override;
    void LoadRowPosition(int position, TRecordBuffer buffer) override;

private:
    friend class IBBlobWriteStream;

    void DatabaseClosing() override;
    void TransactionEnding() override;
    void watchTransaction(TIBTransaction *transaction);
    void prepareSelect();
    void readComputedColumns();
    void buildLayout();
    void applyColumnProperties();
    void executeSelect();
    // Fetches the next batch; false when the result had no more rows.
    bool fetchBatch();
    // Fetches until the position holds a row; false past the last row.
    bool ensureRow(int position);
    void loadRecord(TRecordBuffer buffer, int position);
    bool acceptRecord(TRecordBuffer buffer);
    TRecordBuffer currentBuffer() const;
    int bookmarkOf(TRecordBuffer buffer) const;
    int bookmarkFromData(const void *data) const;
    void insertRow(TRecordBuffer buffer, bool append);
    // The content of a blob slot of a row, read from the server the first
    // time (the stored row then keeps it too).
    QByteArray blobContent(int slot, const char *row);
    void writeBlob(TField *field, const QByteArray &bytes);
    void checkWritable(TField *field) const;
    void refilter();

    QPointer<TIBDatabase> m_database;
    QPointer<TIBTransaction> m_transaction;
    QPointer<TIBTransaction> m_watched;
    TIBSQL m_select;
    int m_bufferChunks = 1000;
    int m_firstBatchRows = 0;
    bool m_uniDirectional = false;

    ibrecord::RecordLayout m_layout;
    ibrecord::RowStore m_store;
    ibrecord::BlobCache m_blobs;
    QList<int> m_columnSlot;  // slot of each result column
    std::vector<ibrecord::ColumnCopy> m_copies; // of each column with a slot
    QList<int> m_hiddenSlots; // slot of each hidden column
    QStringList m_hiddenNames;
    QList<QString> m_origins; // per field definition
    QList<bool> m_readOnly;   // per field definition
    QSet<QString> m_computed; // "RELATION.FIELD" of COMPUTED BY columns
    int m_bufferSize = 0;
    int m_calcOffset = 0;
    int m_position = -1; // -1 before the first row; count() and beyond after the last
    bool m_cursorOpen = false;
    bool m_allFetched = false;
    TRecordBuffer m_filterBuffer = nullptr;
};

} // namespace korvaf
