#!/bin/sh
# Builds a fuzz target with clang, libFuzzer, ASan and UBSan in build-fuzz/,
# and runs it on its seed corpus for a bounded time.
#   scripts/fuzz-png.sh [seconds] [target]    (default 60, png)
# The target is a folder of fuzz/: png (the chunk reader and image decoder)
# or copia (the copy's two readers side by side, with copia.dict).
# New inputs go to build-fuzz/fuzz-TARGET-corpus, crashes to
# build-fuzz/fuzz-TARGET-artifacts; the seeds in fuzz/TARGET/corpus stay as
# they are.
set -e
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-60}
TARGET=${2:-png}
./scripts/setup.sh

if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DKORVAF_BUILD_FUZZ=ON -DKORVAF_BUILD_TESTS=OFF -DKORVAF_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz --target "fuzz_$TARGET" -j4

mkdir -p "build-fuzz/fuzz-$TARGET-corpus" "build-fuzz/fuzz-$TARGET-artifacts"
DICT=""
[ ! -f "fuzz/$TARGET/$TARGET.dict" ] || DICT="-dict=fuzz/$TARGET/$TARGET.dict"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
exec "build-fuzz/fuzz/$TARGET/fuzz_$TARGET" $DICT \
    "build-fuzz/fuzz-$TARGET-corpus" "fuzz/$TARGET/corpus" \
    -max_total_time="$SECONDS_TO_RUN" -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/fuzz-$TARGET-artifacts/"
