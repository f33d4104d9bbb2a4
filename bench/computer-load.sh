#!/usr/bin/env bash
# Benchmark: a workspace's computer. Screens: frames per second delivered to 1 and to 8 viewers of
# one animated tab, the service's and Chromium's CPU meanwhile, click-to-frame latency p50/p95,
# and the Chromium tree's memory with 1 and 5 tabs. Terminal: `yes | head -c 50M` through the
# terminal socket against the same command on a local terminal.
# Usage: bench/computer-load.sh   (uses the service built in $KORVI_BENCH_BUILD, default
# build-previews)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVI_BENCH_BUILD:-$repo/build-previews}"
work="$(mktemp -d)"
trap 'kill "${pid:-}" "${site:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

ninja -C "$build" -j2 korvi-service >/dev/null
c++ -std=c++20 -O2 -DBOOST_BEAST_USE_STD_STRING_VIEW -I"$repo/bench" \
  "$repo/bench/computer-load.cpp" -lpthread -o "$work/computer-load"

# The pages the computer's browser opens: one that changes colour every frame, one that turns
# black or white on each click, and a plain one.
mkdir -p "$work/site"
cat >"$work/site/anim.html" <<'HTML'
<title>Anim</title><body style="margin:0"><div id="d" style="width:1280px;height:800px"></div>
<script>let i = 0; (function f() { d.style.background = `hsl(${i++ % 360},80%,50%)`; requestAnimationFrame(f); })();</script>
HTML
cat >"$work/site/click.html" <<'HTML'
<title>Click</title><style>html,body{margin:0;height:100%;background:#fff}body.dark{background:#000}</style>
<body onmousedown="document.body.classList.toggle('dark')"></body>
HTML
echo '<title>Plain</title><p>A plain page.</p>' >"$work/site/page.html"
python3 -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/site.log" 2>&1 &
site=$!
for _ in $(seq 100); do grep -q 'port' "$work/site.log" && break; sleep 0.1; done
site_port="$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/site.log" | head -1)"

"$build/service/korvi-service" --port 0 --data-dir "$work/data" --fast-hash >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q '^listening on' "$work/out" && break; sleep 0.1; done
base="$(sed -n 's/^listening on //p' "$work/out" | head -1)"
echo "korvi-service computer: $(nproc) cores, $(chromium --version 2>/dev/null | head -1)"
"$work/computer-load" "${base##*:}" "$pid" "$work/data" "http://127.0.0.1:$site_port"
