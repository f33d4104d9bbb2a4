#!/usr/bin/env bash
# Sets everything up and runs every test: native unit and integration tests, the
# interface's checks, and the end-to-end tests against the real programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each step's time is printed at the end, also when a step fails, so a slow suite shows itself.
timings=()
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%6ds  %s' $((SECONDS - start)) "$name")")
}
report() {
  echo "== time per step"
  ((${#timings[@]})) && printf '%s\n' "${timings[@]}"
  echo "total: ${SECONDS}s"
}
trap report EXIT

timed "build" "$root/scripts/build.sh"

echo "== folder dependencies of the service and the shell"
timed "service dependencies" python3 "$root/tools/check-deps/check_deps.py" "$root/service/src"
timed "shell dependencies" python3 "$root/tools/check-deps/check_deps.py" "$root/shell/src"

echo "== native format and lint"
timed "native format and lint" "$root/scripts/check-native-style.py" --build "$root/build"

echo "== native tests"
timed "native tests" ctest --test-dir build --output-on-failure --parallel 2

echo "== interface checks"
timed "interface checks" bash -c 'cd web && npm run --silent check'

echo "== fuzzers (short run)"
timed "fuzzers" "$root/fuzz/run-short.sh"

echo "== end-to-end tests"
# The update tests sign with the key whose public half the main build compiled in, so they can
# use the main build instead of building a shell of their own.
export KORVI_UPDATES_BINARY="$root/build/shell/korvi"
export KORVI_UPDATES_PUBLISH="$root/build/tools/publish/korvi-publish"
export KORVI_UPDATES_KEY="$root/keys/korvi.key"
export KORVI_UPDATES_WEB_DIST="$root/web/dist"
for suite in "$root"/tests/e2e/run-*.sh; do
  [[ -x "$suite" ]] || continue
  echo "-- $(basename "$suite")"
  timed "$(basename "$suite")" "$suite"
done
echo "All tests passed."
