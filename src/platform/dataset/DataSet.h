#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Fields.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace korvaf {

class EDatabaseError;
class TDataSource;
class TField;
class TStream;

// A set of records browsed one at a time, with fields that read and write
// the current one. TDataSet holds what every dataset shares: the state
// machine (inactive, browse, edit, insert...), the fields and their
// definitions, the events, and a ring of record buffers that data links
// (a grid) read as a window of visible rows. A descendant supplies the
// records: it allocates the buffers, fills them (GetRecord), moves its own
// cursor and stores posted buffers.
//
// Buffers: BufferCount() record buffers plus one spare (TempBuffer). The
// first RecordCountInBuffers() of them hold consecutive records and
// ActiveRecordIndex() is the current one. The count follows the largest
// BufferCount of the attached data links (1 when none).
class TDataSet : public QObject
{
    Q_OBJECT

public:
    using TDataSetNotifyEvent = std::function<void(TDataSet &)>;
    using TDataSetErrorEvent = std::function<void(TDataSet &, EDatabaseError &, TDataAction &)>;
    using TFilterRecordEvent = std::function<void(TDataSet &, bool &)>;

    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // The class name without the namespace ("TMemoryData").
    QString ClassName() const;

    // --- state
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    bool IsDestroying() const { return m_destroying; }
    void CheckActive() const
    {
        if (!Active())
            RaiseClosed();
    }
    void CheckInactive() const;
    virtual bool CanModify() const { return true; }

    // --- navigation
    void First();
    void Last();
    void Next()
    {
        if (!StepQuietly())
            MoveBy(1);
    }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return !Active() || m_recordCount == 0; }
    int RecordCount() const;
    int RecNo() const { return GetRecNo(); }
    // Moves to the record at the 1-based position; the base does nothing.
    virtual void SetRecNo(int value) { Q_UNUSED(value); }
    virtual bool IsSequenced() const { return true; }

    // --- editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Ends an edit in progress (posted when modified, else cancelled)
    // after the data links wrote theirs; raises when the dataset is closed.
    void CheckBrowseMode()
    {
        // Browsing with no data source to tell: there is nothing to end.
        if (m_state != dsBrowse || !m_dataSources.empty())
            EndEditForBrowse();
    }
    // Tells the data links to write their pending edits into the fields.
    void UpdateRecord();
    void Refresh();

    // --- cursor and buffers
    void UpdateCursorPos();
    void CursorPosChanged() { m_currentRecord = -1; }
    void Resync(TResyncMode mode);
    TRecordBuffer ActiveBuffer() const
    {
        return m_buffers.empty() ? nullptr : m_buffers[size_t(m_activeRecord)];
    }
    TRecordBuffer TempBuffer() const
    {
        return m_buffers.empty() ? nullptr : m_buffers[size_t(m_bufferCount)];
    }
    TRecordBuffer CalcBuffer() const { return m_calcBuffer; }
    int BufferCount() const { return m_bufferCount; }
    int RecordCountInBuffers() const { return m_recordCount; }
    int ActiveRecordIndex() const { return m_activeRecord; }

    // --- bookmarks
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void GotoBookmark(const TBookmark &bookmark);
    void SetBookmark(const TBookmark &bookmark) { GotoBookmark(bookmark); }
    virtual bool BookmarkValid(const TBookmark &bookmark) const;
    virtual int CompareBookmarks(const TBookmark &b1, const TBookmark &b2) const;
    void FreeBookmark(TBookmark &bookmark) { bookmark.clear(); }
    int BookmarkSize() const { return m_bookmarkSize; }

    // --- data links
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void DataEvent(TDataEvent event, qintptr info = 0)
    {
        // Every step of a walk sends notices; with no data source to tell,
        // only a field change has work of its own to do.
        if (event == deFieldChange || !m_dataSources.empty())
            SendDataEvent(event, info);
    }

    // --- filters and searching
    bool Filtered() const { return m_filtered; }
    virtual void SetFiltered(bool filtered);
    const TFilterRecordEvent &OnFilterRecord() const { return m_onFilterRecord; }
    virtual void SetOnFilterRecord(TFilterRecordEvent handler);
    // Moves to the first record whose key fields (names separated by ";")
    // hold the key values (a QVariantList for several fields).
    virtual bool Locate(const QString &keyFields, const QVariant &keyValues,
                        TLocateOptions options);

    // --- rows apart from the cursor
    // A dataset that keeps its rows numbers them by position from 0, in
    // its order and before any filter. A view (a grid painting any row of
    // a large result) reads them there without moving the cursor and
    // without a scroll event; the base keeps no rows.
    virtual bool HasRowPositions() const { return false; }
    // The rows kept so far (a Firebird result fetches them in batches).
    virtual int RowPositionCount() const { return 0; }
    virtual bool AllRowPositions() const { return true; }
    // Fetches the next batch of rows; false when there was none.
    virtual bool FetchMoreRowPositions() { return false; }
    // The position of the current record; -1 when it has none (an insert
    // not yet posted, a closed or empty dataset).
    virtual int ActiveRowPosition() const { return -1; }
    // Whether the filter shows the row (true when not filtered).
    virtual bool RowPositionAccepted(int position) { Q_UNUSED(position); return true; }
    // Makes the fields read the row at the position, loaded into the spare
    // buffer, until EndRowRead; the cursor stays where it is.
    void BeginRowRead(int position);
    void EndRowRead();
    // Moves the cursor onto the row at the position, with the scroll
    // events, as GotoBookmark does.
    void GoToRowPosition(int position);

    // --- fields
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    const TFieldDefs &FieldDefs() const { return m_fieldDefs; }
    // Every definition with the parts of object definitions after it.
    QList<TFieldDef *> FieldDefList() const { return flattenFieldDefs(m_fieldDefs); }
    TFields &Fields() { return m_fields; }
    const TFields &Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TField *FieldByName(const QString &name) const { return m_fields.FieldByName(name); }
    TField *FindField(const QString &name) const { return m_fields.FindField(name); }
    // Every field with the parts of object fields after it.
    QList<TField *> FieldList() const;
    bool DefaultFields() const { return m_defaultFields; }
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool value) { m_autoCalcFields = value; }
    bool ObjectView() const { return m_objectView; }
    void SetObjectView(bool value) { m_objectView = value; }
    // Refreshes the field definitions from the source of the records.
    void UpdateFieldDefs();
    virtual bool GetIsIndexField(TField *field) const;

    // --- field data (the fields' access to the current buffer)
    // The buffer a field whose place the dataset noted (TField::BufferOffset)
    // reads its value from at once, with no call of GetFieldData; nullptr
    // when the read must go through GetFieldData.
    TRecordBuffer DirectReadBuffer() const { return m_directRecord; }
    // Where DirectReadBuffer is kept, for a field to read it at once.
    const TRecordBuffer *DirectReadSource() const { return &m_directRecord; }
    virtual bool GetFieldData(TField *field, void *buffer) = 0;
    virtual void SetFieldData(TField *field, const void *buffer) = 0;
    virtual TStream *CreateBlobStream(TField *field, TBlobStreamMode mode);
    virtual void CloseBlob(TField *field);
    virtual bool GetCurrentRecord(TRecordBuffer buffer);

    // --- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

protected:
    // --- what a descendant supplies
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer &buffer) = 0;
    virtual void GetBookmarkData(TRecordBuffer buffer, void *data) const = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const void *data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
    virtual int GetRecordSize() const = 0;
    virtual int GetRecordCount() const { return -1; }
    virtual int GetRecNo() const { return -1; }
    virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
    virtual void InternalClose() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalGotoBookmark(const void *bookmark) = 0;
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    virtual void InternalHandleException();
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    virtual void InternalOpen() = 0;
    // Checks the required fields; descendants store the active buffer.
    virtual void InternalPost();
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalCancel() {}
    virtual void InternalRefresh() {}
    virtual bool IsCursorOpen() const = 0;
    virtual void InitRecord(TRecordBuffer buffer);
    virtual void ClearCalcFields(TRecordBuffer buffer) { Q_UNUSED(buffer); }
    // Opens the cursor: InternalInitFieldDefs only when `infoQuery`.
    virtual void OpenCursor(bool infoQuery);
    virtual void CloseCursor();

    // Copies the row at the position into the buffer as GetRecord would
    // (bookmark, flag, calculated fields); the base has no rows.
    virtual void LoadRowPosition(int position, TRecordBuffer buffer);

    // --- services for descendants
    void SetState(TDataSetState state);
    // Changes the state for an internal step, without notices.
    TDataSetState SetTempState(TDataSetState state);
    void RestoreState(TDataSetState state);
    void SetBookmarkSize(int size) { m_bookmarkSize = size; }
    // Makes fields from the definitions (default fields).
    void CreateFields();
    void DestroyFields();
    // The field stays when the dataset closes, as a persistent field does.
    static void MarkPersistent(TField *field);
    // Notes where the field's value lies in the record buffers and the zero
    // bytes that make it an empty text (see TField::BufferOffset); binding
    // the fields forgets it.
    static void SetFieldBuffer(TField *field, int offset, int length, int emptyText = 0);
    // The descendant's promise that while browsing, GetFieldData of a field
    // with a noted place reads the active buffer there and nothing else:
    // a flag byte, then the value, an empty text reading as null. Fields
    // then read in place while the dataset browses.
    void SetDirectReads(bool allowed);
    // Finds every data field's definition, numbers the fields and lays out
    // the calculated area; unbinding forgets it.
    void BindFields(bool binding);
    // Makes definitions from the persistent fields when there are none.
    void InitFieldDefsFromFields();
    int CalcFieldsSize() const { return m_calcFieldsSize; }
    int BlobFieldCount() const { return m_blobFieldCount; }
    bool HasCalcFields() const { return m_calcFieldCount > 0; }
    // Computes the calculated fields of the buffer (OnCalcFields).
    void GetCalcFields(TRecordBuffer buffer);
    void ClearBuffers();
    // Rebuilds the buffers around the descendant's current record, with
    // up to `row` records before it in the window.
    void ResyncAt(int row);
    // Frees the buffers and allocates them anew (same count).
    void ReallocateBuffers();
    // Called first by a descendant's destructor: closes the dataset while
    // the descendant still exists.
    void Destroying();
    // A step forward that nothing watches, in the parts a descendant that
    // knows its own records can run in place (see StepQuietly).
    bool QuietStepAllowed() const
    {
        // Each condition stands for a part of MoveBy that would do
        // something: the browse check and the notices (a data source), the
        // scroll handlers, a window of several rows, a record other than
        // the window's only one (an insert, a row read by position), the
        // end reached.
        return m_state == dsBrowse && m_dataSources.empty() && !BeforeScroll && !AfterScroll
               && !m_eof && m_bufferCount == 1 && m_recordCount == 1 && m_activeRecord == 0
               && m_currentRecord == 0;
    }
    // The spare buffer, which the step fills with the next record
    // (GetRecord's gmNext); the step starts by leaving the beginning.
    TRecordBuffer BeginQuietStep()
    {
        m_bof = false;
        return m_buffers[1];
    }
    // The record fetched becomes the current one; without one the end is
    // reached and the current record stays.
    void EndQuietStep(bool fetched)
    {
        if (fetched) [[likely]] {
            std::swap(m_buffers[0], m_buffers[1]);
            // SyncDirectRecord on the window of one row the step had.
            m_directRecord = m_directReadable ? m_buffers[0] : nullptr;
        } else {
            CursorPosChanged();
            m_eof = true;
        }
    }
    void DoBeforeScroll() { Fire(BeforeScroll, *this); }
    void DoAfterScroll() { Fire(AfterScroll, *this); }
    // Runs one of the descendant's operations under its error event.
    void CheckOperation(const std::function<void()> &operation, const TDataSetErrorEvent &event);

private:
    friend class TDataSource;
    friend class TDataLink;

    void DoInternalOpen();
    void UpdateBufferCount();
    void SetBufferCount(int count);
    void FreeBuffers();
    // Puts the descendant's cursor on the record of the buffer.
    void SetCurrentRecord(int index)
    {
        if (m_currentRecord != index)
            MoveCursorToBuffer(index);
    }
    void MoveCursorToBuffer(int index);
    void EndEditForBrowse();
    bool GetNextRecord();
    // MoveBy(1) when nothing watches the step (no data source, no scroll
    // handler, one buffer holding the current record): the same move
    // without the notices. False when the step needs MoveBy.
    bool StepQuietly()
    {
        if (!QuietStepAllowed())
            return false;
        TRecordBuffer buffer = BeginQuietStep();
        EndQuietStep(GetRecord(buffer, gmNext, true) == grOK);
        return true;
    }
    void UpdateDirectReads()
    {
        m_directReadable = m_directReads && m_state == dsBrowse;
        SyncDirectRecord();
    }
    // DirectReadBuffer is read for every field of every record of a walk:
    // it is kept rather than found each time, and set again right after
    // anything it depends on changes (the state, the buffers, their count,
    // the active one), before any handler or descendant can read a field.
    void SyncDirectRecord()
    {
        m_directRecord = m_directReadable && m_recordCount > 0
                                 && size_t(m_activeRecord) < m_buffers.size()
                             ? m_buffers[size_t(m_activeRecord)]
                             : nullptr;
    }
    void SetActiveRecord(int index)
    {
        m_activeRecord = index;
        SyncDirectRecord();
    }
    void SetRecordCountInBuffers(int count)
    {
        m_recordCount = count;
        SyncDirectRecord();
    }
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    // Moves the buffer at `from` to `to`, the ones between shift by one.
    void MoveBuffer(int from, int to)
    {
        // Neighbours just trade places: every step of a walk with no grid
        // attached (one buffer and the spare) moves a buffer this way.
        if (from - to == 1 || to - from == 1)
            std::swap(m_buffers[size_t(from)], m_buffers[size_t(to)]);
        else if (from != to)
            ShiftBuffer(from, to);
        SyncDirectRecord();
    }
    void ShiftBuffer(int from, int to);
    void BeginInsertAppend();
    void EndInsertAppend();
    void PositionCursorForPost();
    void FreeFieldBuffers();
    void CheckRequiredFields();
    void CheckCanModify() const;
    void UpdateCalcFields();
    void NotifyDataSources(TDataEvent event, qintptr info);
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);
    static void Fire(const TDataSetNotifyEvent &event, TDataSet &dataSet)
    {
        if (event)
            event(dataSet);
    }
    void SendDataEvent(TDataEvent event, qintptr info);
    [[noreturn]] static void RaiseClosed();

    TFieldDefs m_fieldDefs;
    TFields m_fields;
    std::vector<TDataSource *> m_dataSources;
    std::vector<TField *> m_blobFields;
    std::vector<TRecordBuffer> m_buffers;
    TRecordBuffer m_calcBuffer = nullptr;
    TFilterRecordEvent m_onFilterRecord;
    TDataSetState m_state = dsInactive;
    TDataSetState m_disableState = dsInactive;
    int m_bufferCount = 0;
    int m_recordCount = 0;
    int m_activeRecord = 0;
    int m_currentRecord = -1;
    int m_bookmarkSize = 0;
    int m_disableCount = 0;
    int m_calcFieldsSize = 0;
    int m_calcFieldCount = 0;
    int m_blobFieldCount = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_filtered = false;
    bool m_defaultFields = false;
    bool m_autoCalcFields = true;
    bool m_objectView = false;
    bool m_destroying = false;
    bool m_internalOpenComplete = false;
    bool m_directReads = false;    // SetDirectReads
    bool m_directReadable = false; // direct reads allowed and browsing
    TRecordBuffer m_directRecord = nullptr; // DirectReadBuffer (SyncDirectRecord)
    int m_rowReadSaved = -1; // the active record while BeginRowRead lasts
};

} // namespace korvaf
