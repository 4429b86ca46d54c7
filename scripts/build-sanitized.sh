#!/bin/sh
# Configures (once) and builds, with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, the library's modules, the
# stand-ins and the test programs that scripts/test-sanitized.sh runs: all
# but the tests of the table, grid print, settings and query windows and of
# the host stand-in, whose compiling CI cannot afford twice; they run in
# the normal suite (scripts/test.sh).
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
SANITIZE="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
# A compiler cache, where the machine has one, makes a second build cheap.
LAUNCHER=""
command -v ccache >/dev/null 2>&1 &&
    LAUNCHER="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
if [ ! -f build-asan/build.ninja ] ||
    ! grep -q '^KORVAF_WINDOW_TESTS:BOOL=OFF' build-asan/CMakeCache.txt ||
    ! grep -q '^CMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=-O0 -g1' build-asan/CMakeCache.txt; then
    # No optimisation and line tables only: the build stays short (a third
    # less than at -O1), the suite there mostly waits on the archives, and
    # the reports still name the lines.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $LAUNCHER \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
        -DKORVAF_BUILD_BENCH=OFF -DKORVAF_WINDOW_TESTS=OFF \
        -DCMAKE_C_FLAGS="$SANITIZE" -DCMAKE_CXX_FLAGS="$SANITIZE" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build build-asan --target test_programs -j"${KORVAF_JOBS:-$(nproc)}"
