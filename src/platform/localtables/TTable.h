#pragma once

#include "platform/localtables/LocalFieldDef.h"
#include "platform/localtables/TableFileLock.h"

#include <QString>

#include <memory>
#include <optional>

namespace korvaf {

class LocalRowAppender;
class LocalTableFile;

// A table of the desktop database engine: a Paradox (.DB) or dBase (.DBF)
// file named TableName in the folder DatabaseName. Every failure raises
// ELocalTableError with an Italian text; kind() Busy means that another
// table object or process holds the file.
//
// Sharing follows the engine: an open table holds a shared lock on its
// file, an Exclusive one an exclusive lock, so that while one holds it
// exclusively nobody else can open it, and it cannot be opened exclusively
// while anybody else has it open. Emptying, re-creating and deleting need
// the file to themselves.
//
// The rows are reached by position (0-based) in file order; Append, the
// field setters and Post build a row the way the engine's table component
// does.
class TTable
{
public:
    TTable();
    ~TTable();
    TTable(const TTable &) = delete;
    TTable &operator=(const TTable &) = delete;

    // Names and type can change only while the table is closed.
    const QString &DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &Folder);
    const QString &TableName() const { return m_tableName; }
    void SetTableName(const QString &Name);
    TTableType TableType() const { return m_tableType; }
    void SetTableType(TTableType Type);
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool Value);

    // The structure CreateTable writes; Open replaces it with the file's.
    const QList<TLocalFieldDef> &FieldDefs() const { return m_fieldDefs; }
    void SetFieldDefs(const QList<TLocalFieldDef> &Defs);
    void AddFieldDef(const QString &Name, TLocalFieldType DataType, int Size = 0, bool Required = false);
    void ClearFieldDefs();

    // The file: the folder, then the table name, with ".DB" or ".DBF"
    // added when the name has no extension.
    QString FilePath() const;
    // Paradox or DBase: TableType, or the one the extension names.
    TTableType FileType() const;
    bool Exists() const;

    // Writes a new empty table from FieldDefs, replacing an existing one
    // (which must be free). The new file appears whole or not at all.
    void CreateTable();
    // Durable (the default): CreateTable waits until the disk holds the new
    // file before it gives it the table's name, so that it is whole after a
    // crash too. A work table made again at every use need not wait.
    bool Durable() const { return m_durable; }
    void SetDurable(bool Value) { m_durable = Value; }
    void Open();
    void Close(); // never raises; nothing when closed
    bool Active() const { return m_file != nullptr; }
    void SetActive(bool Value);
    // Deletes every row. A closed table is opened exclusively for the time
    // it takes; an open one needs nobody else to have it open.
    void EmptyTable();
    // Closes the table and deletes its file with the files that belong to
    // it (indexes, memo files).
    void DeleteTable();

    // Rows of the open table.
    int RecordCount() const;
    TLocalRecord ReadRecord(int RecNo) const;
    // A shorter list leaves the last fields empty.
    void AppendRecord(const TLocalRecord &Values);
    void UpdateRecord(int RecNo, const TLocalRecord &Values);
    // Rows added at the end in one run, field by field (LocalRowAppender):
    // the same table as AppendRecord row by row, without its cost per row.
    // The appender is used while the table stays open.
    std::unique_ptr<LocalRowAppender> BeginAppend();
    // Writes the rows appended so far to the file, so that another table
    // object or process reading it sees them; the table stays open.
    void FlushBuffers();
    // Index of a field, names compared ignoring case; -1 when missing.
    int FieldIndex(const QString &Name) const;

    // A new row: Append, then SetFieldValue for its fields, then Post (or
    // Cancel).
    void Append();
    void SetFieldValue(const QString &FieldName, const QVariant &Value);
    QVariant FieldValue(const QString &FieldName) const; // of the row being built
    void Post();
    void Cancel();
    bool Inserting() const { return m_pending.has_value(); }

private:
    void checkInactive() const;
    void checkActive() const;
    void checkRecNo(int RecNo) const;
    int fieldIndexOrRaise(const QString &FieldName) const;
    QString folderOrRaise() const;

    QString m_databaseName;
    QString m_tableName;
    TTableType m_tableType = TTableType::Default;
    bool m_exclusive = false;
    bool m_durable = true;
    QList<TLocalFieldDef> m_fieldDefs;

    std::unique_ptr<LocalTableFile> m_file;
    TableFileLock m_lock;
    std::optional<TLocalRecord> m_pending;
};

} // namespace korvaf
