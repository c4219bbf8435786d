#!/usr/bin/env bash
# scripts/check-layers.sh on a small fixture tree: it passes the tree as written and fails each
# wrong include added to it, naming the file and line.
set -uo pipefail
check=$(cd "$(dirname "$0")/../../scripts" && pwd)/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

makeTree()
{
    rm -rf "$work/tree"
    mkdir -p "$work/tree"/kit/{foundation,ui} "$work/tree"/app/{Modal,Common,Handoff,Parent,Account,Search,App}
    cd "$work/tree"
    printf '#pragma once\n' > kit/foundation/Value.h
    printf '#include "kit/foundation/Value.h"\n' > kit/ui/View.h
    printf '#include "kit/foundation/Value.h"\n' > app/Modal/UserInfo.h
    printf '#include "Modal/UserInfo.h"\n#include "kit/ui/View.h"\n' > app/Common/ShareData.h
    printf '#include "Modal/UserInfo.h"\n' > app/Handoff/ScreenRegistry.h
    printf '#include "Handoff/ScreenRegistry.h"\n#include "Common/ShareData.h"\n' > app/Parent/ATViewController.h
    printf '#include "Parent/ATViewController.h"\n#include "Account/LoginViewController.h"\n' > app/Account/LoginViewController.cpp
    printf '#pragma once\n' > app/Account/LoginViewController.h
    printf '#include "Handoff/ScreenRegistry.h"\n' > app/Search/PropertyPickerViewController.cpp
    printf '#include "Account/LoginViewController.h"\n#include "Search/PropertyPickerViewController.h"\n' > app/App/BuiltScreens.cpp
    printf '#include "App/BuiltScreens.h"\n' > app/main.cpp
}

# expect <name> <exit status> <text the output must hold, or "">
expect()
{
    local output status
    output=$("$check" "$work/tree" 2>&1)
    status=$?
    if [ "$status" -ne "$2" ] || [[ "$output" != *"$3"* ]]; then
        echo "FAIL $1: status $status (wanted $2), output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

makeTree
expect "the fixture tree" 0 ""

while IFS='|' read -r name file include message; do
    makeTree
    printf '#include "%s"\n' "$include" >> "$file"
    line=$(wc -l < "$file")
    expect "$name" 1 "$file:$line: $message"
done <<'CASES'
kit includes app|kit/ui/View.h|Modal/UserInfo.h|kit includes "Modal/UserInfo.h" from outside kit/
lower kit layer includes higher|kit/foundation/Value.h|kit/ui/View.h|kit/foundation includes the higher layer
feature includes feature|app/Account/LoginViewController.cpp|Search/PropertyPickerViewController.h|app/Account includes its peer "Search/PropertyPickerViewController.h"
lower app layer includes higher|app/Modal/UserInfo.h|Common/ShareData.h|app/Modal includes the higher layer
hand-off includes a feature|app/Handoff/ScreenRegistry.h|Account/LoginViewController.h|app/Handoff includes the higher layer
feature includes the frame|app/Search/PropertyPickerViewController.cpp|App/BuiltScreens.h|app/Search includes the higher layer "App/BuiltScreens.h"
include leaves its folder|app/Parent/ATViewController.h|../Common/ShareData.h|include "../Common/ShareData.h" climbs out of its folder
include of no layer|app/Common/ShareData.h|Widgets/Button.h|"Widgets/Button.h" is in no layer
CASES

makeTree
mkdir app/Gadgets && printf '#pragma once\n' > app/Gadgets/Gadget.h
printf '#include "Modal/UserInfo.h"\n' >> app/Gadgets/Gadget.h
expect "a folder missing from the list" 1 "folder app/Gadgets is missing"

makeTree
printf '#include <regex>\nbool valid(const std::string& t) { return std::regex_match(t, std::regex("a+")); }\n' >> app/Account/LoginViewController.cpp
expect "std::regex in the client" 1 "app/Account/LoginViewController.cpp:4:bool valid"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
