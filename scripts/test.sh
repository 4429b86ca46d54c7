#!/bin/sh
# Installs what is missing, builds, and runs every test headless.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# Tests that need a Firebird server find it through KORVAF_TEST_SERVER: a
# private instance on a port of its own, stopped when the run ends. A
# server that cannot be started stops the run here: its tests would only
# be skipped.
./scripts/firebird-server.sh start
trap './scripts/firebird-server.sh stop' EXIT
KORVAF_TEST_SERVER="$(./scripts/firebird-server.sh address)"
export KORVAF_TEST_SERVER
# Each test that skips is listed with its reason; one that skips for want
# of the server or of a program fails the run.
export KORVAF_SKIPPED_TESTS="$PWD/build/skipped-tests.txt"
rm -f "$KORVAF_SKIPPED_TESTS"
RESULT=0
ctest --test-dir build --output-on-failure -j"${KORVAF_JOBS:-$(nproc)}" "$@" || RESULT=$?
./scripts/skipped-tests.sh "$KORVAF_SKIPPED_TESTS" || [ "$RESULT" -ne 0 ] || RESULT=1
exit "$RESULT"
