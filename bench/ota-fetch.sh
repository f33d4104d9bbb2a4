#!/usr/bin/env bash
# Benchmark: ota_fetch of a ~100 MiB bundle (download, signature check, unpack) from a loopback
# server, against curl + minisign -V + tar xzf on the same files, in one run.
# Usage: bench/ota-fetch.sh [runs]   (default 3; builds a Release copy in build-bench-ota)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-3}"
build="$repo/build-bench-ota"
work="$(mktemp -d)"
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_SERVICE=OFF \
    -DKORVI_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$build" korvi_shell_core korvi-publish >/dev/null
c++ -std=c++20 -O2 -I"$repo/shell/src" -I"$repo/common/include" "$repo/bench/ota-fetch.cpp" \
  "$build/shell/libkorvi_shell_core.a" "$build/common/libkorvi_common.a" \
  $(pkg-config --libs libcurl libsodium libarchive) -o "$work/ota-fetch"

# A bundle just under the 100 MiB limit: an index page and 95 MiB of incompressible assets.
publish="$build/tools/publish/korvi-publish"
"$publish" keygen --out "$work/key" >/dev/null
mkdir -p "$work/dist/assets"
echo '<!doctype html><title>bench</title>' >"$work/dist/index.html"
for i in $(seq 0 18); do head -c $((5 * 1024 * 1024)) /dev/urandom >"$work/dist/assets/blob-$i.bin"; done
fingerprint=0123456789abcdef
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
"$publish" bundle --dist "$work/dist" --version 0.13.0 --key "$work/key/korvi.key" \
  --out "$work/releases/desktop" --fingerprint "$fingerprint" --base-url "$base/desktop" >/dev/null
archive="$work/releases/desktop/ota/$fingerprint/korvi-0.13.0.tar.gz"
echo "bundle: $(($(stat -c %s "$archive") / 1024 / 1024)) MiB, $(nproc) cores"
(cd "$work/releases" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
for _ in $(seq 50); do curl -sf -o /dev/null "$base/desktop/ota/$fingerprint/latest.json" && break; sleep 0.1; done

"$work/ota-fetch" "$base" "$fingerprint" "$(cat "$work/key/korvi.pub.b64")" "$work/ota" "$runs"

for run in $(seq "$runs"); do
  rm -rf "$work/tools" && mkdir -p "$work/tools/out"
  /usr/bin/time -f "%e %M" -o "$work/time" sh -c "
    curl -sf -o '$work/tools/b.tar.gz' '$base/desktop/ota/$fingerprint/korvi-0.13.0.tar.gz' &&
    minisign -Vq -p '$work/key/korvi.pub' -m '$work/tools/b.tar.gz' -x '$archive.minisig' &&
    tar xzf '$work/tools/b.tar.gz' -C '$work/tools/out'"
  read -r seconds kib <"$work/time"
  echo "curl + minisign -V + tar xzf run $run: $(python3 -c "print(round($seconds*1000))") ms (largest step's peak RSS $((kib / 1024)) MiB)"
done
