#!/usr/bin/env bash
# src/service/descriptor_check.sh [BUILD]: starts the real daemon under a temporary
# root with at most 64 descriptors, lets 100 authorised clients each queue 1000 "SyncConfig"
# requests and leave without reading, then shows that an authorised client is still served and
# that the daemon holds as many descriptors as before the clients came. BUILD is the build
# folder (default: build/ of this checkout). Exit status 0 when both hold, 1 otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
root=$(mktemp -d /tmp/mv-descriptors-XXXXXX)
bundle=$root/Applications/Marovane.app/Contents/MacOS
daemon_pid=
cleanup() {
  [ -z "$daemon_pid" ] || kill "$daemon_pid" 2>/dev/null || true
  [ -z "$daemon_pid" ] || wait "$daemon_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root/tmp" "$bundle"
chmod 1777 "$root/tmp"
cp "$build/src/service/service" "$bundle/service"
# The daemon answers only its bundle's executables: the client goes in under the app's name.
cp "$build/src/ipc/channel/ipc_send" "$bundle/Marovane"
export MAROVANE_ROOT=$root
socket=$root/tmp/Marovane-service/ipc_service
(ulimit -n 64 && exec "$bundle/service") &
daemon_pid=$!
for _ in $(seq 100); do
  [ "$(cat "$socket.pid" 2>/dev/null)" = "$daemon_pid" ] && break
  sleep 0.1
done
sync='{"t":"SyncConfig","c":null}'
"$bundle/Marovane" "$socket" "$sync" >/dev/null
before=$(ls "/proc/$daemon_pid/fd" | wc -l)
echo "descriptors before: $before (limit 64)"
for _ in $(seq 100); do "$bundle/Marovane" --pipeline 1000 "$socket" "$sync" 2>/dev/null || true; done
status=0
if "$bundle/Marovane" "$socket" "$sync" | grep -q '"t":"SyncConfig","c":\[{"id":'; then
  echo "an authorised client is served after the 100 clients"
else
  echo "an authorised client is NOT served after the 100 clients"
  status=1
fi
after=$(ls "/proc/$daemon_pid/fd" | wc -l)
for _ in $(seq 50); do
  [ "$after" = "$before" ] && break
  sleep 0.1
  after=$(ls "/proc/$daemon_pid/fd" | wc -l)
done
echo "descriptors after: $after"
[ "$after" = "$before" ] || status=1
exit $status
