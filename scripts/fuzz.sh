#!/usr/bin/env bash
# Builds every libFuzzer target with clang and AddressSanitizer in build-fuzz/ and runs each one
# for the given number of seconds (default 60). Exits non-zero on the first finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
"$root/scripts/install-deps.sh"
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || \
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMAROVANE_FUZZ=ON -DMAROVANE_TESTS=OFF -DMAROVANE_BENCHMARKS=OFF
fi
mapfile -t fuzzers < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p')
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; exit 1; }
cmake --build "$build" --target "${fuzzers[@]}"
for f in "${fuzzers[@]}"; do
  exe=$(find "$build" -type f -name "$f" -perm -u+x | head -n 1)
  corpus=$build/corpus/$f
  mkdir -p "$corpus"
  echo "== $f for ${seconds}s"
  "$exe" -max_total_time="$seconds" -print_final_stats=1 "$corpus"
done
