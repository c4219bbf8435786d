#!/usr/bin/env bash
# scripts/check-sources.py on a small fixture project in unity batches of two: it finds a file-local
# name that another batch repeats, and a changed file or header that compiles only beside its
# batch, though the batches as they fall today compile.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check=$here/scripts/check-sources.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
src=$work/src

git_() { git -C "$src" -c user.name=fixture -c user.email=fixture@localhost "$@" >/dev/null; }

mkdir -p "$src"
cat > "$src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(Fixture CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 2)
add_library(fixture STATIC A.cpp B.cpp C.cpp)
target_compile_options(fixture PRIVATE -Wall -Werror)
EOF
# Batches [A, B] and [C].
printf '#include <string>\nnamespace {\nconstexpr int kLimit = 3;\n}\nstd::string a() { return std::string(kLimit, 0); }\n' > "$src/A.cpp"
printf '#include <string>\nstd::string b() { return "b"; }\n' > "$src/B.cpp"
printf '#include "C.h"\nnamespace {\nconstexpr int kCeiling = 4;\n}\nint c() { return kCeiling; }\n' > "$src/C.cpp"
printf '#pragma once\nint c();\n' > "$src/C.h"
git_ init -q -b main
git_ add CMakeLists.txt
git_ commit -q -m "Start"
git_ add -A
git_ commit -q -m "Sources"
git_ checkout -q -b topic
cmake -S "$src" -B "$work/build" -G Ninja >/dev/null || exit 1

# expect <name> <mode> <exit status> <text the output must hold, or "">
expect()
{
    local output status
    output=$("$check" "$2" "$work/build" 2>&1)
    status=$?
    if [ "$status" -ne "$3" ] || [[ "$output" != *"$4"* ]]; then
        echo "FAIL $1: status $status (wanted $3), output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

expect "distinct names in different batches" together 0 "1 targets"
expect "a branch with no commit yet: main's last commit" alone 0 "the 4 sources"

sed -i 's/kCeiling/kLimit/g' "$src/C.cpp"
expect "a file-local name repeated in another batch" together 1 "kLimit"
expect "the same pair once more, not taken from the last pass" together 1 "C.cpp"
sed -i 's/kLimit/kCeiling/g' "$src/C.cpp"
expect "the clash renamed" together 0 ""

# Overloads compile in any batch, but a batch holding both may call one file's for the other's.
printf 'namespace {\nint twice(int v) { return 2 * v; }\n}\nint d() { return twice(1); }\n' >> "$src/A.cpp"
printf 'namespace {\nlong twice(long v) { return 2 * v; }\n}\nlong e() { return twice(1L); }\n' >> "$src/C.cpp"
expect "a file-local function overloaded by another file's" together 1 "file-local function 'twice'"
sed -i 's/twice/doubled/g' "$src/C.cpp"
expect "the overload renamed" together 0 ""

# B leans on A's <string> once its own include goes.
sed -i '/#include <string>/d' "$src/B.cpp"
expect "a change that compiles only after its batch neighbour" alone 1 "B.cpp"
git_ commit -qam "Lean"
git_ checkout -q main
git_ merge -q --ff-only topic
expect "on main, the last commit" alone 1 "B.cpp"

printf '#pragma once\nstd::string c();\n' > "$src/C.h"
expect "a changed header that does not include what it uses" alone 1 "C.h"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
