#!/usr/bin/env bash
# How long the client's window takes from a click to the changed frame on screen: starts the
# stand-in service, an X server of its own (Xvfb) and the client in its window with the demo member
# signed in, then clicks two tabs in turn through the X server (XTEST) and times each click until the
# X server reports the window's first changed pixels (DAMAGE). Prints the median and the 99th
# percentile. It builds what it needs in the Release tree of bench/run.sh (no sanitizers).
#
#   bench/input-to-pixels.sh [CLICKS]        default 200; ZELMORA_BENCH_BUILD_DIR (default build-release)

set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${ZELMORA_BENCH_BUILD_DIR:-build-release}
clicks=${1:-200}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_SANITIZE=OFF -DZELMORA_BENCH=ON -DZELMORA_SHARED=OFF \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target zelmora zelmora-devservice input_to_pixels_probe >&2
probe="$build/bench/input_to_pixels_probe"
command -v xdotool >/dev/null || { echo "input-to-pixels: xdotool is missing (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
source bench/support/client-session.sh
trap 'stop_session; rm -rf "$work"' EXIT

start_service
start_xvfb
start_client 3600 --window
for _ in $(seq 300); do
    signed_in && break
    sleep 0.1
done
signed_in || { echo "input-to-pixels: the demo member did not sign in: $(tail -n 5 "$work/client.err")" >&2; exit 1; }
sleep 3 # What the sign-in started (the first tab's lists) comes in.
window=$(xdotool search --onlyvisible --name '^Zelmora$' | head -n 1)
# The phone's tab bar: five tabs 64 points wide along the bottom 49 points of a 320 x 568 screen at
# scale 2. The first two, "Match" and "Messages", take turns.
"$probe" "$window" 64 1087 192 1087 "$clicks"
