#!/usr/bin/env bash
# Benchmark: one voice chat through the running service (speech-to-text socket, a voice message
# on the chat socket, speak), printing the delays the client's timing log keeps, p50 and p95 over
# 20 spoken sentences.
# Usage: bench/voice-service.sh [pace-ms]   (default 20; KORVI_SERVICE names the service binary,
# else a Release service is built in build-voice-release)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
pace="${1:-20}"
work="$(mktemp -d)"
trap 'kill "${pid:-}" 2>/dev/null || true; wait "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

service="${KORVI_SERVICE:-}"
if [[ -z "$service" ]]; then
  build="$repo/build-voice-release"
  if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_SHELL=OFF \
      -DKORVI_BUILD_TESTS=OFF >/dev/null
  fi
  ninja -C "$build" korvi-service >/dev/null
  service="$build/service/korvi-service"
fi
c++ -std=c++20 -O2 -DNDEBUG -DBOOST_BEAST_USE_STD_STRING_VIEW -I"$repo/service/src" \
  -I"$repo/common/include" "$repo/bench/voice-service.cpp" "$repo/service/src/voice/eventstream.cpp" \
  "$repo/service/src/voice/synth.cpp" \
  -lflite_cmu_us_slt -lflite_cmu_us_rms -lflite_cmu_us_awb -lflite_cmu_us_kal16 \
  -lflite_usenglish -lflite_cmulex -lflite -lespeak-ng -lm -lpthread -o "$work/voice-service"

"$service" --port 0 --data-dir "$work/data" --demo --demo-password bench-password-1 \
  --bot-pace-ms "$pace" >"$work/out" &
pid=$!
for _ in $(seq 100); do grep -q '^demo:' "$work/out" && break; sleep 0.1; done
base="$(sed -n 's/^listening on //p' "$work/out" | head -1)"
token="$(curl -sf -X POST "$base/api/v1/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"demo@korvi.local","password":"bench-password-1"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["access_token"])')"
org="$(curl -sf "$base/api/v1/organizations" -H "Authorization: Bearer $token" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"][0]["id"])')"
bot="$(curl -sf -X POST "$base/api/v1/agents" -H "Authorization: Bearer $token" \
  -H 'Content-Type: application/json' -d "{\"org_id\":\"$org\",\"name\":\"Vera\"}" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["id"])')"
echo "korvi-service voice chat: 20 sentences by Flite slt, bot pace $pace ms, $(nproc) cores"
"$work/voice-service" "${base##*:}" "$token" "$bot"
