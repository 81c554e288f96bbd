#!/usr/bin/env bash
# Times `update_fetch --fetch` of a 128 MiB release artifact from update_test_server beside
# `curl -o` of the same file plus `sha256sum` of it, and reports the fetch's peak RSS.
# Goals: the fetch within 1.5 times the curl-and-sha256sum time (median of RUNS pairs), its
# peak RSS under 64 MiB (the artifact is streamed, never held whole).
# Usage: bench_update_fetch.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
tools=$build/src/updater/testing
fixtures=$root/libs/vqx_common/src/tls/tests/fixtures
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

release=$work/srv/marovane/marovane/releases/download/v1.6.0
mkdir -p "$release" "$work/root" "$work/dl"
head -c $((128 * 1024 * 1024)) /dev/urandom > "$release/Marovane-1.6.0.dmg"
digest=$(sha256sum "$release/Marovane-1.6.0.dmg" | cut -d' ' -f1)
openssl genpkey -algorithm ed25519 -out "$work/key.pem" 2>/dev/null
public=$(openssl pkey -in "$work/key.pem" -pubout -outform DER | tail -c 32 | base64)
url=https://localhost/marovane/marovane/releases/download/v1.6.0/Marovane-1.6.0.dmg
printf '{"schema_version":1,"app":"marovane","package_id":"marovane","version":"1.6.0","release_id":"v1.6.0","published_at":"2025-06-01","signature_key_id":"bench-key","artifacts":[{"platform":"macos","arch":"x86_64","format":"dmg","url":"%s","file_name":"Marovane-1.6.0.dmg","size":%d,"sha256":"%s"}]}' \
  "$url" $((128 * 1024 * 1024)) "$digest" > "$release/marovane-update.json"
{ printf 'marovane-update-metadata:v1\n'; cat "$release/marovane-update.json"; } > "$work/message"
openssl pkeyutl -sign -inkey "$work/key.pem" -rawin -in "$work/message" -out "$work/signature"
printf '{"schema_version":1,"algorithm":"ed25519","key_id":"bench-key","signature":"%s"}' \
  "$(base64 -w0 "$work/signature")" > "$release/marovane-update.json.sig"

"$tools/update_test_server" --tls "$fixtures/server.pem" "$fixtures/server.key" --root "$work/srv" > "$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/server.log" 2>/dev/null && break; sleep 0.05; done
port=$(head -1 "$work/server.log" | cut -d' ' -f2)
export SSL_CERT_FILE=$fixtures/test_ca.pem MAROVANE_ROOT=$work/root

fetch_times=()
curl_times=()
peak=0
for _ in $(seq "$runs"); do
  rm -f "$work/dl/"*
  /usr/bin/time -f '%e %M' -o "$work/time" "$tools/update_fetch" --release-host localhost \
    --connect-to "127.0.0.1:$port" --trusted-key "bench-key:$public" \
    --fetch https://localhost/marovane/marovane/releases/tag/v1.6.0 "$work/dl" > /dev/null 2>&1
  read -r seconds rss < "$work/time"
  fetch_times+=("$seconds")
  if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  start=$(date +%s.%N)
  curl -s --cacert "$fixtures/test_ca.pem" --connect-to "localhost:443:127.0.0.1:$port" -o "$work/curl.dmg" "$url"
  sha256sum "$work/curl.dmg" > /dev/null
  curl_times+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fetch=$(median "${fetch_times[@]}")
reference=$(median "${curl_times[@]}")
echo "update_fetch --fetch: ${fetch}s (median of $runs), peak RSS $((peak / 1024)) MiB"
echo "curl -o + sha256sum:  ${reference}s"
echo "ratio: $(echo "scale=2; $fetch / $reference" | bc) (goal: at most 1.5; peak RSS goal: under 64 MiB)"
