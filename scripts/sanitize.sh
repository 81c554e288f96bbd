#!/usr/bin/env bash
# scripts/sanitize.sh address|thread [FOLDER...]: builds the project under the sanitizer in
# build-asan/ or build-tsan/ and runs the tests of each FOLDER (a source folder such as src or
# libs/vqx_common; default: all of them). address adds the undefined-behaviour and leak checks.
# Any report fails its test. Given folders, only their targets (and what they use) are built.
# The shared compiler cache stays out of these builds; NINJA_ARGS (default "-j6 -l 18") goes to
# the build, CTEST_JOBS (default 6) to the test runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-}
case $kind in
  address) build=$root/build-asan ;;
  thread) build=$root/build-tsan ;;
  *) echo "usage: scripts/sanitize.sh address|thread [FOLDER...]" >&2; exit 2 ;;
esac
shift
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAROVANE_WERROR=ON \
    -DMAROVANE_SANITIZE="$kind" -DMAROVANE_BENCHMARKS=OFF -DMAROVANE_CCACHE=OFF
fi
folders=("$@")
targets=()
for folder in "${folders[@]}"; do targets+=("${folder%/}/all"); done
[ ${#targets[@]} -gt 0 ] || targets=(all)
# shellcheck disable=SC2086
cmake --build "$build" --target "${targets[@]}" -- ${NINJA_ARGS:--j6 -l 18}

supp=$root/scripts/sanitizers
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The thread checker writes each report to a file of its own: the tests start programs (the
# daemon, its clients) whose standard error they drop, and whose reports would go unseen.
reports=$build/thread-reports
if [ "$kind" = thread ]; then rm -rf "$reports" && mkdir -p "$reports"; fi
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp:log_path=$reports/report
# The address checker's hook on dlopen makes the loader search as for the checker's own runtime,
# not for the library that asked; the UI finds its HTTP module through App's search path, so
# the tests are given App's folder here.
[ "$kind" != address ] || export LD_LIBRARY_PATH=$build/ui${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export QT_QPA_PLATFORM=offscreen
[ ${#folders[@]} -gt 0 ] || folders=(.)
status=0
for folder in "${folders[@]}"; do
  (cd "$build/$folder" && ctest -j"${CTEST_JOBS:-6}" --output-on-failure) || status=1
done
found=0
[ ! -d "$reports" ] || found=$(find "$reports" -type f | wc -l)
if [ "$found" -gt 0 ]; then
  for report in "$reports"/*; do printf '\n%s\n' "$report"; cat "$report"; done
  echo "$found thread-checker reports, each in $reports" >&2
  status=1
fi
exit $status
