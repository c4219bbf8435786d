#!/usr/bin/env bash
# Measures what a cold build of ./test.sh's tree costs: a fresh build folder, the compiler cache off.
# Prints the wall time, the CPU time (user + sys of every step), the peak memory of any one step
# (a compile or a link) and the size of the build tree.
#
#   scripts/build-cost.sh [--cores N] [--keep DIR]
#
# --cores N pins the build to the first N cores (taskset) and runs N jobs, as on a smaller machine.
# --keep DIR builds in DIR and leaves it there; otherwise a temporary folder is used and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

cores=""
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores=${2:?--cores needs a number}; shift ;;
        --keep) keep=${2:?--keep needs a folder}; shift ;;
        -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "build-cost.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

./scripts/install-deps.sh

if [ -n "$keep" ]; then
    build=$keep
    rm -rf "$build"
    mkdir -p "$build"
else
    build=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-build-cost.XXXXXX")
    trap 'rm -rf "$build"' EXIT
fi

jobs=$(nproc)
pin=()
if [ -n "$cores" ]; then
    jobs=$cores
    pin=(taskset -c "0-$((cores - 1))")
fi

export CCACHE_DISABLE=1
# mold hands its clean-up to a child it does not wait for, so its memory would go unmeasured.
link=()
if command -v ld.mold >/dev/null; then
    link=(-DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-fork -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-fork)
fi
./scripts/configure.sh "$build" >/dev/null
# Only once the compilers are checked: their test link runs before the project chooses mold.
if [ ${#link[@]} -gt 0 ]; then
    cmake "$build" "${link[@]}" >/dev/null
fi

# getrusage(RUSAGE_CHILDREN) covers every step the build waited for: its times add up, and its
# maximum resident size is the largest any single step reached.
python3 - "$build" "$jobs" "${pin[@]}" <<'EOF'
import resource, subprocess, sys, time
build, jobs, pin = sys.argv[1], sys.argv[2], sys.argv[3:]
start = time.monotonic()
subprocess.run(pin + ["cmake", "--build", build, "-j", jobs], check=True, stdout=subprocess.DEVNULL)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"wall time:        {wall / 60:.1f} min ({wall:.0f} s) with {jobs} jobs")
print(f"CPU time:         {(usage.ru_utime + usage.ru_stime) / 60:.1f} min "
      f"(user {usage.ru_utime:.0f} s, sys {usage.ru_stime:.0f} s)")
print(f"peak of one step: {usage.ru_maxrss / 1024:.0f} MiB")
EOF
echo "build tree:       $(du -sh "$build" | cut -f1)"
