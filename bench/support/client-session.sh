# Sourced by the scripts that measure the running client (idle-cpu.sh, input-to-pixels.sh): starts
# the stand-in service, optionally an X server of its own (Xvfb), and the client with its console
# reading a pipe that this shell keeps open (console_command writes to it; a terminal nobody types
# into is silent the same way). Expects $build (a built tree) and $work (a scratch folder);
# stop_session ends them all.

session_pids=""

stop_session() {
    exec 3>&- 2>/dev/null || true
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

prompts() { grep -o 'zelmora> ' "$work/client.out" 2>/dev/null | wc -l; }

# console_command LINE: sends a line to the client's console and waits (up to three minutes, for a
# sanitized build on a busy machine) for its answer.
console_command() {
    local before; before=$(prompts)
    printf '%s\n' "$1" >&3
    for _ in $(seq 1800); do
        [ "$(prompts)" -gt "$before" ] && return 0
        kill -0 "$client_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the console did not answer \"$1\": $(tail -n 5 "$work/client.err")" >&2
    return 1
}

# start_client [zelmora options]: sets client_pid, starts the client and signs the demo member in
# through its console; its trees go to $work/client.out.
start_client() {
    mkfifo "$work/input"
    "$build/app/zelmora" --console "$@" --root "$work/home" <"$work/input" >"$work/client.out" 2>"$work/client.err" &
    client_pid=$!
    session_pids="$client_pid $session_pids"
    exec 3>"$work/input"
    for _ in $(seq 600); do
        [ "$(prompts)" -gt 0 ] && break
        kill -0 "$client_pid" 2>/dev/null || break
        sleep 0.1
    done
    console_command 'tap Me' || return 1
    console_command "type \"E-mail or mobile\" $(ready_field demoAccount "$ready")" || return 1
    console_command "type Password $(ready_field demoPassword "$ready")" || return 1
    console_command 'return' || return 1
    # The sign-in ends after the answer to "return": a later tree shows where it led.
    sleep 3
    console_command 'wait 1'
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
