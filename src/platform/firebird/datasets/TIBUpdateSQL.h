#pragma once

#include <QObject>
#include <QStringList>

namespace korvaf {

// Which statement of an update object a change of a row runs.
enum TUpdateKind { ukModify, ukInsert, ukDelete };

// The statements a query posts its changes with (see TIBQuery). In each,
// ":FIELD" stands for the value the field has after the change (the new
// value) and ":OLD_FIELD" for the value it had before the edit. The
// refresh statement, when given, runs after a modify or insert with the
// same parameters; the row it returns (matched to the fields by column
// name) is what the posted row then shows.
class TIBUpdateSQL : public QObject
{
    Q_OBJECT

public:
    explicit TIBUpdateSQL(QObject *owner = nullptr);

    QStringList &ModifySQL() { return m_modify; }
    QStringList &InsertSQL() { return m_insert; }
    QStringList &DeleteSQL() { return m_delete; }
    QStringList &RefreshSQL() { return m_refresh; }
    const QStringList &ModifySQL() const { return m_modify; }
    const QStringList &InsertSQL() const { return m_insert; }
    const QStringList &DeleteSQL() const { return m_delete; }
    const QStringList &RefreshSQL() const { return m_refresh; }
    void SetModifySQL(const QStringList &lines) { m_modify = lines; }
    void SetInsertSQL(const QStringList &lines) { m_insert = lines; }
    void SetDeleteSQL(const QStringList &lines) { m_delete = lines; }
    void SetRefreshSQL(const QStringList &lines) { m_refresh = lines; }

    QStringList &SQL(TUpdateKind kind);
    const QStringList &SQL(TUpdateKind kind) const;

private:
    QStringList m_modify;
    QStringList m_insert;
    QStringList m_delete;
    QStringList m_refresh;
};

} // namespace korvaf
