#pragma once

#include <QString>

namespace korvaf {

// Checks of a table file's own bookkeeping before pxlib or shapelib read
// it: both trust the file and, on a file cut short or damaged, read past
// its end or follow block chains round in circles. Each gives an empty
// text for a sound file, otherwise what is wrong.

// Paradox: header sizes and types, the chain of data blocks (every block
// inside the file, none visited twice) and its row count against the
// header's.
QString paradoxFileProblem(const QString &path);

// dBase: header and record lengths, and the rows the header counts all
// inside the file.
QString dbaseFileProblem(const QString &path);

} // namespace korvaf
