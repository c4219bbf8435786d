#!/usr/bin/env bash
# scripts/check-format.sh on a small fixture repository: it holds a branch's changed lines to
# .clang-format and leaves lines the branch did not touch alone.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check=$here/scripts/check-format.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

git_() { git -C "$work/repo" -c user.name=fixture -c user.email=fixture@localhost "$@" >/dev/null; }

makeRepo()
{
    rm -rf "$work/repo"
    mkdir -p "$work/repo"
    cp "$here/.clang-format" "$work/repo/"
    printf 'int  old( int a ) { return a; }\n' > "$work/repo/Old.cpp" # Unformatted, from before the check.
    git_ init -q -b main
    git_ add -A
    git_ commit -q -m "Start"
    git_ checkout -q -b topic
}

# expect <name> <exit status> <text the output must hold, or "">
expect()
{
    local output status
    output=$("$check" "$work/repo" 2>&1)
    status=$?
    if [ "$status" -ne "$2" ] || [[ "$output" != *"$3"* ]]; then
        echo "FAIL $1: status $status (wanted $2), output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

makeRepo
printf 'int added(int a)\n{\n    return a + 1;\n}\n' > "$work/repo/Added.cpp"
git_ add -A && git_ commit -q -m "Formatted"
expect "a formatted change beside old unformatted lines" 0 ""

printf 'int  badly( int a ) { return a; }\n' >> "$work/repo/Added.cpp"
expect "an unformatted line not yet committed" 1 "Added.cpp"
git_ commit -q -am "Unformatted"
expect "an unformatted line committed on the branch" 1 "git clang-format"

git_ checkout -q main
git_ merge -q --ff-only topic
expect "on main, the last commit" 1 "Added.cpp"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
