#!/usr/bin/env bash
# Benchmark: 1,000 chat sockets on loopback, each in its own conversation, all receiving a streamed
# reply at once. Prints delivered frames per second, frame latency p50/p99, lost and duplicated
# frames, and the service's memory.
# Usage: bench/chat-sockets.sh [sockets] [pace-ms] [prompt]   (default 1000, 20, "/demo long";
# builds a Release service in build-chat-release)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
sockets="${1:-1000}"
pace="${2:-20}"
prompt="${3:-/demo long}"
build="$repo/build-chat-release"
work="$(mktemp -d)"
trap 'kill "${pid:-}" 2>/dev/null || true; wait "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
ulimit -n 8192

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_SHELL=OFF \
    -DKORVI_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$build" korvi-service >/dev/null
c++ -std=c++20 -O2 -DBOOST_BEAST_USE_STD_STRING_VIEW "$repo/bench/chat-sockets.cpp" -lpthread \
  -o "$work/chat-sockets"

"$build/service/korvi-service" --port 0 --data-dir "$work/data" --demo \
  --demo-password bench-password-1 --bot-pace-ms "$pace" --stamp-frames >"$work/out" &
pid=$!
for _ in $(seq 100); do grep -q '^demo:' "$work/out" && break; sleep 0.1; done
base="$(sed -n 's/^listening on //p' "$work/out" | head -1)"
token="$(curl -sf -X POST "$base/api/v1/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"demo@korvi.local","password":"bench-password-1"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["access_token"])')"
org="$(curl -sf "$base/api/v1/organizations" -H "Authorization: Bearer $token" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"][0]["id"])')"

rss() { awk '/^VmRSS|^VmHWM/ {printf "%s %.1f MiB  ", $1, $2/1024}' "/proc/$pid/status"; echo; }
echo "korvi-service chat socket: $sockets sockets, prompt \"$prompt\", pace $pace ms, $(nproc) cores"
echo -n "service memory before: "; rss
"$work/chat-sockets" "${base##*:}" "$token" "$org" "$sockets" "$prompt" || status=$?
echo -n "service memory after:  "; rss
exit "${status:-0}"
