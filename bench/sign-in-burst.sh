#!/usr/bin/env bash
# Benchmark: GET /api/v1/me while bursts of concurrent wrong-password sign-ins arrive, with real
# (interactive) password hashing.
# Usage: bench/sign-in-burst.sh [path/to/korvi-service] [burst] [rounds]
#   (default build-service/service/korvi-service, 16, 3)
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$repo/build-service/service/korvi-service}"
burst="${2:-16}"
rounds="${3:-3}"
data="$(mktemp -d)"
out="$data/stdout"
"$binary" --port 0 --data-dir "$data" --demo --demo-password bench-password-1 >"$out" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$data"' EXIT

for _ in $(seq 100); do grep -q '^listening on' "$out" && break; sleep 0.1; done
base="$(sed -n 's/^listening on //p' "$out" | head -1)"
token="$(curl -sf -X POST "$base/api/v1/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"demo@korvi.local","password":"bench-password-1"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["access_token"])')"

echo "korvi-service $(basename "$(dirname "$(dirname "$binary")")") on $(nproc) cores"
python3 "$repo/bench/sign-in-burst.py" "$base" "$token" "$burst" "$rounds"
