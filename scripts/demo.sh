#!/bin/sh
# Installs what is missing, builds, and runs the demo: for now a few
# customers in the library's in-memory table, sorted, searched and
# filtered.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
./build/tools/memdata-demo/memdata-demo "$@"
