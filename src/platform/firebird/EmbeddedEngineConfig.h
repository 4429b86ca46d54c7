#pragma once

#include <QString>

namespace korvaf::firebird {

// The embedded engine opens a database file for one process only unless it
// runs in a shared mode. Before the client library starts, the library
// points it (through the FIREBIRD variable) at a configuration folder of
// its own whose firebird.conf sets "ServerMode = SuperClassic" and then
// includes the system's configuration for everything else; the system's
// other configuration files and messages are linked beside it. Several
// programs of one installation then work on one database file at once,
// with row locks as on a server. An environment that sets FIREBIRD itself
// keeps its own configuration. Returns the folder in use (empty when the
// system's configuration is used as it is). Runs its work once.
QString prepareSharedEmbeddedEngine();

// The folder the shared configuration is written to for this user.
QString sharedEngineConfigFolder();

} // namespace korvaf::firebird
