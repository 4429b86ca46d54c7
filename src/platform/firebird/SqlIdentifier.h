#pragma once

#include <QString>

namespace korvaf {

// Names of tables, columns and generators in statement texts. Every name
// goes into a statement through quoteIdentifier, so that no name can
// change a statement, whatever characters it holds.

// The exact name between double quotes, inner quotes doubled.
QString quoteIdentifier(const QString &exactName);

// Whether the name is a plain identifier (a letter, then letters, digits,
// "_" and "$"), which statements may write without quotes.
bool isPlainIdentifier(const QString &name);

// The exact name a name written as in a statement stands for: a plain
// identifier upper-cased (as the server reads it), a name between double
// quotes without them, any other name as it is.
QString identifierName(const QString &written);

// A name written as in a statement, for a statement:
// quoteIdentifier(identifierName(written)).
QString sqlIdentifier(const QString &written);

} // namespace korvaf
