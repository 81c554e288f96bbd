#!/usr/bin/env bash
# Runs the speed and memory benchmarks of the frame, input, transport, tunnel and start-up paths
# and prints their ratios and percentiles side by side with their goals, one table. Give it a
# Release build with MAROVANE_BENCHMARKS ON (default build-rel/); the programs it needs are built
# first. Usage: scripts/bench-issue.sh [build-dir] [runs]   (runs of each frame-path program at
# each size and rate, and of the input program, default 3; the figure is their median). Each
# program's full output stays in the log folder it names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
runs=${2:-3}
logs=$(mktemp -d "${TMPDIR:-/tmp}/bench-issue-XXXXXX")
cmake --build "$build" --target transport_benchmark remote_frame_benchmark remote_view_e2e remote_input_e2e \
  ipc_roundtrip_benchmark port_forward_relay_benchmark Marovane bare_qt_window -- -j4 >"$logs/build.log"

transport="$build/libs/vqx_common/src/socket_client/stream_connect/transport_benchmark"
frame="$build/ui/desktop/pages/remote_page/remote_frame_benchmark"
e2e="$build/ui/desktop/pages/remote_page/remote_view_e2e"
input="$build/ui/desktop/pages/remote_page/remote_input_e2e"
ipc="$build/src/ipc/channel/ipc_roundtrip_benchmark"
relay="$build/libmarovane/src/sessions/port_forward_relay_benchmark"

echo "logs: $logs" >&2
echo "load before: $(uptime)" >&2
# A program that fails leaves its figure out of the table, which then says so.
"$transport" >"$logs/transport.txt" 2>&1 || true
# Interleaved repetitions, so both meet the same load; the JSON gives each run's times.
"$frame" --benchmark_filter='BM_Memcpy|BM_RgbaItemToImage' --benchmark_repetitions=$((runs * 3)) \
  --benchmark_enable_random_interleaving=true --benchmark_format=json >"$logs/frame.json" 2>"$logs/frame.err" || true
# The sizes and rates alternate from run to run; 10 s a run, so that a p99 stands on some 300
# frames at 30 a second rather than being the worst of 90.
for ((i = 0; i < runs; ++i)); do
  for fps in 30 60; do
    for size in 1920x1080 3840x2160; do
      "$e2e" --size "$size" --fps "$fps" --seconds 10 >>"$logs/e2e-$size@$fps.txt" 2>>"$logs/e2e.err" || true
    done
  done
done
# Keys and moves go through an X server of their own.
for ((i = 0; i < runs; ++i)); do
  xvfb-run -a -s "-screen 0 1920x1080x24" "$input" >>"$logs/input.txt" 2>>"$logs/input.err" || true
done
for boxes in 20 2000; do
  "$e2e" --size 1920x1080 --msgboxes "$boxes" --seconds 10 >"$logs/msgboxes-$boxes.txt" 2>>"$logs/e2e.err" || true
done
"$ipc" >"$logs/ipc.txt" 2>&1 || true
"$relay" >"$logs/relay.txt" 2>&1 || true
"$root/scripts/bench-start.sh" "$build" 10 >"$logs/start.txt" 2>&1 || true
echo "load after: $(uptime)" >&2

python3 - "$logs" <<'PY'
import json, re, statistics, sys

logs = sys.argv[1]
rows = []


def row(item, measure, figure, goal, met):
    rows.append((item, measure, figure, goal, "yes" if met else "NO"))


def text(name):
    return open(f"{logs}/{name}").read()


def missing(item, measure, goal):
    row(item, measure, "no figure (see logs)", goal, False)


# Real time and the CPU time of both sides, medians of the benchmark's interleaved runs.
transport = text("transport.txt")
for ours, goal in (("KeptOpen", 1.5), ("Connect", 3.0)):
    m = re.search(rf"BM_WebSocket_{ours} .*?ratio ([\d.]+)x; CPU .*?ratio ([\d.]+)x", transport)
    measure = f"WebSocket vs framed TCP, {'kept open' if ours == 'KeptOpen' else 'connect each round'}"
    if m:
        real, cpu = float(m.group(1)), float(m.group(2))
        row("8", measure, f"{real:.2f}x (CPU {cpu:.2f}x)", f"<= {goal}x", max(real, cpu) <= goal)
    else:
        missing("8", measure, f"<= {goal}x")

# A framed TCP connect beside the WebSocket connect and beside a bare socket's connect and echo.
for base, goal, measure in (("BM_WebSocket_Connect", 1.0, "framed TCP connect vs WebSocket connect"),
                            ("BM_BareSocket_Connect", 1.5, "framed TCP connect vs bare connect + one frame echo")):
    m = re.search(rf"BM_FramedTcp_Connect +([\d.]+) us vs {base} +([\d.]+) us: ratio ([\d.]+)x; CPU .*?ratio ([\d.]+)x",
                  transport)
    if m:
        real, cpu = float(m.group(3)), float(m.group(4))
        row("3", measure, f"{real:.2f}x (CPU {cpu:.2f}x; {m.group(1)} vs {m.group(2)} us)", f"<= {goal}x",
            max(real, cpu) <= goal)
    else:
        missing("3", measure, f"<= {goal}x")

try:
    frame = json.load(open(f"{logs}/frame.json"))["benchmarks"]
    errors = [b for b in frame if b.get("error_occurred")]
    # Wall time: the frame's copy runs on a thread of the pool while the UI thread waits.
    wall = {name: statistics.median(b["real_time"] for b in frame
                                    if b.get("run_type") == "iteration" and b["name"].split("/")[0] == name)
            for name in ("BM_Memcpy", "BM_RgbaItemToImage")}
    if errors:
        row("9", "Rgba item to image vs memcpy", errors[0].get("error_message", "error"), "<= 1.2x", False)
    else:
        ratio = wall["BM_RgbaItemToImage"] / wall["BM_Memcpy"]
        row("9", "Rgba item to image vs memcpy (wall)", f"{ratio:.2f}x", "<= 1.2x", ratio <= 1.2)
except (ValueError, KeyError, statistics.StatisticsError):
    missing("9", "Rgba item to image vs memcpy", "<= 1.2x")

for fps in (30, 60):
    for size in ("1920x1080", "3840x2160"):
        out = text(f"e2e-{size}@{fps}.txt")
        ratios = [float(r) for r in re.findall(rf"^ratio {size} ([\d.]+)", out, re.M)]
        rates = [float(r) for r in re.findall(rf"^peer {size}: ([\d.]+) frames a second", out, re.M)]
        item = ("10", "11") if fps == 30 else ("1", "1")
        if ratios:
            ratio = statistics.median(ratios)
            row(item[0], f"remote view {size}@{fps} vs memcpy + drawImage (UI CPU)",
                f"{ratio:.2f}x (runs {' '.join(f'{r:.2f}' for r in ratios)})", "<= 1.3x", ratio <= 1.3)
        else:
            missing(item[0], f"remote view {size}@{fps}", "<= 1.3x")
        if rates:
            rate = statistics.median(rates)
            row(item[1], f"peer frames taken at {fps} fps, {size}",
                f"{rate:.2f}/s (runs {' '.join(f'{r:.2f}' for r in rates)})", f"{fps} +- 0.5", abs(rate - fps) <= 0.5)
        else:
            missing(item[1], f"peer frames taken at {fps} fps, {size}", f"{fps} +- 0.5")
        # Each run's percentiles; the figure is the median run's p99 (a frame never flushed is inf).
        found = re.findall(rf"^frame-to-screen {size}@{fps}: p50 ([\d.]+|inf) ms, p99 ([\d.]+|inf) ms, "
                           rf"max ([\d.]+|inf) ms", out, re.M)
        measure = f"frame-to-screen {size}@{fps} p50 / p99 / max"
        if found:
            runs_ = sorted((float(p99), float(p50), float(top)) for p50, p99, top in found)
            p99, p50, top = runs_[len(runs_) // 2]
            row("1", measure, f"{p50:.2f} / {p99:.2f} / {top:.2f} ms (p99 of runs {' '.join(f'{r[0]:.2f}' for r in runs_)})",
                "p99 <= 16.7 ms", p99 <= 16.7)
        else:
            missing("1", measure, "p99 <= 16.7 ms")

# Keys and moves to the page beside the bare widget: the median run's figures.
inputs = text("input.txt")
for name, label in (("key-to-core", "key press to its bridge call"), ("pointer-to-core", "pointer move to its bridge call")):
    found = re.findall(rf"^{name} p50 ([\d.]+|inf) ms, p99 ([\d.]+|inf) ms; floor p50 ([\d.]+|inf) ms", inputs, re.M)
    if found:
        runs_ = sorted((float(p99), float(p50), float(floor)) for p50, p99, floor in found)
        p99, p50, floor = runs_[len(runs_) // 2]
        ratio = p50 / floor if floor > 0 else float("inf")
        row("2", f"{label}: p50 / p99 (floor p50)", f"{p50:.3f} / {p99:.3f} ms ({floor:.3f} ms)", "p99 <= 2 ms",
            p99 <= 2)
        row("2", f"{label}: p50 vs the bare widget's", f"{ratio:.2f}x (runs {' '.join(f'{r[1] / r[2]:.2f}' for r in runs_)})",
            "<= 1.5x", ratio <= 1.5)
    else:
        missing("2", label, "p99 <= 2 ms, p50 <= 1.5x the floor")

m = re.search(r"tunnel ([\d.]+) MiB/s, direct ([\d.]+) MiB/s: ratio ([\d.]+)", text("relay.txt"))
if m:
    row("4", "tunnel echo vs direct echo (rate)", f"{m.group(3)}x ({m.group(1)} vs {m.group(2)} MiB/s)", ">= 0.9x",
        float(m.group(3)) >= 0.9)
else:
    missing("4", "tunnel echo vs direct echo", ">= 0.9x")

ipc = text("ipc.txt")
for name, label, goal in (("KeptOpen", "kept-open get", 1.5), ("NewConnection", "new connection", 2.0)):
    m = re.search(rf"BM_SyncConfigGet_{name} .*?ratio ([\d.]+)x", ipc)
    if m:
        ratio = float(m.group(1))
        row("12", f"IPC {label} vs raw socket", f"{ratio:.2f}x", f"<= {goal}x", ratio <= goal)
    else:
        missing("12", f"IPC {label}", f"<= {goal}x")

m = re.search(r"median peak RSS: app ([\d.]+) MiB\s+bare ([\d.]+) MiB\s+ratio ([\d.]+)", text("start.txt"))
if m:
    row("13", "main window peak RSS vs bare Qt window", f"{m.group(3)}x ({m.group(1)} vs {m.group(2)} MiB)",
        "<= 1.25x", float(m.group(3)) <= 1.25)
else:
    missing("13", "main window peak RSS", "<= 1.25x")
start = text("start.txt")
for what, label in (("map", "main window map vs bare Qt window"), ("peak RSS", "main window peak RSS vs bare Qt window")):
    m = re.search(rf"median {what}: +app ([\d.]+) (ms|MiB) +bare ([\d.]+) (?:ms|MiB) +ratio ([\d.]+)", start)
    if m:
        row("5", label, f"{m.group(4)}x ({m.group(1)} vs {m.group(3)} {m.group(2)})", "<= 1.2x", float(m.group(4)) <= 1.2)
    else:
        missing("5", label, "<= 1.2x")

burst = {}
for boxes in (20, 2000):
    m = re.search(r": (\d+) frames painted in ([\d.]+) s, peak RSS (\d+) KiB", text(f"msgboxes-{boxes}.txt"))
    if m:
        burst[boxes] = (int(m.group(1)), float(m.group(2)), int(m.group(3)))
if len(burst) == 2:
    ratio = burst[2000][2] / burst[20][2]
    frames = f"frames {burst[20][0]} in {burst[20][1]:.1f} s, {burst[2000][0]} in {burst[2000][1]:.1f} s"
    row("MS5", "peak RSS with 2000 msgboxes vs 20", f"{ratio:.2f}x ({frames})", "<= 2x, frames painted",
        ratio <= 2 and burst[2000][0] > 0)
else:
    missing("MS5", "peak RSS with 2000 msgboxes vs 20", "<= 2x")

widths = [max(len(r[i]) for r in rows + [("item", "measure", "figure", "goal", "met")]) for i in range(5)]
for r in [("item", "measure", "figure", "goal", "met")] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
sys.exit(0 if all(r[4] == "yes" for r in rows) else 1)
PY
