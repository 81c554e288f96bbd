#!/usr/bin/env bash
# Builds every libFuzzer target (or only the targets named after the seconds) with clang 14 and
# AddressSanitizer in build-fuzz/ and runs each one for the given number of seconds (default
# 60), starting from its seed corpus. New inputs go to build-fuzz/corpus/<target>. Exits
# non-zero on a finding. NINJA_ARGS (default "-j6 -l 18") goes to the build, FUZZ_JOBS (below)
# sets how many targets run at once.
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
# FUZZ_JOBS (default 1) targets run at once, each with its output in build-fuzz/logs/<target>.log;
# with one at a time the output goes to the terminal and the first finding stops the run.
jobs=${FUZZ_JOBS:-1}
logs=$build/logs
mkdir -p "$logs"
# Inputs may grow to 128 KiB whatever the seeds' sizes (from which libFuzzer would take its bound):
# nesting that breaks a reader takes room to build, 40,000 dotted TOML key parts 80 KB.
max_len=131072
run_one() {
  local f=$1 exe corpus
  exe=$(find "$build" -type f -name "$f" -perm -u+x | head -n 1)
  corpus=$build/corpus/$f
  mkdir -p "$corpus"
  # The first folder takes what the run finds; the seeds are only read.
  "$exe" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 "$corpus" "$build/fuzz_seeds/$f/"
}
if [ "$jobs" -le 1 ]; then
  for f in "${fuzzers[@]}"; do
    echo "== $f for ${seconds}s"
    run_one "$f" || { echo "fuzz: ${#fuzzers[@]} targets, 1 findings"; exit 1; }
  done
  echo "fuzz: ${#fuzzers[@]} targets, 0 findings"
  exit 0
fi
findings=0
running=0
declare -A pid_of=()
finish_one() {
  local done_pid status=0 name
  wait -n -p done_pid || status=$?
  for name in "${!pid_of[@]}"; do
    [ "${pid_of[$name]}" = "$done_pid" ] || continue
    unset "pid_of[$name]"
    if [ "$status" -eq 0 ]; then echo "== $name: no finding"; else
      echo "== $name: FINDING (exit $status), see $logs/$name.log"; tail -n 40 "$logs/$name.log"; findings=$((findings + 1)); fi
  done
  running=$((running - 1))
}
for f in "${fuzzers[@]}"; do
  [ "$running" -lt "$jobs" ] || finish_one
  echo "== $f for ${seconds}s"
  run_one "$f" >"$logs/$f.log" 2>&1 &
  pid_of[$f]=$!
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do finish_one; done
echo "fuzz: ${#fuzzers[@]} targets, $findings findings"
[ "$findings" -eq 0 ]
