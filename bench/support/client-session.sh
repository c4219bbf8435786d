# Sourced by the scripts that measure the running client (idle-cpu.sh, input-to-pixels.sh): starts
# the stand-in service, optionally an X server of its own (Xvfb), and the client with its console
# reading a pipe that signs the demo member in and then stays open and silent, as a terminal nobody
# types into. Expects $build (a built tree) and $work (a scratch folder); stop_session ends them all.

session_pids=""

stop_session() {
    for pid in $session_pids; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

ready_field() { sed -n 's/.*"'"$1"'":"\([^"]*\)".*/\1/p' <<<"$2"; }

start_service() {
    "$build/tools/zelmora-devservice" --data "$work/service" --api-port 0 --geo-port 0 --web-port 0 \
        --mobile-web-port 0 >"$work/ready.json" 2>"$work/service.err" &
    session_pids="$! $session_pids"
    for _ in $(seq 300); do
        ready=$(head -n 1 "$work/ready.json" 2>/dev/null || true)
        [[ $ready == *'}' ]] && break
        sleep 0.1
    done
    [[ ${ready:-} == *'}' ]] || { echo "the stand-in did not start" >&2; return 1; }
    local chat; chat=$(ready_field chat "$ready")
    export ZELMORA_API_HOST=$(ready_field api "$ready") ZELMORA_API2_HOST=$(ready_field geo "$ready")
    export ZELMORA_WEB_HOST=$(ready_field web "$ready") ZELMORA_MOBILE_WEB_HOST=$(ready_field mobileWeb "$ready")
    export ZELMORA_CHAT_HOST=${chat%:*} ZELMORA_CHAT_PORT=${chat##*:}
}

# Sets DISPLAY to a new X server's and xvfb_pid to its process.
start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh installs it)" >&2; return 1; }
    # The server picks a free display and writes its number once it listens.
    Xvfb -displayfd 1 -screen 0 1280x1400x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.err" &
    xvfb_pid=$!
    session_pids="$xvfb_pid $session_pids"
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.err")" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# start_client SECONDS_TO_STAY [zelmora options]: sets client_pid; its tree goes to $work/client.out.
start_client() {
    local stay=$1
    shift
    mkfifo "$work/input"
    {
        sleep 3
        printf 'tap Me\n'
        sleep 2
        printf 'type "E-mail or mobile number" %s\ntype Password %s\nreturn\n' \
            "$(ready_field demoAccount "$ready")" "$(ready_field demoPassword "$ready")"
        # The sign-in ends after the answer to "return": a later tree shows where it led.
        sleep 3
        printf 'wait 1\n'
        exec sleep "$stay"
    } >"$work/input" &
    session_pids="$! $session_pids"
    "$build/app/zelmora" --console "$@" --root "$work/home" <"$work/input" >"$work/client.out" 2>"$work/client.err" &
    client_pid=$!
    session_pids="$client_pid $session_pids"
}

# The service took the sign-on, and the console's last tree shows the tabs and no sign-in form (the
# welcome page has the tabs too, and the form stays until the answer is in).
last_tree() { awk '/Window \(/ { tree = "" } { tree = tree $0 "\n" } END { printf "%s", tree }' "$work/client.out"; }
signed_in() {
    grep -q '"path":"/sign/signoninfo.php"' "$work/service/requests.log" 2>/dev/null || return 1
    local tree
    tree=$(last_tree)
    [[ $tree == *"TabBar ("* && $tree != *'placeholder="Password"'* ]]
}
