#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"

#include <QVarLengthArray>

#include <algorithm>

namespace korvaf {

// --- TDataSource

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
    while (!m_links.empty())
        m_links.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AddDataSource(this);
    for (TDataLink *link : std::vector<TDataLink *>(m_links))
        link->UpdateState();
    m_lastState = State();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (TDataLink *link : std::vector<TDataLink *>(m_links))
        link->UpdateState();
}

TDataSetState TDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : dsInactive;
}

void TDataSource::Edit()
{
    if (m_dataSet && m_dataSet->State() == dsBrowse)
        m_dataSet->Edit();
}

void TDataSource::AddLink(TDataLink *link)
{
    m_links.push_back(link);
    if (m_dataSet && !m_dataSet->IsDestroying())
        m_dataSet->UpdateBufferCount();
}

void TDataSource::RemoveLink(TDataLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    if (m_dataSet && !m_dataSet->IsDestroying())
        m_dataSet->UpdateBufferCount();
}

void TDataSource::NotifyDataLinks(TDataEvent event, qintptr info)
{
    if (event == deUpdateRecord && OnUpdateData)
        OnUpdateData(*this);
    // A link may detach itself while it is told.
    const QVarLengthArray<TDataLink *, 8> links(m_links.begin(), m_links.end());
    for (TDataLink *link : links)
        link->DataEvent(event, info);
    if (event == deUpdateState && State() != m_lastState) {
        m_lastState = State();
        if (OnStateChange)
            OnStateChange(*this);
    }
    if (OnDataChange && m_enabled && m_dataSet && m_dataSet->Active()) {
        if (event == deFieldChange || event == deRecordChange)
            OnDataChange(*this, reinterpret_cast<TField *>(info));
        else if (event == deDataSetChange || event == deDataSetScroll
                 || event == deLayoutChange)
            OnDataChange(*this, nullptr);
    }
}

// --- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (m_dataSource)
        m_dataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->RemoveLink(this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->AddLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    UpdateState();
}

void TDataLink::SetBufferCount(int count)
{
    count = std::max(1, count);
    if (count == m_bufferCount)
        return;
    m_bufferCount = count;
    if (TDataSet *dataSet = DataSet()) {
        if (m_active) {
            dataSet->UpdateBufferCount();
            UpdateRange();
        }
    }
}

int TDataLink::ActiveRecord() const
{
    TDataSet *dataSet = DataSet();
    if (!m_active || !dataSet)
        return 0;
    return dataSet->m_activeRecord - m_firstRecord;
}

void TDataLink::SetActiveRecord(int row)
{
    TDataSet *dataSet = DataSet();
    if (m_active && dataSet)
        dataSet->SetActiveRecord(row + m_firstRecord);
}

int TDataLink::RecordCount() const
{
    TDataSet *dataSet = DataSet();
    if (!m_active || !dataSet)
        return 0;
    return std::clamp(dataSet->m_recordCount - m_firstRecord, 0, m_bufferCount);
}

bool TDataLink::Edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TDataLink::UpdateState()
{
    TDataSet *dataSet = DataSet();
    const bool active = m_dataSource && m_dataSource->Enabled() && dataSet && dataSet->Active();
    SetActive(active);
    const TDataSetState state = m_dataSource ? m_dataSource->State() : dsInactive;
    SetEditing(!m_readOnly && (state == dsEdit || state == dsInsert || state == dsSetKey));
}

void TDataLink::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        m_firstRecord = 0;
        UpdateRange();
    }
    ActiveChanged();
}

void TDataLink::SetEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    EditingChanged();
}

// Keeps the window around the active record and, where the dataset has
// the rows, full.
void TDataLink::UpdateRange()
{
    TDataSet *dataSet = DataSet();
    if (!dataSet)
        return;
    const int active = dataSet->m_activeRecord;
    const int low = std::max(0, active - m_bufferCount + 1);
    int first = std::clamp(m_firstRecord, low, std::max(low, active));
    first = std::max(low, std::min(first, dataSet->m_recordCount - m_bufferCount));
    m_firstRecord = std::max(0, first);
}

void TDataLink::DataEvent(TDataEvent event, qintptr info)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!m_updating)
            RecordChanged(reinterpret_cast<TField *>(info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
        int distance = 0;
        if (event == deDataSetScroll) {
            // The buffers moved by `info`: the same rows are now that much
            // lower; the window then follows the active record.
            const int shifted = m_firstRecord - int(info);
            m_firstRecord = shifted;
            UpdateRange();
            distance = m_firstRecord - shifted;
        } else {
            UpdateRange();
        }
        if (event == deDataSetScroll)
            DataSetScrolled(distance);
        else if (event == deLayoutChange)
            LayoutChanged();
        else
            DataSetChanged();
        break;
    }
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(reinterpret_cast<TField *>(info));
        break;
    default:
        break;
    }
}

} // namespace korvaf
