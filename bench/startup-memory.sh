#!/usr/bin/env bash
# Runs the start-up and memory benchmark inside a virtual display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node "$here/startup-memory.mjs" "$@"
