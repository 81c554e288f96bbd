#!/usr/bin/env bash
# Times a file transfer through the stand-in's file service (file_transfer_probe: "send" from
# one folder to another) beside `cp` of the same file on the same disk, alternating which of the
# two goes first, and prints the speed ratio of the medians (goal: the transfer at 0.8 times cp's
# speed or better).
#   scripts/bench-file-transfer.sh [build-dir] [size-MiB] [runs]
#
# Both copy the same source, held in the page cache, into a folder of the same file system, and
# each is timed until its copy is complete in the page cache (cp: from its start to its exit; the
# transfer: from the send to the job's last report, the probe's own start-up left out). Before
# every timed copy both earlier copies are deleted and the dirty pages written out, so neither
# starts with the other's write-back still running or its pages still held; and cp starts as long
# after that as the probe's start-up takes, since on a busy machine the memory the deletions freed
# is taken by others meanwhile, and a copy that must reclaim pages first is slower.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
size=${2:-1024}
runs=${3:-5}
probe=$build/ui/models/file_model/file_transfer_probe
work=$(mktemp -d "$build/bench-transfer.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/from" "$work/to" "$work/cp" "$work/home"
head -c $((size << 20)) /dev/urandom > "$work/from/payload.bin"

settle() {
  rm -f "$work/cp/payload.bin" "$work/to/payload.bin"
  sync
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
time_cp() {
  settle
  sleep "$(awk -v ms="$startup_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
  local start
  start=$(date +%s%N)
  cp "$work/from/payload.bin" "$work/cp/payload.bin"
  cp_ms+=($(( ($(date +%s%N) - start) / 1000000 )))
}
# One transfer; its time is left in $elapsed, and how long the probe ran besides in $startup_ms.
transfer() {
  settle
  local out launched
  launched=$(now_ms)
  out=$(HOME=$work/home MAROVANE_ROOT=$work/root "$probe" send "$work/from" "$work/to" payload.bin 2>/dev/null)
  grep -q '| Finished |' <<<"$out" || { echo "transfer failed: $out" >&2; exit 1; }
  elapsed=$(sed -n 's/^elapsed_ms //p' <<<"$out")
  startup_ms=$(( $(now_ms) - launched - elapsed ))
}
time_transfer() {
  transfer
  probe_ms+=("$elapsed")
}

# An untimed first transfer measures the probe's start-up and brings its libraries into memory.
transfer
cp_ms=() probe_ms=()
for ((i = 0; i < runs; i++)); do
  if ((i % 2 == 0)); then
    time_cp
    time_transfer
  else
    time_transfer
    time_cp
  fi
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
cp_median=$(median "${cp_ms[@]}")
probe_median=$(median "${probe_ms[@]}")
echo "cp ms: ${cp_ms[*]} (median $cp_median)"
echo "transfer ms: ${probe_ms[*]} (median $probe_median)"
awk -v c="$cp_median" -v p="$probe_median" 'BEGIN { printf "speed ratio (transfer / cp): %.2f\n", (p > 0 ? c / p : 0) }'
