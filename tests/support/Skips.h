#pragma once

#include <gtest/gtest.h>

namespace korvaf::test {

// What starts the reason of a skip for want of a server or a program.
inline constexpr const char *missingMark = "[manca] ";

// Writes, when the program ends, each test it skipped with its reason to
// the file that KORVAF_SKIPPED_TESTS names (appended, one line a test:
// "program: Suite.Test: reason"), so that the scripts that run the suite
// can list them (scripts/test.sh).
void listSkippedTests(const char *program);

} // namespace korvaf::test

// Skips a test that cannot run without a server or a program (what: its
// name and why it is missing). The scripts that run the suite start the
// server and install the programs, so such a skip fails their run
// (scripts/test.sh); a plain GTEST_SKIP, for a case that does not apply
// here, is only listed.
#define KORVAF_SKIP_MISSING(what) GTEST_SKIP() << ::korvaf::test::missingMark << what
