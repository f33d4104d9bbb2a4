#!/usr/bin/env bash
# Benchmark: the routine scheduler inside the real service. 100,000 daily routines over 400 time
# zones are written straight into the SQLite file of a stopped demo service (through the API they
# would take hours to make), 1,000 of them due in the same minute. Prints the time the service
# takes to start with them, its CPU while nothing is due (from /proc over 10 s), and the lateness
# of the 1,000 runs (due time to run started) p50/p99.
# Usage: bench/routines-service.sh [routines] [due-together] [zones]   (default 100000, 1000, 400;
# builds a Release service in build-routines-release unless KORVI_BENCH_BUILD names a build)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:-100000}"
together="${2:-1000}"
zones="${3:-400}"
build="${KORVI_BENCH_BUILD:-$repo/build-routines-release}"
work="$(mktemp -d)"
trap 'kill "${pid:-}" 2>/dev/null || true; wait "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_SHELL=OFF \
    -DKORVI_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 korvi-service >/dev/null
service="$build/service/korvi-service"
now_ms() { date +%s%3N; }
start() {
  rm -f "$work/out"
  "$service" --port 0 --data-dir "$work/data" --demo --bot-pace-ms 0 >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 600); do grep -q '^listening on' "$work/out" && return; sleep 0.05; done
  echo "the service did not start" >&2; cat "$work/err" >&2; exit 1
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

echo "korvi-service routines: $count routines over $zones time zones, $together due together, $(nproc) cores"
start
# The demo workspace is added once the service listens; it is read back before stopping.
for _ in $(seq 100); do
  python3 -c 'import sqlite3, sys; sys.exit(not sqlite3.connect(sys.argv[1]).execute(
    "SELECT 1 FROM agents").fetchone())' "$work/data/korvi.sqlite3" 2>/dev/null && break
  sleep 0.1
done
kill "$pid"; wait "$pid" 2>/dev/null || true
# The shared minute is far enough ahead for the start and the idle measurement to come first.
due=$(( ($(now_ms) + 45000 + 59999) / 60000 * 60000 ))
python3 "$repo/bench/routines-service.py" seed "$work/data/korvi.sqlite3" "$count" "$zones" "$due" "$together"

began=$(now_ms)
start
echo "start with $count routines: $(( $(now_ms) - began )) ms to listening"
sleep 2
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "CPU while nothing is due: %.2f s over 10 s (%.2f%%)\n", t / hz, t / hz * 10 }'
echo -n "memory: "; awk '/^VmRSS|^VmHWM/ {printf "%s %.1f MiB  ", $1, $2/1024}' "/proc/$pid/status"; echo

wait_ms=$(( due - $(now_ms) ))
if (( wait_ms > 0 )); then sleep "$(awk -v m="$wait_ms" 'BEGIN { print m / 1000 }')"; fi
# The runs are read once every one has ended, or after two minutes.
for _ in $(seq 240); do
  sleep 0.5
  ended=$(python3 - "$work/data/korvi.sqlite3" "$due" <<'PY'
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
print(db.execute("SELECT COUNT(*) FROM routine_runs WHERE trigger = 'schedule' AND created_at >= ? "
                 "AND finished_at IS NOT NULL", (int(sys.argv[2]),)).fetchone()[0])
PY
)
  (( ended >= together )) && break
done
python3 "$repo/bench/routines-service.py" lateness "$work/data/korvi.sqlite3" "$due"
