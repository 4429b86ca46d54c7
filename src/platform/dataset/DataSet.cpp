#include "platform/dataset/DataSet.h"

#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldFactory.h"
#include "platform/dataset/LocateScan.h"
#include "platform/dataset/ObjectFields.h"

#include <QMetaObject>
#include <QVarLengthArray>

#include <algorithm>

namespace korvaf {

TDataSet::TDataSet(QObject *owner) : QObject(owner), m_fieldDefs(this) {}

TDataSet::~TDataSet()
{
    // A descendant has closed the dataset in its destructor (Destroying);
    // what is left is the framework's own.
    m_destroying = true;
    while (!m_dataSources.empty())
        m_dataSources.back()->SetDataSet(nullptr);
    m_fields.Clear();
}

QString TDataSet::ClassName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? name.mid(colon + 1) : name;
}

void TDataSet::Destroying()
{
    if (m_destroying)
        return;
    m_destroying = true;
    if (Active()) {
        SetState(dsInactive);
        CloseCursor();
    }
}

// --- opening and closing

void TDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active) {
        Fire(BeforeOpen, *this);
        m_internalOpenComplete = false;
        try {
            OpenCursor(false);
            if (!m_internalOpenComplete)
                DoInternalOpen();
        } catch (...) {
            if (IsCursorOpen())
                CloseCursor();
            else
                FreeBuffers();
            m_state = dsInactive;
            UpdateDirectReads();
            throw;
        }
        SetState(dsBrowse);
        Fire(AfterOpen, *this);
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        if (!m_destroying)
            Fire(BeforeClose, *this);
        SetState(dsInactive);
        CloseCursor();
        if (!m_destroying)
            Fire(AfterClose, *this);
    }
}

void TDataSet::OpenCursor(bool infoQuery)
{
    if (infoQuery)
        InternalInitFieldDefs();
    else
        DoInternalOpen();
}

void TDataSet::DoInternalOpen()
{
    InternalOpen();
    m_internalOpenComplete = true;
    m_bufferCount = 0;
    UpdateBufferCount();
    ClearBuffers();
    GetNextRecords();
    m_bof = true;
    m_eof = m_recordCount == 0;
}

void TDataSet::CloseCursor()
{
    FreeBuffers();
    InternalClose();
    m_bof = m_eof = true;
}

void TDataSet::RaiseClosed()
{
    databaseError(QString::fromLatin1(dberr::DataSetClosed));
}

void TDataSet::CheckInactive() const
{
    if (Active())
        databaseError(QString::fromLatin1(dberr::DataSetOpen));
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        databaseError(QString::fromLatin1(dberr::DataSetReadOnly));
}

void TDataSet::SetState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    UpdateDirectReads();
    m_modified = false;
    DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState state)
{
    const TDataSetState saved = m_state;
    m_state = state;
    UpdateDirectReads();
    return saved;
}

void TDataSet::RestoreState(TDataSetState state)
{
    m_state = state;
    UpdateDirectReads();
}

void TDataSet::SetDirectReads(bool allowed)
{
    m_directReads = allowed;
    UpdateDirectReads();
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return GetRecordCount();
}

// --- fields

QList<TField *> TDataSet::FieldList() const
{
    QList<TField *> out;
    std::function<void(const TFields &)> walk = [&](const TFields &fields) {
        for (TField *field : fields) {
            out.append(field);
            if (auto *object = dynamic_cast<TObjectField *>(field))
                walk(object->Fields());
        }
    };
    walk(m_fields);
    return out;
}

void TDataSet::UpdateFieldDefs()
{
    if (!Active())
        InternalInitFieldDefs();
}

bool TDataSet::GetIsIndexField(TField *) const
{
    return false;
}

namespace {

TField *fieldFromDef(TFieldDef *def, TDataSet *owner)
{
    TField *field = createFieldForType(def->DataType(), def->Size());
    if (!field)
        databaseError(QString::fromLatin1(dberr::UnknownFieldType).arg(def->Name()));
    field->SetFieldName(def->Name());
    field->SetRequired(def->Required());
    if (auto *object = dynamic_cast<TObjectField *>(field)) {
        if (owner)
            field->SetDataSet(owner);
        for (int i = 0; def->HasChildDefs() && i < def->ChildDefs().Count(); ++i)
            object->AddPart(fieldFromDef(def->ChildDefs().Items(i), nullptr));
    }
    return field;
}

} // namespace

void TDataSet::CreateFields()
{
    for (int i = 0; i < m_fieldDefs.Count(); ++i) {
        TField *field = fieldFromDef(m_fieldDefs.Items(i), this);
        field->m_default = true;
        if (!field->DataSet())
            field->SetDataSet(this);
    }
    m_defaultFields = m_fields.Count() > 0;
}

void TDataSet::MarkPersistent(TField *field)
{
    field->m_default = false;
    if (TDataSet *dataSet = field->DataSet())
        dataSet->m_defaultFields = false;
}

void TDataSet::SetFieldBuffer(TField *field, int offset, int length, int emptyText)
{
    field->NoteBuffer(offset, length, emptyText);
}

void TDataSet::DestroyFields()
{
    if (!m_defaultFields)
        return;
    std::vector<TField *> defaults;
    for (TField *field : m_fields) {
        if (field->m_default)
            defaults.push_back(field);
    }
    for (TField *field : defaults) {
        m_fields.Remove(field);
        field->m_dataSet = nullptr;
        delete field;
    }
    m_defaultFields = false;
}

void TDataSet::InitFieldDefsFromFields()
{
    if (m_fieldDefs.Count() > 0)
        return;
    std::function<void(const TFields &, TFieldDefs &)> add = [&](const TFields &fields,
                                                                 TFieldDefs &defs) {
        for (TField *field : fields) {
            if (field->FieldKind() != fkData)
                continue;
            TFieldDef *def = defs.Add(field->FieldName(), field->DataType(), field->Size(),
                                      field->Required());
            if (auto *object = dynamic_cast<TObjectField *>(field))
                add(object->Fields(), def->ChildDefs());
        }
    };
    add(m_fields, m_fieldDefs);
}

void TDataSet::BindFields(bool binding)
{
    m_calcFieldsSize = 0;
    m_calcFieldCount = 0;
    m_blobFieldCount = 0;
    m_blobFields.clear();
    const QList<TFieldDef *> defs = FieldDefList();
    for (TField *field : FieldList()) {
        field->NoteBuffer(-1, 0, 0);
        if (!binding) {
            field->m_fieldNo = 0;
            field->m_offset = 0;
            continue;
        }
        if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) {
            if (field->FieldKind() == fkData) {
                int index = -1;
                const QString name = field->FullName();
                for (int i = 0; i < defs.size(); ++i) {
                    if (defs[i]->FullName().compare(name, Qt::CaseInsensitive) == 0) {
                        index = i;
                        break;
                    }
                }
                if (index < 0)
                    databaseError(QString::fromLatin1(dberr::FieldNotFound).arg(name));
                if (defs[index]->DataType() != field->DataType())
                    databaseError(QString::fromLatin1(dberr::FieldTypeMismatch)
                                      .arg(field->DisplayName(),
                                           QString::fromLatin1(fieldTypeName(field->DataType())),
                                           QString::fromLatin1(
                                               fieldTypeName(defs[index]->DataType()))));
                field->m_fieldNo = index + 1;
            } else {
                field->m_fieldNo = -1;
            }
            if (field->IsBlob()) {
                field->m_offset = m_blobFieldCount++;
                m_blobFields.push_back(field);
            } else
                field->m_offset = 0;
        }
        if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup
            || field->FieldKind() == fkInternalCalc) {
            if (field->FieldKind() != fkInternalCalc)
                field->m_fieldNo = -1;
            if (!field->IsBlob()) {
                field->m_offset = m_calcFieldsSize;
                m_calcFieldsSize += field->DataSize() + 1;
            }
            ++m_calcFieldCount;
        }
    }
}

void TDataSet::GetCalcFields(TRecordBuffer buffer)
{
    if (m_calcFieldCount == 0)
        return;
    const TDataSetState saved = SetTempState(dsCalcFields);
    m_calcBuffer = buffer;
    try {
        ClearCalcFields(buffer);
        Fire(OnCalcFields, *this);
    } catch (...) {
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
}

void TDataSet::UpdateCalcFields()
{
    if (m_state != dsSetKey && m_autoCalcFields && m_calcFieldCount > 0
        && (m_state == dsEdit || m_state == dsInsert))
        GetCalcFields(ActiveBuffer());
}

// --- blobs and records

TStream *TDataSet::CreateBlobStream(TField *field, TBlobStreamMode)
{
    databaseError(QString::fromLatin1(dberr::NotBlobField).arg(field->DisplayName()));
}

void TDataSet::CloseBlob(TField *) {}

bool TDataSet::GetCurrentRecord(TRecordBuffer)
{
    return false;
}

void TDataSet::InternalHandleException()
{
    handleApplicationException(std::current_exception());
}

void TDataSet::InitRecord(TRecordBuffer buffer)
{
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::InternalPost()
{
    CheckRequiredFields();
}

void TDataSet::CheckRequiredFields()
{
    for (TField *field : m_fields) {
        if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData
            && field->IsNull()) {
            field->FocusControl();
            databaseError(QString::fromLatin1(dberr::FieldRequired).arg(field->DisplayName()));
        }
    }
}

// --- filters and searching

void TDataSet::SetFiltered(bool filtered)
{
    m_filtered = filtered;
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    m_onFilterRecord = std::move(handler);
}

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues,
                      TLocateOptions options)
{
    DoBeforeScroll();
    const bool found = locateScan(*this, keyFields, keyValues, options);
    if (found) {
        DataEvent(deDataSetChange);
        DoAfterScroll();
    }
    return found;
}

// --- bookmarks

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || m_recordCount == 0 || m_bookmarkSize <= 0)
        return TBookmark();
    TRecordBuffer buffer = ActiveBuffer();
    if (GetBookmarkFlag(buffer) != bfCurrent)
        return TBookmark();
    TBookmark bookmark(m_bookmarkSize, Qt::Uninitialized);
    GetBookmarkData(buffer, bookmark.data());
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    if (bookmark.isEmpty())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    // A bookmark that leads nowhere (its record deleted or filtered out)
    // leaves the cursor where it was: on the current record, not on the
    // last row a window of several read.
    UpdateCursorPos();
    InternalGotoBookmark(bookmark.constData());
    Resync(TResyncMode(rmExact) | rmCenter);
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark &) const
{
    return false;
}

int TDataSet::CompareBookmarks(const TBookmark &, const TBookmark &) const
{
    return 0;
}

// --- data links

void TDataSet::AddDataSource(TDataSource *source)
{
    m_dataSources.push_back(source);
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource *source)
{
    m_dataSources.erase(std::remove(m_dataSources.begin(), m_dataSources.end(), source),
                        m_dataSources.end());
    // While the dataset is being destroyed its descendant part is gone.
    if (!m_destroying)
        UpdateBufferCount();
}

void TDataSet::DisableControls()
{
    if (m_disableCount == 0)
        m_disableState = m_state;
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    if (m_disableState != m_state)
        DataEvent(deUpdateState);
    if (m_disableState != dsInactive && m_state != dsInactive)
        DataEvent(deDataSetChange);
}

void TDataSet::SendDataEvent(TDataEvent event, qintptr info)
{
    if (event == deFieldChange) {
        auto *field = reinterpret_cast<TField *>(info);
        if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc)
            m_modified = true;
        UpdateCalcFields();
        field->Change();
    }
    if (m_disableCount > 0) {
        // Controls catch up when they are enabled again; a browse-mode
        // check and a record update must still reach them.
        if (event != deCheckBrowseMode && event != deUpdateRecord)
            return;
    }
    NotifyDataSources(event, info);
}

void TDataSet::NotifyDataSources(TDataEvent event, qintptr info)
{
    if (m_dataSources.empty())
        return;
    // A link may detach itself while it is told.
    const QVarLengthArray<TDataSource *, 8> sources(m_dataSources.begin(), m_dataSources.end());
    for (TDataSource *source : sources)
        source->NotifyDataLinks(event, info);
}

void TDataSet::CheckOperation(const std::function<void()> &operation,
                              const TDataSetErrorEvent &event)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (EDatabaseError &error) {
            TDataAction action = daFail;
            if (event)
                event(*this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                throw EAbort();
        }
    }
}

} // namespace korvaf
