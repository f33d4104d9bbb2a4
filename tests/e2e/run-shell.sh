#!/usr/bin/env bash
# End-to-end tests of the real shell: a virtual display with a window manager and a system
# tray, a private session bus, and WebKitWebDriver driving the built binary.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$here/shell/session.sh" "$@"
