#!/usr/bin/env bash
# Configures (once) and builds the project in build/ with Ninja. Extra arguments go to ninja.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MAROVANE_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAROVANE_WERROR=ON
fi
cmake --build "$build" -- "$@"
