#!/usr/bin/env bash
# Configures a build folder the one way the run, test and measuring commands share, so that each
# reuses what another built (same flags, same folder, same compiler cache entries).
#
#   scripts/configure.sh BUILD_DIR [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: configure.sh BUILD_DIR [cmake options]}
shift
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELMORA_SANITIZE=ON -DZELMORA_WERROR=ON "$@"
