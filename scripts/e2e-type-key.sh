#!/usr/bin/env bash
# Types the letter a into a remote-desktop window under Xvfb and prints the key messages that
# reached the stand-in core's journal: one down and one up of character "a", usbHid 4.
# Usage: scripts/e2e-type-key.sh [build-dir]   (build dir defaults to build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app="$(cd "${1:-$root/build}" && pwd)/app/Marovane"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 -p "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
  MAROVANE_STANDIN_JOURNAL="$home/journal.jsonl" APP="$app"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  "$APP" "marovane://connection/new/123" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 80); do
    w=$(xdotool search --name "123 - Remote Desktop" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.25
  done
  [ -n "$w" ] || { kill $pid; echo "no remote-desktop window" >&2; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  sleep 0.5
  xdotool key a
  sleep 1
  kill $pid
  wait $pid 2>/dev/null || true
'
grep '"op":"session_handle_ui_key_event"' "$MAROVANE_STANDIN_JOURNAL"
