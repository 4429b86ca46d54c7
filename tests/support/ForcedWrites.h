#pragma once

#include <QString>

namespace korvaf::test {

// Turns the forced writes of the database file at path off, as the
// administrator would with gfix: an attachment of its own that asks for
// the change, kept in the file's header. No other attachment may be open.
void turnForcedWritesOff(const QString &path);

} // namespace korvaf::test
