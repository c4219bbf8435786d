#!/usr/bin/env bash
# How quickly the client's window answers a person: starts the stand-in service, an X server of its
# own (Xvfb) and the client in its window with the demo member signed in, then gives the window real
# input through the X server (XTEST) and times it until the X server reports the window's first
# changed pixels (DAMAGE), and until the last frame of the answer (after which the window stays
# quiet), so that an answer in several frames is seen whole:
#
#   tab switch   clicks on the "Match" and "Messages" tabs in turn
#   control      clicks on two segments of the Messages tab's mailbox switch in turn
#   push         clicks on the first mail (its screen slides in) and on the back button in turn
#   list drag    drags the Search tab's list of members up and down: frames a second, client's CPU
#   keystroke    types a letter and erases it in turn, in the Search tab's name field, timed to the
#                frame that shows the letter typed or erased (the caret's blink is no answer)
#
# Prints the median and the 99th percentile of each (the frames and the CPU for the drag), and the
# same as rows for bench/run.sh's table (lines that start "comparison: "), against the goals of the
# build measured, each after the machine's load averages (figures taken beside other work differ).
# It builds what it needs in the Release tree of bench/run.sh (no sanitizers); with --debug, in the
# sanitizer build ./run.sh and ./test.sh share (scripts/configure.sh build).
#
#   bench/input-to-pixels.sh [--debug] [COUNT [DRAG_SECONDS]]    default 200 and 10
#                            ZELMORA_BENCH_BUILD_DIR (default build-release)

set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
debug=0
if [ "${1:-}" = --debug ]; then
    debug=1
    shift
fi
count=${1:-200}
drag_seconds=${2:-10}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ "$debug" -eq 1 ]; then
    build=build
    scripts/configure.sh "$build" >/dev/null
    # The probe is no part of the sanitizer build's default targets.
    cmake "$build" -DZELMORA_BENCH=ON >/dev/null
else
    build=${ZELMORA_BENCH_BUILD_DIR:-build-release}
    mkdir -p "$build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_SANITIZE=OFF -DZELMORA_BENCH=ON -DZELMORA_SHARED=OFF \
        >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
fi
cmake --build "$build" --target zelmora zelmora-devservice input_to_pixels_probe >&2
probe="$build/bench/input_to_pixels_probe"
command -v xdotool >/dev/null || { echo "input-to-pixels: xdotool is missing (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
source bench/support/client-session.sh
trap 'stop_session; rm -rf "$work"' EXIT

# The sanitized client runs as ./run.sh starts it.
[ "$debug" -eq 1 ] && source scripts/client-sanitizer-options.sh
start_service
start_xvfb
start_client --window
signed_in || { echo "input-to-pixels: the demo member did not sign in: $(tail -n 5 "$work/client.err")" >&2; exit 1; }
sleep 3 # What the sign-in started (the first tab's lists) comes in.
window=$(xdotool search --onlyvisible --name '^Zelmora$' | head -n 1)

# Places are the window's pixels: the phone's 320 x 568 point screen at scale 2. The tab bar's five
# tabs are 64 points wide along the bottom 49 points.
probe_options=()
[ "$debug" -eq 1 ] && probe_options=(--sanitized)
measure() {
    local what=$1 mode=$2
    shift 2
    echo "load averages: $(cut -d ' ' -f 1-3 /proc/loadavg)"
    printf '%-11s ' "$what:"
    "$probe" "${probe_options[@]}" "$mode" "$what" "$@"
}
console_command 'tab 0'
measure 'tab switch' clicks "$window" 64 1087 192 1087 "$count"
# The Messages tab: the mailbox switch under the navigation bar, its mails below it. The switch
# shows "Unread" first; the mails are pushed from "Messages" (every mail, read or not), so that
# reading one keeps the list as it is.
console_command 'tab 1'
sleep 2
measure 'control' clicks "$window" 86 168 240 168 "$count"
xdotool mousemove --window "$window" 86 168 click 1
sleep 2
measure 'push' clicks "$window" 320 272 94 84 "$count"
# The Search tab: the members found, and a field for a name in the navigation bar.
console_command 'tab 2'
sleep 2
measure 'list drag' drag "$window" 320 300 900 "$drag_seconds" "$client_pid"
console_command 'tap Name or keyword'
# A field the console cannot find would leave every keystroke unanswered: say so instead. The
# answer to the last command follows the prompt before the last.
answer=$(grep '^zelmora> ' "$work/client.out" | tail -n 2 | head -n 1)
if [[ $answer == *'error:'* ]]; then
    echo "input-to-pixels: ${answer#zelmora> }" >&2
    exit 1
fi
measure 'keystroke' keys "$window" "$count"
