// Inserting, editing, posting, cancelling and deleting records.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"

namespace korvaf {

void TDataSet::EndEditForBrowse()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    switch (m_state) {
    case dsEdit:
    case dsInsert:
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert && m_state != dsSetKey)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    DataEvent(deUpdateRecord);
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert, *this);
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    SetState(dsInsert);
    try {
        Fire(OnNewRecord, *this);
    } catch (...) {
        PositionCursorForPost();
        FreeFieldBuffers();
        SetState(dsBrowse);
        Resync(TResyncMode());
        throw;
    }
    m_modified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert, *this);
    DoAfterScroll();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    ClearBuffers();
    TRecordBuffer buffer = m_buffers[0];
    InitRecord(buffer);
    SetBookmarkFlag(buffer, bfEOF);
    SetRecordCountInBuffers(1);
    m_bof = false;
    GetPriorRecords();
    SetActiveRecord(m_recordCount - 1);
    EndInsertAppend();
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    const TBookmark current = GetBookmark();
    const bool empty = m_recordCount == 0;
    MoveBuffer(m_recordCount, m_activeRecord);
    TRecordBuffer buffer = ActiveBuffer();
    InitRecord(buffer);
    if (empty || current.isEmpty())
        SetBookmarkFlag(buffer, empty ? bfBOF : bfEOF);
    else
        SetBookmarkData(buffer, current.constData());
    if (m_recordCount < m_bufferCount)
        SetRecordCountInBuffers(m_recordCount + 1);
    CursorPosChanged();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Edit()
{
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (m_recordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeEdit, *this);
    UpdateCursorPos();
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    GetCalcFields(ActiveBuffer());
    SetState(dsEdit);
    DataEvent(deRecordChange);
    Fire(AfterEdit, *this);
}

// A new record goes where its buffer says (before the record it was
// inserted in front of, at the end when appended), whatever other buffers
// the cursor visited meanwhile.
void TDataSet::PositionCursorForPost()
{
    if (m_state == dsInsert)
        CursorPosChanged();
    UpdateCursorPos();
}

void TDataSet::Post()
{
    UpdateRecord();
    switch (m_state) {
    case dsEdit:
    case dsInsert:
        DataEvent(deCheckBrowseMode);
        Fire(BeforePost, *this);
        CheckOperation(
            [this] {
                PositionCursorForPost();
                InternalPost();
            },
            OnPostError);
        m_currentRecord = m_activeRecord;
        FreeFieldBuffers();
        SetState(dsBrowse);
        Resync(TResyncMode());
        Fire(AfterPost, *this);
        break;
    case dsSetKey:
        SetState(dsBrowse);
        break;
    default:
        break;
    }
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    Fire(BeforeCancel, *this);
    PositionCursorForPost();
    if (m_state == dsEdit)
        InternalCancel();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync(TResyncMode());
    Fire(AfterCancel, *this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (m_state == dsInsert || m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (m_recordCount == 0)
        databaseError(QString::fromLatin1(dberr::DataSetEmpty));
    DataEvent(deCheckBrowseMode);
    Fire(BeforeDelete, *this);
    DoBeforeScroll();
    CheckOperation(
        [this] {
            UpdateCursorPos();
            InternalDelete();
        },
        OnDeleteError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync(TResyncMode());
    Fire(AfterDelete, *this);
    DoAfterScroll();
}

void TDataSet::FreeFieldBuffers()
{
    for (TField *field : m_blobFields) {
        if (field->Modified()) {
            CloseBlob(field);
            field->SetModified(false);
        }
    }
}

} // namespace korvaf
