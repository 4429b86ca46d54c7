#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

// A statement text with its ":name" parameters turned into "?" markers.
struct ParsedSql
{
    QString text;
    // One entry per marker, in order: the parameter's name as written, or
    // an empty text for a "?" already in the statement. A name may repeat.
    QStringList markers;
};

// Finds the ":name" parameters (a letter or "_" after the colon, then
// letters, digits, "_" and "$"), leaving alone the text of quoted literals
// ('...', q'{...}'), quoted identifiers ("...") and comments (-- and /* */).
ParsedSql parseSqlParams(const QString &sql);

} // namespace korvaf
