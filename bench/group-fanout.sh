#!/usr/bin/env bash
# Benchmark: the fan-out of one group turn. A group of ten bots and PEOPLE people, each with one
# socket on loopback showing the group, receives the reply to one message; beside it the same
# reply in a one-to-one chat shown by PEOPLE sockets of one person. Prints delivered frames per
# second, frame latency p50/p99, lost and duplicated frames, and the service's memory.
# Usage: bench/group-fanout.sh [people] [pace-ms] [prompt]   (default 200, 20, "/demo long";
# builds a Release service in build-chat-release)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
people="${1:-200}"
pace="${2:-20}"
prompt="${3:-/demo long}"
build="${KORVI_BENCH_BUILD:-$repo/build-chat-release}"
work="$(mktemp -d)"
trap 'kill "${pid:-}" 2>/dev/null || true; wait "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
ulimit -n 8192

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_SHELL=OFF \
    -DKORVI_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 korvi-service >/dev/null
c++ -std=c++20 -O2 -DBOOST_BEAST_USE_STD_STRING_VIEW "$repo/bench/group-fanout.cpp" -lpthread \
  -o "$work/group-fanout"

rss() { awk '/^VmRSS|^VmHWM/ {printf "%s %.1f MiB  ", $1, $2/1024}' "/proc/$pid/status"; echo; }
echo "korvi-service group fan-out: $people people, prompt \"$prompt\", pace $pace ms, $(nproc) cores"
for mode in group single; do
  rm -rf "$work/data"
  "$build/service/korvi-service" --port 0 --data-dir "$work/data" --fast-hash \
    --bot-pace-ms "$pace" --stamp-frames >"$work/out" &
  pid=$!
  for _ in $(seq 100); do grep -q '^listening on' "$work/out" && break; sleep 0.1; done
  base="$(sed -n 's/^listening on //p' "$work/out" | head -1)"
  "$work/group-fanout" "${base##*:}" "$mode" "$people" "$prompt" || status=$?
  echo -n "service memory after:  "; rss
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
exit "${status:-0}"
