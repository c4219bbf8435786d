#!/usr/bin/env bash
# How much CPU the client takes while nobody uses it: starts the stand-in service and the client's
# console (as ./run.sh does), signs the demo member in, lets what the sign-in started settle (its
# lists and pictures come in), then reads the client's CPU time from /proc over a quiet stretch. An idle client should stay near 0 %: the run loop and the network thread
# spin only briefly after work, and sleep otherwise.
#
# With --window the client also shows its window, on an X server of its own (Xvfb): the window is
# drawn only when something on it changes, so an open window nobody uses should cost nothing either;
# the X server's CPU time is reported beside the client's.
#
#   bench/idle-cpu.sh [--window] [SETTLE_SECONDS [MEASURE_SECONDS]]    defaults 20 and 20; needs a built tree
#
# The settling counts from the sign-in: a sanitized Debug build decodes and draws the pictures that
# follow it for several seconds, which is work, not idling.

set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMORA_BUILD_DIR:-build}
window=0
if [ "${1:-}" = --window ]; then
    window=1
    shift
fi
settle=${1:-20}
measure=${2:-20}
work=$(mktemp -d)
source bench/support/client-session.sh
trap 'stop_session; rm -rf "$work"' EXIT

start_service
options=()
if [ "$window" -eq 1 ]; then
    start_xvfb
    options+=(--window)
fi
start_client $((settle + measure + 90)) ${options[@]+"${options[@]}"}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
report() {
    awk -v t="$2" -v hz="$(getconf CLK_TCK)" -v s="$measure" -v who="$1" \
        'BEGIN { printf "%s: %.2f s of CPU in %d s (%.2f %% of one core)\n", who, t / hz, s, 100 * t / hz / s }'
}
for _ in $(seq 600); do
    signed_in && break
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
done
sleep "$settle"
kill -0 "$client_pid" 2>/dev/null || { echo "idle-cpu: the client ended: $(tail -n 5 "$work/client.err")" >&2; exit 1; }
before=$(ticks "$client_pid")
if [ "$window" -eq 1 ]; then
    server_before=$(ticks "$xvfb_pid")
fi
sleep "$measure"
after=$(ticks "$client_pid")
signed_in || echo "idle-cpu: the demo member did not sign in; measured the welcome page" >&2
if [ "$window" -eq 1 ]; then
    report "idle client with its window" $((after - before))
    report "X server" $(($(ticks "$xvfb_pid") - server_before))
else
    report "idle client" $((after - before))
fi
