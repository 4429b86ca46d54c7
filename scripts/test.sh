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
ctest --test-dir build --output-on-failure -j"${KORVAF_JOBS:-$(nproc)}" "$@"
