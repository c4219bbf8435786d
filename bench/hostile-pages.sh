#!/usr/bin/env bash
# Replays the pages a hostile web host may serve through the running client, end to end: the
# stand-in serves each page (and 24 pictures of 2000 x 2000 for one), the client opens the help
# page and its console's `link` makes the page shown follow a link to it (the pages that cost the
# layout library most for their size among them: words in tables inside tables, thousands of
# different words, rules every element matches, rules setting many properties, selectors walking
# deep trees). For each page it prints the main thread's CPU time from the link until the client is
# quiet again, the growth of the client's memory (RSS) over a plain page's, and whether the client
# survived. A client that holds the main thread past the time limit, or grows past the memory
# limit, is stopped there and started afresh for the next page, so that a page that freezes the
# client cannot take the machine with it.
#
#   bench/hostile-pages.sh [BUILD_DIR [SECONDS_LIMIT [MEGABYTES_LIMIT]]]   (default build, 60, 3000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
limit_seconds=${2:-60}
limit_megabytes=${3:-3000}
work=$(mktemp -d)
source bench/support/client-session.sh
trap 'stop_session; rm -rf "$work"' EXIT

write_pages() {
    local pages=$1
    mkdir -p "$pages"
    python3 - "$pages" <<'EOF'
import sys
pages = sys.argv[1]
def page(name, html):
    open(f"{pages}/{name}.html", "w").write(html)
page("plain", "<h1>Plain</h1><p>A plain page.</p>")
page("rowspan", "<table>" + "<tr><td rowspan=2147483647>x</td></tr>" * 3 + "</table>")
page("colspan-overflow", "<table><tr><td colspan=\"-2074054200\">x</td></tr></table>")
page("colspan-max", "<table><tr><td colspan=2147483647>x</td></tr></table>")
page("roman-start", "<ol start=2147483647 style='list-style-type:upper-roman'>" + "<li>x" * 50 + "</ol>")
page("spaces", "<p>" + " " * 500000 + "</p>")
page("pictures", "".join(f"<img src='big.png?{i}'>" for i in range(24)))
def word(n):
    rest = n * 2654435761 % 2**32
    letters = ""
    for _ in range(7):
        letters += chr(ord("a") + rest % 26)
        rest //= 26
    return letters
page("nested-words", "<table><tr><td>" * 8 + "<p>" + "ab cd " * 2000)
page("different-words", "<p>" + "".join(word(n) + " " for n in range(15000)))
page("matched-rules", "<style>" + "p{color:red}" * 1000 + "</style>" + "<p>" * 5800)
page("heavy-rules", "<style>" + "p{border:1px solid red;background:#eee;margin:1px;padding:2px}" * 70 + "</style>" + "<p>ab" * 1400)
page("deep-selectors", "<style>" + "* * * * * * .c *{color:red}" * 1000 + "</style>" + "<div>" * 60 + "<p>" * 5700)
EOF
    # One picture of 2000 x 2000 (a smooth PNG of a few hundred KB), served under 24 addresses.
    python3 - "$pages/big.png" <<'EOF'
import struct, sys, zlib
side = 2000
red = bytes(x * 255 // side for x in range(side))
def row(y):
    pixels = bytearray(side * 3)
    pixels[0::3] = red
    pixels[1::3] = bytes([y * 255 // side]) * side
    pixels[2::3] = bytes([(y // 50) * 6 & 0xFF]) * side
    return b"\x00" + bytes(pixels)
rows = b"".join(row(y) for y in range(side))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
EOF
}

# The main thread's CPU time in milliseconds and the process's RSS in megabytes.
main_cpu_ms() { awk '{ print ($14 + $15) * 10 }' "/proc/$client_pid/task/$client_pid/stat" 2>/dev/null || echo -1; }
# The whole process's CPU time: pictures decode on other threads while the main one waits.
process_cpu_ms() { awk '{ print ($14 + $15) * 10 }' "/proc/$client_pid/stat" 2>/dev/null || echo -1; }
rss_mb() { awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$client_pid/status" 2>/dev/null || echo -1; }

start_fresh_client() {
    stop_client
    start_client || return 1
    console_command 'open HowToViewController'
    console_command 'wait 2'
}

stop_client() {
    if [ -n "${client_pid:-}" ]; then
        exec 3>&- 2>/dev/null || true
        kill "$client_pid" 2>/dev/null || true
        wait "$client_pid" 2>/dev/null || true
        rm -f "$work/input"
        : >"$work/client.out"
    fi
}

# replay NAME: links the page on screen to the page NAME and waits until the client is quiet for
# two seconds (no thread used any CPU), it ends, or a limit is passed.
replay() {
    local name=$1 url="$ZELMORA_WEB_HOST/files/hostile/$1.html"
    local cpu_before rss_before start now cpu last_cpu=-1 all last_all=-1 quiet=0 peak=0 outcome="done"
    cpu_before=$(main_cpu_ms)
    rss_before=$(rss_mb)
    start=$(date +%s)
    printf 'link %s\n' "$url" >&3
    while :; do
        sleep 0.5
        if ! kill -0 "$client_pid" 2>/dev/null; then
            outcome="crashed: $(grep -m 1 -o 'AddressSanitizer: [^ ]* on\|ERROR: [A-Za-z]*Sanitizer: [A-Za-z-]*' "$work/client.err" || echo "ended")"
            break
        fi
        cpu=$(main_cpu_ms)
        all=$(process_cpu_ms)
        peak=$(( $(rss_mb) > peak ? $(rss_mb) : peak ))
        now=$(date +%s)
        if [ "$all" = "$last_all" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last_cpu=$cpu
        last_all=$all
        [ "$quiet" -ge 4 ] && break
        if [ $((now - start)) -ge "$limit_seconds" ] || [ "$peak" -ge "$limit_megabytes" ]; then
            outcome="stopped after $((now - start)) s at $peak MB"
            break
        fi
    done
    if [[ $outcome == done ]]; then
        printf '%-18s main thread %6d ms   RSS %+5d MB (peak %+5d MB)   %s\n' "$name" $((cpu - cpu_before)) \
            $(($(rss_mb) - plain_rss)) $((peak - plain_rss)) "$outcome"
    elif [[ $outcome == stopped* ]]; then
        printf '%-18s main thread %6d ms+  RSS %+5d MB+                      %s\n' "$name" $((last_cpu - cpu_before)) \
            $((peak - plain_rss)) "$outcome"
        start_fresh_client
    else
        printf '%-18s main thread %6s      RSS %5s                        %s\n' "$name" "-" "-" "$outcome"
        start_fresh_client
    fi
}

start_service
write_pages "$work/service/files/hostile"
start_fresh_client
plain_rss=0
replay plain >/dev/null
plain_rss=$(rss_mb)
echo "plain page: RSS $plain_rss MB (the rows below are over it)"
for name in plain rowspan colspan-overflow colspan-max roman-start spaces pictures nested-words different-words \
    matched-rules heavy-rules deep-selectors; do
    replay "$name"
done
