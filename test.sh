#!/usr/bin/env bash
# Checks the include layers, installs what is missing, checks the format of the lines changed since
# main (or of the last commit), builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# checks that the sources compile however they are batched, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/check-layers.sh
./scripts/install-deps.sh
./scripts/check-format.sh

build=${ZELMORA_BUILD_DIR:-build}
jobs=$(nproc)

./scripts/configure.sh "$build" >/dev/null
cmake --build "$build" -j "$jobs"
# Every batching of each target's sources compiles, and each file changed since main compiles alone.
./scripts/check-sources.py together "$build"
./scripts/check-sources.py alone "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Pango keeps its fontconfig configuration for the life of the process, and fontconfig links its
# patterns by offsets the leak checker cannot follow.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/tests/lsan-suppressions.txt}
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@")

# With clang, each fuzz harness also runs as a libFuzzer program for a short bounded time.
if command -v clang++ >/dev/null 2>&1 && [ "${ZELMORA_FUZZ_SECONDS:-20}" != 0 ]; then
    fuzz=${ZELMORA_FUZZ_BUILD_DIR:-build-fuzz}
    cmake -S . -B "$fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DZELMORA_FUZZ=ON -DZELMORA_BENCH=OFF -DZELMORA_UNITY=ON -DZELMORA_PCH=ON >/dev/null
    cmake --build "$fuzz" -j "$jobs" --target fuzzers
    ./scripts/run-fuzzers.sh "$fuzz" "${ZELMORA_FUZZ_SECONDS:-20}"
fi
