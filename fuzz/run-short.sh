#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz/ and runs each for a short while (FUZZ_SECONDS,
# 20 by default) from its committed seeds. New inputs go to build-fuzz/corpus/; a crash
# leaves its input in build-fuzz/crashes/ and fails the script. Copy a crash input into the
# target's fuzz/corpus/ folder once it is fixed, so every later run replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-20}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKORVI_FUZZ=ON -DKORVI_BUILD_TESTS=OFF -DKORVI_BUILD_SHELL=OFF -DKORVI_BUILD_SERVICE=OFF \
    >/dev/null
fi
cmake --build "$build" --target fuzz_public_key fuzz_signature fuzz_unpack

mkdir -p "$build/crashes"
for target in public_key signature unpack; do
  echo "-- fuzz_$target for ${seconds}s"
  mkdir -p "$build/corpus/$target"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
    "$build/corpus/$target" "$root/fuzz/corpus/$target" 2>"$build/fuzz_$target.log" ||
    { tail -n 40 "$build/fuzz_$target.log"; echo "fuzz_$target failed" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units' "$build/fuzz_$target.log" || true
done
echo "Fuzzers ran clean."
