#!/usr/bin/env bash
# Fails when C++ lines that a change added or altered differ from .clang-format. The change is what
# this branch added since it left main (on main itself: the last commit), plus what is not committed
# yet. Lines the change did not touch are left as they are: the tree is not reformatted wholesale.
#
#   scripts/check-format.sh [ROOT [BASE]]   ROOT: a git checkout (default: this one); BASE: a commit
#
# To fix what it reports: git clang-format BASE
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

if ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "check-format: $root is not a git checkout; nothing to compare, skipped"
    exit 0
fi
if ! command -v git-clang-format >/dev/null 2>&1; then
    echo "check-format: git-clang-format is missing (scripts/install-deps.sh installs clang-format)" >&2
    exit 2
fi

base=${2:-}
if [ -z "$base" ]; then
    head=$(git rev-parse HEAD)
    if git rev-parse -q --verify main >/dev/null && [ "$(git merge-base HEAD main)" != "$head" ]; then
        base=$(git merge-base HEAD main)
    elif git rev-parse -q --verify HEAD~1 >/dev/null; then
        base=HEAD~1
    else
        echo "check-format: no earlier commit to compare with; skipped"
        exit 0
    fi
fi

changes=$(git clang-format --binary clang-format --style file --extensions cpp,h --diff "$base" -- 2>&1) || true
if [[ "$changes" == *"diff --git"* ]]; then
    echo "$changes"
    echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), are not formatted;" \
        "run: git clang-format $(git rev-parse --short "$base")" >&2
    exit 1
fi
