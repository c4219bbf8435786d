#!/usr/bin/env bash
# Installs what is missing, builds, starts the local stand-in of the service on free loopback ports
# and runs the application's console against it. Both stop together.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build=${ZELMORA_BUILD_DIR:-build}

usage() {
    cat <<EOF
Usage: ./run.sh [--no-devservice] [zelmora options]

Builds the client and zelmora-devservice, starts the stand-in on free 127.0.0.1 ports with its data
in $build/devservice-data, prints the demo account, then starts "zelmora --console" against it with
its storage root in $build/zelmora-home. Type "help" in the console for its commands, "quit" to end.

Other options go to zelmora (see "$build/app/zelmora --help"), for example --device tablet, or
--root DIR for another storage root.

To use other hosts instead of the stand-in, start without it and name the hosts, by options or by
environment variables (options win):

  ./run.sh --no-devservice --api-host http://HOST:PORT --api2-host URL --web-host URL \\
           --mobile-web-host URL [--chat-host NAME --chat-port N]
  ZELMORA_API_HOST=http://HOST:PORT ZELMORA_API2_HOST=URL ... ./run.sh --no-devservice

Without the stand-in and without hosts, the client uses its built-in defaults (127.0.0.1:18080 and
the ports after it). The build folder is \$ZELMORA_BUILD_DIR (default build).
EOF
}

devservice=1
client_arguments=()
for argument in "$@"; do
    case "$argument" in
        --help | -h) usage; exit 0 ;;
        --no-devservice) devservice=0 ;;
        *) client_arguments+=("$argument") ;;
    esac
done

./scripts/install-deps.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELMORA_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target zelmora zelmora-devservice >/dev/null

# One text field of the stand-in's one-line JSON ready report (its texts hold no quotes).
ready_field() {
    sed -n 's/.*"'"$1"'":"\([^"]*\)".*/\1/p' <<<"$2"
}

service_pid=""
client_pid=""
stop_process() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
stop_all() {
    stop_process "$client_pid"
    stop_process "$service_pid"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_service() {
    local data="$build/devservice-data"
    mkdir -p "$data"
    local ready_file="$data/ready.json" errors="$data/devservice.err"
    rm -f "$ready_file"
    "$build/tools/zelmora-devservice" --data "$data" --api-port 0 --geo-port 0 --web-port 0 --mobile-web-port 0 \
        >"$ready_file" 2>"$errors" &
    service_pid=$!
    local ready="" tries=0
    # Bounded: the stand-in reports within a second or two; give up after 30 seconds.
    until ready=$(head -n 1 "$ready_file" 2>/dev/null) && [ -n "$ready" ] && [[ $ready == *'}' ]]; do
        if ! kill -0 "$service_pid" 2>/dev/null || [ $((tries += 1)) -gt 300 ]; then
            echo "run.sh: zelmora-devservice did not start; its messages ($errors):" >&2
            cat "$errors" >&2
            exit 1
        fi
        sleep 0.1
    done
    export ZELMORA_API_HOST ZELMORA_API2_HOST ZELMORA_WEB_HOST ZELMORA_MOBILE_WEB_HOST
    ZELMORA_API_HOST=$(ready_field api "$ready")
    ZELMORA_API2_HOST=$(ready_field geo "$ready")
    ZELMORA_WEB_HOST=$(ready_field web "$ready")
    ZELMORA_MOBILE_WEB_HOST=$(ready_field mobileWeb "$ready")
    local chat; chat=$(ready_field chat "$ready")
    export ZELMORA_CHAT_HOST=${chat%:*} ZELMORA_CHAT_PORT=${chat##*:}
    echo "zelmora-devservice: main API $ZELMORA_API_HOST, second API $ZELMORA_API2_HOST, web $ZELMORA_WEB_HOST," \
        "mobile web $ZELMORA_MOBILE_WEB_HOST, chat $chat"
    echo "  request log: $(ready_field requestLog "$ready")"
    echo "  SMS codes and mails: $(ready_field outbox "$ready")"
    echo "  demo account: $(ready_field demoAccount "$ready")   password: $(ready_field demoPassword "$ready")"
}

[ "$devservice" -eq 1 ] && start_service

home="$build/zelmora-home"
mkdir -p "$home"
# The client's log lines would break up the trees it prints, so they go to a file of their own.
client_log="$home/zelmora.log"
echo "  client messages: $client_log"
# In the background, so that a signal to this script reaches its trap at once and ends both
# programs; the terminal stays the client's standard input.
"$build/app/zelmora" --console --root "$home" ${client_arguments[@]+"${client_arguments[@]}"} <&0 2>"$client_log" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
if [ "$status" -ne 0 ]; then
    echo "run.sh: zelmora ended with status $status; its last messages ($client_log):" >&2
    tail -n 20 "$client_log" >&2
fi
exit "$status"
