#pragma once

#include <QString>
#include <QStringList>

namespace korvaf::sqlscan {

// The first word of a statement (upper case), past blanks and comments.
QString firstKeyword(const QStringList &lines);

// Whether an UPDATE or DELETE statement restricts its rows: a WHERE at the
// statement's own level, outside literals, quoted names, comments and
// parentheses (a WHERE of a sub-select restricts nothing of the table).
bool hasTopLevelWhere(const QStringList &lines);

// Whether the statement is an UPDATE or DELETE that would touch every row
// of its table.
bool changesEveryRow(const QStringList &lines);

} // namespace korvaf::sqlscan
