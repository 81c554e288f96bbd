#!/usr/bin/env bash
# Times the first map of the app's main window against a bare Qt window on one Xvfb server,
# alternating the two, and compares medians of the time to map and of the peak RSS.
# Usage: scripts/bench-start.sh [build-dir] [pairs]   (build dir defaults to build-rel, a Release
# build with MAROVANE_BENCHMARKS ON; pairs defaults to 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
pairs=${2:-10}
app="$build/app/Marovane"
bare="$build/app/bench/bare_qt_window"
for exe in "$app" "$bare"; do
  [[ -x "$exe" ]] || { echo "missing $exe (build it with MAROVANE_BENCHMARKS ON)" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$home/run" MAROVANE_MAP_STAMP=1
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The app runs once before timing so both programs start with warm file caches and its first
# run's config files already exist.
exec xvfb-run -a -s "-screen 0 1920x1080x24" python3 - "$app" "$bare" "$pairs" <<'PY'
import os, signal, statistics, subprocess, sys, time

app, bare, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
SETTLE = 0.5  # seconds the program runs on after its map, so deferred start-up work counts in its peak RSS


def run(exe):
    start = time.monotonic()
    proc = subprocess.Popen([exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    mapped = None
    for line in proc.stdout:
        if line.startswith("mapped "):
            mapped = float(line.split()[1]) - start
            break
    if mapped is not None:
        time.sleep(SETTLE)
    proc.send_signal(signal.SIGTERM)
    proc.stdout.close()
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = 0
    if mapped is None:
        sys.exit(f"{exe} exited without mapping a window")
    return mapped * 1000.0, usage.ru_maxrss / 1024.0


run(app)
run(bare)
results = {"app": [], "bare": []}
for _ in range(pairs):
    results["app"].append(run(app))
    results["bare"].append(run(bare))

def medians(rows):
    return statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows)

app_ms, app_mib = medians(results["app"])
bare_ms, bare_mib = medians(results["bare"])
print(f"pairs: {pairs}")
print("app  map ms: " + " ".join(f"{r[0]:.1f}" for r in results["app"]))
print("bare map ms: " + " ".join(f"{r[0]:.1f}" for r in results["bare"]))
print(f"median map:      app {app_ms:.1f} ms   bare {bare_ms:.1f} ms   ratio {app_ms / bare_ms:.2f}")
print(f"median peak RSS: app {app_mib:.1f} MiB  bare {bare_mib:.1f} MiB  ratio {app_mib / bare_mib:.2f}")
PY
