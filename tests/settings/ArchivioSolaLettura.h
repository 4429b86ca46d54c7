#pragma once

// Puts a database file in read-only mode (or back), as the administrator
// would with gfix: an attachment of its own that asks for the change. No
// other attachment may be open.

#include "platform/firebird/FirebirdClient.h"
#include "support/AdminLogin.h"

#include <QString>

namespace korvaf::test {

inline void impostaSolaLettura(const QString &percorso, bool solaLettura)
{
    using namespace korvaf::firebird;
    Status status;
    Firebird::IXpbBuilder *dpb =
        util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    status.check();
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_password, testServerPassword().toUtf8().constData());
    dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    dpb->insertInt(&status, isc_dpb_set_db_readonly, solaLettura ? 1 : 0);
    status.check();
    const QByteArray nome = percorso.toUtf8();
    Firebird::IAttachment *a = dispatcher()->attachDatabase(
        &status, nome.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    dpb->dispose();
    status.check();
    a->detach(&status);
    status.check();
}

} // namespace korvaf::test
