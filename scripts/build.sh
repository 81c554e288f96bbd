#!/usr/bin/env bash
# Configures (once) and builds the project in build/ with Ninja. Extra arguments go to ninja.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MAROVANE_BUILD_DIR:-$root/build}
# ccache shares its hits between checkouts of the project (a clean clone reuses what another
# compiled): paths below the checkout are hashed relative to it, and the build folder is left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAROVANE_WERROR=ON
fi
cmake --build "$build" -- "$@"
