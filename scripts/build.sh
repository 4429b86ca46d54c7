#!/bin/sh
# Configures (once) and builds everything into build/.
set -e
cd "$(dirname "$0")/.."
"$(dirname "$0")/setup.sh"
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"${KORVAF_JOBS:-$(nproc)}" "$@"
