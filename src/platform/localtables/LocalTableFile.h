#pragma once

#include "platform/localtables/LocalFieldDef.h"

#include <QStringList>

#include <memory>

namespace korvaf {

class LocalRowAppender;

// One table file of a format: its structure and its rows. TTable takes
// care of names, locks and replacing files; a format only reads and writes
// its own bytes. Every failure raises ELocalTableError.
class LocalTableFile
{
public:
    virtual ~LocalTableFile();

    // Refuses definitions the format cannot store.
    virtual void checkFieldDefs(const QList<TLocalFieldDef> &fields) const = 0;
    // Writes an empty table at path (replacing what is there) and closes it.
    virtual void create(const QString &path, const QList<TLocalFieldDef> &fields) = 0;
    // Whether create waits until the disk holds what it wrote (by default
    // it does, where the format does so).
    virtual void setDurable(bool) {}
    // Opens for reading and writing, or for reading only when the file
    // cannot be written.
    virtual void open(const QString &path) = 0;
    virtual void close() = 0;

    virtual QList<TLocalFieldDef> fields() const = 0;
    virtual int recordCount() const = 0;
    virtual TLocalRecord read(int recNo) = 0;
    virtual void append(const TLocalRecord &values) = 0;
    virtual void update(int recNo, const TLocalRecord &values) = 0;
    // Deletes every row in place (the file keeps its structure and its
    // identity, so that the locks held on it stay valid).
    virtual void empty() = 0;
    // Writes out what the format keeps in memory, so that another reader
    // of the file sees every row.
    virtual void flush() {}
    // Rows added in one run (LocalRowAppender); by default each goes
    // through append.
    virtual std::unique_ptr<LocalRowAppender> appender();

    // Extensions of the files that belong to a table beside the main one
    // (indexes, memo files), upper case without the dot.
    virtual QStringList companionExtensions() const = 0;
};

std::unique_ptr<LocalTableFile> makeLocalTableFile(TTableType type);

// Helpers shared by the formats.
namespace localtables {
QString fieldValueError(const TLocalFieldDef &field, const QVariant &value);
void checkUniqueNames(const QList<TLocalFieldDef> &fields);
} // namespace localtables

} // namespace korvaf
