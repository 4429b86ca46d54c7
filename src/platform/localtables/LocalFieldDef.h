#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace korvaf {

// The file format of a local table; Default takes it from the file
// extension (".DBF" dBase, anything else Paradox).
enum class TTableType { Default, Paradox, DBase };

// Field types of the local tables. Values travel as QVariant:
// String QString, Smallint and Integer int, Float and Currency double,
// Boolean bool, Date QDate, Time QTime, DateTime QDateTime, Memo QString; a
// null QVariant is an empty field. Other is a field of a type this layer does not handle
// (found in a table made elsewhere): it reads as null and is written empty.
enum class TLocalFieldType { String, Smallint, Integer, Float, Currency, Boolean, Date, Time, DateTime, Memo, Other };

struct TLocalFieldDef
{
    QString Name;
    TLocalFieldType DataType = TLocalFieldType::String;
    // characters of a String field; of a Memo field, the characters the row
    // itself holds (the rest goes to the table's memo file); unused by the
    // other types
    int Size = 0;
    // Kept for whoever copies the definitions (the dataset layer); the
    // table files do not store it.
    bool Required = false;
};

// One row: a value per field, in field order.
using TLocalRecord = QList<QVariant>;

} // namespace korvaf
