#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build (see tests/fuzz/CMakeLists.txt) for a bounded time,
# several at once, starting from the seed corpus; the reproducers, some of them large, are replayed
# by ctest instead. New inputs go to a scratch folder, not into the checkout. A crash, a leak, a hang
# past the per-input time-out or a memory blow-up fails the run; its input is kept in
# <build>/fuzz-artifacts and the log's end is shown. A harness with a dictionary beside it
# (tests/fuzz/<name>.dict: the attributes and numbers its reader is touchy about) mutates with it.
# Names after the seconds run those harnesses only.
#
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS_EACH [NAME...]]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS_EACH [NAME...]]}
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
fuzz=tests/fuzz
artifacts="$build/fuzz-artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"

run_one() {
    local name=$1
    local dictionary=()
    [ -f "$fuzz/$name.dict" ] && dictionary=(-dict="$fuzz/$name.dict")
    mkdir -p "$scratch/$name"
    "$build/tests/fuzz/${name}_fuzzer" "$scratch/$name" "$fuzz/corpus/$name" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "${dictionary[@]}" -artifact_prefix="$artifacts/$name-" >"$scratch/$name.log" 2>&1
}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for harness in "$fuzz"/*_fuzzer.cpp; do names+=("$(basename "$harness" _fuzzer.cpp)"); done
fi

pids=()
for name in "${names[@]}"; do
    if [ ! -f "$fuzz/${name}_fuzzer.cpp" ]; then
        echo "run-fuzzers: no harness named $name" >&2
        exit 2
    fi
    run_one "$name" &
    pids+=($!)
    # As many at once as there are cores.
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 0.2; done
done

failed=0
for i in "${!names[@]}"; do
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/${names[$i]}.log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz ${names[$i]}: ${runs} inputs in ${seconds}s, no failure"
    else
        failed=1
        echo "fuzz ${names[$i]}: FAILED; the end of its log:"
        tail -n 40 "$scratch/${names[$i]}.log"
    fi
done
exit $failed
