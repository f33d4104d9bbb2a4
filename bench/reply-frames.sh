#!/usr/bin/env bash
# Frame times of the conversation view while a reply streams into a long conversation, windowed
# list against every message mounted. Needs the interface's packages (`npm ci` in web/) and
# Debian's Chromium. Arguments go to the script: --messages=N --rate=N --seconds=N --headed
# (headed runs need a display: `xvfb-run -a bench/reply-frames.sh --headed`).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/reply-frames.mjs" "$@"
