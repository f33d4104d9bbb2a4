#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with. Idempotent and
# quiet when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates ccache
  clang clang-format clang-tidy libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  libcurl4-openssl-dev libbrotli-dev brotli nlohmann-json3-dev
  libboost-dev libboost-system-dev libsqlite3-dev sqlite3 libsodium-dev libarchive-dev
  libhowardhinnant-date-dev
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us flite flite1-dev libespeak-ng-dev espeak-ng
  minisign tar gzip
  xvfb xauth x11-utils xdotool dbus dbus-x11 at-spi2-core
  openbox trayer python3-dbus python3-gi gir1.2-gtk-3.0
  libnotify-bin
  chromium chromium-driver fonts-dejavu-core bubblewrap
  nodejs npm
  wrk hyperfine procps psmisc curl graphviz
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    # Node.js may come from outside Debian's packages on some machines; a working
    # binary is enough.
    if [[ "$p" == nodejs && -x "$(command -v node)" ]]; then continue; fi
    if [[ "$p" == npm && -x "$(command -v npm)" ]]; then continue; fi
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The app servers the service's catalog starts over stdio, pinned in their own package.json.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ ! -x "$repo_root/tools/mcp-servers/node_modules/.bin/mcp-server-memory" ]]; then
  (cd "$repo_root/tools/mcp-servers" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
