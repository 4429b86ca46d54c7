#!/bin/sh
# Installs what is missing, builds, and runs every test headless.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
if [ -x scripts/firebird-server.sh ]; then
    # Tests that need a Firebird server find it through KORVAF_TEST_SERVER.
    ./scripts/firebird-server.sh start && export KORVAF_TEST_SERVER="$(./scripts/firebird-server.sh address)"
fi
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
