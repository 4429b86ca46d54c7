#!/bin/sh
# Builds the library's modules, its stand-ins and its tests a second time,
# with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/, and
# runs them there (with the private Firebird server, as scripts/test.sh):
# every test but those of the table, grid print, settings and query
# windows and of the host stand-in (scripts/build-sanitized.sh). Any report of either sanitizer fails the
# test that caused it.
set -e
cd "$(dirname "$0")/.."
./scripts/build-sanitized.sh

export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the leak checker's record of each thread's
# dynamic TLS guesses a block's bounds from the 16 bytes before it when the
# block starts 16 bytes into a page; with ASan's allocator those bytes are
# a chunk header, and the checker then scans from a small bogus address and
# crashes ("Tracer caught signal 11"), in whichever program's allocations
# happen to fall that way. Without the record the blocks are still found,
# as the heap blocks the thread's DTV points to, so no leak goes unseen.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
./scripts/firebird-server.sh start
trap './scripts/firebird-server.sh stop' EXIT
KORVAF_TEST_SERVER="$(./scripts/firebird-server.sh address)"
export KORVAF_TEST_SERVER
export KORVAF_SKIPPED_TESTS="$PWD/build-asan/skipped-tests.txt"
rm -f "$KORVAF_SKIPPED_TESTS"
RESULT=0
ctest --test-dir build-asan --output-on-failure -j"${KORVAF_JOBS:-$(nproc)}" "$@" || RESULT=$?
./scripts/skipped-tests.sh "$KORVAF_SKIPPED_TESTS" || [ "$RESULT" -ne 0 ] || RESULT=1
exit "$RESULT"
