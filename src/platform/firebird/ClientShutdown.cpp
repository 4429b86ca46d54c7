/*
 * Shuts the Firebird client library down, with the timeout in milliseconds.
 */
#include "platform/firebird/ClientShutdown.h"

#include <ibase.h>

namespace korvaf::firebird {

void shutdownClient()
{
    fb_shutdown(10000, fb_shutrsn_app_stopped);
}

} // namespace korvaf::firebird
