#!/usr/bin/env bash
# Runs inside the virtual display and session bus that run-shell.sh prepared.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
openbox >/dev/null 2>&1 &
wm=$!
trayer --edge top --align right --widthtype pixel --width 96 --heighttype pixel --height 32 \
  --SetDockType true --transparent false >/dev/null 2>&1 &
tray=$!
trap 'kill $wm $tray 2>/dev/null || true' EXIT
sleep 1
files=("$@")
if ((${#files[@]} == 0)); then files=("$here"/*.test.mjs); fi
node --test --test-concurrency=1 --test-timeout=180000 "${files[@]}"
