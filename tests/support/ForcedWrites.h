#pragma once

#include <QString>

namespace korvaf::test {

// Changes one setting kept in the header of the database file at path
// (a DPB item such as isc_dpb_force_write or isc_dpb_set_db_readonly), as
// the administrator would with gfix: an attachment of its own that asks
// for the change. No other attachment may be open.
void changeDatabaseHeader(const QString &path, unsigned char item, int value);

// Turns the forced writes of the database file at path off.
void turnForcedWritesOff(const QString &path);

} // namespace korvaf::test
