#pragma once

namespace korvaf::firebird {

// Closes what the client still holds (attachments left open, the embedded
// engine and its threads) and waits for it, at most 10 seconds. A program
// calls it once, at its end, after its windows are gone: the engine's
// threads then end before the process's exit handlers run.
void shutdownClient();

} // namespace korvaf::firebird
