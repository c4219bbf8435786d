#!/usr/bin/env bash
# How much CPU the client takes while nobody uses it: starts the stand-in service and the client's
# console (as ./run.sh does), lets the start-up settle, then reads the client's CPU time from /proc
# over a quiet stretch. An idle client should stay near 0 %: the run loop and the network thread
# spin only briefly after work, and sleep otherwise.
#
#   bench/idle-cpu.sh [SETTLE_SECONDS [MEASURE_SECONDS]]     defaults 10 and 20; needs a built tree

set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMORA_BUILD_DIR:-build}
settle=${1:-10}
measure=${2:-20}
work=$(mktemp -d)
service_pid="" client_pid="" feeder_pid=""
cleanup() {
    for pid in $client_pid $feeder_pid $service_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

field() { sed -n 's/.*"'"$1"'":"\([^"]*\)".*/\1/p' <<<"$2"; }

"$build/tools/zelmora-devservice" --data "$work/service" --api-port 0 --geo-port 0 --web-port 0 \
    --mobile-web-port 0 >"$work/ready.json" 2>"$work/service.err" &
service_pid=$!
for _ in $(seq 300); do
    ready=$(head -n 1 "$work/ready.json" 2>/dev/null || true)
    [[ $ready == *'}' ]] && break
    sleep 0.1
done
[[ ${ready:-} == *'}' ]] || { echo "idle-cpu: the stand-in did not start" >&2; exit 1; }
chat=$(field chat "$ready")
export ZELMORA_API_HOST=$(field api "$ready") ZELMORA_API2_HOST=$(field geo "$ready")
export ZELMORA_WEB_HOST=$(field web "$ready") ZELMORA_MOBILE_WEB_HOST=$(field mobileWeb "$ready")
export ZELMORA_CHAT_HOST=${chat%:*} ZELMORA_CHAT_PORT=${chat##*:}

# The console reads a pipe that signs the demo member in (so the chat link is up too) and then stays
# open and silent, as a terminal nobody types into.
mkfifo "$work/input"
{
    sleep 3
    printf 'tap Me\n'
    sleep 2
    printf 'type "E-mail or mobile number" %s\ntype Password %s\nreturn\n' \
        "$(field demoAccount "$ready")" "$(field demoPassword "$ready")"
    exec sleep $((settle + measure + 30))
} >"$work/input" &
feeder_pid=$!
"$build/app/zelmora" --console --root "$work/home" <"$work/input" >"$work/client.out" 2>"$work/client.err" &
client_pid=$!

ticks() { awk '{ print $14 + $15 }' "/proc/$client_pid/stat"; }
sleep "$settle"
before=$(ticks)
sleep "$measure"
after=$(ticks)
hz=$(getconf CLK_TCK)
grep -q "TabBar (" "$work/client.out" || echo "idle-cpu: the demo member did not sign in; measured the welcome page" >&2
awk -v t=$((after - before)) -v hz="$hz" -v s="$measure" \
    'BEGIN { printf "idle client: %.2f s of CPU in %d s (%.2f %% of one core)\n", t / hz, s, 100 * t / hz / s }'
