#!/usr/bin/env bash
# Installs what the project needs, builds the interface and every native program into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"
# The update signing key lives in the git-ignored keys/; only its public half is compiled in.
"$root/scripts/make-update-key.sh" >/dev/null

# The interface: npm packages only when the lockfile changed since the last install.
if [[ ! -f web/node_modules/.package-lock.json || web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
(cd web && KORVI_ENV="${KORVI_ENV:-local}" npm run --silent build >/dev/null)

# The native programs. A configured build keeps its settings; a fresh one gets ours. Paths in the
# compiler cache are taken relative to the checkout, so a fresh clone elsewhere still hits it.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake -S . -B build -DKORVI_UPDATER_PUBKEY="$(cat keys/korvi.pub.b64)" >/dev/null
cmake --build build --parallel "$(nproc)"
