#pragma once

// How a test program ends on a signal: both are set first thing in main().
// What each writes names the test that was running.

namespace korvaf::test {

// A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) writes to standard error the
// signal and the calls of the crashing thread, each with its function,
// file and line, and then ends the program by the same signal.
void traceCrashes();

// SIGINT and SIGTERM end the program by that signal. The database client
// puts a handler of its own before this one at its first attachment, which
// shuts the engine down and then calls this one: without it the program
// would go on against the shut engine and fail every later case.
void endOnStopSignals();

} // namespace korvaf::test
