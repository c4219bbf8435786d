#!/usr/bin/env bash
# Installs what is missing, builds, starts the local stand-in of the service on free loopback ports
# and runs the application against it: in a desktop window when there is a display, with the
# console on this terminal beside it; the console alone otherwise. They stop together.
set -euo pipefail
cd "$(dirname "$0")"
build=${ZELMORA_BUILD_DIR:-build}

usage() {
    cat <<EOF
Usage: ./run.sh [--window] [--console] [--no-devservice] [zelmora options]
       ./run.sh --gallery DIR


Builds the client and zelmora-devservice, starts the stand-in on free 127.0.0.1 ports with its data
in $build/devservice-data, prints the demo account, then starts zelmora against it with its storage
root in $build/zelmora-home.

With a display (DISPLAY or WAYLAND_DISPLAY set) the client opens its window, and when this terminal
is the input, the console runs beside it; without one, the console alone. --window and --console
choose; given both, both run. In the console type "help" for its commands, "quit" to end; closing
the window ends too. In the window the mouse is the finger (hold Ctrl while dragging to pinch), the
wheel scrolls, the keyboard types into the field being edited; F5 shakes the phone, F6, F7 and F8
approve, decline and cancel a store payment, F9 follows the link on the clipboard in a web page.
The photo picker shows the pictures of ~/Pictures (or --photos DIR).

With --gallery DIR it signs in the demo account instead, pictures every screen the console's "open"
accepts into DIR/<screen>.png with DIR/index.html showing them side by side, and ends.

Other options go to zelmora (see "$build/app/zelmora --help"), for example --device tablet, or
--root DIR for another storage root. With the stand-in the device stands at its demo place, where
its members are met, unless --location LAT,LNG puts it elsewhere.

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
gallery=""
window=0
console=0
client_arguments=()
location_given=0
while [ $# -gt 0 ]; do
    case "$1" in
        --help | -h) usage; exit 0 ;;
        --no-devservice) devservice=0 ;;
        --window) window=1 ;;
        --console) console=1 ;;
        --gallery)
            [ $# -ge 2 ] || { echo "run.sh: --gallery needs a folder" >&2; exit 2; }
            gallery=$2
            shift ;;
        --location) location_given=1; client_arguments+=("$1") ;;
        *) client_arguments+=("$1") ;;
    esac
    shift
done
if [ "$window" -eq 0 ] && [ "$console" -eq 0 ]; then
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        window=1
        [ -t 0 ] && console=1
    else
        console=1
    fi
fi
mode_arguments=()
[ "$window" -eq 1 ] && mode_arguments+=(--window)
[ "$console" -eq 1 ] && mode_arguments+=(--console)
if [ -n "$gallery" ] && [ "$devservice" -eq 0 ]; then
    echo "run.sh: --gallery signs in the stand-in's demo account; it cannot go with --no-devservice" >&2
    exit 2
fi

./scripts/install-deps.sh

# The same configuration as ./test.sh's, so neither rebuilds what the other built. The configuration's chatter is kept for when it fails; the build shows its progress (one line that
# counts up on a terminal) and every error as it comes.
mkdir -p "$build"
if ! ./scripts/configure.sh "$build" >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    echo "run.sh: configuring the build failed (above, and in $build/configure.log)" >&2
    exit 1
fi
echo "run.sh: building zelmora and zelmora-devservice in $build (the first build takes a while)"
if ! cmake --build "$build" -j "$(nproc)" --target zelmora zelmora-devservice; then
    echo "run.sh: the build failed; its errors are above" >&2
    exit 1
fi
# The sanitizer build's settings for a person's run, which the bench's --debug mode shares.
source scripts/client-sanitizer-options.sh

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
        --microblog-port 0 >"$ready_file" 2>"$errors" &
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
    export ZELMORA_OAUTH1_OPEN_HOST ZELMORA_OAUTH1_API_HOST ZELMORA_OAUTH2_HOST ZELMORA_WATERMARK_HOST
    ZELMORA_API_HOST=$(ready_field api "$ready")
    ZELMORA_API2_HOST=$(ready_field geo "$ready")
    ZELMORA_WEB_HOST=$(ready_field web "$ready")
    ZELMORA_MOBILE_WEB_HOST=$(ready_field mobileWeb "$ready")
    ZELMORA_WATERMARK_HOST=$ZELMORA_WEB_HOST
    ZELMORA_OAUTH1_OPEN_HOST=$(ready_field microblog "$ready")
    ZELMORA_OAUTH1_API_HOST=$ZELMORA_OAUTH1_OPEN_HOST
    ZELMORA_OAUTH2_HOST=$ZELMORA_OAUTH1_OPEN_HOST
    local chat; chat=$(ready_field chat "$ready")
    export ZELMORA_CHAT_HOST=${chat%:*} ZELMORA_CHAT_PORT=${chat##*:}
    echo "zelmora-devservice: main API $ZELMORA_API_HOST, second API $ZELMORA_API2_HOST, web $ZELMORA_WEB_HOST," \
        "mobile web $ZELMORA_MOBILE_WEB_HOST, microblogs $ZELMORA_OAUTH1_OPEN_HOST, chat $chat"
    echo "  request log: $(ready_field requestLog "$ready")"
    echo "  SMS codes and mails: $(ready_field outbox "$ready")"
    echo "  demo account: $(ready_field demoAccount "$ready")   password: $(ready_field demoPassword "$ready")"
    demo_account=$(ready_field demoAccount "$ready")
    demo_password=$(ready_field demoPassword "$ready")
    demo_member=$(sed -n 's/.*"chatDemoMember":\([0-9]*\).*/\1/p' <<<"$ready")
    # The device stands where the demo members are met, so that "People nearby" finds them.
    if [ "$location_given" -eq 0 ]; then
        local place; place=$(ready_field demoLocation "$ready")
        [ -n "$place" ] && client_arguments+=(--location "$place")
        echo "  location: $place (the stand-in's demo place; --location LAT,LNG for another)"
    fi
}

# The console's commands for the gallery: sign in from the welcome page as a person would, then
# picture every screen.
gallery_commands() {
    cat <<EOF
wait 1
tap Me
type "E-mail or mobile" $demo_account
type Password $demo_password
return
wait 2
gallery "$gallery" $demo_member
quit
EOF
}

[ "$devservice" -eq 1 ] && start_service

home="$build/zelmora-home"
mkdir -p "$home"
if [ -n "$gallery" ]; then
    home="$build/zelmora-gallery-home"
    rm -rf "$home"
    mkdir -p "$home" "$gallery"
    gallery=$(cd "$gallery" && pwd)
    answer=$("$build/app/zelmora" --console --root "$home" ${client_arguments[@]+"${client_arguments[@]}"} \
        < <(gallery_commands) 2>"$home/zelmora.log" | sed 's/^\(zelmora> \)*//' | grep -E '^(error|notice|gallery):' || true)
    echo "$answer"
    if ! grep -q '^gallery:' <<<"$answer"; then
        echo "run.sh: the gallery was not taken; the client's messages are in $home/zelmora.log" >&2
        exit 1
    fi
    exit 0
fi
# The client's log lines would break up the trees it prints, so they go to a file of their own.
client_log="$home/zelmora.log"
echo "  client messages: $client_log"
# In the background, so that a signal to this script reaches its trap at once and ends both
# programs; the terminal stays the client's standard input.
"$build/app/zelmora" "${mode_arguments[@]}" --root "$home" ${client_arguments[@]+"${client_arguments[@]}"} <&0 \
    2>"$client_log" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
if [ "$status" -ne 0 ]; then
    echo "run.sh: zelmora ended with status $status; its last messages ($client_log):" >&2
    tail -n 20 "$client_log" >&2
fi
exit "$status"
