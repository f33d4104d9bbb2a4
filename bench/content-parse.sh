#!/bin/sh
# Parser throughput and streaming cost against markdown-it and marked (installs them on first run).
set -e
cd "$(dirname "$0")/content-parse"
[ -d node_modules ] || npm install --no-audit --no-fund
node run.mjs
