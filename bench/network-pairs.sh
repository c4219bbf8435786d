#!/usr/bin/env bash
# Runs the network pairs (bench/url_connection_bench, bench/request_bench) twice: once as the machine
# is, and once with every core busy, a CPU hog per core started here and stopped when the run ends.
# Prints each program's comparison rows with the run's name and the 1-minute load as it began and
# ended, in the form bench/run.sh gathers. The Release tree must hold both programs (bench/run.sh
# builds them; or: cmake --build build-release --target url_connection_bench request_bench).
#
#   bench/network-pairs.sh [quiet|load ...] [-- --benchmark_...]   ZELMORA_BENCH_BUILD_DIR (default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMORA_BENCH_BUILD_DIR:-build-release}
modes=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    modes+=("$1")
    shift
done
[ "${1:-}" = -- ] && shift
[ ${#modes[@]} -eq 0 ] && modes=(quiet load)
logs="$build/bench-logs"
mkdir -p "$logs"

hogs=()
stop_hogs() {
    for pid in "${hogs[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    hogs=()
}
trap stop_hogs EXIT

load1() { cut -d' ' -f1 /proc/loadavg; }

status=0
for mode in "${modes[@]}"; do
    case "$mode" in
    quiet) label="quiet" ;;
    load)
        label="every core busy"
        for _ in $(seq "$(nproc)"); do
            bash -c 'while :; do :; done' &
            hogs+=($!)
        done
        sleep 2 # The scheduler spreads the hogs over the cores.
        ;;
    *) echo "bench/network-pairs.sh: unknown run '$mode' (quiet or load)" >&2; exit 2 ;;
    esac
    for program in url_connection_bench request_bench; do
        log="$logs/$program-$mode.txt"
        before=$(load1)
        echo "bench/network-pairs.sh: $program, $label, load $before (output in $log)" >&2
        if ! "$build/bench/$program" "$@" >"$log" 2>&1; then
            echo "bench/network-pairs.sh: $program failed; see $log" >&2
            status=1
        fi
        after=$(load1)
        sed -n "s/^comparison: \([^|]*[^| ]\) *|/comparison: \1, $label (load $before-$after) |/p" "$log"
    done
    stop_hogs
done
exit "$status"
