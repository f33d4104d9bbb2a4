#!/usr/bin/env bash
# Sets everything up and runs every test: native unit and integration tests, the
# interface's checks, and the end-to-end tests against the real programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/build.sh"

echo "== native tests"
ctest --test-dir build --output-on-failure --parallel 2

echo "== interface checks"
(cd web && npm run --silent check)

echo "== fuzzers (short run)"
"$root/fuzz/run-short.sh"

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
  "$suite"
done
echo "All tests passed."
