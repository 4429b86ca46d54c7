#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QObject>

#include <functional>
#include <vector>

namespace korvaf {

class TDataLink;
class TDataSet;
class TField;

// Connects data links (grids, edit controls) to a dataset and passes the
// dataset's notices on to them.
class TDataSource : public QObject
{
    Q_OBJECT

public:
    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TDataSetState State() const;
    const std::vector<TDataLink *> &DataLinks() const { return m_links; }
    // Puts the dataset in edit mode when it is browsing.
    void Edit();

    std::function<void(TDataSource &)> OnStateChange;
    std::function<void(TDataSource &, TField *)> OnDataChange;
    std::function<void(TDataSource &)> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;

    void NotifyDataLinks(TDataEvent event, qintptr info);
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);

    TDataSet *m_dataSet = nullptr;
    std::vector<TDataLink *> m_links;
    TDataSetState m_lastState = dsInactive;
    bool m_enabled = true;
};

// What a control uses to follow a dataset: it sees a window of
// BufferCount() consecutive records around the current one and is told of
// every change. Setting ActiveRecord() makes another record of the window
// the one the fields read (for painting a grid row), without moving the
// dataset; set it back afterwards.
class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    int BufferCount() const { return m_bufferCount; }
    void SetBufferCount(int count);
    // The current record's row in the window.
    int ActiveRecord() const;
    void SetActiveRecord(int row);
    // The rows the window holds now (up to BufferCount).
    int RecordCount() const;
    // The first row's position among the dataset's buffers.
    int FirstRecord() const { return m_firstRecord; }

    bool Edit();
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { Q_UNUSED(distance); DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField *field) { Q_UNUSED(field); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField *field) { Q_UNUSED(field); }
    virtual void UpdateData() {}

private:
    friend class TDataSet;
    friend class TDataSource;

    void DataEvent(TDataEvent event, qintptr info);
    void UpdateState();
    void UpdateRange();
    void SetActive(bool active);
    void SetEditing(bool editing);

    TDataSource *m_dataSource = nullptr;
    int m_bufferCount = 1;
    int m_firstRecord = 0;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

} // namespace korvaf
