#!/usr/bin/env bash
# The client's memory while its chat host greets it without end and never reads: starts the
# stand-in service for the sign-in and, as the chat host in its place, a peer that takes the
# handshake, answers it, then sends greetings (cmd 54) as fast as the client takes them and reads
# nothing more. Each greeting makes the client write frames that nobody takes. Prints the client's
# resident memory (and the connections the peer took) every INTERVAL seconds for SECONDS.
#
#   bench/chat-flood-rss.sh [SECONDS [INTERVAL]]    defaults 300 and 30; needs a built tree

set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZELMORA_BUILD_DIR:-build}
seconds=${1:-300}
interval=${2:-30}
work=$(mktemp -d)
source bench/support/client-session.sh
trap 'stop_session; rm -rf "$work"' EXIT

python3 -u - "$work/peer.port" "$work/peer.count" <<'EOF' &
import socket, struct, sys, threading

greeting = b'{"cmd":54}'
burst = (struct.pack(">I", len(greeting)) + greeting) * 1000
taken = 0

def flood(connection):
    handshake = b""
    while not handshake.endswith(b"\n\n"):
        more = connection.recv(1)
        if not more:
            return
        handshake += more
    try:
        connection.sendall(b"HTTP/1.1 101 Switching Protocols\r\n\r\n")
        while True:
            connection.sendall(burst)
    except OSError:
        connection.close()

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
with open(sys.argv[1], "w") as port:
    port.write(str(listener.getsockname()[1]))
while True:
    connection, _ = listener.accept()
    taken += 1
    with open(sys.argv[2], "w") as count:
        count.write(str(taken))
    threading.Thread(target=flood, args=(connection,), daemon=True).start()
EOF
session_pids="$! $session_pids"
for _ in $(seq 100); do
    [ -s "$work/peer.port" ] && break
    sleep 0.1
done

start_service
export ZELMORA_CHAT_HOST=127.0.0.1 ZELMORA_CHAT_PORT=$(cat "$work/peer.port")
start_client $((seconds + 300)) # The sign-in may take minutes on a busy machine.
for _ in $(seq 600); do
    signed_in && break
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
done
signed_in || { echo "chat-flood-rss: the demo member did not sign in" >&2; exit 1; }

rss() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$client_pid/status"; }
for ((elapsed = 0; elapsed <= seconds; elapsed += interval)); do
    kill -0 "$client_pid" 2>/dev/null || { echo "chat-flood-rss: the client ended: $(tail -n 5 "$work/client.err")" >&2; exit 1; }
    echo "${elapsed} s: $(rss) MB resident, chat connections $(cat "$work/peer.count" 2>/dev/null || echo 0)"
    [ "$elapsed" -lt "$seconds" ] && sleep "$interval"
done
echo "chat link log lines: $(grep -c 'chat link' "$work/client.err" || true)"
grep 'chat link' "$work/client.err" | sort | uniq -c | sort -rn | head -n 5
