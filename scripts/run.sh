#!/usr/bin/env bash
# Sets everything up and runs Korvi: the local service, and the desktop window when there
# is a display (otherwise the interface is served for a browser).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"

host=127.0.0.1
port="${KORVI_PORT:-8080}"
data="${KORVI_SERVICE_DATA:-$root/.cache/service-data}"
mkdir -p "$data"

service_pid=""
if [[ -x "$root/build/service/korvi-service" ]]; then
  "$root/build/service/korvi-service" --host "$host" --port "$port" --data-dir "$data" \
    --web-dir "$root/web/dist" --demo &
  service_pid=$!
  trap '[[ -n "$service_pid" ]] && kill "$service_pid" 2>/dev/null || true' EXIT
fi

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  "$root/build/shell/korvi"
elif [[ -n "$service_pid" ]]; then
  echo "No display found, so the Korvi window cannot open."
  echo "The interface is served for a browser instead: open http://$host:$port/ (Ctrl+C stops it)."
  wait "$service_pid"
else
  echo "No display found, so the Korvi window cannot open, and the local service is not built." >&2
  exit 1
fi
