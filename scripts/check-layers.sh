#!/usr/bin/env bash
# Fails when an include crosses the layers written down in layers.txt beside this script: kit/
# including app/, a folder including a higher one, or a feature including another feature; and
# when the client uses std::regex.
#
#   scripts/check-layers.sh [ROOT]     ROOT holds kit/ and app/ (default: this checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$here/..}
layers=$here/layers.txt
cd "$root"

sources=$(find kit app -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
if [ -z "$sources" ]; then
    echo "check-layers: no sources under $root/kit or $root/app" >&2
    exit 2
fi

# std::regex matches by recursion, one level per character: a long text from outside overflows the
# stack. The client checks such texts by hand.
# shellcheck disable=SC2086
if grep -HnE 'std::regex|#[[:space:]]*include[[:space:]]*<regex>' $sources; then
    echo "check-layers: std::regex in the client; check outside text by hand" >&2
    exit 1
fi

# shellcheck disable=SC2086
grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $sources | awk -v layers="$layers" '
BEGIN {
    section = ""; level = 0
    while ((getline line < layers) > 0) {
        sub(/#.*/, "", line)
        if (line ~ /^[[:space:]]*$/) continue
        if (match(line, /^\[[a-z]+\]/)) { section = substr(line, 2, RLENGTH - 2); level = 0; continue }
        level++
        count = split(line, names, /[[:space:]]+/)
        for (i = 1; i <= count; i++) if (names[i] != "") rank[section "/" names[i]] = level
    }
    failures = 0
}
function fail(message) { print where ": " message; failures++ }
{
    # file:line:#include "path"
    split($0, parts, ":")
    file = parts[1]; where = parts[1] ":" parts[2]
    included = $0; sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
    split(file, fileParts, "/")
    tree = fileParts[1]; folder = fileParts[2]
    if (index(included, "..") > 0) { fail("include \"" included "\" climbs out of its folder; root it at the tree"); next }
    if (tree == "app" && fileParts[3] == "") next   # The program entry (app/main.cpp) may include any folder.
    if (!((tree "/" folder) in rank)) { fail("folder " tree "/" folder " is missing from scripts/layers.txt"); next }
    split(included, includedParts, "/")
    if (tree == "kit") {
        if (includedParts[1] != "kit") { fail("kit includes \"" included "\" from outside kit/"); next }
        target = "kit/" includedParts[2]
    } else if (includedParts[1] == "kit") {
        next
    } else {
        target = "app/" includedParts[1]
    }
    if (!(target in rank)) { fail("\"" included "\" is in no layer of scripts/layers.txt"); next }
    if (target == tree "/" folder) next
    if (rank[target] == rank[tree "/" folder]) fail(tree "/" folder " includes its peer \"" included "\"")
    else if (rank[target] > rank[tree "/" folder]) fail(tree "/" folder " includes the higher layer \"" included "\"")
}
END {
    if (failures > 0) {
        print failures " include(s) break the layers of scripts/layers.txt" > "/dev/stderr"
        exit 1
    }
}'
