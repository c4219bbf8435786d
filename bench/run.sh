#!/usr/bin/env bash
# Builds a Release tree (no sanitizers) and runs every benchmark in bench/, then prints one table of
# the figures that compare ours with the bare library doing the same work in the same run: ours,
# bare, their ratio (above 1: ours is faster) and the goal set for it, and the figures of the client
# in its window (bench/input-to-pixels.sh, bench/idle-cpu.sh --window) against their goals; the network
# pairs quiet and with every core busy (bench/network-pairs.sh). Each
# program's own output is kept in the build folder. Arguments go to every program, e.g.
# --benchmark_color=false.
#
#   bench/run.sh [--benchmark_...]        ZELMORA_BENCH_BUILD_DIR (default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${ZELMORA_BENCH_BUILD_DIR:-build-release}
jobs=${ZELMORA_BENCH_JOBS:-$(nproc)}

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
mkdir -p "$build"
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_SANITIZE=OFF -DZELMORA_BENCH=ON -DZELMORA_SHARED=OFF \
    >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    echo "bench/run.sh: configuring the Release build failed" >&2
    exit 1
fi
programs=()
for source in bench/*_bench.cpp; do
    programs+=("$(basename "$source" .cpp)")
done
echo "bench/run.sh: building ${programs[*]} in $build" >&2
cmake --build "$build" -j "$jobs" --target "${programs[@]}" >&2

logs="$build/bench-logs"
mkdir -p "$logs"
rows=""
status=0
# The network pairs run quiet and with every core busy, by a script of their own.
network=(url_connection_bench request_bench)
for program in "${programs[@]}"; do
    [[ " ${network[*]} " == *" $program "* ]] && continue
    echo "bench/run.sh: running $program (output in $logs/$program.txt)" >&2
    if ! "$build/bench/$program" "$@" >"$logs/$program.txt" 2>&1; then
        echo "bench/run.sh: $program failed; see $logs/$program.txt" >&2
        status=1
    fi
    rows+=$(sed -n "s/^comparison: //p" "$logs/$program.txt")$'\n'
done
echo "bench/run.sh: running bench/network-pairs.sh (output in $logs/network-pairs.txt)" >&2
if ! ZELMORA_BENCH_BUILD_DIR="$build" bench/network-pairs.sh -- "$@" >"$logs/network-pairs.txt"; then
    echo "bench/run.sh: bench/network-pairs.sh failed; see $logs/network-pairs.txt" >&2
    status=1
fi
rows+=$(sed -n "s/^comparison: //p" "$logs/network-pairs.txt")$'\n'
# The window's figures: the client itself in its window on an X server of its own, as a person uses it.
for script in input-to-pixels idle-cpu; do
    echo "bench/run.sh: running bench/$script.sh (output in $logs/$script.txt)" >&2
    options=()
    [ "$script" = idle-cpu ] && options=(--window)
    if ! ZELMORA_BENCH_BUILD_DIR="$build" ZELMORA_BUILD_DIR="$build" bench/$script.sh "${options[@]}" >"$logs/$script.txt" 2>&1; then
        echo "bench/run.sh: bench/$script.sh failed; see $logs/$script.txt" >&2
        status=1
    fi
    rows+=$(sed -n "s/^comparison: //p" "$logs/$script.txt")$'\n'
done

{
    echo "benchmark | ours | bare | ratio | goal"
    echo "--- | --- | --- | --- | ---"
    printf '%s' "$rows" | sed '/^$/d'
} | column -t -s '|' -o '|'
exit "$status"
