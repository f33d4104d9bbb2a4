#!/bin/sh
# Parser throughput and streaming cost against markdown-it and marked (installs them on first run);
# `bench/content-parse.sh pathological` times replies built to defeat a naive closer search.
set -e
cd "$(dirname "$0")/content-parse"
[ -d node_modules ] || npm install --no-audit --no-fund
if [ "${1:-}" = pathological ]; then
  node pathological.mjs
else
  node run.mjs
fi
