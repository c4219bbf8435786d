#!/usr/bin/env bash
# How much CPU the client takes while nobody uses it, on each of its five tabs: starts the stand-in
# service and the client's console (as ./run.sh does), signs the demo member in, then shows each tab
# in turn through the console, lets what the tab started settle (its lists and pictures come in) and
# reads the client's CPU time from /proc over a quiet stretch. An idle client should stay near 0 %:
# the run loop and the network thread spin only briefly after work, and sleep otherwise; only what
# moves on screen by itself (the paging banners of the Match and Square tabs) may cost a little.
#
# With --window the client also shows its window, on an X server of its own (Xvfb): the window is
# drawn only where something on it changes, so an open window nobody uses should cost nothing
# either; the X server's CPU time is reported beside the client's. The client's figures are also
# printed as rows for bench/run.sh's table (lines that start "comparison: ").
#
#   bench/idle-cpu.sh [--window] [SETTLE_SECONDS [MEASURE_SECONDS]]    defaults 10 and 10; needs a built tree
#
# The settling counts from the sign-in and from each tab switch: a sanitized Debug build decodes and
# draws the pictures that follow them for several seconds, which is work, not idling.

set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMORA_BUILD_DIR:-build}
window=0
if [ "${1:-}" = --window ]; then
    window=1
    shift
fi
settle=${1:-10}
measure=${2:-10}
work=$(mktemp -d)
source bench/support/client-session.sh
trap 'stop_session; rm -rf "$work"' EXIT

start_service
options=()
if [ "$window" -eq 1 ]; then
    start_xvfb
    options+=(--window)
fi
start_client ${options[@]+"${options[@]}"}
signed_in || echo "idle-cpu: the demo member did not sign in; measured the welcome page" >&2

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# report WHO TICKS [GOAL]: a line, and with a goal a row for bench/run.sh's table.
report() {
    awk -v t="$2" -v hz="$(getconf CLK_TCK)" -v s="$measure" -v who="$1" -v goal="${3:-}" \
        'BEGIN { printf "%s: %.2f s of CPU in %d s (%.2f %% of one core)\n", who, t / hz, s, 100 * t / hz / s
                 if (goal != "") printf "comparison: idle, %s | %.2f %% of a core | - | - | %s\n", who, 100 * t / hz / s, goal }'
}
# The tab bar's titles, in its order.
names=(Match Messages Search Square Me)
for tab in 0 1 2 3 4; do
    console_command "tab $tab"
    sleep "$settle"
    kill -0 "$client_pid" 2>/dev/null || { echo "idle-cpu: the client ended: $(tail -n 5 "$work/client.err")" >&2; exit 1; }
    before=$(ticks "$client_pid")
    if [ "$window" -eq 1 ]; then
        server_before=$(ticks "$xvfb_pid")
    fi
    sleep "$measure"
    after=$(ticks "$client_pid")
    # Only the Match and Square tabs show something that moves by itself: a banner on each turns
    # its pages (the Square tab's every 3 s, sliding for 0.3 s).
    goal="0 %"
    if [ "$tab" -eq 0 ] || [ "$tab" -eq 3 ]; then goal="under 3 %"; fi
    if [ "$window" -eq 1 ]; then
        report "${names[$tab]} tab, client with its window" $((after - before)) "$goal"
        report "${names[$tab]} tab, X server" $(($(ticks "$xvfb_pid") - server_before))
    else
        report "${names[$tab]} tab, client" $((after - before)) "$goal"
    fi
done
