#!/usr/bin/env bash
# Benchmark: the routine scheduler's schedule arithmetic and queue with 100,000 routines over 400
# real time zones (the system's tzdata, through the date/tz library the service uses).
# Usage: bench/routines-scheduler.sh [routines] [zones]   (default 100000, 400)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -DNDEBUG -DUSE_OS_TZDB=1 -DHAS_STRING_VIEW=1 -DONLY_C_LOCALE=1 \
  -I"$repo/service/src" "$repo/bench/routines-scheduler.cpp" "$repo/service/src/routines/schedule.cpp" \
  -ldate-tz -o "$work/routines-scheduler"
echo "$(nproc) cores"
"$work/routines-scheduler" "${1:-100000}" "${2:-400}"
