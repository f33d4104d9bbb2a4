#!/usr/bin/env bash
# Draws the dependency pictures of docs/architecture.md from the code itself: the folders of the
# service and the shell from their includes, the interface's areas from its imports. Needs
# graphviz (dot, tred) and Node.js; run from anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/docs/architecture"
mkdir -p "$out"
# tred drops the edges implied by longer paths, so each picture shows the layers, not every use.
python3 "$root/tools/check-deps/check_deps.py" --dot "$root/service/src" | tred | dot -Tsvg >"$out/service.svg"
python3 "$root/tools/check-deps/check_deps.py" --dot "$root/shell/src" | tred | dot -Tsvg >"$out/shell.svg"
(cd "$root/web" && node scripts/import-graph.mjs --dot) | tred | dot -Tsvg >"$out/web.svg"
echo "drew $out/service.svg, $out/shell.svg and $out/web.svg"
