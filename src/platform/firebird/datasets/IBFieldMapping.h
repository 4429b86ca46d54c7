#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/firebird/SqlColumn.h"

#include <QString>

namespace korvaf::ibfields {

// The field a result column becomes in a dataset of this layer:
//
//   CHAR(n), VARCHAR(n)          ftString, Size = n characters
//   SMALLINT                     ftSmallint
//   INTEGER                      ftInteger
//   BIGINT                       ftLargeint
//   NUMERIC/DECIMAL, scale 1..4  ftBCD, Size = the digits after the point,
//                                Precision 4 / 9 / 18 after the stored width
//   NUMERIC/DECIMAL, scale > 4   ftFloat
//   FLOAT, DOUBLE PRECISION      ftFloat
//   DATE / TIME / TIMESTAMP      ftDate / ftTime / ftDateTime
//   BLOB SUB_TYPE TEXT           ftMemo
//   other BLOB                   ftBlob
//   BOOLEAN                      ftBoolean
//
// Text of every character set becomes Windows-1252, the code page of the
// string fields; OCTETS text keeps its bytes. Arrays and other kinds of
// column have no field (ftUnknown).
struct FieldShape
{
    TFieldType type = ftUnknown;
    int size = 0;
    int precision = 0;
};

FieldShape fieldShapeFor(const SqlColumn &column);

// "RELATION.FIELD" for a column read from a table or view; empty for an
// expression.
QString originOf(const SqlColumn &column);

} // namespace korvaf::ibfields
