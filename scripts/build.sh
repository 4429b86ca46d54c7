#!/bin/sh
# Configures (once) and builds everything into build/.
set -e
cd "$(dirname "$0")/.."
"$(dirname "$0")/setup.sh"
JOBS="${KORVAF_JOBS:-$(nproc)}"
# A compiler cache, where the machine has one, makes a second build cheap.
LAUNCHER=""
command -v ccache >/dev/null 2>&1 &&
    LAUNCHER="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
if [ ! -f build/build.ninja ]; then
    echo "Prima configurazione della build in build/ (CMake)..."
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $LAUNCHER >/dev/null
    echo "La prima compilazione richiede diversi minuti ($JOBS processi in parallelo);"
    echo "le successive ricompilano solo ciò che è cambiato. Avanzamento: [fatti/totale]."
fi
cmake --build build -j"$JOBS" "$@"
