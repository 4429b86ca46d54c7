#pragma once

// Puts a database file in read-only mode (or back), as the administrator
// would with gfix. No other attachment may be open.

#include "support/ForcedWrites.h"

#include <ibase.h>

#include <QString>

namespace korvaf::test {

inline void impostaSolaLettura(const QString &percorso, bool solaLettura)
{
    changeDatabaseHeader(percorso, isc_dpb_set_db_readonly, solaLettura ? 1 : 0);
}

} // namespace korvaf::test
