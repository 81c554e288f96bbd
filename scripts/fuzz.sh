#!/usr/bin/env bash
# Builds every libFuzzer target (or only the targets named after the seconds) with clang 14 and
# AddressSanitizer in build-fuzz/ and runs each one for the given number of seconds (default
# 60), starting from its seed corpus. New inputs go to build-fuzz/corpus/<target>. Exits
# non-zero on the first finding. NINJA_ARGS (default "-j6 -l 18") goes to the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
build=$root/build-fuzz
# clang-14 and libclang-rt-14-dev are in packages.txt.
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMAROVANE_FUZZ=ON -DMAROVANE_TESTS=OFF -DMAROVANE_BENCHMARKS=OFF -DMAROVANE_CCACHE=OFF
fi
# Qt's generated helper targets (<target>_autogen...) are no fuzzers.
mapfile -t fuzzers < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | grep -v '_autogen')
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; exit 1; }
if [ $# -gt 0 ]; then
  for f in "$@"; do
    printf '%s\n' "${fuzzers[@]}" | grep -qx "$f" || { echo "no fuzz target $f"; exit 2; }
  done
  fuzzers=("$@")
fi
# shellcheck disable=SC2086
cmake --build "$build" --target "${fuzzers[@]}" -- ${NINJA_ARGS:--j6 -l 18}
# Undefined behaviour is a finding like any other: the run stops at the first report.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for f in "${fuzzers[@]}"; do
  exe=$(find "$build" -type f -name "$f" -perm -u+x | head -n 1)
  corpus=$build/corpus/$f
  mkdir -p "$corpus"
  echo "== $f for ${seconds}s"
  # The first folder takes what the run finds; the seeds are only read.
  "$exe" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "$build/fuzz_seeds/$f/"
done
