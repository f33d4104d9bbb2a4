#!/usr/bin/env bash
# End-to-end tests of the interface in headless Chromium against the real local service, which
# serves the built interface. Expects `scripts/build.sh` to have built both.
#   tests/e2e/run-web.sh [test files]   (KORVI_SERVICE picks another service binary)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
service="${KORVI_SERVICE:-$root/build/service/korvi-service}"
[[ -x "$service" ]] || { echo "No service binary at $service; run scripts/build.sh first." >&2; exit 1; }
[[ -f "$root/web/dist/index.html" ]] || { echo "No built interface in web/dist; run scripts/build.sh first." >&2; exit 1; }
files=("$@")
if ((${#files[@]} == 0)); then files=("$here"/web/*.test.mjs); fi
KORVI_SERVICE="$service" exec node --test --test-concurrency=1 --test-timeout=180000 "${files[@]}"
