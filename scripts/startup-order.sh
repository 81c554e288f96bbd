#!/usr/bin/env bash
# Writes app/startup_order/App.txt and libmarovane.txt: the functions of App and of the core that
# the app runs from its start until its main window is mapped and has settled, as the linker of a
# Release build places them together (MAROVANE_STARTUP_ORDER). It runs the app once under
# callgrind on an Xvfb server, after one plain run so that the first run's config files exist.
# Run it again when start-up changes much; a list gone stale only places less.
# Usage: scripts/startup-order.sh [build-dir]   (a Release build, default build-rel/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
app="$build/app/Marovane"
[[ -x "$app" ]] || { echo "missing $app" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_RUNTIME_DIR="$work/run" MAROVANE_MAP_STAMP=1
mkdir -p "$HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24" python3 - "$app" "$work" <<'PY'
import signal, subprocess, sys, time

app, work = sys.argv[1], sys.argv[2]
SETTLE = 10.0  # seconds after the map, so the deferred start-up work is in the list too


def run(command):
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    mapped = False
    for line in proc.stdout:
        if line.startswith("mapped "):
            mapped = True
            break
    if mapped:
        time.sleep(SETTLE)
    proc.send_signal(signal.SIGTERM)
    proc.stdout.close()
    proc.wait()
    if not mapped:
        sys.exit(f"{command[0]} exited without mapping a window")


run([app])
run(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={work}/callgrind.out", app])
PY
python3 - "$work/callgrind.out" "$root/app/startup_order" <<'PY'
import re, sys

profile, folder = sys.argv[1], sys.argv[2]
# A Release app holds App's code itself (MAROVANE_APP_IN_EXECUTABLE); other builds load libApp.so.
app_list = ("App.txt", set())
lists = {"libApp.so": app_list, "app/Marovane": app_list, "liblibmarovane.so": ("libmarovane.txt", set())}
entry = re.compile(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$")
recursion_mark = re.compile(r"'\d+$")
objects, functions, current = {}, {}, None
for line in open(profile, errors="replace"):
    m = entry.match(line.rstrip("\n"))
    if not m:
        continue
    kind, number, name = m.groups()
    table = objects if kind in ("ob", "cob") else functions
    if name is not None:
        table[number] = name
    if kind == "ob":
        current = next((v for k, v in lists.items() if objects[number].endswith("/" + k)), None)
    elif kind == "fn" and current is not None and not functions[number].startswith("0x"):
        # Callgrind names a function's recursive calls "<name>'2", "'3" and so on.
        current[1].add(recursion_mark.sub("", functions[number]))
for file, names in {id(v): v for v in lists.values()}.values():
    if not names:
        sys.exit(f"no function of {file} ran: is the build's app linked with it?")
    with open(f"{folder}/{file}", "w") as out:
        out.write("# Written by scripts/startup-order.sh: the functions start-up runs, placed first.\n")
        out.writelines(name + "\n" for name in sorted(names))
    print(f"{folder}/{file}: {len(names)} functions")
PY
