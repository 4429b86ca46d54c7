/*
 * Changes database header settings by attaching through the Firebird client API with the new value
 * in the parameter block, then detaching at once; turning forced writes off is one such change.
 */
#include "support/ForcedWrites.h"

#include "platform/firebird/FirebirdClient.h"
#include "support/AdminLogin.h"

#include <ibase.h>

namespace korvaf::test {

void changeDatabaseHeader(const QString &path, unsigned char item, int value)
{
    using namespace korvaf::firebird;
    Status status;
    Firebird::IXpbBuilder *dpb =
        util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    status.check();
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_password, testServerPassword().toUtf8().constData());
    // Limits the attachment to the embedded engine, so the file is opened in this process and not
    // through a server.
    dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    dpb->insertInt(&status, item, value);
    const QByteArray name = path.toUtf8();
    Firebird::IAttachment *attachment = nullptr;
    if (!status.failed())
        attachment = dispatcher()->attachDatabase(&status, name.constData(),
                                                  dpb->getBufferLength(&status),
                                                  dpb->getBuffer(&status));
    // Released before the status is checked, so that a failed attachment does not leave the block
    // behind.
    dpb->dispose();
    status.check();
    attachment->detach(&status);
    status.check();
}

void turnForcedWritesOff(const QString &path)
{
    changeDatabaseHeader(path, isc_dpb_force_write, 0);
}

} // namespace korvaf::test
