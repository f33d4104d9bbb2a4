#!/usr/bin/env bash
# Benchmark: authenticated GET /api/v1/me on the local service, 64 connections for 10 seconds.
# Usage: bench/service-me.sh [path/to/korvi-service]   (default build-service/service/korvi-service)
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$repo/build-service/service/korvi-service}"
data="$(mktemp -d)"
out="$data/stdout"
"$binary" --port 0 --data-dir "$data" --demo --demo-password bench-password-1 ${KORVI_BENCH_THREADS:+--threads "$KORVI_BENCH_THREADS"} >"$out" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$data"' EXIT

for _ in $(seq 50); do grep -q '^listening on' "$out" && break; sleep 0.1; done
base="$(sed -n 's/^listening on //p' "$out" | head -1)"
token="$(curl -sf -X POST "$base/api/v1/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"demo@korvi.local","password":"bench-password-1"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["access_token"])')"

echo "korvi-service GET /api/v1/me: wrk -t2 -c64 -d10s on $(nproc) cores"
KORVI_TOKEN="$token" wrk -t2 -c64 -d10s --latency -s "$repo/bench/service-me.lua" "$base" |
  sed -n '/^requests\/second/,$p'
