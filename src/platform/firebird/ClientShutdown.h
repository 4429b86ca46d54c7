#pragma once

namespace korvaf::firebird {

// A program calls this once, at its end, after its windows are gone. It
// closes what the client still holds (attachments left open, the embedded
// engine and its threads) and waits for it, at most 10 seconds. Then it
// waits, at most 5 seconds, until no thread of the process starts or ends
// any more: what runs after it (a leak check) meets only threads at rest.
void shutdownClient();

} // namespace korvaf::firebird
